# The browser's tests: war.html plays in each engine of the page's players,
# one test an engine, the same cases in each (e2e/test_web.py), each engine
# through its own driver (e2e/browsers.py), which only Debian's own python3
# imports:
# - web_chromium: Debian's headless Chromium, by chromedriver through selenium;
# - web_firefox: Firefox ESR, headless, by its own WebDriver BiDi over
#   python3-websockets;
# - web_webkit: WebKitGTK's MiniBrowser, by WebKitWebDriver, on an Xvfb
#   display, its clock frozen by libfaketime.
# An engine whose tools are missing is a test reported skipped with the
# reason, and an error where the tools are required. The tests keep their
# screenshots in web/ here.
find_program(WAR_DEBIAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

# war_python_module(VAR MODULE): VAR is true when Debian's python3 imports MODULE.
function(war_python_module var module)
  set(result 1)
  if(WAR_DEBIAN_PYTHON3)
    execute_process(COMMAND ${WAR_DEBIAN_PYTHON3} -c "import ${module}" RESULT_VARIABLE result OUTPUT_QUIET
                    ERROR_QUIET)
  endif()
  if(result EQUAL 0)
    set(${var} TRUE PARENT_SCOPE)
  else()
    set(${var} FALSE PARENT_SCOPE)
  endif()
endfunction()

war_python_module(war_selenium selenium)
war_python_module(war_websockets websockets)
find_program(CHROMIUM chromium NO_CMAKE_FIND_ROOT_PATH)
find_program(CHROMEDRIVER chromedriver NO_CMAKE_FIND_ROOT_PATH)
find_program(FIREFOX firefox-esr NO_CMAKE_FIND_ROOT_PATH)
find_program(WEBKITWEBDRIVER WebKitWebDriver NO_CMAKE_FIND_ROOT_PATH)
find_program(XVFB Xvfb NO_CMAKE_FIND_ROOT_PATH)
set(war_multiarch "")
if(WAR_DEBIAN_PYTHON3)
  execute_process(COMMAND ${WAR_DEBIAN_PYTHON3} -c "import sysconfig; print(sysconfig.get_config_var('MULTIARCH') or '')"
                  OUTPUT_VARIABLE war_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
# The browser that WebKitWebDriver drives is a program of WebKitGTK's own, off PATH.
find_program(MINIBROWSER MiniBrowser PATHS /usr/lib/${war_multiarch}/webkit2gtk-4.1 NO_DEFAULT_PATH
             NO_CMAKE_FIND_ROOT_PATH)
find_file(LIBFAKETIME NAMES libfaketime.so.1 PATHS /usr/lib/${war_multiarch}/faketime /usr/lib/faketime
          NO_CMAKE_FIND_ROOT_PATH)

# WAR_TESTED_PAGE points them at a page built elsewhere, as the check's
# run from a deep folder does, whose build then needs no page of its own.
set(WAR_TESTED_PAGE "" CACHE FILEPATH "The page that the browser tests play; empty for the one this build makes")
if(WAR_TESTED_PAGE)
  set(war_tested_page ${WAR_TESTED_PAGE})
else()
  set(war_tested_page ${WAR_PAGE})
endif()
set(war_web_env "WAR_PAGE=${war_tested_page}" "WAR_WEB_OUTPUT=${CMAKE_CURRENT_BINARY_DIR}/web" PYTHONDONTWRITEBYTECODE=1)
# war_web_test(ENGINE TOOLS FOUND ENV...): the test of ENGINE, which needs TOOLS
# (Debian's packages, as the reason of a skip names them), when FOUND.
function(war_web_test engine tools found)
  if(found)
    add_test(NAME web_${engine} COMMAND ${WAR_DEBIAN_PYTHON3} -m unittest -v test_web
             WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
    set_tests_properties(web_${engine} PROPERTIES ENVIRONMENT "${war_web_env};WAR_BROWSER=${engine};${ARGN}"
                         TIMEOUT 300 LABELS web)
  else()
    war_missing_tool("the page in ${engine} (${tools})")
    # Reported by CTest as skipped, with the reason in its output.
    add_test(NAME web_${engine} COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${engine}'s tools are missing: ${tools}")
    set_tests_properties(web_${engine} PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: " LABELS web)
  endif()
endfunction()

if(WAR_DEBIAN_PYTHON3 AND war_selenium AND CHROMIUM AND CHROMEDRIVER)
  set(war_found TRUE)
else()
  set(war_found FALSE)
endif()
war_web_test(chromium "chromium, chromium-driver, python3-selenium" ${war_found} "WAR_CHROMIUM=${CHROMIUM}"
             "WAR_CHROMEDRIVER=${CHROMEDRIVER}")
if(WAR_DEBIAN_PYTHON3 AND war_websockets AND FIREFOX)
  set(war_found TRUE)
else()
  set(war_found FALSE)
endif()
war_web_test(firefox "firefox-esr, python3-websockets" ${war_found} "WAR_FIREFOX=${FIREFOX}")
if(WAR_DEBIAN_PYTHON3 AND WEBKITWEBDRIVER AND MINIBROWSER AND XVFB AND LIBFAKETIME)
  set(war_found TRUE)
else()
  set(war_found FALSE)
endif()
war_web_test(webkit "webkit2gtk-driver, xvfb, libfaketime" ${war_found} "WAR_WEBKITWEBDRIVER=${WEBKITWEBDRIVER}"
             "WAR_MINIBROWSER=${MINIBROWSER}" "WAR_XVFB=${XVFB}" "WAR_LIBFAKETIME=${LIBFAKETIME}")
