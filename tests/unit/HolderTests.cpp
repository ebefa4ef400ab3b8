// The plug-in holder with the real synth from the build tree: the audio path
// (driven by a scripted device), the input mute, and what it reads from and
// writes to the user's settings.
#include "standalone/StandalonePluginHolder.h"
#include "support/HolderTestEnvironment.h"
#include "support/QuietProcessor.h"
#include "support/ScriptedAudioDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace juce;
using namespace sorvenax;

namespace
{
    // Stands in for the processor where the test is about the input it gets.
    struct InputProbe : public QuietProcessor<AudioProcessor>
    {
        // Stereo on both sides, so that the two input channels the tests open on the scripted
        // device have somewhere to arrive.
        InputProbe()
            : QuietProcessor (BusesProperties().withInput  ("In",  AudioChannelSet::stereo())
                                               .withOutput ("Out", AudioChannelSet::stereo())) {}

        using QuietProcessor::processBlock;
        void processBlock (AudioBuffer<float>& buffer, MidiBuffer&) override
        {
            // The buffer serves input and output alike and can have more channels than there are
            // inputs, so the peak is taken over the input channels alone.
            const auto ins = getTotalNumInputChannels();
            float peak = 0.0f;

            for (int ch = 0; ch < ins; ++ch)
                peak = jmax (peak, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));

            // Load and store are two separate steps, not one atomic update. That is enough as long
            // as one thread at a time runs processBlock. The values build up over calls, so a test
            // reads the maximum and the sum of all blocks since the probe was made.
            inputPeak = jmax (inputPeak.load(), peak);
            longestBlock = jmax (longestBlock.load(), buffer.getNumSamples());
            samplesSeen += buffer.getNumSamples();
            // The input would otherwise stay in the shared buffer and leave as the output.
            buffer.clear();
        }

        const String getName() const override                { return "InputProbe"; }

        std::atomic<float> inputPeak { 0.0f };
        std::atomic<int> longestBlock { 0 }, samplesSeen { 0 };
    };

    // Swaps the holder's synth for a probe. The reference points into holder.processor, so it is
    // good until that is replaced, deleted, or the holder goes.
    InputProbe& installProbe (StandalonePluginHolder& holder)
    {
        // The player works with a plain pointer to the processor. It has to let go of the old one
        // before the assignment below destroys it, and startProcessing then hands it the new one.
        holder.stopProcessing();
        holder.processor = std::make_unique<InputProbe>();
        holder.startProcessing();
        return static_cast<InputProbe&> (*holder.processor);
    }

    // Remembers the order in which keys are written or removed.
    struct RecordingPropertySet : public PropertySet
    {
        // PropertySet calls this after a change without saying which key it was, so the key is
        // found by comparing all properties with the snapshot of the last call. Storing the value
        // a key already has leaves no entry.
        void propertyChanged() override
        {
            const auto& now = getAllProperties();

            // The containsKey test is needed because a missing key reads as an empty string: a new
            // key stored with empty text, as audioSetup can be, would look unchanged by value
            // alone.
            for (auto& key : now.getAllKeys())
                if (! snapshot.containsKey (key) || snapshot[key] != now[key])
                    writes.push_back (key.toStdString());

            // A removed key is noted with a minus in front, so removing filterState gives
            // "-filterState" and cannot be mistaken for a write.
            for (auto& key : snapshot.getAllKeys())
                if (! now.containsKey (key))
                    writes.push_back ("-" + key.toStdString());

            // Taken last, once both loops have compared against the old one; without it each later
            // call would report the same keys again.
            snapshot = now;
        }

        // Empty at first, so values a test sets before it makes the holder are recorded as writes
        // too.
        StringPairArray snapshot;
        std::vector<std::string> writes;
    };

    // A parameter moved away from its default, so that a state differs from
    // the creation-time one.
    void changeSomething (AudioProcessor& processor)
    {
        // An empty parameter list gives nullptr here, which the assertion catches. ASSERT_NE
        // leaves just this function, not the calling test, and needs it to return void.
        auto* parameter = processor.getParameters()[0];
        ASSERT_NE (parameter, nullptr);
        // Moves the value by at least 0.4 whatever it was: 0.5 goes to 0.9, and 0.6 goes to 0.1.
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.1f : 0.9f);
    }

    // Needs a HolderTestEnvironment alive around it.
    MemoryBlock creationTimeState()
    {
        // Without settings there is no stored sound to restore, so the state is the one the synth
        // has when it is made.
        auto holder = makeApplicationHolder (nullptr);
        return SynthFixture::stateOf (*holder->processor);
    }
}

