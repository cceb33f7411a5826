// dosrun: runs a real-mode MZ or COM program on the CPU emulator against a
// simulated PC, feeds it a key script and prints the screen it leaves.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "adapter_names.h"
#include "dos_runner.h"
#include "whole_number.h"

namespace {

// Turns a command line into one simulated machine and one emulated program, then reports how it
// ended. run() reads the options, parses the key script before opening the program file, and
// starts the runner, which returns at the first wait for input. From then on one script item is
// pushed per wait and the runner is called again, until the items are used up or the program stops
// waiting. The screen and totals are printed last, and the exit status follows from the last stop.
// Bad input is raised as an exception, which main() turns into status 2.
const char kUsage[] = R"(usage: dosrun [options] FILE

Runs FILE (an MZ .EXE or a .COM) on the CPU emulator against a simulated PC,
then prints the 80x25 screen, how the run stopped, the exit code and the
number of instructions executed.

  --tail TEXT     the command tail, what follows the program name (e.g. " /s")
  --adapter NAME  vga (default), vga-mono, cga or mda
  --no-mouse      no mouse driver installed
  --dir DIR       the current directory for files the program creates (default .)
  --keys SCRIPT   input, one item each time the program waits for input:
                  a character is that key; {Esc} {Enter} {Bksp} {Tab} {PgUp}
                  {PgDn} {Up} {Down} {Home} {End} {F1}..{F10} {AltF} {AltH};
                  {xNN} the extended key with scan code NN (hex); {LClick}
                  {RClick} a mouse click; {{ a brace
  --budget N      instructions allowed per item (default 2000000000)
  --no-guard      allow memory writes anywhere
  --dirty-registers SEED
                  services that keep only what their interfaces promise: after
                  every INT 10h, 11h, 21h and 33h service the upper halves of
                  EAX, EBX, ECX, EDX, ESI, EDI and EBP hold other values (drawn
                  from SEED), and so do the low halves listed below
  --stdout        also print what went to standard output
  --help          this text

Exit status: 0 when the program exited or waits for input, 1 when it faulted
or ran out of budget, 2 on a bad command line or file.

Low halves that --dirty-registers changes besides the upper halves: those the
function's interface does not promise, and results the day programs do not
read (every other function keeps its low halves):
)";

// A whole number in decimal, or hex with 0x, as an option's value.
uint64_t wholeNumber(const std::string& option, const char* what, const std::string& text) {
    std::optional<uint64_t> n = dosrun::wholeNumber(text);
    if (!n) throw std::invalid_argument(option + ": " + what + " must be a number, not '" + text + "'");
    return *n;
}

// value is read according to kind: a character code, a scan code, or a button number where 0 is
// left and 1 is right.
struct Item {
    enum Kind { Key, Extended, Click } kind;
    int value;
};

std::vector<Item> parseKeys(const std::string& script) {
    static const std::map<std::string, Item> names = {
        {"Esc", {Item::Key, 0x1B}},       {"Enter", {Item::Key, 0x0D}},    {"Bksp", {Item::Key, 0x08}},
        {"Tab", {Item::Key, 0x09}},       {"PgUp", {Item::Extended, 0x49}}, {"PgDn", {Item::Extended, 0x51}},
        {"Up", {Item::Extended, 0x48}},   {"Down", {Item::Extended, 0x50}}, {"Home", {Item::Extended, 0x47}},
        {"End", {Item::Extended, 0x4F}},  {"AltF", {Item::Extended, 0x21}}, {"AltH", {Item::Extended, 0x23}},
        {"LClick", {Item::Click, 0}},     {"RClick", {Item::Click, 1}},
    };
    std::vector<Item> items;
    for (size_t i = 0; i < script.size(); ++i) {
        char c = script[i];
        if (c != '{') {
            // The cast keeps bytes from 80h up positive where char is signed, so E9h is stored as
            // 233.
            items.push_back({Item::Key, uint8_t(c)});
            continue;
        }
        if (i + 1 < script.size() && script[i + 1] == '{') {
            items.push_back({Item::Key, '{'});
            ++i;
            continue;
        }
        size_t close = script.find('}', i);
        if (close == std::string::npos) throw std::invalid_argument("--keys: '{' at " + std::to_string(i) + " not closed");
        // For {Esc} at position 0, close is 4 and the name is the 3 characters from position 1. i
        // then rests on the closing brace, and the loop steps past it.
        std::string name = script.substr(i + 1, close - i - 1);
        i = close;
        if (auto it = names.find(name); it != names.end()) {
            items.push_back(it->second);
        } else if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' &&
                   name.find_first_not_of("0123456789", 1) == std::string::npos && std::stoi(name.substr(1)) >= 1 &&
                   std::stoi(name.substr(1)) <= 10) {
            // Scan codes for F1 to F10 run from 3Bh to 44h, so the number is added to 3Ah. The
            // length and digit tests above keep stoi from failing or overflowing.
            items.push_back({Item::Extended, 0x3A + std::stoi(name.substr(1))});
        } else if (name.size() == 3 && name[0] == 'x' && name.find_first_not_of("0123456789abcdefABCDEF", 1) ==
                                                            std::string::npos) {
            // The name x1E gives 1Eh. Exactly two hex digits are required, so the value fits the
            // byte pushed later.
            items.push_back({Item::Extended, std::stoi(name.substr(1), nullptr, 16)});
        } else {
            throw std::invalid_argument("--keys: unknown key {" + name + "}");
        }
    }
    return items;
}

sim::Adapter parseAdapter(const std::string& name) {
    if (std::optional<sim::Adapter> adapter = sim::adapterNamed(name)) return *adapter;
    throw std::invalid_argument("--adapter: " + sim::unknownAdapter(name));
}

// Printable ASCII as it is, NUL as a blank, every other byte as '.'.
std::string shown(const std::string& row) {
    std::string out;
    // The range test turns bytes from 80h up into '.' whether char is signed or not: they are
    // negative in one case and above 7Eh in the other.
    for (char c : row) out += c == 0 ? ' ' : (c >= 0x20 && c < 0x7F) ? c : '.';
    // For a blank row the search gives npos, and npos + 1 wraps to 0, so the result is an empty
    // string.
    return out.substr(0, out.find_last_not_of(' ') + 1);
}

const char* stopName(sim::Stop stop) {
    switch (stop) {
    case sim::Stop::Waiting: return "waiting for input";
    case sim::Stop::Exited: return "exited";
    case sim::Stop::Fault: return "fault";
    case sim::Stop::Budget: return "budget";
    }
    return "?";
}

int run(int argc, char** argv) {
    sim::Config config;
    dosrun::Options options;
    std::string file, script;
    bool showStdout = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            std::fputs(dosrun::dirtyRegisterTable().c_str(), stdout);
            return 0;
        } else if (arg == "--tail") {
            config.commandTail = value();
        } else if (arg == "--adapter") {
            config.adapter = parseAdapter(value());
        } else if (arg == "--no-mouse") {
            config.mouse = false;
        } else if (arg == "--dir") {
            config.directory = value();
        } else if (arg == "--keys") {
            script = value();
        } else if (arg == "--budget") {
            options.instructionBudget = wholeNumber(arg, "N", value());
        } else if (arg == "--no-guard") {
            options.memoryGuard = false;
        } else if (arg == "--dirty-registers") {
            options.dirtyRegisters = wholeNumber(arg, "SEED", value());
        } else if (arg == "--stdout") {
            showStdout = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw std::invalid_argument("unknown option " + arg + " (see --help)");
        } else if (file.empty()) {
            file = arg;
        } else {
            throw std::invalid_argument("one FILE only (see --help)");
        }
    }
    if (file.empty()) throw std::invalid_argument("no FILE given (see --help)");
    std::vector<Item> items = parseKeys(script);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::invalid_argument("cannot read " + file);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};

    sim::Machine machine(config);
    dosrun::DosRunner runner(machine, bytes, options);
    sim::RunResult result = runner.run();
    size_t used = 0;
    for (; used < items.size() && result.stop == sim::Stop::Waiting; ++used) {
        const Item& item = items[used];
        if (item.kind == Item::Key) machine.pushKey(uint8_t(item.value));
        if (item.kind == Item::Extended) machine.pushExtended(uint8_t(item.value));
        if (item.kind == Item::Click) machine.click(item.value);
        result = runner.run();
    }

    for (int row = 0; row < 25; ++row) std::printf("%s\n", shown(machine.rowText(row)).c_str());
    if (showStdout) {
        std::printf("--- standard output ---\n");
        std::fwrite(machine.stdoutBytes.data(), 1, machine.stdoutBytes.size(), stdout);
        std::printf("\n---\n");
    }
    std::printf("stop: %s%s%s\n", stopName(result.stop), result.detail.empty() ? "" : ": ", result.detail.c_str());
    if (machine.exitCode) std::printf("exit code: %u\n", unsigned(*machine.exitCode));
    if (used < items.size()) std::printf("input items not used: %zu\n", items.size() - used);
    std::printf("instructions: %llu\n", (unsigned long long)runner.instructions());
    std::printf("lowest stack pointer: %04Xh\n", unsigned(runner.lowestStackPointer()));
    return result.stop == sim::Stop::Fault || result.stop == sim::Stop::Budget ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        // Errors from the arguments, the loader and the emulator's setup all end up here.
        std::fprintf(stderr, "dosrun: %s\n", e.what());
        return 2;
    }
}
