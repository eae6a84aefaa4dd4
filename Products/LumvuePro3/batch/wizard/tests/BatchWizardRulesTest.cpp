// The batch main page's rules without a window: rows and their types, the preset picked at start,
// the names save-as refuses, the last used preset in the registry, what Next hands to the run,
// and the Z key's toggle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "BatchProfileSet/BatchProfile.h"
#include "BatchWizard/BatchOperationRows.h"
#include "BatchWizard/BatchWizardRules.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "ProfileSetFixture.h"
#include "Registry/RegistryStore.h"

namespace BatchWizardRulesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// A row is usually its type plus one, but rows 9 and 10 swap types 9 and 8, so neither mapping can
// be plain arithmetic. The source and final image rows have the negative types -1 and -2.
TEST(BatchOperationRows, RowsAndTypesMapBothWays) {
    struct Case {
        int row, type;
        UINT text;
    };
    // The source, the operations in the order the engine runs them, the final image.
    const Case cases[] = {{0, -1, 12006},  {1, 0, 10627},  {2, 1, 10628},   {3, 2, 10629},   {4, 3, 21324},
                          {5, 4, 21242},   {6, 5, 21325},  {7, 6, 10631},   {8, 7, 21239},   {9, 9, 10633},
                          {10, 8, 10632},  {11, 10, 10634}, {12, 11, 10635}, {13, 12, 10636}, {14, -2, 12007}};
    for (const Case& c : cases) {
        EXPECT_EQ(TypeOfRow(c.row), c.type) << c.row;
        EXPECT_EQ(RowOfType(c.type), c.row) << c.type;
        EXPECT_EQ(RowTextId(c.row), c.text) << c.row;
    }
    for (const int row : {-1, 15, 100}) EXPECT_EQ(TypeOfRow(row), kNoRowType) << row;
    // -1 can mean "no such row" here because rows count from 0.
    for (const int type : {-3, 13, 99}) EXPECT_EQ(RowOfType(type), -1) << type;
    // The source row is not an operation, so looking it up gives null.
    EXPECT_EQ(FindOperationRow(kSourceRowType), nullptr);
    EXPECT_STREQ(FindOperationRow(CBatchProfile::kSepia)->tabClass, "CDialogBatchSepia");
    EXPECT_STREQ(FindOperationRow(CBatchProfile::kImageOverlay)->tabClass, "CDialogBatchProcessWaterMarkMain");
    // The number in the label is the row index, which only operation rows carry.
    EXPECT_EQ(RowLabel(3, L"Resize"), L"3. Resize");
    EXPECT_EQ(RowLabel(0, L"Source image"), L"Source image");
    EXPECT_EQ(RowLabel(14, L"Final image"), L"Final image");
}

TEST(BatchWizardRules, TheStartPresetIsTheLastUsedOneInAnyCaseElseTheFirst) {
    const std::vector<std::wstring> names = {L"Archive", L"Web large", L"Web"};
    struct Case {
        const wchar_t* lastUsed;
        int selected;
    };
    // The whole name must match apart from case: "web" picks index 2 although "Web large" comes
    // earlier and begins with it, and "Web larg" falls back to index 0.
    const Case cases[] = {{L"", 0}, {L"Nothing like it", 0}, {L"web", 2}, {L"WEB LARGE", 1}, {L"Web larg", 0}};
    for (const Case& c : cases) EXPECT_EQ(SelectStartPreset(names, c.lastUsed), c.selected) << c.lastUsed;
    // With no presets there is no first one to fall back on, so the result is -1.
    EXPECT_EQ(SelectStartPreset({}, L"Web"), -1);
}

TEST(BatchWizardRules, SaveAsRefusesANameThatBeginsAnExistingOneInAnyCase) {
    const std::vector<std::wstring> names = {L"Web large"};
    struct Case {
        const wchar_t* name;
        bool taken;
    };
    // The test runs one way only: "Web" is refused because "Web large" begins with it, but "Web
    // large 2" is free because it is longer than the existing name.
    const Case cases[] = {{L"Web", true},        {L"web LARGE", true}, {L"WEB L", true},
                          {L"Webb", false},      {L"Web large 2", false}, {L"Archive", false}};
    for (const Case& c : cases) EXPECT_EQ(IsPresetNameTaken(names, c.name), c.taken) << c.name;
    EXPECT_FALSE(IsPresetNameTaken({}, L"Web"));
}

