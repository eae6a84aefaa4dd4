// The start-up wizard on the real WebKitGTK over a bundle of pages the tests write (and the
// program's own menu page, whose script marks the page shown): where it starts, how far Back and
// Next go, the menu's and the pages' links clicked through the pages' script, the two panels of
// preferences and what OK saves. WebKit runs in processes of its own: every step waits for the
// state it checks.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>

#include "BrowserUI/StartupHTMLCtrl.h"
#include "BrowserUI/StartupWizardDlg.h"
#include "Foundation/ItemIdList.h"
#include "Options/BrowserOptions.h"
#include "Options/DisplayOptions.h"
#include "Options/GlobalOptions.h"
#include "Options/Options.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"

namespace StartupWizardTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_frame::PumpUntil;

namespace {

// Each test opens the wizard over page files written by SetUp, moves through it by direct calls,
// queued events or real X clicks, and compares its page number, shown panel, browser addresses and
// options. Page contents and menu marks come from WebKit with a delay, so checks on them poll
// through PumpUntil, while the wizard's own state can be read straight after a direct call. The
// wizard is given plain pointers to the fixture's options, so it has to be gone before they are. A
// test that opens several wizards destroys each one, clears `wizard_` and yields before the next
// Open.
const std::wstring kKey = L"Software\\Lumvue Startup Wizard Test";

class StartupWizardTest : public testing_frame::FrameHarness {
protected:
    StartupWizardTest() : FrameHarness("lumvue-startup-wizard") {}

    static void SetUpTestSuite() {
        // Xvfb has no GL for WebKit's compositor; a container without user namespaces cannot
        // start WebKit's sandbox.
        setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
        // Runs a command that does nothing under bwrap, the helper WebKitGTK builds its sandbox
        // with. A status other than zero covers both a missing bwrap and one the container does
        // not permit.
        if (std::system("bwrap --ro-bind / / true >/dev/null 2>&1") != 0)
            setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
        testing_frame::UseStringTable(fs::path(LUMVUE_BUNDLE) / "strings.txt");
    }

    void SetUp() override {
        FrameHarness::SetUp();
        pages_ = folder_ / "bundle";
        // Made before the pages are written: an ofstream does not create folders and would fail
        // without a word.
        fs::create_directories(pages_ / "startup");
        // Eleven files, 0 to 10. The title carries the page number because PageShows reads it back
        // from the loaded document.
        for (int page = 0; page <= 10; ++page) {
            std::string body = "<p>Page " + std::to_string(page) + "</p>";
            // Only page 3 has the action links, so the test of content links goes there.
            if (page == 3)
                body += "<a id='convert' href='startup://action/database_conversion/'>convert</a>"
                        "<a id='catalog' href='startup://action/catalog_files/'>catalogue</a>";
            // The stream is a temporary and closes at the end of the statement, so the file is
            // complete before a wizard can load it.
            std::ofstream(StartupPagePath(pages_, page)) << "<title>Page " << page << "</title><body>" << body << "</body>";
        }
        fs::copy_file(fs::path(LUMVUE_BUNDLE).parent_path() / "startup" / "menu.html", StartupMenuPath(pages_));
        options_ = std::make_unique<COptions>(kKey);
        global_ = std::make_unique<CGlobalOptions>(kKey);
        frame_ = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(0, 0), wxSize(200, 200));
        frame_->Show();
    }
    void TearDown() override {
        // Destroy only schedules the deletion of a top-level window. The Yield below lets it
        // happen while the options the wizard points to still exist.
        if (wizard_) wizard_->Destroy();
        frame_->Destroy();
        wxTheApp->Yield(true);
        global_.reset();
        options_.reset();
        FrameHarness::TearDown();
    }

