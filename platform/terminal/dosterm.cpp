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

namespace {

const char kUsage[] = R"(usage: dosterm FILE.EXE [ARGUMENTS]

Runs FILE.EXE, a real-mode DOS program, on the CPU emulator against a
simulated PC shown in this terminal, which needs 80x25 at least. ARGUMENTS
(e.g. /s) go to the program as its command tail.

  -h, --help       this text

Environment:
  DAYBOOK_ADAPTER  the display adapter: vga (default), vga-mono, cga or mda
  DAYBOOK_PRINTER  the printer: a file to append to, or |command to pipe
                   into; |lpr by default
)";

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (!std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Only what comes before FILE is dosterm's; all after it is the program's.
    if (argc < 2 || argv[1][0] == '-') {
        std::fputs(kUsage, stderr);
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
                                   return std::make_unique<dosrun::DosRunner>(machine, std::move(file));
                               });
}
