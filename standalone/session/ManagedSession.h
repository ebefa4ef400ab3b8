#pragma once

#include "NsmClient.h"
#include "SessionSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace sorvenax
{

// The application under a session manager ($NSM_URL): announces itself,
// starts playing only once the session manager has said where the session
// keeps this copy's data and what its JACK client is called, saves when told
// to, and lets the session manager show and hide the window.
class ManagedSession : private juce::ComponentListener,
                       private juce::AsyncUpdater
{
public:
    struct Application
    {
        // Starts playing with these settings, the window shown or hidden;
        // the window, or nullptr when there is nothing to play.
        std::function<juce::Component* (juce::PropertiesFile& settings, bool showWindow)> start;
        // Before a save: what is only in memory (the synth's state) into the settings.
        std::function<void()> storeState;
        std::function<void()> startWithoutSessionManager;
    };

    // Nothing when $NSM_URL is not set, or (said on stderr) when it cannot be used.
    static std::unique_ptr<ManagedSession> announceIfManaged (const juce::String& executableName, Application application);
    ~ManagedSession() override;

    // True from the session manager's open on; false while waiting and after giving up.
    bool isManaging() const noexcept            { return settings != nullptr; }
    juce::PropertiesFile* getSettings() const   { return settings != nullptr ? &settings->getSettings() : nullptr; }

    static constexpr const char* windowShownKey = "windowShown";

private:
    ManagedSession (Application, const juce::String& executableName);

    void open (const juce::String& path, const juce::String& clientId);
    void save();
    void showWindow (bool shown);
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    void handleAsyncUpdate() override;

    Application application;
    std::unique_ptr<NsmClient> client;
    std::unique_ptr<SessionSettings> settings;
    juce::Component* window = nullptr;
    juce::String whyGivenUp;

    JUCE_DECLARE_NON_COPYABLE (ManagedSession)
};

} // namespace sorvenax
