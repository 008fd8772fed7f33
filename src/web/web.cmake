# The browser build, included by CMakeLists.txt under emcmake: the portable
# core, the key-script parser (for deep links), the view rule and sharp
# scaler the desktop shows its picture with, and the web backend, linked
# into lumiroka.js + lumiroka.wasm with the page's scripts; then the two
# forms of the page (src/page/page.cmake) in LUMIROKA_WEB_OUTPUT.
set(LUMIROKA_WEB_OUTPUT ${CMAKE_BINARY_DIR} CACHE PATH "Where the site/ folder and lumiroka.html go")
# The app icons are kept in the tree (the browser build cannot run the native
# tools that make them); a native test checks them against what lumiroka-icons
# makes of the same picture today.
set(LUMIROKA_WEB_ICONS ${CMAKE_SOURCE_DIR}/data/web-icons CACHE PATH
    "Folder with lumiroka-192.png and lumiroka-512.png")
find_program(LUMIROKA_NODE NAMES node nodejs REQUIRED)

set(WEB_DIR ${CMAKE_CURRENT_SOURCE_DIR}/src/web)
# The page around the program (src/page/): its words and scripts, which
# the link below puts into lumiroka.js, and the two forms of the page.
include(${CMAKE_CURRENT_SOURCE_DIR}/src/page/page.cmake)
add_executable(lumiroka-web ${LUMIROKA_WEB_SOURCES})
set_target_properties(lumiroka-web PROPERTIES OUTPUT_NAME lumiroka SUFFIX .js)
target_link_libraries(lumiroka-web PRIVATE lumiroka_view lumiroka_script lumiroka_lecture lumiroka_core lumiroka_capture_name)
lumiroka_room_root(web_root web)
target_include_directories(lumiroka-web PRIVATE ${web_root})

# The program waits inside its operations, so every wait suspends the wasm
# (Asyncify) and gives the browser its turn. A key trap can wait inside
# almost any operation, so the program's operations and everything that
# calls them stay instrumented. Exceptions carry the jumps of the program
# (stop key, menu, end).
# Left out are only functions that cannot reach a wait, which Asyncify
# cannot tell by itself because they call through a pointer or through the
# exceptions' invoke_ (it then assumes any callee): the C library's
# formatting and number reading (their pointers are a string stream's), the
# C++ runtime's new (the program sets no new handler), type matching of
# catch and dynamic_cast and its throw helpers, the text log's function
# (the page's screen-reader texts, web/main.cpp), and the program's pure
# text work and scaler (parsing and formatting numbers, key scripts and
# lectures, filling in texts, the lecture's status lines, scaling the
# picture). About a fifth of the program's code size; a build with
# -sASSERTIONS traps on any unwind through one of them.
set(WEB_NEVER_WAITS
  "snprintf" "out" "printf_core" "__shgetc" "strtox"
  "operator new(unsigned long)"
  "__cxa_can_catch" "__dynamic_cast" "__cxxabiv1::*"
  "std::__2::__throw_*" "std::terminate()" "*::__throw_length_error() const" "*::__throw_out_of_range() const"
  "std::__2::__function::__value_func<void (lumiroka::TextRecord const&)>::*"
  "lumiroka::parseNumber*" "lumiroka::formatUsing*" "lumiroka::ScriptReader::*" "lumiroka::scriptProblem*"
  "lumiroka::parseLecture*" "lumiroka::(anonymous namespace)::EntryError*" "lumiroka::(anonymous namespace)::SceneLabel*"
  "lumiroka::FillText*" "lumiroka::displayCodeToUtf8*" "lumiroka::(anonymous namespace)::JoinResult*"
  "lumiroka::view::SharpScaler::*")
