// Drags between two windows of one process, driven by real pointer and key input (xdotool on the
// test's own X server), and the clipboard of file items checked with xclip.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>

#include "Browser/DropFormats.h"
#include "DataUI/DropTarget.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FoundationUI/WindowHelpers.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "Win/UriList.h"
#include "WindowTesting.h"

namespace DragDropWindowTest_cpp {
namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;

namespace {

using testing_frame::PumpUntil;
using testing_frame::RunBeside;

// Starts a drag of its items when the pointer moves with a button held.
class SourcePanel : public wxPanel {
public:
    // The manager is kept by reference and must outlive the panel; in the fixture it is a member,
    // and the panel's frame is destroyed in TearDown.
    SourcePanel(wxWindow* parent, CDataManager& manager) : wxPanel(parent), m_manager(manager) {
        Bind(wxEVT_MOTION, &SourcePanel::OnMotion, this);
    }
    // Read at the moment the drag starts, so a test may set it at any time before that.
    std::vector<fs::path> files;
    uint32_t result = 0;
    // Set after `result`, so a true value means the result is final. It is not cleared here: a
    // test that drags more than once resets it itself.
    bool ended = false;

private:
    void OnMotion(wxMouseEvent& event) {
        // DoDragDrop runs an event loop of its own, and motion events may arrive here while it
        // does. The flag keeps them from starting a second drag inside the first.
        if (m_dragging || !(event.LeftIsDown() || event.RightIsDown())) return;
        m_dragging = true;
        CDirRefTable items;
        for (const fs::path& file : files) items.Add(m_manager.GetDirEntry(file.wstring()));
        DirEntriesDataObject data;
        data.SetEntries(items);
        data.SetCustomSortValue(MakeCustomSortToken());
        auto source = CreateDropSource(data, this);
        // Blocks until the drop or its cancellation, and returns the effect the source is told of.
        result = source->DoDragDrop(data.GetAllowedEffects());
        ended = true;
        m_dragging = false;
    }
    CDataManager& m_manager;
    bool m_dragging = false;
};

// Replaces the parts of the drop handler that need a user or a real view: the hit test, the menu
// and the questions. Menu commands and question texts are recorded and answered with preset
// values, while the rest of the drop runs through the base class.
class TestHandler : public CMyDropTargetHandler {
public:
    using CMyDropTargetHandler::CMyDropTargetHandler;
    DirEntryRefCountPtr target;
    std::vector<int> menuCommands;
    int menuChoice = 0;
    int scrolls = 0;

