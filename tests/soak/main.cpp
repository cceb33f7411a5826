// soak [--runs N] [--events M] [--seed S] [--dirty-registers D]: N runs from
// seeds S, S+1, ..., each of at most M random events on both builds; prints
// what was soaked and every failing seed. Exit code 1 when a run failed. With
// D the real program runs with dirty registers, seeded D, D+1, ... run by run.
// On a terminal a line rewritten after each run tells how far it is.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lockstep.h"
#include "screens.h"
#include "whole_number.h"

namespace {

// 31204 as "31,204".
std::string grouped(unsigned long long n) {
    std::string digits = std::to_string(n);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), ",");
    return digits;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long runs = 20, events = 2000, seed = 1, dirtySeed = 0;
    bool dirty = false;
    for (int i = 1; i < argc; ++i) {
        bool isDirty = !std::strcmp(argv[i], "--dirty-registers");
        unsigned long long* value = !std::strcmp(argv[i], "--runs")     ? &runs
                                    : !std::strcmp(argv[i], "--events") ? &events
                                    : !std::strcmp(argv[i], "--seed")   ? &seed
                                    : isDirty                           ? &dirtySeed
                                                                        : nullptr;
        if (!value || i + 1 == argc) {
            std::fprintf(stderr, "usage: soak [--runs N] [--events M] [--seed S] [--dirty-registers D]\n");
            return 2;
        }
        const char* text = argv[++i];
        std::optional<uint64_t> number = dosrun::wholeNumber(text);
        *value = number.value_or(0);
        if (!number || (value != &dirtySeed && value != &seed && *value == 0)) {
            std::fprintf(stderr, "soak: %s takes a whole number%s, not '%s'\n", argv[i - 1],
                         value == &dirtySeed || value == &seed ? "" : " above 0", text);
            return 2;
        }
        dirty = dirty || isDirty;
    }

    unsigned long long given = 0, instructions = 0;
    double dosSeconds = 0, hostSeconds = 0;
    unsigned lowestStack = 0xFFFF;
    std::map<std::string, int> endings;
    unsigned long long shown[5] = {};
    std::vector<unsigned long long> failing;
    const bool progress = isatty(1);
    const auto start = std::chrono::steady_clock::now();
    auto clearProgress = [&] {
        if (progress) std::fputs("\r\033[K", stdout);
    };
    for (unsigned long long run = 0; run < runs; ++run) {
        if (progress) {
            long long seconds =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
            std::printf("\rsoak: %llu/%llu runs, %s events, %lld:%02lld\033[K", run, runs, grouped(given).c_str(),
                        seconds / 60, seconds % 60);
            std::fflush(stdout);
        }
        soak::RunReport r = soak::soakRun(seed + run, int(events),
                                          dirty ? std::optional(dirtySeed + run) : std::nullopt);
        given += unsigned(r.events);
        instructions += r.instructions;
        dosSeconds += r.dosSeconds;
        hostSeconds += r.hostSeconds;
        if (r.lowestStack < lowestStack) lowestStack = r.lowestStack;
        for (int i = 0; i < 5; ++i) shown[i] += unsigned(r.shown[i]);
        if (r.ok) {
            ++endings[r.ending];
            continue;
        }
        failing.push_back(seed + run);
        clearProgress();
        std::printf("FAIL %s\n  %s\n", r.setup.c_str(), r.failure.c_str());
        std::fflush(stdout);
    }
    clearProgress();

    std::printf("soaked %llu runs, %llu events (seeds %llu to %llu, at most %llu events each)\n", runs, given, seed,
                seed + runs - 1, events);
    if (dirty) std::printf("dirty registers: seeds %llu to %llu\n", dirtySeed, dirtySeed + runs - 1);
    std::printf("dosrun: %.1f s running, %.0f events/s, %llu instructions\n", dosSeconds,
                dosSeconds > 0 ? double(given) / dosSeconds : 0.0, instructions);
    std::printf("host:   %.2f s running, %.0f events/s\n", hostSeconds,
                hostSeconds > 0 ? double(given) / hostSeconds : 0.0);
    std::printf("deepest stack pointer %04Xh (%u bytes below FFFEh)\n", lowestStack, 0xFFFEu - lowestStack);
    std::printf("screens checked:");
    for (int i = 0; i < 5; ++i) std::printf(" %s %llu;", soak::name(soak::Shown(i)), shown[i]);
    std::printf("\nends:");
    for (const auto& [how, count] : endings) std::printf(" %s %d;", how.c_str(), count);
    std::printf("\nfailing seeds:");
    for (unsigned long long s : failing) std::printf(" %llu", s);
    std::printf("%s\n", failing.empty() ? " none" : "");
    return failing.empty() ? 0 : 1;
}
