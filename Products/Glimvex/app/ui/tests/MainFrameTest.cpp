// The main frame under Xvfb with a view that records what reaches it: every command of the menus
// and bars to its operation, confirmation first where leaving the image is at stake, the deferrals
// while the view's threads run, Escape, full screen, hand-overs, removed drives, the folder watch
// and the layout of the bars.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/toplevel.h>

#include "Controls/menus/BCMenu.h"
#include "GlimvexApp/ViewerSettings.h"
#include "GlimvexAppUI/MainFrameWnd.h"
#include "GlimvexFramework/App.h"
#include "GlimvexWindowTesting.h"
#include "ImageLib/DIBManager.h"
#include "Registry/RegistryStore.h"

namespace MainFrameTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace glimvex_testing;

namespace {

// Records every operation by name; its answers are the test's.
class RecordingView : public CFrameView {
public:
    // The log is held by reference and belongs to the fixture, so it has to outlive the view. The
    // 10 by 10 size is a placeholder; the layout test relies on the frame giving the view its real
    // rectangle.
    RecordingView(CMainFrameWnd& frame, std::wstring path, std::vector<std::string>& log)
        : path_(std::move(path)), log_(log) {
        CreateEx(0, L"View", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame.GetHwnd(), 0, nullptr);
    }
    // The entry is written first, so "deleted" in the log marks the moment the frame gave the view
    // up. Tests use it to tell a replaced or closed view from one that was only asked to stop.
    ~RecordingView() override {
        log_.push_back("deleted");
        if (GetHwnd()) Destroy();
    }
    const std::wstring& GetCurrentPath() const override { return path_; }
    // Every command is offered, so a command that fails to arrive was held back by the frame and
    // not by the view.
    bool Offers(UINT) const override { return true; }
    // The question is logged before the answer is given, so a test can see that it was asked even
    // when the answer is no.
    bool ConfirmLeaveImage() override {
        log_.push_back("confirm");
        return confirm;
    }
    bool IsDiscoveryRunning() const override { return discovering; }
    // The action is only stored. It is never carried out and `discovering` stays as it is, so a
    // test can look through `pending` in the order the frame deferred things.
    void StopDiscovery(PendingAction action) override {
        pending.push_back(action);
        log_.push_back("StopDiscovery " + std::to_string(action.kind));
    }
    void StartDiscovery() override { log_.push_back("StartDiscovery"); }
    // Each look uses up one count: with busyChecks at 3 the answers are true, true, true, then
    // false. This lets a test fix how often the frame must look again before it may go on.
    bool IsReadAheadBusy() const override {
        if (busyChecks > 0) return --busyChecks, true;
        return false;
    }
    void StopReadAhead() override { log_.push_back("StopReadAhead"); }
    void StartReadAhead() override { log_.push_back("StartReadAhead"); }
    void ApplyBackground() override { log_.push_back("ApplyBackground"); }
    void Reload() override { log_.push_back("Reload"); }
    // Leaves no entry, because a refit during layout would upset the tests that compare the whole
    // log or expect it to be empty.
    void Refit() override {}
    void OnFolderChanged() override { log_.push_back("OnFolderChanged"); }
    void Print() override { log_.push_back("Print"); }
    // The argument goes into the entry since several commands share this operation and differ only
    // in the number: 4403 gives "SetWallpaper 1" and 4405 gives "SetWallpaper -1".
    void SetWallpaper(int how) override { log_.push_back("SetWallpaper " + std::to_string(how)); }
    void ZoomIn() override { log_.push_back("ZoomIn"); }
    void ZoomOut() override { log_.push_back("ZoomOut"); }
    void ActualSize() override { log_.push_back("ActualSize"); }
    void FitImage() override { log_.push_back("FitImage"); }
    void Refresh() override { log_.push_back("Refresh"); }
    void CopyToClipboard() override { log_.push_back("CopyToClipboard"); }
    void ToggleFullScreen() override { log_.push_back("ToggleFullScreen"); }
    void SaveImage(int how) override { log_.push_back("SaveImage " + std::to_string(how)); }
    void GoPrevious() override { log_.push_back("GoPrevious"); }
    void GoNext() override { log_.push_back("GoNext"); }
    void GoFirst() override { log_.push_back("GoFirst"); }
    void GoLast() override { log_.push_back("GoLast"); }
    void GoPage(UINT command) override { log_.push_back("GoPage " + std::to_string(command)); }
    void DeleteCurrent() override { log_.push_back("DeleteCurrent"); }
    void RotateRight() override { log_.push_back("RotateRight"); }
    void RotateLeft() override { log_.push_back("RotateLeft"); }
    void OpenInMainProgram() override { log_.push_back("OpenInMainProgram"); }
    void OpenInMainProgramPlain() override { log_.push_back("OpenInMainProgramPlain"); }
    void PerformAssociations() override { log_.push_back("PerformAssociations"); }
    void ShowOptions() override { log_.push_back("ShowOptions"); }
    // Key codes are logged in decimal, then every message goes on to the base class, so recording
    // changes nothing about how the window behaves.
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KEYDOWN) log_.push_back("key " + std::to_string(wParam));
        if (message == WM_SYSKEYDOWN) log_.push_back("alt key " + std::to_string(wParam));
        return CWin::WndProc(message, wParam, lParam);
    }

    // A plain yes is the default, so tests that don't care about the confirmation are never held
    // up by it.
    bool confirm = true;
    bool discovering = false;
    // Mutable because the const query IsReadAheadBusy counts it down.
    mutable int busyChecks = 0;
    std::vector<PendingAction> pending;

