// The viewer's routines, one concern per source file (named after it).
#pragma once
#include <stdint.h>

#include "image.h"

using KeyEvent = uint16_t;

// The search's share of the working state, by its own name. Here, not in
// image.h: tools that read the layout do not link the state.
static constexpr SearchState& search = state.search;

// The header's toggle pair (highlight attribute, then code, A to C) for a
// byte, or null. Inline: drawing asks it for every byte of a page.
[[gnu::always_inline]] inline const uint8_t* togglePair(uint8_t byte) {
    const uint8_t* pair = &imageHeader.highlightAttributeA;
    for (uint8_t i = 0; i < 3; ++i, pair += 2)
        if (byte == pair[1]) return pair;
    return nullptr;
}

// records.cpp
const uint8_t* locateRecord(uint16_t n);  // n from 1 to lineCount
uint16_t fetchRecordLength(const uint8_t* record, const uint8_t** text);

// startup.cpp
extern "C" [[noreturn]] void runViewer();
void startUp();
[[noreturn]] void resetScreenAndExit();
[[noreturn]] void exitProgram();

// screen.cpp
void waitForRetrace();
bool queryEga(bool* colour);
void detectVideoSegment();
void fillScreen();
void writeStdout(const void* bytes, uint16_t count);
void clearPageArea();
void setCursorPosition(uint8_t row, uint8_t col);
void clearScreenBios();
void restoreCursorShape();
void hideCursor();

// render.cpp
void renderPageDirect();
void renderPageDos();
const uint8_t* renderRecordDirect(const uint8_t* record, uint16_t cellOffset, uint8_t* attribute);
uint16_t expandTabs(const uint8_t* text, uint16_t length, const uint8_t** next);  // into pspTail()

// statusbar.cpp
void writeStatusText(const char* text);
void drawStatusBar();
void drawFirstStatusBar();

// input.cpp
void resetMouse();
KeyEvent pollInput();

// dispatch.cpp
bool dispatchInput();  // true: the run ends
void clearMatchState();
uint16_t clampTopLine(int16_t candidate);
uint16_t pageDown();
uint16_t pageUp();
uint16_t lineUp();
uint16_t lineDown();

// lineinput.cpp
uint16_t handleOrdinaryKey(KeyEvent key);
void showPagePrompt();
bool readInputField(uint8_t* field);  // an InputField's first byte; true: cancelled
uint16_t parsePageNumber();
uint16_t pageToLine(uint16_t page);

// commandkeys.cpp
bool handleCommandKey(KeyEvent* key);  // true: a search is asked for

// search.cpp
bool startFind();
bool repeatFind();
void setUpHeadingJump(uint8_t marker);
void setUpSearch();
void foldPatternCase(uint8_t* field);
uint16_t searchDocument();

// highlight.cpp
void paintMatch();
uint16_t matchRowOffset();
void matchScreenColumn();

// helpbox.cpp
KeyEvent showHelpBox();

// docoutput.cpp
void writeDocumentToHandle(uint16_t handle);
void writeOrFail(uint16_t handle, const void* bytes, uint16_t count);  // ends the run on failure
bool isYesAnswer(KeyEvent key);
KeyEvent printDocument();
KeyEvent writeTextCopy();

// cmdline.cpp
void parseCommandTail();
