/*
 * Connects the application to a session manager by turning the client's callbacks into calls on
 * the Application functions. announceIfManaged() sends the announce, and then one of two paths
 * follows: open() creates the settings and starts the application with them, or giving up drops
 * the client and starts it without a session. Once open, save() gathers state into the settings
 * and writes them, while changes in the window's visibility and in the settings' dirty state are
 * reported back through the client.
 */
#include "ManagedSession.h"
#include "JackClientName.h"
#include "../settings/SettingsKeys.h"

#include <cstdio>

using namespace juce;

namespace sorvenax
{

namespace
{
    constexpr const char* openPath = "/nsm/client/open";
    constexpr const char* savePath = "/nsm/client/save";

    void sayOnStderr (const String& text)
    {
        std::fprintf (stderr, "SorvenaX: %s\n", text.toRawUTF8());
        std::fflush (stderr);
    }
}

std::unique_ptr<ManagedSession> ManagedSession::announceIfManaged (const String& executableName, Application application)
{
    const auto urlText = SystemStats::getEnvironmentVariable ("NSM_URL", {});

    if (urlText.isEmpty())
        return nullptr;

    const auto url = NsmUrl::parse (urlText);

    if (! url.has_value())
    {
        sayOnStderr ("NSM_URL \"" + urlText + "\" is not a session manager's address; running without one");
        return nullptr;
    }

    // Made before the client, because the handlers below capture its address.
    std::unique_ptr<ManagedSession> session (new ManagedSession (std::move (application), executableName));

    // The give-up handler only notes the reason and triggers an async update: it is called from
    // inside the client, which handleAsyncUpdate() destroys.
    session->client = NsmClient::announce (*url, executableName, NsmClient::Handlers {
        [s = session.get()] (const String& path, const String& clientId) { s->open (path, clientId); },
        [s = session.get()] { s->save(); },
        [s = session.get()] (bool shown) { s->showWindow (shown); },
        [s = session.get()] (const String& why) { s->whyGivenUp = why; s->triggerAsyncUpdate(); } });

    if (session->client == nullptr)
    {
        sayOnStderr ("cannot reach the session manager at " + urlText + "; running without one");
        return nullptr;
    }

    return session;
}

ManagedSession::ManagedSession (Application app, const String&)
    : application (std::move (app))
{
}

ManagedSession::~ManagedSession()
{
    cancelPendingUpdate();

    if (window != nullptr)
        window->removeComponentListener (this);

    // The handlers point at this object, so the client goes while the settings and the other
    // members they use still exist.
    client.reset();
}

// Gave up waiting: the socket and its thread go, and the application starts
// as it does without a session manager.
void ManagedSession::handleAsyncUpdate()
{
    client.reset();
    sayOnStderr (whyGivenUp + "; running without a session manager");

    if (application.startWithoutSessionManager != nullptr)
        application.startWithoutSessionManager();
}

void ManagedSession::open (const String& path, const String& clientId)
{
    if (clientId.isNotEmpty())
        setJackClientName (clientId);

    // From here on isManaging() is true, even if the start below yields no window.
    settings = std::make_unique<SessionSettings> (path);
    auto& values = settings->getSettings();

    // A new session starts hidden; later ones as the session was last saved.
    window = application.start (values, values.getBoolValue (windowShownKey, false));

    if (window == nullptr)
    {
        client->replyWithError (openPath, NsmClient::generalError, "SorvenaX could not load its synth");
        return;
    }

    window->addComponentListener (this);

    // What the start itself wrote (the device setup it opened) is no unsaved change.
    settings->takeCurrentAsSaved();
    // Connected after the start, so what the start writes is not reported as a change.
    settings->onDirtyChanged = [this] (bool dirty) { client->tellDirty (dirty); };

    if (settings->wasUnreadable())
        client->replyWithError (openPath, NsmClient::badProject,
                                "The session file " + settings->getFile().getFullPathName()
                                  + " could not be read; it is kept as .unreadable and the synth starts with its default sound");
    else
        client->reply (openPath, "Opened");

    // The listener reports later changes only, so the state at the start is told here.
    client->tellGuiShown (window->isVisible());
}

void ManagedSession::save()
{
    // A save can arrive with no session open, for instance after a refused announce; there is
    // nothing to write then.
    if (settings == nullptr)
        return;

    // Runs before the write below, or the file would hold the synth's previous state.
    if (application.storeState != nullptr)
        application.storeState();

    auto& values = settings->getSettings();

    if (window != nullptr)
    {
        values.setValue (SettingsKeys::windowX, window->getX());
        values.setValue (SettingsKeys::windowY, window->getY());
        // open() reads this key the next time to decide whether the window starts shown.
        values.setValue (windowShownKey, window->isVisible());
    }

    String whyNot;

    if (settings->save (whyNot))
        client->reply (savePath, "Saved");
    else
        client->replyWithError (savePath, NsmClient::generalError, whyNot);
}

void ManagedSession::showWindow (bool shown)
{
    if (window == nullptr)
        return;

    window->setVisible (shown);

    if (shown)
        window->toFront (true);
}

void ManagedSession::componentVisibilityChanged (Component& component)
{
    if (&component == window && client != nullptr)
        client->tellGuiShown (component.isVisible());
}

void ManagedSession::componentBeingDeleted (Component& component)
{
    // Clearing the pointer makes save() skip the position and keeps the destructor from touching a
    // deleted component.
    if (&component == window)
        window = nullptr;
}

} // namespace sorvenax
