# Runs the instrumented uncool on the training tables, leaving its profile in PROFILE_DIR.
# cmake -DPROGRAM=... -DTABLES=... -DPROFILE_DIR=... -DWORK_DIR=... -DSTAMP=... -P train.cmake
# Counts of an earlier program would be merged with the new ones, so they go first. No stream is
# a terminal, so the program leaves the screen of whoever builds alone.
file(REMOVE_RECURSE "${PROFILE_DIR}" "${WORK_DIR}")
file(MAKE_DIRECTORY "${PROFILE_DIR}" "${WORK_DIR}")
execute_process(COMMAND "${TABLES}" "${WORK_DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "training tables: ${status}")
endif()
foreach(table mixed.ltr long.ltr)
  execute_process(COMMAND "${PROGRAM}" ${table}
                  WORKING_DIRECTORY "${WORK_DIR}"
                  INPUT_FILE /dev/null OUTPUT_FILE "${WORK_DIR}/output.txt"
                  ERROR_FILE "${WORK_DIR}/output.txt"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "training run on ${table}: ${status}")
  endif()
endforeach()
file(TOUCH "${STAMP}")
