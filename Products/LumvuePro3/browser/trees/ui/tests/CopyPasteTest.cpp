// The file clipboard on the test's own X server, with xclip as the other program: copies and
// cuts of ours read back by xclip, lists xclip puts there pasted as copies or moves, and the
// paste into a folder's own sub-folder refused before anything is copied or moved.
#include "BrowserTreesUI/CopyPaste.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>

#include <wx/clipbrd.h>
#include <wx/frame.h>

#include "Browser/DropRules.h"
#include "Browser/IBrowser.h"
#include "FoundationUI/WindowHelpers.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "TreeTestSupport.h"
#include "Win/UriList.h"
#include "WindowTesting.h"

namespace CopyPasteTest_cpp {
namespace {
namespace {

using testing_frame::PumpUntil;
using testing_frame::RunBeside;

// Wraps text in single quotes for the shell, where nothing but the quote itself is special. Each
// quote inside closes the string, adds an escaped one and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// xclip takes the clipboard with `target` holding `text` (it keeps serving it in the background).
void XclipPuts(const std::string& target, const std::string& text) {
    // The text goes through '%s' so that the percent signs of a URI are not taken as a printf
    // format. The target is put in unquoted and must be a plain shell word. With its output sent
    // to /dev/null, the xclip left in the background does not hold the command's output open.
    RunBeside("printf '%s' " + Quoted(text) + " | xclip -selection clipboard -t " + target + " -i >/dev/null 2>&1");
    PumpUntil([] { return CanPasteFromClipboard(true); });
}

// The least browser frame a paste needs: it offers a parent window and remembers which text it was
// asked to watch.
class Frame : public IBrowser {
public:
    wxWindow* window = nullptr;
    std::wstring watched;
    int refreshed = 0;
    wxWindow* GetFrameWnd() override { return window; }
    void StartTimer(const std::wstring& text) override { watched = text; }
    // Only a nonzero flag ends the watch; with 0 the watched text stays.
    void StopTimer(int flag) override {
        if (flag) watched.clear();
    }
};

class CopyPasteTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        window_ = new wxFrame(nullptr, wxID_ANY, "clipboard", wxPoint(0, 0), wxSize(200, 200));
        // Records every report about a pasted cut as a pair, so that tests can check both how many
        // came and what they said.
        window_->Bind(EVT_CUT_PASTED, [this](wxCommandEvent& e) { told_.push_back({e.GetInt(), int(e.GetExtraLong())}); });
        window_->Show();
        frame_.window = window_;
        Settle(5);
        // A warning would wait for a click: record it instead.
        previous_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            warnings_.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        // The handler set in SetUp captures this fixture, so it has to be replaced before the
        // fixture goes.
        SetMessageBoxHandler(previous_);
        {
            // Clears what the test left behind, so that the next one does not start with its cut
            // or copy. The inner block releases the clipboard before the window is destroyed.
            wxClipboardLocker locker;
            wxTheClipboard->Clear();
        }
        window_->Destroy();
        Settle(3);
        TreeTest::TearDown();
    }
    CDirRefTable Items(std::initializer_list<fs::path> paths) {
        CDirRefTable items;
        for (const fs::path& path : paths) items.Add(Item(path));
        return items;
    }
    bool Paste(const fs::path& target, int* content = nullptr) {
        return CCopyPaste::Paste(m_manager.get(), &frame_, window_, Item(target), content, true);
    }
    // Lists the names directly inside the folder. A set makes the result independent of the order
    // in which the directory is read.
    static std::set<std::string> Names(const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
        return names;
    }

    wxFrame* window_ = nullptr;
    Frame frame_;
    // The clear flag first, then the effect.
    std::vector<std::pair<int, int>> told_;
    std::vector<std::wstring> warnings_;
    MessageBoxHandler previous_;
};

}  // namespace

