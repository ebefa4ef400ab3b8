# Each plug-in format target of JUCE's CMake support compiles every client
# source of the module, each one reducing to nothing outside its own format.
# Our stand-in synth is a VST 2 and VST 3 plug-in only: the client's own
# stand-alone source takes no part in this build.
foreach(_format IN ITEMS VST VST3)
    set(_target juce_audio_plugin_client_${_format})

    if(NOT TARGET ${_target})
        continue()
    endif()

    get_target_property(_sources ${_target} INTERFACE_SOURCES)
    list(FILTER _sources EXCLUDE REGEX "/juce_audio_plugin_client_Standalone\\.cpp$")
    set_property(TARGET ${_target} PROPERTY INTERFACE_SOURCES "${_sources}")
endforeach()
