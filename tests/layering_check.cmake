# Fails when a file under src/ includes a header of a layer above its own, or of the other
# machine: cmake -DSOURCE_DIR=<the repository> -P layering_check.cmake
# Bottom up: bytes/, platform/ (the interfaces), platform/host/ and platform/sim/ (in which the
# PC's hardware and BIOS, pc/, are below its DOS, dos/), the system (errors/, strings/, files/,
# conversion/, frame/), uncool_pc/.

# Reports every include, in the files of src/<folder>/ and below, of a path starting with one of
# the prefixes given after the folder.
function(forbid folder)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/src/${folder}/*.h" "${SOURCE_DIR}/src/${folder}/*.cpp")
  foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      foreach(prefix ${ARGN})
        if(line MATCHES "\"${prefix}")
          file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
          message(SEND_ERROR "${name} includes what is above it: ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

if(NOT IS_DIRECTORY "${SOURCE_DIR}/src")
  message(FATAL_ERROR "no src/ under SOURCE_DIR (${SOURCE_DIR})")
endif()
set(system errors/ strings/ files/ conversion/ frame/)
forbid(bytes platform/ ${system} uncool_pc/)
forbid(platform ${system} uncool_pc/)
forbid(platform/host platform/sim/)
forbid(platform/sim platform/host/)
forbid(platform/sim/pc platform/sim/dos/)
foreach(folder errors strings files conversion frame)
  forbid(${folder} platform/host/ platform/sim/ uncool_pc/)
endforeach()
