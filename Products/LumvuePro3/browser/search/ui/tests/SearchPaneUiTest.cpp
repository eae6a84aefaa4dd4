// The search pane on screen: made on its first showing with its three groups, a state given
// before that applied then, the expanded groups remembered, and a search handed to the frame.
#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include <filesystem>
#include <optional>

#include "Browser/IBrowser.h"
#include "BrowserSearch/SavedSearchList.h"
#include "BrowserSearch/SearchUpdated.h"
#include "BrowserTrees/CategoryTree.h"
#include "BrowserSearchUI/SearchAdvancedDlg.h"
#include "BrowserSearchUI/SearchBar.h"
#include "BrowserSearchUI/SearchGroupDlgs.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/lists/TaskWnd.h"
#include "Data/MetadataField.h"
#include "Notify/UpdateKinds.h"
#include "LooksRight.h"
#include "NavigationTesting.h"
#include "Options/Options.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"

namespace SearchPaneUiTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\SearchPaneUiTest";

// The frame as the pane sees it: its options, and the searches it is handed.
class FakeFrame : public IBrowser {
public:
    COptions* GetOptions() override { return &options; }
    void StartSearch(SearchUpdatedUT* search) override { started = *search; }
    void PostUpdate(UpdateType* update) override {
        if (update->kind == kUpdateSavedSearch) {
            ++savedSearchUpdates;
            savedSearchActions.push_back(static_cast<SavedSearchUT*>(update)->action);
        }
        NotifyObservers(update);
    }
    void StopSearch() override {
        ++stops;
        UpdateType stopped(kUpdateListFilterReset);
        NotifyObservers(&stopped);
    }

    COptions options{kKey};
    std::optional<SearchUpdatedUT> started;
    int stops = 0, savedSearchUpdates = 0;
    std::vector<int32_t> savedSearchActions;
};

class SearchPaneUi : public testing::Test {
protected:
    void SetUp() override {
        UseTestBundle();
        folder_ = fs::temp_directory_path() / ("search-pane-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        registry::CloseHives();
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
        frame_ = std::make_unique<FakeFrame>();
    }
    void TearDown() override {
        if (host_) host_->Destroy();
        Settle(3);
        frame_.reset();
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(folder_);
    }
    // The pane in a window of its own, not shown yet.
    CSearchBar* Make() {
        host_ = new wxFrame(nullptr, wxID_ANY, "Search");
        auto* pane = new CSearchBar(host_, frame_.get(), (folder_ / "saved").wstring());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(pane, 1, wxEXPAND);
        host_->SetSizer(sizer);
        host_->SetClientSize(240, 560);
        host_->Move(30, 30);
        pane->Hide();
        return pane;
    }
    void ShowPane(CSearchBar* pane) {
        host_->Show();
        pane->Show();
        host_->Layout();
        Settle(10);
    }

    fs::path folder_;
    std::unique_ptr<FakeFrame> frame_;
    wxFrame* host_ = nullptr;
};

}  // namespace

// Before its first showing the pane has no content: calls are ignored, a state waits. Shown, it
// makes its three groups, expanded by "SearchPaneFlags", and applies the state.
TEST_F(SearchPaneUi, FirstShowMakesTheGroupsAndAppliesAWaitingState) {
    CSearchBar* pane = Make();
    EXPECT_EQ(pane->GetMainWnd(), nullptr);
    EXPECT_EQ(pane->SaveState(), nullptr);
    pane->ShowSearch(4);
    pane->FocusQuickSearch();
    auto state = std::make_shared<SearchPaneState>();
    state->quick.changed = true;
    state->quick.text = L"harbour";
    state->quick.scope = 1;
    pane->RestoreState(state);
    EXPECT_TRUE(pane->HasPendingState());

    ShowPane(pane);
    CSearchMainWnd* main = pane->GetMainWnd();
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(pane->HasPendingState());
    EXPECT_EQ(main->GetQuickDlg()->GetTextField()->GetValue(), "harbour");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(main->GetTaskWnd()->IsExpanded(main->GetGroup(i))) << i;
    EXPECT_TRUE(main->GetTaskWnd()->IsVisible(main->GetGroup(1))) << "scope 1 shows the basic group";
    EXPECT_GE(pane->GetMinSize().x, CSearchBar::kMinWidth);
    const SearchPaneStatePtr saved = pane->SaveState();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->quick.text, L"harbour");
}

