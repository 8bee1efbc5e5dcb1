# Holds every #include of the sources to the layer table of
# docs/architecture.md, so that an include that points the wrong way fails
# the build instead of waiting for a reader to notice.
#
#   cmake -DSOURCE_DIR=<tree> -P cmake/check_layers.cmake
#
# A layer is a top-level folder; it may include its own headers and those of
# the layers listed for it. Inside design/, a folder may include its own
# headers and those of the folders before it in design_order, never after.
# Includes without a folder ("raster.h", the generated "quembrel_version.h")
# are a folder's own. platform/'s back ends (platform/qt/, platform/win32/)
# are its own: ui/, app/ and platform/'s neutral API include neither, and the
# neutral API includes no Qt header and no <windows.h>.

cmake_minimum_required(VERSION 3.25)

set(layers calc design platform ui app designer tools web)
set(may_use_calc calc)
set(may_use_design design calc)
set(may_use_platform platform calc)
set(may_use_ui ui platform calc)
set(may_use_app app ui platform)
set(may_use_designer designer design calc)
set(may_use_tools tools design calc)
set(may_use_web web tools design calc)

set(design_order model io text table sweep spice chart session)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers.cmake: give -DSOURCE_DIR=<the tree to check>")
endif()

set(violations "")
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.h
       ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(source IN LISTS sources)
    if(source MATCHES "^platform/[^/]+$")
      # platform/'s neutral API and its shared part name no toolkit.
      file(STRINGS ${SOURCE_DIR}/${source} toolkit REGEX "^[ \t]*#[ \t]*include[ \t]*<(Q|windows\\.h)")
      foreach(line IN LISTS toolkit)
        string(APPEND violations "\n  ${source}: the neutral API includes ${line}")
      endforeach()
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    set(design_folder "")
    if(source MATCHES "^design/([a-z_]+)/")
      set(design_folder "${CMAKE_MATCH_1}")
    elseif(layer STREQUAL "design")
      string(APPEND violations "\n  ${source}: outside design's folders (${design_order})")
    endif()
    foreach(line IN LISTS lines)
      string(REGEX MATCH "\"([^\"]+)\"" quoted "${line}")
      set(included "${CMAKE_MATCH_1}")
      if(NOT included MATCHES "^([a-z_]+)/")
        continue()
      endif()
      set(target_layer "${CMAKE_MATCH_1}")
      if(included MATCHES "^platform/(qt|win32)/" AND NOT source MATCHES "^platform/(qt|win32)/")
        string(APPEND violations "\n  ${source}: includes the back end's ${included}")
        continue()
      endif()
      if(NOT target_layer IN_LIST may_use_${layer})
        string(APPEND violations "\n  ${source}: ${layer}/ includes ${included}")
        continue()
      endif()
      if(design_folder AND included MATCHES "^design/([a-z_]+)/")
        list(FIND design_order "${design_folder}" from)
        list(FIND design_order "${CMAKE_MATCH_1}" to)
        if(from EQUAL -1 OR to EQUAL -1 OR to GREATER from)
          string(APPEND violations
                 "\n  ${source}: design/${design_folder}/ includes ${included}, which comes after it")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "includes against the layer table (docs/architecture.md):${violations}")
endif()
