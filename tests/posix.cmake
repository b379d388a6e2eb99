# The tests of a POSIX build: the unit and model tests, the real programs end
# to end under the tests' frozen clock, the manual as its readers see it,
# and natively the whole run under memcheck.
#
# A build for another architecture runs its tests under the emulator that
# its toolchain names, as CTest runs the unit tests, or, where none is
# named, as in Debian's cross builds, under qemu-user's for its processor;
# WAR_TEST_NATIVELY runs them on this machine itself, as x86-64 runs i386.
option(WAR_TEST_NATIVELY "Run the tests of a build for another system on this machine itself" OFF)
set(war_runs_tests TRUE)
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR AND NOT WAR_TEST_NATIVELY)
  # qemu's name for each processor that Debian's name for it does not give.
  set(war_cpu ${CMAKE_SYSTEM_PROCESSOR})
  if(war_cpu MATCHES "^i[3-6]86$")
    set(war_cpu i386)
  elseif(war_cpu MATCHES "^arm")
    set(war_cpu arm)
  elseif(war_cpu STREQUAL "powerpc64le")
    set(war_cpu ppc64le)
  endif()
  find_program(WAR_QEMU qemu-${war_cpu})
  if(WAR_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${WAR_QEMU})
  else()
    # One string, quoted where it is used: a list would lose its semicolon.
    string(CONCAT war_no_emulator "No test is configured: a build for ${CMAKE_SYSTEM_PROCESSOR} runs its tests "
                  "under an emulator, and none was named nor found (qemu-${war_cpu}, of the package qemu-user); "
                  "install it, or name one with -DCMAKE_CROSSCOMPILING_EMULATOR")
    if(WAR_REQUIRE_TEST_TOOLS)
      message(FATAL_ERROR "${war_no_emulator}")
    endif()
    message(STATUS "${war_no_emulator}")
    set(war_runs_tests FALSE)
  endif()
endif()
# qemu's own arm64 processor has SVE, whose loads and stores it emulates
# slowly, and glibc's string functions then use them; on a Cortex-A72, with
# NEON alone, as most arm64 machines are, the tests take two thirds of the time.
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "qemu-aarch64$")
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -cpu cortex-a72)
endif()
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " war_emulator)
if(CMAKE_CROSSCOMPILING AND war_runs_tests)
  if(war_emulator)
    set(war_runner "under ${war_emulator}")
  else()
    set(war_runner "on this machine itself")
  endif()
  message(STATUS "Built for ${CMAKE_SYSTEM_PROCESSOR}: its tests run ${war_runner}; memcheck, the replay of the "
                 "fuzz inputs and the benchmarks are left out, as valgrind and the benchmarks measure programs of "
                 "the machine that runs them")
endif()

if(war_runs_tests)
  include(unit.cmake)
endif()
if(war_runs_tests AND GTest_FOUND)
  # Each takes milliseconds: one that hangs fails in seconds.
  gtest_discover_tests(war_unit_tests DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 5 LABELS unit)
  gtest_discover_tests(war_platform_tests DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 5 LABELS unit)
  # Each shard of every small session takes some 2 s on a core of its own,
  # ten times that under the sanitizers or qemu. The timeout leaves room for a
  # machine with fewer cores than CTest runs jobs.
  gtest_discover_tests(war_model_tests DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 300 LABELS model)
  # The unit tests again on a pseudo-terminal, where they must pass the same.
  find_program(SCRIPT script)
  if(SCRIPT AND NOT CMAKE_CROSSCOMPILING)
    add_test(NAME unit_tests_on_a_terminal
             COMMAND ${SCRIPT} -qec "$<TARGET_FILE:war_unit_tests> --gtest_brief=1 && $<TARGET_FILE:war_platform_tests> --gtest_brief=1" /dev/null)
    set_tests_properties(unit_tests_on_a_terminal PROPERTIES TIMEOUT 60 LABELS unit)
  endif()
