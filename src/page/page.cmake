# The page around the program, included by web.cmake: its words in every
# language, its scripts (which the program's link puts into lumiroka.js, in
# this order), and the two forms of the page (see make_pages.mjs) with the
# app manifest, the icons and the service worker.
set(PAGE_DIR ${CMAKE_CURRENT_LIST_DIR})
# The page's words, in every language, from the catalogue's Page entries:
# German from catalogue_de.inc, the others from their PO files (every one of
# po/, as the program's).
set(PAGE_PO_FILES ${LUMIROKA_PO_FILES})
set(PAGE_WORDS ${CATALOGUE_OUT}/page_words.js)
add_custom_command(OUTPUT ${PAGE_WORDS}
  COMMAND ${LUMIROKA_PYTHON} ${PO_TOOL} page ${CATALOGUE_DE} ${PAGE_WORDS} ${PAGE_PO_FILES}
  DEPENDS ${PO_TOOL} ${CATALOGUE_DE} ${PAGE_PO_FILES}
  COMMENT "The web page's words from the catalogue")
add_custom_target(lumiroka-page-words DEPENDS ${PAGE_WORDS})
# program.js (the clock, keys, picture and tones the program asks for)
# first: the others use it.
set(PAGE_SCRIPTS ${PAGE_DIR}/program.js ${PAGE_WORDS} ${PAGE_DIR}/recording.js ${PAGE_DIR}/page.js ${PAGE_DIR}/a11y.js
  ${PAGE_DIR}/offline.js)
set(PAGE_PRE_JS)
foreach(script IN LISTS PAGE_SCRIPTS)
  list(APPEND PAGE_PRE_JS "SHELL:--pre-js ${script}")
endforeach()

set(PAGE_FILES ${LUMIROKA_WEB_OUTPUT}/site/index.html ${LUMIROKA_WEB_OUTPUT}/site/lumiroka.js
  ${LUMIROKA_WEB_OUTPUT}/site/lumiroka.wasm ${LUMIROKA_WEB_OUTPUT}/site/lumiroka.webmanifest
  ${LUMIROKA_WEB_OUTPUT}/site/service_worker.js ${LUMIROKA_WEB_OUTPUT}/lumiroka.html
  ${LUMIROKA_WEB_OUTPUT}/site/recorder.js ${LUMIROKA_WEB_OUTPUT}/site/recorder.wasm)
add_custom_command(OUTPUT ${PAGE_FILES}
  COMMAND ${LUMIROKA_NODE} ${PAGE_DIR}/make_pages.mjs ${PAGE_DIR}/page.html
          $<TARGET_FILE_DIR:lumiroka-web>/lumiroka.js $<TARGET_FILE_DIR:lumiroka-web>/lumiroka.wasm
          ${PAGE_DIR}/service_worker.js ${LUMIROKA_WEB_ICONS} ${LUMIROKA_WEB_OUTPUT}
          $<TARGET_FILE_DIR:lumiroka-recorder>/recorder.js $<TARGET_FILE_DIR:lumiroka-recorder>/recorder.wasm ${PAGE_WORDS}
  DEPENDS lumiroka-web lumiroka-recorder ${PAGE_DIR}/page.html ${PAGE_DIR}/make_pages.mjs ${PAGE_DIR}/service_worker.js
          ${PAGE_WORDS}
          ${LUMIROKA_WEB_ICONS}/lumiroka-192.png ${LUMIROKA_WEB_ICONS}/lumiroka-512.png
  COMMENT "Writing the web page to ${LUMIROKA_WEB_OUTPUT}")
add_custom_target(lumiroka-pages ALL DEPENDS ${PAGE_FILES})
