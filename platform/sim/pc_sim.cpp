// The pc:: services of the host build, each served by the simulated PC of
// the running HostRunner. A service that would wait for input hands control
// back to the runner and, once resumed, asks again.
#include "pc.h"

#include "host_runner.h"
#include "host_switch.h"

namespace {

sim::Machine& machine() { return sim::currentMachine(); }

// DOS may end the program inside a console service (Ctrl-C).
void endIfEnded() {
    if (machine().ended()) sim::host::endRun();
}

// A poll that found nothing often enough in a row counts as waiting.
void handBackIfWaiting() {
    if (machine().waiting()) sim::host::handBack();
}

// Text memory is B000:0 to BFFF:F; the viewer writes nothing else.
size_t videoIndex(uint16_t segment, uint16_t offset, unsigned size) {
    uint32_t linear = uint32_t(segment) * 16 + offset;
    if (segment < 0xB000 || linear + size > 0xC0000) sim::host::fault("write outside text memory");
    return linear - 0xB0000;
}

}  // namespace

namespace pc {

// --- video BIOS ------------------------------------------------------------------

void biosSetCursorShape(uint8_t start, uint8_t end) { machine().setCursorShape(start, end); }
void biosSetCursorPos(uint8_t row, uint8_t col) { machine().setCursorPos(row, col); }
uint16_t biosReadCursorShape() { return uint16_t(machine().cursorStart << 8 | machine().cursorEnd); }
uint16_t biosReadCursorPos() { return uint16_t(machine().cursorRow << 8 | machine().cursorCol); }

void biosScrollUp(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
    machine().scrollUp(lines, attr, top, left, bottom, right);
}

void biosWriteCharAttr(uint8_t ch, uint8_t attr, uint16_t count) { machine().writeCharAttr(ch, attr, count); }
void biosWriteChar(uint8_t ch, uint16_t count) { machine().writeChar(ch, count); }
void biosSetBorder(uint8_t colour) { machine().setBorder(colour); }
uint16_t biosEgaInfo() { return machine().egaInfo(0x0010); }
uint16_t biosEquipment() { return machine().equipment(); }

// --- text memory -----------------------------------------------------------------

void pokeCell(uint16_t segment, uint16_t offset, uint16_t cell) {
    size_t i = videoIndex(segment, offset, 2);
    machine().video[i] = uint8_t(cell);
    machine().video[i + 1] = uint8_t(cell >> 8);
}

void pokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
    machine().video[videoIndex(segment, offset, 1)] = value;
}

// --- ports -------------------------------------------------------------------------

uint8_t portIn(uint16_t port) { return machine().portIn(port); }
void portOut(uint16_t port, uint8_t value) { machine().portOut(port, value); }

// --- DOS ---------------------------------------------------------------------------

void dosCharOut(uint8_t c) {
    machine().charOut(c);
    endIfEnded();
}

uint8_t dosDirectInput() {
    uint8_t c = 0;
    while (machine().directInput(c) == sim::Wait::Empty) sim::host::handBack();
    return c;
}

uint8_t dosInput() {
    uint8_t c = 0;
    for (;;) {
        sim::Wait wait = machine().input(c);
        endIfEnded();
        if (wait == sim::Wait::Ready) return c;
        sim::host::handBack();
    }
}

uint8_t dosInputStatus() {
    uint8_t status = machine().inputStatus();
    endIfEnded();
    handBackIfWaiting();
    return status;
}

bool dosCreate(const char* name, uint16_t attributes, uint16_t* handle) {
    return machine().create(name, attributes, *handle);
}

bool dosClose(uint16_t handle) {
    uint16_t error;
    return machine().close(handle, error);
}

bool dosWrite(uint16_t handle, const void* bytes, uint16_t count, uint16_t* written) {
    return machine().write(handle, static_cast<const uint8_t*>(bytes), count, *written);
}

void dosExit(uint8_t code) {
    machine().exit(code);
    sim::host::endRun();
}

// --- mouse driver --------------------------------------------------------------------

uint16_t mouseReset() {
    uint16_t buttons;
    return machine().mouseReset(buttons);
}

uint16_t mouseButtonPress(uint16_t button, uint16_t* status) {
    uint16_t count;
    *status = machine().mouseButtonPress(button, count);
    handBackIfWaiting();
    return count;
}

int16_t mouseMotionY() {
    int16_t dx, dy;
    machine().mouseMotion(dx, dy);
    handBackIfWaiting();
    return dy;
}

// --- program segment prefix ------------------------------------------------------------

uint8_t* pspTail() { return sim::host::psp() + 0x80; }

}  // namespace pc
