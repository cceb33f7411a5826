// The built DAY01.EXE .. DAY31.EXE, byte by byte: MZ header, entry jump,
// image header, help text, working state, texts and the document.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "mkday.h"

extern const unsigned char hostDayImage[];  // DAY06, from the host day source
extern const unsigned long hostDayImageSize;

namespace {

using Bytes = std::vector<uint8_t>;

// The offsets below count from the end of this header. The parts adjoin: 42 + 656 bytes of help is
// 698, 62 bytes of state lead to 760, and 533 bytes of texts to 1293.
constexpr size_t kMz = 64;
constexpr size_t kHelpOffset = 42;
constexpr size_t kStateOffset = 698;
constexpr size_t kTextsOffset = 760;
constexpr size_t kCodeOffset = 1293;

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The check is non-fatal and an unreadable file gives empty bytes, so callers assert a size
    // before they index.
    EXPECT_TRUE(in) << "cannot open " << path;
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string two(int day) {
    char s[4];
    std::snprintf(s, sizeof s, "%02d", day);
    return s;
}

const Bytes& viewer() {
    static const Bytes v = readFile(DOS_OUT "/viewer.bin");
    return v;
}

// The image of DAYnn.EXE, the MZ header taken off.
const Bytes& image(int day) {
    // Indexed by day, so slot 0 stays unused. A file is read on first use and kept; one that gave
    // no image is tried again on the next call.
    static Bytes images[32];
    if (images[day].empty()) {
        Bytes file = readFile(DOS_OUT "/DAY" + two(day) + ".EXE");
        if (file.size() > kMz) images[day].assign(file.begin() + kMz, file.end());
    }
    return images[day];
}

// Low byte first, as the PC stores words: 34h 12h gives 1234h. There is no range check, so the
// caller must know that both bytes exist.
uint16_t word(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }

Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes slice(const Bytes& b, size_t at, size_t n) {
    // A range past the end gives no bytes at all, so a comparison with non-empty expected bytes
    // fails instead of reading outside the vector.
    return at + n <= b.size() ? Bytes(b.begin() + at, b.begin() + at + n) : Bytes{};
}

class Day : public ::testing::TestWithParam<int> {
protected:
    int day = GetParam();
    Bytes img = image(day);
    // The document directly follows the viewer, so the viewer's size is also the document's offset
    // in the image.
    size_t documentStart = viewer().size();
};

TEST_P(Day, MzHeader) {
    Bytes file = readFile(DOS_OUT "/DAY" + two(day) + ".EXE");
    ASSERT_GT(file.size(), kMz);
    const size_t size = file.size(), imageParagraphs = (size - kMz + 15) / 16;
    EXPECT_EQ(slice(file, 0, 2), B("MZ"));
    // Bytes used in the last 512-byte page, and below it the number of pages, rounded up. A file
    // of 10000 bytes would give 272 and 20.
    EXPECT_EQ(word(file, 2), size % 512);
    EXPECT_EQ(word(file, 4), (size + 511) / 512);
    EXPECT_EQ(word(file, 6), 0);
    // The header size in 16-byte paragraphs: 4 * 16 is the 64 of kMz.
    EXPECT_EQ(word(file, 8), 4);
    // Least extra memory, chosen so that image and extra make 4096 paragraphs, or 64 KB. An image
    // of 9936 bytes is 621 paragraphs and asks for 3475 more.
    EXPECT_EQ(word(file, 10), 4096 - imageParagraphs);
    EXPECT_EQ(word(file, 12), 0xFFFF);
    // Segments in the header are relative to the load address, so FFF0h means 10h paragraphs, or
    // 100h bytes, before the image. With the same value for the code segment and 0100h as the
    // entry offset, execution starts at the image's first byte, and code and stack share one
    // segment.
    EXPECT_EQ(word(file, 14), 0xFFF0);
    EXPECT_EQ(word(file, 16), 0xFFFE);
    EXPECT_EQ(word(file, 18), 0);
    EXPECT_EQ(word(file, 20), 0x0100);
    EXPECT_EQ(word(file, 22), 0xFFF0);
    EXPECT_EQ(word(file, 24), 0x0040);
    EXPECT_EQ(word(file, 26), 0);
    EXPECT_EQ(slice(file, 28, 36), Bytes(36, 0));
}

TEST_P(Day, EntryJumpLandsInTheCode) {
    ASSERT_GT(img.size(), kCodeOffset);
    EXPECT_EQ(img[0], 0xE9);
    // The jump distance counts from the end of the 3-byte instruction and wraps at 64 KB. The
    // target must lie after the texts and before the document.
    size_t target = (3 + word(img, 1)) & 0xFFFF;
    EXPECT_GE(target, kCodeOffset);
    EXPECT_LT(target, documentStart);
}

TEST_P(Day, ImageHeader) {
    ASSERT_GT(img.size(), kHelpOffset);
    EXPECT_EQ(slice(img, 5, 8), (Bytes{0x1F, 0x4E, 0x20, 0xE0, 0x50, 0xE1, 0x07, 0xE2}));
    // The name starts at 31, so the two day digits are bytes 34 and 35, which
    // ViewerPartIsTheSameInEveryDay treats apart.
    EXPECT_EQ(slice(img, 31, 11), B("DAY" + two(day) + ".TXT") + Bytes(2, 0));
}

TEST_P(Day, DocumentFillsTheImageToItsEnd) {
    ASSERT_GT(img.size(), documentStart);
    const uint16_t lineCount = word(img, 3);
    std::vector<Bytes> records;
    size_t at = documentStart;
    while (at < img.size()) {
        records.push_back(slice(img, at + 1, img[at]));
        // Steps over the length byte and the text, so even a length of 0 moves on and the loop
        // ends. A last record that is cut short leaves at beyond the image size, which the next
        // check catches.
        at += img[at] + 1u;
    }
    EXPECT_EQ(at, img.size()) << "the last record runs past the end of the file";
    ASSERT_EQ(records.size(), lineCount);
    EXPECT_FALSE(mkday::checkDocument(records));

    const Bytes& title = records[0];
    const std::string date = "January " + std::to_string(day);
    // 13 bytes are four TABs and "January 1". The upper limit of 16 leaves room for three blanks
    // before a one-digit day and two before a two-digit one.
    ASSERT_GE(title.size(), 13u);
    ASSERT_LE(title.size(), 16u);
    EXPECT_EQ(slice(title, 0, 4), Bytes(4, 0x09));
    EXPECT_EQ(slice(title, title.size() - date.size(), date.size()), B(date));
    EXPECT_EQ(slice(title, 4, title.size() - 4 - date.size()), Bytes(title.size() - 4 - date.size(), ' '));
    for (size_t i : {size_t{1}, size_t{2}, size_t{3}, records.size() - 1})
        EXPECT_EQ(records[i], B(" ")) << "record " << i;
    EXPECT_EQ(slice(records[4], 0, 3), (Bytes{0x09, ' ', 0x00})) << "a chapter heading";
}

// The end of the range is excluded, so this gives days 1 to 31.
INSTANTIATE_TEST_SUITE_P(AllDays, Day, ::testing::Range(1, 32),
                         [](const auto& info) { return "DAY" + two(info.param); });

TEST(Images, ViewerPartIsTheSameInEveryDay) {
    const Bytes& v = viewer();
    ASSERT_GT(v.size(), kCodeOffset);
    for (int day = 1; day <= 31; ++day) {
        SCOPED_TRACE("DAY" + two(day));
        Bytes part = slice(image(day), 0, v.size());
        ASSERT_EQ(part.size(), v.size());
        EXPECT_EQ(slice(part, 34, 2), B(two(day)));
        // The line count and the day digits are the only bytes allowed to differ. They are
        // overwritten with the viewer's own so that one comparison covers the rest.
        for (size_t at : {3, 4, 34, 35}) part[at] = v[at];  // lineCount, day digits
        EXPECT_EQ(part, v);
    }
}

// 37 characters between the frame characters of one help line.
Bytes helpLine(uint8_t first, const Bytes& middle, uint8_t last) {
    EXPECT_EQ(middle.size(), 37u);
    // Frame, 37 characters, frame, CR and LF make 41 bytes. The 16 lines of the help box give the
    // 656 bytes expected below.
    return Bytes{first} + middle + Bytes{last, 0x0D, 0x0A};
}

TEST(Images, HelpText) {
    const Bytes rule(37, 0xC4);
    Bytes expected = helpLine(0xDA, Bytes(13, 0xC4) + B(" ESC: Return ") + Bytes(11, 0xC4), 0xBF) +
                     helpLine(0xB3, B("    Help for Ambervalequintessoria   "), 0xB3) +
                     helpLine(0xC3, rule, 0xB4);
    for (const char* line : {" F1    :  Help       (This Screen )  ",
                             " F2    :  Other Chapters             ",
                             " F3-F6 :  Not Used                   ",
                             " F, F7 :  Find String                ",
                             " R, F8 :  Repeat Find                ",
                             " PgUp  :  Up a Screen                ",
                             " PgDn  :  Down a Screen              ",
                             " UpKey :  Up a Line                  ",
                             " DnKey :  Down a Line                ",
                             " Alt-F :  Send Scriptures to Disk    ",
                             " Alt-H :  Send Scriptures to Printer ",
                             " (0-9) :  Jump to Page #             "})
        expected = expected + helpLine(0xB3, B(line), 0xB3);
    expected = expected + helpLine(0xC0, rule, 0xD9);
    ASSERT_EQ(expected.size(), 656u);
    EXPECT_EQ(slice(image(6), kHelpOffset, 656), expected);
}

TEST(Images, WorkingStateAtLoad) {
    // Two-byte values stand low byte first, so 24, 0 is 24 lines per page, the rows 0-23 above the
    // status bar.
    const Bytes expected = {
        1, 1,              // noRetraceWait, directVideo
        0, 0,              // videoSegment
        0, 0, 1, 0,        // pauseMode, mousePresent, redrawFlag, overlayFlag
        0x0D, 0x0A,        // lineEnd
        0, 0, 0, 0,        // currentLine, topLine
        24, 0,             // linesPerPage
        0x07,              // clearAttribute
        1, 0,              // digitMultiplier
        0x0C, 0x0C,        // formFeedPair
        0, 0,              // pageNumber
        3, 0, 0, 0, 0, '0', '9',  // pageField
        0, 0,              // outputRow, statusColumn
        0, 0, 0, 0, 0, 0,  // searchLine, endLine, wrapEndLine
        0,                 // wrapPending
        12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0x80,  // patternField
        0, 0, 0, 0,        // matchColumn, matchRow, highlightPending, headingJumpFlag
        0,                 // matchDisplayColumn
        0, 0,              // savedCursorShape
    };
    // Ties the table to the offsets: a byte added or left out is reported here as a wrong size,
    // not as a shifted comparison.
    ASSERT_EQ(expected.size(), kTextsOffset - kStateOffset);
    EXPECT_EQ(slice(image(6), kStateOffset, expected.size()), expected);
}

TEST(Images, Texts) {
    const Bytes& img = image(6);
    size_t at = kTextsOffset;
    // Takes the next n bytes and moves on, so the texts are checked as one run without gaps. A
    // wrong length shifts what follows, and the last check confirms that the run ends where the
    // code begins.
    auto next = [&](size_t n) {
        Bytes b = slice(img, at, n);
        at += n;
        return b;
    };
    EXPECT_EQ(next(22), B("Printer ready? <y/n>: "));
    EXPECT_EQ(next(68), B("This will \"Clone\" a Text Copy of the file.  Do you wish to continue?"));
    EXPECT_EQ(next(18), B("DOS Write Error.\r\n"));
    EXPECT_EQ(next(20), B(" Find:" + std::string(14, ' ')));
    EXPECT_EQ(next(18), B("Unknown Parameter."));
    // Equals the length of the text before it, as a word.
    EXPECT_EQ(next(2), (Bytes{18, 0}));

    EXPECT_EQ(next(2), B("\r\n"));
    const Bytes title = next(106);
    const std::string titleText(title.begin(), title.end());
    // The title is not compared in full: one word, the two closing blanks and the range of
    // printable characters are enough.
    EXPECT_NE(titleText.find("VELLOXA"), std::string::npos) << titleText;
    EXPECT_EQ(titleText.substr(104), "  ");
    for (uint8_t c : title) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << titleText;
    EXPECT_EQ(next(101), B("Syntax:  ComFile [/s/c/p/h]   where /s=use std output,/c=wait for retrace,"
                           "/p=pause mode,/h:hard copy."));
    EXPECT_EQ(next(2), B("\r\n"));
    // Equals the length of the whole usage text: 2 + 106 + 101 + 2 bytes.
    EXPECT_EQ(next(2), (Bytes{211, 0}));

    EXPECT_EQ(next(79), B(" Press Any Key to Continue" + std::string(41, ' ') + "ESC to Quit "));
    EXPECT_EQ(next(11), B(" Page:     "));
    EXPECT_EQ(next(1), Bytes{11});
    // The 79 characters of the key-hint line and two more blanks.
    EXPECT_EQ(next(81), B(" ESC:Exit   F1:Help   F/R:Find/Repeat   #:Page   Home   End   PgUp  "
                          "\x18\x19  PgDn   " "  "));
    EXPECT_EQ(at, kCodeOffset);
}

TEST(Images, HostDataMatchesTheProgram) {
    const Bytes& img = image(6);
    const Bytes host(hostDayImage, hostDayImage + hostDayImageSize);
    ASSERT_GT(img.size(), viewer().size());
    // The 39 header bytes start after the 3-byte entry jump and end at 42, where the help text
    // begins. The host build gets these and the document, but nothing else of the viewer.
    EXPECT_EQ(host, slice(img, 3, 39) + Bytes(img.begin() + viewer().size(), img.end()));
}

}  // namespace
