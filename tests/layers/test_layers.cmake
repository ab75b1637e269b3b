# Checks the layers of the source tree: run as
#   cmake -DLAYERS=<layers.cmake written by tov_write_layers> -DSOURCE_ROOT=<src> -P test_layers.cmake
# It fails when a file includes a header of a higher layer (in any spelling: "tov/x.h",
# "../tov/x.h", <tov/x.h>), when a file under the source root belongs to no layer, or when a
# layer's link line names itself or a layer above it. The include folders of the build refuse
# the first spelling already; the relative ones only this check catches.

include(${LAYERS})

set(rank 0)
foreach(layer IN LISTS TOV_LAYERS)
  set(layer_rank_${layer} ${rank})
  foreach(folder IN LISTS TOV_LAYER_FOLDERS_${layer})
    set(folder_rank_${folder} ${rank})
    set(folder_layer_${folder} ${layer})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

set(faults "")

# The rank of the layer that owns `file` (a path below the source root), or "" for none.
function(rank_of file out_rank out_layer)
  cmake_path(GET file PARENT_PATH folder)
  set(${out_rank} "${folder_rank_${folder}}" PARENT_SCOPE)
  set(${out_layer} "${folder_layer_${folder}}" PARENT_SCOPE)
endfunction()

# The file below the source root that an include names, as the compiler looks for it: beside
# the including file first for "quoted" names, then from the source root; "" when the header
# is not one of ours.
function(resolve_include file line out)
  set(${out} "" PARENT_SCOPE)
  if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
    return()
  endif()
  set(name ${CMAKE_MATCH_2})
  set(candidates ${SOURCE_ROOT}/${name})
  if(CMAKE_MATCH_1 STREQUAL "\"")
    cmake_path(GET file PARENT_PATH folder)
    list(PREPEND candidates ${SOURCE_ROOT}/${folder}/${name})
  endif()
  foreach(candidate IN LISTS candidates)
    cmake_path(NORMAL_PATH candidate)
    if(EXISTS ${candidate} AND NOT IS_DIRECTORY ${candidate})
      cmake_path(IS_PREFIX SOURCE_ROOT ${candidate} NORMALIZE inside)
      if(inside)
        file(RELATIVE_PATH relative ${SOURCE_ROOT} ${candidate})
        set(${out} ${relative} PARENT_SCOPE)
      endif()
      return()
    endif()
  endforeach()
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_ROOT} ${SOURCE_ROOT}/*.h ${SOURCE_ROOT}/*.cpp)
list(SORT files)
foreach(file IN LISTS files)
  rank_of(${file} own_rank own_layer)
  if(own_rank STREQUAL "")
    list(APPEND faults "${file} belongs to no layer")
    continue()
  endif()
  file(STRINGS ${SOURCE_ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    resolve_include(${file} "${line}" header)
    if(header STREQUAL "")
      continue()
    endif()
    rank_of(${header} header_rank header_layer)
    if(NOT header_rank STREQUAL "" AND header_rank GREATER own_rank)
      string(STRIP "${line}" line)
      list(APPEND faults
        "${file} (${own_layer}) includes ${header} (${header_layer}), a higher layer: ${line}")
    endif()
  endforeach()
endforeach()

foreach(layer IN LISTS TOV_LAYERS)
  foreach(library IN LISTS TOV_LAYER_LINKS_${layer})
    if(DEFINED layer_rank_${library} AND NOT layer_rank_${library} LESS layer_rank_${layer})
      list(APPEND faults "${layer} links ${library}, which is not a layer below it")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "The layers are broken:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "${count} files keep to the layers ${TOV_LAYERS}")
