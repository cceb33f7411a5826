// dosrun on the probe (tests/e2e/probe.s, one behaviour per tail letter) and
// on the real DAY06.EXE.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "dos_runner.h"

namespace {

using sim::Stop;

// Runs programs under dosrun and checks how a run stops and what it leaves in the simulated
// machine. A Probe ties one machine to one runner; the letter in the command tail picks the
// behaviour, run() goes on to the next stop, and the test then reads the stop, exit code, screen
// or files. After a stop for input the test puts a key or a click into the machine and calls run()
// again, which resumes the same program. The tests at the end vary the program file instead of the
// tail.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), {}};
}

const std::vector<uint8_t>& probe() {
    static const std::vector<uint8_t> bytes = readFile(PROBE_COM);
    return bytes;
}

// An MZ file around body: 4 header paragraphs, CS:IP and SS:SP as given
// (segments relative to the load segment).
std::vector<uint8_t> mz(const std::vector<uint8_t>& body, uint16_t cs, uint16_t ip, uint16_t ss, uint16_t sp) {
    size_t size = 64 + body.size();
    std::vector<uint8_t> file(size, 0);
    std::copy(body.begin(), body.end(), file.begin() + 64);
    auto put = [&](size_t at, uint16_t v) {
        file[at] = uint8_t(v);
        file[at + 1] = uint8_t(v >> 8);
    };
    file[0] = 'M';
    file[1] = 'Z';
    // The header counts 512-byte pages: first the bytes used in the last page, then the pages with
    // that one included. A 500-byte body makes a 564-byte file, so these are 52 and 2. The
    // relocation count at offset 6 stays 0, so loading patches nothing in the body.
    put(2, uint16_t(size % 512));
    put(4, uint16_t((size + 511) / 512));
    put(8, 4);
    put(12, 0xFFFF);
    put(14, ss);
    put(16, sp);
    put(20, ip);
    put(22, cs);
    put(24, 0x40);
    return file;
}

sim::Config withTail(sim::Config config, const std::string& tail) {
    config.commandTail = tail;
    return config;
}

// The machine must stay declared before the runner: members are built in that order, and the
// runner's constructor is handed the machine. Keys and clicks a test gives to the machine later
// reach the running program.
struct Probe {
    sim::Machine machine;
    dosrun::DosRunner runner;
    Probe(const std::string& tail, const sim::Config& config = {}, dosrun::Options options = {},
          const std::vector<uint8_t>& file = probe())
        : machine(withTail(config, tail)), runner(machine, file, options) {}
};

// What one tail letter should lead to. The letter comes second in the tail, after the blank that
// DOS keeps between a program's name and its arguments.
struct Ending {
    const char* tail;
    Stop stop;
    int exitCode;        // -1: none
    const char* detail;  // a part of the detail
};

class ProbeEnding : public testing::TestWithParam<Ending> {};

TEST_P(ProbeEnding, StopsAsExpected) {
    const Ending& e = GetParam();
    Probe p(e.tail);
    sim::RunResult r = p.runner.run();
    EXPECT_EQ(r.stop, e.stop) << r.detail;
    // An empty expected detail passes with any text, since find gives 0 for it.
    EXPECT_NE(r.detail.find(e.detail), std::string::npos) << r.detail;
    if (e.exitCode >= 0) {
        ASSERT_TRUE(p.machine.exitCode);
        EXPECT_EQ(*p.machine.exitCode, e.exitCode);
    } else {
        EXPECT_FALSE(p.machine.exitCode);
    }
    EXPECT_EQ(r.instructions, p.runner.instructions());
    // An ended run stays ended.
    EXPECT_EQ(p.runner.run().stop, e.stop);
}

INSTANTIATE_TEST_SUITE_P(
    Probe, ProbeEnding,
    testing::Values(
        Ending{" e", Stop::Exited, 42, ""},
        Ending{" r", Stop::Exited, 0, ""},  // RET to PSP:0000h and its INT 20h
        Ending{" g", Stop::Fault, -1, "offset 0200h of the program segment) at 1000h:"},
        Ending{" o", Stop::Fault, -1, "offset 10000h of the program segment, past its end"},
        Ending{" d", Stop::Fault, -1, "divide error at 1000h:"},
        Ending{" h", Stop::Fault, -1, "HLT at 1000h:"},
        Ending{" u", Stop::Fault, -1, "invalid opcode at 1000h:"},
        Ending{" i", Stop::Fault, -1, "int 16h not served at 1000h:"},
        Ending{" q", Stop::Fault, -1, "IN from port 0060h"}));

