# Checks the layer rules of docs/architecture.md: every source folder
# includes only the project folders listed for it. Run as a test:
#
#   cmake -DSOURCE_DIR=<project root> -P cmake/check_layers.cmake
#
# Link lines already keep a library from using a layer above it; this check
# also catches a header included for its inline code or its declarations.

cmake_minimum_required(VERSION 3.25)

set(core plugin document composition)
set(allowed_platform platform)
set(allowed_plugin plugin)
set(allowed_document ${core})
set(allowed_composition ${core})
set(allowed_editor editor platform)
set(allowed_importers/image ${core} importers editor platform)
set(allowed_modules ${core} modules platform)
set(allowed_device ${core} device platform)
set(allowed_effects ${core} device effects importers)
set(allowed_asx ${core} asx device effects importers platform)
set(folders platform editor plugin document composition modules importers/image device effects asx)

set(violations "")
foreach(folder ${folders})
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" included "${line}")
      if(NOT included IN_LIST allowed_${folder})
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
        string(APPEND violations "  ${shown}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that break the layer rules (docs/architecture.md):\n${violations}")
endif()