    // The wizard shown (not modal: the test drives it), its menu and first page loaded.
    CStartupWizardDlg& Open(bool viewer, bool foundCatalog, bool withOptions = true) {
        // Without options the wizard gets a null pointer in their place, while the global options
        // are passed in either case.
        wizard_ = new CStartupWizardDlg(frame_, viewer, foundCatalog, withOptions ? options_.get() : nullptr,
                                        global_.get(), pages_);
        // Commands are only recorded, so a test can compare which ones arrived and in what order.
        wizard_->SetFrameAction([this](int command) { actions_.push_back(command); });
        wizard_->AddPanels();
        wizard_->Show();
        // Loaded, as the menu's script tells: it has marked the page shown.
        EXPECT_TRUE(PumpUntil([&] { return MenuMarks(wizard_->CurrentPage()); }, std::chrono::seconds(30)));
        return *wizard_;
    }
    CStartupMenuBarCtrl* Menu() const { return wizard_->Menu(); }
    CStartupHTMLCtrl* Html() const { return static_cast<CStartupHTMLDlg*>(wizard_->Panel(kStartupHtmlPanel))->Html(); }
    std::wstring MenuUrl() const { return Menu()->GetBrowser()->GetCurrentURL().ToStdWstring(); }
    std::wstring PageUrl() const { return Html()->GetBrowser()->GetCurrentURL().ToStdWstring(); }
    // The menu's script has marked `page` as the current one.
    bool MenuMarks(int page) const {
        // The script returns the id of the marked link, "p4" for page 4, or an empty text when
        // none is marked yet. A script that cannot run also counts as not marked, so this can be
        // polled while the menu loads.
        wxString result;
        return Menu()->GetBrowser()->RunScript(
                   "document.querySelector('a.current') ? document.querySelector('a.current').id : ''", &result) &&
               result == "p" + std::to_string(page);
    }
    // A person's click on the element `id` of the page in `view`: its place read by the page's
    // own script, the click given by the X server (a click made by a script is not the user's and
    // does not leave the page for another scheme).
    static void ClickInPage(wxWebView* view, const std::string& id) {
        // The script returns the element's middle as "x,y" in whole pixels: left 10, width 41, top
        // 20 and height 16 give 30.5 and 28, so "31,28". The rectangle is relative to the visible
        // part of the page, so it matches the view's client coordinates without a correction for
        // scrolling.
        wxString box;
        ASSERT_TRUE(view->RunScript("(function(){var r=document.getElementById('" + id +
                                        "').getBoundingClientRect();return Math.round(r.left+r.width/2)+','+"
                                        "Math.round(r.top+r.height/2);})()",
                                    &box))
            << id << ": " << box;
        long x = 0, y = 0;
        ASSERT_TRUE(box.BeforeFirst(',').ToLong(&x) && box.AfterFirst(',').ToLong(&y)) << box;
        const wxPoint at = view->ClientToScreen(wxPoint(int(x), int(y)));
        // This waits for xdotool to finish but not for the program to handle the click, so callers
        // poll for the effect afterwards.
        ASSERT_EQ(std::system(("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1").c_str()), 0);
    }
    // The HTML panel's address is page `page`'s file, and its document is that page's.
    bool PageShows(int page) const {
        // The folder and slash in front keep page 0 from matching page 10: "/startup/10.html" does
        // not end in "/startup/0.html".
        const std::wstring tail = L"/startup/" + std::to_wstring(page) + L".html";
        const std::wstring url = PageUrl();
        wxString title;
        // The length is compared first, since the subtraction would wrap round for a shorter
        // address such as that of a blank page. The title is asked for as well because the address
        // alone does not prove that the page's document is the one loaded.
        return url.size() >= tail.size() && url.compare(url.size() - tail.size(), tail.size(), tail) == 0 &&
               Html()->GetBrowser()->RunScript("document.title", &title) && title == "Page " + std::to_string(page);
    }

    fs::path pages_;
    std::unique_ptr<COptions> options_;
    std::unique_ptr<CGlobalOptions> global_;
    wxFrame* frame_ = nullptr;
    // Null while no wizard is open. TearDown destroys whatever is left here, so a test that
    // destroys its wizard itself must clear this.
    CStartupWizardDlg* wizard_ = nullptr;
    std::vector<int> actions_;
};

