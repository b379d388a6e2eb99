# war_manual(PLATFORM): writes war.6, the manual for PLATFORM ("posix" or
# "windows"), from the one source doc/war.6.in. A line there that ends in the
# roff comment \" posix or \" windows belongs to that platform's page alone.
function(war_manual platform)
  set(source ${PROJECT_SOURCE_DIR}/doc/war.6.in)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  if(platform STREQUAL "windows")
    set(other posix)
  else()
    set(other windows)
  endif()
  # The leftmost match of a line's text starts where the line does.
  string(REGEX REPLACE "[^\n]*\\\\\" ${other}\n" "" text "${text}")
  string(REGEX REPLACE " *\\\\\" ${platform}\n" "\n" text "${text}")
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/war.6 CONTENT "${text}" @ONLY)
endfunction()
