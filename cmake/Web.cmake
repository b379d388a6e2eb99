# war.html, the game as one web page: the page's HTML, style and script
# (src/console/consoleWeb.html), emscripten's runtime, and the WebAssembly inside them.
# - The console's calls reach the page through src/console/consoleWeb.js.
# - Asyncify suspends the program while a read waits for a line, and the
#   page goes on meanwhile; the page starts main itself, and sees it return.
# - The page has no files to read: no file system.
set(war_page ${PROJECT_SOURCE_DIR}/src/console/consoleWeb.html)
set(war_page_calls ${PROJECT_SOURCE_DIR}/src/console/consoleWeb.js)
set_target_properties(war PROPERTIES SUFFIX .html LINK_DEPENDS "${war_page};${war_page_calls}")
target_link_options(war PRIVATE -sASYNCIFY -sASYNCIFY_IMPORTS=warReadLine -sEXPORTED_RUNTIME_METHODS=ccall
                    -sSINGLE_FILE=1 -sENVIRONMENT=web -sFILESYSTEM=0 -sALLOW_MEMORY_GROWTH=1 -sMINIFY_HTML=0
                    "SHELL:--js-library ${war_page_calls}" "SHELL:--shell-file ${war_page}")
