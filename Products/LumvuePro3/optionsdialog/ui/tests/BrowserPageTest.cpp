// The browser page reached through the browser frame's Tools > Options...: the tray switches follow
// the tray icon box (unticking clears them), the folder picker runs in its modal loop and the
// chosen folder shows in the page, restore shows the pictures folder, and a folder of the namespace
// without a path shows its name.
#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "LooksRight.h"
#include "OptionsDialog/OptionsPageTable.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "OptionsDialogUI/OptionsNewBrowserDlg.h"
#include "OptionsTestHelpers.h"
#include "PickerAnswer.h"
#include "Options/BrowserOptions.h"
#include "Options/ItemIdListCheck.h"
#include "Options/Options.h"
#include "Options/SpecialFolders.h"
#include "ReferenceImage.h"
#include "ToolsOptions.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace BrowserPageTest_cpp {
namespace {
namespace {

using namespace options_testing;
using Page = COptionsNewBrowserDlg;

// Gives null both when the page has no child of that id and when the child is not a check box.
// Toggle tests for that; the tests that call GetValue on the result directly rely on the id being
// a check box of the page.
wxCheckBox* Box(wxWindow& page, int id) { return dynamic_cast<wxCheckBox*>(page.FindWindow(id)); }

// Flips the box the way a click would. SetValue sends no event in wxWidgets, so the page's handler
// would not run and the dependent controls would keep their old state; the event is therefore
// built by hand and carries the new value. The flip is relative, so the outcome of a series of
// calls depends on the state the box started in.
void Toggle(wxWindow& page, int id) {
    wxCheckBox* box = Box(page, id);
    ASSERT_NE(box, nullptr);
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetEventObject(box);
    event.SetInt(box->GetValue());
    box->GetEventHandler()->ProcessEvent(event);
}

class BrowserPageTest : public testing::Test {
protected:
    // The image handlers are one list for the whole process, so the PNG handler is added only when
    // no earlier test has done so.
    void SetUp() override {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        UseTestResources();
        // mkdtemp writes the unique name over the X's, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/lumvue-browser-ui-XXXXXX";
        m_folder = ::mkdtemp(pattern);
        fs::create_directories(m_folder / "Chosen");
    }
    void TearDown() override { fs::remove_all(m_folder); }
    fs::path m_folder;
};

}  // namespace

TEST_F(BrowserPageTest, TraySwitchesAndTheFolderPicker) {
    // Filled inside the dialog callback and compared once the run is over.
    std::wstring stored;
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\BrowserPageUiTest",
        [&](COptions& options) {
            // A fixed default folder, so that the picture does not depend on the machine.
            LPITEMIDLIST list = GetItemIdListFromPath(L"/usr/share/color/icc");
            options.GetBrowserOptions().Lock()->SetDefaultFolderPIDL(list);
            // The test frees the list it made; the setter does not take it over.
            FreeItemIdList(list);
        },
        [&](COptionsDlg& dialog, Page& page) {
            EXPECT_EQ(page.FindWindow(Page::kDefaultFolder)->GetLabel(), "/usr/share/color/icc");
            EXPECT_FALSE(page.FindWindow(Page::kRunInTray)->IsEnabled());
            Settle(5);
            const wxImage shot = Capture(&dialog, "options-browser");
            ASSERT_TRUE(shot.IsOk());
            EXPECT_TRUE(MatchesReference(shot, "options-browser"));
            EXPECT_TRUE(looks::ControlsInsideTheirWindows(&dialog));

            // The three boxes start unticked. The icon goes on and enables the two switches, both
            // are ticked, then the icon goes off again. Ticking them first is what gives the last
            // step something to clear: without it the two checks for false would pass on a page
            // that only disables.
            Toggle(page, Page::kShowTrayIcon);
            EXPECT_TRUE(page.FindWindow(Page::kRunInTray)->IsEnabled());
            EXPECT_TRUE(page.FindWindow(Page::kRunOnStartup)->IsEnabled());
            Toggle(page, Page::kRunInTray);
            Toggle(page, Page::kRunOnStartup);
            Toggle(page, Page::kShowTrayIcon);
            EXPECT_FALSE(page.FindWindow(Page::kRunInTray)->IsEnabled());
            EXPECT_FALSE(Box(page, Page::kRunInTray)->GetValue()) << "unticking the icon clears its switches";
            EXPECT_FALSE(Box(page, Page::kRunOnStartup)->GetValue());

            // The answer has to exist before the click, because the click does not return until
            // the picker's modal loop has ended.
            PickerAnswer answer((m_folder / "Chosen").string());
            Click(&page, Page::kPickFolder);
            EXPECT_TRUE(answer.seen) << "the folder picker was shown";
            EXPECT_EQ(page.FindWindow(Page::kDefaultFolder)->GetLabel(), (m_folder / "Chosen").string());
            Click(&dialog, wxID_OK);
            auto* options = dialog.GetOptions();
            // Starts as null and is filled by the getter; the list received is the test's to free.
            LPITEMIDLIST list = nullptr;
            options->GetBrowserOptions().Lock()->GetDefaultFolderPIDL(&list);
            stored = GetPathFromItemIdList(list);
            FreeItemIdList(list);
        });
    EXPECT_EQ(stored, win::Utf8ToWide((m_folder / "Chosen").string()));
}

