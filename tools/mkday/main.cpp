// mkday --viewer viewer.bin --day NN --exe DAYNN.EXE --host DAYNN_day.cpp DAYNN.txt
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

#include "mkday.h"

namespace {

const char kUsage[] =
    "usage: mkday --viewer VIEWER.BIN --day NN --exe OUT.EXE --host OUT_day.cpp DAYNN.txt\n";

std::map<std::string, std::string> options;
std::string textPath;

// Takes the four options in whatever order they come, each once with a value, and one text path. A
// repeat is refused because options.count(a) is already 1, so the size test at the end proves that
// none is missing. A value is stored unread: "--day --exe" gives --day the value "--exe".
bool parseArgs(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--viewer" || a == "--day" || a == "--exe" || a == "--host") {
            if (i + 1 == argc || options.count(a)) return false;
            options[a] = argv[++i];
        } else if (a.rfind("--", 0) == 0 || !textPath.empty()) {
            return false;
        } else {
            textPath = a;
        }
    }
    return options.size() == 4 && !textPath.empty();
}

// Outputs are removed on every failure, so no old or partial file remains.
void removeOutputs() {
    for (const char* key : {"--exe", "--host"}) {
        // Parsing may have stopped before this option was stored; find leaves the map as it is,
        // where operator[] would insert an empty path.
        auto it = options.find(key);
        if (it == options.end()) continue;
        std::remove(it->second.c_str());
        std::remove((it->second + ".tmp").c_str());
    }
}

// The caller builds the message first, so an errno text in it predates the removals here. The
// process ends, so callers need no else branch.
[[noreturn]] void fail(const std::string& what) {
    std::cerr << "mkday: " << what << "\n";
    removeOutputs();
    std::exit(1);
}

mkday::Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path + ": cannot open: " + std::strerror(errno));
    // The extra parentheses keep this from being parsed as a function declaration.
    mkday::Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) fail(path + ": cannot read");
    if (data.empty()) fail(path + ": empty file");
    return data;
}

void writeTemp(const std::string& path, const void* data, size_t size) {
    std::string tmp = path + ".tmp";
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing first flushes the buffer, so the test below sees a full disk as well as a failed
    // open.
    out.close();
    if (!out) fail(tmp + ": cannot write: " + std::strerror(errno));
}

void commit(const std::string& path) {
    if (std::rename((path + ".tmp").c_str(), path.c_str()) != 0)
        fail(path + ": cannot rename into place: " + std::strerror(errno));
}

int parseDay(const std::string& s) {
    if (s.size() != 2 || s[0] < '0' || s[0] > '3' || s[1] < '0' || s[1] > '9')
        fail("--day " + s + ": expected two digits 01 to 31");
    // "07" gives 0 * 10 + 7 = 7; "00" and "32" to "39" pass the digit test and are stopped by the
    // range.
    int day = (s[0] - '0') * 10 + (s[1] - '0');
    if (day < 1 || day > 31) fail("--day " + s + ": expected two digits 01 to 31");
    return day;
}

}  // namespace

int main(int argc, char** argv) {
    if (!parseArgs(argc, argv)) {
        std::cerr << kUsage;
        removeOutputs();
        return 1;
    }
    const std::string& exePath = options["--exe"];
    const std::string& hostPath = options["--host"];
    int day = parseDay(options["--day"]);

    mkday::Bytes viewer = readFile(options["--viewer"]);
    mkday::Bytes text = readFile(textPath);

    mkday::DayDocument doc =
        mkday::readDayText(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    if (doc.faultLine) fail(textPath + ":" + std::to_string(doc.faultLine) + ": " + doc.fault);
    if (auto bad = mkday::checkDocument(doc.records))
        fail(textPath + ":" + std::to_string(doc.sourceLines[bad->record]) + ": document line " +
             std::to_string(bad->record) + ": " + bad->what);

    mkday::Bytes document = mkday::joinRecords(doc.records);
    if (auto bad = mkday::checkFits(viewer.size(), document.size()))
        fail(textPath + ": document of " + std::to_string(document.size()) + " bytes " + *bad);

    // The cast loses nothing: the document fits below 64 KB and each record takes at least 2 bytes
    // with its length, so there are fewer than 32768.
    auto lineCount = static_cast<uint16_t>(doc.records.size());
    mkday::Bytes exe, hostDay;
    try {
        exe = mkday::makeExe(viewer, document, lineCount, day);
        hostDay = mkday::makeHostDay(viewer, document, lineCount, day);
    } catch (const std::invalid_argument& e) {
        fail(options["--viewer"] + ": " + e.what());
    }
    std::string source = mkday::hostSource(hostDay);

    // Both temporary files are finished before either is renamed. If the second rename fails, fail
    // also removes the program already in place.
    writeTemp(exePath, exe.data(), exe.size());
    writeTemp(hostPath, source.data(), source.size());
    commit(exePath);
    commit(hostPath);
    return 0;
}
