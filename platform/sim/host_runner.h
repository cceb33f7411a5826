// The host build of the viewer as a Runner: the viewer runs on a stack of its
// own and hands control back whenever the Machine finds no input waiting.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "runner.h"

namespace sim {

class HostRunner : public Runner {
public:
    // day: the 39-byte ImageHeader as the build patched it, then the Document.
    HostRunner(Machine& machine, std::vector<uint8_t> day);
    ~HostRunner() override;
    RunResult run() override;
    Machine& machine() override { return machine_; }

private:
    struct Context;
    Machine& machine_;
    std::vector<uint8_t> day_;
    std::unique_ptr<Context> context_;
};

// The machine the host build's pc:: calls go to during a run.
Machine& currentMachine();

}  // namespace sim
