// Line input on the status row, and the page jump it serves.
#include "pc.h"
#include "viewer.h"

// Reads typed characters into an InputField and turns a page number into a top line. A digit key
// opens the prompt, readInputField collects the digits, parsePageNumber adds them up and
// pageToLine gives the clamped line, which handleOrdinaryKey stores in currentLine with redrawFlag
// set.
constexpr uint8_t kBackspace = 0x08, kEnter = 0x0D, kEsc = 0x1B;

uint16_t handleOrdinaryKey(KeyEvent key) {
    uint8_t c = uint8_t(key);
    if (c >= '0' && c <= '9') {
        restoreCursorShape();
        showPagePrompt();
        // The digit that opened the prompt is not stored; the number is typed afresh.
        if (!readInputField(&state.pageField.maxLength) && state.pageField.count) {
            uint16_t line = parsePageNumber();
            state.currentLine = line;
            drawStatusBar();
            hideCursor();
            state.redrawFlag = 1;
            return line;
        }
    }
    int16_t line = int16_t(state.currentLine - kLinesPerPage);
    if (line < 0) line = 0;
    state.currentLine = uint16_t(line);
    drawStatusBar();
    hideCursor();
    return uint16_t(line);
}

void showPagePrompt() {
    setCursorPosition(24, 44);
    writeStdout(texts.pagePromptText.c, texts.pagePromptLength);
    setCursorPosition(24, 51);
}

// field: maxLength, count, maxLength characters, lowest and highest accepted.
bool readInputField(uint8_t* field) {
    const uint8_t maxLength = field[0];
    uint8_t* const chars = field + 2;
    // The bounds sit after all maxLength characters, however few are in use.
    const uint8_t lowest = chars[maxLength], highest = chars[maxLength + 1];
    uint8_t room = maxLength;
    uint8_t* store = chars;
    bool cancelled = false;
    for (;;) {
        uint8_t c = pc::dosInput();
        if (c == kBackspace) {
            // With nothing stored, a step back would put store before chars and room above
            // maxLength.
            if (store == chars) continue;
            --store;
            ++room;
            uint16_t position = pc::biosReadCursorPos();
            uint8_t col = uint8_t(position);
            setCursorPosition(uint8_t(position >> 8), col ? col - 1 : 0);
            pc::biosWriteChar(' ', 1);
        } else if (c == kEsc) {
            cancelled = true;
            break;
        } else if (c == kEnter) {
            break;
        } else if (c == 0x00) {
            pc::dosInput();  // an extended key's scan code, dropped
        } else if (c < 0x80 && c >= lowest && c <= highest) {
            *store++ = c;
            pc::dosCharOut(c);
            if (--room == 0) break;
        }
    }
    // Set on Esc too, so callers test the result before the count.
    field[1] = maxLength - room;
    return cancelled;
}

uint16_t parsePageNumber() {
    state.pageNumber = 0;
    state.digitMultiplier = 1;
    // Last digit first: "123" adds 3, then 20, then 100.
    for (uint8_t i = state.pageField.count; i--;) {
        state.pageNumber += (state.pageField.chars[i] - '0') * state.digitMultiplier;
        state.digitMultiplier *= 10;
    }
    return pageToLine(state.pageNumber);
}

uint16_t pageToLine(uint16_t page) {
    if (page == 0) return state.topLine;
    return clampTopLine(int16_t((page - 1) * kLinesPerPage));
}
