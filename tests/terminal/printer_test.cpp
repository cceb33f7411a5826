// The printer behind handle 4: a file, a command, or nothing that works.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "printer.h"

using tui::Printer;

namespace {

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/printer_test.XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
    std::string read(const std::string& name) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool print(Printer& p, const std::string& bytes) {
        return p.write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::string dir;
};

TEST_F(PrinterTest, Reachable) {
    const struct {
        std::string target;
        bool reachable;
    } cases[] = {
        {dir + "/out.prn", true},
        {dir + "/missing/out.prn", false},
        {dir, false},  // a folder is no printer
        {"|cat", true},
        {"| cat -u", true},
        {"|no-such-print-command", false},
        {"|", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Printer(c.target).reachable(), c.reachable) << c.target;
}

// The second job is appended to the first: 9 bytes and 2 bytes make 11. The explicit lengths keep
// the NUL in both strings.
TEST_F(PrinterTest, FileCollectsEveryJob) {
    Printer p(dir + "/out.prn");
    ASSERT_TRUE(print(p, "line 1\r\n\x0C"));
    ASSERT_TRUE(p.endJob());
    ASSERT_TRUE(print(p, std::string("\0\xFF", 2)));
    ASSERT_TRUE(p.endJob());
    EXPECT_EQ(read("out.prn"), std::string("line 1\r\n\x0C\0\xFF", 11));
}

// The file is read straight after endJob, so endJob must wait until the command has finished.
TEST_F(PrinterTest, CommandGetsTheJob) {
    Printer p("|cat > " + dir + "/piped");
    ASSERT_TRUE(print(p, "to the printer\r\n"));
    ASSERT_TRUE(p.endJob());
    EXPECT_EQ(read("piped"), "to the printer\r\n");
}

TEST_F(PrinterTest, FailuresStay) {
    Printer unopenable(dir + "/missing/out.prn");
    EXPECT_FALSE(print(unopenable, "x"));
    EXPECT_FALSE(unopenable.endJob());

    Printer failing("|cat >/dev/null; exit 3");  // takes the job, then fails
    EXPECT_TRUE(print(failing, "x"));
    EXPECT_FALSE(failing.endJob());
    EXPECT_FALSE(print(failing, "y"));
}

TEST_F(PrinterTest, FailureSaysWhatWentWrong) {
    const std::string big(1 << 20, 'x');  // more than a pipe holds: the writes wait for the command
    const struct {
        std::string target, bytes;
        bool written;  // every write went through
        std::string failure;
    } cases[] = {
        {"|cat >/dev/null", big, true, ""},
        {"|false", big, false, "the print command 'false' failed: exit status 1"},
        {"|cat >/dev/null; exit 5", big, true, "the print command 'cat >/dev/null; exit 5' failed: exit status 5"},
        {"|cat >/dev/null; kill -9 $$", "x", true,
         "the print command 'cat >/dev/null; kill -9 $$' failed: killed by signal 9 (Killed)"},
        {"| head -c 1 >/dev/null ", big, false,
         "the print command 'head -c 1 >/dev/null' failed: it stopped reading the print job"},
        {"|no-such-print-command -x", "x", false,
         "the print command 'no-such-print-command -x' failed: no-such-print-command is not on the PATH"},
        {"|", "x", false, "the print command '' failed: there is no command after the '|'"},
        {"/dev/full", "x", false, "printing to /dev/full failed: No space left on device"},
        {dir + "/missing/out.prn", "x", false,
         "printing to " + dir + "/missing/out.prn failed: No such file or directory"},
    };
    for (const auto& c : cases) {
        Printer p(c.target);
        bool written = true;
        for (size_t at = 0; at < c.bytes.size() && written; at += 1024)
            written = print(p, c.bytes.substr(at, 1024));
        EXPECT_EQ(written, c.written) << c.target;
        EXPECT_EQ(p.endJob(), c.failure.empty()) << c.target;
        EXPECT_EQ(p.failure(), c.failure) << c.target;
    }
}

}  // namespace
