# Hardening flags for every target of ours.
# - A plain build takes a short list of its own: Debian's hardening=+all.
# - A packager's own flags replace the list: when the environment's CXXFLAGS
#   or LDFLAGS hold any at the first configure (dpkg-buildflags gives them to
#   a Debian build), WAR_HARDEN is off.
# - A toolchain's own flags (its CMAKE_*_FLAGS_INIT) keep the list.
# - Sanitizer and fuzzer builds go without: they watch in their own way.
# - -DWAR_HARDEN=OFF leaves it all to the packager.
# - WebAssembly keeps its own: code and return addresses are out of reach of
#   its memory, which these flags guard on other machines.

if("$ENV{CXXFLAGS}$ENV{LDFLAGS}" STREQUAL "")
  set(war_harden_default ON)
else()
  set(war_harden_default OFF)
endif()
option(WAR_HARDEN "Build with hardening flags; off by default when CXXFLAGS or LDFLAGS hold flags of a packager"
       ${war_harden_default})

if(NOT MSVC)
  # No build folder's or source folder's path goes into what is built; the
  # build folder is named last, so that it wins when it lies inside the source.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
endif()

if(NOT WAR_HARDEN OR WAR_SANITIZE OR WAR_BUILD_FUZZER OR MSVC OR EMSCRIPTEN)
  return()
endif()

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
add_link_options(-fstack-protector-strong)
if(WIN32)
  return()  # PE files have no RELRO or BIND_NOW, and MinGW-w64 no fortified functions
endif()
add_compile_options(-Wdate-time $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)  # fortifying needs optimisation
add_link_options(-Wl,-z,relro -Wl,-z,now)
