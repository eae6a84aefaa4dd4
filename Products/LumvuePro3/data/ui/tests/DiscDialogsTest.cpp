/*
 * Tests the disc dialogs: choosing a drive, re-binding a catalogued disc, picking folders, naming
 * a disc and asking for one to be inserted. RootCatalog keeps the disc records in memory, so a
 * test can read back what a dialog stored. Press sends a button's event directly and its effect
 * can be checked on the next line; whatever depends on timers or queued events is awaited with
 * PumpUntil. Mostly the dialogs are not run modally, and each is released with Destroy.
 */
#include "DataUI/DiscDialogs.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/utils.h>

#include "Data/AssetStore.h"
#include "Data/CatalogSeam.h"
#include "Data/DiscIdentity.h"
#include "LooksRight.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "ReferenceImage.h"

namespace DiscDialogsTest_cpp {
namespace {
namespace {

using testing_frame::PumpUntil;

// Overrides just the two catalog calls for reading and editing roots and takes the rest from
// CNullCatalog.
struct RootCatalog : CNullCatalog {
    // The comma operator copies the list first and then returns the status.
    int32_t GetFolderRootList(std::vector<CDBFolderRootRec>& out) override { return out = roots, kCatalogCreated; }
    int32_t EditFolderRoot(const CDBFolderRootRec& record) override {
        // Replaces the record with the same ID as a whole; an unknown ID changes nothing and gives
        // an error status.
        for (auto& root : roots)
            if (root.ID == record.ID) return root = record, kCatalogCreated;
        return kCatalogNoDatabase;
    }
    void AddDisc(int64_t id, const wchar_t* name, const wchar_t* discID, const wchar_t* label) {
        CDBFolderRootRec root;
        root.ID = id;
        root.Name = root.SysPath = name;
        root.RootType = kNorrithRootType;
        root.DiscID = discID;
        root.VolumeLabel = label;
        roots.push_back(root);
    }
    std::vector<CDBFolderRootRec> roots;
};

// Clicks a button by sending its event. The enabled check is needed because an event sent this way
// would reach the handler of a disabled button too. A failed ASSERT leaves only this helper, not
// the calling test.
void Press(wxWindow* dialog, int id) {
    auto* button = dynamic_cast<wxButton*>(dialog->FindWindow(id));
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->IsEnabled()) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

TEST(DiscDialogs, ChooserListsOnlyDrivesThatReportTheirVolume) {
    // The first drive has 0 in the third field and is left out. The list therefore holds two
    // entries, and entry 1 is the third drive, /media/cd3.
    const std::vector<DiscDrive> drives = {
        {"/media/cd1", kDriveCdRom, 0, L"GONE"},
        {"/media/cd2", kDriveCdRom, 0x1234, L"HOLIDAY"},
        {"/media/cd3", kDriveCdRom, 0x5678, L"WORK"},
    };
    auto* dialog = new CMultipleCDNorrithChooserDialog(drives, nullptr);
    auto* combo = dynamic_cast<wxChoice*>(dialog->FindWindow(CMultipleCDNorrithChooserDialog::kComboID));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 2u);
    EXPECT_EQ(combo->GetString(0), L"HOLIDAY (/media/cd2)");
    EXPECT_EQ(combo->GetSelection(), 0);
    // Nothing counts as chosen until OK, even though the combo box already shows its first entry.
    EXPECT_EQ(dialog->GetSelection(), -1);
    combo->SetSelection(1);
    Press(dialog, wxID_OK);
    EXPECT_EQ(dialog->GetSelection(), 1);
    EXPECT_EQ(dialog->GetChosenRoot(), "/media/cd3");
    dialog->Destroy();
}

TEST(DiscDialogs, RebindKeepsOkDisabledUntilADiscIsChosen) {
    // With no discs in the catalog there is nothing to select, so OK stays off.
    RootCatalog empty;
    CAssetStore emptyStore(empty);
    auto* none = new CRebindNorrithDlg(emptyStore, L"0012-ABCD", L"NEW", L"", nullptr);
    EXPECT_EQ(none->List()->GetItemCount(), 0);
    EXPECT_FALSE(none->FindWindow(wxID_OK)->IsEnabled());
    none->Destroy();

    RootCatalog catalog;
    catalog.AddDisc(7, L"Summer", L"0000-0001", L"OLD");
    catalog.AddDisc(8, L"Winter", L"0000-0002", L"OLDER");
    CAssetStore store(catalog);
    auto* dialog = new CRebindNorrithDlg(store, L"0012-ABCD", L"NEW", L"note", nullptr);
    ASSERT_EQ(dialog->List()->GetItemCount(), 2);
    // Column 1 holds the disc id, here that of the second disc.
    EXPECT_EQ(dialog->List()->GetItemText(1, 1), L"0000-0002");
    EXPECT_FALSE(dialog->FindWindow(wxID_OK)->IsEnabled());
    dialog->List()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // The selection event may arrive late, so the enabled state is awaited.
    EXPECT_TRUE(PumpUntil([&] { return dialog->FindWindow(wxID_OK)->IsEnabled(); }));
    Press(dialog, wxID_OK);
    ASSERT_NE(dialog->GetChosenRoot(), nullptr);
    EXPECT_EQ(dialog->GetChosenRoot()->Name, L"Winter");
    // OK writes the new id and label into the chosen record; the other disc keeps its own.
    EXPECT_EQ(catalog.roots[1].DiscID, L"0012-ABCD");
    EXPECT_EQ(catalog.roots[1].VolumeLabel, L"NEW");
    EXPECT_EQ(catalog.roots[0].DiscID, L"0000-0001");
    dialog->Destroy();
}

TEST(DiscDialogs, FolderTreeChecksAsTheModelSays) {
    // root (none of its own) / A / A/B ; C without pictures anywhere
    CDiscContent record;
    // A reference into the record, so the selected flags that OK writes can be read through it at
    // the end.
    auto& nodes = record.Folders();
    nodes.resize(4);
    nodes[0].name = L"/media/cd";
    nodes[1].name = L"A";
    nodes[2].name = L"B";
    nodes[2].parentIndex = 1;
    nodes[3].name = L"C";
    for (int i : {0, 1, 2}) nodes[i].hasPictures = true;
    auto* dialog = new CSpecifyFoldersDlg(L"HOLIDAY", nullptr);
    EXPECT_TRUE(dialog->GetTitle().EndsWith(L" - HOLIDAY"));
    // The filter turns the root down, which is why its state is Unavailable although it is marked
    // as having pictures.
    dialog->SetRecord(record, [](const ImageFolder& n) { return n.name != L"/media/cd"; });
    EXPECT_FALSE(dialog->ItemOfNode(3).IsOk());  // no pictures in its tree: not shown
    // The tree counts its states from 0 and FolderCheck from 1, hence the added 1.
    auto state = [&](int node) { return dialog->Tree()->GetItemState(dialog->ItemOfNode(node)) + 1; };
    EXPECT_EQ(state(0), int(FolderCheck::Unavailable));
    EXPECT_EQ(state(2), int(FolderCheck::Unchecked));

    // Checking B alone makes both its parent A and the root above it partly checked.
    dialog->Toggle(dialog->ItemOfNode(2));
    EXPECT_EQ(state(2), int(FolderCheck::Checked));
    EXPECT_EQ(state(1), int(FolderCheck::Partly));
    EXPECT_EQ(state(0), int(FolderCheck::Partly));
    // The tree as the screen shows it: the toolkit's check marks in the three states.
    dialog->Tree()->ExpandAll();
    dialog->SetPosition(wxPoint(40, 40));
    dialog->Show();
    // The picture is copied from the screen, so the tree has to be visible there first.
    ASSERT_TRUE(PumpUntil([&] { return dialog->Tree()->IsShownOnScreen(); }));
    const auto grab = [&] {
        const wxRect shown = dialog->Tree()->GetScreenRect();
        wxBitmap shot(shown.width, shown.height, 24);
        {
            // The inner block ends the memory DC and so releases the bitmap before it is
            // converted.
            wxScreenDC screen;
            wxMemoryDC memory(shot);
            memory.Blit(0, 0, shown.width, shown.height, &screen, shown.x, shown.y);
        }
        return shot.ConvertToImage();
    };
    // The tree is drawn once two grabs in a row show the same rows with their check marks.
    wxImage tree = grab();
    ASSERT_TRUE(PumpUntil([&] {
        const wxImage previous = tree;
        tree = grab();
        // The readability test keeps two equal but still blank grabs from passing. The comparison
        // covers three bytes per pixel.
        return looks::TextIsReadable(tree, wxRect(tree.GetSize())) &&
               std::equal(tree.GetData(), tree.GetData() + tree.GetWidth() * tree.GetHeight() * 3, previous.GetData());
    }));
    EXPECT_TRUE(MatchesReference(tree, "disc-folder-tree"));
    // The folder names read well on the tree, and the dialog's controls lie inside it.
    EXPECT_TRUE(looks::TextIsReadable(tree, wxRect(tree.GetSize())));
    EXPECT_TRUE(looks::ControlsInsideTheirWindows(dialog));
    Press(dialog, CSpecifyFoldersDlg::kClearAllID);
    // With nothing checked below it, the root falls back from Partly to Unavailable.
    EXPECT_EQ(state(0), int(FolderCheck::Unavailable));
    EXPECT_EQ(state(1), int(FolderCheck::Unchecked));
    Press(dialog, CSpecifyFoldersDlg::kSelectAllID);
    EXPECT_EQ(state(1), int(FolderCheck::Checked));
    EXPECT_EQ(state(2), int(FolderCheck::Checked));
    Press(dialog, wxID_OK);
    // The root itself is never selected, only the folders the filter lets through.
    EXPECT_FALSE(nodes[0].selected);
    EXPECT_TRUE(nodes[1].selected);
    EXPECT_TRUE(nodes[2].selected);
    dialog->Destroy();
}

}  // namespace

namespace {

TEST(DiscDialogs, NamingChecksWhatIsTyped) {
    CDiscContent record;
    record.SetDiscID(L"0012-ABCD");
    auto* dialog = new CNorrithNameDlg(record, L"HOLIDAY", nullptr);
    EXPECT_EQ(dialog->Edit()->GetValue(), L"HOLIDAY");  // the label, as the record has no name yet
    std::vector<int> shown;
    // Collects the refusals in a list instead of opening a message box, which would wait for a
    // user.
    dialog->showError = [&](int id) { shown.push_back(id); };
    struct Case { std::wstring typed; int refusal; };
    // A refusal of 0 means the name is accepted. That case comes last, since the refused ones must
    // leave the dialog open for the next try.
    const Case cases[] = {{L"   ", kTextNameLength}, {L"a:b", kTextNameCharacters}, {L" Summer ", 0}};
    for (const auto& c : cases) {
        dialog->Edit()->ChangeValue(c.typed);
        shown.clear();
        Press(dialog, wxID_OK);
        EXPECT_EQ(shown, c.refusal ? std::vector<int>{c.refusal} : std::vector<int>{});
    }
    EXPECT_EQ(record.GetName(), L" Summer ");  // stored as typed
    dialog->Destroy();
}

// The dialog shows the id and label it was given, offers Cancel and closes on OK.
TEST(DiscDialogs, RebindConfirmationShowsTheDiscAndAsks) {
    auto* dialog = new CConfirmRebindDlg(L"5555-6666", L"UNKNOWN", nullptr);
    auto text = [&](int id) { return dynamic_cast<wxStaticText*>(dialog->FindWindow(id))->GetLabel(); };
    EXPECT_EQ(text(CConfirmRebindDlg::kDiscIDID), L"5555-6666");
    EXPECT_EQ(text(CConfirmRebindDlg::kLabelID), L"UNKNOWN");
    EXPECT_TRUE(dialog->FindWindow(wxID_CANCEL));
    dialog->Show();
    Press(dialog, wxID_OK);
    EXPECT_FALSE(dialog->IsShown());  // OK ends it
    dialog->Destroy();
}

// The re-bind button of the insert prompt with a disc in a fake mount table: the picked disc's
// identity goes into the catalogued disc chosen in the re-bind dialog, and the prompt ends.
TEST(DiscDialogs, InsertPromptRebindsThePickedDisc) {
    namespace fs = std::filesystem;
    // A writable array, because mkdtemp puts the real directory name in place of the X characters.
    char templ[] = "/tmp/lumvue-rebind-XXXXXX";
    const fs::path dir = mkdtemp(templ);
    fs::create_directories(dir / "dev/disk/by-uuid");
    fs::create_directories(dir / "media/cd/pictures");
    std::ofstream(dir / "dev/sr0") << "";
    // The link's name is what the disc's id is read from. Its relative target leads from
    // dev/disk/by-uuid up two levels to dev/sr0.
    fs::create_symlink("../../sr0", dir / "dev/disk/by-uuid/0012-ABCD");
    std::ofstream(dir / "media/cd/pictures/0001.jpg") << "jpeg";
    MountEntry mount;
    mount.mountPoint = (dir / "media/cd").wstring();
    mount.fileSystem = L"iso9660";
    mount.source = (dir / "dev/sr0").wstring();
    DiscDriveSource drives;
    // Hands the code the mount entry and the directories made above in place of the machine's own.
    drives.mounts = [&] { return std::vector<MountEntry>{mount}; };
    drives.sources = {(dir / "sys").string(), (dir / "dev").string()};

    RootCatalog catalog;
    catalog.AddDisc(7, L"Summer", L"0000-0001", L"OLD");
    CAssetStore store(catalog);
    std::vector<int> shown;  // the templates the prompt ran
    // Plays the user for each dialog the re-bind runs: notes its id, selects the first row if it
    // is the re-bind list, waits for OK and presses it. Whether the dialog is still shown tells if
    // OK was accepted.
    const DialogRunner pickFirst = [&](wxDialog& dialog) {
        shown.push_back(dialog.GetId());
        if (auto* rebind = dynamic_cast<CRebindNorrithDlg*>(&dialog))
            rebind->List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        dialog.Show();
        PumpUntil([&] { return dialog.FindWindow(wxID_OK)->IsEnabled(); });
        Press(&dialog, wxID_OK);
        return dialog.IsShown() ? int(wxID_CANCEL) : int(wxID_OK);  // OK ends it
    };
    // The disc check says no each time, so only a successful re-bind can close this prompt.
    auto* prompt = new CInsertNorrithDlg(L"0000-0001", L"OLD", L"Summer", [] { return false; },
                                         [&] { return RebindInsertedDisc(store, drives, nullptr, pickFirst); }, nullptr);
    prompt->Show();
    Press(prompt, CInsertNorrithDlg::kRebindID);
    EXPECT_FALSE(prompt->IsShown());
    EXPECT_EQ(prompt->GetReturnCode(), wxID_OK);
    EXPECT_EQ(shown, std::vector<int>{CRebindNorrithDlg::kTemplateID});  // one drive: no chooser
    EXPECT_EQ(catalog.roots[0].DiscID, L"0012-ABCD");
    prompt->Destroy();

    // Cancelled, nothing is bound and the prompt stays.
    catalog.roots[0].DiscID = L"0000-0001";
    // Answers Cancel without showing anything. The record was set back to its old id above, so a
    // binding made by mistake would show in the check below.
    const DialogRunner cancel = [](wxDialog&) { return int(wxID_CANCEL); };
    prompt = new CInsertNorrithDlg(L"0000-0001", L"OLD", L"Summer", [] { return false; },
                                   [&] { return RebindInsertedDisc(store, drives, nullptr, cancel); }, nullptr);
    prompt->Show();
    Press(prompt, CInsertNorrithDlg::kRebindID);
    EXPECT_TRUE(prompt->IsShown());
    EXPECT_EQ(catalog.roots[0].DiscID, L"0000-0001");
    prompt->Destroy();
    fs::remove_all(dir);
}

TEST(DiscDialogs, InsertPromptClosesWhenTheDiscAppears) {
    bool inserted = false;
    int asked = 0;  // how often the prompt looked for the disc
    // The callback is the prompt's only source of news about the disc; there is no re-bind action
    // here.
    auto* dialog = new CInsertNorrithDlg(L"0012-ABCD", L"HOLIDAY", L"Summer", [&] {
        ++asked;
        return inserted;
    }, nullptr, nullptr);
    dialog->Show();
    // Looked for twice and not found: the prompt stays.
    ASSERT_TRUE(PumpUntil([&] { return asked >= 2; }));
    EXPECT_TRUE(dialog->IsShown());
    // Nothing else changes and no button is pressed, so the closing must come from the prompt's
    // next look.
    inserted = true;
    EXPECT_TRUE(PumpUntil([&] { return !dialog->IsShown(); }));
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    dialog->Destroy();
}

}  // namespace
}  // namespace
}  // namespace DiscDialogsTest_cpp
