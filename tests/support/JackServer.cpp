#include "JackServer.h"
#include "JackTurns.h"

#include <jack/jack.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>
#include <unistd.h>

namespace sorvenax
{

namespace
{
    // JACK's registry of servers has eight places, and a server that is killed
    // before it signs off keeps its place until a server of the same name is
    // started. So the tests' servers take their names from a small fixed set:
    // the next server of a name reclaims what a killed one left. A lock on a
    // file beside JACK's own files tells which names are in use on this machine.
    constexpr int numberOfNames = 4;

    std::mutex namesMutex;
    std::array<bool, numberOfNames> namesInThisProcess {};   // record locks do not exclude ourselves

    std::string nameOf (int index)   { return "sorvenax-test-server-" + std::to_string (index); }

    std::string contentOf (const std::string& path)
    {
        std::ifstream file (path);
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }

    bool logSays (const std::string& logPath, const char* text)
    {
        return contentOf (logPath).find (text) != std::string::npos;
    }

    // The names of this user's servers in the registry. Those that ended
    // without signing off are among them; the registry does not tell which.
    std::vector<std::string> namesInTheRegistry()
    {
        std::ifstream registry ("/dev/shm/jack-shm-registry", std::ios::binary);
        const std::string bytes ((std::istreambuf_iterator<char> (registry)), std::istreambuf_iterator<char>());
        const auto entryStart = "jack-" + std::to_string (getuid()) + ":";

        std::vector<std::string> names;

        for (auto at = bytes.find (entryStart); at != std::string::npos; at = bytes.find (entryStart, at + 1))
        {
            const auto nameStart = at + entryStart.size();
            const auto nameEnd = bytes.find (':', nameStart);

            if (nameEnd != std::string::npos && nameEnd > nameStart && nameEnd - nameStart < 128)
                names.push_back (bytes.substr (nameStart, nameEnd - nameStart));
        }

        return names;
    }