// Gives each test a registry folder of its own under /tmp, so values written by one test are not
// found by another.
class LastUsedPresetTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this must be a writable array.
        char folder[] = "/tmp/lumvue-bwiz-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir_ = folder;
        fs::create_directories(dir_ / "hives");
        setenv("LUMVUE_REGISTRY_DIR", (dir_ / "hives").c_str(), 1);
        // Hives left open from before would not come from the new folder, so they are closed once
        // the variable is set.
        registry::CloseHives();
    }
    void TearDown() override {
        // The hives are closed while their folder and the variable still exist.
        registry::CloseHives();
        unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(LastUsedPresetTest, MissingWrittenAndOverlongValues) {
    const std::wstring key = L"Software\\Lumvue Tests\\Wizard";
    // A key that was never written reads as an empty name, which SelectStartPreset answers with
    // the first preset.
    EXPECT_EQ(ReadLastUsedPreset(key), L"");
    ASSERT_TRUE(WriteLastUsedPreset(key, L"Web large"));
    EXPECT_EQ(ReadLastUsedPreset(key), L"Web large");
    // The page reads at most 253 bytes: the name is cut, never read past.
    ASSERT_TRUE(WriteLastUsedPreset(key, std::wstring(300, L'x')));
    // At two bytes a character, 253 bytes hold 126 whole characters with one byte left over.
    EXPECT_EQ(ReadLastUsedPreset(key), std::wstring(126, L'x'));
}

// Files of a folder of its own, for items of the data manager.
class PreparedRunTest : public LastUsedPresetTest {
protected:
    // The file is put on disk before the manager is asked for its entry; its single byte is not a
    // real picture.
    DirEntryRefCountPtr Item(const char* name) {
        const fs::path file = dir_ / name;
        profiletest::WriteBytes(file, "x");
        return data_.GetDirEntry(file.wstring());
    }
    std::wstring PathOf(const char* name) const { return (dir_ / name).wstring(); }
    CDataManager data_;
};

TEST_F(PreparedRunTest, NextHandsOnTheListedFilesAndClearsTheTabMarksOfThreeRecords) {
    profiletest::UseProgramResources();
    CBatchProfile operations;
    // Each operation starts with its mark set, so both a missed clearing and one too many would
    // show.
    for (int type = 0; type < CBatchProfile::kOperationCount; ++type) operations.GetOperation(type)->SetPageFlag(1);
    CDirRefTable listed;
    // The names are deliberately out of alphabetical order, so a run that sorted them would fail
    // below.
    for (const char* name : {"c.jpg", "a.jpg", "b.jpg"}) listed.Add(Item(name));
    CDirRefTable items;
    // This earlier item must be gone afterwards: the listed files replace the contents and are not
    // appended.
    items.Add(Item("removed.jpg"));
    ASSERT_EQ(listed.GetCount(), 3);
    // 0 means the run may start; otherwise the result is a message id such as kNoFilesMessage.
    ASSERT_EQ(PrepareBatchRun(operations, listed, items), 0u);
    ASSERT_EQ(items.GetCount(), 3);
    EXPECT_EQ(items.GetAt(0)->GetPath(), PathOf("c.jpg"));
    EXPECT_EQ(items.GetAt(1)->GetPath(), PathOf("a.jpg"));
    EXPECT_EQ(items.GetAt(2)->GetPath(), PathOf("b.jpg"));
    for (int type = 0; type < CBatchProfile::kOperationCount; ++type) {
        const bool cleared = type == CBatchProfile::kExposure || type == CBatchProfile::kLCE ||
                             type == CBatchProfile::kVignette;
        EXPECT_EQ(operations.GetOperation(type)->GetPageFlag(), cleared ? 0 : 1) << type;
    }
}

TEST_F(PreparedRunTest, NextOnAnEmptyListChangesNothing) {
    profiletest::UseProgramResources();
    CBatchProfile operations;
    // Exposure is one of the marks a successful call clears, so finding it still set shows that
    // the refusal came first.
    operations.GetExposure().SetPageFlag(1);
    CDirRefTable items;
    items.Add(Item("kept.jpg"));
    EXPECT_EQ(PrepareBatchRun(operations, CDirRefTable(), items), kNoFilesMessage);
    ASSERT_EQ(items.GetCount(), 1);
    EXPECT_EQ(items.GetAt(0)->GetPath(), PathOf("kept.jpg"));
    EXPECT_EQ(operations.GetExposure().GetPageFlag(), 1);
}

// KeyDown and KeyUp return true when the state is to flip, which happens once at the press and
// once at the release.
TEST(BatchWizardRules, HoldingTheKeyTogglesOnceAndBackOnRelease) {
    CHeldKeyToggle z;
    EXPECT_FALSE(z.KeyUp()) << "a release without a press";
    EXPECT_TRUE(z.KeyDown());
    // Repeats arrive as further KeyDown calls without a KeyUp between them; flipping on each would
    // make the view flicker.
    EXPECT_FALSE(z.KeyDown()) << "the held key repeats";
    EXPECT_FALSE(z.KeyDown());
    EXPECT_TRUE(z.IsHeld());
    EXPECT_TRUE(z.KeyUp());
    EXPECT_FALSE(z.IsHeld());
    EXPECT_TRUE(z.KeyDown()) << "a new press toggles again";
}

}  // namespace
}  // namespace
}  // namespace BatchWizardRulesTest_cpp
