// The host build of the viewer under HostRunner: it starts with the image
// globals at their load values, stops when it waits for input, resumes, and
// ends through DOS.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host_runner.h"
#include "image.h"

using sim::Config;
using sim::HostRunner;
using sim::Machine;
using sim::Stop;

namespace {

// A day blob: the header as the build patches it, then the records.
std::vector<uint8_t> dayBlob(const std::string& prefix, int lines) {
    ImageHeader header = kInitialImageHeader;
    header.lineCount = uint16_t(lines);
    std::memcpy(header.storedFileName, "DAY07.TXT", 9);
    std::vector<uint8_t> blob(sizeof header);
    std::memcpy(blob.data(), &header, sizeof header);
    for (int n = 1; n <= lines; ++n) {
        std::string text = prefix + " " + std::to_string(n);
        blob.push_back(uint8_t(text.size()));
        blob.insert(blob.end(), text.begin(), text.end());
    }
    return blob;
}

bool allBlankIn07(const Machine& m) {
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col)
            if (m.charAt(row, col) != ' ' || m.attrAt(row, col) != 0x07) return false;
    return true;
}

TEST(HostRunner, DrawsTheFirstPageWaitsAndEndsOnEsc) {
    Machine m;
    HostRunner runner(m, dayBlob("Line", 30));
    ASSERT_EQ(runner.run().stop, Stop::Waiting);
    EXPECT_EQ(m.rowText(0).substr(0, 6), "Line 1");
    EXPECT_EQ(m.rowText(23).substr(0, 7), "Line 24");
    EXPECT_EQ(m.attrAt(0, 0), 0x1F);
    EXPECT_FALSE(m.cursorVisible());
    EXPECT_EQ(runner.run().stop, Stop::Waiting);  // nothing pushed: waits again
    m.pushKey(0x1B);
    ASSERT_EQ(runner.run().stop, Stop::Exited);
    EXPECT_EQ(m.exitCode, 0);
    EXPECT_TRUE(allBlankIn07(m));
    EXPECT_EQ(m.border, 0);
    EXPECT_EQ(m.modeControl, 0x09);
    EXPECT_EQ(m.cursorStart, 6);
    EXPECT_EQ(m.cursorEnd, 7);
    EXPECT_EQ(runner.run().stop, Stop::Exited);  // stays ended
}

TEST(HostRunner, UnknownTailPrintsTheBannerAndEnds) {
    Config config;
    config.commandTail = " /x";
    Machine m(config);
    HostRunner runner(m, dayBlob("Line", 3));
    ASSERT_EQ(runner.run().stop, Stop::Exited);
    EXPECT_EQ(m.exitCode, 0);
    EXPECT_NE(m.stdoutBytes.find("Unknown Parameter."), std::string::npos);
    EXPECT_EQ(m.border, -1);
    EXPECT_TRUE(m.cursorVisible());
}

TEST(HostRunner, CtrlCAtThePagePromptEndsTheRunThroughDos) {
    Machine m;
    HostRunner runner(m, dayBlob("Line", 30));
    ASSERT_EQ(runner.run().stop, Stop::Waiting);
    m.pushKey('5');
    m.pushKey(0x03);
    ASSERT_EQ(runner.run().stop, Stop::Exited);
    EXPECT_TRUE(m.brokenByCtrlC);
    EXPECT_EQ(m.exitCode, 0);
    EXPECT_TRUE(m.cursorVisible());  // the prompt showed it; nothing put back
}

TEST(HostRunner, ADroppedRunLeavesNothingForTheNext) {
    {
        Machine m;
        HostRunner runner(m, dayBlob("First", 60));
        ASSERT_EQ(runner.run().stop, Stop::Waiting);
        m.pushExtended(0x51);  // PgDn
        ASSERT_EQ(runner.run().stop, Stop::Waiting);
        EXPECT_EQ(m.rowText(0).substr(0, 8), "First 25");
        m.pushKey('2');  // into the page prompt, then dropped there
        ASSERT_EQ(runner.run().stop, Stop::Waiting);
    }
    Machine m;
    HostRunner runner(m, dayBlob("Second", 5));
    ASSERT_EQ(runner.run().stop, Stop::Waiting);
    EXPECT_EQ(m.rowText(0).substr(0, 8), "Second 1");
    EXPECT_EQ(m.rowText(5).substr(0, 8), std::string(8, '\0'));  // the page clear's 00h
}

TEST(HostRunnerDeathTest, OnlyOneRunnerAtATime) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Machine m;
    HostRunner first(m, dayBlob("Line", 3));
    EXPECT_DEATH(HostRunner(m, dayBlob("Line", 3)), "only one HostRunner");
}

}  // namespace