private:
    std::wstring path_;
    std::vector<std::string>& log_;
};

// Each test gets its own temporary directory with a registry and a pictures folder, and a frame
// whose outside contacts (view, file dialog, main program, messages, About box) are callbacks that
// write to one log. Tests send commands or messages to the frame and then read that log, the
// settings or the windows.
class MainFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitDIBManager(); }
    void SetUp() override {
        char pattern[] = "/tmp/lumvue-mainframe-XXXXXX";
        // mkdtemp writes the generated name into the buffer, so the pattern must be a writable
        // array and not a string literal pointer.
        dir_ = ::mkdtemp(pattern);
        fs::create_directories(dir_ / "reg");
        fs::create_directories(dir_ / "pictures/sub");
        ::setenv("LUMVUE_REGISTRY_DIR", (dir_ / "reg").c_str(), 1);
        // The directory differs from test to test within one process, so the hives are closed on
        // both sides of the change: here after the variable is set, in TearDown before it is
        // removed.
        registry::CloseHives();
        picture_ = (dir_ / "pictures/a.jpg").wstring();
        // One byte is enough, as the recording view never decodes the file. The other pictures the
        // tests name, such as b.jpg, are not even created.
        std::ofstream(dir_ / "pictures/a.jpg") << "x";
        CApp::SetLanguageModule(&ViewerBundle());
        BCMenu::SetResourceModule(&ViewerBundle());
        settings_.SetDefaults();
        settings_.ViewWndPosX = 30;
        settings_.ViewWndPosY = 40;
        settings_.ViewWndWidth = 700;
        settings_.ViewWndHeight = 500;
        // Tests that store the placement expect 5 here afterwards, so starting from 1 makes the
        // store visible.
        settings_.PViewWndPos = 1;
        frame_ = std::make_unique<CMainFrameWnd>(settings_, L"SOFTWARE\\Lumvue Tests\\Frame");
        // The frame receives ownership of the view while view_ keeps a plain pointer to it. Every
        // new view replaces that pointer, so after a replacement view_ means the new one; after a
        // close without a successor it must not be used.
        frame_->makeView = [this](CMainFrameWnd& frame, const std::wstring& path, int) {
            auto view = std::make_unique<RecordingView>(frame, path, log_);
            view_ = view.get();
            log_.push_back("new " + fs::path(path).filename().string());
            return view;
        };
        // The ending alone decides, which is what sends e.pdf down the other path in the hand-over
        // test.
        frame_->isViewable = [](const std::wstring& path) { return path.ends_with(L".jpg"); };
        // Logs the folder the dialog would start in and answers with chosen_. No test sets
        // chosen_, so the frame sees a cancelled dialog.
        frame_->chooseFile = [this](const std::wstring& folder) {
            log_.push_back("open dialog in " + fs::path(folder).filename().string());
            return chosen_;
        };
        // Only the first argument is logged, by file name; at() throws if the frame hands over an
        // empty list.
        frame_->handToMainProgram = [this](const std::vector<std::wstring>& args) {
            log_.push_back("main program " + fs::path(args.at(0)).filename().string());
        };
        frame_->showMessage = [this](UINT text, UINT caption) {
            log_.push_back("message " + std::to_string(text) + "/" + std::to_string(caption));
        };
        frame_->showAbout = [this] { log_.push_back("about"); };
        ASSERT_TRUE(frame_->Create());
    }
    void TearDown() override {
        // The frame goes first, while the log, the language modules and the registry are still
        // there. log_ is declared after frame_ and would be destroyed before it, yet a view dying
        // with the frame still writes its "deleted" entry.
        frame_.reset();
        Pump(50);
        BCMenu::SetResourceModule(nullptr);
        CApp::SetLanguageModule(nullptr);
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        std::error_code error;
        // The overload with an error code is used so that a failed clean-up doesn't throw out of
        // TearDown.
        fs::remove_all(dir_, error);
    }
    // The condition is never true, so the event loop runs for the whole time. That suits checks
    // that something does not happen, where there is nothing to wait for.
    static void Pump(int ms = 30) { PumpUntil([] { return false; }, ms); }
    // Brings the frame to a settled start: open the picture, wait until the window is on the
    // screen, run the loop a little longer for work queued by the first show, then empty the log.
    // Without the last step the entries of opening would mix with those of the test.
    void Show() {
        frame_->OpenPath(picture_);
        ASSERT_NE(view_, nullptr);
        PumpUntil([this] { return frame_->GetHwnd()->IsShownOnScreen(); });
        Pump(100);
        log_.clear();
    }
    // Calls the handler directly with a notification code of 0, so the effect can be checked on
    // the next line without running the loop.
    void Command(UINT id) { frame_->OnCommand(MAKEWPARAM(int(id), 0), 0); }
    bool Logged(const std::string& entry) const {
        return std::find(log_.begin(), log_.end(), entry) != log_.end();
    }

    // Declared first, so the application object exists before the frame and is destroyed after it.
    CApp app_;
    fs::path dir_;
    std::wstring picture_;
    std::wstring chosen_;
    glimvex::ViewerSettings settings_;
    std::unique_ptr<CMainFrameWnd> frame_;
    // Not owned; see makeView in SetUp.
    RecordingView* view_ = nullptr;
    std::vector<std::string> log_;
};

}  // namespace