    bool HitTestDropTarget(DirEntryRefCountPtr& out, const wxPoint* point, int32_t, DragDataKind) override {
        // Every position in the window hits the same target; a null point hits none.
        out = point ? target : DirEntryRefCountPtr();
        return !out.IsNull();
    }
    int TrackDropMenu(wxWindow*, wxMenu& menu, wxPoint) override {
        menuCommands.clear();
        // Separators are left out, so a test can compare the plain sequence of command ids.
        for (const wxMenuItem* item : menu.GetMenuItems())
            if (!item->IsSeparator()) menuCommands.push_back(item->GetId());
        return menuChoice;
    }
    void ScrollWindowBy(wxWindow* window, int dx, int dy) override {
        // Counted and then passed on, so the window really scrolls and a test can check its
        // position as well.
        ++scrolls;
        CMyDropTargetHandler::ScrollWindowBy(window, dx, dy);
    }
    // Every message and question, answered with `answer`.
    std::vector<std::wstring> asked;
    int answer = IDYES;
    int AskUser(wxWindow*, const std::wstring& text, uint32_t) override {
        asked.push_back(text);
        return answer;
    }
};

class DragDropWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, and what an earlier run with the same id left
        // behind is removed first.
        root_ = fs::temp_directory_path() / ("dragdrop-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "src");
        fs::create_directories(root_ / "dst");
        // The name with a space takes the paths through the quoting and encoding of the drag and
        // clipboard formats.
        for (const char* name : {"a.jpg", "b b.jpg"}) std::ofstream(root_ / "src" / name) << name;

        sourceFrame_ = new wxFrame(nullptr, wxID_ANY, "source", wxPoint(0, 0), wxSize(300, 300));
        source_ = new SourcePanel(sourceFrame_, manager_);
        source_->files = {root_ / "src" / "a.jpg", root_ / "src" / "b b.jpg"};
        // The frames are 300 wide and start at x 0 and 500, so they do not overlap and the pointer
        // has to leave one to reach the other.
        targetFrame_ = new wxFrame(nullptr, wxID_ANY, "target", wxPoint(500, 0), wxSize(300, 300));
        targetWindow_ = new wxScrolledWindow(targetFrame_);
        // 300 by 30 units of 10 pixels make an area of 3000 by 300 pixels, far wider than the
        // window, which leaves room for horizontal scrolling.
        targetWindow_->SetScrollbars(10, 10, 300, 30);
        sourceFrame_->Show();
        targetFrame_->Show();
        Settle(20);
        handler_ = std::make_unique<TestHandler>(&manager_);
        handler_->target = manager_.GetDirEntry((root_ / "dst").wstring());
        ASSERT_TRUE(dropTarget_.Register(targetWindow_, handler_.get()));
    }
    void TearDown() override {
        // The drop target was given raw pointers to the window and the handler, so it is revoked
        // while both still exist.
        dropTarget_.Revoke();
        sourceFrame_->Destroy();
        targetFrame_->Destroy();
        Settle(5);
        fs::remove_all(root_);
    }
    // Gives "x y" in screen coordinates, the form xdotool's mousemove takes.
    std::string At(wxWindow* window, int x, int y) const {
        const wxPoint p = window->ClientToScreen(wxPoint(x, y));
        return std::to_string(p.x) + " " + std::to_string(p.y);
    }
    // Presses `button` in the source, moves over to the target point in steps and lets go;
    // `keys` are held from just after the drag starts until the end.
    void Drag(int button, const std::string& keys, wxPoint to, double restSeconds = 0.3) {
        std::string script = "xdotool mousemove " + At(source_, 100, 100) + " sleep 0.2 mousedown " +
                             std::to_string(button);
        // Four moves of 10 pixels with the button down, x 110 to 140, give the panel the motion
        // events that start the drag.
        for (int step = 1; step <= 4; ++step) script += " mousemove " + At(source_, 100 + 10 * step, 100) + " sleep 0.1";
        if (!keys.empty()) script += " keydown " + keys;
        // Comes in from the right in steps of 10 pixels: for a target x of 150 the pointer passes
        // 180, 170, 160 and 150, so the target sees movement over itself before the rest.
        for (int step = 1; step <= 4; ++step)
            script += " mousemove " + At(targetWindow_, to.x + 40 - 10 * step, to.y) + " sleep 0.15";
        script += " mousemove " + At(targetWindow_, to.x, to.y) + " sleep " + std::to_string(restSeconds);
        // One pixel of movement after the rest sends the target a last motion before the button is
        // released.
        script += " mousemove " + At(targetWindow_, to.x, to.y + 1) + " sleep 0.2";
        script += " mouseup " + std::to_string(button);
        if (!keys.empty()) script += " keyup " + keys;
        RunBeside(script);
        // The script can end before the drop has been carried out. If five seconds pass without an
        // end, Drag still returns, and the tests' check of `ended` reports it.
        PumpUntil([&] { return source_->ended; }, 5000ms);
    }

    fs::path root_;
    // Declared before handler_, which holds its address, and so destroyed after it.
    CDataManager manager_;
    wxFrame* sourceFrame_ = nullptr;
    wxFrame* targetFrame_ = nullptr;
    SourcePanel* source_ = nullptr;
    wxScrolledWindow* targetWindow_ = nullptr;
    std::unique_ptr<TestHandler> handler_;
    CMyDropTarget dropTarget_;
};

}  // namespace

TEST_F(DragDropWindows, DragWithinOneFileSystemMoves) {
    Drag(1, "", wxPoint(150, 150));
    ASSERT_TRUE(source_->ended);
    // With no key held, a drop inside one file system defaults to a move; both folders lie under
    // root_.
    EXPECT_EQ(source_->result, uint32_t(kDropEffectMove));
    EXPECT_TRUE(fs::exists(root_ / "dst" / "a.jpg"));
    EXPECT_TRUE(fs::exists(root_ / "dst" / "b b.jpg"));
    EXPECT_FALSE(fs::exists(root_ / "src" / "a.jpg"));
    EXPECT_FALSE(fs::exists(root_ / "src" / "b b.jpg"));
}

TEST_F(DragDropWindows, CtrlCopies) {
    Drag(1, "ctrl", wxPoint(150, 150));
    ASSERT_TRUE(source_->ended);
    EXPECT_EQ(source_->result, uint32_t(kDropEffectCopy));
    for (const char* name : {"a.jpg", "b b.jpg"}) {
        EXPECT_TRUE(fs::exists(root_ / "dst" / name)) << name;
        EXPECT_TRUE(fs::exists(root_ / "src" / name)) << name;
    }
}

