// The forwarding processor around the real stand-in synth (and, where a call
// order is what is promised, around a recording instance).
#include "support/RecordingInstance.h"
#include "support/SynthFixture.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

using namespace sorvenax;

// JUCE marks the parameter calls that go by index, such as getNumParameters() and getParameterName
// (index, length), as deprecated. The tests call them on purpose, so the warning is off down to
// the matching line at the end.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
    // Opens the wrapper's protected layout queries to the tests.
    struct ProbedWrapper final : WrapperProcessor
    {
        using WrapperProcessor::WrapperProcessor;
        using WrapperProcessor::isBusesLayoutSupported;
    };

    // Null when the synth could not be created, so each caller asserts on the result before using
    // it. The wrapper takes ownership of the instance, and tests reach it afterwards through
    // getHostedInstance().
    std::unique_ptr<ProbedWrapper> wrapVst2()
    {
        auto instance = SynthFixture::createVst2Instance();
        return instance != nullptr ? std::make_unique<ProbedWrapper> (std::move (instance)) : nullptr;
    }

    // A parameter that takes any value, so that a value survives a round trip.
    int firstContinuousParameter (juce::AudioProcessor& processor)
    {
        const auto& params = processor.getParameters();

        // Both conditions are needed: a parameter may not call itself discrete and still report a
        // limited number of steps, to which a value would snap. If none qualifies, the result
        // falls back to index 0, whatever kind of parameter that is.
        for (int i = 0; i < params.size(); ++i)
            if (! params[i]->isDiscrete() && params[i]->getNumSteps() == juce::AudioProcessor::getDefaultNumParameterSteps())
                return i;

        return 0;
    }

    // Notes who reported a change as well as what changed, because the same change can come from
    // the wrapper or from the synth. The vectors have no lock, so it suits notifications that
    // arrive on the thread that reads them.
    struct CountingListener final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor* p, int index, float value) override
        {
            changes.push_back ({ p, index, value });
        }

        void audioProcessorChanged (juce::AudioProcessor* p, const ChangeDetails&) override   { processorChanges.push_back (p); }
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { begins.push_back (index); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override   { ends.push_back (index); }

        struct Change { juce::AudioProcessor* processor; int index; float value; };
        std::vector<Change> changes;
        std::vector<juce::AudioProcessor*> processorChanges;
        std::vector<int> begins, ends;
    };
}

TEST (WrapperProcessor, ParameterNamesCarryTheGroupOfTheirIndex)
{
    auto wrapper = wrapVst2();
    ASSERT_NE (wrapper, nullptr);
    auto* hosted = wrapper->getHostedInstance();

    ASSERT_EQ (wrapper->getNumParameters(), 1224);
    ASSERT_EQ (hosted->getNumParameters(), 1224);

    // The rows sit on the edges of the groups: 24 global parameters, then four layers of 300,
    // which makes 24 + 4 * 300 = 1224. Index 323 is the last of Layer1, since (323 - 24) / 300 is
    // 0, and 324 is the first of Layer2. Past the end there is no prefix, while a negative index
    // counts as global.
    const std::pair<int, const char*> rows[] = {
        { 0, "Global: " }, { 23, "Global: " }, { 24, "Layer1: " }, { 323, "Layer1: " },
        { 324, "Layer2: " }, { 623, "Layer2: " }, { 624, "Layer3: " }, { 924, "Layer4: " },
        { 1223, "Layer4: " }, { 1224, "" }, { 5000, "" }, { -1, "Global: " },
    };

    for (const auto& [index, prefix] : rows)
        EXPECT_EQ (wrapper->getParameterName (index, 100), juce::String (prefix) + hosted->getParameterName (index, 100))
            << "index " << index;

    // Were the synth's names empty, the comparisons above would hold with nothing but prefixes, so
    // one real name is checked.
    EXPECT_TRUE (hosted->getParameterName (0, 100).isNotEmpty());
    // Index 30 lies in Layer1, yet the overload without a length returns the synth's name with no
    // prefix, and so do the parameter texts.
    EXPECT_EQ (wrapper->getParameterName (30), hosted->getParameterName (30));
    EXPECT_EQ (wrapper->getParameterText (30), hosted->getParameterText (30));
    EXPECT_EQ (wrapper->getParameterText (30, 100), hosted->getParameterText (30, 100));
}

