# Extended grapheme clusters against every line of Unicode's own test, and
# the generated table against what its script makes of the same data, both
# from Debian's unicode-data.
find_package(Python3 QUIET COMPONENTS Interpreter)
find_path(WAR_UNICODE_DATA auxiliary/GraphemeBreakTest.txt PATHS /usr/share/unicode NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(GTest_FOUND AND Python3_Interpreter_FOUND AND WAR_UNICODE_DATA)
  add_executable(war_grapheme_tests graphemeBreakTest.cpp)
  target_link_libraries(war_grapheme_tests PRIVATE war_scripted war_warnings GTest::gtest)
  add_test(NAME grapheme_break_test COMMAND war_grapheme_tests ${WAR_UNICODE_DATA}/auxiliary/GraphemeBreakTest.txt)
  add_test(NAME grapheme_tables_are_generated
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/grapheme_tables.py --data ${WAR_UNICODE_DATA}
                   --check ${PROJECT_SOURCE_DIR}/src/console/graphemeTables.cpp)
  set_tests_properties(grapheme_break_test grapheme_tables_are_generated PROPERTIES TIMEOUT 60 LABELS unit)
else()
  war_missing_tool("grapheme clusters against Unicode's test (GoogleTest, python3, unicode-data)")
endif()
