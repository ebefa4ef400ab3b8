#pragma once

#include <functional>
#include <memory>

namespace sorvenax
{

// Sees, on a display connection of its own, whether the pointer is within a
// top-level window and whether the keyboard focus is, and, only while one
// of them holds, the raw input of XInput 2: the synth's editor is a child
// window of another client (its own toolkit's), whose input the framework
// never sees. Outside the window nothing but crossing and focus events
// arrive, so watching costs no wake-ups at idle. Without a display or
// without XInput 2, isWatching() is false and nothing is reported.
class EditorInputWatcher
{
public:
    EditorInputWatcher();
    ~EditorInputWatcher();

    // The X window to watch (the editor's top-level window), or 0 for none.
    void watchWindow (unsigned long windowId);

    bool isWatching() const noexcept;
    bool isPointerInside() const noexcept;
    bool hasFocus() const noexcept;

    // On the message thread: a key, a button, a move or the pointer or focus
    // coming in (onInput); the pointer or focus going in or out (onPresenceChanged).
    std::function<void()> onInput, onPresenceChanged;

private:
    struct Connection;
    void handlePendingEvents();
    void updateRawInputSelection();

    std::unique_ptr<Connection> connection;
    unsigned long window = 0;
    bool pointerInside = false, focusInside = false, selectingRawInput = false;
};

} // namespace sorvenax
