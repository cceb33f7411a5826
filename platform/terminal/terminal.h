// A day program's 80x25 text screen, keyboard and mouse in a real terminal.
#pragma once
#include <functional>
#include <string>

#include "runner.h"

namespace tui {

constexpr int screenRows = 25, screenCols = 80;

// What keeps this terminal from showing the screen (no terminal, an unknown
// or dumb TERM, fewer than 80x25 cells), or empty when nothing does.
std::string terminalProblem();

// Runs the program until it ends, showing its screen and feeding it what is
// typed and done with the mouse. afterRun is called each time the program
// stops to wait for input or ends. Gives the program's exit code, or 128 plus
// the number of a signal that ended the session. The terminal is always put
// back as it was; a screen with text left on it at the end is printed there.
int runInTerminal(sim::Runner& runner, const std::function<void()>& afterRun);

}  // namespace tui
