#include "EditorIdleRate.h"

using namespace juce;

namespace sorvenax
{

namespace
{
    // How often MIDI is looked for while the editor idles slowly.
    constexpr int midiCheckIntervalMs = 500;
}

EditorIdleRate::EditorIdleRate (Component& hostedEditor, SynthActivity& synthActivity)
    : ComponentMovementWatcher (&hostedEditor),
      editor (hostedEditor),
      activity (synthActivity),
      lastActivityMs (Time::getMillisecondCounter()),
      lastActivityCount (synthActivity.getCount())
{
    inputWatcher.onInput = [this] { noteInput(); };
    inputWatcher.onPresenceChanged = [this] { update(); };
    componentPeerChanged();
    update();
}

EditorIdleRate::~EditorIdleRate()
{
    stopTimer();
}

bool EditorIdleRate::wantsFullRate (bool pointerInside, bool windowActive, uint32 msSinceActivity) noexcept
{
    return pointerInside || windowActive || msSinceActivity < (uint32) quietSpellMs;
}

void EditorIdleRate::componentPeerChanged()
{
    auto* peer = editor.getPeer();
    inputWatcher.watchWindow (peer != nullptr ? (unsigned long) (pointer_sized_uint) peer->getNativeHandle() : 0);
}

void EditorIdleRate::noteInput()
{
    activity.noteEditorInput();
    lastActivityCount = activity.getCount();
    lastActivityMs = Time::getMillisecondCounter();
    update();
}

void EditorIdleRate::timerCallback()
{
    if (const auto count = activity.getCount(); count != lastActivityCount)
    {
        lastActivityCount = count;
        lastActivityMs = Time::getMillisecondCounter();
    }

    update();
}

void EditorIdleRate::update()
{
    const auto sinceActivity = Time::getMillisecondCounter() - lastActivityMs;
    const bool full = ! inputWatcher.isWatching()
                   || wantsFullRate (inputWatcher.isPointerInside(), inputWatcher.hasFocus(), sinceActivity);

    // Full, the only thing to wait for is the end of the quiet spell (MIDI
    // keeps moving it on); slow, MIDI is looked for now and then.
    if (! inputWatcher.isWatching())
        stopTimer();
    else if (full && ! inputWatcher.isPointerInside() && ! inputWatcher.hasFocus())
        startTimer (jmax (1, quietSpellMs - (int) sinceActivity));
    else if (full)
        stopTimer();
    else
        startTimer (midiCheckIntervalMs);

    if (full == fullRate)
        return;

    fullRate = full;

    if (full)
        editor.getProperties().remove (idleIntervalProperty);
    else
        editor.getProperties().set (idleIntervalProperty, backgroundIdleIntervalMs);

    // The framework's editor takes the property up on any command message.
    editor.handleCommandMessage (0);
}

} // namespace sorvenax