TEST_F(StartupWizardTest, WithoutAnEarlierCatalogItStartsOnPageOneWithBackOff) {
    CStartupWizardDlg& wizard = Open(false, false);
    EXPECT_EQ(wizard.CurrentPage(), 1);
    EXPECT_FALSE(wizard.BackButton()->IsEnabled());
    EXPECT_TRUE(wizard.NextButton()->IsEnabled());
    // The menu page learns its state from the query in its address: no earlier catalog, page 1,
    // not the viewer.
    EXPECT_NE(MenuUrl().find(L"menu.html?founddb=0&pagenum=1&viewer=0"), std::wstring::npos) << MenuUrl();
    EXPECT_TRUE(PumpUntil([&] { return PageShows(1) && MenuMarks(1); }));
    // The menu offers no conversion without an earlier catalog.
    wxString hidden;
    ASSERT_TRUE(Menu()->GetBrowser()->RunScript("document.getElementById('p0').className", &hidden));
    EXPECT_EQ(hidden, "hidden");
    // Back on the first page changes nothing.
    wizard.Back();
    EXPECT_EQ(wizard.CurrentPage(), 1);
    EXPECT_FALSE(wizard.BackButton()->IsEnabled());
}

TEST_F(StartupWizardTest, WithAnEarlierCatalogItStartsOnPageZero) {
    CStartupWizardDlg& wizard = Open(false, true);
    // An earlier catalog puts page 0 in front of the others, so that is where Back is off.
    EXPECT_EQ(wizard.CurrentPage(), 0);
    EXPECT_FALSE(wizard.BackButton()->IsEnabled());
    EXPECT_NE(MenuUrl().find(L"founddb=1&pagenum=0"), std::wstring::npos) << MenuUrl();
    EXPECT_TRUE(PumpUntil([&] { return PageShows(0) && MenuMarks(0); }));
}

TEST_F(StartupWizardTest, TheBrowsersWizardReachesPageTenAndTheViewersStopsAtNine) {
    const struct {
        bool viewer;
        int last, lastPanel;
    } cases[] = {{false, 10, kStartupBackupPanel}, {true, 9, kStartupFolderPanel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewer ? "viewer" : "browser");
        CStartupWizardDlg& wizard = Open(c.viewer, false);
        while (wizard.NextButton()->IsEnabled()) wizard.Next();
        // The loop ends because Next goes off on the last page: nine steps from page 1 to 10 in
        // the browser, eight to page 9 in the viewer.
        EXPECT_EQ(wizard.CurrentPage(), c.last);
        EXPECT_EQ(wizard.ShownPanel(), c.lastPanel);
        EXPECT_TRUE(wizard.Panel(c.lastPanel)->IsShown());
        EXPECT_FALSE(wizard.Panel(kStartupHtmlPanel)->IsShown());
        EXPECT_TRUE(PumpUntil([&] { return MenuMarks(c.last); }));
        // Back from the last page enables Next again and shows the HTML page before the panels.
        while (wizard.CurrentPage() > 8) wizard.Back();
        // Page 8 is the last one shown as HTML, two steps back from page 10 and one from page 9.
        EXPECT_TRUE(wizard.NextButton()->IsEnabled());
        EXPECT_EQ(wizard.ShownPanel(), kStartupHtmlPanel);
        EXPECT_TRUE(PumpUntil([&] { return PageShows(8); }));
        // The next round opens another wizard, so this one is deleted first and its pointer
        // cleared.
        wizard_->Destroy();
        wizard_ = nullptr;
        wxTheApp->Yield(true);
    }
}

