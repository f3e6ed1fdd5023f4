# Writes a C++ source defining a std::string_view for each file, holding its bytes exactly:
#   cmake -DOUTPUT=out.cpp -DHEADER=dir/name.h -DNAMESPACE=ns -DFILES="name=path;..." -P embed_files.cmake
# so that the program carries the very bytes of files kept in the source tree.
set(source "// Written by the build from files of the source tree; not to be edited.\n")
string(APPEND source "#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n")
foreach(entry IN LISTS FILES)
  string(REGEX MATCH "^([^=]+)=(.*)$" _ "${entry}")
  set(name ${CMAKE_MATCH_1})
  file(READ "${CMAKE_MATCH_2}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR byte_count "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(APPEND source "\nconst std::string_view ${name}{\"${escaped}\", ${byte_count}};\n")
endforeach()
string(APPEND source "\n}  // namespace ${NAMESPACE}\n")
file(WRITE "${OUTPUT}.new" "${source}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
