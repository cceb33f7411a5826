// The PC services as inline real-mode calls (interrupts 10h, 11h, 21h, 33h,
// the ports, and far writes to text memory through FS).
//
// The compiled code keeps 32-bit values in EAX..EBP across these calls, but a
// service promises at most the 16-bit registers of its interface, and BIOSes,
// DOS kernels and mouse drivers written for the 386 may leave other values in
// the upper halves. So no call lets the compiler assume a register survives:
// most save all eight 32-bit registers around the interrupt (PUSHAD, POPAD)
// and hand a result back through its register's slot in the saved frame; the
// calls of the input loop name every register as an output or a clobber
// instead, which is smaller there (the loop keeps nothing in registers across
// them). DS, ES, SS and SP survive every service used.
#pragma once
#include <stdint.h>

// An interrupt between PUSHAD and POPAD; `results` copies the registers the
// service returns into their slots of the saved frame. The NOP after POPAD
// is for the 386: an instruction right after it that forms an address from
// base registers can corrupt EAX or hang the CPU.
#define PC_INT(vector, results) "pushal\n\tint $" vector "\n\t" results "popal\n\tnop"
#define PC_AX "movw %%ax, 28(%%esp)\n\t"
#define PC_BX "movw %%bx, 16(%%esp)\n\t"
#define PC_CX "movw %%cx, 24(%%esp)\n\t"
#define PC_DX "movw %%dx, 20(%%esp)\n\t"

namespace pc {

inline void biosSetCursorShape(uint8_t start, uint8_t end) {
    asm volatile(PC_INT("0x10", "") : : "a"(0x0100), "c"(uint16_t(start << 8 | end)) : "cc");
}

inline void biosSetCursorPos(uint8_t row, uint8_t col) {
    asm volatile(PC_INT("0x10", "") : : "a"(0x0200), "b"(0), "d"(uint16_t(row << 8 | col)) : "cc");
}

inline uint16_t biosReadCursorShape() {
    uint16_t cx;
    asm volatile(PC_INT("0x10", PC_CX) : "=c"(cx) : "a"(0x0300), "b"(0) : "cc");
    return cx;
}

inline uint16_t biosReadCursorPos() {
    uint16_t dx;
    asm volatile(PC_INT("0x10", PC_DX) : "=d"(dx) : "a"(0x0300), "b"(0) : "cc");
    return dx;
}

// Some BIOSes lose BP in the scroll functions; POPAD puts it back.
inline void biosScrollUp(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                         uint8_t right) {
    asm volatile(PC_INT("0x10", "")
                 :
                 : "a"(uint16_t(0x0600 | lines)), "b"(uint16_t(attr << 8)),
                   "c"(uint16_t(top << 8 | left)), "d"(uint16_t(bottom << 8 | right))
                 : "cc");
}

inline void biosWriteCharAttr(uint8_t ch, uint8_t attr, uint16_t count) {
    asm volatile(PC_INT("0x10", "") : : "a"(uint16_t(0x0900 | ch)), "b"(uint16_t(attr)), "c"(count) : "cc");
}

inline void biosWriteChar(uint8_t ch, uint16_t count) {
    asm volatile(PC_INT("0x10", "") : : "a"(uint16_t(0x0A00 | ch)), "b"(0), "c"(count) : "cc");
}

inline void biosSetBorder(uint8_t colour) {
    asm volatile(PC_INT("0x10", "") : : "a"(0x0B00), "b"(uint16_t(colour)) : "cc");
}

inline uint16_t biosEgaInfo() {
    uint16_t bx = 0x0010;
    asm volatile(PC_INT("0x10", PC_BX) : "+b"(bx) : "a"(0x1200) : "cc");
    return bx;
}

inline uint16_t biosEquipment() {
    uint16_t ax;
    asm volatile(PC_INT("0x11", PC_AX) : "=a"(ax) : : "cc");
    return ax;
}

inline void pokeCell(uint16_t segment, uint16_t offset, uint16_t cell) {
    // FS is reloaded on each call, so no caller has to preserve it. The offset is zero-extended
    // because a 32-bit register forms the address. A cell of 0741h stores 41h, the character, at
    // the offset and 07h, the attribute, after it.
    asm volatile("movw %w0, %%fs\n\tmovw %w1, %%fs:(%2)"
                 :
                 : "r"(segment), "r"(cell), "r"(uint32_t(offset))
                 : "memory");
}

inline void pokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
    // The "q" constraint asks for a register that has a low byte, which movb needs.
    asm volatile("movw %w0, %%fs\n\tmovb %b1, %%fs:(%2)"
                 :
                 : "r"(segment), "q"(value), "r"(uint32_t(offset))
                 : "memory");
}

