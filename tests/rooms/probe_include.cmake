# Compiles one line, `#include "HEADER"`, with the include roots a room's
# library compiles with (INCLUDES, separated by |), and checks that the
# compiler finds the header (EXPECT=allowed) or does not (EXPECT=refused).
string(REPLACE "|" ";" roots "${INCLUDES}")
set(flags)
foreach(root IN LISTS roots)
  list(APPEND flags "-I${root}")
endforeach()
string(MAKE_C_IDENTIFIER "${ROOM}-${HEADER}" name)
set(probe ${WORK}/${name}.cpp)
file(WRITE ${probe} "#include \"${HEADER}\"\n")
execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only ${flags} ${probe}
  RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
string(FIND "${errors}" "${HEADER}: No such file" missing)
if(EXPECT STREQUAL "allowed" AND NOT status EQUAL 0)
  message(FATAL_ERROR "${ROOM} cannot include ${HEADER}:\n${errors}")
elseif(EXPECT STREQUAL "refused" AND missing EQUAL -1)
  message(FATAL_ERROR "${ROOM} can include ${HEADER}, a room above it or beside it (status ${status}):\n${errors}")
endif()
