#pragma once

#include <functional>
#include <memory>

namespace sorvenax
{

// Key, button and touch presses anywhere on the display, from XInput2's raw
// events. A synth's editor takes its input on an X window of its own, which
// tells us nothing; with these, and where the pointer and the focus are, we
// learn that input may have reached it. Only presses: a pointer that merely
// moves changes no synth's state. On a display without XInput2 (or without
// X11) it watches nothing, and isWatching() says so. Message thread only.
class RawPressWatch
{
public:
    enum class Press { key, button };

    explicit RawPressWatch (std::function<void (Press)> onPress);
    ~RawPressWatch();

    bool isWatching() const noexcept;

private:
    struct Connection;
    std::unique_ptr<Connection> connection;

    RawPressWatch (const RawPressWatch&) = delete;
    RawPressWatch& operator= (const RawPressWatch&) = delete;
};

} // namespace sorvenax
