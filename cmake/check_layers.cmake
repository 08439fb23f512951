# Checks the layer rules of docs/architecture.md: every source folder
# includes only the project folders listed for it, and only platform/
# includes the operating system's own headers. Run as a test:
#
#   cmake -DSOURCE_DIR=<project root> -P cmake/check_layers.cmake
#
# Link lines already keep a library from using a layer above it; this check
# also catches a header included for its inline code or its declarations,
# and the sub-layers of asx/, which share their libraries' include paths.

cmake_minimum_required(VERSION 3.25)

# The layers, bottom first; each lists what it may include (itself too).
set(model base plugin chunk composition)
set(allowed_base base)
set(allowed_platform base platform)
set(allowed_plugin base plugin)
set(allowed_chunk base plugin chunk)
set(allowed_composition ${model})
set(allowed_document ${model} document)
set(allowed_modules ${model} modules platform)
set(allowed_editor base editor platform)
set(allowed_importers/image ${model} importers/image editor platform)
set(allowed_device ${model} device platform)
set(allowed_effects ${model} device effects importers/image)
# asx/: math, tracks, scene, importer, then the parser and the drawing side
# by side (neither uses the other), then the effect that plays a scene.
set(allowed_asx/math base plugin asx/math)
set(allowed_asx/tracks base plugin chunk asx/math asx/tracks)
set(allowed_asx/scene ${model} asx/math asx/tracks asx/scene)
set(allowed_asx/importer ${model} asx/math asx/tracks asx/scene asx/importer)
set(allowed_asx/parser ${model} platform asx/math asx/tracks asx/scene asx/importer asx/parser)
set(allowed_asx/render ${model} device importers/image asx/math asx/tracks asx/scene asx/render)
set(allowed_asx/effect ${model} device effects importers/image asx/math asx/tracks asx/scene asx/importer asx/render
    asx/effect)
set(asx_layers asx/math asx/tracks asx/scene asx/importer asx/parser asx/render asx/effect)
set(allowed_demo ${model} document demo)
set(allowed_player ${model} document platform modules editor importers/image device effects ${asx_layers} demo player)
set(allowed_tools ${allowed_player} tools)
set(folders base platform plugin chunk composition document modules editor importers/image device effects
    ${asx_layers} demo player tools)

# The operating system's own headers (POSIX, Linux, SDL, EGL, X11): only
# platform/ calls the OS. The standard library, OpenGL and the file-format
# libraries are not the OS.
set(os_headers "unistd\\.h|fcntl\\.h|dlfcn\\.h|dirent\\.h|pthread\\.h|signal\\.h|poll\\.h|spawn\\.h|termios\\.h|"
               "sys/|linux/|SDL|EGL/|X11/|GL/glx|wayland")
string(JOIN "" os_headers ${os_headers})

# The layer a project include belongs to: its first folder, or its first
# two where the folder is divided into layers.
function(layer_of path result)
  if(path MATCHES "^(asx|importers)/[a-z_]+/")
    string(REGEX REPLACE "^([a-z_]+/[a-z_]+)/.*" "\\1" layer "${path}")
  else()
    string(REGEX REPLACE "^([a-z_]+)/.*" "\\1" layer "${path}")
  endif()
  set(${result} ${layer} PARENT_SCOPE)
endfunction()

set(violations "")
foreach(folder ${folders})
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source ${sources})
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
    file(STRINGS ${source} includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" included "${line}")
      layer_of("${included}" layer)
      if(NOT layer IN_LIST allowed_${folder})
        string(APPEND violations "  ${shown}: ${line}\n")
      endif()
    endforeach()
    if(NOT folder STREQUAL "platform")
      file(STRINGS ${source} system_includes REGEX "^#include <(${os_headers})")
      foreach(line ${system_includes})
        string(APPEND violations "  ${shown}: ${line} (an OS header outside platform/)\n")
      endforeach()
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that break the layer rules (docs/architecture.md):\n${violations}")
endif()
