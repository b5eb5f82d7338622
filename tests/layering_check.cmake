# Fails when a file under src/ includes a header of a layer above its own, or of the other
# machine, or names a header of the program otherwise than rooted at src/ in quotes:
#   cmake -DSOURCE_DIR=<the repository> -P layering_check.cmake
# Bottom up: bytes/, platform/ (the interfaces), platform/host/ and platform/sim/ (in which the
# PC's hardware and BIOS, pc/, are below its DOS, dos/), the system (errors/, strings/, files/,
# frame/, conversion/), and on top the two commands, uncool/ (on Linux) and uncool_pc/ (the
# scenario tool), each with its entry; nothing includes a command's folder but the command
# itself. What both commands reply on their own, replies/, is reached by them alone.
# An include is read in either form, so that "<platform/host/x.h>" is held to the same rule.

if(NOT IS_DIRECTORY "${SOURCE_DIR}/src")
  message(FATAL_ERROR "no src/ under SOURCE_DIR (${SOURCE_DIR})")
endif()

# The path each #include line of a file names, in the list named by `out`, each as
# "FORM|PATH" with FORM quote or angle.
function(read_includes source out)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  set(found "")
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      list(APPEND found "quote|${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
      list(APPEND found "angle|${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(report source text)
  file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
  message(SEND_ERROR "${name} ${text}")
endfunction()

# Every header of the program is named from src/, in quotes: a path relative to the including
# file ("../host/signals.h", "signals.h") reaches past the folder rules unseen, and the
# "<...>" form is kept for the system's and the libraries' headers.
file(GLOB_RECURSE all_sources "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
foreach(source ${all_sources})
  read_includes("${source}" includes)
  foreach(include ${includes})
    string(REPLACE "|" ";" parts "${include}")
    list(GET parts 0 form)
    list(GET parts 1 path)
    if(path MATCHES "(^|/)\\.\\.?/")
      report("${source}" "includes a path relative to itself: ${path}")
    elseif(form STREQUAL "quote" AND NOT EXISTS "${SOURCE_DIR}/src/${path}")
      report("${source}" "includes a header not rooted at src/: \"${path}\"")
    elseif(form STREQUAL "angle" AND EXISTS "${SOURCE_DIR}/src/${path}")
      report("${source}" "includes a header of the program as a system header: <${path}>")
    endif()
  endforeach()
endforeach()

# Reports every include, in the files given, of a path starting with one of the prefixes given
# after the files' list.
function(forbid_in list_name)
  foreach(source ${${list_name}})
    read_includes("${source}" includes)
    foreach(include ${includes})
      string(REGEX REPLACE "^[a-z]+\\|" "" path "${include}")
      foreach(prefix ${ARGN})
        string(FIND "${path}" "${prefix}" at)
        if(at EQUAL 0)
          report("${source}" "includes what is above it: ${path}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# In the files of src/<folder>/ and below.
function(forbid folder)
  file(GLOB_RECURSE in_folder "${SOURCE_DIR}/src/${folder}/*.h" "${SOURCE_DIR}/src/${folder}/*.cpp")
  forbid_in(in_folder ${ARGN})
endfunction()

# In the files of src/<folder>/ itself, not below.
function(forbid_here folder)
  file(GLOB in_folder "${SOURCE_DIR}/src/${folder}/*.h" "${SOURCE_DIR}/src/${folder}/*.cpp")
  forbid_in(in_folder ${ARGN})
endfunction()

set(system errors/ strings/ files/ frame/ conversion/)
# The two commands, and what they alone share.
set(on_top uncool/ uncool_pc/ replies/)
forbid(bytes platform/ ${system} ${on_top})
forbid(platform ${system} ${on_top})
# The interfaces need no machine.
forbid_here(platform platform/host/ platform/sim/)
forbid(platform/host platform/sim/)
forbid(platform/sim platform/host/)
forbid(platform/sim/pc platform/sim/dos/)
# The system, bottom up: each folder may include those before it in the list.
set(above ${system})
foreach(folder errors strings files frame conversion)
  list(REMOVE_AT above 0)
  forbid(${folder} platform/host/ platform/sim/ ${on_top} ${above})
endforeach()
# The replies need no machine and no command.
forbid(replies platform/host/ platform/sim/ uncool/ uncool_pc/)
# Each command on its own machine, and neither includes the other.
forbid(uncool platform/sim/ uncool_pc/)
forbid(uncool_pc platform/host/ uncool/)
