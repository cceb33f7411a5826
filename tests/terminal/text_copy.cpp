// text_copy NN: writes what Alt-F and Alt-H of the shipped DAYnn.EXE must
// produce, the terminal test's expectation for the text copy and the printer.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "scenario.h"

int main(int argc, char** argv) {
    int day = argc == 2 ? std::atoi(argv[1]) : 0;
    if (day < 1 || day > 31) {
        std::fprintf(stderr, "usage: text_copy DAY (1 to 31)\n");
        return 2;
    }
    try {
        std::string copy = e2e::textCopy(e2e::shippedDocument(day));
        return std::fwrite(copy.data(), 1, copy.size(), stdout) == copy.size() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "text_copy: %s\n", e.what());
        return 1;
    }
}
