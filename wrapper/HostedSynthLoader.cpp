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

    // A location that does not fit the buffer counts as missing, never as a cut-off path.
    template <size_t size>
    bool joinPath (char (&buffer)[size], const char* directory, const char* name)
    {
        const auto length = std::snprintf (buffer, size, "%s%s", directory, name);
        return length > 0 && (size_t) length < size;
    }

    // A bundle is a folder: opening it for reading still tells that it is there.
    bool canOpen (const char* path)
    {
        if (auto* file = std::fopen (path, "rb"))
        {
            std::fclose (file);
            return true;
        }

        return false;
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
    char vst3Path[1024] = {};
    char title[256] = {};
    std::strncpy (title, HostedSynthTexts::alertTitle, sizeof (title) - 1);

    const bool pathFits = joinPath (path, getHostedSynthDirectory(), getHostedSynthFileName());
    const bool vst2FileExists = pathFits && canOpen (path);

    // Linux keeps VST 3 bundles in a folder of their own, so the VST 3 step
    // looks there when there is no VST 2 file to scan.
    const bool vst3PathFits = vst2FileExists ? pathFits
                                             : joinPath (vst3Path, getHostedVst3Directory(), getHostedVst3BundleName());
    const char* vst3StepPath = vst2FileExists ? path : vst3Path;
    const bool fileExists = vst2FileExists || (vst3PathFits && canOpen (vst3StepPath));

    if (! fileExists)
        MessBox (title, HostedSynthTexts::missingBundleMessage);

    std::unique_ptr<WrapperProcessor> wrapper;

    if (pathFits || vst3PathFits)
    {
        juce::KnownPluginList knownPlugins;
        juce::OwnedArray<juce::PluginDescription> typesFound;
        juce::AudioPluginFormatManager formatManager;
        formatManager.addFormat (new juce::VSTPluginFormat());
        formatManager.addFormat (new juce::VST3PluginFormat());

        if (pathFits)
            knownPlugins.scanAndAddFile (juce::String (path), true, typesFound, *formatManager.getFormat (0));

        // VST 3 only when VST 2 found nothing.
        if (typesFound.isEmpty() && vst3PathFits)
            knownPlugins.scanAndAddFile (juce::String (vst3StepPath), true, typesFound, *formatManager.getFormat (1));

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
