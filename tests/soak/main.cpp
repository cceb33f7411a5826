// soak [--runs N] [--events M] [--seed S] [--dirty-registers D]: N runs from
// seeds S, S+1, ..., each of at most M random events on both builds; prints
// what was soaked and every failing seed. Exit code 1 when a run failed. With
// D the real program runs with dirty registers, seeded D, D+1, ... run by run.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lockstep.h"
#include "screens.h"
#include "whole_number.h"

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
    for (unsigned long long run = 0; run < runs; ++run) {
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
        std::printf("FAIL %s\n  %s\n", r.setup.c_str(), r.failure.c_str());
        std::fflush(stdout);
    }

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
