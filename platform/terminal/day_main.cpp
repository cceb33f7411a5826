// main() of a host day program: the viewer and this day's document, shown in
// the terminal. The arguments are the DOS command tail.
#include <cstring>
#include <vector>

#include "host_runner.h"
#include "session.h"

extern const unsigned char hostDayImage[];
extern const unsigned long hostDayImageSize;

int main(int argc, char** argv) {
    const char* slash = std::strrchr(argv[0], '/');
    return tui::runDayProgram(slash ? slash + 1 : argv[0], tui::commandTail(argc - 1, argv + 1),
                               [](sim::Machine& machine) -> std::unique_ptr<sim::Runner> {
                                   std::vector<uint8_t> day(hostDayImage, hostDayImage + hostDayImageSize);
                                   return std::make_unique<sim::HostRunner>(machine, std::move(day));
                               });
}