TEST_F(BrowserPageTest, RestoreShowsThePicturesFolder) {
    // With no preset callback the page opens on what the options hold by themselves.
    RunToolsOptions<Page>(L"Software\\Vyk Systems\\BrowserPageRestoreUiTest", nullptr,
                          [&](COptionsDlg& dialog, Page& page) {
                              page.RestoreDefaults();
                              // The expected path is asked of the system at run time, since the
                              // pictures folder differs between users and machines.
                              LPITEMIDLIST pictures = nullptr;
                              ASSERT_TRUE(GetMyPicturesIDList(&pictures));
                              EXPECT_EQ(page.FindWindow(Page::kDefaultFolder)->GetLabel().ToStdWstring(),
                                        GetPathFromItemIdList(pictures));
                              FreeItemIdList(pictures);
                              EXPECT_FALSE(Box(page, Page::kExceptionFilter)->GetValue());
                              EXPECT_FALSE(Box(page, Page::kStartInLastDir)->GetValue());
                              Click(&dialog, wxID_CANCEL);
                          });
}

// A default folder without a file-system path, the namespace's computer or network, shows the
// name the address bar gives it.
TEST_F(BrowserPageTest, ANamespaceFolderShowsItsDisplayName) {
    InitSpecialFolders();  // as the program does at start
    std::wstring computer, network, parsing;
    GetComputerFolder(computer, parsing, nullptr);
    GetNetworkFolder(network, parsing, nullptr);
    // Each folder is paired with the name read for it above, and the dialog is run once for each
    // pair.
    for (const auto& [item, name] : {std::pair{VirtualItem::Computer, computer}, std::pair{VirtualItem::Network, network}}) {
        SCOPED_TRACE(int(item));
        // An empty name would match an empty label, so the comparison below would prove nothing.
        ASSERT_FALSE(name.empty());
        RunToolsOptions<Page>(
            L"Software\\Vyk Systems\\BrowserPageNamespaceUiTest",
            [item = item](COptions& options) {
                LPITEMIDLIST list = MakeVirtualItemIdList(item);
                options.GetBrowserOptions().Lock()->SetDefaultFolderPIDL(list);
                FreeItemIdList(list);
            },
            [name = name](COptionsDlg& dialog, Page& page) {
                EXPECT_EQ(page.FindWindow(Page::kDefaultFolder)->GetLabel().ToStdWstring(), name);
                Click(&dialog, wxID_CANCEL);
            });
    }
}

}  // namespace
}  // namespace BrowserPageTest_cpp
