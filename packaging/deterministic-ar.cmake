# Run by CPack on each .deb it made, so that two builds of one commit give the
# same bytes on any file system and with any umask:
# - Installed-Size is counted as dpkg-gencontrol counts it: each file's size
#   in KiB, rounded up, and 1 for each folder, the top one included. CPack
#   adds up the folders' sizes too, which differ by file system (4096 bytes
#   on ext4, 40 or so on tmpfs);
# - the ar members, whose mode CPack takes from the umask, are written again
#   in ar's deterministic mode (mode 644, owner root, time 0), in the same order.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP now "%s" UTC)
  set(ENV{SOURCE_DATE_EPOCH} ${now})
endif()
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(members_dir "${CPACK_TEMPORARY_DIRECTORY}/ar-members")
  file(REMOVE_RECURSE "${members_dir}")
  file(MAKE_DIRECTORY "${members_dir}/data" "${members_dir}/control")
  execute_process(COMMAND ${CPACK_WAR_AR} t "${deb}" OUTPUT_VARIABLE members COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "\n$" "" members "${members}")
  string(REPLACE "\n" ";" members "${members}")
  execute_process(COMMAND ${CPACK_WAR_AR} x "${deb}" WORKING_DIRECTORY "${members_dir}" COMMAND_ERROR_IS_FATAL ANY)

  # The installed size of what data.tar.gz holds.
  execute_process(COMMAND tar -xzf ../data.tar.gz WORKING_DIRECTORY "${members_dir}/data" COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE installed LIST_DIRECTORIES true "${members_dir}/data/*")
  set(kib 1)
  foreach(path IN LISTS installed)
    if(IS_DIRECTORY "${path}")
      math(EXPR kib "${kib} + 1")
    else()
      file(SIZE "${path}" bytes)
      math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
    endif()
  endforeach()

  # control.tar.gz again, with that size, its members in their order.
  execute_process(COMMAND tar -xzf ../control.tar.gz WORKING_DIRECTORY "${members_dir}/control"
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND tar -tzf control.tar.gz WORKING_DIRECTORY "${members_dir}" OUTPUT_VARIABLE control_members
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "\n$" "" control_members "${control_members}")
  string(REPLACE "\n" ";" control_members "${control_members}")
  file(READ "${members_dir}/control/control" control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
  file(WRITE "${members_dir}/control/control" "${control}")
  file(REMOVE "${members_dir}/control.tar.gz")
  execute_process(COMMAND tar --create --format=gnu --owner=root:0 --group=root:0 --mode=644
                          --mtime=@$ENV{SOURCE_DATE_EPOCH} --file=../control.tar ${control_members}
                  WORKING_DIRECTORY "${members_dir}/control" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND gzip -9n control.tar WORKING_DIRECTORY "${members_dir}" COMMAND_ERROR_IS_FATAL ANY)

  file(REMOVE "${deb}")
  execute_process(COMMAND ${CPACK_WAR_AR} qcD "${deb}" ${members} WORKING_DIRECTORY "${members_dir}"
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${members_dir}")
endforeach()
