# The browser's tests: war.html plays in Debian's headless Chromium, driven
# by Debian's chromedriver through Debian's selenium, which only Debian's own
# python3 imports. The test keeps its screenshots in web/ here.
find_program(WAR_DEBIAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_program(CHROMIUM chromium NO_CMAKE_FIND_ROOT_PATH)
find_program(CHROMEDRIVER chromedriver NO_CMAKE_FIND_ROOT_PATH)
set(war_selenium 1)
if(WAR_DEBIAN_PYTHON3)
  execute_process(COMMAND ${WAR_DEBIAN_PYTHON3} -c "import selenium" RESULT_VARIABLE war_selenium
                  OUTPUT_QUIET ERROR_QUIET)
endif()
if(war_selenium EQUAL 0 AND CHROMIUM AND CHROMEDRIVER)
  add_test(NAME web_chromium COMMAND ${WAR_DEBIAN_PYTHON3} -m unittest -v test_web
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
  set_tests_properties(web_chromium PROPERTIES
    ENVIRONMENT "WAR_PAGE=${WAR_PAGE};WAR_BROWSER=chromium;WAR_CHROMIUM=${CHROMIUM};WAR_CHROMEDRIVER=${CHROMEDRIVER};WAR_WEB_OUTPUT=${CMAKE_CURRENT_BINARY_DIR}/web;PYTHONDONTWRITEBYTECODE=1"
    TIMEOUT 300 LABELS web)
else()
  war_missing_tool("the page in a browser (chromium, chromium-driver, python3-selenium)")
endif()
