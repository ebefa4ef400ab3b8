// The tests' own JACK server on a machine where servers were killed before
// they could sign off (a test ended by its timeout, a killed CI run): their
// places in JACK's registry of servers stay taken, and it has eight.
#include "support/JackServer.h"
#include "support/JackTurns.h"
#include "support/SpawnedProcess.h"
#include "support/Waiting.h"

#include <jack/jack.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>

using namespace sorvenax;

namespace
{
    std::string registryBytes()
    {
        std::ifstream registry ("/dev/shm/jack-shm-registry", std::ios::binary);
        return { std::istreambuf_iterator<char> (registry), std::istreambuf_iterator<char>() };
    }

    bool answers (const std::string& serverName)
    {
        jack_status_t status {};
        auto* client = jack_client_open ("sorvenax-leftover-probe", (jack_options_t) (JackNoStartServer | JackServerName),
                                         &status, serverName.c_str());
        if (client == nullptr)
            return false;

        jack_client_close (client);
        return true;
    }

    // Starts a server and kills it once it answers. False when it could not
    // start (its output, then, says why).
    bool startAndKill (const std::string& serverName, const juce::File& log)
    {
        SpawnedProcess jackd;

        if (! jackd.start ({ "jackd", "--no-realtime", "-n", juce::String (serverName), "-d", "dummy" }, {}, log))
            return false;

        const auto up = waitUntil ([&] { return ! jackd.isRunning() || answers (serverName); }, 15000);

        if (! up || ! jackd.isRunning())
            return false;

        ::kill (jackd.getPid(), SIGKILL);
        jackd.waitForExit (5000);
        return true;
    }
}

TEST (TestsJackServer, StartsWhenKilledServersHaveFilledJacksRegistry)
{
    JackTurns::beginServerTurn();   // no other test's server while the registry is full

    const auto log = juce::File::createTempFile (".log");
    std::vector<std::string> killedNames;

    for (int i = 0; i < 16; ++i)   // until one cannot start: the registry has eight places
    {
        const auto name = "sorvenax-killed-" + std::to_string (getpid()) + "-" + std::to_string (i);

        if (! startAndKill (name, log))
            break;

        killedNames.push_back (name);
    }

    ASSERT_TRUE (log.loadFileAsString().contains ("Too many servers already active"))
        << "the registry did not fill up:\n" << log.loadFileAsString();

    {
        JackServer jack;
        ASSERT_TRUE (jack.isRunning()) << jack.getStartError();
    }

    const auto registry = registryBytes();

    for (const auto& name : killedNames)
        EXPECT_EQ (registry.find (":" + name + ":"), std::string::npos) << name << " still holds its place";

    log.deleteFile();
}
