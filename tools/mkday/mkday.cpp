#include "mkday.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace mkday {

namespace {

constexpr size_t kTitleBlanks = 2;
// Both indents start with one TAB, which the wrap counts as 1 byte and checkRecord as 8 columns. A
// full 63-byte record therefore shows in at most 70 columns, within kMaxColumns.
constexpr char kVerseIndent[] = "\t   ";      // then "N. "
constexpr char kContinuationIndent[] = "\t  ";

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string hexByte(uint8_t b) {
    char s[8];
    std::snprintf(s, sizeof s, "%02Xh", b);
    return s;
}

// Text that may stand in a record as it is: no blank at either end, no two in a row.
std::optional<std::string> checkSpacing(std::string_view s) {
    // A returned string is the fault, nullopt means the text passed. The empty case comes first
    // because front and back need a character.
    if (s.empty()) return "no text";
    if (s.front() == ' ') return "text begins with a blank";
    if (s.back() == ' ') return "text ends in a blank";
    if (s.find("  ") != std::string_view::npos) return "two blanks in a row";
    return std::nullopt;
}

bool isToggleCode(uint8_t b) {
    return std::find(std::begin(kToggleCodes), std::end(kToggleCodes), b) != std::end(kToggleCodes);
}

// The screen columns a record's bytes take: TAB 8, toggle code 0, any other byte 1.
size_t columnsOf(std::string_view record) {
    size_t columns = 0;
    for (char c : record) {
        auto b = static_cast<uint8_t>(c);
        columns += b == kTab ? 8 : isToggleCode(b) ? 0 : 1;
    }
    return columns;
}

// When a record of the user's text and the indentation mkday adds is wider
// than the screen: how many characters the text has and how many fit.
std::optional<std::string> tooWide(std::string_view record, std::string_view text) {
    size_t columns = columnsOf(record);
    if (columns <= kMaxColumns) return std::nullopt;
    return "is " + std::to_string(text.size()) + " characters; at most " +
           std::to_string(text.size() - (columns - kMaxColumns)) + " fit";
}

// Leading digits of s: how many.
size_t digitRun(std::string_view s) {
    size_t n = 0;
    while (n < s.size() && isDigit(s[n])) ++n;
    return n;
}

class Reader {
public:
    explicit Reader(DayDocument& doc) : doc_(doc) {}

    // The two vectors grow together, so sourceLines[i] belongs to records[i]. One text line may
    // add several records with the same number.
    void add(int line, std::string_view text) {
        doc_.records.push_back(bytesOf(text));
        doc_.sourceLines.push_back(line);
    }

    // Drops what was read so far, so a faulty document never shows half its records. The line must
    // not be 0, which stands for success; the false result lets callers return this call directly.
    bool fail(int line, std::string what) {
        doc_.faultLine = line;
        doc_.fault = std::move(what);
        doc_.records.clear();
        doc_.sourceLines.clear();
        return false;
    }

    bool title(int line, std::string_view s) {
        if (auto bad = checkSpacing(s)) return fail(line, "title: " + *bad);
        std::string record = std::string(4, '\t') + std::string(kTitleBlanks, ' ') + std::string(s);
        if (auto wide = tooWide(record, s)) return fail(line, "the title " + *wide);
        add(line, record);
        for (int i = 0; i < 3; ++i) add(line, " ");
        return true;
    }

