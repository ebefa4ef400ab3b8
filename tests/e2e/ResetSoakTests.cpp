// "Reset to default state" a hundred times in a row while the audio device
// runs: the synth plays afterwards, and memory stays flat (leaks themselves
// are the sanitizer runs' business).
#include "support/JackPortMonitor.h"
#include "support/JackServer.h"
#include "support/WindowUnderTest.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace sorvenax;

using namespace WindowUnderTest;

namespace
{
    size_t residentBytes()
    {
        std::ifstream statm ("/proc/self/statm");
        size_t pages = 0, resident = 0;
        statm >> pages >> resident;
        return resident * (size_t) ::sysconf (_SC_PAGESIZE);
    }

    void resetOnce (juce::StandaloneFilterWindow& window)
    {
        juce::StandaloneFilterWindow::menuCallback (juce::StandaloneFilterWindow::resetToDefaultsItemId, &window);
        pumpMessages (5);
    }
}

TEST (ResetSoak, AHundredResetsWhileAudioRunsKeepPlayingAndMemoryFlat)
{
    JackServer jack;
    ASSERT_TRUE (jack.isRunning()) << jack.getStartError();
    jack.makeDefaultForThisProcess();

    ScopedSynthLocation synth;
    ScopedAlertRecorder alerts;
    juce::PropertySet settings;

    auto window = create (&settings);
    auto* holder = window->getPluginHolder();
    auto* device = holder->deviceManager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    ASSERT_TRUE (device->isPlaying());

    // The first resets fill the caches that stay (fonts, the plug-in's module).
    for (int i = 0; i < 10; ++i)
        resetOnce (*window);

    const auto before = residentBytes();

    for (int i = 0; i < 90; ++i)
        resetOnce (*window);

    const auto after = residentBytes();
    const auto growthPerReset = ((double) after - (double) before) / 90.0;
    std::printf ("resident: %.1f MB after 10 resets, %.1f MB after 100 (%.1f kB per reset)\n",
                 (double) before / 1.0e6, (double) after / 1.0e6, growthPerReset / 1.0e3);

    EXPECT_TRUE (alerts.alerts.empty());
    EXPECT_EQ (holder->deviceManager.getCurrentAudioDevice(), device);
    EXPECT_TRUE (device->isPlaying());

    // A leak of the synth instance or its editor would be megabytes a reset.
    // Under the sanitizers freed memory is held back on purpose (and leaks
    // are reported by LeakSanitizer instead), so resident size says nothing.
   #if ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__)
    EXPECT_LT (growthPerReset, 256.0 * 1024.0);
   #endif

    // The hundredth synth plays.
    JackPortMonitor monitor (jack.getName(), 2);
    ASSERT_TRUE (monitor.isActive());
    ASSERT_TRUE (monitor.connectFrom ("SorvenaX:out_1", 0));
    ASSERT_TRUE (monitor.connectFrom ("SorvenaX:out_2", 1));
    monitor.restartMeasurement();
    holder->player.getMidiMessageCollector().addMessageToQueue (
        juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100).withTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001));
    EXPECT_TRUE (pumpUntil ([&] { return monitor.getPeak() > 0.01f; }, 5000));
}
