# Each folder of src/ is a room: one static library whose include root shows
# only its own folder (build/rooms/<room>/<room> is a link to src/<room>).
# A room sees the rooms below it through the libraries it links and nothing
# else, so an include that runs up, or between two rooms that do not depend
# on each other, fails to compile.
#
# lumiroka_room_root(VAR FOLDER): VAR is the include root that shows src/FOLDER.
function(lumiroka_room_root var folder)
  set(root ${CMAKE_BINARY_DIR}/rooms/${folder})
  file(MAKE_DIRECTORY ${root})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  set(${var} ${root} PARENT_SCOPE)
endfunction()

# lumiroka_room(TARGET FOLDER [SOURCES file...] [LINKS library...])
# A room without sources (headers only) is an interface library.
function(lumiroka_room target folder)
  cmake_parse_arguments(PARSE_ARGV 2 room "" "" "SOURCES;LINKS")
  lumiroka_room_root(root ${folder})
  if(room_SOURCES)
    add_library(${target} STATIC ${room_SOURCES})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${room_LINKS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
    target_link_libraries(${target} INTERFACE ${room_LINKS})
  endif()
  set_property(GLOBAL APPEND PROPERTY LUMIROKA_ROOMS ${target})
endfunction()
