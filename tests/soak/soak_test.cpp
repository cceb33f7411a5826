// A few soak runs from fixed seeds, chosen to cover every adapter and option,
// the mouse off, hand-made documents, other cursor shapes and each armed fault;
// each seed also with dirty registers (seeded the same).
#include <gtest/gtest.h>

#include "lockstep.h"

namespace {

struct Seed {
    const char* name;
    uint64_t seed;
    int events;
};

// What each seed picks (from pickSetup), for the reader.
const Seed kSeeds[] = {
    {"Day21MdaStdout", 1, 400},
    {"Day27VgaMonoStdoutCreateRefused", 2, 400},
    {"Day14VgaStdout", 3, 400},
    {"HandMade122VgaStdoutNoMouseSplitCursor", 4, 400},
    {"Day12VgaRetrace", 8, 400},
    {"HandMade186VgaMonoPause", 9, 400},
    {"HandMade191MdaHiddenCursor", 12, 400},
    {"Day08VgaMonoStdoutDiskFull", 19, 400},
    {"Day21Cga", 25, 400},
    {"Day24VgaPrinterFails", 26, 400},
    {"Day31CgaPauseNoMouse", 28, 400},
    {"HandMadeOneLineVgaMonoRetrace", 43, 400},
    {"HandMade220VgaRetrace", 55, 400},
    {"HandMade4VgaStdoutNoMouse", 108, 400},
};

void PrintTo(const Seed& s, std::ostream* os) { *os << "seed " << s.seed << ", " << s.events << " events"; }

class Soak : public testing::TestWithParam<std::tuple<Seed, bool>> {};

TEST_P(Soak, BothBuildsAgreeAndShowOnlyWhatTheyMay) {
    const auto& [seed, dirty] = GetParam();
    soak::RunReport r = soak::soakRun(seed.seed, seed.events, dirty ? std::optional(seed.seed) : std::nullopt);
    EXPECT_TRUE(r.ok) << r.setup << "\n" << r.failure;
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, testing::Combine(testing::ValuesIn(kSeeds), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<Seed, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "DirtyRegisters" : "");
                         });

}  // namespace
