# Makes the manual page of one program from program.1.in or zh_CN/program.1.in (its head
# says how) for one platform (posix or windows) and, when GZIP names gzip, also its
# compressed form, as Debian keeps manual pages; when GROFF names groff, the page as
# UTF-8 text instead, with Windows' line ends, as a Windows editor opens it (a page in
# Chinese with a byte order mark, without which older Notepads take the bytes for GBK).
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

# The source's head, its comment up to .TH, says how it is made; a page says where from,
# after the line that names its encoding, which man reads first, where the source has one.
string(REGEX MATCH "man/(zh_CN/)?program\\.1\\.in$" origin "${SOURCE}")
set(page ".\\\" Made from ${origin}, which is the one to edit.\n")
list(GET lines 0 first)
set(encoding_line FALSE)
if(first MATCHES "^'\\\\\" -\\*- coding: ")
  set(encoding_line TRUE)
  set(page "${first}\n${page}")
endif()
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
# Chinese runs without spaces, which groff breaks nowhere: a break point (\\:) between two
# ideographs of a text line, and after a Chinese comma, stop and the like. And Chinese
# goes on from one line to the next without a space (\\c): a text line or a font
# request (.B, .BR, ...) that ends in Chinese, or a font request ending in a closing
# quote, before a line that starts in Chinese (or a font request in an opening quote). Other requests, the tag line after .TP and
# the NAME line, which mandb reads as it stands, keep their ends.
string(ASCII 228 lead_first)
string(ASCII 233 lead_last)
string(ASCII 128 trail_first)
string(ASCII 191 trail_last)
set(ideograph "[${lead_first}-${lead_last}][${trail_first}-${trail_last}][${trail_first}-${trail_last}]")
set(pause "，|。|、|；|：|！|？|）|”")
set(chinese "${ideograph}|${pause}|（|“")
set(font_request "^\\.(B|I|BR|BI|IB|IR|RB|RI) \"?")
string(REGEX REPLACE "\n$" "" page "${page}")
string(REPLACE "\n" ";" page_lines "${page}")
set(page "")
set(joins FALSE)  # whether the line before may go on without a space
set(tag FALSE)
foreach(line IN LISTS page_lines)
  set(text FALSE)
  if(NOT line MATCHES "^[.']" AND NOT line MATCHES " \\\\- ")
    set(text TRUE)
  endif()
  if(joins AND (text OR line MATCHES "${font_request}") AND
     line MATCHES "(^|${font_request})(${chinese}|\\\\\\(lq)")
    string(APPEND page "\\c")
  endif()
  string(APPEND page "\n")
  if(text)
    foreach(pass 1 2)  # a match takes the next one's first byte: the second pass breaks those
      string(REGEX REPLACE "(${ideograph}|${pause})(${ideograph})" "\\1\\\\:\\2" line "${line}")
    endforeach()
  endif()
  set(joins FALSE)
  if(NOT tag AND (text OR line MATCHES "${font_request}") AND line MATCHES "(${chinese})$")
    set(joins TRUE)
  elseif(line MATCHES "${font_request}" AND line MATCHES "\\\\\\(rq$")
    set(joins TRUE)
  endif()
  set(tag FALSE)
  if(line STREQUAL ".TP")
    set(tag TRUE)
  endif()
  string(APPEND page "${line}")
endforeach()
string(REGEX REPLACE "^\n" "" page "${page}")
string(APPEND page "\n")
string(REPLACE "${semicolon}" ";" page "${page}")
string(REPLACE "${open}" "[" page "${page}")
string(REPLACE "${close}" "]" page "${page}")
file(WRITE "${OUTPUT}" "${page}")

if(GROFF)
  execute_process(COMMAND "${GROFF}" -Kutf8 -man -Tutf8 -P-cbou INPUT_FILE "${OUTPUT}"
                  OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "groff ${OUTPUT}: ${status}")
  endif()
  string(REPLACE "\n" "\r\n" text "${text}")
  if(encoding_line)  # a page in Chinese: a byte order mark, by which Notepad knows UTF-8
    string(ASCII 239 187 191 mark)
    set(text "${mark}${text}")
  endif()
  file(WRITE "${TEXT}" "${text}")
elseif(GZIP)
  execute_process(COMMAND "${GZIP}" -9 -n -c "${OUTPUT}" OUTPUT_FILE "${OUTPUT}.gz"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${OUTPUT}: ${status}")
  endif()
endif()
