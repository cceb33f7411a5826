// mkday: the records a day text becomes, the limits, the MZ header, and the
// command line's refusals.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "mkday.h"

namespace fs = std::filesystem;
using mkday::Bytes;

namespace {

// A plain literal ends at its first NUL here, so records that hold a NUL are built as std::string
// with an explicit length.
Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Reads a word with the low byte first: 02h 01h gives 0102h. The caller must keep at + 1 inside
// the bytes.
uint16_t word(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }

// Binary mode keeps every byte as stored. A file that can't be opened reads as an empty string, so
// callers that need the file check its size or content.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so the file is closed at the end of the statement and complete before
// mkday is started on it. An existing file is replaced.
void writeText(const fs::path& p, std::string_view s) {
    std::ofstream(p, std::ios::binary).write(s.data(), static_cast<std::streamsize>(s.size()));
}

// A stand-in viewer image: entry jump, header with the name template, some code.
// A smaller size cuts the header short, for the refusal of a truncated image.
Bytes fakeViewer(size_t size = 1400) {
    Bytes v(std::max<size_t>(size, 42), 0x90);
    v[0] = 0xE9;
    for (size_t i = 3; i < 42; ++i) v[i] = static_cast<uint8_t>(i);
    const char name[] = "DAY00.TXT";
    std::copy(name, name + 9, v.begin() + 31);
    v[40] = 0;
    v[41] = 0;
    v.resize(size);
    return v;
}

const std::string kEight = "abcdefgh";

// Verse 1 fills its record to exactly 63 bytes, so "z" goes on; verse 12's
// second word fills a continuation record to exactly 63 bytes.
const std::string kWrapText =
    "January 6\n"
    "\n"
    "Proverbs 6\n"
    "1 " + kEight + " " + kEight + " " + kEight + " " + kEight + " " + kEight + " " + kEight +
    " ab z\n"
    "12 q " + std::string(60, 'w') + " r\n"
    "\n"
    "1.John 150\n"
    "7 Amen.\n";

TEST(ReadDayText, RecordsByteForByte) {
    mkday::DayDocument doc = mkday::readDayText(kWrapText);
    ASSERT_EQ(doc.faultLine, 0) << doc.fault;
    const std::string verse1 = "\t   1. " + kEight + " " + kEight + " " + kEight + " " + kEight +
                               " " + kEight + " " + kEight + " ab";
    // Guards the test itself: 7 bytes of lead-in, six words with five blanks (53) and " ab" (3)
    // make 63. If the text missed the limit, the wrap after a full record would go untested.
    ASSERT_EQ(verse1.size(), 63u);
    const std::vector<std::string> expected = {
        "\t\t\t\t  January 6",
        " ", " ", " ",
        std::string("\t \0Proverbs   6", 15),
        " ",
        verse1,
        "\t  z",
        "\t   12. q",
        "\t  " + std::string(60, 'w'),
        "\t  r",
        " ",
        std::string("\t \0" "1.John 150", 13),
        " ",
        "\t   7. Amen.",
        " ",
    };
    // Has to stop the test on a mismatch, because the loop indexes both lists by the same number.
    ASSERT_EQ(doc.records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(doc.records[i], B(expected[i])) << "record " << i;
    EXPECT_EQ(doc.sourceLines, (std::vector<int>{1, 1, 1, 1, 3, 3, 4, 4, 5, 5, 5, 6, 7, 7, 8, 8}));
}

TEST(ReadDayText, EveryCommittedDayKeepsTheShape) {
    for (int day = 1; day <= 31; ++day) {
        char name[16];
        std::snprintf(name, sizeof name, "DAY%02d.txt", day);
        mkday::DayDocument doc = mkday::readDayText(readText(fs::path(DOCUMENTS_DIR) / name));
        ASSERT_EQ(doc.faultLine, 0) << name << ": " << doc.fault;
        // The check returns a fault, so false means that the document is accepted.
        EXPECT_FALSE(mkday::checkDocument(doc.records)) << name;
        EXPECT_EQ(doc.records[0], B("\t\t\t\t  January " + std::to_string(day))) << name;
        for (const Bytes& r : doc.records) {
            ASSERT_LE(r.size(), mkday::kWrapWidth) << name;
            // A record of one blank stands for an empty line. In other records a blank at the end
            // would mean that the wrap kept the blank it broke at.
            if (r != B(" ")) EXPECT_NE(r.back(), ' ') << name;
        }
        EXPECT_EQ(doc.records.back(), B(" ")) << name;
    }
}

// The widths a user types against: each at its limit, and one character over.
TEST(ReadDayText, LimitsCountTheCharactersTyped) {
    const struct {
        const char* what;
        std::string text;
        int line;           // 0: read
        std::string fault;  // in the message
    } cases[] = {
        {"title of 46", std::string(46, 'T') + "\n\nMark 1\n1 a\n", 0, ""},
        {"title of 47", std::string(47, 'T') + "\n\nMark 1\n1 a\n", 1,
         "the title is 47 characters; at most 46 fit"},
        {"book name of 66", "January 6\n\n" + std::string(66, 'B') + " 100\n1 a\n", 0, ""},
        {"book name of 67", "January 6\n\n1." + std::string(65, 'B') + " 1\n1 a\n", 3,
         "chapter heading: the book name is 67 characters; at most 66 fit"},
        {"first word of 56 after verse 1", "January 6\n\nMark 1\n1 " + std::string(56, 'w') + "\n", 0, ""},
        {"first word of 57 after verse 1", "January 6\n\nMark 1\n1 " + std::string(57, 'w') + "\n", 4,
         "the first word \"" + std::string(57, 'w') + "\" is 57 characters; at most 56 fit after the verse number"},
        {"first word of 56 after verse 12", "January 6\n\nMark 1\n12 " + std::string(56, 'w') + "\n", 4,
         "is 56 characters; at most 55 fit after the verse number"},
        {"word of 60", "January 6\n\nMark 1\n1 a " + std::string(60, 'w') + "\n", 0, ""},
        {"word of 61", "January 6\n\nMark 1\n1 a\n2 a " + std::string(61, 'w') + " b\n", 5,
         "the word \"" + std::string(61, 'w') + "\" is 61 characters; at most 60 fit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mkday::DayDocument doc = mkday::readDayText(c.text);
        EXPECT_EQ(doc.faultLine, c.line) << doc.fault;
        if (c.line) {
            EXPECT_NE(doc.fault.find(c.fault), std::string::npos) << doc.fault;
            EXPECT_TRUE(doc.records.empty());
        } else {
            EXPECT_FALSE(mkday::checkDocument(doc.records));
        }
    }
}

struct RecordCase {
    const char* what;
    Bytes record;
    bool valid;
};

Bytes repeat(uint8_t b, size_t n) { return Bytes(n, b); }
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A record has to pass separate limits. A TAB counts as 8 columns and 8 expanded bytes, a toggle
// code (E0h to E2h) as one byte and no column. Ten TABs and 48 toggles reach both limits at once,
// 80 columns and 80 + 48 = 128 bytes, so one more toggle breaks only the byte limit.
TEST(CheckRecord, Limits) {
    const Bytes tabs10 = repeat(0x09, 10);
    const Bytes toggles48 = repeat(0xE0, 16) + repeat(0xE1, 16) + repeat(0xE2, 16);
    const RecordCase cases[] = {
        {"one blank", B(" "), true},
        {"no bytes", {}, false},
        {"10 TABs and 48 toggle codes: 80 columns, 128 bytes expanded", tabs10 + toggles48, true},
        {"one toggle code more: 129 bytes expanded", tabs10 + toggles48 + repeat(0xE1, 1), false},
        {"80 characters and 48 toggle codes: 128 bytes", repeat('x', 80) + toggles48, true},
        {"exactly 80 columns", repeat('x', 80), true},
        {"81 columns", repeat('x', 81), false},
        {"9 TABs and 8 characters: 80 columns", repeat(0x09, 9) + repeat('x', 8), true},
        {"9 TABs and 9 characters: 81 columns", repeat(0x09, 9) + repeat('x', 9), false},
        {"E3h is no toggle code and takes a column", repeat('x', 80) + repeat(0xE3, 1), false},
        {"NUL takes a column", repeat('x', 79) + repeat(0x00, 1), true},
        {"255 bytes", repeat(0xE0, 255), false},
    };
    for (const RecordCase& c : cases) EXPECT_EQ(!mkday::checkRecord(c.record), c.valid) << c.what;

    // 255 toggle codes also break the limit of 128 expanded bytes, so the message is checked to
    // make sure that the record's own length is what gets reported.
    auto fault = mkday::checkRecord(repeat(0xE0, 255));
    ASSERT_TRUE(fault);
    EXPECT_NE(fault->find("at most 254"), std::string::npos) << *fault;
}

// A document with no records is a fault. Records 2 and 3 are both bad here, and the first one is
// named, counting from 0.
TEST(CheckDocument, NamesTheRecord) {
    EXPECT_TRUE(mkday::checkDocument({}));
    EXPECT_FALSE(mkday::checkDocument({B(" ")}));  // a single record is a document
    auto fault = mkday::checkDocument({B(" "), B("ok"), repeat('x', 81), {}});
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->record, 2u);
    EXPECT_NE(fault->what.find("81 columns"), std::string::npos) << fault->what;
}

TEST(CheckFits, SegmentEdge) {
    // The image is loaded at 100h, so those 256 bytes and the stack reserve come off the 64 KB.
    // Viewer and document share what is left: a sum equal to room fits, and one byte more does
    // not.
    const size_t room = 0x10000 - 0x100 - mkday::kStackReserve;
    EXPECT_FALSE(mkday::checkFits(20000, room - 20000));
    EXPECT_TRUE(mkday::checkFits(20000, room - 20000 + 1));
}

TEST(MzHeader, Fields) {
    struct Case {
        size_t fileSize;
        uint16_t lastPage, pages, minExtra;
    };
    // The sizes include the 64 header bytes. 23762 is 46 full pages of 512 and 210 bytes, so 47
    // pages. The extra memory fills the image up to 4096 paragraphs, or 64 KB: 4096 - 1482 = 2614.
    const Case cases[] = {
        {23762, 210, 47, 2614},      // image of 23,698 bytes: 1,482 paragraphs
        {64 + 960, 0, 2, 4096 - 60},  // a whole number of pages
        {64 + 1, 65, 1, 4095},        // a part paragraph counts as one
    };
    for (const Case& c : cases) {
        auto a = mkday::mzHeader(c.fileSize);
        Bytes h(a.begin(), a.end());
        EXPECT_EQ(h[0], 'M');
        EXPECT_EQ(h[1], 'Z');
        EXPECT_EQ(word(h, 2), c.lastPage) << c.fileSize;
        EXPECT_EQ(word(h, 4), c.pages) << c.fileSize;
        EXPECT_EQ(word(h, 6), 0);
        // The header's size in paragraphs: 4 * 16 = 64 bytes. The image must start exactly there
        // in the file.
        EXPECT_EQ(word(h, 8), 4);
        EXPECT_EQ(word(h, 10), c.minExtra) << c.fileSize;
        EXPECT_EQ(word(h, 12), 0xFFFF);
        // FFF0h acts as -10h when DOS adds it to the load segment, so SS, and CS below, point at
        // the PSP. With IP at 0100h the image then runs as a .COM program does, with all its
        // offsets counted from the PSP.
        EXPECT_EQ(word(h, 14), 0xFFF0);
        EXPECT_EQ(word(h, 16), 0xFFFE);
        EXPECT_EQ(word(h, 18), 0);
        EXPECT_EQ(word(h, 20), 0x0100);
        EXPECT_EQ(word(h, 22), 0xFFF0);
        EXPECT_EQ(word(h, 24), 0x0040);
        EXPECT_EQ(word(h, 26), 0);
        EXPECT_EQ(Bytes(h.begin() + 28, h.end()), Bytes(36, 0));
    }
}

// The record count passed in is not the real one, 2; 0102h has two different bytes, so a swapped
// order would show. Only the count and the day digits may differ from the viewer's bytes.
TEST(MakeExe, PatchesHeaderAndAppendsDocument) {
    const Bytes viewer = fakeViewer();
    const Bytes document = mkday::joinRecords({B("\t\t\t\t  January 9"), B(" ")});
    const Bytes exe = mkday::makeExe(viewer, document, 0x0102, 9);

    ASSERT_EQ(exe.size(), 64 + viewer.size() + document.size());
    EXPECT_EQ(word(exe, 2), exe.size() % 512);
    Bytes expectedImage = viewer;
    expectedImage[3] = 0x02;
    expectedImage[4] = 0x01;
    expectedImage[34] = '0';
    expectedImage[35] = '9';
    expectedImage.insert(expectedImage.end(), document.begin(), document.end());
    EXPECT_EQ(Bytes(exe.begin() + 64, exe.end()), expectedImage);

    const Bytes host = mkday::makeHostDay(viewer, document, 0x0102, 9);
    // The host data leaves out the 3 bytes of the jump and all code: it is header bytes 3 to 41,
    // already patched, followed by the document.
    EXPECT_EQ(host, Bytes(expectedImage.begin() + 3, expectedImage.begin() + 42) + document);
}

TEST(MakeExe, RefusesWhatCannotBeBuilt) {
    const Bytes doc = mkday::joinRecords({B(" ")});
    // 62000 bytes leave 65536 - 256 - 62000 = 3280 for the stack reserve and the document.
    EXPECT_THROW(mkday::makeExe(fakeViewer(62000), doc, 1, 1), std::invalid_argument);
    EXPECT_THROW(mkday::makeExe(fakeViewer(41), doc, 1, 1), std::invalid_argument);
    EXPECT_THROW(mkday::makeExe(fakeViewer(), doc, 1, 32), std::invalid_argument);
    Bytes notAnImage = fakeViewer();
    // EBh is a short jump; the image must start with the near jump E9h, whose 3 bytes put the
    // header at offset 3.
    notAnImage[0] = 0xEB;
    EXPECT_THROW(mkday::makeExe(notAnImage, doc, 1, 1), std::invalid_argument);
}

// The command line, run in a folder of its own.
class MkdayCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // folders. An old folder of that name is cleared first.
        dir = fs::temp_directory_path() /
              ("mkday_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeViewer(fakeViewer());
    }
    void TearDown() override { fs::remove_all(dir); }

    void writeViewer(const Bytes& v) {
        std::ofstream(dir / "viewer.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(v.size()));
    }

    // mkday with these arguments; what it writes to standard output and error
    // lands in output and error.
    int runWith(const std::string& args) {
        std::string cmd = std::string("'") + MKDAY_PATH + "' " + args + " >'" + (dir / "stdout").string() +
                          "' 2>'" + (dir / "stderr").string() + "'";
        int status = std::system(cmd.c_str());
        output = readText(dir / "stdout");
        error = readText(dir / "stderr");
        fs::remove(dir / "stdout");
        fs::remove(dir / "stderr");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string arguments(const std::string& day = "06") const {
        return "--viewer '" + (dir / "viewer.bin").string() + "' --day " + day + " --exe '" +
               (dir / "DAY06.EXE").string() + "' --host '" + (dir / "DAY06_day.cpp").string() + "' '" +
               (dir / "DAY06.txt").string() + "'";
    }
    int run() { return runWith(arguments()); }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        // The order of a directory listing is not specified, so the names are sorted before they
        // are compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
    std::string output, error;
};

TEST_F(MkdayCommand, WritesTheProgramAndTheHostData) {
    writeText(dir / "DAY06.txt", kWrapText);
    ASSERT_EQ(run(), 0) << error;
    EXPECT_EQ(error, "");

    mkday::DayDocument doc = mkday::readDayText(kWrapText);
    const Bytes document = mkday::joinRecords(doc.records);
    const std::string exe = readText(dir / "DAY06.EXE");
    ASSERT_EQ(exe.size(), 64 + 1400 + document.size());
    EXPECT_EQ(exe.substr(64 + 3, 2), std::string("\x10\x00", 2));  // 16 records
    EXPECT_EQ(exe.substr(64 + 31, 10), std::string("DAY06.TXT\0", 10));
    EXPECT_EQ(exe.substr(exe.size() - document.size()), std::string(document.begin(), document.end()));

    // The host source holds the 39 header bytes and the document.
    const std::string src = readText(dir / "DAY06_day.cpp");
    std::smatch m;
    // Reads the array back out of the generated source, up to the first closing brace, so the
    // layout of the list is free but the declaration must match exactly.
    ASSERT_TRUE(std::regex_search(
        src, m, std::regex(R"(extern const unsigned char hostDayImage\[\] = \{([^}]*)\};)")));
    Bytes bytes;
    const std::string list = m[1];
    const std::regex hex("0x([0-9A-F]{2})");
    for (std::sregex_iterator it(list.begin(), list.end(), hex), end;
         it != end; ++it)
        bytes.push_back(static_cast<uint8_t>(std::stoi((*it)[1], nullptr, 16)));
    // The expected header is taken from the program just written, so both outputs must carry the
    // same record count and day.
    EXPECT_EQ(bytes, Bytes(exe.begin() + 64 + 3, exe.begin() + 64 + 42) + document);
    EXPECT_NE(src.find("extern const unsigned long hostDayImageSize = " +
                       std::to_string(39 + document.size()) + ";"),
              std::string::npos);
    // The full list also shows that no temporary file is left after success.
    EXPECT_EQ(files(), (std::vector<std::string>{"DAY06.EXE", "DAY06.txt", "DAY06_day.cpp", "viewer.bin"}));
}

struct Refusal {
    const char* what;
    const char* text;  // nullptr: no day text file
    std::string expected;  // in the message
    size_t viewerSize = 1400;
};

TEST_F(MkdayCommand, RefusesBadInputAndLeavesNoOutput) {
    const std::string head = "January 6\n\nMark 1\n";
    const std::string wideTitle = std::string(47, 'T') + "\n\nMark 1\n1 a\n";
    const Refusal cases[] = {
        {"missing text", nullptr, "DAY06.txt: cannot open"},
        {"empty text", "", "DAY06.txt: empty file"},
        {"TAB in a verse", "January 6\n\nMark 1\n1 a\tb\n",
         "DAY06.txt:4: column 4: byte 09h is outside 20h-7Ah, the characters from blank to lower-case z"},
        {"brace", "January 6\n\nMark 1\n1 a {b}\n", "DAY06.txt:4: column 5: byte 7Bh is outside 20h-7Ah"},
        {"byte 82h", "January 6\n\nMark 1\n1 caf\x82\n", "DAY06.txt:4: column 6: byte 82h is outside 20h-7Ah"},
        {"CR in a line", "January 6\n\nMark 1\n1 a\rb\n", "DAY06.txt:4: column 4: byte 0Dh"},
        {"CR LF line ends", "January 6\r\n\r\nMark 1\r\n1 a\r\n",
         "DAY06.txt:1: the line ends in CR LF; mkday takes LF line ends"},
        {"CR LF after LF lines", "January 6\n\nMark 1\r\n1 a\n", "DAY06.txt:3: the line ends in CR LF"},
        {"three-digit verse", "January 6\n\nPsalms 119\n100 a\n",
         "DAY06.txt:4: verse number 100 has 3 digits; at most 2 fit"},
        {"four-digit chapter", "January 6\n\nMark 1000\n1 a\n",
         "DAY06.txt:3: chapter number 1000 has 4 digits; at most 3 fit"},
        {"verse line without number", "January 6\n\nMark 1\nand a\n", "DAY06.txt:4: expected a verse line"},
        {"verse without text", "January 6\n\nMark 1\n1\n", "DAY06.txt:4: expected a verse line"},
        {"two blanks in a verse", "January 6\n\nMark 1\n1 a  b\n", "DAY06.txt:4: verse text: two blanks"},
        {"heading without number", "January 6\n\nMark\n1 a\n", "DAY06.txt:3: expected a chapter heading"},
        {"heading without verses", "January 6\n\nMark 1\n\nMark 2\n1 a\n",
         "DAY06.txt:3: chapter heading without verses"},
        {"last heading without verses", "January 6\n\nMark 1\n1 a\n\nMark 2\n",
         "DAY06.txt:6: chapter heading without verses"},
        {"no chapters", "January 6\n", "DAY06.txt:1: no chapters"},
        {"no empty line after the title", "January 6\nMark 1\n1 a\n", "DAY06.txt:2: expected an empty line"},
        {"empty line at the end", "January 6\n\nMark 1\n1 a\n\n", "DAY06.txt:5: empty line with no chapter"},
        {"title of 81 columns", wideTitle.c_str(), "DAY06.txt:1: the title is 47 characters; at most 46 fit"},
        {"word too long", "January 6\n\nMark 1\n1 a wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww\n",
         "DAY06.txt:4: the word \"wwww"},
        // 22 bytes of records from line 1, 14 from line 3, 11 from line 4: room for 40.
        {"segment overflow", "January 6\n\nMark 1\n1 a\n",
         "DAY06.txt:4: document of 47 bytes does not fit in the 64 KB segment", 0x10000 - 0x100 - 4096 - 40},
        {"segment overflow at the title", "January 6\n\nMark 1\n1 a\n", "DAY06.txt:1: document of 47 bytes",
         62000},
        {"no viewer image", "January 6\n\nMark 1\n1 a\n", "not a viewer image", 41},
        {"missing viewer", "January 6\n\nMark 1\n1 a\n", "viewer.bin: cannot open", 0},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir / "DAY06.txt");
        if (c.text) writeText(dir / "DAY06.txt", c.text);
        fs::remove(dir / "viewer.bin");
        if (c.viewerSize) writeViewer(fakeViewer(c.viewerSize));
        writeText(dir / "DAY06.EXE", "old");  // stale outputs must go too
        writeText(dir / "DAY06_day.cpp", "old");

        EXPECT_EQ(run(), 1);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(dir / "DAY06.EXE"));
        EXPECT_FALSE(fs::exists(dir / "DAY06_day.cpp"));
        EXPECT_FALSE(fs::exists(dir / "DAY06.EXE.tmp"));
        EXPECT_FALSE(fs::exists(dir / "DAY06_day.cpp.tmp"));
    }
}

TEST_F(MkdayCommand, HelpGoesToStandardOutput) {
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        EXPECT_EQ(runWith(help), 0);
        EXPECT_EQ(output.rfind("usage: mkday --viewer VIEWER.BIN --day NN --exe OUT.EXE --host OUT_day.cpp", 0), 0u)
            << output;
        EXPECT_EQ(error, "");
    }
}

