// The name of a new favourite: the proposal from the item's name, ".lnk" for a file's shortcut,
// OK only with a name, a refused name warned about with the dialog left open; and the favourites
// the folder tree makes, which lead back to their folders.
#include "BrowserTreesUI/AddToFavoritesDlg.h"

#include <cstdlib>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "Browser/IBrowser.h"
#include "BrowserTrees/FolderDropRules.h"
#include "BrowserTreesUI/FolderTreeCtrl.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/FolderFactory.h"
#include "Foundation/ItemIdList.h"
#include "FoundationUI/WindowHelpers.h"
#include "TreeTestSupport.h"
#include "WindowTesting.h"

namespace AddToFavoritesDlgTest_cpp {
namespace {
namespace {

class FrameOfCatalog : public IBrowser {
public:
    CDataManager* manager = nullptr;
    CDataManager* GetDataManager() override { return manager; }
};

class AddToFavoritesTest : public TreeTest {
protected:
    std::vector<std::wstring> warnings;
    MessageBoxHandler previous;

    void SetUp() override {
        TreeTest::SetUp();
        ApplyUiColorScheme(0);
        m_module.SetString(CAddToFavoritesDlg::kInvalidNameText, L"A name cannot hold that character");
        previous = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            warnings.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(previous);
        TreeTest::TearDown();
    }
    // The dialog's answer to `typed` (the proposal when null), or "refused" when it stayed open.
    std::wstring Answer(const DirEntryRefCountPtr& item, const wchar_t* typed, std::wstring* proposal = nullptr) {
        CAddToFavoritesDlg dialog(nullptr, nullptr, item);
        if (proposal) *proposal = dialog.GetNameEdit()->GetValue().ToStdWstring();
        if (typed) dialog.GetNameEdit()->ChangeValue(typed);
        return dialog.TransferDataFromWindow() ? dialog.GetFavoriteName() : L"refused";
    }
};

TEST(ProposedFavoriteName, TheLastPartWithoutForbiddenCharacters) {
    const struct {
        const wchar_t* shown;
        const wchar_t* proposed;
    } cases[] = {
        {L"/home/me/Photos/Trips", L"Trips"}, {L"/home/me/Photos/Trips/", L"Trips"}, {L"/media/C:", L"C"},
        {L"/photos/beach.jpg", L"beach.jpg"}, {L"/odd/a*b?c|d", L"abcd"},       {L"/", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(ProposedFavoriteName(c.shown), c.proposed) << c.shown;
}

TEST_F(AddToFavoritesTest, ProposalsAndTheNamesOkGives) {
    const DirEntryRefCountPtr trips = Item(m_scratch.Make("Photos/Trips"));
    const DirEntryRefCountPtr drive = Item(m_scratch.Make("C:"));
    const DirEntryRefCountPtr beach = Item(m_scratch.Write("Photos/beach.jpg"));
    const struct {
        DirEntryRefCountPtr item;
        const wchar_t* typed;
        const wchar_t* proposal;
        const wchar_t* answer;
    } cases[] = {
        {trips, nullptr, L"Trips", L"Trips"},            // a folder's name is kept as it is
        {drive, nullptr, L"C", L"C"},                    // the drive's colon is left out
        {beach, nullptr, L"beach.jpg", L"beach.lnk"},    // a file's favourite is a shortcut
        {beach, L"sunset", L"beach.jpg", L"sunset.lnk"}, // a dot-less name gets the extension
        {trips, L"a?b", L"Trips", L"refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposal);
        std::wstring proposal;
        EXPECT_EQ(Answer(c.item, c.typed, &proposal), c.answer);
        EXPECT_EQ(proposal, c.proposal);
    }
    ASSERT_EQ(warnings.size(), 1u) << "the refused name only";
    EXPECT_EQ(warnings[0], L"A name cannot hold that character");
}

TEST_F(AddToFavoritesTest, OkOnlyWithANameAndARefusedNameKeepsTheDialogOpen) {
    CAddToFavoritesDlg dialog(nullptr, nullptr, Item(m_scratch.Make("Trips")));
    dialog.Show();
    Settle(3);
    wxWindow* ok = dialog.FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    for (const auto& [text, enabled] : std::vector<std::pair<std::wstring, bool>>{
             {L"", false}, {L"   ", false}, {L"\t ", false}, {L" x ", true}, {L"Trips", true}}) {
        dialog.GetNameEdit()->SetValue(text);
        EXPECT_EQ(ok->IsEnabled(), enabled) << "'" << wxString(text) << "'";
    }
    dialog.GetNameEdit()->SetValue(L"a?b");
    wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
    press.SetEventObject(ok);
    ok->GetEventHandler()->ProcessEvent(press);
    Settle(2);
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(dialog.IsShown()) << "the dialog stays open";
    EXPECT_EQ(dialog.GetNameEdit()->GetValue(), "a?b") << "the typed name is not lost";
}

TEST_F(AddToFavoritesTest, TheTreeMakesFavouritesThatLeadToTheirFolders) {
    const std::string data = (m_scratch.Path() / "data").string();
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string keep = old ? old : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    {
        CDataManager manager;
        FrameOfCatalog browser;
        browser.manager = &manager;
        const DirEntryRefCountPtr favorites =
            manager.GetFolderFactory().GetSpecialEntry(CFolderFactory::kPrivateFolderEntry);
        ASSERT_TRUE(favorites);
        const fs::path folder(favorites->GetPath());
        auto model = std::make_unique<CFolderTree>(manager.GetDirEntry(m_scratch.Path().wstring()), 0, 0, 0, 0);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "folders");
        auto* tree = new CFolderTreeCtrl(frame, &browser, model.get(), nullptr);
        const fs::path trips = m_scratch.Make("Photos/Trips"), beach = m_scratch.Write("Photos/beach.jpg");

        // Several items: no dialog, each under its own name.
        CDirRefTable two;
        two.Add(manager.GetDirEntry(trips.wstring()));
        two.Add(manager.GetDirEntry(beach.wstring()));
        EXPECT_TRUE(tree->AddToFavorites(two));
        // One item: the dialog's name (typed, then OK).
        wxTheApp->CallAfter([&] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<CAddToFavoritesDlg*>(window)) {
                    dialog->GetNameEdit()->SetValue(L"Holidays");
                    wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
                    dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(press);
                }
        });
        CDirRefTable one;
        one.Add(manager.GetDirEntry(trips.wstring()));
        EXPECT_TRUE(tree->AddToFavorites(one));
        // The same name again: the favourite there stays as it was.
        EXPECT_FALSE(tree->AddToFavorites(two));

        for (const auto& [link, target] : std::vector<std::pair<std::string, fs::path>>{
                 {"Trips.lnk", trips}, {"beach.lnk", beach}, {"Holidays.lnk", trips}}) {
            SCOPED_TRACE(link);
            wchar_t* resolved = nullptr;
            ASSERT_GE(ResolveShortcut((folder / link).wstring().c_str(), &resolved, false, nullptr), 0);
            EXPECT_EQ(std::wstring(resolved), target.wstring());
            delete[] resolved;
        }
        frame->Destroy();
        Settle(2);
        model.reset();
    }
    if (old)
        setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace
}  // namespace AddToFavoritesDlgTest_cpp
