#include "session.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "adapter_names.h"
#include "printer.h"
#include "terminal.h"

namespace tui {

namespace {

// From now on every write to the printer fails, as DOS reports a printer
// that is off line.
void failPrinter(sim::Machine& machine) {
    if (!machine.config().printerFailAfter) machine.armPrinterFailure(uint32_t(machine.printer.size()));
}

}  // namespace

std::string commandTail(int argc, char* const* argv) {
    std::string tail;
    for (int i = 0; i < argc; ++i) tail += std::string(" ") + argv[i];
    if (tail.size() > 126) tail.resize(126);  // all the room the program segment prefix has
    return tail;
}

int runDayProgram(const std::string& name, const std::string& tail, const RunnerMaker& makeRunner) {
    // DAYBOOK_ADAPTER picks the display adapter; a colour VGA without it.
    const char* adapterEnv = std::getenv("DAYBOOK_ADAPTER");
    std::optional<sim::Adapter> adapter = sim::adapterNamed(adapterEnv ? adapterEnv : "vga");
    if (!adapter) {
        std::fprintf(stderr, "%s: DAYBOOK_ADAPTER: %s\n", name.c_str(), sim::unknownAdapter(adapterEnv).c_str());
        return 2;
    }
    std::string problem = terminalProblem();
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), problem.c_str());
        return 1;
    }
    sim::Config config;
    config.adapter = *adapter;
    config.commandTail = tail;
    config.directory = std::string(1, '.');  // text copies land in the current folder
    config.mouse = true;
    Printer printer(Printer::targetFromEnvironment());
    if (!printer.reachable()) config.printerFailAfter = 0;
    try {
        sim::Machine machine(config);
        machine.printerSink = [&](uint8_t byte) {
            if (!printer.put(byte)) failPrinter(machine);
        };
        std::unique_ptr<sim::Runner> runner = makeRunner(machine);
        return runInTerminal(*runner, [&] {
            if (!printer.endJob()) failPrinter(machine);
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
        return 1;
    }
}

}  // namespace tui
