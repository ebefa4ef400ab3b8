/*
 * Processor and parameter callbacks only raise an atomic flag; the timer lowers it and runs the
 * owner's check, while ticks without a report count towards a slower comparison, skipped when the
 * activity count has not moved.
 */
#include "PluginStateWatcher.h"

#include <utility>

using namespace juce;

namespace sorvenax
{

PluginStateWatcher::PluginStateWatcher (std::function<void()> check)
    : checkForChangedState (std::move (check))
{
}

PluginStateWatcher::~PluginStateWatcher()
{
    watch (nullptr);
}

void PluginStateWatcher::watch (AudioProcessor* processorToWatch, const SynthActivity* activityToGoBy)
{
    // Taken over even for the same processor, whose listeners and timer then stay as they are.
    activity = activityToGoBy;
    activityCountAtComparison = activity != nullptr ? activity->getCount() : 0;

    if (processor == processorToWatch)
        return;

    if (processor != nullptr)
    {
        processor->removeListener (this);

        for (auto* parameter : processor->getParameters())
            parameter->removeListener (this);
    }

    processor = processorToWatch;
    // Cleared before the listeners are added, so a report from the new processor is not lost.
    changeReported = false;
    ticksSinceCheck = 0;

    if (processor == nullptr)
    {
        stopTimer();
        return;
    }

    processor->addListener (this);

    for (auto* parameter : processor->getParameters())
        parameter->addListener (this);

    startTimer (reportCheckIntervalMs);
}

void PluginStateWatcher::audioProcessorParameterChanged (AudioProcessor*, int, float)      { changeReported = true; }
void PluginStateWatcher::audioProcessorChanged (AudioProcessor*, const ChangeDetails&)     { changeReported = true; }
void PluginStateWatcher::audioProcessorParameterChangeGestureEnd (AudioProcessor*, int)    { changeReported = true; }
void PluginStateWatcher::parameterValueChanged (int, float)                                 { changeReported = true; }

void PluginStateWatcher::timerCallback()
{
    const bool reported = changeReported.exchange (false);

    // A report bypasses the count; without one, ticks 1 to 9 return here and the 10th goes on.
    if (! reported && ++ticksSinceCheck < comparisonIntervalTicks)
        return;

    ticksSinceCheck = 0;

    if (! reported && activity != nullptr)
    {
        // Yields the old count and stores the new. A reported check leaves the stored count alone,
        // so earlier activity can still cause one more comparison.
        const auto count = std::exchange (activityCountAtComparison, activity->getCount());

        if (count == activityCountAtComparison)
            return;
    }

    if (checkForChangedState != nullptr)
        checkForChangedState();
}

} // namespace sorvenax
