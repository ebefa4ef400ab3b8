// The Audio/MIDI settings dialog on a real device: a JACK server of the
// test's own.
#include "support/JackServer.h"
#include "support/SettingsDialogUnderTest.h"

#include <gtest/gtest.h>

using namespace juce;
using namespace sorvenax;

namespace
{
using namespace SettingsDialogUnderTest;

// On a real device, the selector's controls show what it was allowed.
class SettingsDialogOnJackTest : public SettingsDialogTest
{
protected:
    // GTEST_SKIP returns from SetUp, and gtest then leaves out the test body, so a machine where
    // no JACK server starts reports a skip with the reason and not a failure.
    void SetUp() override
    {
        if (! jack.isRunning())
            GTEST_SKIP() << jack.getStartError();

        // This has to come before the body's first makeHolder, so that the device opened there is
        // on this server.
        jack.makeDefaultForThisProcess();
    }

    // Finds a box by what it offers, a part of one item's text being enough. The first match in
    // the order of the descendants wins, and nullptr means no box has such an item, so callers
    // check before use.
    static ComboBox* findComboWithItem (Component& root, const String& itemTextPart)
    {
        for (auto* box : findDescendants<ComboBox> (root))
            for (int i = 0; i < box->getNumItems(); ++i)
                if (box->getItemText (i).contains (itemTextPart))
                    return box;

        return nullptr;
    }

    // gtest builds a new fixture for each test, so no two tests share a server.
    JackServer jack;
};

TEST_F (SettingsDialogOnJackTest, ChannelControlsFollowConfigurationAndProcessorBuses)
{
    struct Case { PluginInOuts config; ProcessorKind kind; bool expectInputs, expectOutputs; };

    for (auto c : { Case { { 0, 2 },   ProcessorKind::builtSynth,     false, true },   // the application's own case
                    Case { { 1, 2 },   ProcessorKind::builtSynth,     true,  true },   // no input bus: the configuration's 1
                    Case { { 0, 2 },   ProcessorKind::stereoInAndOut, true,  true },   // a stereo input bus wins over 0
                    Case { { 0, 2 },   ProcessorKind::noBuses,        false, true },   // no output bus: the configuration's 2
                    Case { { 1, 0 },   ProcessorKind::noBuses,        true,  false },
                    Case { { -1, -2 }, ProcessorKind::noBuses,        false, false } }) // negatives count as 0
    {
        SCOPED_TRACE (String (c.config.inputChannels) + "/" + String (c.config.outputChannels) + " kind " + String ((int) c.kind));
        makeHolder (c.config);
        replaceProcessor (c.kind);
        // On another device type the label checks below would say nothing about JACK.
        ASSERT_EQ (holder->deviceManager.getCurrentAudioDeviceType(), "JACK");

        auto* content = openDialog();
        ASSERT_NE (content, nullptr);
        EXPECT_EQ (showsLabel (*content, "Input:"), c.expectInputs);
        EXPECT_EQ (showsLabel (*content, "Output:"), c.expectOutputs);
        EXPECT_EQ (showsLabel (*content, "Active output channels:"), c.expectOutputs);
        // Clears this round away before the next makeHolder. gtest calls TearDown once more after
        // the body, so it must bear two calls in a row.
        TearDown();
    }
}

TEST_F (SettingsDialogOnJackTest, ChoicesTakeEffectAtOnceAndTheNextStartUsesThem)
{
    makeHolder ({ 0, 2 });
    ASSERT_NE (holder->deviceManager.getCurrentAudioDevice(), nullptr);
    ASSERT_EQ (holder->deviceManager.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 512);

    auto* content = openDialog();
    ASSERT_NE (content, nullptr);

    // JACK offers only its server's period.
    auto* bufferSizes = findComboWithItem (*content, "samples (");
    ASSERT_NE (bufferSizes, nullptr);
    ASSERT_EQ (bufferSizes->getNumItems(), 1);
    // The selector uses the size itself as the item's id, so 512 is samples, not a position in the
    // list.
    EXPECT_EQ (bufferSizes->getSelectedId(), 512);
    bufferSizes->setSelectedId (512, sendNotificationSync);
    EXPECT_EQ (holder->deviceManager.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 512);

    // A device type chosen in the dialog is the device manager's at once.
    auto* types = findComboWithItem (*content, "ALSA");
    ASSERT_NE (types, nullptr);
    // The synchronous notification runs the selector's handler before setText returns, so the
    // manager can be checked on the next line. JUCE rebuilds the panel below the type box on such
    // a change, so bufferSizes must not be used from here on.
    types->setText ("ALSA", sendNotificationSync);
    EXPECT_EQ (holder->deviceManager.getCurrentAudioDeviceType(), "ALSA");
    EXPECT_EQ (holder->deviceManager.getCurrentAudioDevice(), nullptr);   // no sound card here

    types->setText ("JACK", sendNotificationSync);
    EXPECT_EQ (holder->deviceManager.getCurrentAudioDeviceType(), "JACK");
    ASSERT_NE (holder->deviceManager.getCurrentAudioDevice(), nullptr);

    // Cancelling only takes full effect through the message loop, hence the pumping. The dialog
    // works on the holder's device manager, so it goes first.
    ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpMessages (50);
    holder.reset();

    auto stored = parseXML (settings.getValue ("audioSetup"));
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getTagName(), "DEVICESETUP");
    // The last choice counts: JACK, not the ALSA chosen in between.
    EXPECT_EQ (stored->getStringAttribute ("deviceType"), "JACK");
    EXPECT_TRUE (stored->getStringAttribute ("audioOutputDeviceName").isNotEmpty()) << settings.getValue ("audioSetup");

    // The next holder opens the stored setup.
    makeHolder ({ 0, 2 });
    auto* device = holder->deviceManager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (holder->deviceManager.getCurrentAudioDeviceType(), "JACK");
    EXPECT_EQ (device->getCurrentBufferSizeSamples(), 512);
    EXPECT_EQ (device->getActiveOutputChannels().countNumberOfSetBits(), 2);
    // JUCE returns null here while only a default device is in use, so a result shows that the
    // stored setup was taken up.
    EXPECT_NE (holder->deviceManager.createStateXml(), nullptr);
}

} // namespace