TEST_F(CopyPasteTest, ACopyStaysOnTheClipboardAndXclipReadsItsUris) {
    const fs::path photo = m_scratch.Write("src/photo #1 100%.jpg", "jpeg");
    // The name really contains %20. Its percent sign must itself be escaped, as %2520, or the
    // reader would decode the name to "b b.jpg".
    const fs::path other = m_scratch.Write("src/b%20b.jpg", "jpeg");
    ASSERT_TRUE(CopyItemsForPaste(Items({photo, other}), false, &frame_));

    // The URIs as the desktop reads them: Python's decoder gives our paths back.
    const std::string decoded = RunBeside(
        "timeout 10 xclip -selection clipboard -t text/uri-list -o | python3 -c \"import sys,urllib.parse\n"
        "for line in sys.stdin.read().split('\\r\\n'):\n"
        "    line and print(urllib.parse.unquote(line[len('file://'):]))\"");
    // The script skips the empty piece after a final line break and prints one path a line, so the
    // order of the items is checked too.
    EXPECT_EQ(decoded, photo.string() + "\n" + other.string() + "\n");
    // A result of 0 from rfind with start 0 means the text begins with that line; the verb comes
    // before the URIs.
    EXPECT_EQ(RunBeside("timeout 10 xclip -selection clipboard -t x-special/gnome-copied-files -o").rfind("copy\n", 0), 0u);
    EXPECT_EQ(RunBeside("timeout 10 xclip -selection clipboard -t UTF8_STRING -o"), photo.string() + "\n" + other.string());

    // Pasted twice into their own folder: two copies each, the originals kept.
    int content = 0;
    ASSERT_TRUE(Paste(m_scratch.Path() / "src", &content));
    EXPECT_EQ(content, kPastedFile);
    ASSERT_TRUE(Paste(m_scratch.Path() / "src"));
    // Two originals and two pastes of two files each make six, so no paste has overwritten an
    // earlier one.
    EXPECT_EQ(Names(m_scratch.Path() / "src").size(), 6u);
    EXPECT_TRUE(fs::exists(photo));
    EXPECT_TRUE(told_.empty()) << "a copy tells the source nothing";
}

TEST_F(CopyPasteTest, ACutPastedHereMovesTellsTheFrameAndEmptiesTheClipboard) {
    const fs::path folder = m_scratch.Make("src/trip");
    m_scratch.Write("src/trip/a.jpg");
    const fs::path file = m_scratch.Write("src/b.jpg");
    m_scratch.Make("dst");
    ASSERT_TRUE(CopyItemsForPaste(Items({folder, file}), true, &frame_));
    EXPECT_FALSE(frame_.watched.empty()) << "the frame watches the cut";
    EXPECT_EQ(RunBeside("timeout 10 xclip -selection clipboard -t x-special/gnome-copied-files -o").rfind("cut\n", 0), 0u);

    int content = 0;
    ASSERT_TRUE(Paste(m_scratch.Path() / "dst", &content));
    // The kinds are bits joined together: the folder sets one and the file the other.
    EXPECT_EQ(content, kPastedFile | kPastedFolder);
    EXPECT_TRUE(fs::exists(m_scratch.Path() / "dst/trip/a.jpg"));
    EXPECT_TRUE(fs::exists(m_scratch.Path() / "dst/b.jpg"));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(file));
    // The report comes through the event loop, so it has to be waited for even though Paste has
    // already returned.
    ASSERT_TRUE(PumpUntil([&] { return !told_.empty(); }));
    EXPECT_EQ(told_, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(CCutPasteDataSource::Current(), nullptr);
    EXPECT_FALSE(CanPasteFromClipboard(true)) << "the clipboard is empty";
    EXPECT_FALSE(Paste(m_scratch.Path() / "src")) << "nothing to paste a second time";
}

TEST_F(CopyPasteTest, WhatAnotherProgramPutThereIsPastedAsItsEffectSays) {
    struct Case {
        const char* target;
        const char* head;  // before the URIs; none for a plain list
        bool moves;
    };
    // The desktop format names its effect in the first line, whereas a plain URI list has no place
    // for one and is therefore pasted as a copy.
    const Case cases[] = {{"x-special/gnome-copied-files", "cut\n", true},
                          {"x-special/gnome-copied-files", "copy\n", false},
                          {"text/uri-list", "", false}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.head);
        // Each round gets folders of its own, so files from an earlier round can neither clash
        // with the new ones nor pass for them.
        const std::string from = "from" + std::to_string(round), to = "to" + std::to_string(round);
        ++round;
        const fs::path a = m_scratch.Write(from + "/one shot.jpg"), b = m_scratch.Write(from + "/two.jpg");
        m_scratch.Make(to);
        // A plain URI list parts its lines with CR LF, the desktop format with LF alone.
        const std::string separator = std::string(c.head).empty() ? "\r\n" : "\n";
        XclipPuts(c.target, std::string(c.head) + win::FileUri(a.wstring()) + separator + win::FileUri(b.wstring()));
        ASSERT_TRUE(Paste(m_scratch.Path() / to));
        EXPECT_EQ(Names(m_scratch.Path() / to), (std::set<std::string>{"one shot.jpg", "two.jpg"}));
        // A move takes the source away and a copy keeps it, so the file exists exactly when the
        // case does not move.
        EXPECT_EQ(fs::exists(a), !c.moves);
        EXPECT_EQ(fs::exists(b), !c.moves);
    }
    EXPECT_TRUE(told_.empty()) << "another program's cut is not ours to report";
}

