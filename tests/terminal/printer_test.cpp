// The printer behind handle 4: a file, a command, or nothing that works.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "printer.h"

using tui::Printer;

namespace {

// Gives each test a new folder under /tmp, removed afterwards, for the printer's output.
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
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
    // Stops at the first refused byte and leaves the job open; the caller ends it with endJob.
    static bool print(Printer& p, const std::string& bytes) {
        for (char c : bytes)
            if (!p.put(uint8_t(c))) return false;
        return true;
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
    EXPECT_FALSE(unopenable.put('x'));
    EXPECT_FALSE(unopenable.endJob());

    Printer failing("|exit 3");
    // The result is ignored because the shell may exit before or after the byte is written; only
    // the exit status seen by endJob is certain.
    print(failing, "x");
    EXPECT_FALSE(failing.endJob());
    EXPECT_FALSE(failing.put('y'));
}

}  // namespace