endif()
if(war_runs_tests)
  include(grapheme.cmake)
endif()

# End-to-end tests run the real binaries under the tests' own frozen clock,
# preloaded, natively and under an emulator alike. A suite takes seconds;
# each of its runs and waits has a deadline of its own, and the suite one for
# them all. WAR_TESTED_GAME points them at an installed war, as the Debian
# package's own tests do.
set(WAR_TESTED_GAME "" CACHE FILEPATH "The war that the end-to-end tests run; empty for the one this build makes")
if(WAR_TESTED_GAME)
  set(war_tested_game ${WAR_TESTED_GAME})
else()
  set(war_tested_game $<TARGET_FILE:war>)
endif()
find_package(Python3 QUIET COMPONENTS Interpreter)
if(war_runs_tests AND Python3_Interpreter_FOUND)
  add_library(war_frozen_clock MODULE frozenClock.cpp)
  target_link_libraries(war_frozen_clock PRIVATE war_warnings)
  # Plays the parts of the engine that a run of war does not reach.
  add_executable(engine_driver engineDriver.cpp)
  target_link_libraries(engine_driver PRIVATE war::lib war_warnings)
  set(settings "WAR_BINARY=${war_tested_game};WAR_ENGINE_DRIVER=$<TARGET_FILE:engine_driver>"
               "WAR_FROZEN_CLOCK=$<TARGET_FILE:war_frozen_clock>;WAR_EMULATOR=${war_emulator};PYTHONDONTWRITEBYTECODE=1")
  # Each suite, and the classes of test_hostile that CTest runs on their own,
  # with the reason that keeps them from a build, if any.
  set(suites run pipes terminal hostile hostile_poll_faults hostile_memory_cap)
  set(war_e2e_hostile test_hostile.HostileInput test_hostile.FailedInput test_hostile.OutputThatGoesAway)
  set(war_e2e_hostile_poll_faults test_hostile.PollFaults)
  set(war_e2e_hostile_memory_cap test_hostile.MemoryCap)
  if(war_emulator)
    set(war_skip_hostile_poll_faults
        "${war_emulator} issues the program's poll as ppoll, which strace's fault on poll does not reach")
    set(war_skip_hostile_memory_cap "${war_emulator} does not fit its own reservations under the cap")
  elseif(WAR_SANITIZE)
    set(war_skip_hostile_memory_cap "a sanitizer's shadow memory does not fit under a cap on address space")
  endif()
  foreach(suite IN LISTS suites)
    if(NOT DEFINED war_e2e_${suite})
      set(war_e2e_${suite} test_${suite})
    endif()
    if(DEFINED war_skip_${suite})
      # Reported by CTest as skipped, with the reason in its output.
      add_test(NAME e2e_${suite} COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${war_skip_${suite}}")
      set_tests_properties(e2e_${suite} PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: " LABELS e2e)
    else()
      add_test(NAME e2e_${suite} COMMAND ${Python3_EXECUTABLE} -m unittest -v ${war_e2e_${suite}}
               WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
      set_tests_properties(e2e_${suite} PROPERTIES ENVIRONMENT "${settings}" TIMEOUT 45 LABELS e2e)
    endif()
  endforeach()
  # The manual page, as its readers see it.
  find_program(MANDOC mandoc)
  find_program(GROFF groff)
  if(MANDOC AND GROFF)
    war_platform_texts(posix)
  else()
    war_missing_tool("the manual page's checks (mandoc, groff)")
  endif()
elseif(war_runs_tests)
  war_missing_tool("end-to-end tests (python3)")
endif()

# The whole run under memcheck: no error, no leak.
if(WAR_MEMCHECK)
  add_test(NAME memcheck_war
           COMMAND sh -c "printf '\\nBob\\n' | \"$@\" >/dev/null" memcheck ${WAR_MEMCHECK} ${war_tested_game})
  set_tests_properties(memcheck_war PROPERTIES TIMEOUT 45 LABELS memcheck)
endif()
