#pragma once

namespace sorvenax
{

// What a window manager would have interned. A bare X server has none of
// them; real desktops always do, and a hosted GTK editor dies on the X error
// that their absence causes. Interned by the tests' X server and by the
// benchmarks' window watch.
inline constexpr const char* windowManagerAtomNames[] =
{
    "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "WM_STATE", "WM_CHANGE_STATE",
    "_NET_WM_PING", "_NET_WM_NAME", "_NET_WM_ICON_NAME", "_NET_WM_PID", "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
    "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_ALLOWED_ACTIONS",
    "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE",
    "_NET_ACTIVE_WINDOW", "_NET_SUPPORTED", "_MOTIF_WM_HINTS", "UTF8_STRING"
};

} // namespace sorvenax
