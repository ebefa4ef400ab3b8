// The application object's part under a session manager.
#include "../StandaloneFilterApp.h"

namespace juce
{

extern const char* const* juce_argv;

bool StandaloneFilterApp::startUnderSessionManager()
{
    // The name it was started by, as the session manager must start it again.
    const String executableName (juce_argv != nullptr && juce_argv[0] != nullptr ? CharPointer_UTF8 (juce_argv[0])
                                                                                   : CharPointer_UTF8 ("SorvenaX"));

    sorvenax::ManagedSession::Application application;

    application.start = [this] (PropertiesFile&, bool showWindow) -> Component*
    {
        if (! startPlaying (showWindow))
            return nullptr;

        // The session manager quits; the close button only hides.
        mainWindow->closeButtonOnlyHides = true;
        return mainWindow.get();
    };

    application.storeState = [this]
    {
        if (mainWindow != nullptr)
            mainWindow->getPluginHolder()->savePluginState();
    };

    // Called by the session object itself, from its own callback: it is let go
    // only once that callback has returned.
    application.startWithoutSessionManager = [this]
    {
        juce::MessageManager::callAsync ([gone = std::shared_ptr<sorvenax::ManagedSession> (managedSession.release())] {});
        startWithUserSettings();
    };

    managedSession = sorvenax::ManagedSession::announceIfManaged (executableName, std::move (application));

    if (managedSession == nullptr)
        return false;

    // The session manager may end a start that is still waiting for it.
    quitRequestSignals = std::make_unique<sorvenax::QuitRequestSignals> ([this] { systemRequestedQuit(); });
    return true;
}

} // namespace juce
