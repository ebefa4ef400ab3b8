#pragma once

namespace sorvenax
{

// A JACK server that exits removes the metadata database in /dev/shm that
// every JACK client of the user has mapped, so a client in another test
// process can die of SIGBUS while any test's server starts or stops. Test
// processes therefore share JACK as readers and writers: every test process
// joins as a client for its whole life (the applications it starts run under
// its turn), and a process that runs a server first waits until it is the only
// one. A gate lets a waiting server in before newly started tests.
namespace JackTurns
{
    void joinAsClient();
    void beginServerTurn();
    void endServerTurn();
}

} // namespace sorvenax
