/*
 * Checks the tray window and its menu without a desktop tray: a fake host writes down what the
 * tray asks of it, and a fake icon stands in for the real back end. The tests call the tray's
 * handlers directly, let queued events run with Settle, then compare the host's list of calls,
 * order included. Host and icon counter belong to the fixture and the tray uses both, so each
 * fixture test sees its tray destroyed before it ends.
 */
#include "LumvueAppUI/TrayWnd.h"

#include <wx/weakref.h>

#include "Foundation/ResourceModule.h"
#include "Instance/Instance.h"
#include "WindowTesting.h"

namespace TrayWndTest_cpp {
namespace {
namespace {

// Loaded on first use and shared by the tests after that; a failed load is reported only in the
// test that came first.
const ResourceModule& ProgramBundle() {
    static const ResourceModule module = [] {
        ResourceModule m;
        std::wstring error;
        EXPECT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, m, error));
        return m;
    }();
    return module;
}

// Each request adds one entry to calls, while the const queries answer from the flags below, which
// a test may change between two steps.
struct FakeHost : ITrayHost {
    std::vector<wxFrame*> TrayFrames() const override { return {}; }
    void ActivateTrayFrame() override { calls.push_back(L"activate"); }
    void OpenBrowserFromTray() override { calls.push_back(L"browser"); }
    wxFrame* OpenViewerFromTray() override {
        calls.push_back(L"viewer");
        return nullptr;
    }
    void ShowAboutFromTray(wxWindow*) override { calls.push_back(L"about"); }
    bool CloseBrowsersFromTray() override {
        calls.push_back(L"close");
        return framesClose;
    }
    // The command line is part of the entry, so comparing calls checks the text that arrived as
    // well.
    void ProcessHandOver(const std::wstring& commandLine) override { calls.push_back(L"hand-over " + commandLine); }
    bool ShowTrayIconOption() const override { return showIcon; }
    bool CanOpenScreenCaptureFromTray() const override { return canCapture; }
    void OpenScreenCaptureFromTray(wxWindow*) override { calls.push_back(L"capture"); }

    std::vector<std::wstring> calls;
    bool framesClose = true, showIcon = false, canCapture = false;
};

// The tray owns its icon, so the number of Add calls is kept in the fixture's int, where the test
// can read it.
struct FakeIcon : tray::TrayIcon {
    explicit FakeIcon(int& adds) : adds(adds) {}
    bool Add(const wxIcon& icon, const std::wstring& text) override {
        ++adds;
        tip = text;
        // An invalid wxIcon makes Add fail and leaves the fake hidden.
        shown = icon.IsOk();
        return shown;
    }
    bool Remove() override {
        shown = false;
        return true;
    }
    bool IsShown() const override { return shown; }
    tray::Backend Kind() const override { return tray::Backend::StatusIcon; }
    int& adds;
    std::wstring tip;
    bool shown = false;
};

class TrayWndTest : public ::testing::Test {
protected:
    CTrayWnd* MakeTray() {
        // A plain pointer, because a wxWidgets window is ended with Destroy and not by a smart
        // pointer. The icon factory ignores the handlers, as the tests call the tray's methods
        // themselves.
        auto* tray = new CTrayWnd(host, &ProgramBundle(), [this](tray::Handlers) {
            return std::make_unique<FakeIcon>(adds);
        });
        EXPECT_TRUE(tray->CreateTrayWindow());
        return tray;
    }
    FakeHost host;
    int adds = 0;
};

TEST(TrayMenu, EnablesTheFrameCommandsAndMakesAboutTheDefault) {
    // The screen capture is offered only where a capture back end answers.
    for (const bool canCapture : {true, false}) {
        const auto items = LoadTrayMenu(&ProgramBundle(), canCapture);
        ASSERT_FALSE(items.empty());
        std::vector<int> enabled;
        int defaults = 0;
        for (const auto& item : items) {
            // Entries with command 0 are passed over.
            if (item.command && item.enabled) enabled.push_back(item.command);
            if (item.isDefault) {
                EXPECT_EQ(item.command, kTrayAbout);
                ++defaults;
            }
        }
        // Sorted, so the check does not depend on the menu's order; only 2109 comes and goes with
        // canCapture.
        std::sort(enabled.begin(), enabled.end());
        const std::vector<int> expected =
            canCapture ? std::vector<int>{2109, 2110, 2111, 2112, 2113} : std::vector<int>{2110, 2111, 2112, 2113};
        EXPECT_EQ(enabled, expected);
        EXPECT_EQ(defaults, 1);
    }

    ResourceModule empty;
    EXPECT_TRUE(LoadTrayMenu(&empty).empty());  // no menu: nothing is shown
}

TEST_F(TrayWndTest, IconFollowsTheOptionAndNeverShowsTheWindow) {
    CTrayWnd* tray = MakeTray();
    EXPECT_EQ(tray->GetTitle(), "Lumvue-Tray");
    tray->RefreshTrayIcon();
    EXPECT_EQ(adds, 0);
    EXPECT_FALSE(tray->HasTrayIcon());

    host.showIcon = true;
    tray->RefreshTrayIcon();
    EXPECT_EQ(adds, 1);
    EXPECT_TRUE(tray->HasTrayIcon());

    host.showIcon = false;
    tray->RefreshTrayIcon();
    EXPECT_FALSE(tray->HasTrayIcon());
    Settle(3);
    EXPECT_FALSE(tray->IsShown());
    tray->Destroy();
    Settle(3);
}

TEST_F(TrayWndTest, ClicksHandOverAndCommandsReachTheHost) {
    CTrayWnd* tray = MakeTray();
    tray->OnIconLeftDown();
    tray->OnIconDoubleClick();  // the new frame comes after the click's activation
    auto* handOver = new wxThreadEvent(wxEVT_THREAD, int(instance::kForwardCommandLine));
    handOver->SetString(L"/tray \"/home/a b/pic.jpg\"");
    // wxQueueEvent takes ownership of the event and delivers it later, from the event loop.
    wxQueueEvent(tray, handOver);
    tray->OnCommand(kTrayNewViewer);
    tray->OnCommand(kTrayAbout);
    tray->OnCommand(kTrayScreenCapture);  // nothing to capture with: nothing happens
    host.canCapture = true;
    tray->OnCommand(kTrayScreenCapture);
    Settle(5);
    // The direct calls are noted at once. The double click came second, yet its "browser" stands
    // fifth, because it waits for Settle; it was queued before the hand-over and so precedes it.
    EXPECT_EQ(host.calls, (std::vector<std::wstring>{L"activate", L"viewer", L"about", L"capture", L"browser",
                                                     L"hand-over /tray \"/home/a b/pic.jpg\""}));
    tray->Destroy();
    Settle(3);
}

TEST_F(TrayWndTest, ExitClosesTheWindowOnlyWhenEveryFrameClosed) {
    // The weak reference turns null when the window is deleted, which is how the test sees that
    // Exit ended it; no Destroy is needed here.
    wxWeakRef<CTrayWnd> tray = MakeTray();
    host.framesClose = false;
    tray->OnCommand(kTrayExit);
    Settle(3);
    ASSERT_TRUE(tray);  // a frame refused: the program keeps running

    host.showIcon = true;
    tray->RefreshTrayIcon();
    host.framesClose = true;
    tray->OnCommand(kTrayExit);
    Settle(3);
    EXPECT_FALSE(tray);
    // One "close" for each Exit: the refused one and the one that went through.
    EXPECT_EQ(host.calls, (std::vector<std::wstring>{L"close", L"close"}));
}

}  // namespace
}  // namespace
}  // namespace TrayWndTest_cpp
