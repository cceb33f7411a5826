#include "scenario.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "dos_runner.h"
#include "host_runner.h"
#include "mkday.h"

namespace e2e {

namespace fs = std::filesystem;

// In all these builders the first number is the code, the button or the sideways motion; the
// second is used by move alone, and the name by checkpoint alone.
Step key(uint8_t c) { return {Step::Kind::Key, c, 0, {}}; }
Step extended(uint8_t scanCode) { return {Step::Kind::Extended, scanCode, 0, {}}; }
Step click(int button) { return {Step::Kind::Click, button, 0, {}}; }
Step press(int button) { return {Step::Kind::Press, button, 0, {}}; }
Step release(int button) { return {Step::Kind::Release, button, 0, {}}; }
Step move(int dx, int dy) { return {Step::Kind::Move, dx, dy, {}}; }
Step checkpoint(std::string name) { return {Step::Kind::Check, 0, 0, std::move(name)}; }
// Marks a copy of the step so that play hands over the input without letting the program run. The
// program then meets it together with the next input.
Step withoutRun(Step step) {
    step.run = false;
    return step;
}

std::vector<Step> type(const std::string& text) {
    std::vector<Step> steps;
    for (char c : text) steps.push_back(key(uint8_t(c)));
    return steps;
}

void give(sim::Machine& m, const Step& step) {
    switch (step.kind) {
    case Step::Kind::Key: m.pushKey(uint8_t(step.a)); break;
    case Step::Kind::Extended: m.pushExtended(uint8_t(step.a)); break;
    case Step::Kind::Click: m.click(step.a); break;
    case Step::Kind::Press: m.pressButton(step.a); break;
    case Step::Kind::Release: m.releaseButton(step.a); break;
    case Step::Kind::Move: m.moveMouse(step.a, step.b); break;
    // A checkpoint is no input; play handles it before it gets here.
    case Step::Kind::Check: break;
    }
}

// Makes a full screen row for comparison: longer text is cut at column 80, and "alone" gets 75
// fill characters.
std::string row(const std::string& text, char fill) {
    std::string r = text.substr(0, 80);
    r.resize(80, fill);
    return r;
}

std::string attrRow(uint8_t attr) { return std::string(80, char(attr)); }

// --- the programs ------------------------------------------------------------------

namespace {

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path + " (is the build complete?)");
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string dayName(int day) {
    char name[16];
    std::snprintf(name, sizeof name, "DAY%02d.EXE", day);
    return name;
}

// Walks the length bytes and throws on a document that cannot be used. The bytes 02 41 42 01 43 go
// from 0 to 3 to 5 and count as two records. An empty document is refused too, and the upper limit
// keeps the result within 16 bits.
uint16_t countRecords(const std::vector<uint8_t>& document) {
    uint32_t count = 0;
    for (size_t at = 0; at < document.size(); at += document[at] + 1u, ++count) {
        if (document[at] == 0) throw std::invalid_argument("document: record " + std::to_string(count) + " has length 0");
        // The length byte and its text must fit: 03 41 42 would need four bytes and has three.
        // This runs before the step to the next record, so the walk cannot jump over the end.
        if (at + 1 + document[at] > document.size())
            throw std::invalid_argument("document: record " + std::to_string(count) + " runs past the end");
    }
    if (count == 0 || count > 0xFFFF) throw std::invalid_argument("document: needs 1 to 65535 records");
    return uint16_t(count);
}

fs::path freshDirectory() {
    // The process number keeps parallel test programs apart, and the counter separates the two
    // plays of one scenario. Leftovers under the same name are removed first.
    static int serial = 0;
    fs::path dir = fs::temp_directory_path() /
                   ("e2e-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Copies the state, so later steps do not change an earlier checkpoint. The stop reason is that of
// the last run; after an input given without a run it is still the one from before that input.
Checkpoint capture(const std::string& name, sim::Machine& m, const sim::RunResult& last, uint64_t instructions) {
    Checkpoint c;
    c.name = name;
    for (int r = 0; r < 25; ++r) {
        std::string text, attrs;
        for (int col = 0; col < 80; ++col) {
            text += char(m.charAt(r, col));
            attrs += char(m.attrAt(r, col));
        }
        c.text.push_back(text);
        c.attrs.push_back(attrs);
    }
    c.cursorRow = m.cursorRow;
    c.cursorCol = m.cursorCol;
    c.cursorVisible = m.cursorVisible();
    c.border = m.border;
    c.modeControl = m.modeControl;
    c.stdoutBytes = m.stdoutBytes;
    c.printer = m.printer;
    c.retraceWaits = m.retraceWaits;
    c.bells = m.bells;
    c.files = m.filesWritten();
    c.exitCode = m.exitCode;
    c.stop = last.stop;
    c.detail = last.detail;
    c.instructions = instructions;
    return c;
}


using MakeRunner = std::function<std::unique_ptr<sim::Runner>(sim::Machine&)>;

std::vector<Checkpoint> play(const Scenario& s, const char* build, const MakeRunner& make,
                             const std::function<uint64_t(sim::Runner&)>& count) {
    // The configuration is copied because each play gets its own directory. The scenario must stay
    // as it is for the second build.
    sim::Config config = s.config;
    fs::path dir = freshDirectory();
    config.directory = dir.string();
    for (const auto& [name, content] : s.existingFiles) std::ofstream(dir / name, std::ios::binary) << content;
    sim::Machine machine(config);
    std::unique_ptr<sim::Runner> runner = make(machine);
    std::vector<Checkpoint> checkpoints;

    // A fault or a used-up budget is reported at once, but play goes on; if another input follows,
    // the check on Waiting ends the loop.
    auto runOn = [&](size_t stepIndex) {
        sim::RunResult r = runner->run();
        if (r.stop == sim::Stop::Fault || r.stop == sim::Stop::Budget)
            ADD_FAILURE() << build << ": " << (r.stop == sim::Stop::Fault ? "fault" : "budget") << " after step "
                          << stepIndex << ": " << r.detail;
        return r;
    };
    // The start-up runs before the first step, so a leading checkpoint shows the opening screen.
    sim::RunResult last = runOn(0);
    for (size_t i = 0; i < s.steps.size(); ++i) {
        const Step& step = s.steps[i];
        if (step.kind == Step::Kind::Check) {
            checkpoints.push_back(capture(step.name, machine, last, count(*runner)));
            continue;
        }
        // Input makes sense only while the program waits for it. Leaving the loop, not the
        // function, still records the final state below.
        if (last.stop != sim::Stop::Waiting) {
            ADD_FAILURE() << build << ": step " << i + 1 << " gives input, but the program no longer runs";
            break;
        }
        give(machine, step);
        if (step.run) last = runOn(i + 1);
    }
    // Added in all cases, even after a broken-off script, so that the tests can ask for "end"
    // without queueing it.
    checkpoints.push_back(capture("end", machine, last, count(*runner)));
    fs::remove_all(dir);
    return checkpoints;
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a plain char above 7Fh could be negative and give a wrong index.
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

}  // namespace

std::vector<uint8_t> shippedExe(int day) { return readFile(std::string(DOS_OUT "/") + dayName(day)); }
std::vector<uint8_t> viewerImage() { return readFile(DOS_OUT "/viewer.bin"); }

std::vector<uint8_t> shippedDocument(int day) {
    std::vector<uint8_t> exe = shippedExe(day);
    // The program file is the header, the viewer and then the document up to its end. The start
    // comes from the size of viewer.bin, so both files must be from the same build.
    size_t start = mkday::kMzHeaderSize + viewerImage().size();
    if (exe.size() <= start) throw std::runtime_error(dayName(day) + " holds no document after the viewer");
    return {exe.begin() + long(start), exe.end()};
}

std::vector<std::string> records(const std::vector<uint8_t>& document) {
    // Called for its checks alone: once it returns, the loop below can follow the length bytes
    // without testing the bounds.
    countRecords(document);
    std::vector<std::string> out;
    for (size_t at = 0; at < document.size(); at += document[at] + 1u)
        out.emplace_back(document.begin() + long(at) + 1, document.begin() + long(at) + 1 + document[at]);
    return out;
}

// A TAB becomes eight blanks whatever its column, so "ab\tc" comes out 11 characters long.
std::string expandTabs(const std::string& record) {
    std::string out;
    for (char c : record) out += c == '\t' ? std::string(8, ' ') : std::string(1, c);
    return out;
}

std::string textCopy(const std::vector<uint8_t>& document) {
    std::string out;
    for (const std::string& r : records(document)) out += expandTabs(r) + "\r\n";
    return out;
}

Program programOf(int day, const std::vector<uint8_t>& document) {
    std::vector<uint8_t> viewer = viewerImage();
    // An empty document stands for the shipped one. The host then gets the image header cut out of
    // the shipped program, followed by the document and without the viewer between them, so both
    // builds work from the same bytes.
    if (document.empty()) {
        Program p{shippedExe(day), {}};
        auto header = p.exe.begin() + mkday::kMzHeaderSize + mkday::kImageHeaderOffset;
        p.hostDay.assign(header, header + mkday::kImageHeaderSize);
        std::vector<uint8_t> shipped = shippedDocument(day);
        p.hostDay.insert(p.hostDay.end(), shipped.begin(), shipped.end());
        return p;
    }
    uint16_t lines = countRecords(document);
    return {mkday::makeExe(viewer, document, lines, day), mkday::makeHostDay(viewer, document, lines, day)};
}

Outcome runScenario(const Scenario& s) {
    Program p = programOf(s.day, s.document);
    auto onDosrun = [&](const char* build, dosrun::Options options) {
        return play(
            s, build, [&](sim::Machine& m) { return std::make_unique<dosrun::DosRunner>(m, p.exe, options); },
            [](sim::Runner& r) { return static_cast<dosrun::DosRunner&>(r).instructions(); });
    };
    Outcome o;
    o.dos = onDosrun("dosrun", {});
    dosrun::Options dirty;
    dirty.dirtyRegisters = kDirtySeed;
    o.dirty = onDosrun("dosrun --dirty-registers", dirty);
    o.host = play(
        s, "host", [&](sim::Machine& m) { return std::make_unique<sim::HostRunner>(m, p.hostDay); },
        [](sim::Runner&) { return uint64_t(0); });
    return o;
}

namespace {

void expectSame(const std::vector<Checkpoint>& dos, const std::vector<Checkpoint>& host, const std::string& build) {
    ASSERT_EQ(dos.size(), host.size());
    for (size_t i = 0; i < dos.size(); ++i) {
        const Checkpoint& d = dos[i];
        const Checkpoint& h = host[i];
        SCOPED_TRACE("checkpoint \"" + d.name + "\" (" + build + ", then host)");
        for (int r = 0; r < 25; ++r) {
            EXPECT_EQ(d.text[r], h.text[r]) << "text row " << r;
            EXPECT_EQ(hex(d.attrs[r]), hex(h.attrs[r])) << "attribute row " << r;
        }
        EXPECT_EQ(d.cursorRow, h.cursorRow);
        EXPECT_EQ(d.cursorCol, h.cursorCol);
        EXPECT_EQ(d.cursorVisible, h.cursorVisible);
        EXPECT_EQ(d.border, h.border);
        EXPECT_EQ(d.modeControl, h.modeControl);
        EXPECT_EQ(d.stdoutBytes, h.stdoutBytes);
        EXPECT_EQ(d.printer, h.printer);
        EXPECT_EQ(d.retraceWaits, h.retraceWaits);
        EXPECT_EQ(d.bells, h.bells);
        EXPECT_EQ(d.files, h.files);
        EXPECT_EQ(d.exitCode, h.exitCode);
        EXPECT_EQ(d.stop, h.stop) << build << ": " << d.detail << "; host: " << h.detail;
    }
}

}  // namespace

void expectSameRuns(const Outcome& o) {
    expectSame(o.dos, o.host, "dosrun");
    expectSame(o.dirty, o.host, "dosrun --dirty-registers");
}

}  // namespace e2e

// Lets the test library print a stop reason by name. The value is used as an index, so the names
// must stay in the order of the enum, and a new value needs a name here.
void sim::PrintTo(Stop stop, std::ostream* os) {
    static const char* const names[] = {"Waiting", "Exited", "Fault", "Budget"};
    *os << names[int(stop)];
}
