// Damaged saved states, seeded and bounded, against the stand-in synth loaded
// through the framework's own VST 2 and VST 3 formats: whatever passes the
// check is loaded and played, so a check that lets a lying header through
// shows here as a crash, or as an invalid read under AddressSanitizer.
#include "wrapper/state/SavedStateCheck.h"
#include "support/SavedStateBlobs.h"
#include "support/SynthFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <limits>

using namespace sorvenax;

using namespace SavedStateBlobs;

namespace
{
    constexpr int numCasesPerFormat = 1500;
    constexpr juce::int64 seed = 0x50525645;

    // Values that make a count lie, and small ones that make it almost right.
    const juce::int32 telling[] { 0, 1, -1, 2, 3, 4, 8, 56, 60, 155, 156, 160, 1223, 1224, 1225, 65535,
                                  0x3fffffff, 0x40000000, 0x7fffffff, std::numeric_limits<juce::int32>::min() };

    using Mutation = std::function<juce::MemoryBlock (juce::Random&, const juce::MemoryBlock&)>;

    juce::MemoryBlock randomBytes (juce::Random& r, size_t maxSize)
    {
        juce::MemoryBlock block ((size_t) r.nextInt ((int) maxSize + 1));
        r.fillBitsRandomly (block.getData(), block.getSize());
        return block;
    }

    juce::MemoryBlock truncated (juce::Random& r, const juce::MemoryBlock& seedState)
    {
        return { seedState.getData(), (size_t) r.nextInt ((int) seedState.getSize()) };
    }

    juce::MemoryBlock withBytesChanged (juce::Random& r, const juce::MemoryBlock& seedState)
    {
        auto block = seedState;

        for (int n = 1 + r.nextInt (8); --n >= 0 && block.getSize() > 0;)
            block[(size_t) r.nextInt ((int) block.getSize())] = (char) r.nextInt (256);

        return block;
    }

    // A word-aligned field of the header region (where every count of the
    // VST 2 forms lies) gets a telling value, in either byte order.
    juce::MemoryBlock withCountLying (juce::Random& r, const juce::MemoryBlock& seedState)
    {
        auto block = seedState;
        const auto region = (int) juce::jmin ((size_t) 240, block.getSize());

        if (region < 4)
            return block;

        const auto offset = (size_t) (r.nextInt (region / 4) * 4);
        const auto value = telling[r.nextInt ((int) std::size (telling))];

        if (r.nextBool())
            setBigEndian (block, offset, value);
        else
            block.copyFrom (&value, (int) offset, 4);

        return block;
    }

    juce::MemoryBlock extended (juce::Random& r, const juce::MemoryBlock& seedState)
    {
        auto block = seedState;
        auto tail = randomBytes (r, 64);
        block.append (tail.getData(), tail.getSize());
        return block;
    }

    struct FuzzCounts { int loaded = 0, refused = 0; };

    // Each case goes through the check; what passes is loaded and one block played.
    FuzzCounts fuzz (juce::AudioPluginInstance& synth, const std::vector<juce::MemoryBlock>& seeds,
                     const std::vector<Mutation>& mutations, juce::Random& random)
    {
        FuzzCounts counts;
        synth.prepareToPlay (44100.0, 512);
        juce::AudioBuffer<float> buffer (juce::jmax (2, synth.getTotalNumOutputChannels()), 512);
        juce::MidiBuffer midi;

        for (int i = 0; i < numCasesPerFormat; ++i)
        {
            const auto& seedState = seeds[(size_t) random.nextInt ((int) seeds.size())];
            const auto blob = mutations[(size_t) random.nextInt ((int) mutations.size())] (random, seedState);

            if (! SavedStateCheck::canLoad (synth, blob.getData(), blob.getSize()))
            {
                ++counts.refused;
                continue;
            }

            ++counts.loaded;
            synth.setStateInformation (blob.getData(), (int) blob.getSize());

            midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
            buffer.clear();
            synth.processBlock (buffer, midi);
            midi.clear();
        }

        synth.releaseResources();
        return counts;
    }

    std::vector<Mutation> commonMutations()
    {
        return {
            [] (juce::Random& r, const juce::MemoryBlock&) { return randomBytes (r, 600); },
            truncated, withBytesChanged, withCountLying, extended,
        };
    }

}

TEST (SavedStateFuzz, Vst2StatesThatPassAreSafeToLoad)
{
    auto synth = SynthFixture::createVst2Instance();
    ASSERT_NE (synth, nullptr);
    const auto numParams = synth->getParameters().size();
    const std::vector<float> values ((size_t) numParams, 0.25f);

    // The forms the host reads: its own chunks, and programs and banks of
    // parameter values as a synth without chunks has them.
    const std::vector<juce::MemoryBlock> seeds {
        SynthFixture::stateOf (*synth, false),
        SynthFixture::stateOf (*synth, true),
        program (numParams, values),
        bank (2, { program (numParams, values), program (numParams, values) }),
        bank (1, { program (3, { 0.1f, 0.2f, 0.3f }) }),
    };

    juce::Random random (seed);
    const auto counts = fuzz (*synth, seeds, commonMutations(), random);

    EXPECT_GT (counts.loaded, numCasesPerFormat / 20) << "the cases hardly reach the loader";
    EXPECT_GT (counts.refused, numCasesPerFormat / 4);
    std::cout << "VST 2: " << counts.loaded << " loaded, " << counts.refused << " refused (seed " << seed << ")\n";
}

TEST (SavedStateFuzz, Vst3StatesThatPassAreSafeToLoad)
{
    auto synth = SynthFixture::createVst3Instance();
    ASSERT_NE (synth, nullptr);

    juce::MemoryBlock written;
    synth->getStateInformation (written);
    const auto component = componentOf (written);
    ASSERT_GT (component.getSize(), 0u);

    const std::vector<juce::MemoryBlock> seeds {
        written,
        withComponent (written, withJuceTrailer (component, 20, 20)),
    };

    // Besides the outer bytes, the component's own bytes are changed and
    // wrapped again, so the cases reach the plug-in's reader and its trailer.
    auto mutations = commonMutations();
    const auto insideComponent = [] (Mutation inner)
    {
        return [inner] (juce::Random& r, const juce::MemoryBlock& state)
        {
            return withComponent (state, inner (r, componentOf (state)));
        };
    };

    const auto lyingTrailer = [] (juce::Random& r, const juce::MemoryBlock& state)
    {
        const auto inner = componentOf (state);
        const auto claimed = r.nextBool() ? (juce::uint64) (juce::int64) telling[r.nextInt ((int) std::size (telling))]
                                          : (juce::uint64) r.nextInt ((int) inner.getSize() + 64);
        return withComponent (state, withJuceTrailer (inner, (size_t) r.nextInt (32), claimed));
    };

    for (auto inner : { Mutation (truncated), Mutation (withBytesChanged), Mutation (extended) })
        mutations.push_back (insideComponent (inner));

    mutations.push_back (lyingTrailer);
    mutations.push_back (lyingTrailer);

    juce::Random random (seed + 3);
    const auto counts = fuzz (*synth, seeds, mutations, random);

    EXPECT_GT (counts.loaded, numCasesPerFormat / 10) << "the cases hardly reach the loader";
    EXPECT_GT (counts.refused, numCasesPerFormat / 10);
    std::cout << "VST 3: " << counts.loaded << " loaded, " << counts.refused << " refused (seed " << seed + 3 << ")\n";
}
