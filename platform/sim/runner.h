// Runs one day program against a Machine until it waits for input or ends:
// the host build of the viewer (HostRunner) or the real .EXE under the CPU
// emulator (dosrun's DosRunner).
#pragma once
#include <cstdint>
#include <string>

#include "machine.h"

namespace sim {

enum class Stop : uint8_t {
    Waiting,  // a blocking read found no key, or the idle-poll count ran out
    Exited,   // the program ended (Machine::exitCode is set)
    Fault,    // the run did something the harness does not allow (detail says what)
    Budget,   // the instruction or time budget ran out
};

struct RunResult {
    Stop stop = Stop::Waiting;
    std::string detail;         // for Fault and Budget: what and where
    uint64_t instructions = 0;  // executed so far in this run (0 on the host build)
};

class Runner {
public:
    virtual ~Runner() = default;
    // Goes on from where the program stopped (the first call starts it).
    // Push keys or mouse actions into machine() between calls.
    virtual RunResult run() = 0;
    virtual Machine& machine() = 0;
};

}  // namespace sim
