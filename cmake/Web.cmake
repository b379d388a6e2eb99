# war.html, the game as one web page: the page's HTML, style and script
# (src/console/consoleWeb.html), emscripten's runtime, and the WebAssembly,
# which cmake/web_page.py puts together in one file.
# - The console's calls reach the page through src/console/consoleWeb.js.
# - Asyncify suspends the program while a read waits for a line, and the
#   page goes on meanwhile; the page starts main itself, and sees it return.
#   Only the functions that can be on the stack while a read waits are
#   instrumented: src/console/consoleWebWaits.txt names them (by the
#   WebAssembly's names, after inlining), from main through the standard
#   library's input to the console's read. A function missing there breaks
#   every read through it, and the web tests fail.
# - The page has no files to read: no file system. The program allocates
#   little, on one thread: emscripten's small allocator serves it.
# - The runtime is linked as war.js beside war.wasm, and the page gives it
#   the WebAssembly's bytes as Module.wasmBinary, one of its documented options.
set(war_page ${PROJECT_SOURCE_DIR}/src/console/consoleWeb.html)
set(war_page_calls ${PROJECT_SOURCE_DIR}/src/console/consoleWeb.js)
set(war_page_waits ${PROJECT_SOURCE_DIR}/src/console/consoleWebWaits.txt)
set(war_page_maker ${PROJECT_SOURCE_DIR}/cmake/web_page.py)
find_program(WAR_BUILD_PYTHON3 python3 NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# war_web_page(TARGET PAGE): links TARGET as a page's runtime and WebAssembly,
# and puts them into PAGE.
function(war_web_page target page)
  get_filename_component(name ${page} NAME)
  set_target_properties(${target} PROPERTIES SUFFIX .js LINK_DEPENDS "${war_page_calls};${war_page_waits}")
  target_link_options(${target} PRIVATE -sASYNCIFY "-sASYNCIFY_ONLY=@${war_page_waits}" -sASYNCIFY_IMPORTS=warReadLine
                      -sEXPORTED_RUNTIME_METHODS=ccall -sENVIRONMENT=web -sFILESYSTEM=0 -sALLOW_MEMORY_GROWTH=1
                      -sMALLOC=emmalloc "SHELL:--js-library ${war_page_calls}")
  add_custom_command(OUTPUT ${page}
                     COMMAND ${WAR_BUILD_PYTHON3} ${war_page_maker} ${war_page} $<TARGET_FILE:${target}>
                             $<TARGET_FILE_DIR:${target}>/${target}.wasm ${page}
                     DEPENDS ${target} ${war_page} ${war_page_maker}
                     COMMENT "Putting the page together: ${name}")
endfunction()

set(WAR_PAGE ${PROJECT_BINARY_DIR}/war.html)
war_web_page(war ${WAR_PAGE})
add_custom_target(page ALL DEPENDS ${WAR_PAGE})
# The yardstick of bench/page_size.py, built with the same flags.
add_executable(echo_line EXCLUDE_FROM_ALL bench/echoLine.cpp)
war_web_page(echo_line ${PROJECT_BINARY_DIR}/echo-line.html)
add_custom_target(echo_page DEPENDS ${PROJECT_BINARY_DIR}/echo-line.html)
