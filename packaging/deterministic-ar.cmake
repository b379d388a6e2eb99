# Run by CPack on each .deb it made: the ar members of a .deb take their mode
# from the umask, so they are written again in ar's deterministic mode (mode
# 644, owner root, time 0), in the same order.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(members_dir "${CPACK_TEMPORARY_DIRECTORY}/ar-members")
  file(REMOVE_RECURSE "${members_dir}")
  file(MAKE_DIRECTORY "${members_dir}")
  execute_process(COMMAND ${CPACK_WAR_AR} t "${deb}" OUTPUT_VARIABLE members COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "\n$" "" members "${members}")
  string(REPLACE "\n" ";" members "${members}")
  execute_process(COMMAND ${CPACK_WAR_AR} x "${deb}" WORKING_DIRECTORY "${members_dir}" COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE "${deb}")
  execute_process(COMMAND ${CPACK_WAR_AR} qcD "${deb}" ${members} WORKING_DIRECTORY "${members_dir}"
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${members_dir}")
endforeach()
