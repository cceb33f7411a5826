// Screen and console primitives over the adapter, text memory, the video BIOS
// and DOS standard output.
#include "pc.h"
#include "viewer.h"

constexpr uint16_t kStatusPort = 0x3DA;
constexpr uint16_t kModeControlPort = 0x3D8;
constexpr uint8_t kModeTextNoBlink = 0x09;
constexpr uint8_t kRetraceBit = 0x08;

void waitForRetrace() {
    while (!(pc::portIn(kStatusPort) & kRetraceBit)) {
    }
}

// The EGA information call: BL 10h and BH 00h come back changed only from an
// EGA-class BIOS, which then reports 0 in BH for colour operation.
bool queryEga(bool* colour) {
    uint16_t bx = pc::biosEgaInfo();
    if (bx == 0x0010) return false;
    *colour = (bx >> 8) == 0;
    return true;
}

void detectVideoSegment() {
    bool colour;
    bool mono = queryEga(&colour) ? !colour : ((pc::biosEquipment() >> 4) & 3) == 3;
    state.videoSegment = mono ? 0xB000 : 0xB800;
}

void fillScreen() {
    uint16_t cell = 0x20 | state.clearAttribute << 8;
    waitForRetrace();
    for (uint16_t offset = 0; offset < 8192 * 2; offset += 2) pc::pokeCell(state.videoSegment, offset, cell);
    pc::biosSetBorder(state.clearAttribute >> 4);
    pc::portOut(kModeControlPort, kModeTextNoBlink);
}

void writeStdout(const void* bytes, uint16_t count) {
    uint16_t written;
    pc::dosWrite(1, bytes, count, &written);
}

void clearPageArea() {
    if (state.directVideo) {
        if (!state.noRetraceWait) waitForRetrace();
        uint16_t cell = imageHeader.normalAttribute << 8;
        for (uint16_t offset = 0; offset < 1920 * 2; offset += 2) pc::pokeCell(state.videoSegment, offset, cell);
    } else {
        pc::biosScrollUp(0, state.clearAttribute, 0, 0, 23, 79);
    }
}

void setCursorPosition(uint8_t row, uint8_t col) { pc::biosSetCursorPos(row, col); }

void clearScreenBios() { pc::biosScrollUp(0, state.clearAttribute, 0, 0, 24, 79); }

void restoreCursorShape() { pc::biosSetCursorShape(state.savedCursorShape[0], state.savedCursorShape[1]); }

void hideCursor() { pc::biosSetCursorShape(0x20, 0x00); }
