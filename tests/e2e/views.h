// What the viewer's screens look like, for the scenario tests: pages, the
// status bar and the ends of the run, checked against a checkpoint.
#pragma once
#include <string>
#include <vector>

#include "scenario.h"

namespace e2e {

const Checkpoint& at(const std::vector<Checkpoint>& checkpoints, const std::string& name);

// A hand-made Document from its records' text.
std::vector<uint8_t> documentOf(const std::vector<std::string>& records);
// n records "line 0" ... "line n-1".
std::vector<std::string> numberedLines(int n);

// Scenario shorthands.
Scenario shipped(int day = 6, const std::string& tail = "");
Scenario handMade(const std::vector<std::string>& records, const std::string& tail = "");

// Rows 0-23 show the records from `top` on as drawn into text memory: each
// record's cells in textAttr on the page clear (00h in 1Fh).
void expectPage(const Checkpoint& c, const std::vector<std::string>& lines, size_t top,
                uint8_t textAttr = 0x1F);
// Rows 0-23 as a page through standard output leaves them: the BIOS clear
// (blanks in clearAttr) with the records' text at the cursor's attribute.
void expectDosPage(const Checkpoint& c, const std::vector<std::string>& lines, size_t top,
                   uint8_t clearAttr = 0x1F);
// Row 24: the key-hint or the pause-mode line in 4Eh, column 79 left as the
// start-up screen had it (a blank in fillAttr).
void expectStatusBar(const Checkpoint& c, bool pause = false, uint8_t fillAttr = 0x1F);
// The key-hint line's 79 characters.
std::string normalStatus();
std::string pauseStatus();

// After ESC or the end of pause mode: all blank in 07h, border black, 09h in
// 3D8h, the cursor where the end left it, exit code 0.
void expectBlankEnd(const Checkpoint& c, int cursorRow, int cursorCol);
inline void expectEscEnd(const Checkpoint& c) { expectBlankEnd(c, 24, 34); }

}  // namespace e2e
