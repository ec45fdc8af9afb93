# The Windows installer: the target "msi" of a Windows build tree,
#   cmake --build --preset windows --target msi
# makes build-windows/lab-billing-<release>-windows-x86_64.msi, beside the ZIP, with
# wixl and msibuild (Debian: wixl, msitools); cmake/msi.cmake says how.
add_custom_target(msi
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DVERSION=${PROJECT_VERSION}
          -DOUTPUT=${CMAKE_BINARY_DIR}/${LAB_PACKAGE}-${PROJECT_VERSION}-windows-x86_64.msi
          -P ${PROJECT_SOURCE_DIR}/cmake/msi.cmake
  COMMENT "Windows installer ${LAB_PACKAGE}-${PROJECT_VERSION}-windows-x86_64.msi"
  VERBATIM)
add_dependencies(msi ambrit30 kettrel20 kettrel10 manual_pages)
