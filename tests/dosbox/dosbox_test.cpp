// DOSBox runs the real DAY06.EXE headless, each run in a folder of its own
// mounted as C:. Skipped only when there is no dosbox binary.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "image.h"
#include "scenario.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

bool haveDosbox() { return std::system("command -v dosbox >/dev/null 2>&1") == 0; }

class Dosbox : public testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        if (!haveDosbox()) GTEST_SKIP() << "dosbox is not installed (apt-get install dosbox)";
        dir = fs::temp_directory_path() /
              ("dosbox-" + std::to_string(getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(DOS_OUT "/DAY06.EXE", dir / "DAY06.EXE");
    }
    void TearDown() override {
        if (!dir.empty() && !HasFailure()) fs::remove_all(dir);
    }

    // Runs the DOS commands in C: (the test's folder) and exits DOSBox.
    void run(const std::string& commands, const std::string& machine = "svga_s3") {
        std::string conf =
            "[sdl]\noutput=surface\n"
            "[dosbox]\nmachine=" + machine + "\n"
            "[cpu]\ncycles=max\n"
            "[mixer]\nnosound=true\n"
            "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
            "[sblaster]\nsbtype=none\n"
            "[gus]\ngus=false\n"
            "[autoexec]\nmount c \"" + dir.string() + "\"\nc:\n" + commands + "exit\n";
        writeFile(dir / "dosbox.conf", conf);
        std::string command = "cd '" + dir.string() +
                              "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 20 dosbox -conf dosbox.conf "
                              "-noconsole -exit >dosbox.log 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << "dosbox failed or timed out; see " << (dir / "dosbox.log");
    }
};

// The usage banner and "Unknown Parameter." reach a redirected standard
// output, and the exit code is 0.
TEST_F(Dosbox, RejectedTailPrintsTheUsageBanner) {
    run("DAY06 /x > OUT.TXT\n"
        "IF ERRORLEVEL 1 ECHO 1 > EL1.TXT\n"
        "IF NOT ERRORLEVEL 1 ECHO 0 > EL0.TXT\n");
    std::vector<uint8_t> viewer = e2e::viewerImage();
    size_t bannerLength = viewer[kTextsOffset + offsetof(Texts, usageBannerLength)] |
                          viewer[kTextsOffset + offsetof(Texts, usageBannerLength) + 1] << 8;
    std::string banner(viewer.begin() + kUsageBannerOffset, viewer.begin() + kUsageBannerOffset + long(bannerLength));
    EXPECT_EQ(readText(dir / "OUT.TXT"), banner + "Unknown Parameter.");
    EXPECT_EQ(readText(dir / "EL0.TXT").substr(0, 1), "0");
    EXPECT_EQ(readText(dir / "EL1.TXT"), "");
}

// STUFF.COM fills the BIOS keyboard buffer with Alt-F, y and ESC; DAY06 then
// writes its text copy and ends.
TEST_F(Dosbox, TextCopyWithStuffedKeys) {
    fs::copy_file(STUFF_COM, dir / "STUFF.COM");
    run("STUFF 2100 1579 011B\n"
        "DAY06\n"
        "IF NOT ERRORLEVEL 1 ECHO 0 > EL0.TXT\n");
    ASSERT_TRUE(fs::exists(dir / "DAY06.TXT")) << "no DAY06.TXT in " << dir;
    EXPECT_EQ(readText(dir / "DAY06.TXT"), e2e::textCopy(e2e::shippedDocument(6)));
    EXPECT_EQ(readText(dir / "EL0.TXT").substr(0, 1), "0");
}

// Under /s the pages go through standard output: the first page, PgDn, then
// ESC leave two pages in the redirected file, on a colour and on a monochrome
// (Hercules) machine alike.
TEST_F(Dosbox, PagesThroughRedirectedStandardOutput) {
    const std::vector<std::string> lines = e2e::records(e2e::shippedDocument(6));
    std::string expected;
    for (size_t i = 0; i < 48; ++i) expected += e2e::expandTabs(lines[i]) + (lines[i].size() <= 79 ? "\r\n" : "");
    for (const char* machine : {"svga_s3", "hercules"}) {
        SCOPED_TRACE(machine);
        fs::copy_file(STUFF_COM, dir / "STUFF.COM", fs::copy_options::overwrite_existing);
        run("STUFF 5100 011B\n"
            "DAY06 /s > OUT.TXT\n"
            "IF NOT ERRORLEVEL 1 ECHO 0 > EL0.TXT\n",
            machine);
        EXPECT_EQ(readText(dir / "OUT.TXT"), expected);
        EXPECT_EQ(readText(dir / "EL0.TXT").substr(0, 1), "0");
        fs::remove(dir / "OUT.TXT");
        fs::remove(dir / "EL0.TXT");
    }
}

}  // namespace
