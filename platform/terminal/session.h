// What the main of a day program does around the terminal: the command tail,
// the simulated PC, the printer.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "runner.h"

namespace tui {

// The command tail DOS hands a program for these arguments: a blank and the
// arguments joined by blanks, or nothing at all.
std::string commandTail(int argc, char* const* argv);

using RunnerMaker = std::function<std::unique_ptr<sim::Runner>(sim::Machine&)>;

// Shows the program made by makeRunner in this terminal and gives the exit
// code for main. name heads the messages on standard error.
int runDayProgram(const std::string& name, const std::string& tail, const RunnerMaker& makeRunner);

}  // namespace tui
