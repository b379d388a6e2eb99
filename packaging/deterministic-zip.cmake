# Run by CPack on the Windows zip, so that two builds of one commit give the
# same bytes on any file system and in any time zone:
# - the entries are in the order of their names, where CPack takes the order
#   in which the file system lists the folder;
# - every time of an entry is SOURCE_DATE_EPOCH, as cmake -E tar takes it from
#   the environment, and a zip's DOS times, which are local, are in UTC.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP now "%s" UTC)
  set(ENV{SOURCE_DATE_EPOCH} ${now})
endif()
set(ENV{TZ} UTC)
foreach(zip IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(top "${CPACK_TEMPORARY_DIRECTORY}" NAME)
  get_filename_component(staging "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY)
  file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE "${staging}" "${staging}/${top}/*")
  list(SORT entries)
  file(REMOVE "${zip}")
  execute_process(COMMAND ${CPACK_WAR_CMAKE} -E tar cf "${zip}" --format=zip -- ${entries}
                  WORKING_DIRECTORY "${staging}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
