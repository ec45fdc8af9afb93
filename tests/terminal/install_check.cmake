# Installs the build tree into a fresh prefix and checks that its bin/ holds the three
# programs and nothing else, and that each of them runs from there.
# Usage: cmake -DBUILD_DIR=<build tree> -DPREFIX=<scratch prefix> -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

file(GLOB installed RELATIVE "${PREFIX}" "${PREFIX}/bin/*")
list(SORT installed)
set(expected bin/ambrit30 bin/kettrel10 bin/kettrel20)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed: '${installed}', expected: '${expected}'")
endif()

# Each installed program starts in an empty directory and leaves at choice 0.
file(WRITE "${PREFIX}/leave.txt" "0\n")
foreach(program ambrit30 kettrel20 kettrel10)
  set(work "${PREFIX}/run-${program}")
  file(MAKE_DIRECTORY "${work}")
  execute_process(COMMAND "${PREFIX}/bin/${program}" WORKING_DIRECTORY "${work}"
                  INPUT_FILE "${PREFIX}/leave.txt" RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "installed ${program} ended with ${status}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
