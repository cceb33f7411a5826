// Prints instructions executed by the real DAY06.EXE under dosrun for the
// main operations, and the size of the viewer's code. Counts, not seconds.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dos_runner.h"
#include "image.h"

namespace {

// Gives an empty vector when the file cannot be opened, just as for a file of no bytes; main tests
// empty() and so catches both.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Bench {
    // Members are built in declaration order, and runner is constructed from machine, so machine
    // has to stay first.
    sim::Machine machine;
    dosrun::DosRunner runner;
    uint64_t last = 0;

    Bench(const sim::Config& config, const std::vector<uint8_t>& exe)
        : machine(config), runner(machine, exe) {}

    // Runs until the program waits again; gives the instructions this step took.
    uint64_t step() {
        sim::RunResult result = runner.run();
        // Only a fault or a spent budget ends the benchmark here; every other stop counts as a
        // finished step.
        if (result.stop == sim::Stop::Fault || result.stop == sim::Stop::Budget) {
            std::fprintf(stderr, "run stopped: %s\n", result.detail.c_str());
            std::exit(1);
        }
        // The runner's count is a running total, so the step's share is the difference: with last
        // at 1000 and now at 1500, this step took 500.
        uint64_t now = runner.instructions();
        uint64_t taken = now - last;
        last = now;
        return taken;
    }
    void type(const std::string& text) {
        for (char c : text) machine.pushKey(uint8_t(c));
    }
};

void report(const char* what, uint64_t count) { std::printf("%-40s %12llu\n", what, (unsigned long long)count); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: daybench BUILD_DIR\n");
        return 2;
    }
    std::string build = argv[1];
    std::vector<uint8_t> exe = readFile(build + "/dos/DAY06.EXE");
    std::vector<uint8_t> viewer = readFile(build + "/dos/viewer.bin");
    if (exe.empty() || viewer.empty()) {
        std::fprintf(stderr, "daybench: build/dos/DAY06.EXE or viewer.bin missing\n");
        return 1;
    }
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "daybench";
    std::filesystem::create_directories(dir);
    sim::Config config;
    config.directory = dir.string();

    std::printf("DAY06.EXE under dosrun (instructions)\n");
    {
        Bench b(config, exe);
        report("start-up to the first page", b.step());
        // An extended key reaches the program as two bytes, 00h and then the scan code; 51h is
        // PgDn.
        b.machine.pushExtended(0x51);
        report("PgDn", b.step());
        b.machine.pushExtended(0x4F);
        report("End", b.step());
        b.machine.pushExtended(0x47);
        // The count for Home is dropped, but the call is still needed: it puts the view back at
        // the start and moves last on, so the search below is not charged for it.
        b.step();
        b.machine.pushKey('f');
        // All keys are queued before step() runs, so the count covers opening the prompt, reading
        // the text and searching.
        b.type("zqxj\r");
        report("Find that misses (whole document)", b.step());
        b.machine.pushKey('f');
        b.type("ransom; neit\r");  // only in the last verse, on the last page
        report("Find that hits on the last page", b.step());
        b.machine.pushExtended(0x21);
        b.machine.pushKey('y');
        report("Alt-F text copy", b.step());
        // The empty %12s fills the count column, which puts the hexadecimal value to the right of
        // it.
        std::printf("deepest stack pointer                    %12s %04Xh\n", "",
                    unsigned(b.runner.lowestStackPointer()));
    }
    std::printf("\nsizes (bytes)\n");
    report("viewer image (before the document)", viewer.size());
    report("viewer code", viewer.size() - kFixedPartEnd);
    report("DAY06.EXE", exe.size());
    // The block above has closed by now, so the machine and runner are gone before their directory
    // is deleted.
    std::filesystem::remove_all(dir);
    return 0;
}
