# Installs the build tree into a fresh prefix and checks what it lays out: the three
# programs in bin/ and nothing else there, their manual pages in share/man/man1 and in
# Chinese in share/man/zh_CN/man1, README.md, README.zh_CN.md, reliability.md, the
# copyright file and the changelog in share/doc/lab-billing; that each program runs from there, and that groff,
# where it is installed, formats each page without a warning.
# Usage: cmake -DBUILD_DIR=<build tree> -DPREFIX=<scratch prefix> [-DGROFF=<groff>]
#              [-DGZIP=<gzip>] -P install_check.cmake
# A prefix of this run's own, so that two runs of the suite on one build tree do not
# install over each other.
string(RANDOM LENGTH 8 run)
set(PREFIX "${PREFIX}-${run}")
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

function(expect_files pattern)
  file(GLOB installed RELATIVE "${PREFIX}" "${PREFIX}/${pattern}")
  list(SORT installed)
  set(expected ${ARGN})
  if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "installed: '${installed}', expected: '${expected}'")
  endif()
endfunction()
expect_files("bin/*" bin/ambrit30 bin/kettrel10 bin/kettrel20)
# Compressed where gzip was found at build time.
set(suffix "")
if(GZIP)
  set(suffix .gz)
endif()
foreach(folder man1 zh_CN/man1)
  expect_files("share/man/${folder}/*" share/man/${folder}/ambrit30.1${suffix}
               share/man/${folder}/kettrel10.1${suffix} share/man/${folder}/kettrel20.1${suffix})
endforeach()
expect_files("share/doc/*/*" share/doc/lab-billing/README.md share/doc/lab-billing/README.zh_CN.md
             share/doc/lab-billing/changelog${suffix}
             share/doc/lab-billing/copyright share/doc/lab-billing/reliability.md)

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

  foreach(folder man1 zh_CN/man1)
    if(NOT GROFF)
      break()
    endif()
    set(page "${PREFIX}/share/man/${folder}/${program}.1")
    if(GZIP)
      execute_process(COMMAND "${GZIP}" -d "${page}.gz" RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "${page}.gz does not uncompress: ${status}")
      endif()
    endif()
    execute_process(COMMAND "${GROFF}" -Kutf8 -man -Tutf8 -ww -z "${page}"
                    RESULT_VARIABLE status ERROR_VARIABLE warnings)
    if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
      message(FATAL_ERROR "groff on ${folder}/${program}.1: status ${status}\n${warnings}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