inline uint8_t portIn(uint16_t port) {
    uint8_t value;
    // Being volatile, repeated reads are not merged, so a loop polling a status port sees each new
    // value.
    asm volatile("inb %%dx, %%al" : "=a"(value) : "d"(port));
    return value;
}

inline void portOut(uint16_t port, uint8_t value) {
    asm volatile("outb %%al, %%dx" : : "a"(value), "d"(port));
}

inline void dosCharOut(uint8_t c) {
    asm volatile(PC_INT("0x21", "") : : "a"(0x0200), "d"(uint16_t(c)) : "cc");
}

// The input loop's calls (21h 07h and 0Bh, the mouse functions) name the
// registers in place of saving them.
inline uint8_t dosDirectInput() {
    uint16_t ax = 0x0700;
    asm volatile("int $0x21" : "+a"(ax) : : "ebx", "ecx", "edx", "esi", "edi", "ebp", "cc");
    return uint8_t(ax);
}

inline uint8_t dosInput() {
    uint16_t ax = 0x0800;
    asm volatile(PC_INT("0x21", PC_AX) : "+a"(ax) : : "cc");
    return uint8_t(ax);
}

inline uint8_t dosInputStatus() {
    uint16_t ax = 0x0B00;
    asm volatile("int $0x21" : "+a"(ax) : : "ebx", "ecx", "edx", "esi", "edi", "ebp", "cc");
    return uint8_t(ax);
}

inline bool dosCreate(const char* name, uint16_t attributes, uint16_t* handle) {
    uint16_t ax = 0x3C00;
    bool carry;
    asm volatile(PC_INT("0x21", PC_AX) : "+a"(ax), "=@ccc"(carry) : "c"(attributes), "d"(name) : "memory");
    *handle = ax;
    return !carry;
}

inline bool dosClose(uint16_t handle) {
    bool carry;
    asm volatile(PC_INT("0x21", "") : "=@ccc"(carry) : "a"(0x3E00), "b"(handle) : "memory");
    return !carry;
}

inline bool dosWrite(uint16_t handle, const void* bytes, uint16_t count, uint16_t* written) {
    uint16_t ax = 0x4000;
    bool carry;
    asm volatile(PC_INT("0x21", PC_AX)
                 : "+a"(ax), "=@ccc"(carry)
                 : "b"(handle), "c"(count), "d"(bytes)
                 : "memory");
    *written = ax;
    return !carry;
}

[[noreturn]] inline void dosExit(uint8_t code) {
    asm volatile("int $0x21" : : "a"(uint16_t(0x4C00 | code)));
    __builtin_unreachable();
}

inline uint16_t mouseReset() {
    uint16_t ax = 0, bx;
    asm volatile("int $0x33" : "+a"(ax), "=b"(bx) : : "ecx", "edx", "esi", "edi", "ebp", "cc");
    return ax;
}

inline uint16_t mouseButtonPress(uint16_t button, uint16_t* status) {
    uint16_t ax = 0x0005, bx = button, cx, dx;
    asm volatile("int $0x33" : "+a"(ax), "+b"(bx), "=c"(cx), "=d"(dx) : : "esi", "edi", "ebp", "cc");
    *status = ax;
    return bx;
}

inline int16_t mouseMotionY() {
    uint16_t ax = 0x000B, cx, dx;
    asm volatile("int $0x33" : "+a"(ax), "=c"(cx), "=d"(dx) : : "ebx", "esi", "edi", "ebp", "cc");
    return int16_t(dx);
}

inline uint8_t* pspTail() {
    uint8_t* p;
    // The "0" constraint loads 80h into the output's own register, so the template needs no
    // instruction.
    asm("" : "=r"(p) : "0"(0x80));  // a fixed address the optimiser must not reason about
    return p;
}

}  // namespace pc

#undef PC_INT
#undef PC_AX
#undef PC_BX
#undef PC_CX
#undef PC_DX
