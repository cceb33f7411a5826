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
    "usage: mkday --viewer VIEWER.BIN --day NN --exe OUT.EXE --host OUT_day.cpp DAYNN.txt\n"
    "\n"
    "Reads the day text DAYNN.txt, checks it against every limit of the viewer and\n"
    "writes OUT.EXE, the DOS program (VIEWER.BIN with the day's records), and\n"
    "OUT_day.cpp, the same records for the host day program. NN is the day, 01 to 31.\n"
    "\n"
    "The day text has LF line ends and only the characters from blank to lower-case z:\n"
    "the title line, then for each chapter an empty line, a heading \"Book N\" and one\n"
    "line \"N text\" for each verse.\n";

std::map<std::string, std::string> options;
std::string textPath;

// What is wrong with the command line, or nothing.
std::string parseArgs(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--viewer" || a == "--day" || a == "--exe" || a == "--host") {
            if (i + 1 == argc) return a + " needs a value";
            if (options.count(a)) return a + " given twice";
            options[a] = argv[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option " + a;
        } else if (!textPath.empty()) {
            return "one day text only, not " + textPath + " and " + a;
        } else {
            textPath = a;
        }
    }
    for (const char* key : {"--viewer", "--day", "--exe", "--host"})
        if (!options.count(key)) return std::string(key) + " is missing";
    if (textPath.empty()) return "no day text given";
    const std::string& day = options["--day"];
    if (day.size() != 2 || day < "01" || day > "31" || day[1] < '0' || day[1] > '9')
        return "--day " + day + ": expected two digits 01 to 31";
    return "";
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

// The text line whose records no longer fit beside a viewer of this size.
int lineOutOfRoom(const mkday::DayDocument& doc, size_t viewerSize) {
    size_t documentSize = 0;
    for (size_t i = 0; i < doc.records.size(); ++i) {
        documentSize += 1 + doc.records[i].size();  // the length byte, then the text
        if (mkday::checkFits(viewerSize, documentSize)) return doc.sourceLines[i];
    }
    return doc.sourceLines.back();
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << kUsage;
            return 0;
        }
    if (std::string problem = parseArgs(argc, argv); !problem.empty()) {
        std::cerr << "mkday: " << problem << "\n" << kUsage;
        removeOutputs();
        return 2;
    }
    const std::string& exePath = options["--exe"];
    const std::string& hostPath = options["--host"];
    int day = std::stoi(options["--day"]);

    mkday::Bytes viewer = readFile(options["--viewer"]);
    mkday::Bytes text = readFile(textPath);

    mkday::DayDocument doc =
        mkday::readDayText(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    if (doc.faultLine) fail(textPath + ":" + std::to_string(doc.faultLine) + ": " + doc.fault);
    if (auto bad = mkday::checkDocument(doc.records))
        fail(textPath + ":" + std::to_string(doc.sourceLines[bad->record]) + ": " + bad->what);

    mkday::Bytes document = mkday::joinRecords(doc.records);
    if (auto bad = mkday::checkFits(viewer.size(), document.size()))
        fail(textPath + ":" + std::to_string(lineOutOfRoom(doc, viewer.size())) + ": document of " +
             std::to_string(document.size()) + " bytes " + *bad + "; the room runs out at this line");

    auto lineCount = static_cast<uint16_t>(doc.records.size());
    mkday::Bytes exe, hostDay;
    try {
        exe = mkday::makeExe(viewer, document, lineCount, day);
        hostDay = mkday::makeHostDay(viewer, document, lineCount, day);
    } catch (const std::invalid_argument& e) {
        fail(options["--viewer"] + ": " + e.what());
    }
    std::string source = mkday::hostSource(hostDay);

    writeTemp(exePath, exe.data(), exe.size());
    writeTemp(hostPath, source.data(), source.size());
    commit(exePath);
    commit(hostPath);
    return 0;
}
