# The application records the editor size that a hosted VST 2 plug-in asks
# for (opcode 15) on the framework's VST 2 instance. The framework's module is
# copied into the build tree, our patch is applied to the copy, and the copy's
# sources replace the system's on JUCE's existing module target. The system's
# copy is never touched.

set(_module_name juce_audio_processors)
set(_system_module "${JUCE_MODULES_DIR}/${_module_name}")
set(_patched_root "${CMAKE_BINARY_DIR}/juce-patched")
set(_patched_module "${_patched_root}/${_module_name}")
set(_patch_files "${CMAKE_SOURCE_DIR}/patches/juce_audio_processors-record-size-window.patch")

find_program(SORVENAX_PATCH_EXECUTABLE patch REQUIRED)

set(_stamp_text "")
foreach(_patch IN LISTS _patch_files)
    file(SHA256 "${_patch}" _hash)
    string(APPEND _stamp_text "${_patch} ${_hash}\n")
endforeach()
string(APPEND _stamp_text "${_system_module}\n")

set(_stamp "${_patched_root}/.stamp")
set(_old_stamp "")
if(EXISTS "${_stamp}")
    file(READ "${_stamp}" _old_stamp)
endif()

if(NOT _old_stamp STREQUAL _stamp_text OR NOT EXISTS "${_patched_module}")
    file(REMOVE_RECURSE "${_patched_root}")
    file(MAKE_DIRECTORY "${_patched_root}")
    file(COPY "${_system_module}" DESTINATION "${_patched_root}")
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

get_target_property(_sources ${_module_name} INTERFACE_SOURCES)
set(_new_sources "")
foreach(_source IN LISTS _sources)
    string(REPLACE "${_system_module}/" "${_patched_module}/" _source "${_source}")
    list(APPEND _new_sources "${_source}")
endforeach()
set_property(TARGET ${_module_name} PROPERTY INTERFACE_SOURCES "${_new_sources}")
message(STATUS "juce_audio_processors sources: ${_new_sources}")
