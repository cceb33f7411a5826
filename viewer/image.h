// The fixed front of the program image: header, help text, working state and
// texts, each a packed block with constant initial values. In the DOS build the
// linker script places them in this order right after the entry jump; in the
// host build they are ordinary globals.
#pragma once
#include <stddef.h>
#include <stdint.h>

// A fixed-size text without a terminator, initialised from a string literal.
template <int N>
struct [[gnu::packed]] Text {
    char c[N];
    constexpr Text(const char (&s)[N + 1]) : c{} {
        for (int i = 0; i < N; ++i) c[i] = s[i];
    }
};

// Image offsets of the header fields, from the image start (load offset 100h).
constexpr uint16_t kImageHeaderOffset = 3;
constexpr uint16_t kHelpBoxOffset = 42;
constexpr uint16_t kViewStateOffset = 698;
constexpr uint16_t kTextsOffset = 760;
constexpr uint16_t kFixedPartEnd = 1293;  // first byte of the code

constexpr uint16_t kLinesPerPage = 24;

struct [[gnu::packed]] ImageHeader {
    uint16_t lineCount;
    uint8_t normalAttribute;
    uint8_t statusAttribute;
    uint8_t highlightAttributeA;
    uint8_t toggleCodeA;
    uint8_t highlightAttributeB;
    uint8_t toggleCodeB;
    uint8_t highlightAttributeC;
    uint8_t toggleCodeC;
    uint8_t reserved[18];
    char storedFileName[9];
    uint8_t nameTerminator;
    uint8_t zeroByte;
};
static_assert(sizeof(ImageHeader) == 39);
static_assert(offsetof(ImageHeader, storedFileName) == 31 - kImageHeaderOffset);

// A line-input record: the bounds follow the maxLength characters.
template <int N>
struct [[gnu::packed]] InputField {
    uint8_t maxLength;
    uint8_t count;
    uint8_t chars[N];
    uint8_t lowestChar;
    uint8_t highestChar;
};
static_assert(sizeof(InputField<3>) == 7);
static_assert(sizeof(InputField<12>) == 16);

struct [[gnu::packed]] SearchState {
    uint16_t searchLine;
    uint16_t endLine;
    uint16_t wrapEndLine;
    uint8_t wrapPending;
    InputField<12> patternField;
    uint8_t matchColumn;
    uint8_t matchRow;
    uint8_t highlightPending;
    uint8_t headingJumpFlag;
};
static_assert(sizeof(SearchState) == 27);

struct [[gnu::packed]] ViewState {
    uint8_t noRetraceWait;
    uint8_t directVideo;
    uint16_t videoSegment;
    uint8_t pauseMode;
    uint8_t mousePresent;
    uint8_t redrawFlag;
    uint8_t overlayFlag;
    uint8_t lineEnd[2];
    uint16_t currentLine;
    uint16_t topLine;
    uint16_t linesPerPage;
    uint8_t clearAttribute;
    uint16_t digitMultiplier;
    uint8_t formFeedPair[2];
    uint16_t pageNumber;
    InputField<3> pageField;
    uint8_t outputRow;
    uint8_t statusColumn;
    SearchState search;
    uint8_t matchDisplayColumn;
    uint8_t savedCursorShape[2];  // start line, end line
};
static_assert(sizeof(ViewState) == 62);
static_assert(offsetof(ViewState, search) == 32);

struct [[gnu::packed]] Texts {
    Text<22> printerQuestionText;
    Text<68> textCopyQuestionText;
    Text<18> writeErrorText;
    Text<20> findPromptText;
    Text<18> unknownParameterText;
    uint16_t unknownParameterLength;
    Text<211> usageBannerText;
    uint16_t usageBannerLength;
    Text<79> pauseStatusText;
    Text<11> pagePromptText;
    uint8_t pagePromptLength;
    Text<81> normalStatusText;
};
static_assert(sizeof(Texts) == 533);
static_assert(kHelpBoxOffset + 656 == kViewStateOffset);
static_assert(kViewStateOffset + sizeof(ViewState) == kTextsOffset);
static_assert(kTextsOffset + sizeof(Texts) == kFixedPartEnd);

// Offsets of the texts inside the image, for the image tests.
constexpr uint16_t kUsageBannerOffset = kTextsOffset + offsetof(Texts, usageBannerText);

extern ImageHeader imageHeader;
extern Text<656> helpBoxText;
extern ViewState state;
extern Texts texts;

// The values every run starts from (the host build copies them in before a run).
inline constexpr ImageHeader kInitialImageHeader = {
    0, 0x1F, 0x4E, 0x20, 0xE0, 0x50, 0xE1, 0x07, 0xE2,
    {}, {'D', 'A', 'Y', '0', '0', '.', 'T', 'X', 'T'}, 0, 0};

inline constexpr ViewState kInitialViewState = {
    1, 1, 0, 0, 0, 1, 0, {0x0D, 0x0A}, 0, 0, kLinesPerPage, 0x07, 1, {0x0C, 0x0C}, 0,
    {3, 0, {}, '0', '9'}, 0, 0,
    {0, 0, 0, 0, {12, 0, {}, 0x20, 0x80}, 0, 0, 0, 0},
    0, {0, 0}};

// The Document: lineCount records laid end to end after the code.
#if defined(VIEWER_DOS)
extern "C" const uint8_t documentStart[];
inline const uint8_t* documentBase() { return documentStart; }
#else
extern const uint8_t* hostDocument;
inline const uint8_t* documentBase() { return hostDocument; }
#endif

