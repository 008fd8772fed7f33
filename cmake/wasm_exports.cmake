# lumiroka_wasm_exports(VAR SOURCE [NAME...]): VAR is the -sEXPORTED_FUNCTIONS
# list of a wasm program: the NAMEs given, then every function SOURCE marks
# EMSCRIPTEN_KEEPALIVE at the start of a line (with or without extern "C"),
# so the file that defines what the page may call is the only list of it.
function(lumiroka_wasm_exports var source)
  file(STRINGS ${source} lines REGEX "^(extern \"C\" )?EMSCRIPTEN_KEEPALIVE ")
  set(exports ${ARGN})
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "EMSCRIPTEN_KEEPALIVE [^(]*[ *]([a-z_0-9]+)\\(")
      message(FATAL_ERROR "${source}: no function name in \"${line}\"")
    endif()
    list(APPEND exports _${CMAKE_MATCH_1})
  endforeach()
  if(exports STREQUAL "${ARGN}")
    message(FATAL_ERROR "${source}: no EMSCRIPTEN_KEEPALIVE function")
  endif()
  list(JOIN exports "," list)
  set(${var} ${list} PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()