// The pane as it opens, in the light and the dark scheme.
TEST_F(SearchPaneUi, PaneLooksRight) {
    for (int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        {
            auto options = frame_->options.GetSearchOptions();
            options.Lock()->m_searchType = 1;  // all three groups
        }
        CSearchBar* pane = Make();
        ShowPane(pane);
        Settle(20);
        const wxImage shot = CaptureClient(pane);
        ASSERT_TRUE(shot.IsOk());
        EXPECT_TRUE(MatchesReference(shot, "search-pane-scheme" + std::to_string(scheme)));
        CSearchMainWnd* main = pane->GetMainWnd();
        const wxRect buttons = main->GetButtons()->GetRect();
        EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(buttons.x + 150, buttons.y + 4, 64, 20))) << "Search";
        host_->Destroy();
        host_ = nullptr;
        Settle(3);
    }
    ApplyUiColorScheme(0);
}

// A collapsed group is written to "SearchPaneFlags" and comes back collapsed next time.
TEST_F(SearchPaneUi, CollapsedGroupIsRemembered) {
    CSearchBar* pane = Make();
    ShowPane(pane);
    CSearchMainWnd* main = pane->GetMainWnd();
    main->GetTaskWnd()->Expand(main->GetGroup(1), false);
    host_->Destroy();
    host_ = nullptr;
    Settle(3);
    EXPECT_EQ(frame_->options.GetSearchOptions().Lock()->m_paneFlags, kPaneQuickExpanded | kPaneAdvancedExpanded);

    CSearchBar* again = Make();
    ShowPane(again);
    main = again->GetMainWnd();
    EXPECT_TRUE(main->GetTaskWnd()->IsExpanded(main->GetGroup(0)));
    EXPECT_FALSE(main->GetTaskWnd()->IsExpanded(main->GetGroup(1)));
    EXPECT_TRUE(main->GetTaskWnd()->IsExpanded(main->GetGroup(2)));
}

// The Search button hands the frame one record of the quick words; the buttons show the search
// running until the frame tells its end; Enter in the quick group searches the same way.
TEST_F(SearchPaneUi, SearchButtonAndEnterHandTheFrameTheCriteria) {
    CSearchBar* pane = Make();
    ShowPane(pane);
    CSearchMainWnd* main = pane->GetMainWnd();
    main->GetQuickDlg()->GetTextField()->SetValue("red  sea");
    main->GetQuickDlg()->GetFileNameField()->SetValue("*.jpg");
    Click(main->GetButtons(), CSearchControlButtonsDlg::kSearch);
    ASSERT_TRUE(frame_->started.has_value());
    EXPECT_EQ(frame_->started->words, (std::vector<std::wstring>{L"red", L"sea"}));
    EXPECT_EQ(frame_->started->pattern, L"*.jpg");
    EXPECT_EQ(frame_->started->kind, kUpdateSearch);
    CVykButtonST* search = main->GetButtons()->GetButton(CSearchControlButtonsDlg::kSearch);
    CVykButtonST* stop = main->GetButtons()->GetButton(CSearchControlButtonsDlg::kStop);
    EXPECT_FALSE(search->IsEnabled());
    EXPECT_TRUE(stop->IsEnabled());
    Click(main->GetButtons(), CSearchControlButtonsDlg::kStop);
    EXPECT_TRUE(search->IsEnabled()) << "kind 32 ends the search";
    EXPECT_FALSE(stop->IsEnabled());
    for (int32_t kind : {kUpdateBrowseFinished, kUpdateSearchFinished}) {
        Click(main->GetButtons(), CSearchControlButtonsDlg::kSearch);
        EXPECT_FALSE(search->IsEnabled());
        UpdateType ended(kind);
        frame_->NotifyObservers(&ended);
        EXPECT_TRUE(search->IsEnabled()) << kind << " ends the search";
        EXPECT_FALSE(stop->IsEnabled()) << kind;
    }

    frame_->started.reset();
    wxKeyEvent enter(wxEVT_CHAR_HOOK);
    enter.m_keyCode = WXK_RETURN;
    enter.SetEventObject(main->GetQuickDlg()->GetTextField());
    main->GetQuickDlg()->GetEventHandler()->ProcessEvent(enter);
    ASSERT_TRUE(frame_->started.has_value());
    EXPECT_EQ(frame_->started->words.size(), 2u);
    // The history holds the text typed.
    EXPECT_EQ(main->GetQuickDlg()->GetTextField()->GetString(0), "red  sea");
}

