# Runs the README's install steps into a staging folder (DESTDIR) with the
# prefix /usr, with and without the stand-in synth's component, and checks that each file
# lands where Linux users look for it, and the stand-in synth exactly where
# the application reads it.
# Called as: cmake -DBUILD_DIR=... -DWORK_DIR=... -DPRINT_SYNTH_LOCATION=... -P CheckInstallLayout.cmake
cmake_policy(SET CMP0057 NEW)

execute_process(COMMAND "${PRINT_SYNTH_LOCATION}" OUTPUT_VARIABLE synth_locations RESULT_VARIABLE printed)
string(REGEX MATCHALL "[^\n]+" synth_locations "${synth_locations}")
list(LENGTH synth_locations number_of_locations)
if(NOT printed EQUAL 0 OR NOT number_of_locations EQUAL 2)
    message(FATAL_ERROR "could not ask the application where it reads the synth")
endif()
list(GET synth_locations 0 synth_read_by_app)
list(GET synth_locations 1 vst3_bundle_read_by_app)
if(NOT synth_read_by_app MATCHES "^/" OR NOT vst3_bundle_read_by_app MATCHES "^/")
    message(FATAL_ERROR "the application reads the synth from a relative path: ${synth_locations}")
endif()

foreach(with_synth OFF ON)
    set(stage "${WORK_DIR}/synth-${with_synth}")
    file(REMOVE_RECURSE "${stage}")

    execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${stage}"
                            "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr
                    OUTPUT_QUIET RESULT_VARIABLE installed)
    if(with_synth AND installed EQUAL 0)
        execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${stage}"
                                "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr --component stand-in-synth
                        OUTPUT_QUIET RESULT_VARIABLE installed)
    endif()

    if(NOT installed EQUAL 0)
        message(FATAL_ERROR "installing into ${stage} failed")
    endif()

    set(expected usr/bin/SorvenaX usr/share/applications/sorvenax.desktop
                 usr/share/icons/hicolor/scalable/apps/sorvenax.svg usr/share/doc/SorvenaX/LICENSE)
    set(synth_files "${synth_read_by_app}" "${vst3_bundle_read_by_app}/Contents/x86_64-linux/SorvenaX.so")

    foreach(file IN LISTS expected)
        if(NOT EXISTS "${stage}/${file}")
            message(FATAL_ERROR "missing after install: ${file}")
        endif()
    endforeach()

    # Session managers offer only applications whose entry says they can be managed.
    file(STRINGS "${stage}/usr/share/applications/sorvenax.desktop" desktop_entry)
    foreach(line "X-NSM-Capable=true" "X-NSM-Exec=SorvenaX")
        if(NOT line IN_LIST desktop_entry)
            message(FATAL_ERROR "the desktop entry lacks ${line}")
        endif()
    endforeach()

    foreach(file IN LISTS synth_files)
        if(with_synth AND NOT EXISTS "${stage}${file}")
            file(GLOB_RECURSE installed_files RELATIVE "${stage}" "${stage}/*")
            message(FATAL_ERROR "the stand-in synth was asked for but is not at ${file}; installed: ${installed_files}")
        elseif(NOT with_synth AND EXISTS "${stage}${file}")
            message(FATAL_ERROR "the stand-in synth was installed without being asked for: ${file}")
        endif()
    endforeach()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
message(STATUS "install layout as expected; the stand-in synth goes to ${synth_read_by_app} and ${vst3_bundle_read_by_app}")
