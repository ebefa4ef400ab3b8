#include "JackServer.h"
#include "JackTurns.h"

#include <jack/jack.h>

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace sorvenax
{

namespace
{
    std::string makeUniqueName()
    {
        static int counter = 0;
        std::ostringstream s;
        s << "sorvenax-test-" << getpid() << "-" << ++counter << "-" << (std::rand() & 0xffff);
        return s.str();
    }
}

JackServer::JackServer()
    : name (makeUniqueName())
{
    JackTurns::beginServerTurn();

    logPath = "/tmp/" + name + ".log";

    if (! jackd.start ({ "jackd", "--no-realtime", "-t", "10000", "-n", juce::String (name),
                         "-d", "dummy", "-r", "44100", "-p", "512" },
                       {}, juce::File (logPath)))
    {
        error = "cannot start jackd (is jackd2 installed?)";
        return;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (15);

    while (std::chrono::steady_clock::now() < deadline)
    {
        if (! jackd.isRunning())
        {
            error = "jackd exited during start-up";
            return;
        }

        // Twice in a row: a server still settling can answer once and then
        // turn the next client away.
        if (answers())
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (100));

            if (answers())
            {
                running = true;
                return;
            }
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    error = "jackd did not answer within 15 s";
    stop();
}

JackServer::~JackServer()
{
    stop();
    std::remove (logPath.c_str());

    struct TurnEnd
    {
        ~TurnEnd()   { JackTurns::endServerTurn(); }
    } endTurnLast;

    // Semaphores of clients that went away uncleanly stay behind otherwise.
    if (auto* shm = opendir ("/dev/shm"))
    {
        while (auto* entry = readdir (shm))
            if (std::strstr (entry->d_name, name.c_str()) != nullptr)
                std::remove (("/dev/shm/" + std::string (entry->d_name)).c_str());

        closedir (shm);
    }
}

bool JackServer::answers() const
{
    jack_status_t status {};

    auto* client = jack_client_open ("sorvenax-probe", (jack_options_t) (JackNoStartServer | JackServerName),
                                     &status, name.c_str());

    if (client == nullptr)
        return false;

    // Up only once the backend's ports are there.
    const bool hasPorts = jack_port_by_name (client, "system:playback_1") != nullptr;
    jack_client_close (client);
    return hasPorts;
}

void JackServer::stop()
{
    running = false;
    jackd.terminate();
}

std::string JackServer::getStartError() const
{
    std::ifstream log (logPath);
    std::stringstream text;
    text << log.rdbuf();
    return error + "\n--- jackd output ---\n" + text.str();
}

void JackServer::makeDefaultForThisProcess() const
{
    setenv ("JACK_DEFAULT_SERVER", name.c_str(), 1);
}

} // namespace sorvenax
