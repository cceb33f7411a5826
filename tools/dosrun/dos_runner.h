// Runs a real DAYnn.EXE (or any small real-mode MZ or COM program) on the
// Unicorn CPU emulator, serving its interrupts and ports from a sim::Machine.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runner.h"

namespace dosrun {

struct Options {
    uint64_t instructionBudget = 2'000'000'000;  // per run() call
    uint32_t timeoutMs = 20'000;                 // per run() call
    bool memoryGuard = true;       // fail on writes outside what the viewer may write
    uint32_t stackReserve = 4096;  // bytes below FFFFh that count as stack for the guard
    // A machine whose services keep only what their interfaces promise: after
    // every INT 10h, 11h, 21h and 33h service the upper halves of EAX..EBP, and
    // the low halves that dirtyRegisterTable() lists, hold other values, drawn
    // from this seed.
    std::optional<uint64_t> dirtyRegisters;
};

// One line per service function that leaves low halves changed under
// Options::dirtyRegisters: the function, the registers and why.
std::string dirtyRegisterTable();

class DosRunner : public sim::Runner {
public:
    DosRunner(sim::Machine& machine, std::vector<uint8_t> file, Options options = Options());
    ~DosRunner() override;
    sim::RunResult run() override;
    sim::Machine& machine() override;
    uint64_t instructions() const;   // since the program started
    uint16_t lowestStackPointer() const;  // the deepest SP seen so far

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace dosrun
