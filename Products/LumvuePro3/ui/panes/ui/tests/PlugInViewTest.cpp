// The plug-in view with the test view plug-in (files starting with "TVW").
#include <gtest/gtest.h>

#include <fstream>

#include <wx/frame.h>

#include "Data/DirEntry.h"
#include "Options/BrowserOptions.h"
#include "PanesTesting.h"
#include "ViewerPanesUI/PlugInView.h"
#include "WindowTesting.h"

namespace PlugInViewTest_cpp {
namespace {
namespace {

class PlugInView : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "host", wxPoint(0, 0), wxSize(400, 300));
        frame->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { ++doubleClicks; });
        view = new CPlugInView(frame, nullptr, false);
        view->SetSize(0, 0, 300, 200);
        frame->Show();
        Settle(3);
    }
    void TearDown() override {
        frame->Destroy();
        Settle(2);
    }
    static fs::path File(const std::string& name, const std::string& bytes) {
        const fs::path path = kEnv->dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static DirEntryRefCountPtr Item(const fs::path& path) {
        FindData data;
        data.name = path.filename().wstring();
        return DirEntryRefCountPtr(new CDirEntry(path.wstring(), data));
    }

    wxFrame* frame = nullptr;
    CPlugInView* view = nullptr;
    int doubleClicks = 0;
};

TEST_F(PlugInView, ShowsTheFileAndPassesDoubleClicksOn) {
    const fs::path clip = File("clip.tvw", "TVW one");
    ASSERT_EQ(view->ShowEntry(Item(clip)), 0);
    wxWindow* shown = view->GetPlugInWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetParent(), view);
    EXPECT_EQ(shown->GetSize(), view->GetClientSize());
    // Wide and narrow (UTF-8) paths, and one view alive when the file came.
    EXPECT_EQ(shown->GetName(), clip.string() + "|" + clip.string() + "|1");

    wxMouseEvent twice(wxEVT_LEFT_DCLICK);
    shown->GetEventHandler()->ProcessEvent(twice);
    Settle(3);
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(PlugInView, ASecondItemDestroysTheFirstWindowBeforeItsFileIsSent) {
    ASSERT_EQ(view->ShowEntry(Item(File("one.tvw", "TVW 1"))), 0);
    ASSERT_EQ(view->ShowEntry(Item(File("two.tvw", "TVW 2"))), 0);
    EXPECT_EQ(view->GetChildren().size(), 1u);
    EXPECT_TRUE(view->GetPlugInWindow()->GetName().EndsWith("|1"));
    EXPECT_TRUE(view->GetPlugInWindow()->GetName().Contains("two.tvw"));
}

TEST_F(PlugInView, EachFailureLeavesThePreviousViewShowing) {
    const fs::path clip = File("keep.tvw", "TVW keep");
    ASSERT_EQ(view->ShowEntry(Item(clip)), 0);
    wxWindow* shown = view->GetPlugInWindow();
    const fs::path tiff = kEnv->dir / "still.tif";
    WritePage(tiff, 8, 8, 1);
    struct Case {
        DirEntryRefCountPtr item;
        int result;
    } cases[] = {
        {DirEntryRefCountPtr(), -3},                        // no item
        {Item(File("junk.bin", "nothing known")), -6},      // no plug-in for the format
        {Item(tiff), -2},                                    // a format without a view
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view->ShowEntry(c.item), c.result);
        EXPECT_EQ(view->GetPlugInWindow(), shown);
        EXPECT_EQ(view->GetItem()->GetPath(), clip.wstring());
    }
}

TEST_F(PlugInView, CanShowFollowsPreviewMci) {
    CBrowserOptions options(L"Software\\Vyk Systems\\Test");
    auto* preview = new CPlugInView(frame, &options, true);
    options.m_previewMCI = 0;
    EXPECT_FALSE(preview->CanShow(L"/clips/a.tvw"));
    options.m_previewMCI = 1;
    EXPECT_TRUE(preview->CanShow(L"/clips/a.tvw"));
    EXPECT_FALSE(preview->CanShow(L"/clips/a.tif"));  // TIFF has no view
    EXPECT_TRUE(view->CanShow(L"/clips/a.tvw"));      // not in preview mode

    // A folder is never offered, whatever its name says; nor is an empty handle.
    const fs::path folder = kEnv->dir / "album.tvw";
    fs::create_directories(folder);
    EXPECT_FALSE(view->CanShow(folder.wstring()));
    EXPECT_FALSE(view->CanShowEntry(Item(folder)));
    EXPECT_FALSE(view->CanShowEntry(DirEntryRefCountPtr()));
    EXPECT_TRUE(view->CanShowEntry(Item(File("b.tvw", "TVW b"))));
    // Names that are not ASCII are asked about too (a wide path once threw under the "C" locale
    // and ended the program when the viewer was handed such a file).
    EXPECT_TRUE(view->CanShow(L"/clips/\u00e9t\u00e9 \u65e5\u672c.tvw"));
    EXPECT_FALSE(view->CanShow(L"/clips/\u00e9t\u00e9.jpg"));
}

TEST_F(PlugInView, KeysPassThePlugInsPreTranslationFirst) {
    auto press = [](wxWindow* window, wxEventType type, int key) {
        wxKeyEvent event(type);
        event.m_keyCode = key;
        event.SetEventObject(window);
        return window->GetEventHandler()->ProcessEvent(event);
    };
    // Before anything is shown, keys go their usual way.
    EXPECT_FALSE(press(view, wxEVT_KEY_DOWN, WXK_F5));

    const fs::path clip = File("keys.tvw", "TVW keys");
    ASSERT_EQ(view->ShowEntry(Item(clip)), 0);
    wxWindow* shown = view->GetPlugInWindow();
    const wxString before = shown->GetName();
    press(shown, wxEVT_KEY_DOWN, WXK_F5);  // taken by the plug-in: its window never sees it
    press(shown, wxEVT_KEY_DOWN, 'K');     // declined: the window handles it
    press(shown, wxEVT_KEY_UP, 'K');
    press(frame, wxEVT_KEY_DOWN, 'Q');     // not the plug-in's window
    EXPECT_EQ(shown->GetName().Mid(before.size()), wxString::Format(" pre:256:%d pre:256:75 key:75 pre:257:75", WXK_F5));
}

}  // namespace
}  // namespace
}  // namespace PlugInViewTest_cpp
