# The include graph of the game's folders against the directions the layers may point, from the
# bottom up:
#   platform/  itself only (its backends, platform/sdl and platform/headless, see only it)
#   CxImage/   the platform and the log: it knows no game
#   core/      the platform and the log: no graphics, ui, display, shell or backend
#   graphics/  CxImage/, the platform and the log
#   ui/        core/, graphics/, CxImage/, the platform, the log and the online client
#   display/   ui/, core/, graphics/, CxImage/, the platform and the log
#   shell/     everything
# and no game file but the backend factory names a backend.
# cmake -DROOT=<source folder> -P IncludeGraph.cmake; fails with every wrong include listed.
cmake_minimum_required(VERSION 3.20)
if(NOT ROOT)
  message(FATAL_ERROR "ROOT not given")
endif()

# What each folder may include, as a pattern over the included path.
set(allowed_platform "^platform/")
set(allowed_CxImage "^(CxImage|platform)/|^shell/Log\\.h$")
set(allowed_core "^(core|platform)/|^shell/Log\\.h$")
set(allowed_graphics "^(graphics|CxImage|platform)/|^shell/Log\\.h$")
set(allowed_ui "^(ui|core|graphics|CxImage|platform)/|^shell/(Log|Net)\\.h$")
set(allowed_display "^(display|ui|core|graphics|CxImage|platform)/|^shell/Log\\.h$")
set(allowed_shell ".")
set(folders platform CxImage core graphics ui display shell)

set(errors "")
set(globs "")
foreach(folder ${folders})
  list(APPEND globs ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
endforeach()
file(GLOB_RECURSE files RELATIVE ${ROOT} ${globs})
foreach(file ${files})
  string(REGEX MATCH "^[^/]+" folder "${file}")
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" inc "${line}")
    set(bad "")
    if(inc MATCHES "^platform/(sdl|headless)/" AND NOT file STREQUAL "platform/BackendFactory.cpp"
       AND NOT file MATCHES "^platform/(sdl|headless)/")
      set(bad "names a backend")
    elseif(NOT inc MATCHES "${allowed_${folder}}")
      set(bad "${folder}/ sits below it")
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
