/*
 * Both waits share one polling loop and differ in what runs between two looks at the condition:
 * message dispatch for 20 ms or a plain sleep of 100 ms.
 */
#include "Waiting.h"

#include <juce_events/juce_events.h>

namespace sorvenax
{

namespace
{
    bool pollUntil (const std::function<bool()>& condition, int timeoutMs, const std::function<void()>& between)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        // The condition comes before the deadline, so one that already holds succeeds even with a
        // timeout of 0.
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            between();
        }

        return true;
    }
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    return pollUntil (condition, timeoutMs, [] { pumpMessages (20); });
}

bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    return pollUntil (condition, timeoutMs, [] { juce::Thread::sleep (100); });
}

} // namespace sorvenax
