# Installing war as Debian installs games, and the Debian package built from it;
# on Windows, a zip.

# The same bytes from every build of one commit: directories made with the
# same mode whatever the umask, and times no later than the last commit's.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                               WORLD_READ WORLD_EXECUTE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/reproducible.cmake)
set(CPACK_WAR_SOURCE_DIR ${PROJECT_SOURCE_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/Manual.cmake)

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
# GNUInstallDirs has no place for games; Debian puts them in games/ under the prefix.
set(WAR_INSTALL_GAMESDIR "games" CACHE STRING "Where war is installed, relative to the prefix")
set(WAR_MAINTAINER "The war developers <war@example.org>" CACHE STRING "Maintainer named in the package")

install(TARGETS war RUNTIME DESTINATION ${WAR_INSTALL_GAMESDIR} COMPONENT game)

# The manual carries the project's version and is installed compressed.
find_program(GZIP gzip REQUIRED)
war_manual(posix)
add_custom_command(OUTPUT war.6.gz
                   COMMAND ${GZIP} -9nc war.6 > war.6.gz
                   DEPENDS ${PROJECT_BINARY_DIR}/war.6
                   COMMENT "Compressing the manual")
add_custom_target(manual ALL DEPENDS war.6.gz)
install(FILES ${PROJECT_BINARY_DIR}/war.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)

# The package alone also carries the licence and the changelog that Debian asks
# for, and the note on lintian's one false alarm.
file(READ LICENSE WAR_LICENSE_TEXT)
string(REGEX REPLACE "^.*(Permission is hereby)" "\\1" WAR_LICENSE_TEXT "${WAR_LICENSE_TEXT}")
string(STRIP "${WAR_LICENSE_TEXT}" WAR_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" WAR_LICENSE_TEXT "${WAR_LICENSE_TEXT}")
string(REPLACE "\n" "\n " WAR_LICENSE_TEXT " ${WAR_LICENSE_TEXT}")
configure_file(packaging/copyright.in copyright @ONLY)
add_custom_command(OUTPUT changelog.gz
                   COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > changelog.gz
                   DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
                   COMMENT "Compressing the changelog")
add_custom_target(package_docs ALL DEPENDS changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/war COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME war
        COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME war)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${WAR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${WAR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "card game War against the computer, after a deck walkthrough")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A console program that first walks through the operations of a deck of
cards (listing, shuffling and dealing it), then deals a shuffled deck
between you and the computer and plays one round of War.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
if(CMAKE_CROSSCOMPILING AND WAR_DEBIAN_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${WAR_DEBIAN_ARCH})  # not the machine's that builds it
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The binary is stripped as Debian strips it, after CPack's install, and the
# package is made the same whatever the umask.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/staging.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/deterministic-ar.cmake)
set(CPACK_WAR_STRIP ${CMAKE_STRIP})
set(CPACK_WAR_AR ${CMAKE_AR})
set(CPACK_WAR_GAMESDIR ${WAR_INSTALL_GAMESDIR})
# One package holding the game and the Debian files.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL game debian)
include(CPack)