//==============================================================================
TEST (HolderTest, FirstStartWithoutSettingsIsMutedWithCreationTimeState)
{
    // The order of these three matters: locals are destroyed in reverse, so the holder, which
    // writes its keys as it goes, still has its settings, and both still have the environment.
    HolderTestEnvironment env;
    auto settings = env.openSettings();
    auto holder = makeApplicationHolder (settings.get());

    ASSERT_NE (holder->processor, nullptr);
    EXPECT_TRUE (env.alerts.alerts.empty());
    EXPECT_FALSE (holder->feedbackLoopPossible);
    // Checked before and after the messages are delivered: the mute has to hold from the first
    // moment, and the delivery of the initial value must not lift it.
    EXPECT_TRUE (holder->isInputMuted());
    pumpMessages();
    EXPECT_TRUE (holder->isInputMuted());
    EXPECT_TRUE ((bool) holder->muteInputValue.getValue());

    // On a machine without MIDI inputs the loop has nothing to check and passes.
    for (auto& input : MidiInput::getAvailableDevices())
        EXPECT_FALSE (holder->deviceManager.isMidiInputDeviceEnabled (input.identifier)) << input.name;

    EXPECT_EQ (SynthFixture::stateOf (*holder->processor), creationTimeState());
}

TEST (HolderTest, MutedInputGivesZerosAndUnmutedPassesTheDeviceInput)
{
    struct Case { const char* stored; bool muted; };
    // Null means the key is not in the file at all, which has to mute like a stored "1". "5" shows
    // that a number other than 0 counts as muted, not just 1.
    const Case cases[] { { nullptr, true }, { "1", true }, { "0", false }, { "5", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored != nullptr ? c.stored : "absent");
        HolderTestEnvironment env;

        if (c.stored != nullptr)
            env.writeSettings ({ { "shouldMuteInput", c.stored } });

        // Opened after the file has been written, so that the holder finds the stored choice.
        auto settings = env.openSettings();
        auto holder = makeApplicationHolder (settings.get());

        // Muted until the restored choice has been delivered.
        EXPECT_TRUE (holder->isInputMuted());
        pumpMessages();
        EXPECT_EQ (holder->isInputMuted(), c.muted);

        auto* device = openScriptedDevice (holder->deviceManager, {}, 2, 2, 256);
        ASSERT_NE (device, nullptr);
        ASSERT_EQ (device->getActiveInputChannels().countNumberOfSetBits(), 2);
        EXPECT_EQ (holder->silenceBuffer.getNumChannels(), 2);
        EXPECT_EQ (holder->silenceBuffer.getNumSamples(), 256);

        auto& probe = installProbe (*holder);
        device->process (256);
        // More than the device's 256 samples in one call. It has to reach the processor in pieces,
        // at least four of them (three of 256 and one of 232), which the limit on longestBlock
        // checks. With the call before it that makes 256 + 1000 = 1256 samples, none lost or
        // repeated.
        device->process (1000);

        // The scripted input peaks at 0.5, so the unmuted case has to deliver it unscaled and the
        // muted case exact zeros.
        EXPECT_EQ (probe.inputPeak.load(), c.muted ? 0.0f : 0.5f);
        EXPECT_EQ (probe.samplesSeen.load(), 1256);
        EXPECT_LE (probe.longestBlock.load(), 256);
    }
}

