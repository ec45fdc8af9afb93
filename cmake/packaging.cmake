# The Debian package of the three programs, built in the build tree with
#   cpack -G DEB
# It holds the programs in /usr/bin, stripped, their manual pages in
# /usr/share/man/man1 and /usr/share/man/zh_CN/man1 and README.md, reliability.md, the copyright file and the
# changelog in /usr/share/doc/lab-billing.
set(CPACK_PACKAGE_NAME ${LAB_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The school's computer lab")
set(CPACK_PACKAGE_CONTACT ${LAB_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "billing console for a school's computer lab")
# Lines of at most 80 characters, as the package's description shows them.
set(CPACK_PACKAGE_DESCRIPTION [[
Records how long students use the lab computers and bills them for it at
0.1 yuan a minute, from a numbered menu in Simplified Chinese (GBK): entry,
settlement, look-ups by number, class and name, a full listing, corrections,
additions and deletions.

Three programs, successive versions of one design: ambrit30 (3.0), kettrel20
(2.0) and kettrel10 (1.0). Each keeps its records in student.txt in the
current directory, and converts its texts on a UTF-8 terminal.]])
if(WIN32)
  # The ZIP of a Windows build tree, built there with
  #   cpack -G ZIP   (or: cpack --config build-windows/CPackConfig.cmake)
  # holds one folder with the three .exe files, their manual pages as text,
  # readme-windows.txt and LICENSE.txt, all with Windows line ends.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${LAB_PACKAGE}-${PROJECT_VERSION}-windows-x86_64)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Folders as Debian has them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The programs link libstdc++ in statically; what they need of the C library is found
# by dpkg-shlibdeps (Debian: dpkg-dev) where it is installed.
find_program(DPKG_SHLIBDEPS_PROGRAM dpkg-shlibdeps)
if(DPKG_SHLIBDEPS_PROGRAM)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
endif()
include(CPack)
