#include "session.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "adapter_names.h"
#include "printer.h"
#include "terminal.h"

namespace tui {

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
    // A printer that fails fails the DOS write to handle 4 and every later one.
    Printer printer(Printer::targetFromEnvironment());
    int code;
    try {
        sim::Machine machine(config);
        machine.printerSink = [&](const uint8_t* bytes, uint16_t count) { return printer.write(bytes, count); };
        std::unique_ptr<sim::Runner> runner = makeRunner(machine);
        code = runInTerminal(*runner, [&] { printer.endJob(); });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
        code = 1;
    }
    // A command's exit status comes only with the end of its job, often after
    // the program took the print for done: told here, with the terminal back.
    printer.endJob();
    if (!printer.failure().empty()) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), printer.failure().c_str());
        if (code == 0) code = 1;
    }
    return code;
}

}  // namespace tui
