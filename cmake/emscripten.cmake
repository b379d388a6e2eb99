# Builds war.html, the game as one web page, with Debian's emscripten (the
# package emscripten):
#   cmake -S . -B build/web --toolchain cmake/emscripten.cmake -DCMAKE_BUILD_TYPE=MinSizeRel && cmake --build build/web
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emcc's optimizer runs on node with Debian's node modules (node-acorn and
# the rest), which a node from outside Debian finds only through NODE_PATH.
# Its scratch files go in the build folder, so that a build that is stopped
# leaves none in /tmp. Debian's own cache of emscripten's libraries is
# complete and frozen: emcc reads it and writes nothing there.
find_path(WAR_NODE_MODULES acorn/package.json PATHS /usr/share/nodejs /usr/lib/nodejs NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/emscripten-tmp)
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${WAR_NODE_MODULES}
                                TMPDIR=${CMAKE_BINARY_DIR}/emscripten-tmp)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