TEST (HolderTest, DeviceWithoutInputsGivesNoInputWhetherMutedOrNot)
{
    HolderTestEnvironment env;
    env.writeSettings ({ { "shouldMuteInput", "0" } });
    auto settings = env.openSettings();
    auto holder = makeApplicationHolder (settings.get());

    auto* device = openScriptedDevice (holder->deviceManager, {}, 0, 2, 512);
    ASSERT_NE (device, nullptr);
    // The silence buffer has one channel for each active device input, so here it has none, and
    // muting has nothing to replace.
    EXPECT_EQ (holder->silenceBuffer.getNumChannels(), 0);

    auto& probe = installProbe (*holder);

    for (const bool muted : { false, true })
    {
        holder->muteInputValue = muted;
        // A change of a Value reaches its listeners as a message, so the holder's flag follows
        // once messages have been delivered.
        pumpMessages();
        ASSERT_EQ (holder->isInputMuted(), muted);
        device->process (512);
    }

    // The probe stays in place for both passes, so these totals cover unmuted and muted together:
    // 2 x 512 = 1024 samples.
    EXPECT_EQ (probe.inputPeak.load(), 0.0f);
    EXPECT_EQ (probe.samplesSeen.load(), 1024);
}

TEST (HolderTest, SilenceBufferFollowsEveryDeviceStartAndStop)
{
    HolderTestEnvironment env;
    auto holder = makeApplicationHolder (nullptr);

    ASSERT_NE (openScriptedDevice (holder->deviceManager, {}, 2, 2, 256), nullptr);
    EXPECT_EQ (holder->silenceBuffer.getNumSamples(), 256);
    EXPECT_EQ (holder->sizeEnforcer.getMaxBlockSize(), 256);

    // Starts from the current setup and changes just the buffer size and the inputs, so the same
    // device is started again with 1024 samples and a single input channel.
    auto setup = holder->deviceManager.getAudioDeviceSetup();
    setup.bufferSize = 1024;
    setup.inputChannels.clear();
    setup.inputChannels.setBit (0);
    holder->deviceManager.setAudioDeviceSetup (setup, true);

    // The buffer has to grow and lose a channel in the same restart. Leftover sizes from the first
    // start would show as 256 samples or two channels.
    EXPECT_EQ (holder->silenceBuffer.getNumSamples(), 1024);
    EXPECT_EQ (holder->silenceBuffer.getNumChannels(), 1);
    EXPECT_EQ (holder->sizeEnforcer.getMaxBlockSize(), 1024);

    auto& probe = installProbe (*holder);
    // 3000 samples need two full blocks of 1024 and a rest of 952. The longest block being exactly
    // 1024 shows that the new limit is used, not the earlier 256.
    getScriptedDevice (holder->deviceManager)->process (3000);
    EXPECT_EQ (probe.longestBlock.load(), 1024);
    EXPECT_EQ (probe.samplesSeen.load(), 3000);

    holder->deviceManager.closeAudioDevice();
    EXPECT_EQ (holder->silenceBuffer.getNumChannels(), 0);
    EXPECT_EQ (holder->silenceBuffer.getNumSamples(), 0);
}

TEST (HolderTest, DeviceReportingNoBufferSizeKeepsTheAppSilentAndAlive)
{
    // Zero and a negative size are both tried, since a negative count must not be taken for a
    // buffer length.
    for (const int reported : { 0, -1 })
    {
        SCOPED_TRACE (reported);
        HolderTestEnvironment env;
        auto holder = makeApplicationHolder (nullptr);

        ScriptedDeviceOptions options;
        options.forceReportedBufferSize = true;
        options.reportedBufferSize = reported;
        // The device is asked for 512 samples but reports the forced size, and the call to process
        // below still delivers 512.
        auto* device = openScriptedDevice (holder->deviceManager, options, 2, 2, 512);
        ASSERT_NE (device, nullptr);

        EXPECT_EQ (holder->silenceBuffer.getNumSamples(), 0);
        device->process (512);
        // With no usable block size the output has to be exact silence, not whatever the device's
        // buffers held before.
        EXPECT_EQ (device->getOutputMagnitude (512), 0.0f);
    }
}