TEST_F(MainFrame, EveryCommandReachesItsViewOperationAndConfirmedOnesOnlyAfterAYes) {
    Show();
    struct Row {
        UINT command;
        const char* operation;
        // True where the frame must ask the view with ConfirmLeaveImage before passing the command
        // on.
        bool confirmed;
    };
    // Some operations have two ids, for example 32798 and 32815, and both must arrive.
    // DeleteCurrent is listed as unconfirmed: the frame passes it on without asking to leave the
    // image.
    const Row rows[] = {
        {4400, "Print", true},           {4403, "SetWallpaper 1", true},    {4404, "SetWallpaper 0", true},
        {4405, "SetWallpaper -1", true}, {32772, "SetWallpaper 16", true},  {4406, "ZoomOut", false},
        {4407, "ZoomIn", false},         {4408, "ActualSize", false},       {32803, "FitImage", false},
        {4410, "Refresh", true},         {4414, "CopyToClipboard", false},  {4415, "ToggleFullScreen", false},
        {4416, "SaveImage 1", false},    {4417, "GoPrevious", false},       {4418, "GoNext", false},
        {4420, "GoFirst", false},        {4421, "GoLast", false},           {4422, "GoPage 4422", true},
        {4425, "GoPage 4425", true},     {32796, "RotateRight", false},     {32797, "RotateLeft", false},
        {32798, "OpenInMainProgramPlain", true}, {32815, "OpenInMainProgramPlain", true},
        {32801, "OpenInMainProgram", true},      {32804, "OpenInMainProgram", true},
        {32800, "PerformAssociations", false},   {32802, "ShowOptions", false},
        {32778, "DeleteCurrent", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        for (bool yes : {true, false}) {
            // Emptied for each answer, otherwise the entry from the yes round would satisfy the
            // check in the no round.
            log_.clear();
            view_->confirm = yes;
            Command(row.command);
            const bool reached = Logged(row.operation);
            // With a yes every operation arrives; with a no only the unconfirmed ones do. For 4400
            // and a no, "confirm" is logged but "Print" is not, while 4406 logs "ZoomOut" either
            // way and never "confirm".
            EXPECT_EQ(reached, yes || !row.confirmed) << "answer " << yes;
            EXPECT_EQ(Logged("confirm"), row.confirmed);
        }
    }
    // The fit commands keep one of their two items checked.
    EXPECT_TRUE(frame_->GetMenu()->GetMenuState(32803, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(frame_->GetMenu()->GetMenuState(4408, MF_BYCOMMAND) & MF_CHECKED);
    // In the table 32803 comes after 4408, so fitting was the last choice made, and this is the
    // mode it leaves behind.
    EXPECT_EQ(frame_->GetFitMode(), 3);
    // Notification codes above 1 are not commands.
    log_.clear();
    // The high word holds 2 here. The same id with 0 reached GoNext in the loop above, so only the
    // code can be what stops it.
    frame_->OnCommand(MAKEWPARAM(4418, 2), 0);
    EXPECT_TRUE(log_.empty());
    // The About box, from both of its ids.
    Command(104);
    Command(106);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "about"), 2);
}

TEST_F(MainFrame, WithoutAViewItsCommandsAreIgnoredAndTheFrameOnesStillWork) {
    Show();
    Command(32781);  // the view closes, the open dialog follows
    Pump();
    // From here on view_ points to a deleted object, so the rest of the test goes through the
    // frame alone.
    EXPECT_EQ(frame_->GetView(), nullptr);
    EXPECT_TRUE(Logged("deleted"));
    EXPECT_TRUE(Logged("open dialog in ")) << "no view: no folder of its own";
    log_.clear();
    // Both confirmed and unconfirmed commands are tried. The log has to stay wholly empty: with no
    // view there is nobody to ask either.
    for (UINT command : {4400u, 4406u, 4417u, 4418u, 32796u, 32802u, 32778u, 4415u}) Command(command);
    EXPECT_TRUE(log_.empty());
    // The tool bars' buttons and the menu's items of the view are grey.
    EXPECT_TRUE(frame_->GetMenu()->GetMenuState(4418, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(frame_->GetFirstToolBar().GetButtonState(4418) & glimvex::kButtonEnabled);
    // A cancelled open dialog without a view ends the viewer.
    Command(4427);
    Pump(100);
    EXPECT_TRUE(frame_->IsClosed());
}

TEST_F(MainFrame, WhileTheViewsThreadsRunReplacingAndClosingWait) {
    Show();
    // While discovery is reported as running, each of the four requests below must end in
    // StopDiscovery with a description of what to do later, and none may be carried out.
    view_->discovering = true;
    const std::wstring other = (dir_ / "pictures/b.jpg").wstring();
    frame_->WndProc(WM_CLOSE, 0, 0);
    Command(32781);
    // This one is queued, unlike the direct calls around it, so the loop has to run before
    // OpenPath for the hand-over to be third in `pending`.
    PostMessageWithText(frame_->GetHwnd(), CMainFrameWnd::kHandOverMessage, 77, other);
    Pump();
    frame_->OpenPath(other);
    // An ASSERT, because the lines below index into the vector.
    ASSERT_EQ(view_->pending.size(), 4u);
    EXPECT_EQ(view_->pending[0].kind, PendingAction::kClose);
    EXPECT_EQ(view_->pending[1].kind, PendingAction::kCloseView);
    EXPECT_EQ(view_->pending[2].kind, PendingAction::kHandOver);
    // The number that came with the message is kept next to the path, so the hand-over can be
    // resumed in full.
    EXPECT_EQ(view_->pending[2].number, 77u);
    EXPECT_EQ(view_->pending[2].path, other);
    EXPECT_EQ(view_->pending[3].kind, PendingAction::kOpen);
    EXPECT_EQ(view_->pending[3].path, other);
    EXPECT_FALSE(frame_->IsClosed());
    EXPECT_FALSE(Logged("deleted")) << "never while a thread of it runs";

    // Read-ahead busy for three more looks: the replacement is posted again until it is idle.
    view_->discovering = false;
    view_->busyChecks = 3;
    // The quotes around the path must be stripped: left in, the file name read back below would
    // end in a quote. The first of the three busy looks happens inside this call, so the old view
    // is still there on the next line.
    frame_->OpenPath(L"\"" + other + L"\"");
    EXPECT_FALSE(Logged("deleted"));
    PumpUntil([this] { return Logged("new b.jpg"); }, 2000);
    // One stop request for each busy answer: looks one to three find it busy, the fourth finds it
    // idle and the view is replaced.
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "StopReadAhead"), 3);
    EXPECT_TRUE(Logged("deleted"));
    EXPECT_EQ(fs::path(frame_->GetView()->GetCurrentPath()).filename(), "b.jpg");
    // The first view of this frame was opened by Show, this is the second, and the tag tells them
    // apart.
    EXPECT_EQ(frame_->GetView()->GetTag(), 2);
    // The first show of the new view.
    PumpUntil([this] { return Logged("Reload"); }, 1000);
    EXPECT_TRUE(Logged("ApplyBackground"));

    // A close while read-ahead is busy: deferred until it is idle, then done.
    log_.clear();
    // view_ is the view of b.jpg by now, as makeView has replaced the pointer. Two busy answers
    // mean two stop requests before the close goes through, counted from the log emptied above.
    view_->busyChecks = 2;
    frame_->WndProc(WM_CLOSE, 0, 0);
    EXPECT_FALSE(frame_->IsClosed());
    PumpUntil([this] { return frame_->IsClosed(); }, 2000);
    EXPECT_TRUE(frame_->IsClosed());
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "StopReadAhead"), 2);
}

