// The preset dialogs' rules: the names a preset may have, the name a save dialog opens with, when
// OK is enabled and what it does, the manage dialog's edits, and their commit to a scratch
// registry (renames, deletions, a swap, and writes that fail).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DevelopMode/PresetDialogModel.h"
#include "Edit/DevelopSettingsStore.h"
#include "Foundation/RegistryKey.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace PresetDialogModelTest_cpp {
namespace {
namespace {

TEST(PresetNames, OnlyNamesThatStayOneKeyBelowThePresets) {
    struct Row {
        std::wstring name;
        bool usable;
    };
    // A backslash separates keys in a registry path, so such a name would land one level deeper
    // than the presets. The forward slash and the tab are refused as well. 255 characters is the
    // longest name a registry key can have, so 256 is the first length to fail, while letters and
    // signs outside ASCII are fine.
    const Row rows[] = {{L"Sunset", true},
                        {L"Warm / cold", false},
                        {L"a\\b", false},
                        {L"tab\there", false},
                        {L"", false},
                        {std::wstring(255, L'x'), true},
                        {std::wstring(256, L'x'), false},
                        {L"Ünïcødé ✓", true}};
    for (const Row& r : rows) EXPECT_EQ(IsUsablePresetName(r.name), r.usable) << testing::PrintToString(r.name);
}

TEST(PresetNames, TheOpeningNameIsTheFirstThatBeginsWithTheRememberedOne) {
    struct Row {
        const wchar_t* remembered;
        std::vector<std::wstring> names;  // after opening
        int selected;
    };
    const std::vector<std::wstring> stored = {L"Portrait", L"Sunset", L"Sunrise"};
    // Stored order decides between several matches: "Sun" begins both Sunset (1) and Sunrise (2)
    // and takes 1, while "sUNR" passes over Sunset and takes 2, whatever the case. "Night" begins
    // none, so it is appended and selected at 3. The empty name would begin every entry, yet it
    // selects nothing and adds nothing.
    const Row rows[] = {{L"Sun", stored, 1},
                        {L"sUNR", stored, 2},
                        {L"Night", {L"Portrait", L"Sunset", L"Sunrise", L"Night"}, 3},
                        {L"", stored, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(r.remembered)));
        const PresetNameList list = OpeningPresetNames(stored, r.remembered);
        EXPECT_EQ(list.names, r.names);
        EXPECT_EQ(list.selected, r.selected);
    }
}

TEST(PresetNames, OkNeedsAGroupAndANameAndTakesTheSelectedEntryFirst) {
    DevelopGroupSelection none, crop;
    none.SetAll(false);
    crop.SetAll(false);
    crop.chosen[kDevelopGroupCrop] = true;
    struct Row {
        const DevelopGroupSelection* groups;
        int selected;
        std::wstring text;
        bool enabled;
    };
    // A selection with no group chosen disables OK even when an entry is selected. A null
    // selection drops the group condition, and then the name alone decides.
    const Row rows[] = {{&none, 0, L"Sunset", false}, {&crop, -1, L"", false}, {&crop, -1, L"Mine", true},
                        {&crop, 0, L"", true},        {nullptr, -1, L"", false}, {nullptr, -1, L"x", true}};
    for (const Row& r : rows) EXPECT_EQ(IsPresetOkEnabled(r.groups, r.selected, r.text), r.enabled);
    const std::vector<std::wstring> names = {L"A", L"B"};
    EXPECT_EQ(ChosenPresetName(names, 1, L"typed"), L"B");
    EXPECT_EQ(ChosenPresetName(names, -1, L"typed"), L"typed");
}

TEST(PresetNames, OkAsksOnceBeforeReplacingAndRefusesNamesThatAreNoKeys) {
    struct Row {
        std::wstring name;
        bool exists;
        bool answer;  // of the replace question
        bool closes;
        int asked;
        int refused;
    };
    // The last row exists and would be answered yes, yet it counts 0 questions and 1 refusal:
    // whether the name is usable is settled before the replace question. An empty name keeps the
    // dialog open without a question or a refusal.
    const Row rows[] = {{L"New", false, false, true, 0, 0},  {L"Old", true, true, true, 1, 0},
                        {L"Old", true, false, false, 1, 0},  {L"", false, true, false, 0, 0},
                        {L"a\\b", false, true, false, 0, 1}, {L"a/b", true, true, false, 0, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.name));
        int asked = 0, refused = 0;
        // The comma operator counts the question and then returns the row's answer.
        const PresetOkQuestions ask{[&](const std::wstring&) { return r.exists; },
                                    [&] { return ++asked, r.answer; }, [&] { ++refused; }};
        EXPECT_EQ(AcceptPresetName(r.name, ask), r.closes);
        EXPECT_EQ(asked, r.asked);
        EXPECT_EQ(refused, r.refused);
    }
}

