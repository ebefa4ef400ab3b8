# Changes the application needs in the framework's own modules. Each module
# named below is copied into the build tree, its patches are applied to the
# copy in the order given, and the copy's sources replace the system's on
# JUCE's existing module target, so every target of this build (the
# application, the stand-in synth, the tests, the benchmarks) compiles the
# same patched copy. The system's modules are never touched.
#
# A patch is patches/<module>-<what it changes>.patch; its head says why.

set(SORVENAX_MODULE_PATCHES
    juce_audio_processors-record-size-window.patch
    juce_audio_processors-editor-idle-on-message-loop.patch
    juce_audio_processors-free-queried-child-windows.patch
    juce_audio_processors-editor-idle-slower-unattended.patch
    juce_audio_processors-midi-output-copied-not-swapped.patch
    juce_audio_processors-idle-tick-without-casts.patch
    juce_audio_devices-jack-channel-masks-under-the-callback-lock.patch
    juce_audio_devices-jack-midi-input-port.patch
    juce_audio_utils-player-takes-device-midi-of-cycle.patch
    juce_audio_devices-jack-client-name-at-run-time.patch
    juce_audio_devices-jack-connections-come-back.patch
    juce_audio_devices-jack-scan-in-helper-process.patch
    juce_audio_devices-one-scan-at-the-first-look.patch
    juce_audio_devices-jack-client-of-a-gone-server-closed.patch
    juce_events-reentrant-event-dispatch.patch
    juce_events-message-manager-lock-outlives-its-signal.patch
    juce_events-modal-loops-wait-for-events.patch
    juce_events-no-call-after-unregister.patch
    juce_events-timer-thread-sleeps-until-due.patch
    juce_events-buffered-input-before-sleeping.patch
    juce_events-one-poll-per-turn.patch
    juce_gui_basics-vblank-only-when-needed.patch
    juce_gui_basics-no-theme-lookup-without-display.patch
    juce_gui_basics-buffered-x-events-before-sleeping.patch
    juce_audio_plugin_client-housekeeping-timer-on-demand.patch
    juce_core-refuse-deeply-nested-xml.patch
    juce_core-linear-time-attribute-values.patch
    juce_core-short-writes-are-errors.patch
    juce_core-refuse-text-that-is-not-utf8.patch)

set(_patched_root "${CMAKE_BINARY_DIR}/juce-patched")
find_program(SORVENAX_PATCH_EXECUTABLE patch REQUIRED)

set(_patched_modules "")
foreach(_patch_name IN LISTS SORVENAX_MODULE_PATCHES)
    string(REGEX MATCH "^[a-z0-9_]+" _module_name "${_patch_name}")
    list(APPEND _patched_modules "${_module_name}")
    list(APPEND _patches_of_${_module_name} "${CMAKE_SOURCE_DIR}/patches/${_patch_name}")
endforeach()
list(REMOVE_DUPLICATES _patched_modules)

foreach(_module_name IN LISTS _patched_modules)
    set(_system_module "${JUCE_MODULES_DIR}/${_module_name}")
    set(_module_root "${_patched_root}/${_module_name}")
    set(_patched_module "${_module_root}/${_module_name}")
    set(_patch_files ${_patches_of_${_module_name}})

    set(_stamp_text "")
    foreach(_patch IN LISTS _patch_files)
        file(SHA256 "${_patch}" _hash)
        string(APPEND _stamp_text "${_patch} ${_hash}\n")
    endforeach()
    string(APPEND _stamp_text "${_system_module}\n")

    set(_stamp "${_module_root}/.stamp")
    set(_old_stamp "")
    if(EXISTS "${_stamp}")
        file(READ "${_stamp}" _old_stamp)
    endif()

    if(NOT _old_stamp STREQUAL _stamp_text OR NOT EXISTS "${_patched_module}")
        file(REMOVE_RECURSE "${_module_root}")
        file(MAKE_DIRECTORY "${_module_root}")
        # The plug-in client's stand-alone wrapper (its folder and its source)
        # is not ours to build, nor to copy.
        file(COPY "${_system_module}" DESTINATION "${_module_root}"
             REGEX "Standalone" EXCLUDE)
        foreach(_patch IN LISTS _patch_files)
            execute_process(
                COMMAND "${SORVENAX_PATCH_EXECUTABLE}" -p1 --binary --forward --batch -i "${_patch}"
                WORKING_DIRECTORY "${_patched_module}"
                RESULT_VARIABLE _result
                OUTPUT_VARIABLE _output
                ERROR_VARIABLE _output)
            if(NOT _result EQUAL 0)
                message(FATAL_ERROR "Applying ${_patch} to ${_patched_module} failed:\n${_output}")
            endif()
        endforeach()
        file(WRITE "${_stamp}" "${_stamp_text}")
    endif()

    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_patch_files})

    # The plug-in client's sources are on one target per plug-in format.
    set(_targets ${_module_name})
    foreach(_format IN ITEMS VST VST3 LV2 utils)
        if(TARGET ${_module_name}_${_format})
            list(APPEND _targets ${_module_name}_${_format})
        endif()
    endforeach()

    foreach(_target IN LISTS _targets)
        get_target_property(_sources ${_target} INTERFACE_SOURCES)
        if(NOT _sources)
            continue()
        endif()
        set(_new_sources "")
        foreach(_source IN LISTS _sources)
            string(REPLACE "${_system_module}/" "${_patched_module}/" _source "${_source}")
            list(APPEND _new_sources "${_source}")
        endforeach()
        set_property(TARGET ${_target} PROPERTY INTERFACE_SOURCES "${_new_sources}")
    endforeach()
    # Its headers too, before the system's, for every target: code that calls
    # what a patch adds sees it, and no target sees two versions of a class.
    include_directories(BEFORE "${_module_root}")
    message(STATUS "${_module_name}: patched copy in ${_patched_module}")
endforeach()
