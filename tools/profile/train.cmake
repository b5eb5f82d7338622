# Runs the instrumented uncool on the training tables, leaving its profile in PROFILE_DIR.
# cmake -DPROGRAM=... -DTABLES=... -DPROFILE_DIR=... -DWORK_DIR=... -DSTAMP=... -P train.cmake
# Counts of an earlier program would be merged with the new ones, so they go first. No stream is
# a terminal, so the program leaves the screen of whoever builds alone. A training run that
# fails leaves no profile: uncool is then compiled as without one, and the build goes on.
file(REMOVE_RECURSE "${PROFILE_DIR}" "${WORK_DIR}")
file(MAKE_DIRECTORY "${PROFILE_DIR}" "${WORK_DIR}")
execute_process(COMMAND "${TABLES}" "${WORK_DIR}" RESULT_VARIABLE status)
set(failed_step "making the training tables")
if(status EQUAL 0)
  foreach(table mixed.ltr long.ltr)
    execute_process(COMMAND "${PROGRAM}" ${table}
                    WORKING_DIRECTORY "${WORK_DIR}"
                    INPUT_FILE /dev/null OUTPUT_FILE "${WORK_DIR}/output.txt"
                    ERROR_FILE "${WORK_DIR}/output.txt"
                    RESULT_VARIABLE status)
    set(failed_step "the training run on ${table}")
    if(NOT status EQUAL 0)
      break()
    endif()
  endforeach()
endif()
if(NOT status EQUAL 0)
  message(WARNING "uncool is compiled without a profile: ${failed_step} ended with ${status}")
  file(REMOVE_RECURSE "${PROFILE_DIR}")
  file(MAKE_DIRECTORY "${PROFILE_DIR}")
endif()
file(TOUCH "${STAMP}")
