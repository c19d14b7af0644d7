# Turns a whitespace-separated numeric table into a C++ array definition.
# Called at build time: cmake -DINPUT=... -DOUTPUT=... -DNAME=... -DCOLUMNS=... -P embed_table.cmake
file(STRINGS "${INPUT}" lines)
set(body "")
set(rows 0)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" values "${line}")
  list(LENGTH values count)
  if(NOT count EQUAL COLUMNS)
    message(FATAL_ERROR "${INPUT}: row ${rows} has ${count} values, expected ${COLUMNS}")
  endif()
  list(JOIN values ", " joined)
  string(APPEND body "    ${joined},\n")
  math(EXPR rows "${rows} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; do not edit.\n"
  "#include \"table_data.h\"\n\nnamespace gc::table_data {\n"
  "namespace {\nconst double k${NAME}Values[] = {\n${body}};\n}  // namespace\n"
  "const Rows k${NAME}{k${NAME}Values, ${rows}, ${COLUMNS}};\n}  // namespace gc::table_data\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
