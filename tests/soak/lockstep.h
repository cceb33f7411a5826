// One soak run: the real .EXE under dosrun (memory guard on) and the host
// build fed the same events, compared and checked after every event.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace soak {

struct RunReport {
    std::string setup;         // what the seed chose
    int events = 0;            // events given, the closing ESCs included
    bool ok = true;
    std::string failure;       // the first thing wrong, with the events before it
    std::string ending;        // how the run ended
    uint16_t lowestStack = 0;  // the deepest SP of the real program
    uint64_t instructions = 0; // executed by the real program
    double dosSeconds = 0, hostSeconds = 0;  // spent running each build
    int shown[5] = {};         // screens checked, by soak::Shown
};

// Gives up to `events` events from the seed's stream, then ESC until the run
// ends (at most three), stopping at the first failure. With dirtyRegisters the
// real program runs on services that leave other values in the registers they
// do not promise to keep (dosrun::Options::dirtyRegisters, from that seed).
RunReport soakRun(uint64_t seed, int events, std::optional<uint64_t> dirtyRegisters = std::nullopt);

}  // namespace soak