TEST (WrapperProcessor, ParameterNameLimitsApplyToPrefixAndNameSeparately)
{
    auto wrapper = wrapVst2();
    ASSERT_NE (wrapper, nullptr);
    auto* hosted = wrapper->getHostedInstance();

    // The limit cuts the prefix and the name each on its own, so a limit of 3 can give 6
    // characters. The expected name is cut here too, in case the synth returns more than it was
    // asked for. A limit of 0 leaves nothing of either part, and -1 leaves the prefix whole.
    EXPECT_EQ (wrapper->getParameterName (30, 3), "Lay" + hosted->getParameterName (30, 3).substring (0, 3));
    EXPECT_EQ (wrapper->getParameterName (30, 0), "");
    EXPECT_EQ (wrapper->getParameterName (30, -1), "Layer1: " + hosted->getParameterName (30, -1));

    // The prefix "Layer1: " is exactly 8 characters and so survives whole, and up to 8 of the name
    // follow, hence 16.
    const auto eight = wrapper->getParameterName (30, 8);
    EXPECT_TRUE (eight.startsWith ("Layer1: "));
    EXPECT_LE (eight.length(), 16);
}

TEST (WrapperProcessor, ForwardingParameterObjectsShowAndMoveTheSynthsParameters)
{
    auto wrapper = wrapVst2();
    ASSERT_NE (wrapper, nullptr);
    auto* hosted = wrapper->getHostedInstance();

    const auto& params = wrapper->getParameters();
    ASSERT_EQ (params.size(), hosted->getParameters().size());

    // A stepped parameter could snap 0.25 to its nearest step and fail the comparison below.
    const auto index = firstContinuousParameter (*hosted);
    auto* mine = params[index];
    auto* theirs = hosted->getParameters()[index];

    EXPECT_EQ (mine->getName (100), wrapper->getParameterName (index, 100));
    // The wrapper's name carries the group prefix and the synth's does not, so the two agree at
    // the end alone.
    EXPECT_TRUE (mine->getName (100).endsWith (theirs->getName (100)));
    EXPECT_EQ (mine->getDefaultValue(), theirs->getDefaultValue());
    EXPECT_EQ (mine->getNumSteps(), theirs->getNumSteps());
    EXPECT_EQ (mine->getLabel(), theirs->getLabel());

    // The value has to be in the synth when this call returns, because no messages are pumped
    // before it is read.
    mine->setValueNotifyingHost (0.25f);
    EXPECT_NEAR (theirs->getValue(), 0.25f, 1.0e-4f);
    EXPECT_NEAR (mine->getValue(), theirs->getValue(), 1.0e-6f);
    EXPECT_EQ (mine->getText (0.75f, 100), theirs->getText (0.75f, 100));
    EXPECT_EQ (mine->getCurrentValueAsText(), theirs->getCurrentValueAsText());
}