TEST(DosRun, TextMemoryWritesLandInTheMachine) {
    Probe p(" e");
    p.runner.run();
    EXPECT_EQ(p.machine.rowText(0).substr(0, 3), "OK ");
    EXPECT_EQ(p.machine.attrAt(0, 0), 0x1F);
    EXPECT_EQ(p.machine.attrAt(0, 1), 0x1F);
}

// The same tail ends in a fault in the table above, where the guard is on by default.
TEST(DosRun, GuardOffLetsAnyWriteThrough) {
    dosrun::Options options;
    options.memoryGuard = false;
    Probe p(" g", {}, options);
    EXPECT_EQ(p.runner.run().stop, Stop::Exited);
}

TEST(DosRun, BudgetsStopALoopThatNeverEnds) {
    dosrun::Options count;
    count.instructionBudget = 10'000;
    Probe byCount(" l", {}, count);
    sim::RunResult r = byCount.runner.run();
    EXPECT_EQ(r.stop, Stop::Budget);
    EXPECT_NE(r.detail.find("instruction budget"), std::string::npos) << r.detail;
    // The count is exact: the run stops after the 10,000th instruction, not somewhere near it.
    EXPECT_EQ(byCount.runner.instructions(), 10'000u);
    // The budget is per run(): the loop goes on.
    EXPECT_EQ(byCount.runner.run().stop, Stop::Budget);
    EXPECT_EQ(byCount.runner.instructions(), 20'000u);

    // Both budgets end a run with the same stop, so only the detail tells which one ran out. The
    // 50 ms must pass before the default instruction budget is used up.
    dosrun::Options time;
    time.timeoutMs = 50;
    Probe byTime(" l", {}, time);
    r = byTime.runner.run();
    EXPECT_EQ(r.stop, Stop::Budget);
    EXPECT_NE(r.detail.find("time budget"), std::string::npos) << r.detail;
}

// A blocking read (08h) and a poll (0Bh, then 07h) both wait until a key comes.
TEST(DosRun, WaitsForAKeyAndGoesOnWithIt) {
    for (const char* tail : {" k", " w"}) {
        SCOPED_TRACE(tail);
        Probe p(tail);
        EXPECT_EQ(p.runner.run().stop, Stop::Waiting);
        uint64_t before = p.runner.instructions();
        EXPECT_EQ(p.runner.run().stop, Stop::Waiting);  // still no key
        // Only the blocking read is held to an unchanged count; the polling program is a loop and
        // may execute more instructions before it is found waiting again.
        if (tail[1] == 'k') EXPECT_EQ(p.runner.instructions(), before);  // the INT is not counted twice
        p.machine.pushKey('A');
        EXPECT_EQ(p.runner.run().stop, Stop::Exited);
        EXPECT_EQ(p.machine.exitCode, 'A');
    }
}

TEST(DosRun, MousePollsWaitForAClick) {
    Probe p(" m");
    EXPECT_EQ(p.runner.run().stop, Stop::Waiting);
    p.machine.click(0);
    EXPECT_EQ(p.runner.run().stop, Stop::Exited);
    EXPECT_EQ(p.machine.exitCode, 1);  // one press

    // With the mouse switched off in the configuration the same program does not wait for a click
    // but ends with 99.
    sim::Config noMouse;
    noMouse.mouse = false;
    Probe without(" m", noMouse);
    without.runner.run();
    EXPECT_EQ(without.machine.exitCode, 99);
}

TEST(DosRun, FileServicesReturnHandlesAndCarry) {
    std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "dosrun_file";
    for (bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "create refused" : "create allowed");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        sim::Config config;
        config.directory = dir.string();
        config.refuseCreate = refuse;
        Probe p(" f", config);
        EXPECT_EQ(p.runner.run().stop, Stop::Exited);
        if (refuse) {
            // The probe passes the DOS error on in its exit code, so 105 shows both that carry was
            // seen and that the error was 5, access denied.
            EXPECT_EQ(p.machine.exitCode, 105);  // 100 + error 5, with carry set
            EXPECT_TRUE(p.machine.filesWritten().empty());
        } else {
            EXPECT_EQ(p.machine.exitCode, 0);
            EXPECT_EQ(p.machine.filesWritten(), (std::map<std::string, std::string>{{"T.TXT", "hi"}}));
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(DosRun, PortsReachTheMachine) {
    Probe p(" p");
    EXPECT_EQ(p.runner.run().stop, Stop::Exited);
    EXPECT_EQ(p.machine.modeControl, 0x09);
    EXPECT_GT(p.machine.retraceWaits, 0u);
}

TEST(DosRun, RecordsTheLowestStackPointer) {
    Probe p(" s");
    EXPECT_EQ(p.runner.run().stop, Stop::Exited);
    // The stack starts at FFFEh and the probe goes 200 bytes down, so the lowest value is FF36h,
    // even though the stack has been unwound by the time the program exits.
    EXPECT_EQ(p.runner.lowestStackPointer(), 0xFFFE - 200);
}

// The same bytes as a COM and behind MZ headers: DOS's placement from the header fields.
TEST(DosRun, LoadsComAndMzFiles) {
    struct Layout {
        const char* name;
        std::vector<uint8_t> file;
    };
    // The program segment is at 1000h and the load segment 10h above it, at 1010h. A CS of FFF0h
    // wraps around to 1000h, where IP 0100h is the first byte of the body; CS=0 with IP=0 names
    // that same byte as 1010h:0000h.
    const Layout layouts[] = {
        {"COM", probe()},
        {"MZ in COM layout (CS=SS=FFF0h, IP=0100h)", mz(probe(), 0xFFF0, 0x0100, 0xFFF0, 0xFFFE)},
        {"MZ with CS=0, IP=0", mz(probe(), 0x0000, 0x0000, 0xFFF0, 0xFFFE)},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        Probe p(" e", {}, {}, l.file);
        sim::RunResult r = p.runner.run();
        EXPECT_EQ(r.stop, Stop::Exited) << r.detail;
        EXPECT_EQ(p.machine.exitCode, 42);
    }
    // Exit codes alone would not show which segment the code ran in, so a deliberate fault is used
    // to report it.
    Probe atZero(" g", {}, {}, mz(probe(), 0x0000, 0x0000, 0xFFF0, 0xFFFE));
    EXPECT_NE(atZero.runner.run().detail.find("at 1010h:"), std::string::npos);
}

TEST(DosRun, RejectsFilesItCannotLoad) {
    std::vector<uint8_t> pastFile = mz(probe(), 0xFFF0, 0x100, 0xFFF0, 0xFFFE);
    pastFile[4] = 9;  // pages beyond the file
    // The COM cases are the two ends of the range: no bytes at all, and FF00h (65280) bytes, two
    // over the limit. The third has the MZ mark but only 4 bytes of header.
    const std::pair<std::vector<uint8_t>, const char*> cases[] = {
        {{}, "COM program holds 1 to 65278 bytes"},
        {std::vector<uint8_t>(0xFF00, 0x90), "COM program holds 1 to 65278 bytes"},
        {{'M', 'Z', 0, 0}, "MZ header is cut short"},
        {pastFile, "MZ header gives"},
    };
    // Loading happens in the constructor, so a file that is refused throws before there is a
    // runner to run.
    for (const auto& [file, message] : cases) {
        sim::Machine machine;
        try {
            dosrun::DosRunner runner(machine, file);
            ADD_FAILURE() << "loaded: " << message;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

// The probe's " v": the seven 32-bit registers (EAX, EBX, ECX, EDX, ESI, EDI,
// EBP) after each of its six services.
using Registers = std::array<std::array<uint32_t, 7>, 6>;

Registers registersAfterServices(std::optional<uint64_t> dirtySeed) {
    dosrun::Options options;
    options.dirtyRegisters = dirtySeed;
    Probe p(" v", {}, options);
    sim::RunResult r = p.runner.run();
    EXPECT_EQ(r.stop, Stop::Exited) << r.detail;
    Registers out;
    std::memcpy(out.data(), p.machine.video + 0x9000, sizeof out);  // B800:1000h
    return out;
}

// Per register, AX to BP: k its low half kept, c changed, l its low byte
// changed, r a result (not looked at).
TEST(DosRun, DirtyRegistersChangeWhatTheServicesDoNotPromise) {
    const std::pair<const char*, const char*> services[] = {
        {"10h/01h set cursor shape", "kkkkkkk"}, {"10h/03h read cursor", "ckrrkkk"},
        {"10h/06h scroll up", "kkkkkkc"},        {"11h equipment", "rkkkkkk"},
        {"21h/02h character out", "lkkkkkk"},    {"33h/0Bh mouse motion", "kkcrkkk"},
    };
    const uint16_t given[7] = {0xA0A0, 0xB0B0, 0xC0C0, 0xD0D0, 0x5151, 0xD1D1, 0xB1B1};  // upper halves
    const Registers plain = registersAfterServices(std::nullopt), dirty = registersAfterServices(1);
    for (size_t s = 0; s < std::size(services); ++s) {
        SCOPED_TRACE(services[s].first);
        for (int r = 0; r < 7; ++r) {
            SCOPED_TRACE("register " + std::to_string(r));
            uint32_t before = plain[s][r], after = dirty[s][r];
            EXPECT_EQ(before >> 16, given[r]);  // plain services keep the upper halves
            EXPECT_NE(after >> 16, before >> 16);
            char low = services[s].second[r];
            if (low == 'k') EXPECT_EQ(uint16_t(after), uint16_t(before));
            if (low == 'c') EXPECT_NE(uint16_t(after), uint16_t(before));
            if (low == 'l') EXPECT_NE(uint8_t(after), uint8_t(before));
        }
    }
    EXPECT_EQ(registersAfterServices(1), dirty);  // one seed, one run
    EXPECT_NE(registersAfterServices(2), dirty);
}

// dosrun itself: what it prints and returns, and what it makes of its arguments.
struct Command {
    int status;
    std::string output;  // standard output and error
};

Command dosrun(const std::string& arguments) {
    std::string command = std::string("'") + DOSRUN + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    Command c{};
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) c.output.append(buf, n);
    int status = pclose(pipe);
    c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

TEST(DosRunCommand, HelpListsWhatDirtyRegistersChange) {
    Command help = dosrun("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--dirty-registers SEED"), std::string::npos) << help.output;
    const std::string table = dosrun::dirtyRegisterTable();
    EXPECT_NE(help.output.find(table), std::string::npos) << help.output;
    for (const auto& [function, changed] : {std::pair{"10h/03h", "AX"}, {"10h/06h", "BP"}, {"21h/02h", "AX"}}) {
        size_t at = table.find(function);
        ASSERT_NE(at, std::string::npos) << function;
        std::string line = table.substr(at, table.find('\n', at) - at);
        EXPECT_NE(line.find(changed), std::string::npos) << line;
    }
}

TEST(DosRunCommand, NumbersAreRefusedByName) {
    const std::pair<const char*, const char*> bad[] = {
        {"--dirty-registers", "--dirty-registers needs a value"},
        {"--dirty-registers seven " PROBE_COM, "--dirty-registers: SEED must be a number, not 'seven'"},
        {"--dirty-registers 7x " PROBE_COM, "not '7x'"},
        {"--dirty-registers -1 " PROBE_COM, "not '-1'"},
        {"--budget x " PROBE_COM, "--budget: N must be a number, not 'x'"},
        {"--budget '' " PROBE_COM, "--budget: N must be a number, not ''"},
        {"--budget 0x " PROBE_COM, "--budget: N must be a number, not '0x'"},
        {"--budget 0x1g " PROBE_COM, "not '0x1g'"},
    };
    for (const auto& [arguments, message] : bad) {
        Command c = dosrun(arguments);
        EXPECT_EQ(c.status, 2) << arguments;
        EXPECT_NE(c.output.find(message), std::string::npos) << c.output;
    }
    Command ok = dosrun("--dirty-registers 0x5EED --tail ' v' " PROBE_COM);
    EXPECT_EQ(ok.status, 0) << ok.output;
    EXPECT_NE(ok.output.find("stop: exited"), std::string::npos) << ok.output;
}

// Decimal, with or without leading zeros, and hex after 0x: the budget a
// run that never ends (tail "l") reports.
TEST(DosRunCommand, NumbersAreDecimalOrHexAfter0x) {
    const std::pair<const char*, const char*> read[] = {
        {"010", "instruction budget of 10 ran out"},
        {"08", "instruction budget of 8 ran out"},
        {"0x10", "instruction budget of 16 ran out"},
        {"0X1f", "instruction budget of 31 ran out"},
    };
    for (const auto& [number, message] : read) {
        Command c = dosrun(std::string("--budget ") + number + " --tail ' l' " PROBE_COM);
        EXPECT_EQ(c.status, 1) << number;
        EXPECT_NE(c.output.find(message), std::string::npos) << number << ": " << c.output;
    }
}

// The real day program: the first page, then ESC ends the run with code 0,
// every write inside what the guard allows.
TEST(DosRun, RunsDay06ToItsEnd) {
    sim::Machine machine;
    dosrun::DosRunner runner(machine, readFile(DOS_OUT "/DAY06.EXE"));
    sim::RunResult r = runner.run();
    ASSERT_EQ(r.stop, Stop::Waiting) << r.detail;
    machine.pushKey(0x1B);
    r = runner.run();
    ASSERT_EQ(r.stop, Stop::Exited) << r.detail;
    EXPECT_EQ(machine.exitCode, 0);
    EXPECT_GT(runner.instructions(), 0u);
    // The stack grows down from the top of a 64K segment; its deepest point must stay within the
    // bytes the options reserve for it.
    EXPECT_GE(runner.lowestStackPointer(), 0x10000 - dosrun::Options().stackReserve);
}

}  // namespace
