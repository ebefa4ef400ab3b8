#pragma once

#include "SpawnedProcess.h"

#include <string>

namespace sorvenax
{

// A private JACK server with the dummy backend (44100 Hz, 512 frames), under
// a name no other running test server has (from a small fixed set), and a
// long client timeout so that a busy machine does not turn clients away.
// Started by the constructor, which waits (bounded) until the server
// answers; killed by its PID in the destructor.
// It runs only while no other test process touches JACK (JackTurns).
class JackServer
{
public:
    // later: the name is taken, the server starts at start().
    enum class When { now, later };

    explicit JackServer (When = When::now);
    ~JackServer();

    // Starts it (again, after kill) under the same name, with this period.
    bool start (int framesPerPeriod = 512);

    // Ends it with this signal as a crash or a user would (SIGKILL, SIGTERM).
    void kill (int signal);

    bool isRunning() const noexcept                 { return running; }
    const std::string& getName() const noexcept     { return name; }

    // Why the server is not running, with what jackd printed.
    std::string getStartError() const;

    // The end of what jackd has printed since it last started (its errors
    // tell a stalled or refused client), for a failed check's message.
    std::string getOutput() const;

    // JACK clients of this process (the framework's too) find this server.
    void makeDefaultForThisProcess() const;

    JackServer (const JackServer&) = delete;
    JackServer& operator= (const JackServer&) = delete;

private:
    enum class Start { running, registryFull, nameHeldByAnotherServer, failed };

    bool takeName (int index);
    void giveNameBack();
    Start startUnderTakenName();
    bool answers() const;
    void stop();

    std::string name, logPath, error;
    SpawnedProcess jackd;
    bool running = false;
    int nameIndex = -1, nameLockFd = -1;
    int periodFrames = 512;
};

} // namespace sorvenax
