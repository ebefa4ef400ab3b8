#include "HostedSynthLoader.h"
#include "HostedSynthLocation.h"
#include "guards/PluginModuleKeeper.h"

#include <cstdio>
#include <cstring>

namespace
{
    sorvenax::AlertPresenter& alertPresenterForTesting()
    {
        static sorvenax::AlertPresenter presenter;
        return presenter;
    }

    juce::String textFromBytes (const char* text)
    {
        return text == nullptr || *text == 0 ? juce::String() : juce::String (text);
    }
}

namespace sorvenax
{

void setAlertPresenterForTesting (AlertPresenter presenter)
{
    alertPresenterForTesting() = std::move (presenter);
}

} // namespace sorvenax

// The trailing arguments are accepted and ignored: the message is shown as it is.
static void MessBox (const char* title, const char* message, ...)
{
    const auto titleText = textFromBytes (title);
    const auto messageText = textFromBytes (message);

    if (auto& presenter = alertPresenterForTesting())
    {
        presenter (titleText, messageText);
        return;
    }

    juce::NativeMessageBox::showMessageBox (juce::MessageBoxIconType::WarningIcon, titleText, messageText, nullptr);
}

namespace sorvenax
{

std::unique_ptr<WrapperProcessor> loadHostedSynth()
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);

    char path[1024] = {};
    char title[256] = {};
    std::strncpy (title, HostedSynthTexts::alertTitle, sizeof (title) - 1);

    // A location that does not fit the buffer counts as missing, never as a cut-off path.
    const auto pathLength = std::snprintf (path, sizeof (path), "%s%s", getHostedSynthDirectory(), getHostedSynthFileName());
    const bool pathFits = pathLength > 0 && (size_t) pathLength < sizeof (path);

    bool fileExists = false;

    if (pathFits)
    {
        if (auto* file = std::fopen (path, "rb"))
        {
            std::fclose (file);
            fileExists = true;
        }
    }

    if (! fileExists)
        MessBox (title, HostedSynthTexts::missingBundleMessage);

    std::unique_ptr<WrapperProcessor> wrapper;

    if (pathFits)
    {
        const juce::String pathString (path);
        juce::KnownPluginList knownPlugins;
        juce::OwnedArray<juce::PluginDescription> typesFound;
        juce::AudioPluginFormatManager formatManager;
        formatManager.addFormat (new juce::VSTPluginFormat());
        formatManager.addFormat (new juce::VST3PluginFormat());

        // With "don't rescan" on one shared list, VST 3 only scans when VST 2 found nothing.
        for (auto* format : formatManager.getFormats())
            knownPlugins.scanAndAddFile (pathString, true, typesFound, *format);

        std::unique_ptr<juce::AudioPluginInstance> instance;

        if (auto* firstType = typesFound[0])
        {
            juce::String errorMessage;
            instance = formatManager.createPluginInstance (*firstType, 44100.0, 512, errorMessage);

            // A reset deletes this instance before it makes the next one.
            if (instance != nullptr)
                keepPluginModuleLoaded (*firstType);
        }

        // No type in a file that is there means no instance either; a missing
        // file has had its alert already.
        if (instance == nullptr && fileExists)
            MessBox (title, HostedSynthTexts::instanceFailureMessage);

        if (instance != nullptr)
            wrapper = std::make_unique<WrapperProcessor> (std::move (instance));
    }

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return wrapper;
}

} // namespace sorvenax
