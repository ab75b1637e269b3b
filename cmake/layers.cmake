# The layers of src/, lowest first: each library sees only its own headers and those of the
# libraries it links, which are the layers below it. Headers are included by their path below
# src/ ("tov/app_context.h") or beside the including file ("reps.h").

set(TOV_SOURCE_ROOT ${PROJECT_SOURCE_DIR}/src)
set(TOV_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/include)

# Makes `target` a layer that owns the files of the given folders below src/ (not their
# subfolders) and exports an include folder of its own in the build tree. That folder holds
# links to the layer's headers only, under their paths below src/, so that an include of a
# header of a higher layer finds nothing. Symbolic links, not copies: a copy would go stale
# when its header is edited.
function(tov_layer target)
  set(root ${TOV_INCLUDE_ROOT}/${target})
  file(REMOVE_RECURSE ${root})
  foreach(folder IN LISTS ARGN)
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${TOV_SOURCE_ROOT} ${TOV_SOURCE_ROOT}/${folder}/*.h)
    foreach(header IN LISTS headers)
      cmake_path(GET header PARENT_PATH parent)
      file(MAKE_DIRECTORY ${root}/${parent})
      file(CREATE_LINK ${TOV_SOURCE_ROOT}/${header} ${root}/${header} SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
  set_property(GLOBAL APPEND PROPERTY TOV_LAYERS ${target})
  set_property(GLOBAL PROPERTY TOV_LAYER_FOLDERS_${target} ${ARGN})
endfunction()

# Writes the layers in their order, with their folders and their link lines, for the test
# that checks the includes of src/ (tests/test_layers.cmake).
function(tov_write_layers file)
  get_property(layers GLOBAL PROPERTY TOV_LAYERS)
  set(content "set(TOV_LAYERS ${layers})\n")
  foreach(layer IN LISTS layers)
    get_property(folders GLOBAL PROPERTY TOV_LAYER_FOLDERS_${layer})
    string(APPEND content "set(TOV_LAYER_FOLDERS_${layer} ${folders})\n")
    string(APPEND content
      "set(TOV_LAYER_LINKS_${layer} \"$<TARGET_PROPERTY:${layer},LINK_LIBRARIES>\")\n")
  endforeach()
  file(GENERATE OUTPUT ${file} CONTENT "${content}")
endfunction()
