# The Windows build's tests, each under Wine, in a prefix of the build's
# own, whose server keeps its socket there too: the unit and model tests,
# the game played against the model of a run that draws from the Windows C
# runtime's generator, and what the build made as Windows reads it.
find_program(WINE64 wine64 PATHS /usr/lib/wine)
if(WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR sh -c
      [[mkdir -p "$0/tmp" && WINEPREFIX="$0/prefix" TMPDIR="$0/tmp" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=d exec "$@"]]
      ${CMAKE_CURRENT_BINARY_DIR}/wine ${WINE64})
endif()

include(unit.cmake)
if(GTest_FOUND)
  # One prefix, which the unit tests' first start makes (it may take a
  # minute) before the others start. The model's sessions take the most
  # time, in shards that run side by side.
  add_test(NAME war_unit_tests COMMAND war_unit_tests --gtest_brief=1)
  set_tests_properties(war_unit_tests PROPERTIES TIMEOUT 300 LABELS "unit;wine" FIXTURES_SETUP wine_prefix)
  add_test(NAME war_platform_tests COMMAND war_platform_tests --gtest_brief=1)
  set_tests_properties(war_platform_tests PROPERTIES TIMEOUT 300 LABELS "unit;wine" FIXTURES_REQUIRED wine_prefix)
  set(war_model_shards 4)
  foreach(shard RANGE 1 ${war_model_shards})
    math(EXPR index "${shard} - 1")
    add_test(NAME war_model_tests_${shard}_of_${war_model_shards} COMMAND war_model_tests --gtest_brief=1)
    set_tests_properties(war_model_tests_${shard}_of_${war_model_shards} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${war_model_shards};GTEST_SHARD_INDEX=${index}"
      TIMEOUT 300 LABELS "model;wine" FIXTURES_REQUIRED wine_prefix)
  endforeach()
endif()

# libfaketime, the frozen clock of war.exe under Wine (the package faketime
# brings it). The library is this machine's, found in its own library folder.
find_package(Python3 QUIET COMPONENTS Interpreter)
execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sysconfig; print(sysconfig.get_config_var('MULTIARCH') or '')"
                OUTPUT_VARIABLE war_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
find_file(LIBFAKETIME NAMES libfaketime.so.1
          PATHS /usr/lib/${war_multiarch}/faketime /usr/lib/faketime /usr/local/lib/faketime NO_CMAKE_FIND_ROOT_PATH)
find_program(WINESERVER wineserver PATHS /usr/lib/wine)
find_program(TMUX tmux)
if(Python3_Interpreter_FOUND AND LIBFAKETIME AND WINE64 AND WINESERVER AND TMUX)
  # The replay question and its clear, on a Windows console and on pipes.
  add_executable(engine_driver engineDriver.cpp)
  target_link_libraries(engine_driver PRIVATE war::lib war_warnings)
  # Starts war.exe with keys put into the console's input, or with the
  # console's input handle as its output.
  add_executable(console_launcher launcherWindows.cpp)
  target_link_libraries(console_launcher PRIVATE war_warnings)
  add_test(NAME e2e_windows COMMAND ${Python3_EXECUTABLE} -m unittest -v test_windows
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
  set_tests_properties(e2e_windows PROPERTIES
    ENVIRONMENT "WAR_BINARY=$<TARGET_FILE:war>;WAR_ENGINE_DRIVER=$<TARGET_FILE:engine_driver>;WAR_CONSOLE_LAUNCHER=$<TARGET_FILE:console_launcher>;WAR_LIBFAKETIME=${LIBFAKETIME};WAR_WINE64=${WINE64};WAR_WINESERVER=${WINESERVER};WAR_TMUX=${TMUX};WAR_MANUAL=${PROJECT_BINARY_DIR}/war.6;PYTHONDONTWRITEBYTECODE=1"
    TIMEOUT 600 LABELS "e2e;wine")
else()
  war_missing_tool("Windows end-to-end tests (python3, libfaketime, wine64, tmux)")
endif()

# The manual and the zip's texts, as Windows' readers see them.
if(Python3_Interpreter_FOUND)
  war_platform_texts(windows)
else()
  war_missing_tool("the Windows texts' checks (python3)")
endif()

# war.exe's version resource and hardening, read by Debian's pefile, which
# only Debian's own python3 imports.
find_program(WAR_DEBIAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
set(war_pefile 1)
if(WAR_DEBIAN_PYTHON3)
  execute_process(COMMAND ${WAR_DEBIAN_PYTHON3} -c "import pefile" RESULT_VARIABLE war_pefile OUTPUT_QUIET ERROR_QUIET)
endif()
if(war_pefile EQUAL 0)
  add_test(NAME exe_properties COMMAND ${WAR_DEBIAN_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/exe_properties.py
           $<TARGET_FILE:war> ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR}/LICENSE)
  set_tests_properties(exe_properties PROPERTIES ENVIRONMENT PYTHONDONTWRITEBYTECODE=1 TIMEOUT 60 LABELS binary)
else()
  war_missing_tool("war.exe's version resource and hardening (python3-pefile)")
endif()
