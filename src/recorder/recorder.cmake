# The page's recorder (recorder.cpp): the animation recorder and the GIF and
# WebP writers with giflib and libwebp built for wasm from Debian's source
# packages (scripts/build-web-codecs.sh), as recorder.js + recorder.wasm for
# a worker. The page loads it when a recording starts.
set(LUMIROKA_WEB_CODECS "" CACHE PATH "giflib and libwebp for wasm, as scripts/build-web-codecs.sh writes them")
if(NOT EXISTS "${LUMIROKA_WEB_CODECS}/codecs.stamp")
  message(FATAL_ERROR "LUMIROKA_WEB_CODECS must name the folder scripts/build-web-codecs.sh built "
                      "(scripts/build-web.sh does both)")
endif()
set(RECORDER_DIR ${CMAKE_CURRENT_SOURCE_DIR}/src/recorder)
# What the worker calls: the functions recorder.cpp marks EMSCRIPTEN_KEEPALIVE.
lumiroka_wasm_exports(recorder_exports ${RECORDER_DIR}/recorder.cpp)
add_executable(lumiroka-recorder ${RECORDER_DIR}/recorder.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/picture/animation.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/picture/atomic_file.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/picture/gif_writer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/picture/webp_writer.cpp)
set_target_properties(lumiroka-recorder PROPERTIES OUTPUT_NAME recorder SUFFIX .js)
# It sees the picture writers and the platform they stand on, nothing else.
lumiroka_room_root(recorder_picture_root picture)
lumiroka_room_root(recorder_platform_root platform)
target_include_directories(lumiroka-recorder PRIVATE ${recorder_picture_root} ${recorder_platform_root}
  ${LUMIROKA_WEB_CODECS}/include)
target_compile_options(lumiroka-recorder PRIVATE ${LUMIROKA_WEB_OPTIMIZE} -flto)
target_link_libraries(lumiroka-recorder PRIVATE ${LUMIROKA_WEB_CODECS}/lib/libwebpmux.a
  ${LUMIROKA_WEB_CODECS}/lib/libwebp.a ${LUMIROKA_WEB_CODECS}/lib/libgif.a)
# A recording grows with its length: the memory does too.
target_link_options(lumiroka-recorder PRIVATE
  ${LUMIROKA_WEB_OPTIMIZE} -flto
  -sENVIRONMENT=worker -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=16777216
  -sEXPORTED_FUNCTIONS=${recorder_exports}
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString
  "SHELL:--pre-js ${RECORDER_DIR}/recorder_worker.js")
set_property(TARGET lumiroka-recorder APPEND PROPERTY LINK_DEPENDS ${RECORDER_DIR}/recorder_worker.js)
