#pragma once

#include "NsmUrl.h"
#include "ReceivedOscMessage.h"
#include "SessionManagerAddress.h"

#include <juce_osc/juce_osc.h>

#include <functional>
#include <memory>

namespace sorvenax
{

// This application's side of a session manager's OSC protocol (NSM API 1.1).
// Every message goes out from the one socket the announce went from: the
// session manager tells its clients apart by that address. Only datagrams
// from the session manager's own address are taken; they are handled on the
// message thread.
class NsmClient : private juce::Thread,
                  private juce::MessageListener,
                  private juce::Timer
{
public:
    struct Handlers
    {
        std::function<void (const juce::String& path, const juce::String& clientId)> open;
        std::function<void()> save;
        std::function<void (bool shown)> showGui;
        // Nobody answered the announce in time, or the answer was a refusal.
        std::function<void (const juce::String& why)> giveUp;
    };

    static constexpr const char* capabilities = ":optional-gui:dirty:";
    static constexpr int answerTimeoutMs = 5000;

    // The protocol's error codes. It names no number for a failed save: that
    // one is the general error.
    static constexpr int generalError = -1;
    static constexpr int badProject = -9;

    // Sends the announce at once; nothing when no socket could be made.
    static std::unique_ptr<NsmClient> announce (const NsmUrl& url, const juce::String& executableName, Handlers handlers);
    ~NsmClient() override;

    void reply (const juce::String& path, const juce::String& message);
    void replyWithError (const juce::String& path, int code, const juce::String& message);
    void tellDirty (bool dirty);
    void tellGuiShown (bool shown);

private:
    NsmClient (Handlers, const NsmUrl&);
    bool connect (const NsmUrl& url);

    void run() override;
    void handleMessage (const juce::Message&) override;
    void received (const ReceivedOscMessage&);
    void timerCallback() override;
    void send (const juce::OSCMessage&);

    Handlers handlers;
    const SessionManagerAddress sessionManager;
    juce::DatagramSocket socket { false };
    juce::OSCSender sender;
    bool opened = false;
    bool saidWhoIsIgnored = false;    // the reading thread's

    JUCE_DECLARE_NON_COPYABLE (NsmClient)
};

} // namespace sorvenax
