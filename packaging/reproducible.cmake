# Read by cpack: unless SOURCE_DATE_EPOCH is set, the package's times are the
# last commit's, so that two builds of one commit give the same bytes.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_WAR_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE war_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(NOT failed AND war_commit_time)
    set(ENV{SOURCE_DATE_EPOCH} ${war_commit_time})
  endif()
endif()