TEST (WrapperProcessor, BusesMirrorTheSynthAndLayoutsGoThroughItFirst)
{
    auto wrapper = wrapVst2();
    ASSERT_NE (wrapper, nullptr);
    auto* hosted = wrapper->getHostedInstance();

    for (const auto isInput : { true, false })
    {
        // Has to stop the test on a mismatch, since the loop below dereferences the bus at each
        // index on both sides.
        ASSERT_EQ (wrapper->getBusCount (isInput), hosted->getBusCount (isInput));

        for (int i = 0; i < hosted->getBusCount (isInput); ++i)
        {
            EXPECT_EQ (wrapper->getBus (isInput, i)->getName(), hosted->getBus (isInput, i)->getName());
            EXPECT_EQ (wrapper->getBus (isInput, i)->getDefaultLayout(), hosted->getBus (isInput, i)->getDefaultLayout());
        }
    }

    // One input bus more than the synth has: refused without asking the synth.
    auto layout = wrapper->getBusesLayout();
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_FALSE (wrapper->isBusesLayoutSupported (layout));

    // A layout the synth refuses leaves both unchanged.
    const auto before = wrapper->getBusesLayout();
    auto surround = before;
    surround.getChannelSet (false, 0) = juce::AudioChannelSet::create7point1();
    EXPECT_FALSE (wrapper->setBusesLayout (surround));
    EXPECT_EQ (wrapper->getBusesLayout(), before);
    EXPECT_EQ (hosted->getBusesLayout(), before);

    // Adding a bus the synth cannot add fails on both sides.
    const auto outputsBefore = wrapper->getBusCount (false);
    // The expectation follows what the synth says it can do instead of a fixed answer, and the
    // count grows by one or by nothing to match.
    EXPECT_EQ (wrapper->addBus (false), hosted->canAddBus (false));
    EXPECT_EQ (wrapper->getBusCount (false), hosted->getBusCount (false));
    EXPECT_EQ (wrapper->getBusCount (false), outputsBefore + (hosted->canAddBus (false) ? 1 : 0));
}

TEST (WrapperProcessor, AcceptedLayoutsChangeTheRecordingInstanceFirst)
{
    // Declared before the wrapper because the hosted instance writes into it for as long as it
    // lives.
    std::vector<std::string> log;
    ProbedWrapper wrapper (std::make_unique<RecordingInstance> (log));
    auto* hosted = wrapper.getHostedInstance();

    auto mono = wrapper.getBusesLayout();
    mono.getChannelSet (false, 0) = juce::AudioChannelSet::mono();

    EXPECT_TRUE (wrapper.setBusesLayout (mono));
    EXPECT_EQ (hosted->getBusesLayout(), mono);
    EXPECT_EQ (wrapper.getBusesLayout(), mono);

    // Drops whatever the accepted layout logged, so that an entry found below can come from the
    // query alone. The extra output bus makes two where the instance has one, and that mismatch is
    // enough to refuse.
    log.clear();
    auto tooMany = mono;
    tooMany.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_FALSE (wrapper.isBusesLayoutSupported (tooMany));
    EXPECT_TRUE (log.empty()) << "the hosted instance was asked";
}

TEST (WrapperProcessor, PrepareReleasesSetsDetailsAndLayoutThenPrepares)
{
    std::vector<std::string> log;
    {
        WrapperProcessor wrapper (std::make_unique<RecordingInstance> (log));
        // Entries from building the wrapper are not part of the order under test.
        log.clear();

        wrapper.prepareToPlay (48000.0, 256);
        wrapper.prepareToPlay (48000.0, 128);

        // The release comes first even when nothing was prepared before. The details in brackets
        // are the rate and block size the instance already holds when it is prepared. The second
        // call changes the block size, so details left over from the first would show as 256
        // instead of 128.
        const std::vector<std::string> expected {
            "release", "prepare 48000 256 (details 48000 256)",
            "release", "prepare 48000 128 (details 48000 128)",
        };
        EXPECT_EQ (log, expected);
        log.clear();
    }

    // Never prepared or not: released once, then deleted.
    const std::vector<std::string> expectedDestruction { "release", "destroyed" };
    // Reading the log here is possible because it outlives the wrapper, whose end also ends the
    // instance it owns. The release has to come before the deletion.
    EXPECT_EQ (log, expectedDestruction);

    log.clear();
    {
        WrapperProcessor neverPrepared (std::make_unique<RecordingInstance> (log));
        log.clear();
    }
    EXPECT_EQ (log, expectedDestruction);
}

