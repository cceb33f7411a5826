/*
 * Sends print bytes to a file or a piped command, opening the target lazily on the first byte of a
 * job. The endJob call closes it, so the next put opens a new job, and the destructor ends one
 * still open. A failure is remembered in failed_ and never cleared: every later put is refused.
 */
#include "printer.h"

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tui {

namespace {

bool onPath(const std::string& command) {
    if (command.find('/') != std::string::npos) return access(command.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The bound includes dirs.size() so that an empty last entry is visited too: for "/bin:" the
    // second pass starts at 5 and, like other empty entries, means the current folder.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty()) dir = ".";
        if (access((dir + "/" + command).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// The program a pipe target runs: its first word.
std::string firstWord(const std::string& command) {
    size_t start = command.find_first_not_of(" \t");
    if (start == std::string::npos) return "";
    size_t end = command.find_first_of(" \t", start);
    return command.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

Printer::Printer(std::string target) : target_(std::move(target)) {}

Printer::~Printer() { endJob(); }

std::string Printer::targetFromEnvironment() {
    const char* env = std::getenv("DAYBOOK_PRINTER");
    return env && *env ? env : "|lpr";
}

bool Printer::reachable() const {
    if (target_[0] == '|') {
        std::string program = firstWord(target_.substr(1));
        return !program.empty() && onPath(program);
    }
    struct stat st;
    // An existing target is judged by itself; a missing one by its folder, where the file would
    // have to be created.
    if (stat(target_.c_str(), &st) == 0) return !S_ISDIR(st.st_mode) && access(target_.c_str(), W_OK) == 0;
    size_t slash = target_.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target_.substr(0, slash);
    return access(dir.c_str(), W_OK | X_OK) == 0;
}

bool Printer::open() {
    if (target_[0] == '|') {
        // The command's own complaints would land on the screen in use.
        std::signal(SIGPIPE, SIG_IGN);  // a command that quits early is a failed write
        std::string command = "exec 2>/dev/null; " + target_.substr(1);
        out_ = popen(command.c_str(), "w");
        pipe_ = true;
    } else {
        out_ = std::fopen(target_.c_str(), "ab");
        pipe_ = false;
    }
    return out_ != nullptr;
}

bool Printer::put(uint8_t byte) {
    if (failed_) return false;
    if (!out_ && !open()) return !(failed_ = true);
    // Output is buffered, so a byte accepted here can still fail when endJob closes the stream.
    if (std::fputc(byte, out_) == EOF) failed_ = true;
    return !failed_;
}

bool Printer::endJob() {
    if (!out_) return !failed_;
    // pclose waits for the command to finish, and a nonzero exit status counts as a printer
    // failure.
    bool ok = pipe_ ? pclose(out_) == 0 : std::fclose(out_) == 0;
    out_ = nullptr;
    if (!ok) failed_ = true;
    return !failed_;
}

}  // namespace tui