    // A server started under the name of one that died takes its place over
    // and gives it up at SIGTERM; under the name of a live one it just exits.
    void reclaimPlacesOfServersThatDied()
    {
        for (const auto& name : namesInTheRegistry())
        {
            SpawnedProcess reclaimer;

            if (! reclaimer.start ({ "jackd", "--no-realtime", "-n", juce::String (name), "-d", "dummy" }))
                return;

            for (int i = 0; i < 100 && reclaimer.isRunning(); ++i)
            {
                jack_status_t status {};

                if (auto* client = jack_client_open ("sorvenax-reclaim", (jack_options_t) (JackNoStartServer | JackServerName),
                                                     &status, name.c_str()))
                {
                    jack_client_close (client);
                    break;
                }

                std::this_thread::sleep_for (std::chrono::milliseconds (50));
            }

            reclaimer.terminate();
        }
    }
}

bool JackServer::takeName (int index)
{
    {
        const std::lock_guard<std::mutex> hold (namesMutex);

        if (namesInThisProcess[(size_t) index])
            return false;

        const auto lockPath = "/dev/shm/sorvenax-tests-jack-name-" + std::to_string (index) + ".lock";
        const auto fd = ::open (lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);

        if (fd < 0)
            return false;

        struct flock request {};
        request.l_type = F_WRLCK;
        request.l_whence = SEEK_SET;

        if (::fcntl (fd, F_SETLK, &request) != 0)
        {
            ::close (fd);
            return false;
        }

        namesInThisProcess[(size_t) index] = true;
        nameIndex = index;
        nameLockFd = fd;
    }

    name = nameOf (index);
    return true;
}

void JackServer::giveNameBack()
{
    if (nameIndex < 0)
        return;

    const std::lock_guard<std::mutex> hold (namesMutex);
    ::close (nameLockFd);
    namesInThisProcess[(size_t) nameIndex] = false;
    nameIndex = -1;
    nameLockFd = -1;
    name.clear();
}

JackServer::JackServer (When when)
{
    JackTurns::beginServerTurn();

    bool reclaimed = false;

    for (int index = 0; index < numberOfNames && ! running; ++index)
    {
        if (! takeName (index))
            continue;

        if (when == When::later)
            return;

        const auto outcome = startUnderTakenName();

        if (outcome == Start::registryFull && ! reclaimed)
        {
            reclaimed = true;
            reclaimPlacesOfServersThatDied();
            --index;
        }
        else if (outcome == Start::nameHeldByAnotherServer)
        {
            // A server of a test that was killed itself: its name stays taken.
        }
        else
        {
            return;
        }

        std::remove (logPath.c_str());
        giveNameBack();
    }

    if (error.empty())
        error = "no free JACK server name for the tests";
}

bool JackServer::start (int framesPerPeriod)
{
    if (running || name.empty())
        return running;

    periodFrames = framesPerPeriod;

    if (startUnderTakenName() == Start::registryFull)
    {
        reclaimPlacesOfServersThatDied();
        startUnderTakenName();
    }

    return running;
}

void JackServer::kill (int signal)
{
    if (jackd.isRunning())
    {
        ::kill (jackd.getPid(), signal);
        jackd.waitForExit (10000);
    }

    running = false;
}

JackServer::Start JackServer::startUnderTakenName()
{
    logPath = "/tmp/" + name + "-" + std::to_string (getpid()) + ".log";
    std::remove (logPath.c_str());
    error.clear();

    if (! jackd.start ({ "jackd", "--no-realtime", "-t", "10000", "-n", juce::String (name),
                         "-d", "dummy", "-r", "44100", "-p", juce::String (periodFrames) },
                       {}, juce::File (logPath)))
    {
        error = "cannot start jackd (is jackd2 installed?)";
        return Start::failed;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (15);

    while (std::chrono::steady_clock::now() < deadline)
    {
        if (! jackd.isRunning())
        {
            error = "jackd exited during start-up";

            if (logSays (logPath, "Too many servers already active"))
                return Start::registryFull;

            if (logSays (logPath, "server already active"))
                return Start::nameHeldByAnotherServer;

            return Start::failed;
        }

        // Twice in a row: a server still settling can answer once and then
        // turn the next client away.
        if (answers())
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (100));

            if (answers())
            {
                running = true;
                return Start::running;
            }
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    error = "jackd did not answer within 15 s";
    stop();
    return Start::failed;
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
    if (auto* shm = name.empty() ? nullptr : opendir ("/dev/shm"))
    {
        while (auto* entry = readdir (shm))
            if (std::strstr (entry->d_name, name.c_str()) != nullptr)
                std::remove (("/dev/shm/" + std::string (entry->d_name)).c_str());

        closedir (shm);
    }

    giveNameBack();
}

bool JackServer::answers() const
{
    // Up only once the backend's ports are there. Asked of a program of its
    // own: libjack can leave a process for good in the close of a client
    // (see standalone/audio/JackPortScan.h), and the applications' scans come
    // and go on this server meanwhile.
    const auto ports = SpawnedProcess::run ({ "jack_lsp", "-s", juce::String (name) }, {}, 5000);
    return ports.has_value() && juce::StringArray::fromLines (*ports).contains ("system:playback_1");
}

void JackServer::stop()
{
    running = false;
    jackd.terminate();
}

std::string JackServer::getStartError() const
{
    return error + "\n--- jackd output ---\n" + contentOf (logPath);
}

std::string JackServer::getOutput() const
{
    constexpr size_t keptChars = 6000;
    auto output = contentOf (logPath);

    if (output.size() > keptChars)
        output = "...\n" + output.substr (output.size() - keptChars);

    return "\n--- jackd output ---\n" + output;
}

void JackServer::makeDefaultForThisProcess() const
{
    setenv ("JACK_DEFAULT_SERVER", name.c_str(), 1);
}

} // namespace sorvenax
