#pragma once

#include "PluginProcessor.h"

#include <functional>
#include <memory>

namespace sorvenax
{

// Finds the installed synth at its fixed location, scans it with the VST 2
// and then the VST 3 format, creates one instance at 44100 Hz / 512 samples
// and wraps it. Alerts the user when the file is missing or no instance can
// be made; returns null in those cases.
std::unique_ptr<WrapperProcessor> loadHostedSynth();

// Tests see the alerts through this instead of a modal box.
using AlertPresenter = std::function<void (const juce::String& title, const juce::String& message)>;
void setAlertPresenterForTesting (AlertPresenter presenter);

namespace HostedSynthTexts
{
    constexpr const char* alertTitle = "Sorvena";
    constexpr const char* missingBundleMessage =
        "Critical error!\nYour installation is damaged!\nAn important file is missing.\n\n"
        "Solution: You must run the installer to fix it.\nDo not delete or move files after you installed the plugin!";
    constexpr const char* instanceFailureMessage = "Critical error!\nThe Wrapper instance could not be created!";
}

} // namespace sorvenax
