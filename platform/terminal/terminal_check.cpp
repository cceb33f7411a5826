// Whether this terminal can show the screen. On its own: term.h defines a
// macro for every capability name.
#include "terminal.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tui {

// Tests what the screen needs, one condition at a time, and gives the first one that fails as text
// for the user. The order matters: the terminfo lookup needs a TERM name, and the size query needs
// standard output to be a terminal.
std::string terminalProblem() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return "standard input and output must be a terminal";
    const char* name = std::getenv("TERM");
    if (!name || !*name) return "TERM is not set, so the terminal type is unknown";
    if (std::strcmp(name, "dumb") == 0) return "TERM=dumb cannot place text on the screen";
    int err = 0;
    if (setupterm(name, STDOUT_FILENO, &err) != OK)
        return std::string("TERM=") + name + " is not a terminal type known here";
    // tigetstr gives null for a capability this terminal lacks and (char*)-1 for a name that is no
    // string capability.
    bool addressable = tigetstr("cup") != nullptr && tigetstr("cup") != (char*)-1;
    del_curterm(cur_term);
    if (!addressable) return std::string("TERM=") + name + " cannot move the cursor";
    winsize size = {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
        return "the size of the terminal cannot be read";
    if (size.ws_col < screenCols || size.ws_row < screenRows)
        return "the terminal is " + std::to_string(size.ws_col) + "x" + std::to_string(size.ws_row) +
               "; it needs at least 80 columns and 25 rows";
    return "";
}

}  // namespace tui
