# The test programs, one per folder of tests/ and named after it (the folders
# are named as the rooms of src/ they test), the benchmarks and the desktop's
# end-to-end tests and measurements.
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

# lumiroka_test_area(NAME SOURCES file... LIBS library...)
function(lumiroka_test_area name)
  cmake_parse_arguments(PARSE_ARGV 1 area "" "" "SOURCES;LIBS")
  add_executable(${name} ${area_SOURCES})
  target_link_libraries(${name} PRIVATE ${area_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LUMIROKA_RENDER=$<TARGET_FILE:lumiroka-render>")
endfunction()

lumiroka_test_area(platform_tests
  SOURCES tests/platform/test_canvas.cpp tests/platform/test_fonts.cpp tests/platform/test_keys_time.cpp
          tests/platform/test_text.cpp
  LIBS lumiroka_headless_backend)
lumiroka_test_area(headless_tests
  SOURCES tests/headless/test_headless_backend.cpp tests/headless/test_render_run.cpp
  LIBS lumiroka_headless)
# lumiroka-render from outside, as a user runs it: only its help's texts are
# read from the catalogue.
lumiroka_test_area(tools_tests SOURCES tests/tools/test_render_tool.cpp LIBS lumiroka_texts)
add_dependencies(tools_tests lumiroka-render)
lumiroka_test_area(app_tests
  SOURCES tests/app/test_colour_page.cpp tests/app/test_help_quit.cpp tests/app/test_menu.cpp
  LIBS lumiroka_headless)
lumiroka_test_area(state_tests SOURCES tests/state/test_prompts.cpp LIBS lumiroka_headless)
lumiroka_test_area(texts_tests
  SOURCES tests/texts/test_catalogue.cpp tests/texts/test_english_screens.cpp
  LIBS lumiroka_headless)
# po/lumiroka.pot is what the German catalogue makes today.
add_test(NAME catalogue_template_is_current
  COMMAND ${CMAKE_COMMAND} -DPYTHON=${LUMIROKA_PYTHON} -DTOOL=${PO_TOOL} -DCATALOGUE=${CATALOGUE_DE}
          -DPOT=${CMAKE_CURRENT_SOURCE_DIR}/po/lumiroka.pot -DOUT=${CMAKE_CURRENT_BINARY_DIR}/lumiroka.pot
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/check_pot.cmake)
# The catalogue's build step fails, with file and line, on each kind of bad
# PO file, and writes no table then.
add_test(NAME catalogue_po_files_checked
  COMMAND ${LUMIROKA_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tests/texts/test_po_catalogue.py ${PO_TOOL})
# The release check: every entry of every PO file translated, current, drawn
# by its face, within its room and clear of what its screen draws or clears
# beside it; lists every fault of every file.
add_test(NAME catalogue_release_check
  COMMAND ${LUMIROKA_PYTHON} ${PO_TOOL} check ${CATALOGUE_DE} --glyphs ${LUMIROKA_GLYPHS}
          --overlaps $<TARGET_FILE:lumiroka-overlaps> ${LUMIROKA_PO_FILES})
# What the screens draw or clear beside each text, measured for the texts of
# a PO file: the release check's overlap check.
add_executable(lumiroka-overlaps tools/text_overlaps.cpp)
target_link_libraries(lumiroka-overlaps PRIVATE lumiroka_scenes)
# What the overlap check of the release check lists for a PO file.
add_test(NAME catalogue_release_check_overlaps
  COMMAND ${LUMIROKA_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tests/texts/test_release_overlaps.py ${PO_TOOL}
          ${CATALOGUE_DE} ${LUMIROKA_GLYPHS} $<TARGET_FILE:lumiroka-overlaps> ${CMAKE_CURRENT_SOURCE_DIR}/po/en.po)
# A new language is one PO file: a copy of the source with one more builds
# and speaks it.
add_test(NAME catalogue_new_language_is_one_po_file
  COMMAND ${LUMIROKA_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tests/texts/test_new_language.py ${CMAKE_CURRENT_SOURCE_DIR})
lumiroka_test_area(scenes_tests
  SOURCES tests/scenes/test_framework_diagram.cpp tests/scenes/test_framework_loop.cpp
          tests/scenes/test_mismatch_scene.cpp tests/scenes/test_mismatch_values.cpp tests/scenes/test_standing.cpp
          tests/scenes/test_standing_pair.cpp tests/scenes/test_text_clearance.cpp tests/scenes/test_travelling.cpp
          tests/scenes/test_wave_sine.cpp
  LIBS lumiroka_headless)
lumiroka_test_area(picture_tests
  SOURCES tests/picture/test_animation.cpp tests/picture/test_png.cpp tests/picture/test_write_reason.cpp
  LIBS lumiroka_picture_writers lumiroka_headless PNG::PNG GIF::GIF PkgConfig::WEBP)
lumiroka_test_area(docs_tests SOURCES tests/docs/test_doc_pictures.cpp LIBS PNG::PNG)
target_compile_definitions(docs_tests PRIVATE LUMIROKA_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
  LUMIROKA_WEB_ICONS_MADE="${CMAKE_CURRENT_BINARY_DIR}/install/web-icons")
add_dependencies(docs_tests lumiroka-web-icons)
lumiroka_test_area(script_tests
  SOURCES tests/script/test_due_keys.cpp tests/script/test_key_script_backend.cpp tests/script/test_script.cpp tests/script/test_pause_control.cpp
          tests/script/test_program_time.cpp
  LIBS lumiroka_headless)
lumiroka_test_area(lecture_tests SOURCES tests/lecture/test_lecture.cpp LIBS lumiroka_headless)
lumiroka_test_area(cli_tests SOURCES tests/cli/test_options.cpp LIBS lumiroka_cli)
lumiroka_test_area(soak_tests SOURCES tests/soak/test_soak.cpp LIBS lumiroka_headless)
lumiroka_test_area(view_tests SOURCES tests/view/test_view.cpp LIBS lumiroka_view)
# The page's recording against the render tool's animation recorder, in memory.
lumiroka_test_area(web_tests SOURCES tests/web/test_program_time.cpp
  LIBS lumiroka_web_time lumiroka_headless lumiroka_picture)
lumiroka_test_area(desktop_tests
  SOURCES tests/desktop/leak_options.cpp tests/desktop/test_command_line.cpp tests/desktop/test_compose_cache.cpp
          tests/desktop/test_key_map.cpp tests/desktop/test_presenter.cpp tests/desktop/test_sdl_backend.cpp
          tests/desktop/test_square_wave.cpp tests/desktop/test_status_badge.cpp tests/desktop/test_time_control.cpp
  LIBS lumiroka_desktop GIF::GIF)

find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(lumiroka_bench ${LUMIROKA_BENCH_SOURCES})
  target_link_libraries(lumiroka_bench PRIVATE lumiroka_headless lumiroka_picture_writers lumiroka_desktop
    benchmark::benchmark benchmark::benchmark_main)
  # The desktop figures (present, tick waits, idle CPU, key latency) need a
  # display and skip without one; key latency types through XTest.
  if(X11_FOUND AND X11_XTest_FOUND)
    target_compile_definitions(lumiroka_bench PRIVATE LUMIROKA_BENCH_XTEST=1)
    target_link_libraries(lumiroka_bench PRIVATE X11::X11 X11::Xtst)
  endif()
endif()

# --- Desktop: end-to-end tests and measurements --------------------------------
# The real program in a private X server (Xvfb), typed at with xdotool and
# compared with lumiroka-render; the tests skip where Xvfb or xdotool are
# missing. Run them alone with `ctest -L desktop-e2e`.
if(X11_FOUND)
  add_executable(desktop_e2e_tests
    tests/desktop/e2e/e2e_fixture.cpp tests/desktop/e2e/e2e_support.cpp
    tests/desktop/e2e/test_capture_pause_e2e.cpp tests/desktop/e2e/test_command_line_e2e.cpp
    tests/desktop/e2e/test_desktop_e2e.cpp tests/desktop/e2e/test_desktop_robustness.cpp
    tests/desktop/e2e/test_fit_e2e.cpp)
  target_include_directories(desktop_e2e_tests PRIVATE tests/desktop tests)
  # Under the sanitizers the programs' leaks are checked, less what system
  # libraries keep (the suppressions the tests hand on to them).
  target_compile_definitions(desktop_e2e_tests PRIVATE
    LUMIROKA_DESKTOP_PATH="$<TARGET_FILE:lumiroka>" LUMIROKA_RENDER_PATH="$<TARGET_FILE:lumiroka-render>"
    LUMIROKA_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/tests/sanitize/lsan-system-libraries.supp")
  target_link_libraries(desktop_e2e_tests PRIVATE X11::X11 PNG::PNG GIF::GIF GTest::gtest GTest::gtest_main)
  add_dependencies(desktop_e2e_tests lumiroka lumiroka-render)
  gtest_discover_tests(desktop_e2e_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS desktop-e2e TIMEOUT 120
    ENVIRONMENT "ASAN_OPTIONS=abort_on_error=1")
endif()

# The whole programs measured from outside: waiting CPU and wake-ups, first
# frame, memory, render-tool wall time (bench/desktop_measure.sh runs it).
if(benchmark_FOUND AND X11_FOUND AND X11_XTest_FOUND)
  add_executable(lumiroka_program_bench bench/program/program_bench.cpp tests/desktop/e2e/e2e_support.cpp)
  target_include_directories(lumiroka_program_bench PRIVATE tests/desktop)
  target_compile_definitions(lumiroka_program_bench PRIVATE
    LUMIROKA_DESKTOP_PATH="$<TARGET_FILE:lumiroka>" LUMIROKA_RENDER_PATH="$<TARGET_FILE:lumiroka-render>")
  target_link_libraries(lumiroka_program_bench PRIVATE X11::X11 X11::Xtst PNG::PNG benchmark::benchmark
    benchmark::benchmark_main)
  add_executable(lumiroka_floor_window bench/program/floor_window.cpp)
  target_link_libraries(lumiroka_floor_window PRIVATE SDL2::SDL2)
  target_compile_definitions(lumiroka_program_bench PRIVATE LUMIROKA_FLOOR_WINDOW_PATH="$<TARGET_FILE:lumiroka_floor_window>")
  add_dependencies(lumiroka_program_bench lumiroka lumiroka-render lumiroka_floor_window)
endif()

# --- The rooms hold --------------------------------------------------------------
# Each room compiles with the include roots of the rooms below it only: what
# it may include is found, what lies above or beside it is not.
# room | header | allowed or refused
set(ROOM_PROBES
  "lumiroka_platform|platform/canvas.h|allowed"
  "lumiroka_platform|texts/catalogue.h|refused"
  "lumiroka_texts|texts/text_placement.h|allowed"
  "lumiroka_texts|state/app_state.h|refused"
  "lumiroka_state|texts/catalogue.h|allowed"
  "lumiroka_state|scenes/scenes.h|refused"
  "lumiroka_scenes|state/app_state.h|allowed"
  "lumiroka_scenes|app/menu.h|refused"
  "lumiroka_scenes|app/colour_page.h|refused"
  "lumiroka_app|scenes/scenes.h|allowed"
  "lumiroka_app|headless/render_run.h|refused"
  "lumiroka_script|app/program.h|refused"
  "lumiroka_lecture|script/script.h|allowed"
  "lumiroka_lecture|state/app_state.h|refused"
  "lumiroka_view|picture/image_output.h|refused"
  "lumiroka_picture|view/view_layout.h|refused"
  "lumiroka_picture|texts/catalogue.h|refused"
  "lumiroka_picture_writers|texts/catalogue.h|allowed"
  "lumiroka_headless|desktop/presenter.h|refused"
  "lumiroka_headless|picture/image_output.h|refused"
  "lumiroka_desktop|headless/headless_backend.h|refused"
  "lumiroka_cli|desktop/command_line.h|refused")
set(probe_work ${CMAKE_CURRENT_BINARY_DIR}/room-probes)
file(MAKE_DIRECTORY ${probe_work})
foreach(probe IN LISTS ROOM_PROBES)
  string(REPLACE "|" ";" fields "${probe}")
  list(GET fields 0 room)
  list(GET fields 1 header)
  list(GET fields 2 expect)
  add_test(NAME "rooms.${room}.${expect}.${header}"
    COMMAND ${CMAKE_COMMAND} -DCXX=${CMAKE_CXX_COMPILER} -DROOM=${room} -DHEADER=${header} -DEXPECT=${expect}
            -DWORK=${probe_work} "-DINCLUDES=$<JOIN:$<TARGET_PROPERTY:${room},INCLUDE_DIRECTORIES>,|>"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/rooms/probe_include.cmake)
endforeach()

# --- What the test programs carry --------------------------------------------------
# The picture writers (libpng, giflib, libwebp) are linked only by what writes
# picture files; a test program that runs the program headless carries none
# of them. The render tool and the picture tests, which carry all three, show
# that the check finds them.
# program | with or without the picture writers
set(LINK_PROBES
  "platform_tests|without" "headless_tests|without" "tools_tests|without" "app_tests|without"
  "state_tests|without" "texts_tests|without" "scenes_tests|without" "script_tests|without"
  "lecture_tests|without" "cli_tests|without" "soak_tests|without" "view_tests|without"
  "web_tests|without" "lumiroka-render|with" "picture_tests|with")
foreach(probe IN LISTS LINK_PROBES)
  string(REPLACE "|" ";" fields "${probe}")
  list(GET fields 0 program)
  list(GET fields 1 expect)
  add_test(NAME "links.${program}.${expect}_picture_writers"
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DEXPECT=${expect} -DNM=${CMAKE_NM}
            -DREADELF=${CMAKE_READELF} -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/rooms/probe_links.cmake)
endforeach()
