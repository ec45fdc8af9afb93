# Makes the manual page of one program from program.1.in (its head says how) for one
# platform (posix or windows) and, when GZIP names gzip, also its compressed form, as
# Debian keeps manual pages; when GROFF names groff, the page as UTF-8 text instead, with
# Windows' line ends, as a Windows editor opens it.
# Usage: cmake -DPROGRAM=<name> -DVERSION=<its version> -DPACKAGE=<package>
#              -DRELEASE=<release> -DDATE=<date> -DPLATFORM=<posix|windows>
#              -DSOURCE=<program.1.in> -DOUTPUT=<page>
#              [-DGZIP=<gzip> | -DGROFF=<groff> -DTEXT=<text file>] -P page.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${SOURCE}" source)
# The lines, without their breaks, as a list. The characters that mean something in a
# CMake list, ';', '[' and ']', stand aside meanwhile.
string(ASCII 1 semicolon)
string(ASCII 2 open)
string(ASCII 3 close)
string(REPLACE ";" "${semicolon}" source "${source}")
string(REPLACE "[" "${open}" source "${source}")
string(REPLACE "]" "${close}" source "${source}")
string(REGEX REPLACE "\n$" "" source "${source}")
string(REPLACE "\n" ";" lines "${source}")

# The source's head, its comment up to .TH, says how it is made; a page says where from.
set(page ".\\\" Made from man/program.1.in, which is the one to edit.\n")
set(kept FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^\\.TH ")
    set(kept TRUE)
    string(APPEND page "${line}\n")
  elseif(line MATCHES "^\\.\\\\\" only (.*)$")
    # Programs, platforms or both: each kind that is named must name this page's.
    string(REPLACE " " ";" names "${CMAKE_MATCH_1}")
    set(platforms ${names})
    list(FILTER platforms INCLUDE REGEX "^(posix|windows)$")
    set(programs ${names})
    list(FILTER programs EXCLUDE REGEX "^(posix|windows)$")
    set(kept TRUE)
    if((programs AND NOT PROGRAM IN_LIST programs) OR (platforms AND NOT PLATFORM IN_LIST platforms))
      set(kept FALSE)
    endif()
  elseif(line STREQUAL ".\\\" all")
    set(kept TRUE)
  elseif(kept)
    string(APPEND page "${line}\n")
  endif()
endforeach()

string(TOUPPER "${PROGRAM}" upper)
string(REPLACE "@NAME@" "${PROGRAM}" page "${page}")
string(REPLACE "@UPPER@" "${upper}" page "${page}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@PACKAGE@" "${PACKAGE}" page "${page}")
string(REPLACE "@RELEASE@" "${RELEASE}" page "${page}")
string(REPLACE "@DATE@" "${DATE}" page "${page}")
if(page MATCHES "@[A-Z]+@")
  message(FATAL_ERROR "${SOURCE}: unknown placeholder ${CMAKE_MATCH_0}")
endif()
string(REPLACE "${semicolon}" ";" page "${page}")
string(REPLACE "${open}" "[" page "${page}")
string(REPLACE "${close}" "]" page "${page}")
file(WRITE "${OUTPUT}" "${page}")

if(GROFF)
  execute_process(COMMAND "${GROFF}" -man -Tutf8 -P-cbou INPUT_FILE "${OUTPUT}"
                  OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "groff ${OUTPUT}: ${status}")
  endif()
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${TEXT}" "${text}")
elseif(GZIP)
  execute_process(COMMAND "${GZIP}" -9 -n -c "${OUTPUT}" OUTPUT_FILE "${OUTPUT}.gz"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${OUTPUT}: ${status}")
  endif()
endif()
