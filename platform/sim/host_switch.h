// Between the host build's pc:: services (pc_sim.cpp) and the HostRunner
// that runs the viewer on a stack of its own (host_runner.cpp).
#pragma once
#include <cstdint>

namespace sim::host {

// Back to the runner, whose run() then reports Stop::Waiting; returns when
// the next run() resumes the program.
void handBack();
// Back to the runner for good: the program has ended (Stop::Exited).
[[noreturn]] void endRun();
// Back to the runner for good: the program did what the host build does not
// allow (Stop::Fault, with the detail).
[[noreturn]] void fault(const char* detail);
// The program segment prefix, 256 bytes.
uint8_t* psp();

}  // namespace sim::host
