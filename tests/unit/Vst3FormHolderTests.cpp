// The synth installed in its VST 3 form only: the holder keeps, restores and
// resets its sound as it does with the VST 2 form.
#include "standalone/StandalonePluginHolder.h"
#include "support/HolderTestEnvironment.h"
#include "wrapper/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace juce;
using namespace sorvenax;

namespace
{
    String formatOf (StandalonePluginHolder& holder)
    {
        // The cast gives null both for an empty holder and for a processor of another type. Either
        // way the empty string fails the comparison with "VST3" instead of crashing.
        auto* wrapper = dynamic_cast<WrapperProcessor*> (holder.processor.get());
        return wrapper != nullptr ? wrapper->getHostedInstance()->getPluginDescription().pluginFormatName : String();
    }

    void changeSomething (AudioProcessor& processor)
    {
        // The value jumps to the far side of the middle, 0.7 to 0.1 or 0.5 to 0.9, so the state
        // has to differ from what it was. The assertion leaves just this helper, not the test that
        // called it.
        auto* parameter = processor.getParameters()[0];
        ASSERT_NE (parameter, nullptr);
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.1f : 0.9f);
    }
}

TEST (Vst3FormHolder, StoresRestoresAndResetsTheSound)
{
    HolderTestEnvironment env (HolderTestEnvironment::Synth::installedVst3Only);

    // With no settings there is no stored sound to take up, so this is the synth's state as
    // created. The holder is gone again when the lambda returns, before the next one is made.
    const auto creationState = []
    {
        auto holder = makeApplicationHolder (nullptr);
        EXPECT_EQ (formatOf (*holder), "VST3");
        return SynthFixture::stateOf (*holder->processor);
    }();
    ASSERT_FALSE (creationState.isEmpty());

    MemoryBlock saved;

    {
        // The holder is declared after the settings it points to and so goes first at the end of
        // this block. The settings opened below then have to bring the sound back from what was
        // stored.
        auto settings = env.openSettings();
        auto holder = makeApplicationHolder (settings.get());
        changeSomething (*holder->processor);
        saved = SynthFixture::stateOf (*holder->processor);
        ASSERT_NE (saved, creationState);

        holder->savePluginState();
        EXPECT_EQ (settings->getValue ("filterState"), saved.toBase64Encoding());
    }

    auto settings = env.openSettings();
    auto holder = makeApplicationHolder (settings.get());
    ASSERT_EQ (formatOf (*holder), "VST3");
    EXPECT_EQ (SynthFixture::stateOf (*holder->processor), saved);

    // The reset as the options menu does it: the default sound, the same form.
    holder->stopProcessing();
    holder->deletePlugin();
    // The stored sound goes before the plug-in is created again. The holder above came up with
    // that sound, and this one has to come up with the creation state.
    settings->removeValue ("filterState");
    holder->createPlugin();
    holder->startProcessing();

    EXPECT_EQ (formatOf (*holder), "VST3");
    EXPECT_EQ (SynthFixture::stateOf (*holder->processor), creationState);
    EXPECT_TRUE (env.alerts.alerts.empty());
}
