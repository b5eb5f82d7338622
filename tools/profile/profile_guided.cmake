# uncool optimised by the profile of a training run (GCC): the branches of the string space and
# the line reader are laid out, and the calls of a line inlined, as a conversion takes them.
# An instrumented copy of the program converts the training tables; `uncool` is then compiled
# from its own objects with that profile.
set(profile_dir ${CMAKE_BINARY_DIR}/profile)
set(stamp ${CMAKE_BINARY_DIR}/profile.stamp)

# The counts of a file, and those of the functions local to it, are found by the file's
# auxiliary name, which follows the object's path unless it is given: each source gets the same
# one in both programs (the libraries get it too, where it changes nothing).
foreach(source ${PROJECT_SOURCE_DIR}/src/uncool/main.cpp ${UNCOOL_PROGRAM_SOURCES})
  file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${source})
  get_filename_component(directory ${name} DIRECTORY)
  get_filename_component(base ${name} NAME)
  set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS
               -dumpdir profile-names/${directory}/ -dumpbase ${base})
endforeach()

# The two programs are made of the same sources with the same settings; only the profile's
# options differ.
add_executable(uncool_training ${PROJECT_SOURCE_DIR}/src/uncool/main.cpp)
foreach(program uncool_training uncool)
  target_sources(${program} PRIVATE ${UNCOOL_PROGRAM_SOURCES})
  target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${program} PRIVATE UNCOOL_VERSION="${PROJECT_VERSION}")
  target_compile_options(${program} PRIVATE -fprofile-prefix-path=${CMAKE_BINARY_DIR})
  # Without the build's own compile-time buffer checks, which undo the inlining the profile asks
  # for; those a packager asked for stay.
  if(UNCOOL_OWN_FORTIFY)
    target_compile_options(${program} PRIVATE -U_FORTIFY_SOURCE)
  endif()
endforeach()
target_compile_options(uncool_training PRIVATE -fprofile-generate=${profile_dir}
                       -fprofile-update=single)
target_link_options(uncool_training PRIVATE -fprofile-generate=${profile_dir})

add_executable(uncool_training_tables ${CMAKE_CURRENT_LIST_DIR}/training_tables.cpp)

add_custom_command(
  OUTPUT ${stamp}
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:uncool_training>
          -DTABLES=$<TARGET_FILE:uncool_training_tables> -DPROFILE_DIR=${profile_dir}
          -DWORK_DIR=${CMAKE_BINARY_DIR}/training -DSTAMP=${stamp}
          -P ${CMAKE_CURRENT_LIST_DIR}/train.cmake
  DEPENDS uncool_training uncool_training_tables ${CMAKE_CURRENT_LIST_DIR}/train.cmake
  COMMENT "Taking the profile of uncool on the training tables"
  VERBATIM)
add_custom_target(uncool_profile DEPENDS ${stamp})

# Every object of `uncool` waits for the profile. Files the training never reaches are compiled
# as without one.
set(use_profile -fprofile-use=${profile_dir} -fprofile-partial-training -Wno-missing-profile)
target_compile_options(uncool PRIVATE ${use_profile})
# The optimisation across files happens at the link, which needs the same options.
target_link_options(uncool PRIVATE ${use_profile})
add_dependencies(uncool uncool_profile)