TEST_F(StartupWizardTest, MenuLinksShowTheirPageOrPanel) {
    CStartupWizardDlg& wizard = Open(false, false);
    ClickInPage(Menu()->GetBrowser(), "p4");
    ASSERT_TRUE(PumpUntil([&] { return PageShows(4); })) << PageUrl();
    EXPECT_EQ(wizard.CurrentPage(), 4);
    EXPECT_TRUE(wizard.BackButton()->IsEnabled());
    EXPECT_TRUE(wizard.NextButton()->IsEnabled());
    // The next click reads its position from the menu, so the menu has to be at rest: the mark set
    // and no load under way.
    EXPECT_TRUE(PumpUntil([&] { return MenuMarks(4) && !Menu()->GetBrowser()->IsBusy(); }));
    // "startup://9:prefs1/": the start folder's panel as page 9.
    ClickInPage(Menu()->GetBrowser(), "p9");
    ASSERT_TRUE(PumpUntil([&] { return wizard.CurrentPage() == 9; }));
    EXPECT_EQ(wizard.ShownPanel(), kStartupFolderPanel);
    EXPECT_TRUE(wizard.Panel(kStartupFolderPanel)->IsShown());
    EXPECT_FALSE(wizard.Panel(kStartupHtmlPanel)->IsShown());
    EXPECT_TRUE(PumpUntil([&] { return MenuMarks(9) && !Menu()->GetBrowser()->IsBusy(); }));
    // The last page's link disables Next; the first page's disables Back.
    ClickInPage(Menu()->GetBrowser(), "p10");
    ASSERT_TRUE(PumpUntil([&] { return wizard.CurrentPage() == 10; }));
    EXPECT_FALSE(wizard.NextButton()->IsEnabled());
    EXPECT_TRUE(PumpUntil([&] { return MenuMarks(10) && !Menu()->GetBrowser()->IsBusy(); }));
    ClickInPage(Menu()->GetBrowser(), "p1");
    // The wizard's page number and the loaded document change at different times, so both are
    // waited for.
    ASSERT_TRUE(PumpUntil([&] { return wizard.CurrentPage() == 1 && PageShows(1); }));
    EXPECT_FALSE(wizard.BackButton()->IsEnabled());
    EXPECT_TRUE(wizard.NextButton()->IsEnabled());
    // The menu itself stays the menu: its links never load.
    EXPECT_NE(MenuUrl().find(L"menu.html"), std::wstring::npos);
}

TEST_F(StartupWizardTest, APageOutsideTheWizardsPagesIsIgnored) {
    CStartupWizardDlg& wizard = Open(true, false);
    // Each is out of range for a viewer: its last page is 9, so 10 is refused here although the
    // browser has it, 11 is past both, and -1 lies before the first.
    for (int page : {10, 11, -1}) {
        // Created with new because wxQueueEvent takes ownership and deletes the event after
        // handling it.
        auto* event = new wxCommandEvent(EVT_STARTUP_GO_TO_PAGE, kStartupGoToPageMessage);
        event->SetInt(page);
        wxQueueEvent(&wizard, event);
    }
    // The events are only queued so far; they have to be handled before an unchanged page means
    // anything.
    testing_frame::Pump();
    EXPECT_EQ(wizard.CurrentPage(), 1);
    EXPECT_FALSE(wizard.BackButton()->IsEnabled());
    EXPECT_TRUE(wizard.NextButton()->IsEnabled());
}

TEST_F(StartupWizardTest, ContentLinksRunTheFramesActionsOutsideTheViewer) {
    for (bool viewer : {false, true}) {
        SCOPED_TRACE(viewer ? "viewer" : "browser");
        actions_.clear();
        CStartupWizardDlg& wizard = Open(viewer, false);
        wizard.GoToPage(3, kStartupHtmlPanel);
        ASSERT_TRUE(PumpUntil([&] { return PageShows(3); }));
        ClickInPage(Html()->GetBrowser(), "catalog");
        ClickInPage(Html()->GetBrowser(), "convert");
        // For the viewer the right result is that nothing happens, which cannot be waited for, so
        // a fixed time is given for a wrong action to arrive.
        testing_frame::Pump(std::chrono::milliseconds(200));
        if (viewer) {
            EXPECT_TRUE(actions_.empty());
        } else {
            EXPECT_TRUE(PumpUntil([&] { return actions_.size() == 2; }));
            // The commands come in the order of the clicks, the catalogue link before the
            // conversion link.
            EXPECT_EQ(actions_, (std::vector<int>{kStartupCatalogFoldersCommand, kStartupConvertCatalogCommand}));
            EXPECT_TRUE(wizard.IsShown());
        }
        // The links never load.
        EXPECT_TRUE(PageShows(3)) << PageUrl();
        wizard_->Destroy();
        wizard_ = nullptr;
        wxTheApp->Yield(true);
    }
}

