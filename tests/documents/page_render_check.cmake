# Renders a manual page as man does for lintian (UTF-8, warnings on) and fails on any
# word troff or man says of it.
# Usage: cmake -DMAN=<man> -DPAGE=<page> -P page_render_check.cmake
execute_process(COMMAND "${MAN}" --warnings -E UTF-8 -l -Tutf8 -Z "${PAGE}"
                OUTPUT_VARIABLE rendered ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR warnings OR NOT rendered)
  message(FATAL_ERROR "man -l ${PAGE}: status ${status}:\n${warnings}")
endif()
