# The source files of each library, folder by folder. A new file is added
# here by hand: the lists say what each library is made of.

set(LUMIROKA_PLATFORM_SOURCES
  src/platform/canvas.cpp
  src/platform/changed_box.cpp
  src/platform/cp437.cpp
  src/platform/platform.cpp
  src/platform/text.cpp
  src/platform/fonts/cells.cpp
  src/platform/fonts/font31.cpp
  src/platform/fonts/font32.cpp
  src/platform/fonts/font35.cpp
  src/platform/fonts/lookup.cpp)

set(LUMIROKA_STATE_SOURCES
  src/state/prompts.cpp)

set(LUMIROKA_TEXTS_SOURCES
  src/texts/catalogue.cpp)

set(LUMIROKA_VIEW_SOURCES
  src/view/sharp_scaler.cpp
  src/view/shown_picture.cpp
  src/view/view_layout.cpp)

set(LUMIROKA_SCENE_SOURCES
  src/scenes/scene_entry.cpp
  src/scenes/text_clearance.cpp
  src/scenes/framework/line_diagram.cpp
  src/scenes/framework/scene_loop.cpp
  src/scenes/framework/wave_sine.cpp
  src/scenes/mismatch/mismatch_entry.cpp
  src/scenes/mismatch/mismatch_input.cpp
  src/scenes/mismatch/mismatch_waves.cpp
  src/scenes/standing/standing_common.cpp
  src/scenes/standing/standing_entry.cpp
  src/scenes/standing/standing_pair_entry.cpp
  src/scenes/standing/standing_text.cpp
  src/scenes/travelling/travelling_entry.cpp
  src/scenes/travelling/travelling_scenes.cpp)

set(LUMIROKA_APP_SOURCES
  src/app/colour_page.cpp
  src/app/help_pages.cpp
  src/app/menu.cpp
  src/app/program.cpp
  src/app/quit_question.cpp
  src/app/start_up.cpp)

set(LUMIROKA_SCRIPT_SOURCES
  src/script/key_script_backend.cpp
  src/script/named_keys.cpp
  src/script/pause_control.cpp
  src/script/program_time.cpp
  src/script/script.cpp
  src/script/script_messages.cpp)

set(LUMIROKA_LECTURE_SOURCES
  src/lecture/lecture.cpp
  src/lecture/lecture_backend.cpp)

# The animation recorder, which keeps what the program presented in memory,
# and the writers of picture files on top of it.
set(LUMIROKA_PICTURE_SOURCES
  src/picture/animation.cpp)
set(LUMIROKA_PICTURE_WRITER_SOURCES
  src/picture/atomic_file.cpp
  src/picture/background_sink.cpp
  src/picture/gif_writer.cpp
  src/picture/image_output.cpp
  src/picture/webp_writer.cpp
  src/picture/write_reason.cpp)

# The virtual clock alone, and the render runs on top of it.
set(LUMIROKA_HEADLESS_BACKEND_SOURCES
  src/headless/headless_backend.cpp)
set(LUMIROKA_HEADLESS_SOURCES
  src/headless/render_run.cpp)

# Without main.cpp, which is the program lumiroka.
set(LUMIROKA_DESKTOP_SOURCES
  src/desktop/capture.cpp
  src/desktop/capture_requests.cpp
  src/desktop/command_line.cpp
  src/desktop/compose_cache.cpp
  src/desktop/event_wait.cpp
  src/desktop/key_map.cpp
  src/desktop/language.cpp
  src/desktop/presenter.cpp
  src/desktop/program_window.cpp
  src/desktop/sdl_backend.cpp
  src/desktop/sound_device.cpp
  src/desktop/square_wave.cpp
  src/desktop/status_badge.cpp
  src/desktop/text_locale.cpp
  src/desktop/window_status.cpp)

set(LUMIROKA_WEB_SOURCES
  src/web/link_script.cpp
  src/web/main.cpp
  src/web/page_crossings.cpp
  src/web/page_view.cpp
  src/web/recording.cpp
  src/web/web_backend.cpp)

set(LUMIROKA_BENCH_SOURCES
  bench/bench_canvases.cpp
  bench/desktop_backend_bench.cpp
  bench/frame_travelling.cpp
  bench/picture_bench.cpp
  bench/platform_bench.cpp
  bench/standing_frames.cpp
  bench/view_bench.cpp)