// The advanced group's add button adds criteria inside the pane; its phrase joins the search.
TEST_F(SearchPaneUi, AdvancedGroupAddsACriterion) {
    CSearchBar* pane = Make();
    ShowPane(pane);
    CSearchMainWnd* main = pane->GetMainWnd();
    MetadataField field(60, 0, 0, 0, false, false, 0, false, 0, 0);
    field.SetKind(5);
    field.SetDBID(760);
    CSearchAdvancedDlg* advanced = main->GetAdvancedDlg();
    advanced->pickFields = [&](std::vector<const MetadataField*>& picked) {
        picked.push_back(&field);
        return true;
    };
    Click(advanced, CSearchAdvancedDlg::kAdd);
    ASSERT_EQ(advanced->GetModel().RowCount(), 1u);
    dynamic_cast<CStringSearchProperty&>(*advanced->GetModel().Row(0).criterion()).SetText(L"harbour");
    Click(main->GetButtons(), CSearchControlButtonsDlg::kSearch);
    ASSERT_TRUE(frame_->started.has_value());
    EXPECT_EQ(frame_->started->phrases.size(), 1u);
    advanced->GetModel().RemoveAll();
}

// The strip above the groups saves the pane's content under a name, announces it once (kind 47),
// and choosing the name later brings the content back into the groups.
TEST_F(SearchPaneUi, SavedSearchStripSavesAndLoads) {
    CSearchBar* pane = Make();
    ShowPane(pane);
    CSearchMainWnd* main = pane->GetMainWnd();
    CSavedSearchWnd* strip = main->GetSavedSearches();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->IsShownOnScreen());
    strip->askName = [](const std::wstring&) { return std::wstring(L"harbour walk"); };
    main->GetQuickDlg()->GetTextField()->SetValue("gulls");
    strip->RunCommand(CSavedSearchWnd::kSave);  // none chosen: Save As
    EXPECT_EQ(frame_->savedSearchUpdates, 1);
    Settle(3);
    ASSERT_EQ(strip->GetNames()->GetCount(), 1u);
    EXPECT_EQ(strip->GetNames()->GetString(0), "harbour walk");

    main->GetQuickDlg()->Reset();
    EXPECT_EQ(main->GetQuickDlg()->GetTextField()->GetValue(), "");
    strip->GetNames()->SetSelection(0);
    wxCommandEvent chosen(wxEVT_COMBOBOX, CSavedSearchWnd::kNames);
    chosen.SetEventObject(strip->GetNames());
    strip->GetNames()->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(main->GetQuickDlg()->GetTextField()->GetValue(), "gulls");
    EXPECT_EQ(strip->GetList().Selected(), L"harbour walk");
}

// The basic search's Add button for categories asks the chooser again after each category taken;
// Cancel ends it, and so does a category already listed (after its message).
TEST_F(SearchPaneUi, AddCategoryAsksAgainUntilCancelOrARefusal) {
    CSearchBar* pane = Make();
    ShowPane(pane);
    CSearchBasicDlg* basic = pane->GetMainWnd()->GetBasicDlg();
    ASSERT_NE(basic, nullptr);
    const auto category = [](int64_t id, const wchar_t* name) {
        CDBCategoryRec record;
        record.ID = id;
        record.Name = name;
        return CCategory(record);
    };
    std::vector<UINT> messages;
    basic->showMessage = [&](UINT id) { messages.push_back(id); };
    const struct {
        const char* name;
        std::vector<std::optional<CCategory>> answers;  // what the chooser gives, in turn
        size_t asked;
        std::vector<std::wstring> listed;
        std::vector<UINT> messages;
    } cases[] = {
        {"two then Cancel", {category(11, L"Anna"), category(12, L"Rome"), std::nullopt}, 3, {L"Anna", L"Rome"}, {}},
        {"a repeat ends it", {category(11, L"Anna"), category(11, L"Anna"), category(12, L"Rome")}, 2, {L"Anna"},
         {kBasicDuplicateMessage}},
    };
    for (const auto& c : cases) {
        basic->ClearLists();
        messages.clear();
        size_t asked = 0;
        basic->chooseCategory = [&]() -> std::optional<CCategory> {
            return asked < c.answers.size() ? c.answers[asked++] : std::nullopt;
        };
        wxCommandEvent click(wxEVT_BUTTON, CSearchBasicDlg::kAddCategory);
        wxWindow* button = basic->FindWindow(CSearchBasicDlg::kAddCategory);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->IsEnabled()) << c.name;
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(asked, c.asked) << c.name;
        std::vector<std::wstring> listed;
        for (const CCategory& shown : basic->GetModel().Categories()) listed.push_back(shown.GetName());
        EXPECT_EQ(listed, c.listed) << c.name;
        EXPECT_EQ(basic->GetCategoryList()->GetCount(), c.listed.size()) << c.name;
        EXPECT_EQ(messages, c.messages) << c.name;
    }
}

