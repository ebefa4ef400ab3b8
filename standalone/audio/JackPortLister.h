#pragma once

namespace sorvenax::JackPortLister
{
    // The application run with this argument is the helper of a JACK port
    // scan (JackPortScan): it does only that, before the framework starts.
    inline constexpr const char* argument = "--list-jack-ports";

    bool isRequested (int argc, char* argv[]) noexcept;

    // Writes the ports of the server that JACK's environment names, one line
    // each ("output <port>" or "input <port>"), then "end", and only then
    // closes its client: a close that never returns costs this process alone.
    // What libjack says goes to standard error as in the application.
    // Returns 0 when it listed, 1 when no server answered, 2 without libjack.
    int run();
}
