// The saved-searches strip over a scratch folder: save, save as, overwrite, delete, load, and a
// damaged file that leaves the groups as they were.
#include <gtest/gtest.h>

#include <deque>

#include "BrowserSearch/SavedSearchList.h"
#include "SearchTestSupport.h"

namespace SavedSearchListTest_cpp {
namespace {
namespace {

struct FakeGroups : ISavedSearchGroups {
    std::wstring text = L"harbour";
    int resets = 0;
    bool modified = false;
    void WriteTo(SavedSearch& record) override {
        record.text = text;
        modified = false;
    }
    bool IsModified() override { return modified; }
    void ReadFrom(const SavedSearch& record) override { text = record.text; }
    void ResetGroups() override {
        ++resets;
        text.clear();
    }
};

struct Strip {
    explicit Strip(const ScratchFolder& scratch) : folder(scratch.wide()), list(folder, groups) {
        list.showMessage = [this](UINT id) { shown.push_back(id); };
        list.askName = [this](const std::wstring&) {
            if (names.empty()) return std::wstring();
            std::wstring name = names.front();
            names.pop_front();
            return name;
        };
        list.ask = [this](UINT id) {
            asked.push_back(id);
            return yes;
        };
        list.announce = [this](SavedSearchUT& update) {
            EXPECT_EQ(update.kind, kUpdateSavedSearch);
            announced.push_back(update.action);
        };
    }
    SavedSearchFolder folder;
    FakeGroups groups;
    CSavedSearchList list;
    std::deque<std::wstring> names;  // what the name question is answered with, in turn
    bool yes = true;
    std::vector<UINT> shown, asked;
    std::vector<int32_t> announced;
};

}  // namespace

TEST(SavedSearchList, SaveAsOverwriteAndSave) {
    ScratchFolder scratch;
    Strip s(scratch);
    s.list.RefreshNames();
    EXPECT_TRUE(s.list.Names().empty());

    // No name chosen: Save is Save As. A refused name asks again; the name is trimmed.
    s.names = {L"a/b", L"  harbour walk "};
    EXPECT_TRUE(s.list.SaveSelected());
    EXPECT_EQ(s.shown, std::vector<UINT>{kSavedSearchBadName});
    EXPECT_EQ(s.list.Names(), std::vector<std::wstring>{L"harbour walk"});
    EXPECT_EQ(s.list.Selected(), L"harbour walk");
    EXPECT_EQ(s.announced, std::vector<int32_t>{1}) << "announced once";

    // Save As over an existing name asks 21420: No asks for a name again, Cancel ends.
    s.yes = false;
    s.names = {L"harbour walk"};
    EXPECT_FALSE(s.list.SaveAs());
    EXPECT_EQ(s.asked, std::vector<UINT>{kSavedSearchOverwriteQuestion});
    EXPECT_EQ(s.announced.size(), 1u);

    // A name chosen: Save overwrites without asking and announces nothing.
    s.groups.text = L"gulls";
    EXPECT_TRUE(s.list.SaveSelected());
    EXPECT_EQ(s.asked.size(), 1u);
    EXPECT_EQ(s.announced.size(), 1u);
    SavedSearch read;
    ASSERT_TRUE(s.folder.Read(L"harbour walk", read));
    EXPECT_EQ(read.text, L"gulls");
    // Names the file system cannot take are refused with 21422.
    EXPECT_FALSE(s.list.Save(L".."));
    EXPECT_EQ(s.shown.back(), kSavedSearchWriteFailed);
}

TEST(SavedSearchList, LoadDeleteAndADamagedFile) {
    ScratchFolder scratch;
    Strip s(scratch);
    s.names = {L"kept"};
    ASSERT_TRUE(s.list.SaveAs());
    s.groups.text = L"changed";
    EXPECT_TRUE(s.list.Load(L"kept", true));
    EXPECT_EQ(s.groups.text, L"harbour");

    // Its writing stopped before the header went in: the header is still zero.
    WriteFileBytes(scratch.path() / "damaged.search", std::vector<uint8_t>(40, 0));
    s.list.RefreshNames();
    s.groups.text = L"as it was";
    EXPECT_FALSE(s.list.Load(L"damaged", true));
    EXPECT_EQ(s.shown.back(), kSavedSearchReadFailed);
    EXPECT_EQ(s.groups.text, L"as it was") << "a failed read changes no group";
    EXPECT_EQ(s.list.Selected(), L"");

    // Deleting asks 21419; No keeps the file, Yes deletes and announces action 3.
    s.list.Select(L"kept");
    s.yes = false;
    EXPECT_FALSE(s.list.DeleteSelected());
    EXPECT_TRUE(s.folder.Exists(L"kept"));
    s.yes = true;
    s.announced.clear();
    EXPECT_TRUE(s.list.DeleteSelected());
    EXPECT_FALSE(s.folder.Exists(L"kept"));
    EXPECT_EQ(s.announced, std::vector<int32_t>{3});
    EXPECT_EQ(s.list.Names(), std::vector<std::wstring>{L"damaged"});

    s.list.Select(L"damaged");
    s.list.Reset();
    EXPECT_EQ(s.groups.resets, 1);
    EXPECT_EQ(s.list.Selected(), L"");
}

// Before a search runs, changed groups may be saved: into the chosen saved search (21566) or
// under a new name (21567); unchanged groups ask nothing.
TEST(SavedSearchList, AskSaveChangesOffersTheRightSave) {
    const struct {
        const char* name;
        bool chosen, modified, yes;
        std::vector<UINT> asked;
        bool saved;
    } cases[] = {
        {"unchanged", true, false, true, {}, false},
        {"changed, chosen, No", true, true, false, {kSaveChangedSearchQuestion}, false},
        {"changed, chosen, Yes", true, true, true, {kSaveChangedSearchQuestion}, true},
        {"changed, none chosen, Yes", false, true, true, {kSaveNewSearchQuestion}, true},
    };
    for (const auto& c : cases) {
        ScratchFolder scratch;
        Strip s(scratch);
        s.names = {L"walk", L"second"};
        ASSERT_TRUE(s.list.SaveAs());
        if (!c.chosen) s.list.Select(L"");
        s.asked.clear();
        s.announced.clear();
        s.groups.text = L"gulls";
        s.groups.modified = c.modified;
        s.yes = c.yes;
        EXPECT_EQ(s.list.AskSaveChanges(), c.saved) << c.name;
        EXPECT_EQ(s.asked, c.asked) << c.name;
        SavedSearch read;
        ASSERT_TRUE(s.folder.Read(L"walk", read));
        EXPECT_EQ(read.text, c.saved && c.chosen ? L"gulls" : L"harbour") << c.name;
        EXPECT_EQ(s.folder.Exists(L"second"), c.saved && !c.chosen) << c.name;
        EXPECT_EQ(s.announced, (c.saved && !c.chosen ? std::vector<int32_t>{1} : std::vector<int32_t>{})) << c.name;
    }
}

// Renamed or deleted elsewhere: the chosen name follows a rename and goes with a delete.
TEST(SavedSearchList, TheChosenNameFollowsRenamesAndDeletes) {
    ScratchFolder scratch;
    Strip s(scratch);
    s.names = {L"alpha", L"beta"};
    ASSERT_TRUE(s.list.SaveAs());
    ASSERT_TRUE(s.list.SaveAs());
    ASSERT_EQ(s.list.Selected(), L"beta");
    ASSERT_TRUE(s.folder.Rename(L"beta", L"gamma"));
    s.list.RefreshAfterRename(L"beta", L"gamma");
    EXPECT_EQ(s.list.Selected(), L"gamma");
    ASSERT_TRUE(s.folder.Rename(L"alpha", L"delta"));
    s.list.RefreshAfterRename(L"alpha", L"delta");
    EXPECT_EQ(s.list.Selected(), L"gamma") << "another rename keeps the choice";
    ASSERT_TRUE(s.folder.Delete(L"delta"));
    s.list.RefreshAfterDelete(L"delta");
    EXPECT_EQ(s.list.Selected(), L"gamma");
    ASSERT_TRUE(s.folder.Delete(L"gamma"));
    s.list.RefreshAfterDelete(L"gamma");
    EXPECT_EQ(s.list.Selected(), L"");
    EXPECT_EQ(s.list.Names(), std::vector<std::wstring>{});
}

TEST(SavedSearchList, NameRule) {
    for (const wchar_t* bad : {L"a<b", L"a>b", L"a:b", L"a\"b", L"a/b", L"a\\b", L"a|b"})
        EXPECT_EQ(CSavedSearchList::CheckName(bad), kSavedSearchBadName) << bad;
    for (const wchar_t* good : {L"a?b", L"a*b", L"Holiday 2024"}) EXPECT_EQ(CSavedSearchList::CheckName(good), 0u) << good;
}

}  // namespace
}  // namespace SavedSearchListTest_cpp