TEST_F(StartupWizardTest, TheStartFolderChangesOnlyForAnotherFolder) {
    const std::wstring first = (folder_ / "first").wstring(), second = (folder_ / "second").wstring();
    fs::create_directories(first);
    fs::create_directories(second);
    {
        LPITEMIDLIST list = GetItemIdListFromPath(first.c_str());
        // Stored before the wizard opens, as the panel is expected to show this folder from the
        // start.
        options_->GetBrowserOptions().Lock()->SetDefaultFolderPIDL(list);
        FreeItemIdList(list);
    }
    CStartupWizardDlg& wizard = Open(false, false);
    auto* panel = static_cast<CStartupPrefs1Dlg*>(wizard.Panel(kStartupFolderPanel));
    EXPECT_EQ(panel->FolderText(), first);
    // Choosing the folder already set must not mark the wizard as changed, or OK would have
    // something to save.
    panel->ChooseFolder(first);
    EXPECT_FALSE(wizard.IsChanged());
    panel->ChooseFolder(second);
    EXPECT_TRUE(wizard.IsChanged());
    EXPECT_EQ(panel->FolderText(), second);
    LPITEMIDLIST stored = nullptr;
    // OK has not been pressed, so finding the second folder here shows that the panel writes its
    // choice to the options at once. The list handed out is the caller's to free.
    options_->GetBrowserOptions().Lock()->GetDefaultFolderPIDL(&stored);
    EXPECT_EQ(GetPathFromItemIdList(stored), second);
    FreeItemIdList(stored);
}

TEST_F(StartupWizardTest, TheBackupListShowsAndStoresTheReminder) {
    // Entry 0 stands for no reminder, whatever the interval: show 0 with interval 2 selects 0.
    // With the reminder on, the entry is the interval plus one, so 0 selects 1 and 5 selects 6.
    // Without options the list falls back to entry 4; the stored interval of 1 would have selected
    // 2.
    const struct {
        bool withOptions;
        int show, interval, entry;
    } cases[] = {{true, 0, 2, 0}, {true, 1, 0, 1}, {true, 1, 5, 6}, {false, 1, 1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.withOptions << c.show << c.interval);
        {
            // The block ends the hold on the display options before the wizard is opened to read
            // them.
            auto display = options_->GetDisplayOptions().Lock();
            display->m_showBackupReminder = c.show;
            display->m_backupTimeInterval = c.interval;
        }
        CStartupWizardDlg& wizard = Open(false, false, c.withOptions);
        auto* panel = static_cast<CStartupPrefs3Dlg*>(wizard.Panel(kStartupBackupPanel));
        EXPECT_EQ(panel->ReminderList()->GetSelection(), c.entry);
        wizard_->Destroy();
        wizard_ = nullptr;
        wxTheApp->Yield(true);
    }
    CStartupWizardDlg& wizard = Open(false, false);
    auto* panel = static_cast<CStartupPrefs3Dlg*>(wizard.Panel(kStartupBackupPanel));
    // The way back from entry to options: entry 3 turns the reminder on and stores interval 3 - 1
    // = 2.
    panel->ApplySelection(3);
    EXPECT_TRUE(wizard.IsChanged());
    auto display = options_->GetDisplayOptions().Lock();
    EXPECT_EQ(display->m_showBackupReminder, 1);
    EXPECT_EQ(display->m_backupTimeInterval, 2);
}

