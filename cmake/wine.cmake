# Test programs of a Windows build made on Linux run under Wine: the emulator is a small
# script that gives every run the build tree's own Wine prefix (made on first use), no
# display and no Wine diagnostics, so tests and gtest's discovery of them run alike.
find_program(LAB_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(NOT LAB_WINE OR NOT LAB_WINESERVER)
  message(STATUS "Wine not found: the Windows tests cannot run here")
  return()
endif()
set(LAB_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine_run.sh.in ${CMAKE_BINARY_DIR}/wine_run.sh
               @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
               GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine_run.sh)
