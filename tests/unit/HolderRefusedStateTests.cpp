// A stored synth state whose bytes lie about themselves, met by the plug-in
// holder at start with the real stand-in synth: the synth keeps its default
// sound, the text the user stored is kept in a copy beside the settings file,
// and the next start is clean.
#include "standalone/StandalonePluginHolder.h"
#include "support/HolderTestEnvironment.h"
#include "support/SavedStateBlobs.h"

#include <gtest/gtest.h>

using namespace juce;
using namespace sorvenax;
using namespace SavedStateBlobs;

namespace
{
    Array<File> copiesBeside (const File& settingsFile)
    {
        return settingsFile.getParentDirectory().findChildFiles (File::findFiles, false, "*.unreadable*");
    }

    // The two faults met in the field, and their kin.
    std::vector<std::pair<const char*, String>> lyingStates()
    {
        return {
            { "program claiming 1224 parameters in 60 bytes", program (1224, { 0.5f }).toBase64Encoding() },
            { "bank whose program length overflows",         bank (2, { program (0x40000000, { 0.5f }), program (1, { 0.5f }) }).toBase64Encoding() },
            { "bank chunk claiming more than it holds",      bankChunk (1 << 20, MemoryBlock (16, true)).toBase64Encoding() },
            { "twelve bytes of garbage",                     "12.ABCDEFGHIJKLMNOP" },
        };
    }
}

TEST (HolderRefusedState, DefaultSoundTextKeptBesideTheFileNextStartClean)
{
    const auto defaultState = [] { HolderTestEnvironment env; return SynthFixture::stateOf (*makeApplicationHolder (nullptr)->processor); }();

    for (const auto& [what, text] : lyingStates())
    {
        SCOPED_TRACE (what);
        HolderTestEnvironment env;
        env.writeSettings ({ { "filterState", text.toStdString() }, { "windowX", "123" } });
        const auto before = env.getSettingsFile().loadFileAsString();

        {
            auto settings = env.openSettings();
            auto holder = makeApplicationHolder (settings.get());
            ASSERT_NE (holder->processor, nullptr);
            EXPECT_EQ (SynthFixture::stateOf (*holder->processor), defaultState);
        }

        const auto copies = copiesBeside (env.getSettingsFile());
        ASSERT_EQ (copies.size(), 1);
        EXPECT_EQ (copies[0].getFileName(), "SorvenaX.settings.unreadable");
        EXPECT_EQ (copies[0].loadFileAsString(), before);

        const auto onDisk = env.readSettingsFromDisk();
        EXPECT_EQ (onDisk.count ("filterState"), 0u);
        EXPECT_EQ (onDisk.count ("windowX") ? onDisk.at ("windowX") : "<absent>", "123");

        // The next start finds nothing to refuse and makes no second copy.
        {
            auto settings = env.openSettings();
            auto holder = makeApplicationHolder (settings.get());
            EXPECT_EQ (SynthFixture::stateOf (*holder->processor), defaultState);
            holder->savePluginState();
        }

        EXPECT_EQ (copiesBeside (env.getSettingsFile()).size(), 1);
        EXPECT_EQ (env.readSettingsFromDisk()["filterState"], defaultState.toBase64Encoding().toStdString());
    }
}

// Without a copy on disk the text is not given up: it stays where it is.
TEST (HolderRefusedState, TextStaysWhenNoCopyCanBeMade)
{
    HolderTestEnvironment env;
    auto settings = env.openSettings();
    const auto text = program (1224, { 0.5f }).toBase64Encoding();
    settings->setValue ("filterState", text);
    ASSERT_FALSE (env.getSettingsFile().existsAsFile());

    auto holder = makeApplicationHolder (settings.get());
    ASSERT_NE (holder->processor, nullptr);
    EXPECT_EQ (settings->getValue ("filterState"), text);
    EXPECT_TRUE (copiesBeside (env.getSettingsFile()).isEmpty());
}

// A state that passes is applied as before, and nothing is copied.
TEST (HolderRefusedState, SoundStateIsAppliedAndNothingCopied)
{
    HolderTestEnvironment env;
    MemoryBlock changed;

    {
        auto holder = makeApplicationHolder (nullptr);
        for (auto* parameter : holder->processor->getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 0.8f : 0.2f);
        changed = SynthFixture::stateOf (*holder->processor);
    }

    env.writeSettings ({ { "filterState", changed.toBase64Encoding().toStdString() } });
    auto settings = env.openSettings();
    auto holder = makeApplicationHolder (settings.get());
    EXPECT_EQ (SynthFixture::stateOf (*holder->processor), changed);
    EXPECT_TRUE (copiesBeside (env.getSettingsFile()).isEmpty());
}
