// The caption dialog's remembered place and results, and the storage-model warning's answers
// with and without the save dialog behind it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include "BrowserUI/SetCaptionDlg.h"
#include "BrowserUI/StorageModelWarningDlg.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "ImageSaving/SaveAs.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace CaptionAndStorageDialogsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Drives the two dialogs modally and checks what they show, answer and store. A suite-wide
// temporary folder holds the registry hives, the journal and the pictures, and one plug-in manager
// serves all the tests. Each test starts with a shown parent frame and no stored dialog position.
// Work on an open dialog is queued before the modal loop starts and runs inside it, so the call
// that shows the dialog returns only once that queued work has ended it. Results are then read
// from the dialog, the registry or the written file.
constexpr const wchar_t* kAppKey = L"Software\\Vyk Systems\\Lumvue Test\\Captions";

class BrowserDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/lumvue-dialogs-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        // mkdtemp fills in the template in place, so tmpl now holds the name of the folder that
        // was made.
        dir_ = new fs::path(tmpl);
        fs::create_directories(*dir_ / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (*dir_ / "hives").c_str(), 1);
        // Closed after the variable is set, so that a hive opened from here on is looked for in
        // the test's folder and not in one opened earlier.
        registry::CloseHives();
        InitDIBManager();
        wxInitAllImageHandlers();
        manager_ = new CPlugInManager;
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Test";
        host.versionText = L"3.0";
        host.defaultFolders = false;
        host.journalFolder = (*dir_ / "journal").string();
        manager_->Init(host, 1);
        manager_->SetQuietMode();
        manager_->AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        manager_->LoadPlugIns();
        SetImagePlugInManager(manager_);
    }
    static void TearDownTestSuite() {
        // The global pointer is cleared before the manager is deleted, so nothing can reach it
        // through a dangling pointer.
        SetImagePlugInManager(nullptr);
        delete manager_;
        registry::CloseHives();
        fs::remove_all(*dir_);
        delete dir_;
        ::unsetenv("LUMVUE_REGISTRY_DIR");
    }
    void SetUp() override {
        // Removes the position an earlier test may have stored; otherwise the outcome would depend
        // on the order of the tests. If the key does not exist yet, the open fails and there is
        // nothing to remove.
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kAppKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, L"SetCaptionDlgLeft");
            RegDeleteValueW(key, L"SetCaptionDlgTop");
            RegCloseKey(key);
        }
        parent_ = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(100, 80), wxSize(600, 400));
        parent_->Show();
        Settle(5);
    }
    void TearDown() override {
        // StorageModelAnswers installs a callback that refers to its own local variable, so the
        // hooks must be dropped before another test could call them.
        SetSaveAsUi({});
        parent_->Destroy();
        Settle(2);
    }

    // Runs the dialog modally; `inside` acts while it is shown and ends it.
    static int RunModal(wxDialog& dialog, std::function<void()> inside) {
        // Queued before ShowModal, because that call blocks: the modal loop is what runs this
        // lambda. The dialog may be captured by reference since it outlives the loop. The wait is
        // bounded at 100 rounds, after which `inside` runs regardless.
        wxTheApp->CallAfter([&dialog, inside] {
            for (int i = 0; i < 100 && !(dialog.IsShown() && dialog.IsModal()); ++i) Settle(1);
            inside();
        });
        return dialog.ShowModal();
    }

    // Answers -999 both for a missing key and for a missing value, so a test can tell "never
    // stored" from a real position. The cast through int32_t brings back negatives: 0xFFFFFFFF
    // reads as -1.
    static int Stored(const wchar_t* name) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return -999;
        DWORD type = 0, value = 0, size = sizeof value;
        const LONG rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        return rc == ERROR_SUCCESS ? int(int32_t(value)) : -999;
    }
    // Creates the key if needed, since no dialog may have written to it yet.
    static void Store(int left, int top) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD l = DWORD(left), t = DWORD(top);
        RegSetValueExW(key, L"SetCaptionDlgLeft", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&l), sizeof l);
        RegSetValueExW(key, L"SetCaptionDlgTop", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&t), sizeof t);
        RegCloseKey(key);
    }

    // A small JPEG of the test's own.
    static DirEntryRefCountPtr Picture(const std::string& name) {
        wxImage picture(64, 48);
        picture.SetRGB(wxRect(0, 0, 64, 48), 30, 120, 200);
        const fs::path path = *dir_ / name;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(picture.SaveFile(path.string(), wxBITMAP_TYPE_JPEG));
        return DirEntryRefCountPtr(new CDirEntry(path.wstring(), FindData{win::Utf8ToWide(name)}));
    }

    // Shared by the whole suite: made in SetUpTestSuite and deleted in TearDownTestSuite, so a
    // test must not replace or free them.
    static fs::path* dir_;
    static CPlugInManager* manager_;
    wxFrame* parent_ = nullptr;
};