TEST (WrapperProcessor, PlayHeadGoesToTheSynthOnly)
{
    std::vector<std::string> log;
    WrapperProcessor wrapper (std::make_unique<RecordingInstance> (log));

    struct FixedPlayHead final : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override   { return PositionInfo{}; }
    } playHead;

    // The virtual setter passes the play head on and leaves the wrapper's own field null. Setting
    // that field takes the qualified call, AudioProcessor::setPlayHead.
    wrapper.setPlayHead (&playHead);
    EXPECT_EQ (wrapper.getHostedInstance()->getPlayHead(), &playHead);
    EXPECT_EQ (wrapper.getPlayHead(), nullptr);
}

TEST (WrapperProcessor, RelaysTheSynthsNotificationsAsItsOwn)
{
    std::vector<std::string> log;
    WrapperProcessor wrapper (std::make_unique<RecordingInstance> (log));
    auto* hosted = wrapper.getHostedInstance();

    // The wrapper's own list; the virtual addListener would reach the synth.
    CountingListener own;
    wrapper.AudioProcessor::addListener (&own);

    CountingListener direct;
    wrapper.addListener (&direct);

    // Index 2 instead of 0, so that a relay that lost the index and reported 0 would be noticed.
    // The begin and the end of the gesture have to stay paired around the change.
    auto* hostedParameter = hosted->getParameters()[2];
    hostedParameter->beginChangeGesture();
    hostedParameter->setValueNotifyingHost (0.75f);
    hostedParameter->endChangeGesture();
    hosted->updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withProgramChanged (true));

    // Exactly one entry: a relay that reported twice would fail here. Stopping also protects the
    // element access that follows.
    ASSERT_EQ (own.changes.size(), 1u);
    // The relayed change names the wrapper as its source, so a host that knows just the wrapper
    // can match it to its processor.
    EXPECT_EQ (own.changes[0].processor, &wrapper);
    EXPECT_EQ (own.changes[0].index, 2);
    EXPECT_FLOAT_EQ (own.changes[0].value, 0.75f);
    EXPECT_EQ (own.begins, std::vector<int> { 2 });
    EXPECT_EQ (own.ends, std::vector<int> { 2 });
    EXPECT_EQ (own.processorChanges, std::vector<juce::AudioProcessor*> { &wrapper });

    // A listener registered through the wrapper hears the synth directly.
    ASSERT_EQ (direct.changes.size(), 1u);
    EXPECT_EQ (direct.changes[0].processor, hosted);

    // Each listener is removed by the route it was added, since the two routes lead to different
    // lists. Both listeners are destroyed before the wrapper, so a pointer left in either list
    // would dangle.
    wrapper.removeListener (&direct);
    wrapper.AudioProcessor::removeListener (&own);
}

TEST (WrapperProcessor, GesturesOnTheForwardingParameterReachTheSynthOnce)
{
    std::vector<std::string> log;
    WrapperProcessor wrapper (std::make_unique<RecordingInstance> (log));

    CountingListener onSynth;
    wrapper.addListener (&onSynth);
    CountingListener own;
    wrapper.AudioProcessor::addListener (&own);

    // The forwarding parameter this time, so the gesture starts on the wrapper's side. The synth's
    // notifications are relayed back to the wrapper, so an echo would show as a second 1 in one of
    // these lists.
    auto* mine = wrapper.getParameters()[1];
    mine->beginChangeGesture();
    mine->setValueNotifyingHost (0.1f);
    mine->endChangeGesture();

    // The synth's side hears it from the message thread.
    pumpMessages (50);

    EXPECT_EQ (onSynth.begins, std::vector<int> { 1 });
    EXPECT_EQ (onSynth.ends, std::vector<int> { 1 });
    EXPECT_EQ (own.begins, std::vector<int> { 1 });
    EXPECT_EQ (own.ends, std::vector<int> { 1 });
    EXPECT_NEAR (wrapper.getHostedInstance()->getParameters()[1]->getValue(), 0.1f, 1.0e-6f);

    wrapper.removeListener (&onSynth);
    wrapper.AudioProcessor::removeListener (&own);
}

