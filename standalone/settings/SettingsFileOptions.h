#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace sorvenax
{

// How the settings file is stored: its place (from the application name),
// format and save timing. The application, the tests and the benchmarks all
// take them from here, so a file one of them writes is the file the others read.
juce::PropertiesFile::Options settingsFileOptions (const juce::String& applicationName);

} // namespace sorvenax
