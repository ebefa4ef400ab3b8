// libjack's own messages once the application routes them: silent when there
// is simply no server, still printed when something is wrong with one.
#include "standalone/linux/JackMessages.h"

#include <juce_core/juce_core.h>
#include <jack/jack.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace sorvenax;

namespace
{
    // What libjack writes on stderr while a client tries the named server.
    juce::String stderrOfClientOpen (const juce::String& serverName)
    {
        auto capture = juce::File::createTempFile ("jack-stderr");
        std::fflush (stderr);
        const auto savedStderr = dup (STDERR_FILENO);
        auto* file = std::fopen (capture.getFullPathName().toRawUTF8(), "w");
        dup2 (fileno (file), STDERR_FILENO);

        jack_status_t status {};
        auto* client = jack_client_open ("sorvenax-test", (jack_options_t) (JackNoStartServer | JackServerName),
                                         &status, serverName.toRawUTF8());
        if (client != nullptr)
            jack_client_close (client);

        std::fflush (stderr);
        dup2 (savedStderr, STDERR_FILENO);
        close (savedStderr);
        std::fclose (file);

        const auto text = capture.loadFileAsString();
        capture.deleteFile();
        return text;
    }

    juce::String uniqueServerName (const char* what)
    {
        return "sorvenax-" + juce::String (what) + "-" + juce::String ((int) getpid());
    }
}

TEST (JackMessages, NoServerIsSilentAndAStaleServerSocketIsStillReported)
{
    sorvenax::routeJackMessages();

    EXPECT_EQ (stderrOfClientOpen (uniqueServerName ("none")), "");

    // A socket left behind by a server that is gone: nothing answers on it.
    const auto stale = uniqueServerName ("stale");
    const auto socketPath = "/dev/shm/jack_" + stale + "_" + juce::String ((int) getuid()) + "_0";
    const auto fd = socket (AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE (fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    socketPath.copyToUTF8 (address.sun_path, sizeof (address.sun_path));
    ASSERT_EQ (bind (fd, (const sockaddr*) &address, sizeof (address)), 0);
    close (fd);

    const auto reported = stderrOfClientOpen (stale);
    ::unlink (socketPath.toRawUTF8());

    EXPECT_TRUE (reported.contains ("Cannot connect to server socket err = Connection refused")) << reported;
    EXPECT_FALSE (reported.contains ("Init not done")) << reported;
}
