# The unit tests' programs, which a platform's file registers with CTest:
# GoogleTest's own build where one is installed; for Windows, one made here
# from the sources that Debian's googletest package ships. Beside them, a
# compile that must fail.
find_package(GTest QUIET)
set(war_googletest_sources /usr/src/googletest)
if(NOT GTest_FOUND AND WIN32 AND EXISTS ${war_googletest_sources}/CMakeLists.txt)
  set(BUILD_GMOCK OFF CACHE BOOL "GoogleTest's mocks, which the tests do not use")
  set(INSTALL_GTEST OFF CACHE BOOL "GoogleTest installed with the game")
  add_subdirectory(${war_googletest_sources} ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(GTest_FOUND TRUE)
endif()
if(GTest_FOUND)
  include(GoogleTest)
  # Over the scripted platform: the deck, the engine, the console's edges
  # written out by hand, and UTF-16.
  add_executable(war_unit_tests deckTest.cpp engineTest.cpp scriptedConsoleTest.cpp utf16Test.cpp)
  target_link_libraries(war_unit_tests PRIVATE war_scripted war_warnings GTest::gtest_main)
  # Over the platform's own file: real files, pipes and, on Windows, the
  # text mode of standard input.
  add_executable(war_platform_tests consoleTest.cpp)
  target_link_libraries(war_platform_tests PRIVATE war::lib war_warnings GTest::gtest_main)
  # The console against its model, over the scripted platform.
  add_executable(war_model_tests consoleModelTest.cpp)
  target_link_libraries(war_model_tests PRIVATE war_scripted war_warnings GTest::gtest_main)
else()
  war_missing_tool("unit tests (GoogleTest)")
endif()

# A caller that ignores Console::finish() does not compile: the compiler
# names the attribute that stops it.
add_test(NAME console_finish_must_be_used
         COMMAND ${CMAKE_CXX_COMPILER} -std=c++17 -fsyntax-only -Werror=unused-result -I${PROJECT_SOURCE_DIR}/src
                 ${CMAKE_CURRENT_SOURCE_DIR}/ignoresFinish.cpp)
set_tests_properties(console_finish_must_be_used PROPERTIES PASS_REGULAR_EXPRESSION "nodiscard" LABELS unit)