fs::path* BrowserDialogs::dir_ = nullptr;
CPlugInManager* BrowserDialogs::manager_ = nullptr;

}  // namespace

TEST_F(BrowserDialogs, CaptionDialogOpensCentredThenWhereItWasMoved) {
    // Filled while the dialog is open and compared after it has closed.
    wxPoint first, centre;
    {
        CSetCaptionDlg dialog(parent_, kAppKey);
        dialog.SetCaption(L"Harbour at dusk");
        dialog.SetLabel(L"Caption of 3 pictures:");
        RunModal(dialog, [&] {
            first = dialog.GetPosition();
            const wxRect p = parent_->GetRect();
            // Half the spare width and height is added to the parent's corner. With a parent at x
            // 100 and 600 wide, a dialog 300 wide would belong at 100 + (600 - 300) / 2 = 250.
            centre = wxPoint(p.x + (p.width - dialog.GetSize().x) / 2, p.y + (p.height - dialog.GetSize().y) / 2);
            EXPECT_EQ(dialog.GetCaptionEdit()->GetStringSelection(), "Harbour at dusk") << "all selected";
            EXPECT_EQ(wxWindow::FindFocus(), dialog.GetCaptionEdit());
            EXPECT_EQ(dialog.FindWindow(CSetCaptionDlg::kLabel)->GetLabel(), "Caption of 3 pictures:");
            EXPECT_FALSE(dialog.GetApplyToAllBox()->IsShown());
            // Gives a wrongly stored first placement time to reach the registry; without the pause
            // the next check could pass too early.
            Settle(10);
            EXPECT_EQ(Stored(L"SetCaptionDlgLeft"), -999) << "the first placement is not stored";
            dialog.Move(40, 60);
            // Polls until the moved position arrives, for at most 200 rounds, as the write need
            // not happen within Move itself.
            for (int i = 0; i < 200 && Stored(L"SetCaptionDlgLeft") != 40; ++i) Settle(1);
            dialog.EndModal(wxID_CANCEL);
        });
    }
    // One pixel of tolerance, because halving an odd difference may round either way.
    EXPECT_LE(std::abs(first.x - centre.x), 1);
    EXPECT_LE(std::abs(first.y - centre.y), 1);
    EXPECT_EQ(Stored(L"SetCaptionDlgLeft"), 40);
    EXPECT_EQ(Stored(L"SetCaptionDlgTop"), 60);

    CSetCaptionDlg again(parent_, kAppKey);
    RunModal(again, [&] {
        EXPECT_EQ(again.GetPosition(), wxPoint(40, 60));
        again.EndModal(wxID_CANCEL);
    });
}

TEST_F(BrowserDialogs, OnlyTheMinusOnePairCentresTheCaptionDialog) {
    // A single -1 is an ordinary coordinate, for instance on a screen that extends to the left, so
    // the dialog must open at exactly (-1, 200).
    Store(-1, 200);
    CSetCaptionDlg dialog(parent_, kAppKey);
    RunModal(dialog, [&] {
        EXPECT_EQ(dialog.GetPosition(), wxPoint(-1, 200));
        dialog.EndModal(wxID_CANCEL);
    });
}

