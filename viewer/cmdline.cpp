// The command tail: one option, the hard copy run, or the usage banner.
#include "pc.h"
#include "viewer.h"

[[noreturn]] static void hardCopy() {
    writeStdout(texts.printerQuestionText.c, sizeof texts.printerQuestionText);
    restoreCursorShape();
    if (isYesAnswer(pollInput())) {
        state.currentLine = 0;
        const uint8_t* record = documentBase();
        // Writes one record before the first test. Each step skips the length byte and the text,
        // and the bytes go out with their TABs unexpanded.
        do {
            writeOrFail(4, record + 1, *record);
            writeOrFail(4, state.lineEnd, 2);
            record += *record + 1;
            ++state.currentLine;
        } while (state.currentLine < imageHeader.lineCount);
        writeOrFail(4, state.formFeedPair, 2);
    }
    exitProgram();
}

void parseCommandTail() {
    const uint8_t* tail = pc::pspTail();  // length byte, then the text
    // Reads the length and the first character as one word: 0D00h is an empty tail ended by CR,
    // 2001h a single blank. For " /s" the slash is at tail[2] and the letter at tail[3].
    uint16_t start = tail[0] | tail[1] << 8;
    if (start == 0x0D00 || start == 0x2001) return;
    if (tail[2] == '/') {
        switch (tail[3]) {
        case 's': state.directVideo = 0; return;
        case 'c': state.noRetraceWait = 0; return;
        case 'p': state.pauseMode = 1; state.directVideo = 0; return;
        case 'h': hardCopy();
        }
    }
    writeStdout(texts.usageBannerText.c, texts.usageBannerLength);
    writeStdout(texts.unknownParameterText.c, texts.unknownParameterLength);
    exitProgram();
}
