# The include graph of the game's folders against the directions the layers may point:
#   platform/ below everything (its backends, platform/sdl and platform/headless, see only it);
#   CxImage/ knows no game: the platform and the log only;
#   core/ knows no display, ui, shell (but the log) or backend;
#   no game file but the backend factory names a backend.
# cmake -DROOT=<source folder> -P IncludeGraph.cmake; fails with every wrong include listed.
cmake_minimum_required(VERSION 3.20)
if(NOT ROOT)
  message(FATAL_ERROR "ROOT not given")
endif()

# Includes of core/ that still reach up: the game object's fields hold the renderer, the buttons
# and the link labels.
set(PENDING
  "core/Mj.h:display/MjDraw.h" "core/Mj.h:ui/BitButton.h" "core/Mj.h:ui/DxLinkLabel.h"
)

set(errors "")
file(GLOB_RECURSE files RELATIVE ${ROOT}
  ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp ${ROOT}/CxImage/*.h ${ROOT}/CxImage/*.cpp
  ${ROOT}/core/*.h ${ROOT}/core/*.cpp ${ROOT}/display/*.h ${ROOT}/display/*.cpp
  ${ROOT}/ui/*.h ${ROOT}/ui/*.cpp ${ROOT}/shell/*.h ${ROOT}/shell/*.cpp)
foreach(file ${files})
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" inc "${line}")
    set(bad "")
    if(inc MATCHES "^platform/(sdl|headless)/" AND NOT file STREQUAL "platform/BackendFactory.cpp"
       AND NOT file MATCHES "^platform/(sdl|headless)/")
      set(bad "names a backend")
    elseif(file MATCHES "^platform/" AND NOT inc MATCHES "^platform/")
      set(bad "platform/ sees only itself")
    elseif(file MATCHES "^CxImage/" AND NOT inc MATCHES "^(CxImage|platform)/" AND NOT inc STREQUAL "shell/Log.h")
      set(bad "CxImage/ knows no game")
    elseif(file MATCHES "^core/" AND NOT inc MATCHES "^(core|platform)/" AND NOT inc STREQUAL "shell/Log.h")
      if(NOT "${file}:${inc}" IN_LIST PENDING)
        set(bad "core/ knows no display, ui, shell or backend")
      endif()
    endif()
    if(bad)
      string(APPEND errors "  ${file} includes ${inc}: ${bad}\n")
    endif()
  endforeach()
endforeach()
if(errors)
  message(FATAL_ERROR "Includes against the layers:\n${errors}")
endif()
list(LENGTH files count)
message(STATUS "The includes of ${count} files point the allowed ways")
