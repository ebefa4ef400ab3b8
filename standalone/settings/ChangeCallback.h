#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace sorvenax
{

// A change listener that calls a function: lets a class react to a
// broadcaster without becoming a listener in its own interface.
class ChangeCallback : public juce::ChangeListener
{
public:
    explicit ChangeCallback (std::function<void()> onChange) : callback (std::move (onChange)) {}

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        if (callback != nullptr)
            callback();
    }

private:
    std::function<void()> callback;
};

} // namespace sorvenax