TEST_F(MkdayCommand, AWrongCommandLineGetsTheUsageOnStandardError) {
    writeText(dir / "DAY06.txt", "January 6\n\nMark 1\n1 a\n");
    const std::string others = " --exe '" + (dir / "DAY06.EXE").string() + "' --host '" +
                               (dir / "DAY06_day.cpp").string() + "' --viewer '" + (dir / "viewer.bin").string() + "'";
    const struct {
        std::string args, problem;
    } cases[] = {
        {"", "--viewer is missing"},
        {"--day 06 x.txt", "--viewer is missing"},
        {"--day 06" + others, "no day text given"},
        {"--day 06" + others + " a.txt b.txt", "one day text only, not a.txt and b.txt"},
        {"--day 06" + others + " --day 07 a.txt", "--day given twice"},
        {"--day 06" + others + " --dya 06 a.txt", "unknown option --dya"},
        {"--day 06" + others + " a.txt --exe", "--exe needs a value"},
        {arguments("32"), "--day 32: expected two digits 01 to 31"},
        {arguments("6"), "--day 6: expected two digits 01 to 31"},
        {arguments("00"), "--day 00: expected two digits 01 to 31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        writeText(dir / "DAY06.EXE", "old");
        EXPECT_EQ(runWith(c.args), 2);
        EXPECT_EQ(error.rfind("mkday: " + c.problem + "\nusage: mkday --viewer VIEWER.BIN", 0), 0u) << error;
        EXPECT_EQ(output, "");
        if (c.args.find("--exe") != std::string::npos) EXPECT_FALSE(fs::exists(dir / "DAY06.EXE"));
    }
}

}  // namespace
