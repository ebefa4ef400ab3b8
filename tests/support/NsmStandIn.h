#pragma once

#include <juce_osc/juce_osc.h>

#include <optional>
#include <vector>

namespace sorvenax
{

// A stand-in for a session manager (no NSM server is packaged here): a UDP
// socket on the loopback address that keeps every OSC message a client sends
// and answers to the address the client's last message came from, as a real
// session manager does. The framework's OSC receiver reports no sender, so
// the datagrams are read here, the sender noted, and handed on to the
// receiver through a second, private socket.
class NsmStandIn : private juce::Thread,
                   private juce::OSCReceiver::Listener<juce::OSCReceiver::RealtimeCallback>
{
public:
    NsmStandIn();
    ~NsmStandIn() override;

    bool isListening() const noexcept       { return listening; }
    juce::String getUrl() const;             // for $NSM_URL

    // The first message not yet taken with this address, waiting up to the timeout.
    std::optional<juce::OSCMessage> take (const juce::String& address, int timeoutMs);

    // The answer (a /reply or an /error) to the message at this path.
    std::optional<juce::OSCMessage> takeAnswerTo (const juce::String& path, int timeoutMs);

    // Messages with this address not yet taken.
    int countWaiting (const juce::String& address);

    bool send (const juce::OSCMessage& message);

    // The same message to the client, from a socket of another process's
    // kind: the loopback address, another port.
    bool sendFromAnotherPort (const juce::OSCMessage& message);

    // The session manager gone: its socket closed, nothing read or sent again.
    void stop();

    // What the session manager says after the announce, then the open.
    bool welcomeAndOpen (const juce::String& path, const juce::String& clientId);

private:
    void run() override;
    void oscMessageReceived (const juce::OSCMessage&) override;
    std::optional<juce::OSCMessage> takeFirst (std::function<bool (const juce::OSCMessage&)> matches, int timeoutMs);

    juce::DatagramSocket publicSocket { false }, handOnSocket { false }, decodeSocket { false };
    juce::OSCReceiver receiver;
    juce::OSCSender sender;
    bool listening = false;

    juce::CriticalSection lock;
    std::vector<juce::OSCMessage> received;
    juce::String clientHost;
    int clientPort = 0;
    juce::WaitableEvent arrived;

    JUCE_DECLARE_NON_COPYABLE (NsmStandIn)
};

} // namespace sorvenax
