# Run by CPack on its staging folder: strips the game as Debian's dh_strip
# strips an executable, with no .comment or .note section left behind.
file(GLOB_RECURSE war_binaries "${CPACK_TEMPORARY_DIRECTORY}/*/games/war")
foreach(binary IN LISTS war_binaries)
  execute_process(COMMAND ${CPACK_WAR_STRIP} --remove-section=.comment --remove-section=.note ${binary}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
