// The real-mode program on Unicorn: DOS-style loading into one segment, the
// interrupts and ports served from the sim::Machine, and a guard on writes.
#include "dos_runner.h"

#include <unicorn/unicorn.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>

#include "image.h"

namespace dosrun {

namespace {

// Loads a real-mode image into a buffer that Unicorn sees as memory, runs it in 16-bit mode and
// answers its interrupts and port accesses from a sim::Machine. The constructor maps memory, loads
// the image and installs hooks that share one Engine. run() starts emulation, and the hooks stop
// it through end(), which records the outcome. After a wait for input or a spent budget run() can
// be called again to go on, while an exit or a fault is final. The Machine must outlive the
// runner, as its text memory is mapped into the emulator.
constexpr uint16_t kPsp = 0x1000;  // segment of the program segment prefix
constexpr uint32_t kBase = uint32_t(kPsp) << 4;
constexpr uint32_t kVideo = 0xB0000, kVideoEnd = 0xC0000;
constexpr uint32_t kMemoryEnd = 0x110000;  // 1 MB and the HMA
constexpr uint64_t kNoEnd = 0xFFFFFFFF;    // an address uc_emu_start never reaches

// Offsets in the segment the program may write besides the stack.
constexpr uint32_t kScratch = 0x80, kScratchEnd = 0x100;
// The image starts at offset 100h of the program segment, so an offset inside it becomes a segment
// offset by adding 100h.
constexpr uint32_t kStateBegin = 0x100 + kViewStateOffset;
constexpr uint32_t kStateEnd = kStateBegin + sizeof(ViewState);

std::string hex(uint32_t value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*Xh", digits, value);
    return buf;
}

// Reads a little-endian word without a bounds check. load() first makes sure of 28 bytes for the
// header fields and of the whole relocation table.
uint16_t word(const std::vector<uint8_t>& file, size_t at) { return uint16_t(file[at] | file[at + 1] << 8); }

// --- dirty registers ------------------------------------------------------------------
// Under Options::dirtyRegisters every service changes the upper halves of all
// seven registers, and each function below also the low halves its interface
// does not promise: what it is documented to lose, what it may return or is in
// doubt, and the results that the day programs do not read.
enum Low : uint8_t { kAL = 1, kAH = 2, kAX = kAL | kAH, kBX = 4, kCX = 8, kDX = 16, kBP = 32 };

struct Leaves {
    uint8_t intno;
    uint16_t function;  // AH; AX for int 33h
    uint8_t low;        // the Low parts it changes
    const char* why;
};

constexpr Leaves kLeaves[] = {
    {0x10, 0x03, kAX, "read cursor: 0 from some BIOSes (CX, DX are its results)"},
    {0x10, 0x06, kBP, "scroll up: lost by some BIOSes"},
    {0x10, 0x12, kAX | kCX, "EGA information: AX not promised, CX a result not read (BX is)"},
    {0x21, 0x02, kAX, "character out: AL the character written, AH not promised"},
    {0x21, 0x07, kAH, "direct input: not promised (AL is the key)"},
    {0x21, 0x08, kAH, "input: not promised (AL is the key)"},
    {0x21, 0x0B, kAH, "input status: not promised (AL is the status)"},
    {0x21, 0x3E, kAX, "close: lost, or an error code not read (CF is)"},
    {0x33, 0x0000, kBX, "reset: the button count, not read (AX is)"},
    {0x33, 0x0005, kCX | kDX, "button press: the position, not read (AX, BX are)"},
    {0x33, 0x000B, kCX, "motion: the horizontal count, not read (DX is)"},
};

std::string lowNames(uint8_t low) {
    static const std::pair<uint8_t, const char*> names[] = {{kAX, "AX"}, {kAL, "AL"}, {kAH, "AH"}, {kBX, "BX"},
                                                            {kCX, "CX"}, {kDX, "DX"}, {kBP, "BP"}};
    std::string out;
    for (const auto& [bits, name] : names) {
        if ((low & bits) != bits) continue;
        out += out.empty() ? name : std::string(", ") + name;
        low = uint8_t(low & ~bits);
    }
    return out;
}

// splitmix64: a small generator with a good spread for any seed.
uint64_t nextRandom(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

std::string dirtyRegisterTable() {
    std::string out;
    for (const Leaves& l : kLeaves) {
        char function[16], line[160];
        std::snprintf(function, sizeof function, "%02Xh/%0*Xh", l.intno, l.intno == 0x33 ? 4 : 2, l.function);
        std::snprintf(line, sizeof line, "  int %-10s %-7s %s\n", function, lowNames(l.low).c_str(), l.why);
        out += line;
    }
    return out;
}

struct DosRunner::Engine {
    sim::Machine& machine;
    Options options;
    uc_engine* uc = nullptr;
    std::vector<uint8_t> ram = std::vector<uint8_t>(kMemoryEnd);
    uint32_t imageEnd = 0;      // segment offset past the loaded image
    uint64_t executed = 0;      // instructions since the start
    uint64_t budgetEnd = 0;     // the count at which this run() stops
    uint64_t current = 0;       // linear address of the instruction being run
    uint32_t lowestStack = 0xFFFE;
    uint64_t dirt = 0;          // the state of the dirty-register generator
    sim::Stop stop = sim::Stop::Waiting;
    bool stopped = false;       // a hook has decided how this run() ends
    bool finished = false;      // exited or failed: run() does not go on
    std::string detail;

    Engine(sim::Machine& m, const Options& o) : machine(m), options(o), dirt(o.dirtyRegisters.value_or(0)) {}
    ~Engine() {
        if (uc) uc_close(uc);
    }

    // --- registers ----------------------------------------------------------------
    uint16_t reg(int id) const {
        uint16_t v = 0;
        uc_reg_read(uc, id, &v);
        return v;
    }
    void set(int id, uint16_t v) { uc_reg_write(uc, id, &v); }
    uint8_t high(int id) const { return uint8_t(reg(id) >> 8); }
    uint8_t low(int id) const { return uint8_t(reg(id)); }
    void setLow(int id, uint8_t v) { set(id, uint16_t((reg(id) & 0xFF00) | v)); }
    // Interrupts are served on the host with no IRET to restore flags, so the program sees this
    // change to bit 0 of the live flags directly.
    void setCarry(bool carry) {
        uint32_t flags = 0;
        uc_reg_read(uc, UC_X86_REG_EFLAGS, &flags);
        flags = carry ? flags | 1 : flags & ~1u;
        uc_reg_write(uc, UC_X86_REG_EFLAGS, &flags);
    }
    std::string where(uint16_t cs, uint16_t ip) const { return "at " + hex(cs, 4) + ":" + hex(ip, 4); }
    std::string whereNow() const { return where(reg(UC_X86_REG_CS), reg(UC_X86_REG_IP)); }
    // Derives IP from the address the code hook recorded: with CS 1000h, a current of 10123h gives
    // 0123h. The port and write faults use it to name the instruction at work.
    std::string whereCurrent() const {
        uint16_t cs = reg(UC_X86_REG_CS);
        return where(cs, uint16_t(current - (uint32_t(cs) << 4)));
    }

    // --- memory -------------------------------------------------------------------
    uint8_t byteAt(uint32_t linear) const {
        uint8_t b = 0;
        uc_mem_read(uc, linear, &b, 1);
        return b;
    }
    uint32_t linear(int segment, uint16_t offset) const { return (uint32_t(reg(segment)) << 4) + offset; }

    // --- ending a run -------------------------------------------------------------
    void end(sim::Stop how, std::string why = {}) {
        stop = how;
        detail = std::move(why);
        // Tells run() that a hook chose the outcome, so a normal return from the emulator is not
        // taken for a timeout or a HLT.
        stopped = true;
        uc_emu_stop(uc);
    }
    void fault(const std::string& why) { end(sim::Stop::Fault, why); }
    void budgetSpent() {
        end(sim::Stop::Budget, "instruction budget of " + std::to_string(options.instructionBudget) + " ran out " +
                                   whereNow());
    }

    // A blocking read found no key: run the INT again on the next run().
    void waitForKey() {
        set(UC_X86_REG_IP, uint16_t(reg(UC_X86_REG_IP) - 2));
        // The code hook already counted the INT and will count it again when it is repeated, so
        // this keeps it at one.
        --executed;
        end(sim::Stop::Waiting);
    }
    void afterPoll() {
        // Unlike in waitForKey(), IP is left past the INT: the poll has its answer, and the next
        // run() goes on from there.
        if (machine.waiting()) end(sim::Stop::Waiting);
    }

    void load(const std::vector<uint8_t>& file);
    void video();
    void dos();
    void mouse();
    void dirty(uint32_t intno, uint16_t ax);
    void onInterrupt(uint32_t intno);
    void onWrite(uint64_t address, int size);
    sim::RunResult run();
};

// --- loading ------------------------------------------------------------------------

void DosRunner::Engine::load(const std::vector<uint8_t>& file) {
    uint16_t cs = kPsp, ip = 0x100, ss = kPsp, sp = 0xFFFE;
    const uint8_t* body = file.data();
    size_t size = file.size();
    bool mz = size >= 2 && file[0] == 'M' && file[1] == 'Z';
    if (mz) {
        if (size < 28) throw std::invalid_argument("dosrun: MZ header is cut short");
        uint16_t lastPage = word(file, 2), pages = word(file, 4), relocations = word(file, 6);
        size_t header = size_t(word(file, 8)) * 16;
        // The last page counts in full when lastPage is 0. With 2 pages and lastPage 100 the total
        // is 1024 - 412 = 612 bytes.
        size_t total = size_t(pages) * 512 - (lastPage ? 512 - lastPage : 0);
        if (pages == 0 || lastPage >= 512 || total > size)
            throw std::invalid_argument("dosrun: MZ header gives " + std::to_string(total) +
                                        " bytes of file, the file has " + std::to_string(size));
        if (header > total) throw std::invalid_argument("dosrun: MZ header size runs past the file");
        body = file.data() + header;
        size = total - header;
        uint16_t load = kPsp + 0x10;
        // The sum wraps at 16 bits, so a header SS of FFF0h gives 1010h + FFF0h = 1000h, the
        // prefix segment itself.
        ss = uint16_t(load + word(file, 14));
        sp = word(file, 16);
        ip = word(file, 20);
        cs = uint16_t(load + word(file, 22));
        size_t table = word(file, 24);
        if (table + size_t(relocations) * 4 > file.size())
            throw std::invalid_argument("dosrun: MZ relocation table runs past the file");
        if ((uint32_t(load) << 4) + size > kVideo)
            throw std::invalid_argument("dosrun: load module does not fit below text memory");
        std::memcpy(&ram[uint32_t(load) << 4], body, size);
        for (size_t i = 0; i < relocations; ++i) {
            // An entry holds an offset, then a segment counted from the load segment. The highest
            // possible address, 10FFEFh, leaves at + 1 inside ram.
            uint32_t at = (uint32_t(uint16_t(load + word(file, table + 4 * i + 2))) << 4) +
                          word(file, table + 4 * i);
            // The stored word is a segment relative to the module, so 0002h becomes 1012h once the
            // load segment 1010h is added.
            uint16_t fixed = uint16_t(ram[at] | ram[at + 1] << 8) + load;
            ram[at] = uint8_t(fixed);
            ram[at + 1] = uint8_t(fixed >> 8);
        }
        // The module begins 10h paragraphs above the prefix, which is offset 100h, the same place
        // as a COM image.
        imageEnd = 0x100 + uint32_t(size);
    } else {
        // 65278 bytes from offset 100h end just below FFFEh, so the stack's first word is not
        // overwritten.
        if (size == 0 || size > 0xFF00 - 2)
            throw std::invalid_argument("dosrun: a COM program holds 1 to 65278 bytes, this file has " +
                                        std::to_string(size));
        std::memcpy(&ram[kBase + 0x100], body, size);
        imageEnd = 0x100 + uint32_t(size);  // the word at FFFEh stays 0: RET reaches INT 20h
    }

    // Program segment prefix: INT 20h at 0, the command tail at 80h.
    uint8_t* psp = &ram[kBase];
    psp[0] = 0xCD;
    psp[1] = 0x20;
    const std::string& tail = machine.config().commandTail;
    // With 126 characters the closing carriage return lands at FFh, the last byte of the prefix.
    // One more would spill into the image.
    if (tail.size() > 126) throw std::invalid_argument("dosrun: command tail longer than 126 bytes");
    psp[0x80] = uint8_t(tail.size());
    std::memcpy(psp + 0x81, tail.data(), tail.size());
    psp[0x81 + tail.size()] = 0x0D;

    set(UC_X86_REG_CS, cs);
    set(UC_X86_REG_DS, kPsp);
    set(UC_X86_REG_ES, kPsp);
    set(UC_X86_REG_SS, ss);
    // The 32-bit registers are written so that their upper halves are zero. Flags 0202h has
    // interrupts enabled and the reserved bit 1 set.
    uint32_t esp = sp, eip = ip, flags = 0x0202;
    uc_reg_write(uc, UC_X86_REG_ESP, &esp);
    uc_reg_write(uc, UC_X86_REG_EIP, &eip);
    uc_reg_write(uc, UC_X86_REG_EFLAGS, &flags);
    lowestStack = sp;
}

// --- services -------------------------------------------------------------------------

void DosRunner::Engine::video() {
    sim::Machine& m = machine;
    uint8_t fn = high(UC_X86_REG_AX);
    uint16_t cx = reg(UC_X86_REG_CX), dx = reg(UC_X86_REG_DX);
    // For the calls that check it, a page other than 0 leaves the switch by break and ends in the
    // fault below, while a served call returns.
    bool page0 = high(UC_X86_REG_BX) == 0;
    switch (fn) {
    case 0x01: m.setCursorShape(uint8_t(cx >> 8), uint8_t(cx)); return;
    case 0x02:
        if (!page0) break;
        m.setCursorPos(uint8_t(dx >> 8), uint8_t(dx));
        return;
    case 0x03:
        if (!page0) break;
        set(UC_X86_REG_CX, uint16_t(m.cursorStart << 8 | m.cursorEnd));
        set(UC_X86_REG_DX, uint16_t(m.cursorRow << 8 | m.cursorCol));
        return;
    case 0x06:
        m.scrollUp(low(UC_X86_REG_AX), high(UC_X86_REG_BX), uint8_t(cx >> 8), uint8_t(cx), uint8_t(dx >> 8),
                   uint8_t(dx));
        return;
    case 0x09:
        if (!page0) break;
        m.writeCharAttr(low(UC_X86_REG_AX), low(UC_X86_REG_BX), cx);
        return;
    case 0x0A:
        if (!page0) break;
        m.writeChar(low(UC_X86_REG_AX), cx);
        return;
    case 0x0B:
        if (!page0) break;
        m.setBorder(low(UC_X86_REG_BX));
        return;
    case 0x12:
        if (low(UC_X86_REG_BX) != 0x10) break;
        set(UC_X86_REG_BX, m.egaInfo(reg(UC_X86_REG_BX)));
        return;
    }
    fault("int 10h function " + hex(fn, 2) + " with BX=" + hex(reg(UC_X86_REG_BX), 4) + " not served " +
          whereNow());
}

void DosRunner::Engine::dos() {
    sim::Machine& m = machine;
    uint8_t fn = high(UC_X86_REG_AX);
    uint16_t bx = reg(UC_X86_REG_BX), cx = reg(UC_X86_REG_CX), dx = reg(UC_X86_REG_DX);
    uint8_t c = 0;
    switch (fn) {
    case 0x02:
        m.charOut(uint8_t(dx));
        setLow(UC_X86_REG_AX, uint8_t(dx));
        return;
    case 0x07:
    case 0x08:
        // An empty queue leaves AL untouched and rewinds to the INT, so the next run() asks again
        // and the program sees one blocking call.
        if ((fn == 0x07 ? m.directInput(c) : m.input(c)) == sim::Wait::Empty) return waitForKey();
        setLow(UC_X86_REG_AX, c);
        return;
    case 0x0B:
        setLow(UC_X86_REG_AX, m.inputStatus());
        return afterPoll();
    case 0x3C: {
        std::string name;
        for (uint16_t i = 0;; ++i) {
            // The bound stops the search from running on when DS:DX does not point at a name. Up
            // to 127 characters and the NUL fit.
            if (i == 128) return fault("int 21h function 3Ch: file name at DS:DX is not NUL-ended " + whereNow());
            uint8_t b = byteAt(linear(UC_X86_REG_DS, uint16_t(dx + i)));
            if (b == 0) break;
            name += char(b);
        }
        uint16_t result = 0;
        bool ok = m.create(name, cx, result);
        set(UC_X86_REG_AX, result);
        // AX takes result in both cases; the carry flag tells the program whether to read it as a
        // handle or an error code.
        setCarry(!ok);
        return;
    }
    case 0x3E: {
        uint16_t error = 0;
        bool ok = m.close(bx, error);
        if (!ok) set(UC_X86_REG_AX, error);
        setCarry(!ok);
        return;
    }
    case 0x40: {
        std::vector<uint8_t> bytes(cx);
        uint32_t from = linear(UC_X86_REG_DS, dx);
        if (cx && uc_mem_read(uc, from, bytes.data(), cx) != UC_ERR_OK)
            return fault("int 21h function 40h: buffer at " + hex(from, 5) + " unreadable " + whereNow());
        uint16_t result = 0;
        bool ok = m.write(bx, bytes.data(), cx, result);
        set(UC_X86_REG_AX, result);
        setCarry(!ok);
        return;
    }
    case 0x4C:
        // Ending the run is left to onInterrupt(), which checks exitCode after the service
        // returns.
        m.exit(low(UC_X86_REG_AX));
        return;
    }
    fault("int 21h function " + hex(fn, 2) + " not served " + whereNow());
}

void DosRunner::Engine::mouse() {
    sim::Machine& m = machine;
    uint16_t fn = reg(UC_X86_REG_AX);
    switch (fn) {
    case 0x00: {
        uint16_t buttons = 0;
        set(UC_X86_REG_AX, m.mouseReset(buttons));
        set(UC_X86_REG_BX, buttons);
        return;
    }
    case 0x05: {
        uint16_t count = 0;
        set(UC_X86_REG_AX, m.mouseButtonPress(reg(UC_X86_REG_BX), count));
        set(UC_X86_REG_BX, count);
        set(UC_X86_REG_CX, 0);
        set(UC_X86_REG_DX, 0);
        return afterPoll();
    }
    case 0x0B: {
        // Motion is signed and goes back in two's complement, so -3 reaches the program as FFFDh.
        int16_t dx = 0, dy = 0;
        m.mouseMotion(dx, dy);
        set(UC_X86_REG_CX, uint16_t(dx));
        set(UC_X86_REG_DX, uint16_t(dy));
        return afterPoll();
    }
    }
    fault("int 33h function " + hex(fn, 4) + " not served " + whereNow());
}

// After a service: other values in the upper halves of all seven registers
// and in the low halves the table gives for the function (AX as it was called).
void DosRunner::Engine::dirty(uint32_t intno, uint16_t ax) {
    uint8_t low = 0;
    uint16_t function = intno == 0x33 ? ax : ax >> 8;
    for (const Leaves& l : kLeaves)
        if (l.intno == intno && l.function == function) low = l.low;
    static const std::pair<int, uint8_t> registers[] = {
        {UC_X86_REG_EAX, kAX}, {UC_X86_REG_EBX, kBX}, {UC_X86_REG_ECX, kCX}, {UC_X86_REG_EDX, kDX},
        {UC_X86_REG_ESI, 0},   {UC_X86_REG_EDI, 0},   {UC_X86_REG_EBP, kBP}};
    for (const auto& [id, bits] : registers) {
        uint64_t r = nextRandom(dirt);
        // A change of 1 to FFFFh in each part changed: never the same value again.
        uint32_t mask = uint32_t((r >> 32) % 0xFFFF + 1) << 16;
        if (low & bits & kAL) mask |= uint32_t(r % 0xFF + 1);
        if (low & bits & kAH) mask |= uint32_t((r >> 16) % 0xFF + 1) << 8;
        if (low & bits & ~kAX) mask |= uint32_t(r % 0xFFFF + 1);
        uint32_t value = 0;
        uc_reg_read(uc, id, &value);
        value ^= mask;
        uc_reg_write(uc, id, &value);
    }
}

void DosRunner::Engine::onInterrupt(uint32_t intno) {
    uint16_t cs = reg(UC_X86_REG_CS), ip = reg(UC_X86_REG_IP);
    uint32_t at = (uint32_t(cs) << 4) + uint16_t(ip - 2);
    if (byteAt(at) != 0xCD || byteAt(at + 1) != intno) {
        static const char* const names[] = {"divide error", "debug", "NMI", "breakpoint", "overflow",
                                            "bound range", "invalid opcode", "no coprocessor",
                                            "double fault", "coprocessor segment overrun", "invalid TSS",
                                            "segment not present", "stack fault", "general protection"};
        std::string what = intno < std::size(names) ? names[intno] : "exception " + hex(intno, 2);
        return fault("CPU " + what + " " + where(cs, ip));
    }
    uint32_t sp = reg(UC_X86_REG_SP) ? reg(UC_X86_REG_SP) : 0x10000;  // 0: the stack is empty
    if (reg(UC_X86_REG_SS) == kPsp && sp < lowestStack) lowestStack = sp;
    uint16_t ax = reg(UC_X86_REG_AX);
    switch (intno) {
    case 0x10: video(); break;
    case 0x11: set(UC_X86_REG_AX, machine.equipment()); break;
    case 0x20: machine.exit(0); break;
    case 0x21: dos(); break;
    case 0x33: mouse(); break;
    default: return fault("int " + hex(intno, 2) + " not served " + where(cs, uint16_t(ip - 2)));
    }
    // A read that waits runs the INT again (IP is back on it): its inputs stay.
    bool served = !(stopped && stop == sim::Stop::Fault) && reg(UC_X86_REG_IP) == ip;
    if (options.dirtyRegisters && served && intno != 0x20) dirty(intno, ax);
    // 4Ch, or Ctrl-C seen by a read or a poll.
    if (machine.exitCode && !(stopped && stop == sim::Stop::Fault)) end(sim::Stop::Exited);
}

// --- the memory guard -------------------------------------------------------------------

void DosRunner::Engine::onWrite(uint64_t address, int size) {
    uint64_t last = address + uint64_t(size) - 1;
    // Signed, so that a write below the program segment gives a negative offset instead of a huge
    // one.
    int64_t offset = int64_t(address) - kBase;
    // Everything above the loaded image is stack (the image keeps no data above it).
    if (offset >= int64_t(imageEnd) && last < kBase + 0x10000 && offset < lowestStack) lowestStack = uint32_t(offset);
    // The stack depth is tracked above with the guard off as well. Once a hook has ended the run,
    // a later write must not replace the recorded outcome.
    if (!options.memoryGuard || stopped) return;
    // Both ends of the write must lie inside one range, so a two-byte write at offset FFh fails
    // the scratch range, which ends before 100h.
    auto inSegment = [&](uint32_t begin, uint32_t end) {
        return address >= kBase + begin && last < kBase + end;
    };
    if ((address >= kVideo && last < kVideoEnd) || inSegment(kScratch, kScratchEnd) ||
        inSegment(kStateBegin, kStateEnd) || inSegment(0x10000 - options.stackReserve, 0x10000))
        return;
    std::string what = "write of " + std::to_string(size) + " byte(s) at linear " + hex(uint32_t(address), 5);
    if (offset >= 0 && offset < 0x20000)
        what += " (offset " + hex(uint32_t(offset), 4) + " of the program segment" +
                (offset >= 0x10000 ? ", past its end" : "") + ")";
    fault(what + " " + whereCurrent());
}

// --- running --------------------------------------------------------------------------

sim::RunResult DosRunner::Engine::run() {
    // An exited or failed program is not restarted; the same result comes back.
    if (finished) return {stop, detail, executed};
    machine.clearWaiting();
    stopped = false;
    detail.clear();
    auto start = std::chrono::steady_clock::now();
    // Emulation resumes from the registers, which is how the IP rewound by waitForKey() takes
    // effect.
    uint64_t begin = (uint32_t(reg(UC_X86_REG_CS)) << 4) + reg(UC_X86_REG_IP);
    // The code hook keeps the instruction budget: with a count of its own Unicorn
    // runs a second per-instruction hook, which costs about half again as much.
    budgetEnd = executed + options.instructionBudget;
    uc_err err = uc_emu_start(uc, begin, kNoEnd, uint64_t(options.timeoutMs) * 1000, 0);
    auto elapsed = std::chrono::steady_clock::now() - start;
    if (err != UC_ERR_OK) {
        stop = sim::Stop::Fault;
        detail = (err == UC_ERR_INSN_INVALID ? std::string("CPU invalid opcode") : std::string("CPU: ") + uc_strerror(err)) +
                 " " + whereNow();
    } else if (!stopped) {
        uint16_t cs = reg(UC_X86_REG_CS), ip = reg(UC_X86_REG_IP);
        // The emulator reports a timeout as success, so the clock has to tell it from a HLT.
        if (elapsed >= std::chrono::milliseconds(options.timeoutMs)) {
            stop = sim::Stop::Budget;
            detail = "time budget of " + std::to_string(options.timeoutMs) + " ms ran out " + where(cs, ip);
        } else if (byteAt((uint32_t(cs) << 4) + uint16_t(ip - 1)) == 0xF4) {
            // IP has moved past the one-byte HLT, so the opcode is looked for at IP - 1.
            stop = sim::Stop::Fault;
            detail = "HLT " + where(cs, uint16_t(ip - 1));
        } else {
            stop = sim::Stop::Fault;
            detail = "emulation stopped for no known reason " + where(cs, ip);
        }
    }
    // Waiting and Budget leave finished clear, so the caller may feed input or simply call run()
    // again to go on.
    if (stop == sim::Stop::Exited || stop == sim::Stop::Fault) finished = true;
    return {stop, detail, executed};
}

// --- DosRunner ------------------------------------------------------------------------

DosRunner::DosRunner(sim::Machine& machine, std::vector<uint8_t> file, Options options)
    : engine_(std::make_unique<Engine>(machine, options)) {
    Engine& e = *engine_;
    if (uc_open(UC_ARCH_X86, UC_MODE_16, &e.uc) != UC_ERR_OK) throw std::runtime_error("dosrun: uc_open failed");
    // Conventional memory and the HMA from one host buffer, text memory from the Machine.
    if (uc_mem_map_ptr(e.uc, 0, kVideo, UC_PROT_ALL, e.ram.data()) != UC_ERR_OK ||
        uc_mem_map_ptr(e.uc, kVideo, kVideoEnd - kVideo, UC_PROT_READ | UC_PROT_WRITE, machine.video) !=
            UC_ERR_OK ||
        uc_mem_map_ptr(e.uc, kVideoEnd, kMemoryEnd - kVideoEnd, UC_PROT_ALL, e.ram.data() + kVideoEnd) !=
            UC_ERR_OK)
        throw std::runtime_error("dosrun: mapping memory failed");
    // Needs the open emulator, because it sets registers. The image itself goes straight into ram,
    // which the emulator already shares.
    e.load(file);

    uc_hook hook;
    uc_hook_add(
        e.uc, &hook, UC_HOOK_CODE,
        reinterpret_cast<void*>(+[](uc_engine*, uint64_t address, uint32_t, void* user) {
            Engine& e = *static_cast<Engine*>(user);
            // Stopping before the count goes up leaves this instruction for the next run(), which
            // starts with a fresh budget.
            if (e.executed == e.budgetEnd) return e.budgetSpent();  // before this one runs
            ++e.executed;
            e.current = address;
        }),
        &e, 1, 0);
    uc_hook_add(
        e.uc, &hook, UC_HOOK_INTR,
        reinterpret_cast<void*>(+[](uc_engine*, uint32_t intno, void* user) {
            static_cast<Engine*>(user)->onInterrupt(intno);
        }),
        &e, 1, 0);
    uc_hook_add(
        e.uc, &hook, UC_HOOK_MEM_WRITE,
        reinterpret_cast<void*>(+[](uc_engine*, uc_mem_type, uint64_t address, int size, int64_t, void* user) {
            static_cast<Engine*>(user)->onWrite(address, size);
        }),
        &e, 1, 0);
    uc_hook_add(
        e.uc, &hook, UC_HOOK_INSN,
        reinterpret_cast<void*>(+[](uc_engine*, uint32_t port, int size, void* user) -> uint32_t {
            Engine& e = *static_cast<Engine*>(user);
            // Byte access to these two ports is passed to the machine; a word access or another
            // port ends the run.
            if ((port == 0x3DA || port == 0x3D8) && size == 1) return e.machine.portIn(uint16_t(port));
            e.fault("IN from port " + hex(port, 4) + " (" + std::to_string(size) + " byte(s)) not served " +
                    e.whereCurrent());
            return 0xFF;
        }),
        &e, 1, 0, UC_X86_INS_IN);
    uc_hook_add(
        e.uc, &hook, UC_HOOK_INSN,
        reinterpret_cast<void*>(+[](uc_engine*, uint32_t port, int size, uint32_t value, void* user) {
            Engine& e = *static_cast<Engine*>(user);
            if ((port == 0x3DA || port == 0x3D8) && size == 1)
                return e.machine.portOut(uint16_t(port), uint8_t(value));
            e.fault("OUT to port " + hex(port, 4) + " (" + std::to_string(size) + " byte(s)) not served " +
                    e.whereCurrent());
        }),
        &e, 1, 0, UC_X86_INS_OUT);
}

// Defined here because unique_ptr needs the full Engine type to delete it, and the header has only
// a declaration.
DosRunner::~DosRunner() = default;

sim::RunResult DosRunner::run() { return engine_->run(); }
sim::Machine& DosRunner::machine() { return engine_->machine; }
uint64_t DosRunner::instructions() const { return engine_->executed; }
uint16_t DosRunner::lowestStackPointer() const { return uint16_t(engine_->lowestStack); }

}  // namespace dosrun
