// What the screen may show while a day program waits for input, and what it
// shows once the run has ended, drawn here from the records on their own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image.h"
#include "machine.h"

namespace soak {

// How the run draws: from the image header and the run's adapter and option.
struct Look {
    std::vector<std::string> records;
    ImageHeader header{};
    bool colour = true;  // text memory at B800h
    bool direct = true;  // pages into text memory (no /s, no /p)
    bool pause = false;

    uint8_t clearAttribute() const { return colour ? header.normalAttribute : 0x07; }
    uint8_t matchAttribute() const { return colour ? header.statusAttribute | 0x08 : 0xF0; }
};

// One cell: the character in the low byte, the attribute in the high byte.
using Cells = std::vector<uint16_t>;

// Rows 0-23 as a page from `top` leaves them. Into text memory: the page
// clear (00h in normalAttribute), each record from the start of its row, a
// TAB 8 blanks, a toggle code no cell but a switch of the attribute in force,
// which starts at clearAttribute and carries on from line to line. Through
// standard output: the BIOS clear (blanks in clearAttribute) and each record's
// bytes, TABs as 8 blanks, in the attribute of the cleared cells.
Cells referencePage(const Look& look, size_t top);

enum class Shown : uint8_t { Page, PagePrompt, FindPrompt, HelpBox, Question };
const char* name(Shown s);

struct Verdict {
    Shown shown = Shown::Page;
    bool textCopy = false;  // a question: the text-copy one, not the printer's
    std::string problem;  // empty: the screen is one the viewer may show here
};

// The screen of a program waiting for input, with `top` as its top line, is
// one of these, told apart by row 24, row 10 and the help box corner:
// - a page: rows 0-23 as referencePage(top), but for at most one match
//   highlight: up to 12 cells in a row (in cell order) whose attribute is the
//   match attribute and whose characters are the page's;
// - the page prompt or the find prompt: the page as above,
//   and on row 24 the prompt over the key-hint line, the typed characters,
//   blanks after them, and the cursor behind the last one;
// - the help box: rows 0-16, columns 0-40 blank in the box attribute with the
//   help text on rows 0-15, the rest of the page as above;
// - a question: the cleared page area with the printer or the text-copy
//   question on row 10.
// Row 24 holds the status text (the pause-mode one under /p) unless a prompt
// stands over it; the cursor is hidden (shape 20h 00h) but for the prompts,
// where it has the shape found at start-up.
//
// A match still pending from the last search must lie on the page (whose top
// line is then a multiple of 24), in a record below line 0, equal to the
// pattern but for the case of A-Z; on a page with nothing over it, its cells
// show the match attribute, from the column the page drew its first byte at.
// (Not checked while the find prompt is open: the entry rewrites the pattern.)
struct Match {
    size_t row, index;    // page row of the record; index of the first byte in it
    std::string pattern;
};
Verdict checkWaiting(const sim::Machine& m, const Look& look, size_t top, const Match* pending);

// How a run ended, or what is wrong with its end: "ESC", "end of pause mode",
// "failed write", "Ctrl-C". A failed write must leave the question and the
// message on the cleared page area; the other ends all text memory blank in
// 07h, border 0, 09h in port 3D8h, the cursor shown at row 24, column 34 (at
// row 0, column 0 after pause mode). Every end has exit code 0.
struct Ending {
    std::string how;
    std::string problem;
};
Ending checkEnd(const sim::Machine& m, const Look& look, bool faultArmed);

}  // namespace soak
