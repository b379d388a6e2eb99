# Run by CPack on its staging folder, before the package is made: the game is
# stripped as Debian's dh_strip strips an executable, with no .comment or
# .note section left, and every folder gets the same mode whatever the umask.
file(GLOB_RECURSE war_binaries "${CPACK_TEMPORARY_DIRECTORY}/war")
list(FILTER war_binaries INCLUDE REGEX "/${CPACK_WAR_GAMESDIR}/war$")
if(NOT war_binaries)
  message(FATAL_ERROR "no ${CPACK_WAR_GAMESDIR}/war to strip in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(binary IN LISTS war_binaries)
  execute_process(COMMAND ${CPACK_WAR_STRIP} --remove-section=.comment --remove-section=.note ${binary}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(CHMOD_RECURSE "${CPACK_TEMPORARY_DIRECTORY}"
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