TEST (HolderTest, MidiReachingThePlayerIsPlayedAndResetKeepsTheDeviceRunning)
{
    HolderTestEnvironment env;
    auto settings = env.openSettings();
    auto holder = makeApplicationHolder (settings.get());
    auto* device = openScriptedDevice (holder->deviceManager, {}, 0, 2, 512);
    ASSERT_NE (device, nullptr);

    // Plays one note and returns the loudest output while it was held. The note-off is queued
    // after the last block, so it takes effect with the next process call and does not touch the
    // measurement.
    const auto playNote = [&]
    {
        auto noteOn = MidiMessage::noteOn (1, 60, (uint8) 100);
        // The player's MIDI collector places messages by their time in seconds on this same clock;
        // the default stamp of 0 would not be a valid arrival time.
        noteOn.setTimeStamp (Time::getMillisecondCounterHiRes() * 0.001);
        holder->player.handleIncomingMidiMessage (nullptr, noteOn);

        float loudest = 0.0f;

        // 40 blocks of 1024 are 40960 samples, which leaves the sound time to rise; the first
        // block alone could still be quiet.
        for (int block = 0; block < 40; ++block)
        {
            device->process (1024);
            loudest = jmax (loudest, device->getOutputMagnitude (1024));
        }

        auto noteOff = MidiMessage::noteOff (1, 60);
        noteOff.setTimeStamp (Time::getMillisecondCounterHiRes() * 0.001);
        holder->player.handleIncomingMidiMessage (nullptr, noteOff);
        return loudest;
    };

    // Silence before the first note, so that the loudness measured next can come from the note
    // alone.
    device->process (1024);
    EXPECT_EQ (device->getOutputMagnitude (1024), 0.0f);
    EXPECT_GT (playNote(), 0.001f);

    // The window's reset, as far as the holder's part goes.
    holder->stopProcessing();
    device->process (1024);
    EXPECT_EQ (device->getOutputMagnitude (1024), 0.0f) << "no processor while resetting";
    // Deleted after stopProcessing, while the player no longer points to it. The stored state is
    // removed before createPlugin, so there is no old sound to restore into the new synth.
    holder->deletePlugin();
    EXPECT_EQ (holder->processor, nullptr);
    holder->settings->removeValue ("filterState");
    holder->createPlugin();
    ASSERT_NE (holder->processor, nullptr);
    holder->startProcessing();

    // The same pointer as before the reset: the device was neither closed nor replaced, and the
    // second note is played through it.
    EXPECT_EQ (getScriptedDevice (holder->deviceManager), device) << "the device stays open";
    EXPECT_GT (playNote(), 0.001f);
}

//==============================================================================
TEST (HolderTest, DestructionStoresAudioSetupThenMuteChoiceAndNothingElse)
{
    HolderTestEnvironment env;
    // Lives outside the inner block because the writes under test happen while the holder is
    // destroyed at its end.
    RecordingPropertySet settings;

    {
        auto holder = makeApplicationHolder (&settings);
        ASSERT_NE (openScriptedDevice (holder->deviceManager, {}, 0, 2, 512), nullptr);
        // Gone before the device manager's change message arrives, which
        // would store the new setup while running (RunningSaveTests).
        EXPECT_TRUE (settings.writes.empty()) << "nothing is written before quitting";
    }

    // The comparison covers the order and also what is absent: filterState is not written, since
    // savePluginState was not called.
    ASSERT_EQ (settings.writes, (std::vector<std::string> { "audioSetup", "shouldMuteInput" }));

    const auto audioSetup = settings.getValue ("audioSetup");
    EXPECT_TRUE (audioSetup.startsWith ("<DEVICESETUP")) << audioSetup;
    EXPECT_FALSE (audioSetup.contains ("<?xml"));
    EXPECT_FALSE (audioSetup.containsAnyOf ("\r\n"));
    EXPECT_TRUE (audioSetup.contains ("deviceType=\"Scripted\"")) << audioSetup;
    // No choice was stored before, so this is the muted start state written back.
    EXPECT_EQ (settings.getValue ("shouldMuteInput"), "1");
}