list(JOIN WEB_NEVER_WAITS "\n" web_never_waits_lines)
set(WEB_NEVER_WAITS_FILE ${CMAKE_CURRENT_BINARY_DIR}/asyncify_never_waits.txt)
file(CONFIGURE OUTPUT ${WEB_NEVER_WAITS_FILE} CONTENT "${web_never_waits_lines}\n")
# What the page calls in the program: exactly the functions page_crossings.cpp
# marks EMSCRIPTEN_KEEPALIVE, with main and the allocator the page's scripts
# hand strings over with.
include(${CMAKE_CURRENT_SOURCE_DIR}/cmake/wasm_exports.cmake)
lumiroka_wasm_exports(web_export_list ${WEB_DIR}/page_crossings.cpp _main _malloc _free)
set(LUMIROKA_WEB_OPTIMIZE -Oz CACHE STRING "Optimisation of the browser build")
# emcc turns inlining off altogether at -Os and -Oz (every std::vector
# element constructed by a call of its own): with it on again the program
# is smaller still, and its first picture comes about a fifth sooner.
foreach(target lumiroka-web lumiroka_platform lumiroka_texts lumiroka_state lumiroka_scenes lumiroka_app lumiroka_script
               lumiroka_lecture)
  target_compile_options(${target} PRIVATE -fexceptions ${LUMIROKA_WEB_OPTIMIZE} -flto -sINLINING_LIMIT=0)
endforeach()
# The scaler's loops run over every changed device pixel: for speed, not size,
# with wasm's vector instructions (its mixes, four pixels a store) and its
# block copy for memcpy (a byte loop without it: most of a frame's time at a
# 4K canvas). Every engine the page is made for has both.
target_compile_options(lumiroka_view PRIVATE -fexceptions -O2 -flto -msimd128 -mbulk-memory -sINLINING_LIMIT=0)
# The memory grows for the scaled picture of a large screen (a 4K full screen
# takes 25 MB), beyond what a phone or laptop needs from the start.
target_link_options(lumiroka-web PRIVATE
  -fexceptions ${LUMIROKA_WEB_OPTIMIZE} -flto
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_REMOVE=@${WEB_NEVER_WAITS_FILE}
  -sINITIAL_MEMORY=33554432 -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web -sMALLOC=emmalloc
  -sEXPORTED_FUNCTIONS=${web_export_list}
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8
  ${PAGE_PRE_JS})
set_property(TARGET lumiroka-web APPEND PROPERTY LINK_DEPENDS ${PAGE_SCRIPT})
add_dependencies(lumiroka-web lumiroka-page-scripts)

# The sources the page's program is made of, with the headers beside them:
# the catalogue tables keep the entries these name (CMakeLists.txt).
function(lumiroka_sources_of target out)
  set(seen ${ARGN})
  set(files)
  set(pending ${target})
  list(LENGTH pending left)
  while(left GREATER 0)
    list(POP_FRONT pending current)
    list(LENGTH pending left)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(dir ${current} SOURCE_DIR)
    get_target_property(sources ${current} SOURCES)
    foreach(source IN LISTS sources)
      if(source)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
        cmake_path(GET path PARENT_PATH folder)
        file(GLOB headers ${folder}/*.h)
        list(APPEND files ${path} ${headers})
      endif()
    endforeach()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(links ${current} ${property})
      if(NOT links)
        continue()
      endif()
      foreach(link IN LISTS links)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        list(APPEND pending ${link})
        list(LENGTH pending left)
      endforeach()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES files)
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()
lumiroka_sources_of(lumiroka-web web_sources)
list(JOIN web_sources "\n" web_source_lines)
file(CONFIGURE OUTPUT ${LUMIROKA_WEB_SOURCE_LIST} CONTENT "${web_source_lines}\n")
add_custom_command(OUTPUT ${CATALOGUE_OUT}/catalogue_translations.inc APPEND
  DEPENDS ${LUMIROKA_WEB_SOURCE_LIST} ${web_sources})
foreach(file IN LISTS PAGE_LANGUAGE_FILES)
  add_custom_command(OUTPUT ${file} APPEND DEPENDS ${web_sources})
endforeach()

include(${CMAKE_CURRENT_SOURCE_DIR}/src/recorder/recorder.cmake)
