// libFuzzer target: any bytes as a day text. mkday either refuses them with a
// message that names the line, or yields records that keep every limit,
// counted here afresh. Built with MKDAY_CLI (the path of a sanitized mkday)
// it also runs the command line on the text and checks what it leaves behind.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#ifdef MKDAY_CLI
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#endif

#include "mkday.h"

namespace {

using mkday::Bytes;

// Aborts rather than returns, because libFuzzer takes the abort as a crash and keeps the input
// that led to it.
[[noreturn]] void broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "mkday_fuzz: %s\n  %s\n", what, detail.c_str());
    std::abort();
}
// The detail is evaluated only when the condition fails. Callers rely on this: they dereference an
// optional or index a record there that exists only in the failing case.
#define REQUIRE(cond, detail) \
    do {                       \
        if (!(cond)) broken(#cond, detail); \
    } while (0)

// With the second size, 44800 bytes, the sum in readAndCheck leaves exactly 16384 bytes for the
// document; with 6000 it leaves 55184.
constexpr size_t kViewerSizes[] = {
    6000,                            // about the real viewer
    0x10000 - 0x100 - 4096 - 16384,  // leaves 16 KB: the larger texts overflow
};

bool isToggle(uint8_t b) { return b == 0xE0 || b == 0xE1 || b == 0xE2; }

// 1-254 bytes, <= 128 with TABs as 8, <= 80 columns (TAB 8, toggle code 0).
bool keepsLimits(const Bytes& r) {
    // The two sums differ only for toggle codes, which take a byte but no column. Ten TABs count
    // 80 in both and pass, eleven count 88 and break the column limit; 80 letters with 48 toggle
    // codes come to 128 bytes and still pass.
    if (r.empty() || r.size() > 254) return false;
    size_t expanded = 0, columns = 0;
    for (uint8_t b : r) {
        expanded += b == 0x09 ? 8 : 1;
        columns += b == 0x09 ? 8 : isToggle(b) ? 0 : 1;
    }
    return expanded <= 128 && columns <= 80;
}

// TAB, 20h-7Ah, and NUL only as the third byte of a heading ("\t \0").
bool onlyFormatBytes(const Bytes& r) {
    for (size_t i = 0; i < r.size(); ++i) {
        uint8_t b = r[i];
        if (b == 0x09 || (b >= 0x20 && b <= 0x7A)) continue;
        if (b == 0x00 && i == 2 && r[0] == 0x09 && r[1] == ' ') continue;
        return false;
    }
    return true;
}

std::string show(const Bytes& r) {
    std::string s;
    for (uint8_t b : r) {
        char h[8];
        std::snprintf(h, sizeof h, b >= 0x20 && b < 0x7F ? "%c" : "\\x%02X", b);
        s += h;
    }
    return s;
}

bool names(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

// A final newline ends the last line and does not open another, so "a\nb" and "a\nb\n" both count
// 2. An empty text counts as 1.
int lineCount(std::string_view text) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// checkDocument refuses exactly the first record that breaks a limit, naming the limit.
std::optional<mkday::RecordFault> checkLimits(const std::vector<Bytes>& records) {
    size_t firstBad = 0;
    while (firstBad < records.size() && keepsLimits(records[firstBad])) ++firstBad;
    // An empty list must be refused too, with record 0 named although there is none. In the other
    // cases the index must be that of the first bad record, not just of some bad one.
    auto fault = mkday::checkDocument(records);
    if (!records.empty() && firstBad == records.size()) {
        REQUIRE(!fault, "record " + std::to_string(fault->record) + " refused: " + fault->what);
    } else {
        REQUIRE(fault && fault->record == (records.empty() ? 0 : firstBad),
                records.empty() ? "no records"
                                : "record " + std::to_string(firstBad) + " breaks a limit: " +
                                      show(records[firstBad]));
        REQUIRE(names(fault->what, "at most") || names(fault->what, "at least"), fault->what);
    }
    return fault;
}

// How mkday should end on a text: 0 with the document, or the refusal.
struct Outcome {
    mkday::DayDocument doc;
    Bytes document;
    int line = 0;          // text line named by the refusal, 0: none
    std::string refusal;   // part of the message
};

// Reads the text, checks what the reader returned and works out how the command line should end.
// The order follows the stages of a refusal: a fault in reading, then a record over a limit, then
// a document too large for the viewer. The first two return at once and leave out.document empty.
// viewerForCli picks the size whose misfit counts as a refusal; 0 matches neither size.
Outcome readAndCheck(std::string_view text, size_t viewerForCli) {
    Outcome out;
    mkday::DayDocument& doc = out.doc;
    doc = mkday::readDayText(text);
    const int lines = lineCount(text);
    REQUIRE(doc.records.size() == doc.sourceLines.size(), "");

    if (doc.faultLine != 0) {
        REQUIRE(doc.faultLine >= 1 && doc.faultLine <= lines,
                "line " + std::to_string(doc.faultLine) + " of " + std::to_string(lines));
        REQUIRE(!doc.fault.empty(), "line " + std::to_string(doc.faultLine));
        // A reading fault must not come with a partial list of records.
        REQUIRE(doc.records.empty(), doc.fault);
        out.line = doc.faultLine;
        out.refusal = doc.fault;
        return out;
    }
    REQUIRE(doc.fault.empty(), doc.fault);
    REQUIRE(!doc.records.empty(), "");

    size_t total = 0;
    for (size_t i = 0; i < doc.records.size(); ++i) {
        const Bytes& r = doc.records[i];
        const int from = doc.sourceLines[i];
        // Source lines may repeat, since one long line can wrap into several records, but they
        // must not go backwards.
        REQUIRE(from >= 1 && from <= lines && (i == 0 || from >= doc.sourceLines[i - 1]),
                "record " + std::to_string(i) + " from line " + std::to_string(from));
        REQUIRE(onlyFormatBytes(r), "record " + std::to_string(i) + ": " + show(r));
        // The extra byte is the length in front of the record, so total must equal the size of the
        // joined document.
        total += 1 + r.size();
    }
    if (auto fault = checkLimits(doc.records)) {
        // The fault gives a record index; sourceLines turns it into the line a reader of the text
        // would look for.
        out.line = doc.sourceLines[fault->record];
        out.refusal = fault->what;
        return out;
    }

    out.document = mkday::joinRecords(doc.records);
    REQUIRE(out.document.size() == total, "");
    for (size_t viewer : kViewerSizes) {
        // The 100h bytes in front of the image, the viewer, the document and 4096 spare bytes must
        // fit in one 64 KB segment. For the viewer of 44800 a document of 16384 bytes just fits
        // and 16385 does not.
        bool fits = 0x100 + viewer + total + 4096 <= 0x10000;
        auto bad = mkday::checkFits(viewer, total);
        REQUIRE(fits == !bad, "viewer " + std::to_string(viewer) + ", document " + std::to_string(total));
        REQUIRE(fits || names(*bad, "does not fit"), *bad);
        // out.line stays 0 here, because the size belongs to the whole document and not to one
        // line.
        if (viewer == viewerForCli && !fits) out.refusal = *bad;
    }
    return out;
}

}  // namespace

#ifndef MKDAY_CLI

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readAndCheck(std::string_view(reinterpret_cast<const char*>(data), size), 0);
    // The checks alone on the input's lines as records, as they stand: the
    // only way TABs, toggle codes and long lines reach them unwrapped.
    std::vector<Bytes> records;
    const uint8_t* end = data + size;
    // An empty line becomes an empty record, which breaks a limit. A last line without a newline
    // still counts, and the step past nl is skipped at the end so that p cannot run beyond the
    // data.
    for (const uint8_t* p = data; p != end;) {
        const uint8_t* nl = std::find(p, end, '\n');
        records.emplace_back(p, nl);
        p = nl == end ? end : nl + 1;
    }
    checkLimits(records);
    return 0;
}

