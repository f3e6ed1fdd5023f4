# The layers of src/layers.txt held by the build. Each library exports as its include
# directory a folder of its own in the build tree holding one link, named after the library,
# to its source folder; so "members/member_file.h" is found only by code that links members,
# and not by code below it. The configuration stops at a library whose link line names a
# library of the table that it is not over, at one that exports all of src/ as an include
# directory, and at any target below src/ that the include check would not see as what it is:
# a library that is neither a library of the table nor its _testing library, a target that
# compiles sources from another library's folder, or a test that links above its folder.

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

# Stops when `target` (a library of the table, its _testing library, or a program or test in
# the layer's folder) links a library of the table that `layer` is not over.
function(tallynet_check_links target layer)
  tallynet_below(${layer} below)
  set(links)
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(more ${target} ${property})
    if(more)
      list(APPEND links ${more})
    endif()
  endforeach()
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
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

# Every target defined in `dir` and the folders below it.
function(tallynet_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    tallynet_targets_below(${folder} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The layer a target below src/ belongs to, as the include check reads it: its folder's first
# name, or main for the targets of src/ itself.
function(tallynet_layer_of target source_root out)
  get_target_property(folder ${target} SOURCE_DIR)
  file(RELATIVE_PATH relative ${source_root} ${folder})
  if(relative STREQUAL "")
    set(${out} main PARENT_SCOPE)
  else()
    string(REGEX REPLACE "/.*" "" layer "${relative}")
    set(${out} ${layer} PARENT_SCOPE)
  endif()
endfunction()

# Stops when `target` compiles a source outside its layer's folder (for main: outside the
# files of src/ itself), which the include check would hold to the wrong arrows.
function(tallynet_check_sources target layer source_root)
  get_target_property(sources ${target} SOURCES)
  if(NOT sources)
    return()
  endif()
  get_target_property(folder ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
    # Sources the build generates are not in src/ and not read by the include check.
    string(FIND "${source}" "${PROJECT_BINARY_DIR}/" generated)
    if(generated EQUAL 0)
      continue()
    endif()
    file(RELATIVE_PATH relative ${source_root} ${source})
    if(layer STREQUAL main)
      set(home_ok FALSE)
      if(NOT relative MATCHES "/")
        set(home_ok TRUE)
      endif()
    else()
      string(FIND "${relative}" "${layer}/" at)
      set(home_ok FALSE)
      if(at EQUAL 0)
        set(home_ok TRUE)
      endif()
    endif()
    if(NOT home_ok)
      message(FATAL_ERROR "${target} (of ${layer}) compiles ${relative}, which lies outside "
                          "its folder; each library compiles only the sources of its own folder")
    endif()
  endforeach()
endfunction()

# Stops at any target below src/ that escapes the table: a library not named in it (nor the
# _testing library of one that is), a target in a folder the table does not know, sources
# from another folder, or links above the folder's layer.
function(tallynet_hold_every_target source_root)
  tallynet_targets_below(${source_root} targets)
  foreach(target IN LISTS targets)
    tallynet_layer_of(${target} ${source_root} layer)
    if(NOT layer IN_LIST TALLYNET_LAYERS)
      message(FATAL_ERROR "${target} lies in src/${layer}/, which is not a library of "
                          "src/layers.txt")
    endif()
    get_target_property(type ${target} TYPE)
    if(type MATCHES "LIBRARY$" AND NOT target STREQUAL layer
       AND NOT target STREQUAL "${layer}_testing")
      message(FATAL_ERROR "library ${target} in src/${layer}/ is not in src/layers.txt: "
                          "name it there with its arrows, in a folder of its own")
    endif()
    tallynet_check_sources(${target} ${layer} ${source_root})
    tallynet_check_links(${target} ${layer})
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
  tallynet_hold_every_target(${source_root})
endfunction()