TEST (HolderTest, AudioSetupIsEmptyTextWhenTheDeviceManagerHasNoState)
{
    HolderTestEnvironment env;
    RecordingPropertySet settings;
    settings.setValue ("shouldMuteInput", "0");

    {
        auto holder = makeApplicationHolder (&settings);
        // Delivers the restored "0" before the holder goes, so that the choice written back at the
        // end is the user's own.
        pumpMessages();

        // A machine with a working default device can have a state here, and then the empty text
        // cannot be tested. The skip ends the test.
        if (holder->deviceManager.createStateXml() != nullptr)
            GTEST_SKIP() << "this machine's default device reported a state";
    }

    // Both checks ask whether the key is there: a plain getValue gives an empty string for a
    // missing key too, so "absent" is passed as the fallback.
    EXPECT_TRUE (settings.containsKey ("audioSetup"));
    EXPECT_EQ (settings.getValue ("audioSetup", "absent"), "");
    EXPECT_EQ (settings.getValue ("shouldMuteInput"), "0");
}

TEST (HolderTest, QuittingWritesFilterStateFirstThenTheHoldersKeys)
{
    HolderTestEnvironment env;
    RecordingPropertySet settings;

    {
        auto holder = makeApplicationHolder (&settings);
        holder->savePluginState();    // the window's close button or the quit request
        holder->stopProcessing();     // the window's destructor, before deleting the holder
    }

    // Stopping between the save and the destruction adds no entry of its own, and the holder's
    // destruction does not write filterState a second time.
    EXPECT_EQ (settings.writes, (std::vector<std::string> { "filterState", "audioSetup", "shouldMuteInput" }));
}

TEST (HolderTest, SavedStateIsTheFrameworksBase64AndIsRestoredAtTheNextStart)
{
    HolderTestEnvironment env;
    MemoryBlock saved;

    {
        auto settings = env.openSettings();
        auto holder = makeApplicationHolder (settings.get());
        changeSomething (*holder->processor);
        saved = SynthFixture::stateOf (*holder->processor);
        // Guards the last check of this test: if the change had no effect, a start that restored
        // nothing would pass as well.
        ASSERT_NE (saved, creationTimeState());

        holder->savePluginState();
        const auto text = settings->getValue ("filterState");
        EXPECT_EQ (text, saved.toBase64Encoding());
        // The text begins with the number of bytes and a full stop, so a state of 60 bytes starts
        // with "60.".
        EXPECT_TRUE (text.startsWith (String ((int) saved.getSize()) + "."));
    }

    // The first settings object and holder are gone, so the sound compared below has come through
    // the file on disk.
    auto settings = env.openSettings();
    auto holder = makeApplicationHolder (settings.get());
    EXPECT_EQ (SynthFixture::stateOf (*holder->processor), saved);
}

