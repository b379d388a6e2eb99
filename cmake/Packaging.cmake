# Installing war as Debian installs games; on Windows, a zip; for the web, the page.

# The same bytes from every build of one commit: directories made with the
# same mode whatever the umask, and times no later than the last commit's.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                               WORLD_READ WORLD_EXECUTE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/reproducible.cmake)
set(CPACK_WAR_SOURCE_DIR ${PROJECT_SOURCE_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/Manual.cmake)

if(EMSCRIPTEN)
  # For the web, the page itself, named as the zip is: war.html holds all.
  add_custom_command(OUTPUT war-${PROJECT_VERSION}-web.html
                     COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:war> war-${PROJECT_VERSION}-web.html
                     DEPENDS war
                     COMMENT "Naming the page as a release file")
  add_custom_target(release ALL DEPENDS war-${PROJECT_VERSION}-web.html)
  return()
endif()

if(WIN32)
  # For Windows, a zip: war.exe, a README written for Windows with its line
  # ends, the licence and the Windows manual as a web page.
  find_program(MANDOC mandoc REQUIRED)
  war_manual(windows)
  add_custom_command(OUTPUT war.html
                     COMMAND ${MANDOC} -T html war.6 > war.html
                     DEPENDS ${PROJECT_BINARY_DIR}/war.6
                     COMMENT "Writing the manual as a web page")
  add_custom_target(manual ALL DEPENDS war.html)
  # war.exe's Properties name the product, its version and its copyright,
  # which is the licence's own line.
  file(STRINGS LICENSE WAR_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
  string(REGEX REPLACE "^Copyright \\(c\\) [0-9]+ " "" WAR_AUTHORS "${WAR_COPYRIGHT}")
  configure_file(packaging/war.rc.in war.rc @ONLY)
  enable_language(RC)
  target_sources(war PRIVATE ${PROJECT_BINARY_DIR}/war.rc)
  # The texts with Windows' line ends.
  configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)
  configure_file(packaging/README-windows.txt README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
  install(TARGETS war RUNTIME DESTINATION .)
  install(FILES ${PROJECT_BINARY_DIR}/war.html DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME war)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_FILE_NAME war-${PROJECT_VERSION}-win64)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/deterministic-zip.cmake)
  set(CPACK_WAR_CMAKE ${CMAKE_COMMAND})
  include(CPack)
  return()
endif()

include(GNUInstallDirs)
# GNUInstallDirs has no place for games; Debian puts them in games/ under the
# prefix. The Debian package is debian/'s, built by debhelper.
set(WAR_INSTALL_GAMESDIR "games" CACHE STRING "Where war is installed, relative to the prefix")

install(TARGETS war RUNTIME DESTINATION ${WAR_INSTALL_GAMESDIR})

# The manual carries the project's version, written at configure. It is
# installed uncompressed: packaging compresses it, as Debian's dh_compress does.
war_manual(posix)
install(FILES ${PROJECT_BINARY_DIR}/war.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