TEST_F(DragDropWindows, DropOntoAProgramAsksOnceAndStartsItWithEveryPath) {
    // A copy of touch: one start with both dropped paths renews both files' times.
    fs::create_directories(root_ / "prog");
    fs::copy_file("/usr/bin/touch", root_ / "prog" / "toucher");
    handler_->target = manager_.GetDirEntry((root_ / "prog" / "toucher").wstring());
    // A fixed time far in the past, so a touch at the present time gives a larger value.
    const utimbuf old{1000000000, 1000000000};
    for (const fs::path& file : source_->files) ::utime(file.c_str(), &old);
    Drag(1, "", wxPoint(150, 150));
    ASSERT_TRUE(source_->ended);
    EXPECT_EQ(source_->result, uint32_t(kDropEffectNone)) << "the source keeps its files";
    // Comparing the whole list also proves that the question came just once for the two files.
    EXPECT_EQ(handler_->asked, std::vector<std::wstring>{L"Start \"toucher\" with the 2 dropped items?"});
    for (const fs::path& file : source_->files) {
        // The program runs as a process of its own and may finish after the drop returns, so the
        // times are polled.
        EXPECT_TRUE(PumpUntil([&] {
            struct stat st;
            return ::stat(file.c_str(), &st) == 0 && st.st_mtime > 1000000000;
        })) << file;
    }
}

// The same program without its owner's execute bit is a plain file: the drop asks nothing and
// starts nothing (a start comes only after the question).
TEST_F(DragDropWindows, DropOntoAProgramWithoutItsExecuteBitStartsNothing) {
    fs::create_directories(root_ / "prog");
    const utimbuf old{1000000000, 1000000000};
    // 0644 has no execute bit at all. 0655 gives execute to group and others but leaves the owner
    // with read and write, so a test for just any execute bit would wrongly take it for a program.
    for (const auto& [name, mode] : {std::pair{"mailed along", fs::perms(0644)}, {"others' bits only", fs::perms(0655)}}) {
        SCOPED_TRACE(name);
        const fs::path program = root_ / "prog" / name;
        fs::copy_file("/usr/bin/touch", program);
        fs::permissions(program, mode);
        handler_->target = manager_.GetDirEntry(program.wstring());
        handler_->asked.clear();
        for (const fs::path& file : source_->files) ::utime(file.c_str(), &old);
        // Still true from the round before; without the reset, Drag's wait would return at once.
        source_->ended = false;
        Drag(1, "", wxPoint(150, 150));
        ASSERT_TRUE(source_->ended);
        EXPECT_EQ(source_->result, uint32_t(kDropEffectNone));
        EXPECT_TRUE(handler_->asked.empty());
        for (const fs::path& file : source_->files) {
            struct stat st;
            // That stat succeeds also shows the file was not moved out of the source folder.
            ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
            EXPECT_EQ(st.st_mtime, 1000000000) << file;
        }
    }
}

