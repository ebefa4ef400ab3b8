// The check a saved state passes before it reaches the hosted synth: every
// state the framework's formats write passes it, and every header that lies
// about the block it is in is refused, whichever count lies.
#include "wrapper/state/SavedStateCheck.h"
#include "support/MinimalVst2Plugin.h"
#include "support/SavedStateBlobs.h"
#include "support/SynthFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace sorvenax;

using namespace SavedStateBlobs;

namespace
{
    // The limits handed to the VST 2 check in the table below, where no synth is loaded. A program
    // may claim fewer parameters than this, but a bank of 9 programs is refused where one of 8
    // passes.
    constexpr int standInParams = 1224;
    constexpr int standInPrograms = 8;
    constexpr auto intMax = std::numeric_limits<juce::int32>::max();
    constexpr auto intMin = std::numeric_limits<juce::int32>::min();

    std::vector<float> values (size_t count, float value = 0.5f)   { return std::vector<float> (count, value); }

    // A fixed pattern for chunk contents: 1, 8, 15 and so on, wrapping at 256. As 7 and 256 share
    // no factor, no value comes twice within 256 bytes.
    juce::MemoryBlock bytes (size_t count)
    {
        juce::MemoryBlock block (count);
        for (size_t i = 0; i < count; ++i)
            block[i] = (char) (i * 7 + 1);
        return block;
    }

    // Puts each parameter at least 0.3 away from its default: a default of 0 goes to 0.8, one of
    // 0.5 goes to 0.2. A state that was silently not loaded would then show up as a difference.
    void moveEveryParameter (juce::AudioProcessor& processor)
    {
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 0.8f : 0.2f);
    }

    // One block and the answer expected for it. The last member has a default, so rows that do not
    // care about the current program leave it out.
    struct Vst2Case
    {
        const char* what;
        juce::MemoryBlock blob;
        bool loadable;
        // The index the synth is on when the state arrives. The bank must hold that slot whatever
        // count it claims: claiming 1 but holding 3 programs passes with index 2, while index 3
        // with three held, or -1, is refused.
        int currentProgram = 0;
    };

    // Claims exactly as many programs as it holds, so that only the number itself can make the
    // check refuse the bank.
    juce::MemoryBlock bankOf (int numPrograms, const juce::MemoryBlock& eachProgram)
    {
        return bank (numPrograms, std::vector<juce::MemoryBlock> ((size_t) numPrograms, eachProgram));
    }
}