TEST_F(MainFrame, EscapeClosesAWindowAndOnlyLeavesFullScreen) {
    Show();
    // A refusal to leave the image keeps the frame.
    view_->confirm = false;
    // Outside full screen Escape means closing, which asks the view first. The loop then runs on,
    // so that a close that was queued in spite of the no would show.
    frame_->WndProc(WM_KEYDOWN, VK_ESCAPE, 1);
    Pump(100);
    EXPECT_FALSE(frame_->IsClosed());
    EXPECT_TRUE(Logged("confirm"));

    // Only the flag is set, without SetFullScreen, so the bars and the window stay as they were
    // and just the handling of keys and commands is tested.
    settings_.FullScreen = 1;
    log_.clear();
    frame_->WndProc(WM_KEYDOWN, VK_ESCAPE, 1);
    frame_->WndProc(WM_SYSKEYDOWN, 'F', 1);  // Alt is swallowed in full screen
    Pump(100);
    // The whole log is compared, which also proves that no confirmation was asked and that the Alt
    // key never reached the view.
    EXPECT_EQ(log_, std::vector<std::string>{"ToggleFullScreen"});
    // The bars' toggles do nothing in full screen.
    Command(32788);
    // Both settings start at 1 and must still be 1 after the two toggles.
    Command(32795);
    EXPECT_EQ(settings_.ShowStatus, 1);
    EXPECT_EQ(settings_.ShowToolbar, 1);
    settings_.FullScreen = 0;

    // Other keys go to the view.
    log_.clear();
    frame_->WndProc(WM_KEYDOWN, VK_RIGHT, 1);
    // The view receives the key unchanged, and the frame does nothing else with it.
    EXPECT_EQ(log_, std::vector<std::string>{"key " + std::to_string(VK_RIGHT)});

    view_->confirm = true;
    frame_->WndProc(WM_KEYDOWN, VK_ESCAPE, 1);
    PumpUntil([this] { return frame_->IsClosed(); }, 1000);
    EXPECT_TRUE(frame_->IsClosed());
    // The placement of the normal frame is in the settings.
    EXPECT_EQ(settings_.PViewWndPos, 5);
    // The size is the one SetUp put into the settings, so a round of showing and closing must not
    // make the window grow or shrink.
    EXPECT_EQ(settings_.ViewWndWidth, 700);
    EXPECT_EQ(settings_.ViewWndHeight, 500);
}

