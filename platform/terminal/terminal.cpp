#include "terminal.h"

#include <curses.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <stdexcept>
#include <unistd.h>

#include "attributes.h"
#include "cp437.h"
#include "keys.h"

namespace tui {

namespace {

// ---- signals --------------------------------------------------------------
// INT, TERM and HUP end the session through the main loop, which puts the
// terminal back; a crash puts it back on the way down.

volatile sig_atomic_t caughtSignal = 0;
volatile sig_atomic_t cursesActive = 0;

constexpr char motionOff[] = "\033[?1003l";
constexpr char motionOn[] = "\033[?1003h";

void onStopSignal(int sig) { caughtSignal = sig; }

void onFatalSignal(int sig) {
    if (cursesActive) {
        (void)!write(STDOUT_FILENO, motionOff, sizeof motionOff - 1);
        endwin();
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void installSignals() {
    struct sigaction sa = {};
    sa.sa_handler = onStopSignal;  // no SA_RESTART: a waiting read returns
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
    sa.sa_handler = onFatalSignal;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
}

// ---- the session: curses state while the screen is shown --------------------

struct Session {
    sim::Machine& machine;
    SCREEN* screen = nullptr;
    Depth depth = Depth::None;
    short pairs[16][16] = {};  // curses pair for each foreground and background
    short nextPair = 1;
    uint16_t shown[screenRows][screenCols] = {};  // character and attribute on the terminal
    bool shownValid = false;
    int shownCursor = -2;  // row * 80 + column, -1 hidden, -2 not yet set
    bool tooSmall = false;
    bool mouse = false;
    bool motionTracking = false;
    int mouseRow = -1;
    bool fed = false;  // input went to the machine since the last run

    explicit Session(sim::Machine& m);
    ~Session();
};

Session::Session(sim::Machine& m) : machine(m) {
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    screen = newterm(nullptr, stdout, stdin);
    if (!screen) throw std::runtime_error("the terminal could not be set up");
    cursesActive = 1;
    raw();  // Ctrl-C is a key for the program, not a signal
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    if (!std::getenv("ESCDELAY")) set_escdelay(40);
    if (has_colors() && start_color() == OK)
        depth = COLORS >= 16 ? Depth::Sixteen : COLORS >= 8 ? Depth::Eight : Depth::None;
    mouse = mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr) != 0;
    if (mouse) mouseinterval(0);  // presses and releases as they come, no clicks
    curs_set(0);
}

Session::~Session() {
    if (motionTracking) {
        std::fputs(motionOff, stdout);
        std::fflush(stdout);
    }
    endwin();
    cursesActive = 0;
    delscreen(screen);
}

// ---- drawing -----------------------------------------------------------------

short pairFor(Session& s, const Look& look) {
    if (s.depth == Depth::None) return 0;
    short& pair = s.pairs[look.fg][look.bg];
    if (pair == 0 && s.nextPair < COLOR_PAIRS && init_pair(s.nextPair, look.fg, look.bg) == OK)
        pair = s.nextPair++;
    return pair;
}

void drawCell(Session& s, int row, int col, uint8_t ch, uint8_t attr, bool mono) {
    Look look = lookFor(mono ? monoStyle(attr) : colourStyle(attr), s.depth);
    wchar_t glyph[2] = {look.blank ? L' ' : wchar_t(cp437Glyph(ch)), L'\0'};
    attr_t bits = (look.bold ? A_BOLD : 0) | (look.reverse ? A_REVERSE : 0) |
                  (look.underline ? A_UNDERLINE : 0);
    cchar_t cell;
    setcchar(&cell, glyph, bits, pairFor(s, look), nullptr);
    mvadd_wch(row, col, &cell);  // the bottom right cell reports ERR, but is drawn
}

void showTooSmall(Session& s) {
    erase();
    mvprintw(0, 0, "The screen needs 80x25; this terminal is %dx%d.", COLS, LINES);
    curs_set(0);
    refresh();
    s.tooSmall = true;
    s.shownValid = false;
    s.shownCursor = -2;
}

void draw(Session& s) {
    if (LINES < screenRows || COLS < screenCols) return showTooSmall(s);
    if (s.tooSmall || !s.shownValid) {
        s.tooSmall = false;
        clear();
    }
    const sim::Machine& m = s.machine;
    const bool mono = m.textSegment() == 0xB000;
    for (int r = 0; r < screenRows; ++r)
        for (int c = 0; c < screenCols; ++c) {
            uint8_t ch = m.charAt(r, c), attr = m.attrAt(r, c);
            uint16_t cell = uint16_t(ch | attr << 8);
            if (s.shownValid && s.shown[r][c] == cell) continue;
            drawCell(s, r, c, ch, attr, mono);
            s.shown[r][c] = cell;
        }
    s.shownValid = true;
    bool visible = m.cursorVisible() && m.cursorRow < screenRows && m.cursorCol < screenCols;
    int cursor = visible ? m.cursorRow * screenCols + m.cursorCol : -1;
    if (visible) move(m.cursorRow, m.cursorCol);
    if ((cursor < 0) != (s.shownCursor < 0) || s.shownCursor == -2) curs_set(visible ? 1 : 0);
    s.shownCursor = cursor;
    refresh();
    if (s.mouse && !s.motionTracking) {
        // Motion without a button held needs xterm's any-event mode; it has
        // to come after the mode curses has just sent.
        std::fputs(motionOn, stdout);
        std::fflush(stdout);
        s.motionTracking = true;
    }
}

// ---- input ---------------------------------------------------------------------

void push(Session& s, KeyInput key) {
    if (key.kind == KeyInput::None || s.tooSmall) return;
    if (key.kind == KeyInput::Ordinary)
        s.machine.pushKey(key.code);
    else
        s.machine.pushExtended(key.code);
    s.fed = true;
}

void feedMouse(Session& s) {
    MEVENT event;
    if (getmouse(&event) != OK) return;
    for (const MouseInput& in : mouseFromCurses(event.bstate, event.y, s.mouseRow)) {
        if (s.tooSmall) continue;
        if (in.kind == MouseInput::Press) s.machine.pressButton(in.value);
        if (in.kind == MouseInput::Release) s.machine.releaseButton(in.value);
        if (in.kind == MouseInput::Move) s.machine.moveMouse(0, in.value);
        s.fed = true;
    }
}

void feedFunctionKey(Session& s, wint_t key) {
    if (key == KEY_RESIZE) {
        s.shownValid = false;
    } else if (key == KEY_MOUSE) {
        feedMouse(s);
    } else {
        push(s, keyFromCurses(int(key)));
    }
}

// Reads one thing from the terminal and hands it to the machine; false when
// nothing came (no wait asked for, or a signal).
bool feedOne(Session& s, bool wait) {
    timeout(wait ? -1 : 0);
    wint_t ch;
    int rc = get_wch(&ch);
    if (rc == ERR) return false;
    if (rc == KEY_CODE_YES) {
        feedFunctionKey(s, ch);
        return true;
    }
    if (ch != 0x1B) {
        push(s, keyFromChar(char32_t(ch)));
        return true;
    }
    // ESC alone, or an Alt key: the terminal sends ESC and the key together.
    timeout(0);
    wint_t next;
    rc = get_wch(&next);
    if (rc == OK && altKey(char32_t(next)).kind != KeyInput::None) {
        push(s, altKey(char32_t(next)));
        return true;
    }
    push(s, keyFromChar(0x1B));
    if (rc == OK) push(s, keyFromChar(char32_t(next)));
    if (rc == KEY_CODE_YES) feedFunctionKey(s, next);
    return true;
}

// ---- the end -------------------------------------------------------------------

// What the program left on the screen stays in view, as it would on the PC.
void printScreen(const sim::Machine& m) {
    int last = -1;
    std::string rows[screenRows];
    for (int r = 0; r < screenRows; ++r) {
        rows[r] = cp437ToUtf8(m.rowText(r));
        rows[r].erase(rows[r].find_last_not_of(' ') + 1);
        if (!rows[r].empty()) last = r;
    }
    for (int r = 0; r <= last; ++r) std::printf("%s\n", rows[r].c_str());
    std::fflush(stdout);
}

int finish(const sim::Machine& m, const sim::RunResult& result) {
    if (result.stop == sim::Stop::Exited) {
        printScreen(m);
        return m.exitCode.value_or(0);
    }
    const char* what = result.stop == sim::Stop::Fault ? "the program faulted" : "the program ran too long";
    std::fprintf(stderr, "%s: %s\n", what, result.detail.c_str());
    return 1;
}

}  // namespace

int runInTerminal(sim::Runner& runner, const std::function<void()>& afterRun) {
    installSignals();
    sim::Machine& m = runner.machine();
    sim::RunResult result = runner.run();
    afterRun();
    if (result.stop != sim::Stop::Waiting) return finish(m, result);
    {
        Session s(m);
        while (!caughtSignal) {
            draw(s);
            if (!feedOne(s, true)) {
                if (!caughtSignal) caughtSignal = SIGHUP;  // the terminal has gone
                break;
            }
            while (feedOne(s, false)) {
            }
            if (!s.fed || caughtSignal) continue;
            s.fed = false;
            result = runner.run();
            afterRun();
            if (result.stop != sim::Stop::Waiting) break;
        }
    }
    if (caughtSignal) return 128 + caughtSignal;
    return finish(m, result);
}

}  // namespace tui