// The category tree's Run loads the named saved search and lists its results; its New begins a
// search that, saved when it is searched, goes back to the tree to run as its row.
TEST_F(SearchPaneUi, TheCategoryTreesRunAndNewReachThePane) {
    CSearchBar* pane = Make();
    ShowPane(pane);
    CSearchMainWnd* main = pane->GetMainWnd();
    CSavedSearchWnd* strip = main->GetSavedSearches();
    strip->askName = [](const std::wstring&) { return std::wstring(L"gulls"); };
    main->GetQuickDlg()->GetTextField()->SetValue("gulls");
    strip->RunCommand(CSavedSearchWnd::kSaveAs);
    main->GetQuickDlg()->Reset();

    SavedSearchUT run(4, L"gulls");
    run.fromTree = 1;
    frame_->PostUpdate(&run);
    Settle(3);
    ASSERT_TRUE(frame_->started.has_value()) << "Run lists the results";
    EXPECT_EQ(frame_->started->words, std::vector<std::wstring>{L"gulls"});
    EXPECT_EQ(strip->GetList().Selected(), L"gulls");

    frame_->started.reset();
    SavedSearchUT fresh(5);
    fresh.fromTree = 1;
    frame_->PostUpdate(&fresh);
    Settle(3);
    EXPECT_EQ(main->GetQuickDlg()->GetTextField()->GetValue(), "") << "a new search";
    EXPECT_EQ(strip->GetList().Selected(), L"");
    EXPECT_TRUE(main->GetController().IsFromTree());

    std::vector<UINT> asked;
    strip->ask = [&](UINT id) {
        asked.push_back(id);
        return true;
    };
    strip->askName = [](const std::wstring&) { return std::wstring(L"terns"); };
    main->GetQuickDlg()->GetTextField()->SetValue("terns");
    frame_->savedSearchActions.clear();
    Click(main->GetButtons(), CSearchControlButtonsDlg::kSearch);
    EXPECT_EQ(asked, std::vector<UINT>{kSaveNewSearchQuestion});
    EXPECT_FALSE(frame_->started.has_value()) << "the tree runs it";
    EXPECT_EQ(frame_->savedSearchActions, (std::vector<int32_t>{1, 6}));
    EXPECT_FALSE(main->GetController().IsFromTree());
}

// A saved search keeps its categories by their path in the category tree and finds them there
// again; the pane's state brings them back by id.
TEST_F(SearchPaneUi, SavedSearchesAndStatesKeepTheirCategories) {
    auto tree = std::make_shared<CCategoryTree>(CCategoryTree::MakeRootNode(), nullptr);
    const auto add = [&](CCategoryTree::CCategoryTreeNode* parent, int64_t id, const wchar_t* name) {
        CDBCategoryRec record;
        record.ID = id;
        record.Name = name;
        auto* node = new CCategoryTree::CCategoryTreeNode(std::make_unique<CCategory>(record));
        tree->AppendNode(parent, node);
        return node;
    };
    auto* people = add(nullptr, 31, L"People");
    add(people, 32, L"Anna");
    CSearchBar* pane = Make();
    ShowPane(pane);
    CSearchMainWnd* main = pane->GetMainWnd();
    CSearchBasicDlg* basic = main->GetBasicDlg();
    basic->categoryTree = [&] { return tree; };
    basic->AddCategory(CCategoryTree::GetNodeCategory(tree->FindByID(tree->GetRoot(), 32, true)), false);
    SavedSearch saved;
    basic->SaveToSavedSearch(saved);
    EXPECT_EQ(saved.categories, std::vector<std::wstring>{L"People\\Anna"});

    basic->ClearLists();
    saved.categories.push_back(L"People\\Gone");
    basic->LoadFromSavedSearch(saved);
    ASSERT_EQ(basic->GetModel().Categories().size(), 1u) << "a gone category is skipped";
    EXPECT_EQ(basic->GetModel().Categories()[0].GetID(), 32);

    basic->GetCategoryList()->SetSelection(0);
    basic->GetModel().SetChanged(true);
    const SearchPaneStatePtr state = pane->SaveState();
    basic->ClearLists();
    pane->RestoreState(state);
    ASSERT_EQ(basic->GetModel().Categories().size(), 1u);
    EXPECT_EQ(basic->GetCategoryList()->GetString(0), "Anna");
    EXPECT_TRUE(basic->GetCategoryList()->IsSelected(0));
}

}  // namespace
}  // namespace SearchPaneUiTest_cpp