TEST (WrapperProcessor, StateRoundTripsByteForByte)
{
    // The functions are called inside the loop, so each format gets its own fresh instance and
    // wrapper.
    for (auto create : { &SynthFixture::createVst2Instance, &SynthFixture::createVst3Instance })
    {
        auto instance = create();
        ASSERT_NE (instance, nullptr);
        WrapperProcessor wrapper (std::move (instance));
        auto* hosted = wrapper.getHostedInstance();

        const auto index = firstContinuousParameter (*hosted);
        hosted->getParameters()[index]->setValueNotifyingHost (0.125f);
        // Read back instead of assumed to be 0.125, because the synth may keep a slightly
        // different value.
        const auto savedValue = hosted->getParameters()[index]->getValue();
        juce::MemoryBlock saved;
        wrapper.getStateInformation (saved);
        ASSERT_GT (saved.getSize(), 0u);

        juce::MemoryBlock direct;
        hosted->getStateInformation (direct);
        // The wrapper adds nothing of its own to the state, so a state saved through it is the
        // same as one taken from the synth directly.
        EXPECT_EQ (saved, direct);

        // Moves the parameter away from the saved value. Without this a restore that did nothing
        // would pass as well.
        hosted->getParameters()[index]->setValueNotifyingHost (0.9f);
        wrapper.setStateInformation (saved.getData(), (int) saved.getSize());

        juce::MemoryBlock again;
        wrapper.getStateInformation (again);
        EXPECT_EQ (again, saved);
        // Equal bytes show that the state came back, and this shows that the parameter itself
        // followed. The tolerance allows for rounding on the way through the state.
        EXPECT_NEAR (hosted->getParameters()[index]->getValue(), savedValue, 1.0e-3f);
    }
}

TEST (WrapperProcessor, PlaysANoteAndStopsAfterNoteOff)
{
    for (auto create : { &SynthFixture::createVst2Instance, &SynthFixture::createVst3Instance })
    {
        auto instance = create();
        ASSERT_NE (instance, nullptr);
        WrapperProcessor wrapper (std::move (instance));
        wrapper.prepareToPlay (44100.0, 512);

        juce::MidiBuffer midi;
        // Silence before the first note shows that the level measured next comes from the note.
        // Four blocks of 512 at 44100 Hz are about 46 ms.
        EXPECT_LT (SynthFixture::renderRms (wrapper, midi, 4), 1.0e-6f);

        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        // Twenty blocks are about 0.23 s, which gives the sound time to rise above the threshold.
        EXPECT_GT (SynthFixture::renderRms (wrapper, midi, 20), 0.01f);

        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
        SynthFixture::renderRms (wrapper, midi, 400);   // about 4.6 s of release
        // The limit is looser than the one before the note, as a release may leave a faint
        // remainder.
        EXPECT_LT (SynthFixture::renderRms (wrapper, midi, 4), 1.0e-4f);

        wrapper.releaseResources();
    }
}

TEST (WrapperProcessor, ProgramsAndCapabilitiesAreTheSynths)
{
    auto wrapper = wrapVst2();
    ASSERT_NE (wrapper, nullptr);
    auto* hosted = wrapper->getHostedInstance();

    EXPECT_EQ (wrapper->getNumPrograms(), hosted->getNumPrograms());
    // Program 1 is selected next, so the synth needs at least two.
    EXPECT_GT (wrapper->getNumPrograms(), 1);
    wrapper->setCurrentProgram (1);
    // Selected through the wrapper and read from the synth, so an index the wrapper kept to itself
    // would fail here.
    EXPECT_EQ (hosted->getCurrentProgram(), 1);
    EXPECT_EQ (wrapper->getProgramName (1), hosted->getProgramName (1));
    EXPECT_EQ (wrapper->acceptsMidi(), hosted->acceptsMidi());
    EXPECT_EQ (wrapper->producesMidi(), hosted->producesMidi());
    EXPECT_EQ (wrapper->hasEditor(), hosted->hasEditor());
    EXPECT_EQ (wrapper->getTailLengthSeconds(), hosted->getTailLengthSeconds());
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
