# Holds the layering check to its rules: each row plants one include in a throw-away tree of its
# own and runs the check on it, which must fail with the row's message, or pass where the
# include is allowed.
#   cmake -DCHECK=<layering_check.cmake> -DWORK_DIR=<a scratch folder> -P layering_check_test.cmake

set(failures 0)

# One row: the file under src/ that includes, its #include's argument as written, and the text
# the check's report must hold ("passes" where the check must let it through). The header named
# is made too, where the compiler would find it, so that only the rule under test is broken.
function(check_row name file include expected)
  set(tree "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${tree}")
  get_filename_component(folder "${tree}/src/${file}" DIRECTORY)
  string(REGEX REPLACE "^[\"<](.*)[\">]$" "\\1" path "${include}")
  if(path MATCHES "\\.\\./" OR NOT path MATCHES "/")
    set(header "${folder}/${path}")
  else()
    set(header "${tree}/src/${path}")
  endif()
  if(NOT path MATCHES "^[a-z_]+$")
    file(WRITE "${header}" "#pragma once\n")
  endif()
  file(WRITE "${tree}/src/${file}" "#pragma once\n#include ${include}\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${tree} -P "${CHECK}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected STREQUAL "passes")
    if(NOT status EQUAL 0)
      message(SEND_ERROR "${name}: ${file} including ${include} was refused:\n${output}")
      math(EXPR failures "${failures} + 1")
    endif()
  else()
    # CMake wraps a message at its own width.
    string(REGEX REPLACE "[ \n]+" " " flat "${output}")
    string(FIND "${flat}" "${expected}" at)
    if(status EQUAL 0 OR at EQUAL -1)
      message(SEND_ERROR
              "${name}: ${file} including ${include} was not reported as '${expected}':\n${output}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

set(above "includes what is above it")
set(rows
  # name                            file                               include  and what the check says
  interface_includes_host           platform/dos_files.h               [["platform/host/process/signals.h"]]
      ${above}
  interface_includes_sim            platform/machine.h                 [["platform/sim/machine.h"]]
      ${above}
  interface_includes_system         platform/dos_files.h               [["files/file_table.h"]]
      ${above}
  bytes_include_an_interface        bytes/copy_bytes.h                 [["platform/dos_result.h"]]
      ${above}
  host_includes_sim                 platform/host/files/dos_files.cpp  [["platform/sim/dos/files.h"]]
      ${above}
  sim_includes_host                 platform/sim/machine.cpp           [["platform/host/machine.h"]]
      ${above}
  pc_includes_dos                   platform/sim/pc/video.cpp          [["platform/sim/dos/files.h"]]
      ${above}
  errors_include_frame              errors/run_time_error.h            [["frame/run_time.h"]]
      ${above}
  errors_include_strings            errors/run_time_error.cpp          [["strings/string_space.h"]]
      ${above}
  strings_include_files             strings/string_space.cpp           [["files/file_table.h"]]
      ${above}
  files_include_frame               files/file_table.cpp               [["frame/run_time.h"]]
      ${above}
  frame_includes_conversion         frame/program_run.cpp              [["conversion/conversion_pass.h"]]
      ${above}
  system_includes_host              conversion/conversion_pass.cpp     [["platform/host/machine.h"]]
      ${above}
  system_includes_the_tool          frame/program_run.cpp              [["uncool_pc/running/run.h"]]
      ${above}
  tool_includes_host                uncool_pc/running/scenario_run.cpp [["platform/host/machine.h"]]
      ${above}
  linux_entry_includes_sim          uncool/main.cpp                    [["platform/sim/machine.h"]]
      ${above}
  pc_entry_includes_host            uncool_pc/main.cpp                 [["platform/host/machine.h"]]
      ${above}
  host_includes_the_linux_command   platform/host/machine.cpp          [["uncool/failure_words.h"]]
      ${above}
  system_includes_the_linux_command frame/program_run.cpp              [["uncool/usage_reply.h"]]
      ${above}
  tool_includes_the_linux_command   uncool_pc/running/run.cpp          [["uncool/failure_line.h"]]
      ${above}
  linux_command_includes_the_tool   uncool/failure_line.cpp            [["uncool_pc/running/run.h"]]
      ${above}
  linux_command_includes_sim        uncool/usage_reply.cpp             [["platform/sim/machine.h"]]
      ${above}
  system_includes_the_replies       frame/program_run.cpp              [["replies/reply_output.h"]]
      ${above}
  host_includes_the_replies         platform/host/machine.cpp          [["replies/version_notice.h"]]
      ${above}
  replies_include_a_command         replies/version_notice.h           [["uncool/usage_reply.h"]]
      ${above}
  replies_include_host              replies/reply_output.h             [["platform/host/machine.h"]]
      ${above}
  angle_include_of_host             files/file_table.cpp               [[<platform/host/machine.h>]]
      "as a system header: <platform/host/machine.h>"
  angle_include_of_a_program_header conversion/conversion_pass.cpp     [[<frame/run_time.h>]]
      "as a system header: <frame/run_time.h>"
  relative_include_upwards          platform/host/terminal/screen.cpp  [["../process/signals.h"]]
      "relative to itself"
  relative_include_beside           platform/host/process/signals.cpp  [["waits.h"]]
      "not rooted at src/"
  rooted_include_through_parent     files/file_table.cpp               [["strings/../frame/run_time.h"]]
      "relative to itself"
  files_include_strings             files/file_table.cpp               [["strings/string_space.h"]]
      passes
  conversion_includes_frame         conversion/conversion_pass.cpp     [["frame/run_time.h"]]
      passes
  host_includes_an_interface        platform/host/machine.h            [["platform/machine.h"]]
      passes
  tool_includes_the_system_and_sim  uncool_pc/running/scenario_run.cpp [["platform/sim/machine.h"]]
      passes
  linux_command_includes_replies    uncool/usage_reply.cpp             [["replies/version_notice.h"]]
      passes
  linux_command_includes_host       uncool/main.cpp                    [["platform/host/machine.h"]]
      passes
  tool_entry_includes_replies       uncool_pc/main.cpp                 [["replies/reply_output.h"]]
      passes
  tool_entry_includes_the_tool      uncool_pc/main.cpp                 [["uncool_pc/running/run.h"]]
      passes
  system_header_in_angles           strings/string_space.h             [[<vector>]]
      passes
)

list(LENGTH rows cells)
math(EXPR last "${cells} / 4 - 1")
foreach(row RANGE ${last})
  math(EXPR at "${row} * 4")
  list(SUBLIST rows ${at} 4 cells)
  list(GET cells 0 name)
  list(GET cells 1 file)
  list(GET cells 2 include)
  list(GET cells 3 outcome)
  check_row(${name} ${file} "${include}" "${outcome}")
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} rows failed")
endif()
