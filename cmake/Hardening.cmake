# Debian's hardening flags for every target of ours.
# - Where dpkg-buildflags is present, its flags: for the packager's
#   DEB_BUILD_MAINT_OPTIONS when they are set, hardening=+all otherwise, and
#   for the architecture built for.
# - Elsewhere, the flags of hardening=+all, so that a plain build is hardened too.
# - A flag that CXXFLAGS or LDFLAGS already hold is not added again.
# - Sanitizer and fuzzer builds go without: they watch in their own way.
# - -DWAR_HARDEN=OFF leaves it all to the packager.

option(WAR_HARDEN "Build with Debian's hardening flags" ON)

# What the packager's CXXFLAGS and LDFLAGS already hold: no flag is added twice.
separate_arguments(war_given_compile UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
separate_arguments(war_given_link UNIX_COMMAND "${CMAKE_EXE_LINKER_FLAGS}")

if(NOT MSVC)
  # No build folder's or source folder's path goes into what is built; the
  # build folder is named last, so that it wins when it lies inside the source.
  set(war_maps -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
  list(REMOVE_ITEM war_maps ${war_given_compile})
  add_compile_options(${war_maps})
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
set(war_options hardening=+all)
if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
  set(war_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
endif()
# dpkg-buildflags gives the flags of the architecture in DEB_HOST_ARCH, which
# dpkg-buildpackage sets; a build for another one names it here, or takes
# the list above, which holds for every architecture.
set(war_host_arch "$ENV{DEB_HOST_ARCH}")
if(CMAKE_CROSSCOMPILING AND NOT war_host_arch)
  set(war_host_arch "${WAR_DEBIAN_ARCH}")
endif()
if(DPKG_BUILDFLAGS AND (war_host_arch OR NOT CMAKE_CROSSCOMPILING))
  set(war_host)
  if(war_host_arch)
    set(war_host DEB_HOST_ARCH=${war_host_arch})
  endif()
  foreach(kind cppflags cxxflags ldflags)
    string(TOUPPER ${kind} name)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${war_options}" ${war_host}
                            ${DPKG_BUILDFLAGS} --get ${name}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # The build type sets optimisation and debug information, and the path
    # map above covers both folders.
    list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
    set(war_${kind} ${flags})
  endforeach()
endif()

# Each flag once, and none that the packager's flags hold.
set(war_compile ${war_cppflags} ${war_cxxflags})
list(REMOVE_DUPLICATES war_compile)
list(REMOVE_ITEM war_compile ${war_given_compile})
list(REMOVE_DUPLICATES war_ldflags)
list(REMOVE_ITEM war_ldflags ${war_given_link})

foreach(flag IN LISTS war_compile)
  if(flag MATCHES "^-D_FORTIFY_SOURCE")
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)  # it needs optimisation
  else()
    add_compile_options(${flag})
  endif()
endforeach()
add_link_options(${war_ldflags})