TEST_F(StartupWizardTest, TheCheckBoxWritesTheOptionAtOnceAndOkSavesOnlyChanges) {
    // Set before the wizard opens, so the check box starts ticked and clearing it is a real
    // change.
    global_->m_showStartupWizard = 1;
    CStartupWizardDlg& wizard = Open(false, false);
    auto* check = static_cast<wxCheckBox*>(wizard.FindWindow(CStartupWizardDlg::kShowAtStartId));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->GetValue());
    check->SetValue(false);
    // SetValue changes the box without sending an event, so the click's event is made and sent by
    // hand.
    wxCommandEvent toggled(wxEVT_CHECKBOX, CStartupWizardDlg::kShowAtStartId);
    toggled.SetEventObject(check);
    toggled.SetInt(0);
    check->GetEventHandler()->ProcessEvent(toggled);
    EXPECT_EQ(global_->m_showStartupWizard, 0);

    // Looks for one value that saving the options writes. A key that cannot be opened counts as
    // nothing stored.
    const auto stored = [] {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        // With no buffers given, the query only tells whether the value exists.
        const bool found = RegQueryValueExW(key, L"StartInLastDir", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(key);
        return found;
    };
    // OK with nothing changed stores nothing.
    const auto runToOk = [](CStartupWizardDlg& dialog, std::function<void()> before) {
        // Open has already shown the wizard without a modal loop, so it is hidden before ShowModal
        // shows it again.
        dialog.Hide();
        // Queued ahead of ShowModal, so `before` and the click on OK run inside the modal loop,
        // and the click ends it.
        dialog.CallAfter([&dialog, before] {
            before();
            testing_frame::Click(&dialog, wxID_OK);
        });
        return dialog.ShowModal();
    };
    EXPECT_EQ(runToOk(wizard, [] {}), wxID_OK);
    // The check box was toggled above, yet that does not count as a change for OK to save: its
    // option was already written on its own.
    EXPECT_FALSE(stored());
    wizard_->Destroy();
    wizard_ = nullptr;
    wxTheApp->Yield(true);
    CStartupWizardDlg& again = Open(false, false);
    // Choosing a backup entry marks the wizard as changed, and OK then stores the options. The
    // value looked for belongs to the start folder, so the save reaches beyond the group that was
    // edited.
    EXPECT_EQ(runToOk(again, [&] { static_cast<CStartupPrefs3Dlg*>(again.Panel(kStartupBackupPanel))->ApplySelection(2); }),
              wxID_OK);
    EXPECT_TRUE(stored());
}

TEST_F(StartupWizardTest, ThePanelsLookAsTheirReferences) {
    const fs::path fixed = folder_ / "Pictures";
    fs::create_directories(fixed);
    {
        // A folder of the same length every run: the panel shows its path.
        LPITEMIDLIST list = GetItemIdListFromPath(L"/usr/share");
        options_->GetBrowserOptions().Lock()->SetDefaultFolderPIDL(list);
        FreeItemIdList(list);
        // All that the panels display is fixed here, since any difference would show in the
        // pictures. The reminder with interval 2 selects entry 3.
        options_->GetBrowserOptions().Lock()->m_startInLastDir = 1;
        options_->GetDisplayOptions().Lock()->m_showBackupReminder = 1;
        options_->GetDisplayOptions().Lock()->m_backupTimeInterval = 2;
    }
    CStartupWizardDlg& wizard = Open(false, false);
    const struct {
        int page, panel;
        const char* reference;
    } panels[] = {{9, kStartupFolderPanel, "startup-wizard-start-folder"}, {10, kStartupBackupPanel, "startup-wizard-backup"}};
    for (const auto& p : panels) {
        SCOPED_TRACE(p.reference);
        wizard.GoToPage(p.page, p.panel);
        wxWindow* panel = wizard.Panel(p.panel);
        // The capture needs a panel that is really on the screen, not just one the wizard has
        // switched to.
        ASSERT_TRUE(PumpUntil([&] { return panel->IsShownOnScreen(); }));
        Settle(3);
        const wxImage shot = testing_frame::CaptureClient(panel);
        // Written before the comparison, so with the variable set the picture is there even when
        // it does not match its reference.
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) shot.SaveFile(wxString(dir) + "/" + p.reference + ".png", wxBITMAP_TYPE_PNG);
        EXPECT_TRUE(MatchesReference(shot, p.reference));
    }
}

}  // namespace
}  // namespace
}  // namespace StartupWizardTest_cpp