    // "Book 19": book letters, optionally after a digit and a full stop.
    bool heading(int line, std::string_view s) {
        size_t space = s.rfind(' ');
        if (space == std::string_view::npos) return fail(line, "expected a chapter heading \"Book N\"");
        std::string_view book = s.substr(0, space), number = s.substr(space + 1);
        std::string_view letters = book;
        if (letters.size() >= 2 && isDigit(letters[0]) && letters[1] == '.') letters.remove_prefix(2);
        if (letters.empty() || !std::all_of(letters.begin(), letters.end(), isLetter))
            return fail(line, "chapter heading: book name \"" + std::string(book) +
                                  "\" is not letters (optionally after a digit and a full stop)");
        if (number.empty() || digitRun(number) != number.size())
            return fail(line, "chapter heading: expected a chapter number after the book name");
        if (number.size() > 3)
            return fail(line, "chapter number " + std::string(number) + " has " +
                                  std::to_string(number.size()) + " digits; at most 3 fit");
        std::string text = "\t ";
        text += '\0';
        text += book;
        text += std::string(4 - number.size(), ' ');
        text += number;
        if (auto wide = tooWide(text, book)) return fail(line, "chapter heading: the book name " + *wide);
        add(line, text);
        add(line, " ");
        return true;
    }

    // "12 text of the verse", wrapped greedily into a verse record and
    // continuation records of at most kWrapWidth bytes.
    bool verse(int line, std::string_view s) {
        size_t n = digitRun(s);
        if (n == 0 || n == s.size() || s[n] != ' ')
            return fail(line, "expected a verse line \"N text\"");
        if (n > 2)
            return fail(line, "verse number " + std::string(s.substr(0, n)) + " has " +
                                  std::to_string(n) + " digits; at most 2 fit");
        std::string_view words = s.substr(n + 1);
        if (auto bad = checkSpacing(words)) return fail(line, "verse text: " + *bad);

        std::string record = kVerseIndent + std::string(s.substr(0, n)) + ". ";
        bool empty = true;  // no word in record yet
        while (!words.empty()) {
            size_t end = std::min(words.find(' '), words.size());
            std::string_view word = words.substr(0, end);
            words.remove_prefix(std::min(end + 1, words.size()));
            size_t need = record.size() + (empty ? 0 : 1) + word.size();
            if (need > kWrapWidth && !empty) {
                add(line, record);
                record = kContinuationIndent;
                empty = true;
                need = record.size() + word.size();
            }
            if (need > kWrapWidth) {
                bool first = record != kContinuationIndent;
                return fail(line, std::string(first ? "the first word \"" : "the word \"") + std::string(word) +
                                      "\" is " + std::to_string(word.size()) + " characters; at most " +
                                      std::to_string(kWrapWidth - record.size()) + " fit" +
                                      (first ? " after the verse number" : ""));
            }
            if (!empty) record += ' ';
            record += word;
            empty = false;
        }
        add(line, record);
        return true;
    }

private:
    DayDocument& doc_;
};

}  // namespace

DayDocument readDayText(std::string_view text) {
    DayDocument doc;
    Reader reader(doc);
    if (text.empty()) {
        reader.fail(1, "empty text");
        return doc;
    }
    if (text.back() == '\n') text.remove_suffix(1);

    enum class Expect { Title, Gap, Heading, FirstVerse, Verse } expect = Expect::Title;
    int line = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view s = text.substr(pos, end - pos);
        pos = end + 1;
        ++line;
        if (!s.empty() && s.back() == '\r') {
            reader.fail(line, "the line ends in CR LF; mkday takes LF line ends "
                              "(convert the file, e.g. with sed -i 's/\\r$//')");
            return doc;
        }
        for (size_t i = 0; i < s.size(); ++i) {
            auto b = static_cast<uint8_t>(s[i]);
            if (b < 0x20 || b > 0x7A) {
                reader.fail(line, "column " + std::to_string(i + 1) + ": byte " + hexByte(b) +
                                      " is outside 20h-7Ah, the characters from blank to lower-case z "
                                      "(no TAB, no { | } ~, no letters beyond ASCII)");
                return doc;
            }
        }
        bool ok = true;
        switch (expect) {
        case Expect::Title:
            ok = reader.title(line, s);
            expect = Expect::Gap;
            break;
        case Expect::Gap:
            if (!s.empty()) ok = reader.fail(line, "expected an empty line before a chapter heading");
            expect = Expect::Heading;
            break;
        case Expect::Heading:
            ok = reader.heading(line, s);
            expect = Expect::FirstVerse;
            break;
        case Expect::FirstVerse:
            ok = s.empty() ? reader.fail(line - 1, "chapter heading without verses")
                           : reader.verse(line, s);
            expect = Expect::Verse;
            break;
        case Expect::Verse:
            if (s.empty()) {
                reader.add(line, " ");
                expect = Expect::Heading;
            } else {
                ok = reader.verse(line, s);
            }
            break;
        }
        if (!ok) return doc;
    }
    if (expect == Expect::Verse) {
        reader.add(line, " ");
    } else if (expect == Expect::FirstVerse) {
        reader.fail(line, "chapter heading without verses");
    } else if (expect == Expect::Heading) {
        reader.fail(line, "empty line with no chapter heading after it");
    } else {
        reader.fail(line, "no chapters: after the title come an empty line, a chapter heading \"Book N\" "
                          "and its verses");
    }
    return doc;
}

