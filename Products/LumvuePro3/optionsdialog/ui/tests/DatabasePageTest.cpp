// The catalog page reached through the browser frame's Tools > Options...: the enabling rules, a
// catalog folder in another letter case stored with its message, the date mode written on an
// otherwise unchanged OK, and EXIF import's change bit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "LooksRight.h"
#include "AppInterface/ILumvueApp.h"
#include "OptionsDialog/OptionsPageTable.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "OptionsDialogUI/OptionsNewDatabaseDlg.h"
#include "OptionsTestHelpers.h"
#include "PageTesting.h"
#include "Options/FileListOptions.h"
#include "Options/GlobalOptions.h"
#include "Options/Options.h"
#include "PickerAnswer.h"
#include "ReferenceImage.h"
#include "ToolsOptions.h"
#include "WindowTesting.h"

namespace DatabasePageTest_cpp {
namespace {
namespace {

using namespace options_testing;
using Page = COptionsNewDatabaseDlg;

// The application as far as the page asks: the program-wide options with the catalog folder.
class FakeApp : public ILumvueApp {
public:
    // The options member is built before the body runs, so the application is published only once
    // its global options exist. The destructor puts null back, which means the object has to be
    // declared before the dialog runs and stay alive until it has closed.
    explicit FakeApp(const std::wstring& key) : global(key) { SetLumvueApp(this); }
    ~FakeApp() override { SetLumvueApp(nullptr); }
    std::wstring GetKeyPath() const override { return L""; }
    int GetBrowserFrameCount() const override { return 1; }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr&) override { return false; }
    std::vector<IBrowser*> GetOtherFrames(IBrowser*) const override { return {}; }
    void CloseFrameRecord(IBrowser*) override {}
    CGlobalOptions* GetGlobalOptions() const override { return &global; }
    // Mutable because GetGlobalOptions is const yet hands out a pointer through which the page
    // writes the folder.
    mutable CGlobalOptions global;
};

class DatabasePageTest : public testing::Test {
protected:
    void SetUp() override {
        // The handler list is shared by the whole process, so the lookup keeps a second test from
        // adding another PNG handler.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        UseTestResources();
        // mkdtemp replaces the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/lumvue-database-ui-XXXXXX";
        m_folder = ::mkdtemp(pattern);
        // On a file system that tells letter case apart these are two separate folders, so the
        // picker can be answered with CATALOG while Catalog is the stored one.
        fs::create_directories(m_folder / "Catalog");
        fs::create_directories(m_folder / "CATALOG");
    }
    void TearDown() override { fs::remove_all(m_folder); }
    fs::path m_folder;
};

}  // namespace

// The folder in another letter case, picked in the folder picker: stored, with the message.
TEST_F(DatabasePageTest, FolderInAnotherCaseIsStored) {
    FakeApp app(L"Software\\Vyk Systems\\DatabasePageFolderTest");
    // Set before the dialog opens, because the page's folder label is expected to show it from the
    // start.
    app.global.SetDBPath((m_folder / "Catalog").wstring());
    PageMessages messages;
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\DatabasePageFolderTest", nullptr, [&](COptionsDlg& dialog, Page& page) {
            EXPECT_EQ(page.FindWindow(Page::kFolder)->GetLabel(), (m_folder / "Catalog").string());
            EXPECT_TRUE(page.FindWindow(Page::kExcludedFolders)->IsEnabled());
            // Put in place before the click, since the click opens the picker and the answer has
            // to be waiting by then.
            PickerAnswer answer((m_folder / "CATALOG").string());
            Click(&page, Page::kPickFolder);
            EXPECT_TRUE(answer.seen) << "the folder picker was shown";
            EXPECT_EQ(page.FindWindow(Page::kFolder)->GetLabel(), (m_folder / "CATALOG").string());
            Click(&dialog, wxID_OK);
            // The whole list is compared, so a missing message fails and so does a second one,
            // whether it came at the pick or at OK.
            EXPECT_EQ(messages.shown, std::vector<std::wstring>{LoadResourceString(nullptr, Page::kNewFolderMessage)});
        });
    // Read from the program-wide options after the dialog has closed; the folder is not part of
    // the option groups handed to the dialog.
    std::wstring stored;
    app.global.GetDBPath(stored);
    EXPECT_EQ(stored, (m_folder / "CATALOG").wstring());
}

