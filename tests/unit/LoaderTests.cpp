// The loader against the real stand-in synth in its two formats, and against
// the installations it must refuse.
#include "support/QuietProcessor.h"
#include "support/SynthFixture.h"
#include "standalone/StandalonePluginHolder.h"

#include <gtest/gtest.h>

using namespace sorvenax;

namespace
{
    // A probe for the framework's "type of the next new plugin" setting. AudioProcessor copies
    // that setting into wrapperType in its constructor, so an object made after a load shows
    // whether the setting is back to undefined.
    struct PlainProcessor final : QuietProcessor<juce::AudioProcessor> {};

    // Asks the hosted instance, not the wrapper, since the format belongs to the plugin that was
    // really loaded. The wrapper must hold an instance; the tests assert that the wrapper is not
    // null before they call this.
    juce::String formatOf (WrapperProcessor& wrapper)
    {
        return wrapper.getHostedInstance()->getPluginDescription().pluginFormatName;
    }
}

TEST (Loader, WrapsTheFirstTypeTheVst2FormatFinds)
{
    ScopedSynthLocation location;
    // Has to exist before loadHostedSynth runs, so that an alert raised during the load is
    // recorded and can be checked.
    ScopedAlertRecorder alerts;

    auto wrapper = loadHostedSynth();

    ASSERT_NE (wrapper, nullptr);
    EXPECT_TRUE (alerts.alerts.empty());
    EXPECT_EQ (formatOf (*wrapper), "VST");
    EXPECT_EQ (wrapper->getName(), "SorvenaX");

    auto* hosted = wrapper->getHostedInstance();
    EXPECT_EQ (hosted->getSampleRate(), 44100.0);
    EXPECT_EQ (hosted->getBlockSize(), 512);
    // The wrapper and the synth inside it are two processors with a wrapperType each, so both are
    // checked.
    EXPECT_EQ (hosted->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_EQ (wrapper->wrapperType, juce::AudioProcessor::wrapperType_Standalone);

    // Processors made after the loader get no wrapper type.
    PlainProcessor later;
    EXPECT_EQ (later.wrapperType, juce::AudioProcessor::wrapperType_Undefined);
}

// The VST 3 bundle is read from its own folder (/usr/lib/vst3 when
// installed), and only when the VST 2 file is not there.
TEST (Loader, TakesTheVst3BundleFromItsOwnFolderOnlyWithoutTheVst2File)
{
    struct Case
    {
        ScopedSynthLocation::Contents contents;
        const char* expectedFormat;
    };

    // The two cases need each other: the first shows that the VST 3 bundle can be loaded at all,
    // the second that it loses to the VST 2 file when both are present.
    const Case cases[] = {
        { ScopedSynthLocation::Contents::builtVst3Only, "VST3" },
        { ScopedSynthLocation::Contents::bothForms,     "VST"  },
    };

    for (const auto& c : cases)
    {
        ScopedSynthLocation location (c.contents);
        ScopedAlertRecorder alerts;

        auto wrapper = loadHostedSynth();

        // Fatal, because the lines below dereference the wrapper.
        ASSERT_NE (wrapper, nullptr) << c.expectedFormat;
        EXPECT_TRUE (alerts.alerts.empty());
        EXPECT_EQ (formatOf (*wrapper), c.expectedFormat);
        EXPECT_EQ (wrapper->getName(), "SorvenaX");
        EXPECT_EQ (wrapper->getHostedInstance()->getSampleRate(), 44100.0);
        EXPECT_EQ (wrapper->getHostedInstance()->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    }
}

TEST (Loader, AlertsAndReturnsNothingForBrokenInstallations)
{
    struct Case
    {
        ScopedSynthLocation::Contents contents;
        const char* expectedMessage;
    };

    // Which text appears depends on how far the load gets: with nothing installed the file is
    // reported missing, while a file that is there but is no plugin, in either format, is reported
    // as a failed instance.
    const Case cases[] = {
        { ScopedSynthLocation::Contents::nothing,        HostedSynthTexts::missingBundleMessage },
        { ScopedSynthLocation::Contents::notAPlugin,     HostedSynthTexts::instanceFailureMessage },
        { ScopedSynthLocation::Contents::vst3NotAPlugin, HostedSynthTexts::instanceFailureMessage },
    };

    for (const auto& c : cases)
    {
        ScopedSynthLocation location (c.contents);
        ScopedAlertRecorder alerts;

        EXPECT_EQ (loadHostedSynth(), nullptr);

        // Exactly one alert for each failed load. The check is fatal because alerts[0] does not
        // exist in an empty list.
        ASSERT_EQ (alerts.alerts.size(), 1u) << c.expectedMessage;
        EXPECT_EQ (alerts.alerts[0].title, "Sorvena");
        EXPECT_EQ (alerts.alerts[0].message, juce::String (c.expectedMessage));

        // A failed load must leave the framework's setting undefined too, or the next processor
        // made would be marked as standalone.
        PlainProcessor later;
        EXPECT_EQ (later.wrapperType, juce::AudioProcessor::wrapperType_Undefined);
    }
}

// The literals are repeated here on purpose: the test above compares alerts with the same
// constants the loader uses, so it would still pass if a text were changed.
TEST (Loader, AlertTextsAreShownUnchanged)
{
    EXPECT_EQ (juce::String (HostedSynthTexts::missingBundleMessage),
               "Critical error!\nYour installation is damaged!\nAn important file is missing.\n\n"
               "Solution: You must run the installer to fix it.\nDo not delete or move files after you installed the plugin!");
    EXPECT_EQ (juce::String (HostedSynthTexts::instanceFailureMessage),
               "Critical error!\nThe Wrapper instance could not be created!");
}

TEST (Loader, TheHolderPreparesTheWrapperAndDecidesOnFeedback)
{
    using Configs = juce::Array<juce::StandalonePluginHolder::PluginInOuts>;
    using IO = juce::StandalonePluginHolder::PluginInOuts;

    struct Case
    {
        Configs configs;
        bool feedbackPossible;
    };

    // Feedback is possible when the first entry has at least one input and one output: { 1, 2 }
    // qualifies, { 0, 2 } and { 2, 0 } each lack a side, and -1 does not count as an input.
    const Case cases[] = {
        { Configs { IO { 1, 2 } },  true  },
        { Configs { IO { 0, 2 } },  false },
        { Configs { IO { 2, 0 } },  false },
        { Configs { IO { -1, 2 } }, false },
        { Configs { IO { 0, 2 }, IO { 2, 2 } }, false },   // only the first entry counts
        { Configs {},            false },            // the synth has no input bus
    };

    ScopedSynthLocation location;
    ScopedAlertRecorder alerts;

    // One synth location and one alert recorder serve all the holders, so the check after the loop
    // covers every load.
    for (const auto& c : cases)
    {
        juce::StandalonePluginHolder holder (nullptr, c.configs);

        ASSERT_NE (holder.processor, nullptr);
        // In the failure message -9 marks the empty list, where there is no first entry to read.
        EXPECT_EQ (holder.feedbackLoopPossible, c.feedbackPossible)
            << (c.configs.isEmpty() ? -9 : c.configs[0].inputChannels);

        // The processor keeps the creation details until a device prepares it,
        // so read them before any device could.
        auto& wrapper = dynamic_cast<WrapperProcessor&> (*holder.processor);
        EXPECT_EQ (wrapper.getHostedInstance()->wrapperType, juce::AudioProcessor::wrapperType_Standalone);

        // disableNonMainBuses went through the synth: the two sides agree on
        // which buses are enabled, and bus 0 stays on.
        for (const auto isInput : { true, false })
        {
            // Fatal, because the loop below uses the same index on both sides, and getBus returns
            // null for an index past the last bus.
            ASSERT_EQ (holder.processor->getBusCount (isInput), wrapper.getHostedInstance()->getBusCount (isInput));

            for (int bus = 0; bus < holder.processor->getBusCount (isInput); ++bus)
                EXPECT_EQ (holder.processor->getBus (isInput, bus)->isEnabled(),
                           wrapper.getHostedInstance()->getBus (isInput, bus)->isEnabled());
        }

        EXPECT_TRUE (holder.processor->getBus (false, 0)->isEnabled());
    }

    EXPECT_TRUE (alerts.alerts.empty());
}

TEST (Loader, CreatePluginGivesTheProcessorTheCreationRate)
{
    ScopedSynthLocation location;
    ScopedAlertRecorder alerts;

    // No JACK server and no sound card: the devices stay closed, so nothing
    // prepares the processor after createPlugin.
    juce::StandalonePluginHolder holder (nullptr, { juce::StandalonePluginHolder::PluginInOuts { 0, 2 } });
    // The constructor has already made a processor, so processing is stopped before createPlugin
    // puts a new one in its place.
    holder.stopProcessing();
    holder.createPlugin();

    ASSERT_NE (holder.processor, nullptr);
    // The same 44100 and 512 that the first test reads from the hosted synth, seen here through
    // the holder's processor.
    EXPECT_EQ (holder.processor->getSampleRate(), 44100.0);
    EXPECT_EQ (holder.processor->getBlockSize(), 512);
}
