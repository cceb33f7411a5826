// mkday: turns a day's text into line records and builds the DOS program
// (MZ header + patched viewer image + records) and the host day data from it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image.h"

namespace mkday {

using Bytes = std::vector<uint8_t>;

constexpr size_t kMzHeaderSize = 64;
constexpr size_t kPspSize = 0x100;
constexpr size_t kSegmentSize = 0x10000;
// Room left for the stack between the end of the document and the top of the
// segment. The viewer's own use is small (its deepest stack pointer under dosrun
// is FF96h: 104 bytes, with the registers saved around service calls); the rest
// is for BIOS, DOS, mouse-driver and hardware interrupt handlers that run on
// the caller's stack.
constexpr size_t kStackReserve = 4096;

// Image offsets of what mkday patches, from the viewer's own layout.
constexpr size_t kImageHeaderOffset = ::kImageHeaderOffset;
constexpr size_t kImageHeaderSize = sizeof(ImageHeader);
constexpr size_t kLineCountOffset = kImageHeaderOffset + offsetof(ImageHeader, lineCount);
constexpr size_t kFileNameOffset = kImageHeaderOffset + offsetof(ImageHeader, storedFileName);

// Record limits.
constexpr size_t kMaxRecordBytes = 254;
constexpr size_t kMaxExpandedBytes = 128;  // each TAB counted 8
constexpr size_t kMaxColumns = 80;         // TAB 8, toggle code 0, other bytes 1
constexpr size_t kWrapWidth = 63;          // longest record the wrap makes
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kToggleCodes[] = {kInitialImageHeader.toggleCodeA, kInitialImageHeader.toggleCodeB,
                                     kInitialImageHeader.toggleCodeC};

// A day text read into records, or the first fault found in it.
struct DayDocument {
    std::vector<Bytes> records;
    std::vector<int> sourceLines;  // the text line (from 1) each record comes from
    int faultLine = 0;             // 0 when the text was read
    std::string fault;
};

// The day text format:
//   line 1: the title, e.g. "January 6"
//   then for each chapter: an empty line, a heading "Book 19", and one line
//   "N text" per verse (N one or two digits). Only bytes 20h-7Ah.
DayDocument readDayText(std::string_view text);

// The first limit that one record breaks, if any.
std::optional<std::string> checkRecord(const Bytes& text);

struct RecordFault {
    size_t record;  // 0-based line of the document
    std::string what;
};
// The first limit that a document breaks, if any.
std::optional<RecordFault> checkDocument(const std::vector<Bytes>& records);

// The records end to end, each behind its length byte.
Bytes joinRecords(const std::vector<Bytes>& records);

// Whether PSP, viewer image, document and the stack reserve fit in one segment.
std::optional<std::string> checkFits(size_t viewerSize, size_t documentSize);

// The 64-byte MZ header for a file of fileSize bytes (header included).
std::array<uint8_t, kMzHeaderSize> mzHeader(size_t fileSize);

// The whole DAYnn.EXE: MZ header, viewer image with lineCount and
// storedFileName patched, then the document. Throws std::invalid_argument
// on a viewer that is no image, a day outside 1-31 or a segment overflow.
Bytes makeExe(const Bytes& viewerImage, const Bytes& document, uint16_t lineCount, int day);

// The host day data: the 39-byte header as patched, then the document.
Bytes makeHostDay(const Bytes& viewerImage, const Bytes& document, uint16_t lineCount, int day);

// C++ source defining hostDayImage[] and hostDayImageSize from those bytes.
std::string hostSource(const Bytes& hostDay);

}  // namespace mkday
