// Writing the whole document to the printer (Alt-H) or to its text copy
// (Alt-F). A write that fails or comes back short ends the run with the
// write-error message, so a cut-off copy never looks finished.
#include "pc.h"
#include "viewer.h"

[[noreturn]] static void failWrite() {
    writeStdout(texts.writeErrorText.c, sizeof texts.writeErrorText);
    exitProgram();
}

void writeOrFail(uint16_t handle, const void* bytes, uint16_t count) {
    uint16_t written;
    if (!pc::dosWrite(handle, bytes, count, &written) || written != count) failWrite();
}

bool isYesAnswer(KeyEvent key) {
    uint8_t c = uint8_t(key);
    return (key >> 8) && (c == 'Y' || c == 'y');
}

void writeDocumentToHandle(uint16_t handle) {
    const uint16_t total = imageHeader.lineCount;
    const uint8_t* record = documentBase();
    for (;;) {
        uint16_t expanded = expandTabs(record + 1, *record, &record);
        ++state.currentLine;
        writeOrFail(handle, pc::pspTail(), expanded);
        writeOrFail(handle, state.lineEnd, 2);
        if (state.currentLine == total) return;
    }
}

// Clears the page area, asks on row 10 and reads one event.
static KeyEvent ask(uint8_t column, const char* question, uint16_t length) {
    clearPageArea();
    setCursorPosition(10, column);
    writeStdout(question, length);
    KeyEvent answer = pollInput();
    state.redrawFlag = 1;
    state.overlayFlag = 1;
    return answer;
}

KeyEvent printDocument() {
    KeyEvent answer = ask(29, texts.printerQuestionText.c, sizeof texts.printerQuestionText);
    if (!isYesAnswer(answer)) return answer | 0x20;
    state.currentLine = 0;
    writeDocumentToHandle(4);
    return 0x0000;
}

KeyEvent writeTextCopy() {
    KeyEvent answer = ask(5, texts.textCopyQuestionText.c, sizeof texts.textCopyQuestionText);
    if (!isYesAnswer(answer)) return answer;
    uint16_t handle;
    if (!pc::dosCreate(imageHeader.storedFileName, 0, &handle)) failWrite();
    state.currentLine = 0;
    writeDocumentToHandle(handle);
    if (!pc::dosClose(handle)) failWrite();
    return 0x0000;
}