TEST_F(MainFrame, FullScreenSavesThePlacementAndGivesItBack) {
    Show();
    // Differs from the rectangle in SetUp in all four numbers, so the values checked below can
    // only come from the window itself.
    frame_->GetHwnd()->SetSize(60, 70, 720, 520);
    Pump(100);
    settings_.ViewWndWidth = 1;  // stale values are replaced
    frame_->SetFullScreen(true);
    Pump(200);
    EXPECT_EQ(settings_.FullScreen, 1);
    // The rectangle is the one the window had before it filled the screen, which is why it must be
    // stored before the switch.
    EXPECT_EQ(settings_.ViewWndPosX, 60);
    EXPECT_EQ(settings_.ViewWndPosY, 70);
    EXPECT_EQ(settings_.ViewWndWidth, 720);
    EXPECT_EQ(settings_.ViewWndHeight, 520);
    EXPECT_EQ(settings_.PViewWndPos, 5);
    EXPECT_FALSE(frame_->GetMenuBar().GetHwnd()->IsShown());
    EXPECT_FALSE(frame_->GetStatusBar().GetHwnd()->IsShown());
    EXPECT_TRUE(frame_->GetMenu()->GetMenuState(4415, MF_BYCOMMAND) & MF_CHECKED);

    // A close in full screen keeps the rectangle and stores the remembered show state.
    settings_.PViewWndPos = 1;
    // The show state was set back to 1 just above, so the 5 must be written by this call. The
    // width stays 720: storing the size of the full screen window would lose the normal one.
    frame_->SavePlacement();
    EXPECT_EQ(settings_.PViewWndPos, 5);
    EXPECT_EQ(settings_.ViewWndWidth, 720);

    frame_->SetFullScreen(false);
    Pump(200);
    EXPECT_EQ(settings_.FullScreen, 0);
    // Only the size is compared, not the position.
    const wxRect back = frame_->GetHwnd()->GetRect();
    EXPECT_EQ(back.width, 720);
    EXPECT_EQ(back.height, 520);
    EXPECT_TRUE(frame_->GetMenuBar().GetHwnd()->IsShown());
    EXPECT_TRUE(frame_->GetStatusBar().GetHwnd()->IsShown());
    EXPECT_FALSE(frame_->GetMenu()->GetMenuState(4415, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(MainFrame, BarsAcrossTheTopTheStatusBarBelowAndTheViewBetween) {
    Show();
    const wxSize client = frame_->GetHwnd()->GetClientSize();
    const wxRect menu = frame_->GetMenuBar().GetHwnd()->GetRect();
    const wxRect first = frame_->GetFirstToolBar().GetHwnd()->GetRect();
    const wxRect second = frame_->GetSecondToolBar().GetHwnd()->GetRect();
    const wxRect status = frame_->GetStatusBar().GetHwnd()->GetRect();
    const wxRect view = view_->GetHwnd()->GetRect();
    EXPECT_EQ(menu.GetTop(), 0);
    EXPECT_EQ(menu.width, client.x);
    EXPECT_EQ(menu.height, frame_->GetMenuBar().GetButtonHeight() + 2);
    // GetBottom and GetRight of a wxRect are the last row and column inside it, hence the added 1.
    // A menu bar at 0 with a height of 24 has its bottom at 23, and the tool bar must start at 24.
    EXPECT_EQ(first.GetTop(), menu.GetBottom() + 1);
    EXPECT_EQ(first.GetLeft(), 0);
    EXPECT_EQ(first.GetRight() + 1, second.GetLeft());
    EXPECT_EQ(second.GetRight() + 1, client.x) << "right-aligned";
    // The second tool bar gets exactly the width it asks for and the first takes what is left, so
    // the two fill the client width with neither gap nor overlap.
    EXPECT_EQ(second.width, frame_->GetSecondToolBar().GetMaxWidth());
    EXPECT_EQ(view.GetTop(), first.GetBottom() + 1);
    EXPECT_EQ(view.GetBottom() + 1, status.GetTop());
    EXPECT_EQ(status.GetBottom() + 1, client.y);

    // Without the tool bars and the status bar the view takes their room; the check marks follow.
    Command(32795);
    Command(32788);
    Pump(100);
    EXPECT_EQ(settings_.ShowToolbar, 0);
    EXPECT_EQ(settings_.ShowStatus, 0);
    EXPECT_FALSE(frame_->GetMenu()->GetMenuState(32795, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(frame_->GetMenu()->GetMenuState(32788, MF_BYCOMMAND) & MF_CHECKED);
    const wxRect bare = view_->GetHwnd()->GetRect();
    // Compared with the menu rectangle taken before the change, so the menu bar must also have
    // stayed where it was.
    EXPECT_EQ(bare.GetTop(), menu.GetBottom() + 1);
    EXPECT_EQ(bare.GetBottom() + 1, client.y);

    // The tool tips come from the bundle, by command.
    struct Row {
        UINT command;
        const wchar_t* text;
    };
    for (const Row& row : {Row{4418, L"Next picture (Right)"}, Row{32804, L"Open the picture in Lumvue Pro"},
                           Row{4412, L""}}) {
        // Zeroed, so a text pointer found afterwards was set by the handler. It is checked for
        // null first because building a wstring from a null pointer is undefined.
        NMTTDISPINFOW info{};
        info.hdr = {frame_->GetFirstToolBar().GetHwnd(), row.command, TTN_GETDISPINFOW};
        frame_->OnNotify(0, &info);
        ASSERT_NE(info.lpszText, nullptr);
        EXPECT_EQ(std::wstring(info.lpszText), row.text);
    }
    // The image commands grey together.
    frame_->EnableImageCommands(true);
    // The argument works the other way round from what the method's name suggests: true greys the
    // commands and false gives them back. Going to the next picture (4418) is not among them and
    // stays enabled.
    EXPECT_TRUE(frame_->GetMenu()->GetMenuState(4407, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(frame_->GetFirstToolBar().GetButtonState(32797) & glimvex::kButtonEnabled);
    EXPECT_TRUE(frame_->GetFirstToolBar().GetButtonState(4418) & glimvex::kButtonEnabled);
    frame_->EnableImageCommands(false);
    EXPECT_FALSE(frame_->GetMenu()->GetMenuState(4407, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(frame_->GetFirstToolBar().GetButtonState(32797) & glimvex::kButtonEnabled);
}

TEST_F(MainFrame, HandOversOpenAViewableFileAndPassAnyOtherOn) {
    Show();
    const std::wstring other = (dir_ / "pictures/c.jpg").wstring();
    PostMessageWithText(frame_->GetHwnd(), CMainFrameWnd::kHandOverMessage, 5, other);
    PumpUntil([this] { return Logged("new c.jpg"); }, 1000);
    EXPECT_TRUE(Logged("new c.jpg"));
    EXPECT_FALSE(frame_->IsClosed());

    // A refusal to leave the image keeps it.
    log_.clear();
    // view_ is now the view of c.jpg, whose answer counts for the next hand-over.
    view_->confirm = false;
    PostMessageWithText(frame_->GetHwnd(), CMainFrameWnd::kHandOverMessage, 6, (dir_ / "pictures/d.jpg").wstring());
    Pump(100);
    EXPECT_FALSE(Logged("new d.jpg"));
    view_->confirm = true;

    // The ending is not viewable, so the file goes to the main program and the frame closes,
    // without a new view being made.
    PostMessageWithText(frame_->GetHwnd(), CMainFrameWnd::kHandOverMessage, 7, (dir_ / "pictures/e.pdf").wstring());
    PumpUntil([this] { return frame_->IsClosed(); }, 1000);
    EXPECT_TRUE(Logged("main program e.pdf"));
    EXPECT_TRUE(frame_->IsClosed()) << "the viewer closes itself";
}

TEST_F(MainFrame, ARemovedDriveUnderTheShownFileClosesItOnce) {
    Show();
    const std::wstring pictures = (dir_ / "pictures").wstring();
    struct Row {
        // Shown in the trace of a failed check.
        const char* what;
        std::wstring root;
        int event;
        bool closes;
    };
    // The second root lacks the last letter of the folder's name, so it is a prefix of the file's
    // path as text but no folder above it. The third has the right folder and the wrong event. The
    // closing row has to be last, because it takes away the view that the others need.
    const Row rows[] = {
        {"another mount", L"/media/elsewhere", 128, false},
        {"a name that only starts alike", pictures.substr(0, pictures.size() - 1), 128, false},
        {"an added drive", pictures, 256, false},
        {"the file's drive, about to go", dir_.wstring(), 64, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        log_.clear();
        // Sent twice in a row: the second message finds no view left, so the user must see one
        // notice and not two.
        PostMessageWithText(frame_->GetHwnd(), CMainFrameWnd::kDriveMessage, WPARAM(row.event), row.root);
        PostMessageWithText(frame_->GetHwnd(), CMainFrameWnd::kDriveMessage, WPARAM(row.event), row.root);
        Pump(100);
        EXPECT_EQ(std::count(log_.begin(), log_.end(), "message 198/210"), row.closes ? 1 : 0);
        EXPECT_EQ(Logged("deleted"), row.closes);
    }
    EXPECT_EQ(frame_->GetView(), nullptr);
    // A slash at the end of the root makes no difference, the root directory holds everything, and
    // a name that merely begins alike (usb2 and usb) does not count.
    EXPECT_TRUE(PathLiesBelow(L"/media/usb/a.jpg", L"/media/usb/"));
    EXPECT_TRUE(PathLiesBelow(L"/media/usb/a.jpg", L"/"));
    EXPECT_FALSE(PathLiesBelow(L"/media/usb2/a.jpg", L"/media/usb"));
}

TEST_F(MainFrame, TwentyFilesInASubfolderAreOneFolderChange) {
    Show();
    frame_->RestartFolderWatch();
    // Without a running watch the wait below would only time out, so the test stops here.
    ASSERT_TRUE(frame_->GetFolderWatcher().IsWatching());
    // Each temporary stream closes its file at once, giving a quick burst of changes one level
    // below the folder of the shown picture.
    for (int i = 0; i < 20; ++i) std::ofstream(dir_ / "pictures/sub" / ("f" + std::to_string(i) + ".jpg")) << i;
    PumpUntil([this] { return Logged("OnFolderChanged"); }, 4000);
    Pump(2000);  // nothing more follows
    // The first change is waited for and then the loop runs two more seconds, so a second report
    // that came late would be counted too.
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "OnFolderChanged"), 1);
    EXPECT_FALSE(frame_->GetFolderWatcher().IsWatching()) << "stopped until the view watches again";
}

TEST_F(MainFrame, TheAssociationCheckRunsOnceWhenAskedAndItsAnswerIsStoredHere) {
    int started = 0;
    std::thread check;
    // Like the frame's real check, the answer comes from another thread. The thread gets its own
    // copy of `store`, as this callback may have returned before it runs; `started` and `check`
    // are captured by reference and live until the end of the test.
    frame_->startAssociationCheck = [&](int flag, shell::AssociationCheck::Store store) {
        ++started;
        EXPECT_EQ(flag, 1);
        check = std::thread([store] { store(0); });  // answered "do not check again"
    };
    settings_.VerifyFileAssocs = 1;
    frame_->SetTimer(CMainFrameWnd::kAssociationTimer, 10);
    PumpUntil([this] { return settings_.VerifyFileAssocs == 0; }, 2000);
    // Guarded because the thread exists only if the callback ran: joining an empty thread throws,
    // and destroying a running one ends the program.
    if (check.joinable()) check.join();
    EXPECT_EQ(settings_.VerifyFileAssocs, 0u);
    // Long enough for several periods of the 10 ms timer, so a timer that kept starting checks
    // would be noticed.
    Pump(100);
    EXPECT_EQ(started, 1) << "once";
    // With the flag clear nothing is checked.
    frame_->SetTimer(CMainFrameWnd::kAssociationTimer, 10);
    Pump(100);
    EXPECT_EQ(started, 1);
}

TEST_F(MainFrame, AltAloneWorksTheMenuBarAndAltWithAnotherKeyGoesToTheView) {
    Show();
    frame_->WndProc(WM_SYSKEYDOWN, VK_MENU, 0x20000001);
    // The menu bar is worked on the release, not on the press, since only then is it known that no
    // other key came in between.
    frame_->WndProc(WM_KEYUP, VK_MENU, LPARAM(0xC0000001u));
    Pump(100);
    EXPECT_EQ(frame_->GetMenuBar().Keys().HotItem(), 0) << "the first item is hot";
    // Puts the bar back to no hot item; otherwise the -1 expected at the end could not tell a
    // quiet bar from one left hot here.
    frame_->GetMenuBar().SetHotItem(-1);  // the bar's own keys are its tests'

    // Alt+O is no mnemonic of the bar: the view has it, and the release does not work the bar.
    log_.clear();
    frame_->WndProc(WM_SYSKEYDOWN, VK_MENU, 0x20000001);
    // This key between press and release is what turns the Alt into a combination, so the release
    // that follows must leave the bar alone.
    frame_->WndProc(WM_SYSKEYDOWN, 'O', 0x20000001);
    frame_->WndProc(WM_KEYUP, VK_MENU, LPARAM(0xC0000001u));
    Pump(100);
    EXPECT_EQ(frame_->GetMenuBar().Keys().HotItem(), -1);
    // to_string takes the character as an int, so the entry looked for is "alt key 79".
    EXPECT_TRUE(Logged("alt key " + std::to_string('O')));
}

}  // namespace
}  // namespace MainFrameTest_cpp
