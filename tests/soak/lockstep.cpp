#include "lockstep.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>

#include "dos_runner.h"
#include "effects.h"
#include "host_runner.h"
#include "mkday.h"
#include "plan.h"
#include "scenario.h"
#include "screens.h"
#include "viewer.h"

namespace soak {

namespace fs = std::filesystem;

namespace {

// Per event the real program gets this many instructions: a whole-document
// find or text copy takes well under a million.
constexpr uint64_t kInstructionBudget = 200'000'000;
// A run still waiting after this many ESCs counts as a failure.
constexpr int kClosingEscapes = 3;
// The lowest stack pointer allowed, counted down from the top of the 64 KiB segment: a reserve of
// 400h, for example, would give FC00h.
constexpr uint16_t kStackFloor = 0x10000 - mkday::kStackReserve;

std::string hexWord(unsigned v) {
    char s[8];
    std::snprintf(s, sizeof s, "%04Xh", v);
    return s;
}

// One build: its machine, in a directory of its own, and its runner.
struct Build {
    const char* name;
    fs::path directory;
    std::unique_ptr<sim::Machine> machine;
    std::unique_ptr<sim::Runner> runner;
    sim::RunResult last;
    double seconds = 0;

    // Makes the directory and the machine only. The runner differs between the two builds, so
    // soakRun sets it afterwards, and run() must not be called before that.
    Build(const char* n, const Setup& s, uint64_t serial) : name(n) {
        // The process id keeps parallel soak processes apart, the serial keeps runs within one
        // process apart, and the name separates the two builds of a run.
        directory = fs::temp_directory_path() /
                    ("soak-" + std::to_string(getpid()) + "-" + std::to_string(serial) + "-" + n);
        // An earlier process with the same id may have left files here, and they would show up as
        // differences.
        fs::remove_all(directory);
        fs::create_directories(directory);
        sim::Config config = s.config();
        config.directory = directory.string();
        machine = std::make_unique<sim::Machine>(config);
    }
    ~Build() {
        // The runner works on the machine by reference, so it goes first.
        runner.reset();
        // The overload with an error code doesn't throw for file system errors, which would end
        // the process from inside a destructor.
        std::error_code ignored;
        fs::remove_all(directory, ignored);
    }
    // Runs until the program waits or ends; an empty string when that went well.
    std::string run() {
        auto start = std::chrono::steady_clock::now();
        last = runner->run();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (last.stop == sim::Stop::Fault) return std::string(name) + " faulted: " + last.detail;
        if (last.stop == sim::Stop::Budget) return std::string(name) + " spent its budget: " + last.detail;
        return {};
    }
};

// The first difference between the two builds, or an empty string. The
// output streams only grow, so each check looks at what came since the last.
class Comparison {
public:
    // Here a is the DOS program's machine and b the host's. Text memory is compared early because
    // its message gives a row and column, which says more than a differing counter.
    std::string compare(const Build& d, const Build& h, bool files) {
        const sim::Machine &a = *d.machine, &b = *h.machine;
        if (d.last.stop != h.last.stop) return "the builds stopped differently";
        if (std::memcmp(a.video, b.video, sizeof a.video) != 0) {
            size_t i = 0;
            while (a.video[i] == b.video[i]) ++i;
            // The video array starts at B000:0000 and each cell takes two bytes. On a colour
            // adapter the text begins at (B800h - B000h) * 16 = 8000h, so byte 80A2h is 162 bytes
            // in, cell 81: row 1, column 1.
            long cell = (long(i) - long(a.textSegment() - 0xB000) * 16) / 2;
            return "text memory differs at B000:" + hexWord(unsigned(i)) + " (row " + std::to_string(cell / 80) +
                   ", column " + std::to_string(cell % 80) + "): dosrun " + hexWord(a.video[i]) + ", host " +
                   hexWord(b.video[i]);
        }
        if (a.cursorRow != b.cursorRow || a.cursorCol != b.cursorCol)
            return "cursor at " + std::to_string(a.cursorRow) + "," + std::to_string(a.cursorCol) + " (dosrun), " +
                   std::to_string(b.cursorRow) + "," + std::to_string(b.cursorCol) + " (host)";
        if (a.cursorStart != b.cursorStart || a.cursorEnd != b.cursorEnd) return "cursor shapes differ";
        if (a.border != b.border) return "borders differ";
        if (a.modeControl != b.modeControl) return "port 3D8h differs";
        if (a.retraceWaits != b.retraceWaits) return "retrace waits differ";
        if (a.bells != b.bells) return "bells differ";
        if (a.exitCode != b.exitCode || a.brokenByCtrlC != b.brokenByCtrlC) return "the ends differ";
        if (a.pendingKeys() != b.pendingKeys()) return "keys left unread differ";
        if (std::string s = grown("standard output", a.stdoutBytes, b.stdoutBytes, stdoutSeen_); !s.empty()) return s;
        if (std::string s = grown("printer", a.printer, b.printer, printerSeen_); !s.empty()) return s;
        if (files && a.filesWritten() != b.filesWritten()) return "the files written differ";
        return {};
    }

private:
    // Sizes are compared first. After that, seen is a valid start in both strings, and only the
    // new bytes need comparing, which keeps a long run from rereading its whole output at each
    // event.
    static std::string grown(const char* what, const std::string& a, const std::string& b, size_t& seen) {
        if (a.size() != b.size())
            return std::string(what) + ": " + std::to_string(a.size()) + " bytes (dosrun), " +
                   std::to_string(b.size()) + " (host)";
        if (a.compare(seen, std::string::npos, b, seen, std::string::npos) != 0)
            return std::string(what) + " differs after byte " + std::to_string(seen);
        // Moves on only after a match, so the next call starts at the first byte not yet compared.
        seen = a.size();
        return {};
    }
    size_t stdoutSeen_ = 0, printerSeen_ = 0;
};

// The match the host build's last search left pending, if any.
const Match* pendingMatch(Match* match) {
    if (search.highlightPending != 1) return nullptr;
    const auto& field = search.patternField;
    match->row = search.matchRow;
    match->index = search.matchColumn;
    // The count is capped at the field's size, so a count that is too large cannot read past the
    // characters.
    match->pattern.assign(reinterpret_cast<const char*>(field.chars), std::min<size_t>(field.count, sizeof field.chars));
    return match;
}

}  // namespace

RunReport soakRun(uint64_t seed, int events, std::optional<uint64_t> dirtyRegisters) {
    static uint64_t serial = 0;
    ++serial;
    const Setup setup = pickSetup(seed);
    const e2e::Program program = e2e::programOf(setup.day, setup.document);
    RunReport report;
    report.setup = setup.describe();

    Look look;
    look.records = e2e::records(setup.document.empty() ? e2e::shippedDocument(setup.day) : setup.document);
    std::memcpy(&look.header, program.hostDay.data(), sizeof look.header);
    look.colour = setup.colour();
    look.direct = setup.direct();
    look.pause = setup.pause();
    EventStream stream(seed, look.records);
    Effects effects(setup, look);

    Build dos("dosrun", setup, serial), host("host", setup, serial);
    dosrun::Options options;
    options.instructionBudget = kInstructionBudget;
    options.memoryGuard = true;
    options.dirtyRegisters = dirtyRegisters;
    auto owned = std::make_unique<dosrun::DosRunner>(*dos.machine, program.exe, options);
    dosrun::DosRunner* real = owned.get();
    dos.runner = std::move(owned);
    host.runner = std::make_unique<sim::HostRunner>(*host.machine, program.hostDay);

    Match match;
    Comparison comparison;
    std::deque<std::string> recent;  // the last events, for the report
    Shown shown = Shown::Page;
    auto fail = [&](const std::string& what) {
        report.ok = false;
        report.failure = "event " + std::to_string(report.events) + ": " + what + "\n  after:";
        for (const std::string& e : recent) report.failure += " [" + e + "]";
    };
    // Both builds run on from where they stopped; then every check.
    auto step = [&]() -> bool {
        std::string problem = dos.run();
        if (problem.empty()) problem = host.run();
        if (problem.empty()) problem = comparison.compare(dos, host, shown == Shown::Question);
        if (problem.empty() && dos.last.stop == sim::Stop::Waiting) {
            uint16_t lines = imageHeader.lineCount;
            if (state.topLine >= lines)
                problem = "top line " + std::to_string(state.topLine) + " of " + std::to_string(lines) + " lines";
            else if (Verdict v = checkWaiting(*dos.machine, look, state.topLine, pendingMatch(&match));
                     !v.problem.empty())
                problem = std::string("top line ") + std::to_string(state.topLine) + ", " + name(v.shown) + ": " +
                          v.problem;
            else if (std::string e = effects.waiting(*dos.machine, v, state.topLine); !e.empty())
                problem = e;
            else
                ++report.shown[int(shown = v.shown)];
        }
        if (!problem.empty()) fail(problem);
        return problem.empty();
    };
    auto give = [&](const Event& e) {
        e2e::give(*dos.machine, e);
        e2e::give(*host.machine, e);
        effects.given(e);
        ++report.events;
        recent.push_back(describe(e));
        if (recent.size() > 12) recent.pop_front();
    };

    bool going = step();
    for (int i = 0; going && i < events && dos.last.stop == sim::Stop::Waiting; ++i) {
        give(stream.next());
        going = step();
    }
    for (int i = 0; going && i < kClosingEscapes && dos.last.stop == sim::Stop::Waiting; ++i) {
        give(e2e::key(0x1B));
        going = step();
    }
    report.lowestStack = real->lowestStackPointer();
    report.instructions = real->instructions();
    report.dosSeconds = dos.seconds;
    report.hostSeconds = host.seconds;
    if (!going) return report;
    if (dos.last.stop == sim::Stop::Waiting) {
        fail("the run did not end after " + std::to_string(kClosingEscapes) + " ESCs");
    } else if (std::string s = comparison.compare(dos, host, true); !s.empty()) {
        fail(s);
    } else {
        Ending end = checkEnd(*dos.machine, look, setup.fault != Fault::None);
        report.ending = end.how;
        if (!end.problem.empty()) fail(end.how + ": " + end.problem);
        else if (std::string e = effects.ended(*dos.machine, end.how); !e.empty()) fail(end.how + ": " + e);
        else if (report.lowestStack < kStackFloor)
            fail("the stack went down to " + hexWord(report.lowestStack) + ", below the reserve");
    }
    return report;
}

}  // namespace soak
