# Installs the build into a temporary prefix, with and without the stand-in
# synth, and checks that each file lands where Linux users look for it.
# Called as: cmake -DBUILD_DIR=... -DWORK_DIR=... -P CheckInstallLayout.cmake

foreach(with_synth OFF ON)
    set(prefix "${WORK_DIR}/synth-${with_synth}")
    file(REMOVE_RECURSE "${prefix}")

    execute_process(COMMAND "${CMAKE_COMMAND}" -DSORVENAX_INSTALL_STAND_IN_SYNTH=${with_synth} "${BUILD_DIR}"
                    OUTPUT_QUIET RESULT_VARIABLE configured)
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                    OUTPUT_QUIET RESULT_VARIABLE installed)

    if(NOT configured EQUAL 0 OR NOT installed EQUAL 0)
        message(FATAL_ERROR "installing into ${prefix} failed")
    endif()

    set(expected bin/SorvenaX share/applications/sorvenax.desktop
                 share/icons/hicolor/scalable/apps/sorvenax.svg share/doc/SorvenaX/LICENSE)
    set(synth_files lib/vst/SorvenaX.so lib/vst3/SorvenaX.vst3/Contents/x86_64-linux/SorvenaX.so)

    foreach(file IN LISTS expected)
        if(NOT EXISTS "${prefix}/${file}")
            message(FATAL_ERROR "missing after install: ${file}")
        endif()
    endforeach()

    foreach(file IN LISTS synth_files)
        if(with_synth AND NOT EXISTS "${prefix}/${file}")
            message(FATAL_ERROR "the stand-in synth was asked for but is missing: ${file}")
        elseif(NOT with_synth AND EXISTS "${prefix}/${file}")
            message(FATAL_ERROR "the stand-in synth was installed without being asked for: ${file}")
        endif()
    endforeach()
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" -DSORVENAX_INSTALL_STAND_IN_SYNTH=OFF "${BUILD_DIR}" OUTPUT_QUIET)
file(REMOVE_RECURSE "${WORK_DIR}")
message(STATUS "install layout as expected")