TEST(ManagePresets, RenamesRefuseEmptyUnusableAndShownNamesInAnyCase) {
    ManagePresetsModel model({L"Sunset", L"Portrait"});
    EXPECT_FALSE(model.Rename(0, L""));
    EXPECT_FALSE(model.Rename(0, L"PORTRAIT"));
    EXPECT_FALSE(model.Rename(0, L"sunset")) << "its own name in another case";
    EXPECT_FALSE(model.Rename(0, L"Evening\\Late"));
    EXPECT_EQ(model.ShownName(0), L"Sunset");
    EXPECT_TRUE(model.Rename(0, L"Evening"));
    EXPECT_EQ(model.ShownName(0), L"Evening");
    EXPECT_TRUE(model.Rename(1, L"Sunset")) << "the old name is free once renamed";
    // Deleting only marks the entry, so index 1 still addresses it in the checks below.
    model.Delete(1);
    EXPECT_FALSE(model.IsShown(L"Sunset"));
    EXPECT_FALSE(model.Rename(1, L"Noon")) << "a deleted entry takes no name";
}

// The commit against the registry's store in a scratch folder.
class ManagePresetsCommit : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char folder[] = "/tmp/lumvue-develop-presets-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        // The variable is set before the hives are closed, so that whatever opens them next
        // already finds the scratch folder.
        setenv("LUMVUE_REGISTRY_DIR", dir.c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        // Disarmed here too, because a failed ASSERT leaves a test before its own disarming line.
        // The hives are closed while their folder still exists.
        registry::InjectWriteFault(0, 0);
        registry::CloseHives();
        unsetenv("LUMVUE_REGISTRY_DIR");
        std::filesystem::remove_all(dir);
    }
    static void Write(const std::wstring& name, const std::wstring& value) {
        // A failed ASSERT returns from this helper only; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(CRegistryPresetKeys(kGlobalDevelopPresetsKey).WriteValue(name, value));
    }
    // name=value of every preset, sorted.
    static std::vector<std::wstring> Stored() {
        std::vector<std::wstring> out;
        CRegistryPresetKeys keys(kGlobalDevelopPresetsKey);
        for (const std::wstring& name : GlobalDevelopPresetNames()) {
            // A key left without its value still gets a line of its own, so an empty key left
            // behind by a commit fails the comparison.
            std::wstring value = L"(no value)";
            keys.ReadValue(name, value);
            out.push_back(name + L"=" + value);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::filesystem::path dir;
};

TEST_F(ManagePresetsCommit, RenameAndDeleteWriteWhatTheListShows) {
    struct Row {
        const char* name;
        std::vector<std::pair<std::wstring, std::wstring>> steps;  // shown name -> new name; to "": delete
        std::vector<std::wstring> stored;
    };
    // In the swap, A's entry becomes X, C's entry takes the freed A, and the entry now showing X
    // takes C. Value a thus ends under C and c under A, and X, which was only ever shown, must not
    // appear in the store.
    const Row rows[] = {
        {"RenameAndDeleteAnother", {{L"A", L"B"}, {L"C", L""}}, {L"B=a", L"D=d"}},
        {"RenameThenDeleteCreatesNothing", {{L"A", L"B"}, {L"B", L""}}, {L"C=c", L"D=d"}},
        {"SwapThroughAThirdName", {{L"A", L"X"}, {L"C", L"A"}, {L"X", L"C"}}, {L"A=c", L"C=a", L"D=d"}},
        {"DeleteOneAndGiveItsNameToAnother", {{L"A", L""}, {L"C", L"A"}}, {L"A=c", L"D=d"}},
        {"NothingChanged", {}, {L"A=a", L"C=c", L"D=d"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The rows share one SetUp, so each has to clear what the row before it stored.
        DeleteKeyTree(HKEY_CURRENT_USER, kGlobalDevelopPresetsKey);
        Write(L"A", L"a"), Write(L"C", L"c"), Write(L"D", L"d");
        ManagePresetsModel model(GlobalDevelopPresetNames());
        // Steps name an entry by what it shows at that moment, since its index depends on the
        // order in which the store lists the names. Deleted entries are passed over. ASSERT cannot
        // be used in a lambda that returns a value, hence the recorded failure and the fallback
        // index, whose cast keeps the deduced return type the same.
        const auto entryShowing = [&](const std::wstring& name) {
            for (size_t i = 0; i < model.Entries().size(); ++i)
                if (!model.Entries()[i].deleted && model.ShownName(i) == name) return i;
            ADD_FAILURE() << "nothing shows " << testing::PrintToString(name);
            return size_t(0);
        };
        for (const auto& [from, to] : r.steps) {
            if (to.empty()) model.Delete(entryShowing(from));
            else ASSERT_TRUE(model.Rename(entryShowing(from), to));
        }
        CRegistryPresetKeys keys(kGlobalDevelopPresetsKey);
        // Commit returns the old names of the presets it could not rename, so an empty result
        // means that everything went through.
        EXPECT_TRUE(model.Commit(keys).empty());
        EXPECT_EQ(Stored(), r.stored);
    }
}

// A rename whose write fails keeps the preset under its old name, leaves no empty key behind and
// is reported; the other changes go through.
TEST_F(ManagePresetsCommit, AFailedWriteKeepsThePresetAndIsReported) {
    for (int nth : {1, 2}) {  // the new key's creation fails, or its value's write
        SCOPED_TRACE(nth);
        DeleteKeyTree(HKEY_CURRENT_USER, kGlobalDevelopPresetsKey);
        Write(L"A", L"a"), Write(L"C", L"c");
        ManagePresetsModel model(GlobalDevelopPresetNames());
        // The store's listing order is not assumed; with two presets, the index that is not A's is
        // C's.
        const bool aFirst = model.ShownName(0) == L"A";
        ASSERT_TRUE(model.Rename(aFirst ? 0 : 1, L"B"));
        model.Delete(aFirst ? 1 : 0);
        CRegistryPresetKeys keys(kGlobalDevelopPresetsKey);
        // Armed only after the presets are written, so that the count starts with the commit's own
        // writes.
        registry::InjectWriteFault(nth, ERROR_ACCESS_DENIED);
        EXPECT_EQ(model.Commit(keys), std::vector<std::wstring>{L"A"});
        registry::InjectWriteFault(0, 0);
        // One line proves three things: A kept its value, no B was left behind, and the deletion
        // of C went through despite the failed rename.
        EXPECT_EQ(Stored(), std::vector<std::wstring>{L"A=a"});
    }
}

// A store that keeps writes but reads back something else: the old key must stay.
class UnfaithfulKeys : public CRegistryPresetKeys {
public:
    using CRegistryPresetKeys::CRegistryPresetKeys;
    // Only B reads back altered: "a" written there returns as "a!", while A still reads true.
    bool ReadValue(const std::wstring& name, std::wstring& value) override {
        if (!CRegistryPresetKeys::ReadValue(name, value)) return false;
        if (name == L"B") value += L"!";
        return true;
    }
};

TEST_F(ManagePresetsCommit, AWriteThatDoesNotReadBackKeepsTheOldKey) {
    Write(L"A", L"a");
    ManagePresetsModel model({L"A"});
    ASSERT_TRUE(model.Rename(0, L"B"));
    UnfaithfulKeys keys(kGlobalDevelopPresetsKey);
    EXPECT_EQ(model.Commit(keys), std::vector<std::wstring>{L"A"});
    // Stored reads through the plain class, so it shows what the registry really holds: the copy
    // under B is gone again.
    EXPECT_EQ(Stored(), std::vector<std::wstring>{L"A=a"});
}

// A swap whose second write fails: the first rename, which wrote over the second's old key, is
// undone, so that both presets keep their names and values; both are reported.
class KeysRefusingA : public CRegistryPresetKeys {
public:
    using CRegistryPresetKeys::CRegistryPresetKeys;
    bool WriteValue(const std::wstring& name, const std::wstring& value) override {
        // The name is tested first, so a write to A is refused without reaching the registry. The
        // test's own Write uses the plain class and can still create A.
        return name != L"A" && CRegistryPresetKeys::WriteValue(name, value);
    }
};

TEST_F(ManagePresetsCommit, ASwapWhoseSecondWriteFailsLeavesBothPresets) {
    Write(L"A", L"a"), Write(L"C", L"c"), Write(L"D", L"d");
    // The names are given here rather than read from the store, which fixes the indices: 0 is A, 1
    // is C and 2 is D.
    ManagePresetsModel model({L"A", L"C", L"D"});
    ASSERT_TRUE(model.Rename(0, L"X"));  // a swap goes through a third name, as in the dialog
    ASSERT_TRUE(model.Rename(1, L"A"));
    ASSERT_TRUE(model.Rename(0, L"C"));
    ASSERT_TRUE(model.Rename(2, L"E"));  // unrelated, and goes through
    KeysRefusingA keys(kGlobalDevelopPresetsKey);
    std::vector<std::wstring> failed = model.Commit(keys);
    std::sort(failed.begin(), failed.end());
    EXPECT_EQ(failed, (std::vector<std::wstring>{L"A", L"C"}));
    // C holds its own c again and not the a that the first rename put there, and D's move to E
    // stands although the swap was undone.
    EXPECT_EQ(Stored(), (std::vector<std::wstring>{L"A=a", L"C=c", L"E=d"}));
}

}  // namespace
}  // namespace
}  // namespace PresetDialogModelTest_cpp