#else

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The larger viewer is used so that a text of moderate size can already reach the "does not fit"
// refusal.
constexpr size_t kCliViewer = kViewerSizes[1];
fs::path dir;  // this process's scratch folder
Bytes viewer;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& p, const void* data, size_t size) {
    std::ofstream(p, std::ios::binary)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void removeDir() {
    // The overload with an error code does not throw, as nothing could catch an exception in an
    // exit handler.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string tmpl = (fs::temp_directory_path() / "mkday_cli_fuzz_XXXXXX").string();
    // mkdtemp writes the final name into the buffer it is given, so tmpl must be writable and is
    // read again afterwards.
    if (!mkdtemp(tmpl.data())) broken("mkdtemp", tmpl);
    dir = tmpl;
    std::atexit(removeDir);
    // The same bytes go to viewer.bin and stay in memory, since the expected outputs are later
    // built from them.
    viewer.assign(kCliViewer, 0x90);
    viewer[0] = 0xE9;
    writeAll(dir / "viewer.bin", viewer.data(), viewer.size());
    // A sanitizer report in mkday must not pass for its refusal (exit 1).
    setenv("ASAN_OPTIONS", "exitcode=99", 1);
    // Without halt_on_error, UBSan would print its report and let mkday go on to a normal exit
    // code. The child gets both settings through environ.
    setenv("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1:exitcode=99", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Outcome want = readAndCheck(text, kCliViewer);

    const std::string textPath = dir / "DAY06.txt", exe = dir / "DAY06.EXE",
                      host = dir / "DAY06_day.cpp", errPath = dir / "stderr",
                      viewerPath = dir / "viewer.bin";
    writeAll(textPath, data, size);
    writeAll(exe, "old", 3);  // stale outputs must go on a refusal
    writeAll(host, "old", 3);

    std::vector<std::string> args = {MKDAY_CLI, "--viewer", viewerPath, "--day", "06",
                                     "--exe",   exe,        "--host",   host,  textPath};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    if (posix_spawn(&pid, MKDAY_CLI, &actions, nullptr, argv.data(), environ) != 0)
        broken("posix_spawn", MKDAY_CLI);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)  // libFuzzer's timer interrupts the wait
        if (errno != EINTR) broken("waitpid", MKDAY_CLI);
    const std::string err = readAll(errPath);

    REQUIRE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1),
            "status " + std::to_string(status) + ": " + err);
    const bool refused = WEXITSTATUS(status) == 1;
    REQUIRE(refused == !want.refusal.empty(),
            (refused ? "refused: " : "accepted: ") + err + "  expected: " + want.refusal);
    if (refused) {
        REQUIRE(err.rfind("mkday: " + textPath + ":", 0) == 0 && err.back() == '\n', err);
        if (size == 0) {
            REQUIRE(names(err, "empty file"), err);
        } else {
            REQUIRE(names(err, want.refusal), err + "  expected: " + want.refusal);
            // Every refusal names a line of the text: the one at fault, or where the room runs out.
            const int named = std::atoi(err.c_str() + ("mkday: " + textPath + ":").size());
            REQUIRE(err.rfind("mkday: " + textPath + ":" + std::to_string(named) + ": ", 0) == 0 &&
                        named >= 1 && named <= lineCount(text) && (!want.line || named == want.line),
                    err);
        }
        for (const std::string& p : {exe, host, exe + ".tmp", host + ".tmp"})
            REQUIRE(!fs::exists(p), p + " left after: " + err);
    } else {
        REQUIRE(err.empty(), err);
        auto lines = static_cast<uint16_t>(want.doc.records.size());
        Bytes made = mkday::makeExe(viewer, want.document, lines, 6);
        REQUIRE(readAll(exe) == std::string(made.begin(), made.end()), "DAY06.EXE differs");
        REQUIRE(readAll(host) == mkday::hostSource(mkday::makeHostDay(viewer, want.document, lines, 6)),
                "host source differs");
    }
    return 0;
}

#endif
