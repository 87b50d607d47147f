# The browser build (preset `web`, Emscripten): the game as a page on WebGL 2, and the tests that
# need no child process run under node. Included from the top CMakeLists.txt after ps_test.

# Test programs that start the game as a child process (marked RUNS_THE_GAME, or listed here)
# cannot run under node: they are not built here. Nor are these tests of other programs run: the store writer killed at seeded steps
# and the game run on broken content (child processes), the full disk (a real mount), and SDL's
# dummy audio driver (it needs a thread; the page uses Web Audio).
set(PS_WEB_NO_CHILD_TESTS analytics_startup_test)
# Nor the save's lock between two games (a page is one game and takes none) or matches on worker
# threads (no threads here).
set(PS_WEB_LEFT_OUT_TESTS
    "-Store.WriterKilledAtSeededStepsLosesNothingItFlushed:Store.AFullDiskIsNotDamageAndNothingSetIsLost:SdlAudio.OpensWithTheDummyDriverAndPullsTheMix:BrokenContentExecutable.GameExitsWithTwo:Store.OneStoreASave:Determinism.MatchesOnWorkerThreadsPlayAsAlone")

# The browser has no threads here and the libraries throw and catch; Task's symmetric transfer
# needs real tail calls. Only those: Emscripten's clang 14 makes an ordinary call in tail position
# that passes a struct by value (a glm::vec3) a return_call after freeing the frame that holds the
# copy, and the callee reads what its own locals wrote there. The coroutines' guaranteed tail
# calls stay.
add_compile_options(-fexceptions -mtail-call -fno-optimize-sibling-calls
                    $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>
                    $<$<COMPILE_LANGUAGE:CXX>:-include${PROJECT_SOURCE_DIR}/web/compat.h>)
add_link_options(-fexceptions -mtail-call -sALLOW_MEMORY_GROWTH=1)
# Built for size: the page goes over the wire on a phone's connection, and a whole match still
# simulates in a fraction of a second. The last -O on the line wins over the build type's -O3.
add_compile_options(-Os)
add_link_options(-Os)

# emcc's link step runs acorn under node, and Debian keeps node-acorn in /usr/share/nodejs where
# node looks only through NODE_PATH: the build passes it to every link itself, so a plain
# `cmake --build build/web` works from any shell.
set(PS_WEB_NODE_PATH "/usr/share/nodejs" CACHE PATH "Where node finds acorn for emcc's link step")
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env "NODE_PATH=${PS_WEB_NODE_PATH}")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_C_LINKER_LAUNCHER})

if(PS_BUILD_TESTS)
  # Under node the tests see the real file system and the environment ctest sets.
  function(ps_test name)
    cmake_parse_arguments(ARG "RUNS_THE_GAME" "" "SOURCES;DEPS" ${ARGN})
    if(ARG_RUNS_THE_GAME OR name IN_LIST PS_WEB_NO_CHILD_TESTS)
      # Kept as a target for the lines that configure it, never built or run.
      add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
      return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_options(${name} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1
                        "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/node_env_pre.js")
    ps_warnings(${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 TEST_FILTER "${PS_WEB_LEFT_OUT_TESTS}"
      PROPERTIES ENVIRONMENT "PS_TEST_BIN_DIR=${PROJECT_BINARY_DIR};PS_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endfunction()
endif()

# The page: pantry-siege.html with its .js, .wasm and .data (the content and the font).
function(ps_web_page)
  set(font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
  set_target_properties(pantry-siege PROPERTIES SUFFIX ".html")
  target_link_options(pantry-siege PRIVATE
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=[ccall,FS] -sEXIT_RUNTIME=0 -sMINIFY_HTML=0
    "SHELL:--js-library ${PROJECT_SOURCE_DIR}/web/sdl_deps.js"
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[ps_sdl_runtime_deps]
    "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/web/shell.html"
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/page_pre.js"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@${PROJECT_SOURCE_DIR}/content"
    "SHELL:--preload-file ${font}@${font}"
    "SHELL:--exclude-file *.md")
  set_property(TARGET pantry-siege APPEND PROPERTY LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/web/shell.html ${PROJECT_SOURCE_DIR}/web/page_pre.js)
  # What makes it an installable page that starts offline: the manifest, its icons and the
  # service worker, beside the page.
  foreach(file sw.js pantry-siege.webmanifest icon-192.png icon-512.png)
    configure_file(${PROJECT_SOURCE_DIR}/web/${file} ${PROJECT_BINARY_DIR}/${file} COPYONLY)
  endforeach()
endfunction()
# The store's tests link without mount(); the one test that needs it is left out above.
function(ps_web_tests)
  if(TARGET store_test)
    target_link_options(store_test PRIVATE -sERROR_ON_UNDEFINED_SYMBOLS=0)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL ps_web_page)
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL ps_web_tests)

# SDL2_ttf built static names its target SDL2_ttf::SDL2_ttf-static.
find_package(SDL2_ttf REQUIRED)
if(NOT TARGET SDL2_ttf::SDL2_ttf)
  add_library(SDL2_ttf::SDL2_ttf INTERFACE IMPORTED)
  target_link_libraries(SDL2_ttf::SDL2_ttf INTERFACE SDL2_ttf::SDL2_ttf-static)
endif()