TEST (HolderTest, ResetThenQuitWritesTheFreshStateAndWithoutSavingLeavesItAbsent)
{
    for (const bool saveBeforeQuitting : { true, false })
    {
        SCOPED_TRACE (saveBeforeQuitting ? "saved before quitting" : "ended without saving");
        HolderTestEnvironment env;

        {
            auto settings = env.openSettings();
            auto holder = makeApplicationHolder (settings.get());
            changeSomething (*holder->processor);
            // Puts the changed sound into the settings first; without it the reset would have no
            // key to remove, and an absent key at the end would prove nothing.
            holder->savePluginState();

            holder->stopProcessing();
            holder->deletePlugin();
            settings->removeValue ("filterState");
            holder->createPlugin();
            holder->startProcessing();

            // The holder's destruction does not store the synth's state, so after a reset this
            // call alone decides whether the key comes back.
            if (saveBeforeQuitting)
                holder->savePluginState();
        }

        // Read after the block, when the holder has written its keys and the settings object is
        // gone.
        const auto onDisk = env.readSettingsFromDisk();

        if (saveBeforeQuitting)
        {
            ASSERT_EQ (onDisk.count ("filterState"), 1u);
            EXPECT_EQ (onDisk.at ("filterState"), creationTimeState().toBase64Encoding().toStdString());
        }
        else
        {
            EXPECT_EQ (onDisk.count ("filterState"), 0u);
        }

        EXPECT_EQ (onDisk.count ("audioSetup"), 1u);
        EXPECT_EQ (onDisk.count ("shouldMuteInput"), 1u);
    }
}

TEST (HolderTest, WithoutSettingsNothingIsReadOrWritten)
{
    HolderTestEnvironment env;
    auto holder = makeApplicationHolder (nullptr);
    ASSERT_NE (holder->processor, nullptr);
    // There is nothing to compare afterwards: the point is that the call returns without settings
    // to write to.
    holder->savePluginState();
    pumpMessages();
    EXPECT_TRUE (holder->isInputMuted());
}

