# The include graph of the game's folders against the directions the layers may point, from the
# bottom up:
#   platform/  itself only (its backends, platform/sdl and platform/headless, see only it)
#   log/       the platform
#   CxImage/   the log and the platform: it knows no game
#   core/      the log and the platform: no graphics, net, ui, display, shell or backend
#   graphics/  CxImage/, the log and the platform
#   net/       core/, the log and the platform
#   ui/        net/, graphics/, core/, CxImage/, the log and the platform
#   display/   ui/, graphics/, core/, CxImage/, the log and the platform
#   shell/     everything
# Each folder includes only folders below it: nothing below shell/ includes shell/,
# and no game file but the backend factory names a backend.
# cmake -DROOT=<source folder> -P IncludeGraph.cmake; fails with every wrong include listed.
cmake_minimum_required(VERSION 3.20)
if(NOT ROOT)
  message(FATAL_ERROR "ROOT not given")
endif()

# What each folder may include, as a pattern over the included path.
set(allowed_platform "^platform/")
set(allowed_log "^(log|platform)/")
set(allowed_CxImage "^(CxImage|log|platform)/")
set(allowed_core "^(core|log|platform)/")
set(allowed_graphics "^(graphics|CxImage|log|platform)/")
set(allowed_net "^(net|core|log|platform)/")
set(allowed_ui "^(ui|net|graphics|core|CxImage|log|platform)/")
set(allowed_display "^(display|ui|graphics|core|CxImage|log|platform)/")
set(allowed_shell ".")
set(folders platform log CxImage core graphics net ui display shell)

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
