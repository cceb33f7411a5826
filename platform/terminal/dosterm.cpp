// dosterm FILE.EXE [args]: a real DOS day program under the CPU emulator,
// shown in the terminal.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "dos_runner.h"
#include "session.h"

// Reads the whole executable into memory and hands it, with the remaining arguments as the command
// tail, to the shared session code, which calls the lambda once the simulated machine exists.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dosterm FILE.EXE [arguments]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || file.empty()) {
        std::fprintf(stderr, "dosterm: cannot read %s: %s\n", argv[1],
                     in.is_open() ? "the file is empty" : std::strerror(errno));
        return 1;
    }
    return tui::runDayProgram("dosterm", tui::commandTail(argc - 2, argv + 2),
                               [&](sim::Machine& machine) -> std::unique_ptr<sim::Runner> {
                                   // Moving from file makes this maker good for one call, which is
                                   // all runDayProgram makes; main is still inside that call, so
                                   // the reference holds.
                                   return std::make_unique<dosrun::DosRunner>(machine, std::move(file));
                               });
}