//==============================================================================
// Whatever a damaged or foreign settings file holds, the holder starts, and
// what the user stored is still there afterwards.
TEST (HolderTest, BadSettingsNeverStopTheStartOrDestroyWhatTheUserStored)
{
    struct Case
    {
        const char* what;
        std::map<std::string, std::string> keys;
    };

    // Made in an environment of its own that ends with the lambda, so it does not overlap with
    // those the cases set up below.
    const auto creationState = [] { HolderTestEnvironment env; return creationTimeState(); }();
    const std::string validState = creationState.toBase64Encoding().toStdString();

    // The filterState entries break the count, the full stop or the digits in turn; the audioSetup
    // entries go from text that is not XML to well-formed XML with impossible values.
    const Case cases[] {
        { "filterState without a full stop",         { { "filterState", "notbase64" } } },
        { "filterState of an empty state",            { { "filterState", "0." } } },
        { "filterState with only a full stop",        { { "filterState", "." } } },
        { "filterState with a negative count",        { { "filterState", "-5.ABCDEFGH" } } },
        { "filterState with a count past int",        { { "filterState", "99999999999999999999.ABCD" } } },
        { "filterState promising more than it holds", { { "filterState", "2000000000.ABCD" } } },
        { "filterState with a count and no digits",   { { "filterState", "x1.ABCD" } } },
        { "audioSetup not XML",                       { { "audioSetup", "<DEVICESETUP" }, { "filterState", validState } } },
        { "audioSetup with another root tag",         { { "audioSetup", "<OTHER deviceType=\"ALSA\"/>" } } },
        { "audioSetup naming devices that do not exist",
          { { "audioSetup", "<DEVICESETUP deviceType=\"NoSuchType\" audioOutputDeviceName=\"NoSuchDevice\"/>" } } },
        { "audioSetup naming a missing device of a known type",
          { { "audioSetup", "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"NoSuchDevice\" audioInputDeviceName=\"NoSuchDevice\"/>" } } },
        { "audioSetup with absurd numbers",
          { { "audioSetup", "<DEVICESETUP deviceType=\"JACK\" audioDeviceRate=\"-1e308\" audioDeviceBufferSize=\"-2147483648\" "
                            "audioDeviceInChans=\"zz\" audioDeviceOutChans=\"99999999999999999999\"/>" } } },
        { "shouldMuteInput not a number",             { { "shouldMuteInput", "banana" } } },
        { "shouldMuteInput huge",                     { { "shouldMuteInput", "99999999999999999999" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        HolderTestEnvironment env;
        auto stored = c.keys;
        // An unrelated key added to each case, to show that one bad value does not cost the user
        // the others.
        stored["windowX"] = "123";
        env.writeSettings (stored);

        {
            auto settings = env.openSettings();
            auto holder = makeApplicationHolder (settings.get());
            ASSERT_NE (holder->processor, nullptr);
            pumpMessages (20);

            // True for all cases but "audioSetup not XML", which stores a state that can be
            // applied. The count comes first because at() throws for a key that is not there.
            if (c.keys.count ("filterState") == 0 || c.keys.at ("filterState") != validState)
            {
                EXPECT_EQ (SynthFixture::stateOf (*holder->processor), creationState) << "nothing is applied";
            }
        }

        const auto onDisk = env.readSettingsFromDisk();

        for (const auto& [key, value] : stored)
        {
            // These two are left out because the holder writes them anew as it is destroyed, so a
            // bad value does not survive. The other keys, a refused filterState among them, have
            // to read back exactly as stored.
            if (key != "audioSetup" && key != "shouldMuteInput")
            {
                EXPECT_EQ (onDisk.count (key) ? onDisk.at (key) : "<absent>", value) << key;
            }
        }

        EXPECT_EQ (onDisk.count ("audioSetup"), 1u);
        EXPECT_EQ (onDisk.count ("shouldMuteInput"), 1u);
    }
}

TEST (HolderTest, UnreadableSettingsFilesStillGiveARunningHolder)
{
    // In turn: an empty file, text that is not XML, sound XML with another root tag, and XML cut
    // off in the middle of an element.
    const String files[] {
        "",
        "this is not XML \x01\x02 <<<",
        "<SETTINGS><VALUE name=\"filterState\" val=\"0.\"/></SETTINGS>",
        "<PROPERTIES><VALUE name=\"filterState\"",
    };

    for (const auto& content : files)
    {
        SCOPED_TRACE (content.toStdString());
        HolderTestEnvironment env;
        // Written as it stands, since writing keys and values could not produce files like these.
        env.writeRawSettingsFile (content);
        auto settings = env.openSettings();
        auto holder = makeApplicationHolder (settings.get());
        ASSERT_NE (holder->processor, nullptr);
        EXPECT_TRUE (holder->isInputMuted());
        EXPECT_EQ (SynthFixture::stateOf (*holder->processor), creationTimeState());
    }
}

//==============================================================================
// The synth cannot be loaded: the holder opens nothing and writes nothing,
// so the next start with the synth back finds everything as it was.
TEST (HolderTest, MissingSynthLeavesTheStoredSettingsUntouched)
{
    HolderTestEnvironment env (HolderTestEnvironment::Synth::missing);
    // A mute choice of "0" and a named device differ from what a first start would store, so a
    // holder that wrote its own values would be noticed.
    const std::map<std::string, std::string> stored {
        { "filterState", "8.ABCDEFGHIJK" },
        { "audioSetup", "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\"/>" },
        { "shouldMuteInput", "0" },
        { "windowX", "10" },
        { "windowY", "20" },
    };
    env.writeSettings (stored);

    {
        auto settings = env.openSettings();
        auto holder = makeApplicationHolder (settings.get());
        EXPECT_EQ (holder->processor, nullptr);
        // One alert for the failed load, not one for each later step that finds no synth.
        EXPECT_EQ (env.alerts.alerts.size(), 1u);
        EXPECT_EQ (holder->deviceManager.getCurrentAudioDevice(), nullptr);
        // Each of these steps could write: the save without a processor, the delivered messages
        // and the flush to disk. The holder's destruction follows at the end of the block.
        holder->savePluginState();
        pumpMessages();
        settings->saveIfNeeded();
    }

    // Compares the whole map, so an added, changed or removed key fails the test.
    EXPECT_EQ (env.readSettingsFromDisk(), stored);
}