TEST_F(BrowserDialogs, CaptionDialogAnswersItsTextAndTheBoxOnlyWhenShown) {
    // The box is ticked in both rounds, yet with show 0 the answer must be 0: a hidden box does
    // not count.
    for (int show : {0, 1}) {
        CSetCaptionDlg dialog(parent_, kAppKey);
        dialog.SetCaption(L"old");
        dialog.SetShowApplyToAll(show);
        const int result = RunModal(dialog, [&] {
            EXPECT_EQ(dialog.GetApplyToAllBox()->IsShown(), show != 0);
            dialog.GetCaptionEdit()->ChangeValue("Quay, morning");
            dialog.GetApplyToAllBox()->SetValue(true);  // checked by code even when hidden
            // Sends the click straight to the OK button's handlers, so no real mouse input is
            // needed.
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog.FindWindow(wxID_OK));
            dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
        });
        EXPECT_EQ(result, wxID_OK);
        std::wstring caption;
        dialog.GetCaption(caption);
        EXPECT_EQ(caption, L"Quay, morning");
        EXPECT_EQ(dialog.GetApplyToAll(), show);
    }
    // Cancel keeps the caption given.
    CSetCaptionDlg dialog(parent_, kAppKey);
    dialog.SetCaption(L"kept");
    RunModal(dialog, [&] {
        dialog.GetCaptionEdit()->ChangeValue("typed");
        dialog.EndModal(wxID_CANCEL);
    });
    std::wstring caption;
    dialog.GetCaption(caption);
    EXPECT_EQ(caption, L"kept");
}

TEST_F(BrowserDialogs, StorageModelAnswers) {
    const DirEntryRefCountPtr item = Picture("quay.jpg");
    const std::wstring own = item->GetPath(true);
    const std::wstring other = (*dir_ / "quay-copy.jpg").wstring();
    std::wstring chosen;
    SaveAsUi ui;
    // `chosen` is captured by reference, so the loop below can change the choice for each case
    // after the hooks are installed. An empty choice plays a cancelled save dialog.
    ui.chooseFile = [&chosen](CSaveAsRequest& request) {
        EXPECT_STREQ(request.dialogName, L"SaveOptions");
        if (chosen.empty()) return false;
        request.path = chosen;
        return true;
    };
    SetSaveAsUi(ui);
    // Expected answers: 0 for cancelled, 1 for going on with the file itself, 2 for saving under
    // another name. With allowSaveAs 0 the button gives 2 at once with an empty name, as no save
    // dialog is asked. Picking the item's own path counts as going on, hence 1 and no new name.
    const struct {
        int button;
        int allowSaveAs;
        std::wstring pick;  // the save dialog's choice; empty: cancelled
        int answer;
        std::wstring newName;
    } cases[] = {
        {wxID_CANCEL, 1, L"", 0, L""},
        {CStorageModelWarningDlg::kGoOnButton, 1, L"", 1, L""},
        {CStorageModelWarningDlg::kSaveAsButton, 0, L"", 2, L""},
        {CStorageModelWarningDlg::kSaveAsButton, 1, L"", 0, L""},
        {CStorageModelWarningDlg::kSaveAsButton, 1, other, 2, other},
        {CStorageModelWarningDlg::kSaveAsButton, 1, own, 1, L""},
    };
    for (const auto& c : cases) {
        chosen = c.pick;
        CStorageModelWarningDlg dialog(parent_);
        // Starts non-empty to show that the call clears the name whenever no new one results.
        std::wstring name = L"left over";
        // RunModal does not fit here, since ConfirmStorageModel shows the dialog itself; the click
        // is queued for the loop that it starts.
        wxTheApp->CallAfter([&dialog, &c] {
            for (int i = 0; i < 100 && !dialog.IsModal(); ++i) Settle(1);
            wxCommandEvent click(wxEVT_BUTTON, c.button);
            wxWindow* button = dialog.FindWindow(c.button);
            ASSERT_TRUE(button);
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
        });
        EXPECT_EQ(ConfirmStorageModel(dialog, item, parent_, name, c.allowSaveAs), c.answer) << c.button;
        EXPECT_EQ(name, c.newName);
    }
    EXPECT_TRUE(fs::exists(other)) << "the copy was written";
    // Decoding the copy shows that a complete picture of the same 64 by 48 size was written, not
    // just a file created.
    wxImage copy(wxString(other), wxBITMAP_TYPE_JPEG);
    EXPECT_EQ(copy.GetSize(), wxSize(64, 48));

    // No click is queued here, so the call has to return without showing the dialog; a modal loop
    // would have nothing to end it.
    CStorageModelWarningDlg unused(parent_);
    std::wstring name = L"x";
    EXPECT_EQ(ConfirmStorageModel(unused, DirEntryRefCountPtr(), parent_, name, 1), 0) << "no item";
    EXPECT_TRUE(name.empty());
}

}  // namespace
}  // namespace CaptionAndStorageDialogsTest_cpp
