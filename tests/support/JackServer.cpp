#include "JackServer.h"
#include "JackTurns.h"

#include <jack/jack.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
    std::string makeUniqueName()
    {
        static int counter = 0;
        std::ostringstream s;
        s << "sorvenax-test-" << getpid() << "-" << ++counter << "-" << (std::rand() & 0xffff);
        return s.str();
    }

    bool hasExited (pid_t pid)
    {
        int status = 0;
        return waitpid (pid, &status, WNOHANG) == pid;
    }
}

JackServer::JackServer()
    : name (makeUniqueName())
{
    JackTurns::beginServerTurn();

    logPath = "/tmp/" + name + ".log";

    std::vector<std::string> args { "jackd", "--no-realtime", "-t", "10000", "-n", name, "-d", "dummy", "-r", "44100", "-p", "512" };
    std::vector<char*> argv;

    for (auto& a : args)
        argv.push_back (a.data());

    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);

    const auto spawnResult = posix_spawnp (&pid, "jackd", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);

    if (spawnResult != 0)
    {
        pid = -1;
        error = std::string ("cannot start jackd (is jackd2 installed?): ") + std::strerror (spawnResult);
        return;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (15);

    while (std::chrono::steady_clock::now() < deadline)
    {
        if (hasExited (pid))
        {
            pid = -1;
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

    if (pid <= 0)
        return;

    kill (pid, SIGTERM);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);

    while (std::chrono::steady_clock::now() < deadline)
    {
        if (hasExited (pid))
        {
            pid = -1;
            return;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    kill (pid, SIGKILL);
    waitpid (pid, nullptr, 0);
    pid = -1;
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