// The boxes enable their controls; an unchanged OK still writes the date mode without marking the
// page; EXIF import switched on reports its own bit.
TEST_F(DatabasePageTest, EnablingDateModeAndExif) {
    FakeApp app(L"Software\\Vyk Systems\\DatabasePageRulesTest");
    app.global.SetDBPath(L"/tmp/Catalogs/Default");  // a folder of its own for the picture
    // Declared outside because the dialog can be asked for its flags only inside the callbacks,
    // while the checks follow after each run.
    int flags = 0;
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\DatabasePageRulesTest",
        [&](COptions& options) {
            auto lock = options.GetFileListOptions().Lock();
            // Mode 3 has to appear as a ticked date box with kDateRadio2 chosen, which also
            // enables the date control.
            lock->m_dbDateMode = 3;
            lock->m_importExifMetadata = 0;
            // The low half comes first, then the high half. A fixed moment keeps the date and time
            // controls the same from run to run, and the picture with them.
            lock->m_specificDateTime = FILETIME{0, 0x01D00000};
        },
        [&](COptionsDlg& dialog, Page& page) {
            EXPECT_TRUE(dynamic_cast<wxCheckBox*>(page.FindWindow(Page::kDateMode))->GetValue());
            EXPECT_TRUE(dynamic_cast<wxRadioButton*>(page.FindWindow(Page::kDateRadio2))->GetValue());
            EXPECT_TRUE(page.FindWindow(Page::kDate)->IsEnabled());
            EXPECT_TRUE(page.FindWindow(Page::kBackupInterval)->IsEnabled());
            // Taken before the first toggle, so the picture shows the seeded state.
            ShootPage(dialog, "options-catalog");
            // Toggled off here and on again below, which checks the disabling and still leaves the
            // box as it was found for the OK.
            ToggleBox(page, Page::kBackupReminder);
            EXPECT_FALSE(page.FindWindow(Page::kBackupInterval)->IsEnabled());
            EXPECT_FALSE(page.FindWindow(Page::kIntervalLabel)->IsEnabled());
            ToggleBox(page, Page::kBackupReminder);
            ToggleBox(page, Page::kDateMode);
            for (int id : {Page::kDateRadio0, Page::kDateRadio1, Page::kDateRadio2, Page::kDate, Page::kTime})
                EXPECT_FALSE(page.FindWindow(id)->IsEnabled()) << id;
            // Back on before OK. Left off, the page would no longer stand for mode 3 and the check
            // after OK could not expect it.
            ToggleBox(page, Page::kDateMode);
            // Changes the stored mode behind the page's back: the group now holds 0 while the
            // controls still stand for 3. If OK skipped the write because nothing was edited, the
            // 0 would remain and the next check would fail.
            dialog.GetOptions()->GetFileListOptions().Lock()->m_dbDateMode = 0;
            Click(&dialog, wxID_OK);
            EXPECT_EQ(dialog.GetOptions()->GetFileListOptions().Lock()->m_dbDateMode, 3) << "written on every OK";
            EXPECT_EQ(page.GetModified(), 0);
            flags = dialog.GetChangeFlags();
        });
    // Masked, so other change bits may be set without failing the test.
    EXPECT_EQ(flags & int(kChangeDatabaseAlternative), 0);
    // No seeding step this time: the run relies on the EXIF value 0 left under the same key by the
    // first run. Starting from 1, the toggle would switch the import off instead.
    RunToolsOptions<Page>(L"Software\\Vyk Systems\\DatabasePageRulesTest", nullptr,
                          [&](COptionsDlg& dialog, Page& page) {
                              ToggleBox(page, Page::kImportExif);
                              Click(&dialog, wxID_OK);
                              flags = dialog.GetChangeFlags();
                          });
    EXPECT_EQ(flags & int(kChangeDatabaseAlternative), int(kChangeDatabaseAlternative)) << "switched on";
}

// Restore shows the default folder and the restore column, clears the date mode and disables its
// controls, and writes nothing; Cancel keeps the stored folder.
TEST_F(DatabasePageTest, RestoreWritesNothing) {
    FakeApp app(L"Software\\Vyk Systems\\DatabasePageRestoreTest");
    app.global.SetDBPath((m_folder / "Catalog").wstring());
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\DatabasePageRestoreTest",
        [&](COptions& options) {
            auto lock = options.GetFileListOptions().Lock();
            // Both values differ from what restore shows: mode 2 against a cleared date box, EXIF
            // import 0 against a ticked one. Seeding the defaults would let the test pass even if
            // restore did nothing.
            lock->m_dbDateMode = 2;
            lock->m_importExifMetadata = 0;
        },
        [&](COptionsDlg& dialog, Page& page) {
            // Changes the reminder first, so that the enabled interval checked below is the work
            // of restore.
            ToggleBox(page, Page::kBackupReminder);
            page.RestoreDefaults();
            EXPECT_EQ(page.FindWindow(Page::kFolder)->GetLabel().ToStdWstring(), CDatabasePageValues::DefaultFolder());
            EXPECT_FALSE(dynamic_cast<wxCheckBox*>(page.FindWindow(Page::kDateMode))->GetValue());
            EXPECT_TRUE(dynamic_cast<wxRadioButton*>(page.FindWindow(Page::kDateRadio0))->GetValue());
            for (int id : {Page::kDateRadio0, Page::kDateRadio1, Page::kDateRadio2, Page::kDate, Page::kTime})
                EXPECT_FALSE(page.FindWindow(id)->IsEnabled()) << id;
            // Unlike the date controls, the interval comes back enabled, because restore ticks the
            // reminder box again.
            EXPECT_TRUE(page.FindWindow(Page::kBackupInterval)->IsEnabled());
            EXPECT_TRUE(dynamic_cast<wxCheckBox*>(page.FindWindow(Page::kImportExif))->GetValue());
            Click(&dialog, wxID_CANCEL);
            // The box showed ticked a moment ago, yet the group still holds the seeded 0: restore
            // changed the controls alone.
            EXPECT_EQ(dialog.GetOptions()->GetFileListOptions().Lock()->m_importExifMetadata, 0);
        });
    std::wstring stored;
    app.global.GetDBPath(stored);
    EXPECT_EQ(stored, (m_folder / "Catalog").wstring());
}

}  // namespace
}  // namespace DatabasePageTest_cpp