// Launchers dropped on: each start of the script writes the number of its arguments to a log.
TEST_F(DragDropWindows, DroppedOnLaunchersRunOnlyWhenTrustedAndOnlyOnce) {
    const fs::path box = root_ / "prog", log = root_ / "starts.log";
    fs::create_directories(box);
    fs::permissions(box, fs::perms::owner_all);
    // Appends one line per start with its argument count. One start with both files leaves "2",
    // while a start per file would leave "1" twice.
    std::ofstream(box / "starter") << "#!/bin/sh\necho \"$#\" >> " << log.string() << "\n";
    fs::permissions(box / "starter", fs::perms::owner_all);
    struct Case {
        const char* name;
        const char* fileCode;
        fs::perms mode;
        int answer;
        size_t questions;  // messages and questions together
        const char* starts;  // the log once the drop is done; nullptr: no start at all
    };
    // %F hands all files to one start, %f takes a single file. So the first case starts once with
    // 2 arguments, the second is declined, the third has no execute bit and is not even asked
    // about, and the fourth gives one message but no start for two files, although the answer is
    // yes.
    const Case cases[] = {
        {"trusted.desktop", "%F", fs::perms::owner_all, IDYES, 1, "2\n"},
        {"declined.desktop", "%F", fs::perms::owner_all, IDNO, 1, nullptr},
        {"Holiday photos.desktop", "%F", fs::perms::owner_read | fs::perms::owner_write, IDYES, 0, nullptr},
        {"one at a time.desktop", "%f", fs::perms::owner_all, IDYES, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the line written by the first case would look like a start in the cases
        // after it.
        fs::remove(log);
        const fs::path launcher = box / c.name;
        std::ofstream(launcher) << "[Desktop Entry]\nType=Application\nName=Photos\nExec=" << (box / "starter").string()
                                << " " << c.fileCode << "\n";
        fs::permissions(launcher, c.mode);
        handler_->target = manager_.GetDirEntry(launcher.wstring());
        handler_->asked.clear();
        handler_->answer = c.answer;
        source_->ended = false;
        Drag(1, "", wxPoint(150, 150));
        ASSERT_TRUE(source_->ended);
        EXPECT_EQ(source_->result, uint32_t(kDropEffectNone));
        EXPECT_EQ(handler_->asked.size(), c.questions);
        if (c.starts) {
            // The shell creates the log when it opens the redirection, before echo writes, so the
            // wait is for content and not just for the file.
            ASSERT_TRUE(PumpUntil([&] { return fs::exists(log) && fs::file_size(log) > 0; })) << "started";
            // The script's one line is written before it ends; a second start would add one.
            std::ifstream in(log);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(text.str(), c.starts);
        } else {
            EXPECT_FALSE(fs::exists(log));
        }
    }
}

TEST_F(DragDropWindows, Resting5PixelsInsideTheEdgeScrolls) {
    // Starts 100 units, or 1000 pixels, to the right, so that there is room to scroll back to the
    // left.
    targetWindow_->Scroll(100, 0);
    Settle(5);
    const int before = targetWindow_->GetViewStart().x;
    // x 5 lies just inside the left edge. The rest of 1.2 seconds instead of 0.3 gives the edge
    // scrolling time to begin.
    Drag(1, "", wxPoint(5, 150), 1.2);
    EXPECT_GT(handler_->scrolls, 0);
    // The counter shows that scrolling was asked for; the smaller view start shows that it
    // happened, and to the left.
    EXPECT_LT(targetWindow_->GetViewStart().x, before);
}

TEST_F(DragDropWindows, RightButtonDragShowsTheDropMenu) {
    // Set before the drag, because the menu is answered while the drop is still in progress.
    handler_->menuChoice = kDropCmdCopy;
    Drag(3, "", wxPoint(150, 150));
    ASSERT_TRUE(source_->ended);
    // The toolkit's drag source offers copy and move, so link is left out of the menu.
    EXPECT_EQ(handler_->menuCommands, (std::vector<int>{kDropCmdMove, kDropCmdCopy, kDropCmdCancel}));
    // The menu's choice decides the effect: the same drag with the left button would have moved
    // the files.
    EXPECT_EQ(source_->result, uint32_t(kDropEffectCopy));
    EXPECT_TRUE(fs::exists(root_ / "dst" / "a.jpg"));
    EXPECT_TRUE(fs::exists(root_ / "src" / "a.jpg"));
}

TEST_F(DragDropWindows, ClipboardAgainstXclip) {
    CDirRefTable items;
    for (const fs::path& file : source_->files) items.Add(manager_.GetDirEntry(file.wstring()));
    // The flag tells cut from copy: true makes the second format below begin with "cut".
    ASSERT_TRUE(CopyItemsToClipboard(items, false));
    // xclip asks this process for the data, so events have to be handled here while it waits. The
    // timeout ends it after 10 seconds if no answer comes.
    EXPECT_EQ(RunBeside("timeout 10 xclip -selection clipboard -t text/uri-list -o"),
              win::FileUri(source_->files[0].wstring()) + "\r\n" + win::FileUri(source_->files[1].wstring()) + "\r\n");
    ASSERT_TRUE(CopyItemsToClipboard(items, true));
    // rfind with position 0 looks at the start alone, so this tests that the text begins with the
    // line "cut".
    EXPECT_EQ(RunBeside("timeout 10 xclip -selection clipboard -t x-special/gnome-copied-files -o").rfind("cut\n", 0), 0u);

    // A list another program put there is read back as the same paths.
    const fs::path other = root_ / "dst" / "other file.jpg";
    // The encoded path is an argument of printf and not part of its format, so its percent signs,
    // as in %20 for the space, are not taken as conversions.
    RunBeside("printf 'file://%s\\r\\n' '" + win::PercentEncode(other.string()) +
              "' | xclip -selection clipboard -t text/uri-list -i >/dev/null 2>&1");
    // xclip takes the clipboard from its own background process: our cut stays readable until then.
    const auto readBack = [] {
        // Each call reads the clipboard afresh. When there is no file list it gives an empty
        // vector, which cannot equal the expected one, so polling goes on.
        auto clipboard = ClipboardDropSource();
        CDropData reader;
        reader.Read(*clipboard);
        return reader.ExtractFileList(false, false) ? reader.GetFileList() : std::vector<std::wstring>{};
    };
    const std::vector<std::wstring> expected{other.wstring()};
    PumpUntil([&] { return CanPasteFromClipboard(true) && readBack() == expected; });
    // The wait's own result is not checked; after a timeout this comparison fails and shows what
    // was on the clipboard.
    EXPECT_EQ(readBack(), expected);
}

}  // namespace
}  // namespace DragDropWindowTest_cpp
