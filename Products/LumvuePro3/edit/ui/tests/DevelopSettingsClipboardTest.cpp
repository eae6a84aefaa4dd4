// Develop settings on the test's own X server's clipboard, with xclip as the other program: a
// copy reads back with its settings and groups, xclip reads our block (UTF-16LE with its
// terminator, a document xmllint accepts), and blocks xclip offers (empty, odd, unterminated,
// not a document) paste only when they hold a whole document, leaving the record otherwise.
#include "EditUI/DevelopSettingsClipboard.h"

#include "Edit/DevelopSettingsStore.h"
#include "ProgramTesting/Commands.h"
#include "Win/TextCodec.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include <wx/clipbrd.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

namespace DevelopSettingsClipboardTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_program::Output;

namespace {

const std::string kTarget = "'Lumvue Develop Settings'";

// Runs an outside tool while this process answers the clipboard requests it makes.
std::string OutputWhileServing(const std::string& command) {
    auto output = std::async(std::launch::async, [&] { return Output(command); });
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    while (output.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) loop.DispatchTimeout(10);
    return output.get();
}

DevelopGroupSelection Only(std::initializer_list<int> groups) {
    DevelopGroupSelection s;
    s.SetAll(false);
    for (int g : groups) s.chosen[size_t(g)] = true;
    return s;
}

std::wstring Document(const CDevelopParams& p, const DevelopGroupSelection& groups) {
    std::wstring text;
    WriteDevelopSettingsXml(p, groups, text);
    return text;
}

CDevelopParams Settings(double exposure, int saturation) {
    CDevelopParams p;
    p.exposureActive = 1;
    p.exposure = exposure;
    p.saturation = saturation;
    return p;
}

class DevelopClipboardTest : public testing::Test {
protected:
    void TearDown() override {
        StopXclip();
        wxTheClipboard->Clear();
        fs::remove(block_);
    }
    // xclip takes the clipboard offering `bytes` under the format's name; waits until it does.
    // The xclip of the previous offer is ended first and the clipboard seen without the format,
    // so that the wait sees this offer, never the last one still held.
    void OfferFromXclip(const std::string& bytes) {
        StopXclip();
        wxTheClipboard->Clear();
        for (int i = 0; i < 300 && IsDevelopSettingsOnClipboard(); ++i) wxMilliSleep(10);
        ASSERT_EQ(IsDevelopSettingsOnClipboard(), 0u);
        {
            std::ofstream out(block_, std::ios::binary);
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
        // In the foreground (-quiet), as this process's child, so that it can be ended.
        const std::string file = block_.string();
        const char* argv[] = {"xclip", "-quiet", "-selection", "clipboard", "-t", "Lumvue Develop Settings",
                              "-i", file.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&xclip_, "xclip", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0);
        for (int i = 0; i < 300 && !IsDevelopSettingsOnClipboard(); ++i) wxMilliSleep(10);
        ASSERT_EQ(IsDevelopSettingsOnClipboard(), 1u);
    }
    void StopXclip() {
        if (xclip_ <= 0) return;
        ::kill(xclip_, SIGTERM);
        ::waitpid(xclip_, nullptr, 0);
        xclip_ = 0;
    }
    fs::path block_ = fs::temp_directory_path() / ("develop-block-" + std::to_string(getpid()));
    pid_t xclip_ = 0;
};

TEST_F(DevelopClipboardTest, ACopyPastesBackItsSettingsAndGroups) {
    wxTheClipboard->Clear();
    EXPECT_EQ(IsDevelopSettingsOnClipboard(), 0u);
    const CDevelopParams copied = Settings(0.75, 25);
    const DevelopGroupSelection groups = Only({kDevelopGroupExposure, kDevelopGroupSaturation});
    ASSERT_TRUE(CopyDevelopSettingsToClipboard(&copied, &groups));
    EXPECT_EQ(IsDevelopSettingsOnClipboard(), 1u);

    CDevelopParams pasted;
    DevelopGroupSelection held;
    ASSERT_EQ(ReadDevelopSettingsFromClipboard(&pasted, &held), 1);
    EXPECT_EQ(held, groups);
    EXPECT_EQ(Document(pasted, groups), Document(copied, groups));

    EXPECT_TRUE(ClipboardSharesDevelopGroups(&groups));
    const DevelopGroupSelection partly = Only({kDevelopGroupSaturation, kDevelopGroupCrop});
    EXPECT_TRUE(ClipboardSharesDevelopGroups(&partly));
    const DevelopGroupSelection other = Only({kDevelopGroupCrop, kDevelopGroupRotation});
    EXPECT_FALSE(ClipboardSharesDevelopGroups(&other));
    EXPECT_FALSE(CopyDevelopSettingsToClipboard(nullptr, &groups));
}

TEST_F(DevelopClipboardTest, AnotherProgramReadsOurBlockAsTextWithItsTerminator) {
    const CDevelopParams copied = Settings(-0.5, 40);
    const DevelopGroupSelection groups = Only({kDevelopGroupExposure, kDevelopGroupSaturation});
    ASSERT_TRUE(CopyDevelopSettingsToClipboard(&copied, &groups));
    const std::string bytes = OutputWhileServing("xclip -selection clipboard -t " + kTarget + " -o");
    const std::wstring text = Document(copied, groups);
    ASSERT_EQ(bytes.size(), (text.size() + 1) * 2);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\0\0", 2));
    // The block without its terminator, as UTF-8, is a document xmllint reads with our values.
    {
        std::ofstream out(block_, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size() - 2));
    }
    const std::string xml = Output("iconv -f UTF-16LE -t UTF-8 " + block_.string() +
                                   " | xmllint --xpath 'string(//float[@id=\"Exposure.Exposure\"])' - 2>&1");
    EXPECT_EQ(std::stod(xml), -0.5) << xml;
    EXPECT_EQ(Output("iconv -f UTF-16LE -t UTF-8 " + block_.string() +
                     " | xmllint --xpath 'string(//int[@id=\"Exposure.Saturation\"])' - 2>&1"),
              "40\n");
}

TEST_F(DevelopClipboardTest, BlocksOfOtherProgramsPasteOnlyWhenWhole) {
    const DevelopGroupSelection groups = Only({kDevelopGroupExposure});
    const CDevelopParams theirs = Settings(1.25, 0);
    const std::wstring text = Document(theirs, groups);
    std::string whole;
    for (uint8_t b : win::WideToUtf16LE(text, true)) whole += char(b);
    const std::string unterminated = whole.substr(0, whole.size() - 2);
    struct Row {
        const char* what;
        std::string block;
        int pasted;
    } rows[] = {
        {"terminated", whole, 1},
        {"terminated, with an odd byte after", whole + "x", 1},
        {"unterminated: its last unit is cut, which breaks the closing tag", unterminated, 0},
        {"one byte", "<", 0},
        {"one unit", std::string("<\0", 2), 0},
        {"odd and cut inside a tag", whole.substr(0, 41), 0},
        {"not a document", std::string("e\0x\0p\0=\0\x32\0\0\0", 12), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OfferFromXclip(row.block);
        CDevelopParams record = Settings(-2.0, 77);
        DevelopGroupSelection held = Only({kDevelopGroupCrop});
        ASSERT_EQ(ReadDevelopSettingsFromClipboard(&record, &held), row.pasted);
        if (row.pasted) {
            EXPECT_EQ(Document(record, groups), text);
            EXPECT_EQ(held, groups);
        } else {
            EXPECT_TRUE(record.IsSame(Settings(-2.0, 77)));
            EXPECT_EQ(held, Only({kDevelopGroupCrop}));
        }
    }
}

}  // namespace
}  // namespace
}  // namespace DevelopSettingsClipboardTest_cpp
