# The JUCE modules the application uses, compiled once into a static library
# that the application, the tests and the benchmarks all link.

add_library(sorvenax_juce STATIC)

target_link_libraries(sorvenax_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_devices
        juce::juce_gui_extra
        juce::juce_osc
    PUBLIC
        juce::juce_recommended_config_flags
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS)

target_compile_definitions(sorvenax_juce
    PUBLIC
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        JUCE_PLUGINHOST_VST=1
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=0
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_PLUGINHOST_AU=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_JACK=1
        JUCE_ALSA=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_STANDALONE_APPLICATION=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        VST_LOGGING=0
        JUCE_APPLICATION_NAME_STRING="SorvenaX"
        # Patch bays show the application by this name, not the framework default "JUCEJack".
        JUCE_JACK_CLIENT_NAME="SorvenaX"
        JUCE_APPLICATION_VERSION_STRING="1.0.0")

# The VST 2 interface shim must come before Debian's FST headers.
target_include_directories(sorvenax_juce BEFORE PUBLIC "${SORVENAX_VST2_SHIM_DIR}")

target_include_directories(sorvenax_juce
    INTERFACE $<TARGET_PROPERTY:sorvenax_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(sorvenax_juce
    INTERFACE $<TARGET_PROPERTY:sorvenax_juce,COMPILE_DEFINITIONS>)

set_target_properties(sorvenax_juce PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)

# Our own code: the framework's recommended warnings, plus ours.
add_library(sorvenax_warnings INTERFACE)
target_link_libraries(sorvenax_warnings INTERFACE juce::juce_recommended_warning_flags)
target_compile_options(sorvenax_warnings INTERFACE -Wall -Wextra)
