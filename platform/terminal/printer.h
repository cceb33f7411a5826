// The printer behind handle 4. DAYBOOK_PRINTER names a file to append to, or
// "|command" to pipe into; without it the bytes go to the system print
// command, lpr. The bytes of one print job go out together: a job ends when
// the program next waits for input, or at its end.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace tui {

class Printer {
public:
    explicit Printer(std::string target);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // DAYBOOK_PRINTER, or "|lpr".
    static std::string targetFromEnvironment();

    // Whether the target can be opened at all: the file or its folder is
    // writable, the print command is on the PATH.
    bool reachable() const;
    // Hands one write to the printer, flushed at once; false once the
    // printer has failed.
    bool write(const uint8_t* bytes, size_t count);
    // Ends the current job; false when the printer failed with it.
    bool endJob();
    // What the first failure was, as a sentence for standard error: "the
    // print command 'lpr' failed: exit status 1"; empty while none came.
    const std::string& failure() const { return failure_; }

private:
    bool open();
    bool fail(const std::string& reason);
    std::string target_;
    FILE* out_ = nullptr;
    bool pipe_;
    bool failed_ = false;
    bool stoppedReading_ = false;  // the command closed its end of the pipe
    std::string failure_;
};

}  // namespace tui
