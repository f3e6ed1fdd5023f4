# The layers of src/layers.txt held by the build. Each library exports as its include
# directory a folder of its own in the build tree holding one link, named after the library,
# to its source folder; so "members/member_file.h" is found only by code that links members,
# and not by code below it. A library whose link line names a library of the table that it is
# not over, or one that exports all of src/ as an include directory, stops the configuration.

# Reads the table into TALLYNET_LAYERS (the library names) and TALLYNET_OVER_<name>.
macro(tallynet_read_layers table)
  set(TALLYNET_LAYERS)
  file(STRINGS ${table} tallynet_lines REGEX "^[a-z]")
  foreach(tallynet_line IN LISTS tallynet_lines)
    string(REGEX REPLACE "[ \t]+" ";" tallynet_words "${tallynet_line}")
    list(POP_FRONT tallynet_words tallynet_name)
    list(APPEND TALLYNET_LAYERS ${tallynet_name})
    set(TALLYNET_OVER_${tallynet_name} ${tallynet_words})
  endforeach()
endmacro()

# The libraries below `name`, its arrows followed to the bottom.
function(tallynet_below name out)
  set(below)
  set(queue ${TALLYNET_OVER_${name}})
  while(queue)
    list(POP_FRONT queue next)
    if(NOT next IN_LIST below)
      list(APPEND below ${next})
      list(APPEND queue ${TALLYNET_OVER_${next}})
    endif()
  endwhile()
  set(${out} ${below} PARENT_SCOPE)
endfunction()

# Stops when `target` (a library of the table or its _testing library) links a library of
# the table that `layer` is not over.
function(tallynet_check_links target layer)
  tallynet_below(${layer} below)
  get_target_property(links ${target} LINK_LIBRARIES)
  if(NOT links)
    return()
  endif()
  foreach(link IN LISTS links)
    string(REGEX REPLACE "_testing$" "" linked_layer "${link}")
    if(linked_layer IN_LIST TALLYNET_LAYERS AND NOT linked_layer STREQUAL layer
       AND NOT linked_layer IN_LIST below)
      message(FATAL_ERROR "${target} links ${link}, but ${layer} is not over ${linked_layer}")
    endif()
  endforeach()
endfunction()

# Stops when `target` exports src/ itself (or the project folder) as an include directory, which
# would let everything above it reach every library.
function(tallynet_check_include_roots target source_root)
  get_target_property(roots ${target} INTERFACE_INCLUDE_DIRECTORIES)
  if(NOT roots)
    return()
  endif()
  foreach(root IN LISTS roots)
    get_filename_component(root ${root} ABSOLUTE)
    if(root STREQUAL source_root OR root STREQUAL PROJECT_SOURCE_DIR)
      message(FATAL_ERROR "${target} exports ${root} as an include directory; each library "
                          "exports only its own folder (cmake/layers.cmake)")
    endif()
  endforeach()
endfunction()

function(tallynet_hold_layers table)
  tallynet_read_layers(${table})
  get_filename_component(source_root ${table} DIRECTORY)
  foreach(layer IN LISTS TALLYNET_LAYERS)
    if(NOT TARGET ${layer})
      continue()
    endif()
    set(root ${PROJECT_BINARY_DIR}/include/${layer})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${source_root}/${layer} ${root}/${layer} SYMBOLIC)
    target_include_directories(${layer} PUBLIC ${root})
    tallynet_check_links(${layer} ${layer})
    tallynet_check_include_roots(${layer} ${source_root})
    if(TARGET ${layer}_testing)
      tallynet_check_links(${layer}_testing ${layer})
      tallynet_check_include_roots(${layer}_testing ${source_root})
    endif()
  endforeach()
endfunction()
