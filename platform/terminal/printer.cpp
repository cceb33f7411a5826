#include "printer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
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

// A pipe target's command without the '|' and the blanks around it.
std::string commandOf(const std::string& target) {
    size_t start = target.find_first_not_of(" \t", 1);
    if (start == std::string::npos) return "";
    return target.substr(start, target.find_last_not_of(" \t") + 1 - start);
}

// Why a command that pclose has waited for failed, or empty when it did not.
std::string exitProblem(int status) {
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return "exit status " + std::to_string(WEXITSTATUS(status));
    return "";
}

}  // namespace

Printer::Printer(std::string target) : target_(std::move(target)), pipe_(target_[0] == '|') {}

Printer::~Printer() { endJob(); }

std::string Printer::targetFromEnvironment() {
    const char* env = std::getenv("DAYBOOK_PRINTER");
    return env && *env ? env : "|lpr";
}

bool Printer::reachable() const {
    if (pipe_) {
        std::string program = firstWord(target_.substr(1));
        return !program.empty() && onPath(program);
    }
    struct stat st;
    if (stat(target_.c_str(), &st) == 0) return !S_ISDIR(st.st_mode) && access(target_.c_str(), W_OK) == 0;
    size_t slash = target_.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target_.substr(0, slash);
    return access(dir.c_str(), W_OK | X_OK) == 0;
}

bool Printer::fail(const std::string& reason) {
    failed_ = true;
    if (failure_.empty())
        failure_ = pipe_ ? "the print command '" + commandOf(target_) + "' failed: " + reason
                         : "printing to " + target_ + " failed: " + reason;
    return false;
}

bool Printer::open() {
    if (pipe_) {
        if (!reachable()) {
            std::string program = firstWord(target_.substr(1));
            return fail(program.empty() ? "there is no command after the '|'" : program + " is not on the PATH");
        }
        // The command's own complaints would land on the screen in use.
        std::signal(SIGPIPE, SIG_IGN);  // a command that quits early is a failed write
        std::string command = "exec 2>/dev/null; " + target_.substr(1);
        out_ = popen(command.c_str(), "w");
    } else {
        out_ = std::fopen(target_.c_str(), "ab");
    }
    return out_ || fail(std::strerror(errno));
}

bool Printer::write(const uint8_t* bytes, size_t count) {
    if (failed_) return false;
    if (!out_ && !open()) return false;
    // Flushed at once, so a command that has quit fails this very write.
    if (std::fwrite(bytes, 1, count, out_) == count && std::fflush(out_) == 0) return true;
    if (pipe_ && errno == EPIPE) {
        stoppedReading_ = failed_ = true;  // what the command did is known once it is waited for
        return false;
    }
    return fail(std::strerror(errno));
}

bool Printer::endJob() {
    if (!out_) return !failed_;
    if (pipe_) {
        int status = pclose(out_);
        std::string problem = status == -1 ? "" : exitProblem(status);
        if (!problem.empty()) fail(problem);
        else if (stoppedReading_) fail("it stopped reading the print job");
        else if (status == -1) fail(std::strerror(errno));
    } else if (std::fclose(out_) != 0) {
        fail(std::strerror(errno));
    }
    out_ = nullptr;
    return !failed_;
}

}  // namespace tui
