# The folders of the programs' code are layers, each using only those below it:
#
#   programs -> versions -> console -> records -> safe_file -> streams
#
# (any lower layer, not only the next: records reads tokens from streams as well as
# opening the file through safe_file). Every `#include "folder/..."` of each folder's
# sources must name its own folder or one below it; a folder that is no layer (tests/,
# say) is refused too. Run as `cmake -DROOT=<source folder> -P layers_check.cmake`.
set(layers programs versions console records safe_file streams)

set(failures 0)
list(LENGTH layers count)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  list(GET layers ${index} layer)
  # The layers this one may use: itself and every one below it.
  list(SUBLIST layers ${index} -1 allowed)
  file(GLOB sources "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cc")
  if(NOT sources)
    message(SEND_ERROR "${layer}/: no sources found under ${ROOT}")
    math(EXPR failures "${failures} + 1")
  endif()
  foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" target "${line}")
      if(NOT target MATCHES "/")
        message(SEND_ERROR "${source}: \"${target}\" names no folder; "
                           "includes name the folder of the file, as \"${layer}/...\"")
        math(EXPR failures "${failures} + 1")
        continue()
      endif()
      string(REGEX REPLACE "/.*$" "" folder "${target}")
      list(FIND allowed "${folder}" found)
      if(found EQUAL -1)
        string(REPLACE ";" "/, " names "${allowed}")
        message(SEND_ERROR "${source}: includes \"${target}\", but ${layer}/ may use only "
                           "${names}/")
        math(EXPR failures "${failures} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures GREATER 0)
  string(REPLACE ";" " -> " order "${layers}")
  message(FATAL_ERROR "${failures} include(s) against the layers ${order}")
endif()
string(REPLACE ";" " -> " order "${layers}")
message(STATUS "includes go one way: ${order}")
