#pragma once

namespace sorvenax
{
    // libjack prints its errors and notes on stderr itself. Without a JACK
    // server, which is the normal case on a desktop that plays through ALSA or
    // PipeWire without its JACK layer, every look at the device list would
    // print "cannot connect" errors that read as a failure. This routes
    // libjack's output through a filter that drops only the messages saying
    // that no server is there and prints all others as libjack would. Does
    // nothing when libjack is not installed. Call it before the first device
    // scan; calling it again is harmless.
    void routeJackMessages();
}
