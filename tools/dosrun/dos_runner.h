// Runs a real DAYnn.EXE (or any small real-mode MZ or COM program) on the
// Unicorn CPU emulator, serving its interrupts and ports from a sim::Machine.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "runner.h"

namespace dosrun {

struct Options {
    uint64_t instructionBudget = 2'000'000'000;  // per run() call
    uint32_t timeoutMs = 20'000;                 // per run() call
    bool memoryGuard = true;       // fail on writes outside what the viewer may write
    uint32_t stackReserve = 4096;  // bytes below FFFFh that count as stack for the guard
};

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
