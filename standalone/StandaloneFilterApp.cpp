#include "StandaloneFilterApp.h"
#include "audio/StuckAudioDeadline.h"
#include "linux/DisplayAvailability.h"
#include "linux/DisplayLossHandler.h"
#include "settings/SettingsFileOptions.h"
#include "settings/UnreadableSettingsCopy.h"
#include "settings/UserHomeFolder.h"

#include <cstdio>

namespace juce
{

StandaloneFilterApp::StandaloneFilterApp()
{
    // Set to VST (not Standalone): it is what turns on the window restyling.
    PluginHostType::jucePlugInClientCurrentWrapperType = AudioProcessor::wrapperType_VST;

    sorvenax::useAccountHomeWhenHomeIsUnusable();
    appProperties.setStorageParameters (sorvenax::settingsFileOptions (getApplicationName()));
}

const String StandaloneFilterApp::getApplicationName()       { return "SorvenaX"; }
const String StandaloneFilterApp::getApplicationVersion()    { return "1.0.0"; }
bool StandaloneFilterApp::moreThanOneInstanceAllowed()       { return true; }
void StandaloneFilterApp::anotherInstanceStarted (const String&) {}

StandaloneFilterWindow* StandaloneFilterApp::createWindow()
{
    // Under a session manager nothing of the user's own file is read.
    auto* settings = managedSession != nullptr ? static_cast<PropertySet*> (managedSession->getSettings())
                                               : appProperties.getUserSettings();

    return new StandaloneFilterWindow (getApplicationName(),
                                       LookAndFeel::getDefaultLookAndFeel().findColour (ResizableWindow::backgroundColourId),
                                       settings,
                                       { StandalonePluginHolder::PluginInOuts { 0, 2 } });
}

// A settings file that exists but cannot be read would be overwritten at the
// next save; what the user stored in it is kept beside it first.
void StandaloneFilterApp::keepCopyOfUnreadableSettings()
{
    auto* userSettings = appProperties.getUserSettings();

    if (userSettings == nullptr || userSettings->isValidFile())
        return;

    sorvenax::keepUnreadableCopyOf (userSettings->getFile());
}

void StandaloneFilterApp::initialise (const String&)
{
    if (const auto missingDisplay = sorvenax::describeMissingDisplay())
    {
        std::fprintf (stderr, "%s: %s\n", getApplicationName().toRawUTF8(), missingDisplay->toRawUTF8());
        setApplicationReturnValue (1);
        quit();
        return;
    }

    if (! startUnderSessionManager())
        startWithUserSettings();
}

void StandaloneFilterApp::startWithUserSettings()
{
    keepCopyOfUnreadableSettings();

    if (auto* userSettings = appProperties.getUserSettings())
        settingsSaver = std::make_unique<sorvenax::SettingsFileSaver> (*userSettings, sorvenax::settingsFileOptions (getApplicationName()),
                                                             millisecondsBeforeSaving);

    startPlaying (true);
}

bool StandaloneFilterApp::startPlaying (bool showWindow)
{
    // Before the window: the alert for a missing synth shows while it is made.
    if (quitRequestSignals == nullptr)
        quitRequestSignals = std::make_unique<sorvenax::QuitRequestSignals> ([this] { systemRequestedQuit(); });

    mainWindow.reset (createWindow());

    // Without a synth the user has seen why; end writing nothing, and tell a
    // launcher or script that the start failed.
    if (mainWindow == nullptr || ! mainWindow->getPluginHolder()->hasProcessor())
    {
        setApplicationReturnValue (1);
        quit();
        return false;
    }

    if (settingsSaver != nullptr)
        settingsSaver->getSaveProblem().referTo (mainWindow->getPluginHolder()->settingsSaveProblem);

    mainWindow->setVisible (showWindow);

    sorvenax::setDisplayLossHandler ([this] { saveWithoutDisplay(); });
    return true;
}

// The display is gone: the window cannot be asked for its position, but
// the synth's state and the keys already set can still reach the file.
void StandaloneFilterApp::saveWithoutDisplay()
{
    if (mainWindow != nullptr)
        mainWindow->getPluginHolder()->savePluginState();

    if (settingsSaver != nullptr)
        settingsSaver->saveBeforeExit (500);
}

// A synth stuck in its audio processing holds the player's lock for good:
// what can be written without it is on disk first, and the wait for it ends.
void StandaloneFilterApp::stopPlayingWithinDeadline()
{
    if (mainWindow == nullptr || mainWindow->getPluginHolder() == nullptr || ! mainWindow->getPluginHolder()->hasProcessor())
        return;

    mainWindow->storeSettingsBeforeEnding();

    if (settingsSaver != nullptr)
        settingsSaver->saveBeforeExit();

    const sorvenax::StuckAudioDeadline deadline (millisecondsForStuckAudio,
                                                 getApplicationName() + ": the synth stopped responding (its audio processing has not returned for "
                                                     + String (millisecondsForStuckAudio / 1000) + " seconds); ending without it");
    mainWindow->getPluginHolder()->stopProcessing();
}

void StandaloneFilterApp::timerCallback()
{
    stopTimer();
    systemRequestedQuit();
}

void StandaloneFilterApp::shutdown()
{
    stopTimer();
    stopPlayingWithinDeadline();
    mainWindow.reset();
    managedSession.reset();

    // What this run changed is lost: a script or launcher is told.
    if (settingsSaver != nullptr && ! settingsSaver->saveBeforeExit())
        setApplicationReturnValue (1);

    appProperties.saveIfNeeded();

    // Only now: a second quit signal must not cut the writes above short.
    quitRequestSignals.reset();
}

void StandaloneFilterApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->getPluginHolder()->savePluginState();

    if (ModalComponentManager::getInstance()->cancelAllModalComponents())
        startTimer (100);
    else
        quit();
}

} // namespace juce
