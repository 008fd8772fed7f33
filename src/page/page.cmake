# The page around the program, included by web.cmake: its words in every
# language, its scripts (which the program's link puts into lumiroka.js), and
# the two forms of the page (see make_pages.mjs) with the app manifest, the
# icons and the service worker.
set(PAGE_DIR ${CMAKE_CURRENT_LIST_DIR})
# The page's words, from the catalogue's Page entries: German from
# catalogue_de.inc, the others from their PO files (every one of po/, as the
# program's). Of the other languages the page carries only what its
# language switch shows; the rest of their words and the program's texts
# come in a file of each language (lumiroka-LL.txt), fetched when that
# language is chosen, so that a first visit in German fetches none of them
# (web.cmake makes each depend on the program's sources too, whose entries
# it keeps).
set(PAGE_PO_FILES ${LUMIROKA_PO_FILES})
set(PAGE_WORDS ${CATALOGUE_OUT}/page_words.js)
add_custom_command(OUTPUT ${PAGE_WORDS}
  COMMAND ${LUMIROKA_PYTHON} ${PO_TOOL} page ${CATALOGUE_DE} ${PAGE_WORDS} --others Language,LanguageTitle ${PAGE_PO_FILES}
  DEPENDS ${PO_TOOL} ${CATALOGUE_DE} ${PAGE_PO_FILES}
  COMMENT "The web page's words from the catalogue")
set(PAGE_LANGUAGE_FILES)
set(PAGE_SITE_LANGUAGES)
foreach(po IN LISTS PAGE_PO_FILES)
  cmake_path(GET po STEM code)
  set(file ${CATALOGUE_OUT}/lumiroka-${code}.txt)
  add_custom_command(OUTPUT ${file}
    COMMAND ${LUMIROKA_PYTHON} ${PO_TOOL} language ${CATALOGUE_DE} ${po} ${file} --named-in ${LUMIROKA_WEB_SOURCE_LIST}
    DEPENDS ${PO_TOOL} ${CATALOGUE_DE} ${po} ${LUMIROKA_WEB_SOURCE_LIST}
    COMMENT "The web page's file of ${code}")
  list(APPEND PAGE_LANGUAGE_FILES ${file})
  list(APPEND PAGE_SITE_LANGUAGES ${LUMIROKA_WEB_OUTPUT}/site/lumiroka-${code}.txt)
endforeach()
add_custom_target(lumiroka-page-words DEPENDS ${PAGE_WORDS} ${PAGE_LANGUAGE_FILES})
# The page's scripts are ES modules (main.mjs imports the others, the words
# as "page_words"); esbuild (Debian's) bundles them into one script, which
# the program's link puts before its loader: the page's own code, minified,
# in one file the first visit gets with the program's.
find_program(LUMIROKA_ESBUILD esbuild REQUIRED)
set(PAGE_MODULES ${PAGE_DIR}/main.mjs ${PAGE_DIR}/program.mjs ${PAGE_DIR}/page.mjs ${PAGE_DIR}/a11y.mjs
  ${PAGE_DIR}/recording.mjs ${PAGE_DIR}/offline.mjs)
set(PAGE_SCRIPT ${CMAKE_CURRENT_BINARY_DIR}/page_scripts.js)
cmake_path(GET PAGE_WORDS PARENT_PATH page_words_dir)
add_custom_command(OUTPUT ${PAGE_SCRIPT}
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${page_words_dir}
          ${LUMIROKA_ESBUILD} ${PAGE_DIR}/main.mjs --bundle --format=iife --target=es2019 --minify --charset=utf8
          --legal-comments=none --log-level=warning --outfile=${PAGE_SCRIPT}
  DEPENDS ${PAGE_MODULES} ${PAGE_WORDS}
  COMMENT "The page's scripts in one")
add_custom_target(lumiroka-page-scripts DEPENDS ${PAGE_SCRIPT})
set(PAGE_PRE_JS "SHELL:--pre-js ${PAGE_SCRIPT}")

set(PAGE_FILES ${PAGE_SITE_LANGUAGES} ${LUMIROKA_WEB_OUTPUT}/site/index.html ${LUMIROKA_WEB_OUTPUT}/site/lumiroka.js
  ${LUMIROKA_WEB_OUTPUT}/site/lumiroka.wasm ${LUMIROKA_WEB_OUTPUT}/site/lumiroka.webmanifest
  ${LUMIROKA_WEB_OUTPUT}/site/service_worker.js ${LUMIROKA_WEB_OUTPUT}/lumiroka.html
  ${LUMIROKA_WEB_OUTPUT}/site/recorder.js ${LUMIROKA_WEB_OUTPUT}/site/recorder.wasm)
add_custom_command(OUTPUT ${PAGE_FILES}
  COMMAND ${LUMIROKA_NODE} ${PAGE_DIR}/make_pages.mjs ${PAGE_DIR}/page.html
          $<TARGET_FILE_DIR:lumiroka-web>/lumiroka.js $<TARGET_FILE_DIR:lumiroka-web>/lumiroka.wasm
          ${PAGE_DIR}/service_worker.js ${LUMIROKA_WEB_ICONS} ${LUMIROKA_WEB_OUTPUT}
          $<TARGET_FILE_DIR:lumiroka-recorder>/recorder.js $<TARGET_FILE_DIR:lumiroka-recorder>/recorder.wasm ${PAGE_WORDS}
          ${PAGE_LANGUAGE_FILES}
  DEPENDS lumiroka-web lumiroka-recorder ${PAGE_DIR}/page.html ${PAGE_DIR}/make_pages.mjs ${PAGE_DIR}/service_worker.js
          ${PAGE_WORDS} ${PAGE_LANGUAGE_FILES}
          ${LUMIROKA_WEB_ICONS}/lumiroka-192.png ${LUMIROKA_WEB_ICONS}/lumiroka-512.png
  COMMENT "Writing the web page to ${LUMIROKA_WEB_OUTPUT}")
add_custom_target(lumiroka-pages ALL DEPENDS ${PAGE_FILES})