TEST_F(CopyPasteTest, AFolderIsNeverPastedIntoItselfOrBelowItself) {
    const fs::path pics = m_scratch.Make("p/pics");
    m_scratch.Write("p/pics/a.jpg");
    m_scratch.Make("p/pics/sub");
    m_scratch.Make("p/pics2");
    // Makes a loop: p/pics/sub/up leads back to p, so p/pics/sub/up/pics2 is really p/pics2. The
    // alias below is a second name for p/pics, one whose text shares nothing with the path beneath
    // p/pics.
    fs::create_directory_symlink(m_scratch.Path() / "p", m_scratch.Path() / "p/pics/sub/up");
    fs::create_directory_symlink(pics, m_scratch.Path() / "alias");

    struct Case {
        fs::path item, target;
        bool pasted;
    };
    // The accepted case has to stay last. It moves p/pics away, and the earlier cases, as well as
    // Names(pics), need that folder in place.
    const Case cases[] = {{pics, m_scratch.Path() / "p/pics/sub", false},
                          {pics, pics, false},
                          {m_scratch.Path() / "p", m_scratch.Path() / "p/pics/sub/up/pics2", false},  // in through a link
                          {m_scratch.Path() / "alias", m_scratch.Path() / "p/pics/sub", false},
                          {pics, m_scratch.Path() / "p/pics2", true}};  // a name that only starts alike
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.string() + " -> " + c.target.string());
        warnings_.clear();
        ASSERT_TRUE(CopyItemsForPaste(Items({c.item}), true, &frame_));
        const auto before = Names(pics);
        // Checks the rule by itself first, then that Paste follows it, so a failure shows which of
        // the two is wrong.
        EXPECT_EQ(IsAtOrAboveFolder(c.item.wstring(), c.target.wstring()), !c.pasted);
        EXPECT_EQ(Paste(c.target), c.pasted);
        EXPECT_EQ(warnings_.size(), c.pasted ? 0u : 1u) << "message 625";
        if (!c.pasted) {
            EXPECT_EQ(Names(pics), before) << "nothing moved";
        }
    }
    EXPECT_TRUE(fs::exists(m_scratch.Path() / "p/pics2/pics/a.jpg"));
}

// Run as an unprivileged user by the test below (root writes into any folder): a cut pasted
// into a read-only folder fails, every source file stays and the cut stays on the clipboard.
TEST_F(CopyPasteTest, ReadOnlyTargetChild) {
    // The variable is set only by the test that starts this one, so an ordinary run skips it.
    if (!std::getenv("LUMVUE_READONLY_CHILD")) GTEST_SKIP() << "run by ACutIntoAReadOnlyFolderKeepsEverything";
    ASSERT_NE(::geteuid(), 0u);
    // The recording handler answers IDOK to everything. Here a box with abort, retry and ignore
    // buttons, told by the low four bits of its type, gets abort, so the failed paste ends.
    // TearDown still restores the handler saved in SetUp.
    SetMessageBoxHandler([](wxWindow*, const std::wstring&, const std::wstring&, UINT type) {
        return (type & 0xF) == MB_ABORTRETRYIGNORE ? IDABORT : IDOK;
    });
    const fs::path a = m_scratch.Write("src/a.jpg"), b = m_scratch.Write("src/b.jpg");
    const fs::path locked = m_scratch.Make("locked");
    // Without the write bit nothing can be created inside, while read and execute still let the
    // test list the folder.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    ASSERT_TRUE(CopyItemsForPaste(Items({a, b}), true, &frame_));
    EXPECT_FALSE(Paste(locked));
    EXPECT_TRUE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
    EXPECT_TRUE(fs::is_empty(locked));
    Settle(5);
    // No report at all is accepted as well; what may not come is one that asks for the marks to be
    // cleared.
    for (const auto& [clear, effect] : told_) EXPECT_EQ(clear, 0) << "the cut marks stay";
    EXPECT_NE(CCutPasteDataSource::Current(), nullptr) << "the cut stays on the clipboard";
    fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(CopyPasteTest, ACutIntoAReadOnlyFolderKeepsEverything) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to drop to another user";
    if (std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv";
    // The link leads to the running test program, so the child is this same binary started with a
    // filter for one test.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    // The other user may have no access to root's home or current folder, so the child starts in
    // /tmp and keeps its files there. Clearing the groups drops any access root's groups would
    // still give.
    const std::string command = "cd /tmp && env HOME=/tmp TMPDIR=/tmp LUMVUE_READONLY_CHILD=1 setpriv --reuid=65534 "
                                "--regid=65534 --clear-groups " + Quoted(self) +
                                " --gtest_filter=CopyPasteTest.ReadOnlyTargetChild 2>&1";
    const std::string out = RunBeside(command + "; echo \"exit=$?\"");
    // Demands one passed test, not merely the absence of a failure: a child that skipped would
    // report 0 passed tests. The exit code is there only to be read in the message.
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

}  // namespace
}  // namespace CopyPasteTest_cpp
