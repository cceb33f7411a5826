// Start-up, the main loop and the ends of the run.
#include "pc.h"
#include "viewer.h"

extern "C" [[gnu::section(".text.runViewer")]] void runViewer() {
    exitProgram();
}

void exitProgram() {
    pc::dosExit(0);
}
