#pragma once

#include "linux/QuitRequestSignals.h"
#include "session/ManagedSession.h"
#include "settings/SettingsFileSaver.h"
#include "StandaloneFilterWindow.h"

namespace juce
{

// The application object: declares the process a VST client, owns the
// settings files and the main window, and handles quit requests.
class StandaloneFilterApp : public JUCEApplication,
                            private Timer
{
public:
    StandaloneFilterApp();

    const String getApplicationName() override;
    const String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const String& commandLine) override;
    void systemRequestedQuit() override;

    virtual StandaloneFilterWindow* createWindow();

    StandaloneFilterWindow* getMainWindow() const noexcept   { return mainWindow.get(); }
    ApplicationProperties& getApplicationProperties() noexcept { return appProperties; }

    // How long after a change the settings file is written.
    static constexpr int millisecondsBeforeSaving = 3000;

    // How long the end waits for the synth's audio processing to let go.
    static constexpr int millisecondsForStuckAudio = 5000;

private:
    void keepCopyOfUnreadableSettings();
    void saveWithoutDisplay();
    void startWithUserSettings();
    bool startPlaying (bool showWindow);
    bool startUnderSessionManager();
    void stopPlayingWithinDeadline();

    // Asks to quit again once a cancelled modal box has gone. Owned here:
    // a start that ends before it fires must not leave it behind.
    void timerCallback() override;

    ApplicationProperties appProperties;
    std::unique_ptr<sorvenax::SettingsFileSaver> settingsSaver;
    // Before the window: the window's settings live in the session's file.
    std::unique_ptr<sorvenax::ManagedSession> managedSession;
    std::unique_ptr<StandaloneFilterWindow> mainWindow;
    std::unique_ptr<sorvenax::QuitRequestSignals> quitRequestSignals;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneFilterApp)
};

} // namespace juce
