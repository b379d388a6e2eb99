# Debian's hardening for every target of ours: the flags that dpkg-buildflags
# gives for hardening=+all where it is present, and the same list elsewhere,
# so that a plain build is hardened too. Sanitizer and fuzzer builds watch in
# their own way and go without.

option(WAR_HARDEN "Build with Debian's hardening flags" ON)

if(NOT MSVC)
  # No build folder's or source folder's path goes into what is built; the
  # build folder is named last, so that it wins when it lies inside the source.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
endif()

if(NOT WAR_HARDEN OR WAR_SANITIZE OR WAR_BUILD_FUZZER OR MSVC)
  return()
endif()

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

if(WIN32)
  # What MinGW-w64 supports of the list; PE files have no RELRO or BIND_NOW.
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_link_options(-fstack-protector-strong)
  return()
endif()

set(war_cppflags -Wdate-time -D_FORTIFY_SOURCE=2)
set(war_cxxflags -fstack-protector-strong -Wformat -Werror=format-security)
set(war_ldflags -Wl,-z,relro -Wl,-z,now)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS)
  foreach(kind cppflags cxxflags ldflags)
    string(TOUPPER ${kind} name)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${name}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # The build type sets optimisation and debug information, and the path
    # map above covers both folders.
    list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
    set(war_${kind} ${flags})
  endforeach()
endif()

foreach(flag IN LISTS war_cppflags war_cxxflags)
  if(flag MATCHES "^-D_FORTIFY_SOURCE")
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)  # it needs optimisation
  else()
    add_compile_options(${flag})
  endif()
endforeach()
add_link_options(${war_ldflags})