//==============================================================================
TEST (SavedStateCheck, PassesEveryStateTheFormatsWriteAndTheSynthTakesItBack)
{
    // The flag picks both the way the state is written and the way it is loaded: the current
    // program alone, or everything the instance has.
    struct Written { const char* what; std::function<std::unique_ptr<juce::AudioPluginInstance>()> create; bool currentProgramOnly; };

    const Written cases[] {
        { "stand-in VST 2, bank chunk",       SynthFixture::createVst2Instance, false },
        { "stand-in VST 2, program chunk",    SynthFixture::createVst2Instance, true },
        { "stand-in VST 3",                   SynthFixture::createVst3Instance, false },
        { "VST 2 without chunks, bank",       MinimalVst2Plugin::create,        false },
        { "VST 2 without chunks, program",    MinimalVst2Plugin::create,        true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto source = c.create();
        ASSERT_NE (source, nullptr);

        // Leaves the first program where the synth has at least three, so that the state is not
        // simply that of a fresh instance. The guard keeps index 2 valid for synths with fewer.
        if (source->getNumPrograms() > 2)
            source->setCurrentProgram (2);

        // Done after the program is chosen, so that the moved values belong to the program that is
        // current when the state is written.
        moveEveryParameter (*source);
        const auto written = SynthFixture::stateOf (*source, c.currentProgramOnly);
        ASSERT_GT (written.getSize(), 0u);

        // A second, untouched instance: if the source took its own state back, the comparison at
        // the end would hold even if loading did nothing.
        auto target = c.create();
        ASSERT_TRUE (SavedStateCheck::canLoad (*target, written.getData(), written.getSize()));

        // The state must go back through the call that matches the one it was written with.
        if (c.currentProgramOnly)
            target->setCurrentProgramStateInformation (written.getData(), (int) written.getSize());
        else
            target->setStateInformation (written.getData(), (int) written.getSize());

        // Written out again, the state must match byte for byte, which shows that the block the
        // check passed was also taken in full.
        EXPECT_EQ (SynthFixture::stateOf (*target, c.currentProgramOnly), written);
    }
}

TEST (SavedStateCheck, RefusesEveryVst2CountThatLiesAboutTheBlock)
{
    // A program is a 28-byte header, a 28-byte name and 4 bytes per parameter, so this one takes
    // 56 + 4 * 1224 = 4952 bytes.
    const auto goodProgram = program (standInParams, values (standInParams));
    // 56 + 3 * 4 = 68 bytes; the cuts at 27, 28 and 40 fall inside its header, right after it and
    // inside its name.
    const auto smallProgram = program (3, values (3));

    // Sets the claimed count apart from the values really held, which is the kind of lie most of
    // the program rows are about.
    auto programOnly = [] (int claimed, size_t held) { return program (claimed, values (held)); };

    // Takes the block by value, so the shared good program stays intact for the other rows.
    auto withField = [] (juce::MemoryBlock block, size_t offset, juce::int32 value)
    {
        setBigEndian (block, offset, value);
        return block;
    };

    auto cut = [] (const juce::MemoryBlock& block, size_t size) { return juce::MemoryBlock (block.getData(), size); };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    // Rows marked true fix what must not be refused: a NaN at index 1224 passes because the
    // synth's parameters end at 1223, and a later program may claim fewer parameters than the
    // first. The overflow row claims 0x40000000 parameters, whose 4 bytes each make 2^32, which is
    // 0 in 32 bits and would look tiny. Negative chunk sizes need a test of their own, since
    // adding one to an offset gives an end that still lies inside the block. The name of exactly
    // 28 characters fills its field and leaves no room for a NUL.
    std::vector<Vst2Case> cases {
        { "program, as written",                           goodProgram, true },
        { "program, 1224 parameters claimed in 60 bytes",  programOnly (standInParams, 1), false },
        { "program, one parameter more than held",         programOnly (4, 3), false },
        { "program, INT_MAX parameters",                   programOnly (intMax, 3), false },
        { "program, negative parameter count",             programOnly (-1, 3), false },
        { "program, fewer parameters than the synth has",  programOnly (3, 3), true },
        { "program, a NaN parameter",                      program (3, { 0.5f, nan, 0.5f }), false },
        { "program, an infinite parameter",                program (3, { 0.5f, 0.5f, -inf }), false },
        { "program, a NaN past the synth's parameters",    [&] { auto v = values (standInParams + 1); v.back() = nan; return program (standInParams + 1, v); }(), true },
        { "program, name without its end",                 program (3, values (3), "a name of exactly 28 chars!!"), false },
        { "program, too short for its name",               cut (smallProgram, 40), false },
        { "program, a newer version",                      withField (smallProgram, versionAt, 2), false },
        { "program, magic of another kind",                [&] { auto b = smallProgram; b.copyFrom ("FxCh", 8, 4); return b; }(), false },
        { "program, magic byte-swapped",                   [&] { auto b = smallProgram; b.copyFrom ("KncC", 0, 4); b.copyFrom ("kCxF", 8, 4); return b; }(), true },
        { "header only",                                   cut (smallProgram, 28), false },
        { "less than a header",                            cut (smallProgram, 27), false },

        { "bank, as written",                              bank (3, { goodProgram, goodProgram, goodProgram }), true },
        { "bank without programs, the current one held",   bank (0, { smallProgram }), true },
        { "bank without programs and without a slot",      bank (0, {}), false },
        { "bank, one program more than held",              bank (4, { goodProgram, goodProgram, goodProgram }), false },
        { "bank, INT_MAX programs",                        bank (intMax, { smallProgram }), false },
        { "bank, negative program count",                  bank (-1, { smallProgram }), false },
        { "bank, program length overflowing int",          bank (2, { programOnly (0x40000000, 3), smallProgram }), false },
        { "bank, INT_MAX parameters per program",          bank (1, { programOnly (intMax, 3) }), false },
        { "bank, negative parameters per program",         bank (1, { programOnly (intMin, 3) }), false },
        { "bank, a later program claims more parameters",  bank (2, { smallProgram, [&] { auto b = programOnly (4, 3); return b; }() }), false },
        { "bank, a later program claims fewer",            bank (2, { smallProgram, [&] { auto v = values (3); auto b = program (2, v); return b; }() }), true },
        { "bank, a later program is no program",           bank (2, { smallProgram, [&] { auto b = smallProgram; b.copyFrom ("XXXX", 8, 4); return b; }() }), false },
        { "bank, a later program with a NaN",              bank (2, { smallProgram, program (3, { nan, 0.0f, 0.0f }) }), false },
        { "bank cut inside its last program",              cut (bank (2, { smallProgram, smallProgram }), bankProgramsAt + 2 * smallProgram.getSize() - 1), false },
        { "bank cut inside its first program's header",    cut (bank (1, { smallProgram }), bankProgramsAt + 30), false },
        { "bank, current program held past the count",     bank (1, { smallProgram, smallProgram, smallProgram }), true, 2 },
        { "bank, current program past what is held",       bank (3, { smallProgram, smallProgram, smallProgram }), false, 3 },
        { "bank, current program negative",                bank (1, { smallProgram }), false, -1 },
        { "bank, as many programs as the synth has",       bankOf (standInPrograms, smallProgram), true },
        { "bank, one program more than the synth has",     bankOf (standInPrograms + 1, smallProgram), false },
        { "bank, 100,000 well-formed programs",            bankOf (100000, program (0, {})), false },

        { "bank chunk, as written",                        bankChunk (100, bytes (100)), true },
        { "bank chunk, empty",                             bankChunk (0, {}), true },
        { "bank chunk, one byte more than held",           bankChunk (101, bytes (100)), false },
        { "bank chunk, INT_MAX bytes",                     bankChunk (intMax, bytes (100)), false },
        { "bank chunk, -1 bytes",                          bankChunk (-1, bytes (200)), false },
        { "bank chunk, -150 bytes",                        bankChunk (-150, bytes (200)), false },
        { "bank chunk cut before its size",                cut (bankChunk (0, {}), bankChunkSizeAt + 2), false },
        { "program chunk, as written",                     programChunk (100, bytes (100)), true },
        { "program chunk, one byte more than held",        programChunk (101, bytes (100)), false },
        { "program chunk, INT_MIN bytes",                  programChunk (intMin, bytes (100)), false },
        { "program chunk, name without its end",           programChunk (10, bytes (10), "a name of exactly 28 chars!!"), false },
        { "program chunk cut inside its name",             cut (programChunk (0, {}), 40), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Called with plain counts instead of an instance, so each row can choose its own current
        // program.
        EXPECT_EQ (SavedStateCheck::canLoadVst2 (c.blob.getData(), c.blob.getSize(), standInParams, c.currentProgram, standInPrograms), c.loadable);
    }
}

TEST (SavedStateCheck, RefusesEveryVst3CountThatLiesAboutTheBlock)
{
    // 40 bytes stand for the plug-in's own state; the trailer rows below count from this size.
    const auto plugin = bytes (40);
    // The framework's base64 text starts with the byte count in decimal and a dot, here "40.".
    // That count is what the rows below falsify, by putting another number before the dot.
    const auto text = [] (const juce::MemoryBlock& block) { return block.toBase64Encoding(); };
    // Holds privateSize bytes of private data but writes claimed as their size, so the two can
    // disagree.
    const auto trailed = [&] (size_t privateSize, juce::uint64 claimed) { return text (withJuceTrailer (plugin, privateSize, claimed)); };

    // Only one byte of the magic changes; the XML behind it stays good, so the refusal can come
    // from nothing else.
    juce::MemoryBlock wrongMagic = vst3State (text (plugin), {});
    wrongMagic[0] = 'X';
    juce::MemoryBlock noLength = vst3State (text (plugin), {});
    // The length follows the four bytes of magic. The helper writes big-endian, which makes no
    // difference for zero.
    setBigEndian (noLength, 4, 0);

    // One usable part is enough: a component text without a count is skipped if a controller is
    // there, and refused alone. Of the trailer claims, 12 and 12 + 40 = 52 pass, while 53 is
    // refused; 2^64 - 1 and 2^63 would turn negative if read as signed. In the rows with broken
    // UTF-8 the length is true, 8 + 1 = 9 and 3 + 1 + 5 + 1 = 10 bytes, so the fault is the
    // sequence alone: 0xf0 announces three more bytes and 0xe2 two, and neither gets them.
    const struct { const char* what; juce::MemoryBlock blob; bool loadable; } cases[] {
        { "component and controller",                    vst3State (text (plugin), text (bytes (8))), true },
        { "component only",                              vst3State (text (plugin), {}), true },
        { "controller only",                             vst3State ({}, text (bytes (8))), true },
        { "neither part",                                vst3State ({}, {}), false },
        { "component text without a count: skipped",    vst3State ("no count here", text (bytes (8))), true },
        { "component text without a count, alone",       vst3State ("no count here", {}), false },
        { "component count more than its text holds",   vst3State ("4000." + text (plugin).fromFirstOccurrenceOf (".", false, false), {}), false },
        { "component count past int",                    vst3State ("99999999999.ABCD", {}), false },
        { "component count negative",                    vst3State ("-8.ABCDEFGHIJKL", {}), false },
        { "controller count more than its text holds",  vst3State (text (plugin), "2000000000.ABCD"), false },
        { "JUCE trailer as written",                     vst3State (trailed (12, 12), {}), true },
        { "JUCE trailer without private data",           vst3State (trailed (0, 0), {}), true },
        { "JUCE trailer claiming all bytes before it",   vst3State (trailed (12, 12 + 40), {}), true },
        { "JUCE trailer claiming one byte more",         vst3State (trailed (12, 12 + 40 + 1), {}), false },
        { "JUCE trailer claiming the whole block",       vst3State (trailed (12, 12 + 40 + 8 + 8 + 15), {}), false },
        { "JUCE trailer claiming 2^64 - 1",              vst3State (trailed (12, ~(juce::uint64) 0), {}), false },
        { "JUCE trailer claiming 2^63",                  vst3State (trailed (12, (juce::uint64) 1 << 63), {}), false },
        { "not the framework's XML wrapping",            wrongMagic, false },
        { "an XML length of 0",                          noLength, false },
        { "not XML inside the wrapping",                 [] { juce::MemoryOutputStream out; out.writeInt (0x21324356); out.writeInt (5); out << "<<<<<"; return out.getMemoryBlock(); }(), false },
        { "a VST 2 bank chunk",                          bankChunk (10, bytes (10)), false },
        { "XML text ending in the first byte of a UTF-8 sequence",
          [] { juce::MemoryOutputStream out; out.writeInt (0x21324356); out.writeInt (9); out << "<a>x</a>"; out.writeByte ((char) 0xf0); return out.getMemoryBlock(); }(), false },
        { "XML text with a sequence cut short inside it",
          [] { juce::MemoryOutputStream out; out.writeInt (0x21324356); out.writeInt (10); out << "<a>"; out.writeByte ((char) 0xe2); out << "x</a>"; out.writeByte (0); return out.getMemoryBlock(); }(), false },
        { "XML text with real UTF-8 in it",
          [] {
              juce::XmlElement state ("VST3PluginState");
              // One sequence of two bytes and one of three, both complete: the check must refuse
              // broken sequences, not text beyond ASCII.
              state.setAttribute ("name", juce::String (juce::CharPointer_UTF8 ("Kl\xc3\xa4nge \xe2\x99\xab")));
              // Four zero bytes with a true count, so the component itself gives no reason to
              // refuse.
              state.createNewChildElement ("IComponent")->addTextElement (juce::MemoryBlock (4, true).toBase64Encoding());
              juce::MemoryBlock block;
              // Writes the magic and the length in front of the XML, the same wrapping the rows
              // above write by hand.
              juce::AudioProcessor::copyXmlToBinary (state, block);
              return block;
          }(), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Unlike the VST 2 check this one takes no counts from the synth: the block is judged by
        // itself.
        EXPECT_EQ (SavedStateCheck::canLoadVst3 (c.blob.getData(), c.blob.getSize()), c.loadable);
    }
}

//==============================================================================
// Cut anywhere, a state the VST 2 host writes no longer matches its header.
TEST (SavedStateCheck, RefusesEveryCutOfAWrittenVst2State)
{
    auto standIn = SynthFixture::createVst2Instance();
    auto minimal = MinimalVst2Plugin::create();
    ASSERT_NE (standIn, nullptr);
    ASSERT_NE (minimal, nullptr);

    const struct { const char* what; juce::AudioPluginInstance& instance; juce::MemoryBlock state; } cases[] {
        { "bank chunk",         *standIn, SynthFixture::stateOf (*standIn) },
        { "program chunk",      *standIn, SynthFixture::stateOf (*standIn, true) },
        { "bank",               *minimal, SynthFixture::stateOf (*minimal) },
        { "program",            *minimal, SynthFixture::stateOf (*minimal, true) },
        { "bank of parameters", *standIn, bank (3, { program (standInParams, values (standInParams)),
                                                     program (standInParams, values (standInParams)),
                                                     program (standInParams, values (standInParams)) }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The whole state has to pass first; otherwise the refusal of its cuts would prove nothing
        // about the cutting.
        ASSERT_TRUE (SavedStateCheck::canLoad (c.instance, c.state.getData(), c.state.getSize()));

        // Stops one byte short of the full size, which has just passed. The pointer stays the same
        // and only the size shrinks, from the empty block up. A plain if reports just the cuts
        // that pass, out of 14,856 or more for the bank of parameters.
        for (size_t size = 0; size < c.state.getSize(); ++size)
            if (SavedStateCheck::canLoad (c.instance, c.state.getData(), size))
                ADD_FAILURE() << "passed when cut to " << size << " of " << c.state.getSize() << " bytes";
    }
}

// The check answers for the instance it is given, in the format it was loaded with.
TEST (SavedStateCheck, AsksTheFormatTheInstanceWasLoadedWith)
{
    auto vst2 = SynthFixture::createVst2Instance();
    auto vst3 = SynthFixture::createVst3Instance();
    ASSERT_NE (vst2, nullptr);
    ASSERT_NE (vst3, nullptr);

    // Both are good states, each for its own format, so a refusal below can only come from asking
    // about the wrong one.
    const auto vst2State = SynthFixture::stateOf (*vst2);
    const auto vst3State = SynthFixture::stateOf (*vst3);

    EXPECT_TRUE  (SavedStateCheck::canLoad (*vst2, vst2State.getData(), vst2State.getSize()));
    EXPECT_FALSE (SavedStateCheck::canLoad (*vst2, vst3State.getData(), vst3State.getSize()));
    EXPECT_TRUE  (SavedStateCheck::canLoad (*vst3, vst3State.getData(), vst3State.getSize()));
    EXPECT_FALSE (SavedStateCheck::canLoad (*vst3, vst2State.getData(), vst2State.getSize()));

    // The 1224 parameters the loader would read are the instance's own.
    const auto lying = program (standInParams, values (1));
    // For 1224 parameters the block would need 4952 bytes, and it has 60.
    EXPECT_FALSE (SavedStateCheck::canLoad (*vst2, lying.getData(), lying.getSize()));

    // So are the programs a bank may set.
    const auto fullBank = bankOf (vst2->getNumPrograms(), program (3, values (3)));
    // Its programs claim 3 parameters, fewer than the synth has, which the check allows; so the
    // one program too many is all that sets this bank apart from the full one.
    const auto biggerBank = bankOf (vst2->getNumPrograms() + 1, program (3, values (3)));
    EXPECT_TRUE  (SavedStateCheck::canLoad (*vst2, fullBank.getData(), fullBank.getSize()));
    EXPECT_FALSE (SavedStateCheck::canLoad (*vst2, biggerBank.getData(), biggerBank.getSize()));
}