std::optional<std::string> checkRecord(const Bytes& text) {
    if (text.empty()) return "record of 0 bytes; at least 1";
    if (text.size() > kMaxRecordBytes)
        return "record of " + std::to_string(text.size()) + " bytes; at most " +
               std::to_string(kMaxRecordBytes);
    size_t expanded = text.size() + 7 * size_t(std::count(text.begin(), text.end(), kTab));
    size_t columns = columnsOf(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    if (expanded > kMaxExpandedBytes)
        return "record of " + std::to_string(expanded) + " bytes with each TAB as 8; at most " +
               std::to_string(kMaxExpandedBytes);
    if (columns > kMaxColumns)
        return "record shows in " + std::to_string(columns) + " columns; at most " +
               std::to_string(kMaxColumns);
    return std::nullopt;
}

std::optional<RecordFault> checkDocument(const std::vector<Bytes>& records) {
    if (records.empty()) return RecordFault{0, "document of no records; at least 1"};
    for (size_t i = 0; i < records.size(); ++i)
        if (auto bad = checkRecord(records[i])) return RecordFault{i, *bad};
    return std::nullopt;
}

Bytes joinRecords(const std::vector<Bytes>& records) {
    Bytes out;
    for (const Bytes& r : records) {
        // The length must fit in one byte: a cut-off value would put a reader out of step for all
        // later records. The 254-byte limit in checkRecord ensures this.
        out.push_back(static_cast<uint8_t>(r.size()));
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

std::optional<std::string> checkFits(size_t viewerSize, size_t documentSize) {
    size_t total = kPspSize + viewerSize + documentSize + kStackReserve;
    // A total of exactly 65536 still fits. That leaves 65536 - 256 - 4096 = 61184 bytes for viewer
    // and document together.
    if (total <= kSegmentSize) return std::nullopt;
    char s[200];
    std::snprintf(s, sizeof s,
                  "does not fit in the 64 KB segment: 100h PSP + %zu viewer + %zu document + "
                  "%zu stack = %zu bytes, over 65536 by %zu",
                  viewerSize, documentSize, kStackReserve, total, total - kSegmentSize);
    return s;
}

std::array<uint8_t, kMzHeaderSize> mzHeader(size_t fileSize) {
    // Counts 16-byte paragraphs, rounded up, without the header. For a file of 20000 bytes that is
    // 19936 / 16 = 1246.
    size_t imageParagraphs = (fileSize - kMzHeaderSize + 15) / 16;
    // For 20000 bytes the page fields are 32 and 40, and the minimum extra is 4096 - 1246 = 2850
    // paragraphs, so image and extra make 64 KB. CS and SS of FFF0h are 16 paragraphs below the
    // load segment, which is the PSP, so IP 100h is the first image byte.
    const uint16_t words[] = {
        0x5A4D,                                     // "MZ"
        static_cast<uint16_t>(fileSize % 512),      // bytes in the last page
        static_cast<uint16_t>((fileSize + 511) / 512),
        0,                                          // relocations
        kMzHeaderSize / 16,                         // header paragraphs
        static_cast<uint16_t>(4096 - imageParagraphs),  // minimum extra
        0xFFFF,                                     // maximum extra
        0xFFF0, 0xFFFE,                             // SS, SP
        0,                                          // checksum
        0x0100, 0xFFF0,                             // IP, CS
        0x0040,                                     // relocation table
        0,                                          // overlay
    };
    std::array<uint8_t, kMzHeaderSize> h{};
    // Stores each word low byte first, as the format asks: 5A4Dh becomes 4Dh, 5Ah. The words fill
    // 28 bytes and the rest of h stays zero.
    for (size_t i = 0; i < std::size(words); ++i) {
        h[2 * i] = words[i] & 0xFF;
        h[2 * i + 1] = words[i] >> 8;
    }
    return h;
}

namespace {

// Makes the checks shared by both builders and patches a copy, leaving the caller's viewer as it
// was.
Bytes patchedViewer(const Bytes& viewer, const Bytes& document, uint16_t lineCount, int day) {
    // The size test comes first so that an empty viewer is not indexed, and it keeps the header
    // writes below in bounds.
    if (viewer.size() <= kImageHeaderOffset + kImageHeaderSize || viewer[0] != 0xE9)
        throw std::invalid_argument("not a viewer image (no entry jump and header)");
    if (day < 1 || day > 31) throw std::invalid_argument("day " + std::to_string(day) + " is not 1-31");
    if (auto bad = checkFits(viewer.size(), document.size())) throw std::invalid_argument(*bad);
    Bytes image = viewer;
    // Low byte first: 300 lines (012Ch) are stored as 2Ch, 01h.
    image[kLineCountOffset] = lineCount & 0xFF;
    image[kLineCountOffset + 1] = lineCount >> 8;
    char name[10];
    std::snprintf(name, sizeof name, "DAY%02d.TXT", day);
    // "DAY07.TXT" is 9 characters, which the day check above guarantees. The terminating NUL is
    // not copied, so the image byte after the name keeps its value.
    std::copy(name, name + 9, image.begin() + kFileNameOffset);
    return image;
}

}  // namespace

Bytes makeExe(const Bytes& viewerImage, const Bytes& document, uint16_t lineCount, int day) {
    Bytes image = patchedViewer(viewerImage, document, lineCount, day);
    // Sized in full first, because mzHeader needs the length of the whole file, header included.
    Bytes exe(kMzHeaderSize + image.size() + document.size());
    auto header = mzHeader(exe.size());
    auto at = std::copy(header.begin(), header.end(), exe.begin());
    at = std::copy(image.begin(), image.end(), at);
    std::copy(document.begin(), document.end(), at);
    return exe;
}

Bytes makeHostDay(const Bytes& viewerImage, const Bytes& document, uint16_t lineCount, int day) {
    Bytes image = patchedViewer(viewerImage, document, lineCount, day);
    // Takes just the header out of the image; the entry jump before it and the code after it are
    // left out.
    Bytes out(image.begin() + kImageHeaderOffset,
              image.begin() + kImageHeaderOffset + kImageHeaderSize);
    out.insert(out.end(), document.begin(), document.end());
    return out;
}

std::string hostSource(const Bytes& hostDay) {
    // The extern is needed because a const at namespace scope otherwise has internal linkage and
    // other sources could not link to it.
    std::string s =
        "// Made by mkday: the image header as patched for this day, then the document.\n"
        "extern const unsigned char hostDayImage[] = {";
    for (size_t i = 0; i < hostDay.size(); ++i) {
        char b[16];
        // Every 16th byte, from the first on, opens a new line. The longest piece is 10
        // characters, and the comma after the last byte is allowed in an initializer.
        std::snprintf(b, sizeof b, "%s0x%02X,", i % 16 ? " " : "\n    ", hostDay[i]);
        s += b;
    }
    s += "\n};\nextern const unsigned long hostDayImageSize = " + std::to_string(hostDay.size()) +
         ";\n";
    return s;
}

}  // namespace mkday
