// The operation set: its ids and display names, the enabled-name order, the operation table, and
// the copy a run takes.
#include <gtest/gtest.h>

#include <set>

#include "BatchProfileSet/BatchProfile.h"
#include "ProfileSetFixture.h"
#include "Win/TextCodec.h"

namespace BatchProfileTest_cpp {
namespace {
namespace {

// Checks a CBatchProfile through the ways its operations are reached: by numeric id, by display
// name, by element name and by position in the operation table. Expected display names come from
// the string resources that the fixture sets up, through NameOf and kNameIds, which is indexed by
// id; its last entry, id 13, is a name without an operation. Id order and table order differ:
// sharpness is id 8 and noise removal id 9, while the table holds noise removal first. Each test
// builds its own profile, so no setting passes from one test to the next.
constexpr UINT kNameIds[] = {10627, 10628, 10629, 21324, 21242, 21325, 10631,
                             21239, 10632, 10633, 10634, 10635, 10636, 10637};

// The id indexes the array without a check, so it must lie in 0 to 13. Id 3, for example, picks
// 21324 and returns the text stored under that number.
std::wstring NameOf(int32_t id) { return LoadResourceString(nullptr, kNameIds[id]); }

class BatchProfileTest : public ::testing::Test {
protected:
    void SetUp() override { profiletest::UseProgramResources(); }
};

TEST_F(BatchProfileTest, EnabledNamesComeInIdOrder) {
    struct Row {
        const char* what;
        std::vector<int32_t> enabled;
        std::vector<int32_t> expected;
    };
    std::vector<int32_t> all;
    for (int32_t id = 0; id < CBatchProfile::kOperationCount; ++id) all.push_back(id);
    const Row rows[] = {
        {"none", {}, {}},
        // Sharpness (8) before noise removal (9), although the table holds them the other way.
        {"noise removal and sharpness", {CBatchProfile::kNoiseRemoval, CBatchProfile::kSharpness}, {8, 9}},
        {"all thirteen", all, all},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CBatchProfile profile;
        // The result is used without a null check, which holds because the rows name ids 0 to 12
        // only; GetOperation gives null for 13.
        for (int32_t id : row.enabled) profile.GetOperation(id)->SetEnabled(1);
        // The list starts with a stale name, so the comparison below also proves that the call
        // replaces the content and does not append to it.
        std::vector<std::wstring> names = {L"left over"};
        EXPECT_EQ(profile.GetEnabledOperationNames(&names), int32_t(row.expected.size()));
        std::vector<std::wstring> expected;
        for (int32_t id : row.expected) expected.push_back(NameOf(id));
        EXPECT_EQ(names, expected);
    }
    CBatchProfile profile;
    EXPECT_EQ(profile.GetEnabledOperationNames(nullptr), 0);
}

TEST_F(BatchProfileTest, OperationIdsByDisplayName) {
    CBatchProfile profile;
    std::set<std::wstring> distinct;
    for (int32_t id = 0; id <= CBatchProfile::kLastNameId; ++id) {
        const std::wstring name = NameOf(id);
        SCOPED_TRACE(win::WideToUtf8(name));
        ASSERT_FALSE(name.empty());
        distinct.insert(name);
        EXPECT_EQ(profile.GetOperationId(name), id);
    }
    // Fourteen ids must give fourteen different names, or a lookup by name could not lead back to
    // a single id.
    EXPECT_EQ(distinct.size(), 14u);
    std::wstring shouted = NameOf(CBatchProfile::kNoiseRemoval);
    for (wchar_t& c : shouted) c = wchar_t(towupper(c));
    EXPECT_EQ(profile.GetOperationId(shouted), CBatchProfile::kNoiseRemoval);
    // Id 13 is a name without an operation: it resolves, and the set has nothing for it.
    EXPECT_EQ(profile.GetOperationId(NameOf(13)), 13);
    EXPECT_EQ(profile.GetOperation(13), nullptr);
    EXPECT_EQ(profile.GetOperationId(L"Posterize"), -1);
    EXPECT_EQ(profile.GetOperationId(L""), -1);
}

TEST_F(BatchProfileTest, TheTableListsThirteenOperationsWithoutTheOutputOption) {
    CBatchProfile profile;
    const CBatchProfile::OperationTable& table = profile.GetOperationTable();
    const CBatchProOperation* expected[] = {
        &profile.GetRotate(),    &profile.GetCrop(),         &profile.GetResize(),    &profile.GetColor(),
        &profile.GetChannelMixer(), &profile.GetSepia(),     &profile.GetExposure(),  &profile.GetLCE(),
        &profile.GetNoiseRemoval(), &profile.GetSharpness(), &profile.GetVignette(),  &profile.GetTextOverlay(),
        &profile.GetImageOverlay()};
    // A wrong count ends the test here, before the loop can ask GetAt for an index the table does
    // not have.
    ASSERT_EQ(table.GetCount(), 13);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(table.GetAt(i), expected[i]) << i;
    EXPECT_EQ(table.m_owner, 0);
    for (int i = 0; i < table.GetCount(); ++i)
        EXPECT_NE(table.GetAt(i), static_cast<const CBatchProOperation*>(&profile.GetOutputOption()));
    // Each embedded object is ended by its own destructor only; ASan reports a second delete.
    for (int round = 0; round < 3; ++round) CBatchProfile().GetOperationTable();
}

TEST_F(BatchProfileTest, OperationsByIdAndByElementName) {
    CBatchProfile profile;
    const struct {
        int32_t id;
        const wchar_t* element;
        CBatchProOperation* settings;
    } rows[] = {
        {0, L"Rotate", &profile.GetRotate()},        {1, L"Crop", &profile.GetCrop()},
        {2, L"Resize", &profile.GetResize()},        {3, L"Color", &profile.GetColor()},
        {4, L"ChannelMixer", &profile.GetChannelMixer()}, {5, L"Sepia", &profile.GetSepia()},
        {6, L"Exposure", &profile.GetExposure()},    {7, L"LCE", &profile.GetLCE()},
        {8, L"Sharpness", &profile.GetSharpness()},  {9, L"NoiseRemoval", &profile.GetNoiseRemoval()},
        {10, L"Vignette", &profile.GetVignette()},   {11, L"TextOverlay", &profile.GetTextOverlay()},
        {12, L"ImageOverlay", &profile.GetImageOverlay()},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(profile.GetOperation(row.id), row.settings) << row.id;
        EXPECT_EQ(profile.GetOperationSettings(row.element), row.settings) << row.id;
    }
    // The output option has an element name but neither an id nor a place in the table, so this
    // lookup is the one that reaches it beside its own getter.
    EXPECT_EQ(profile.GetOperationSettings(L"OutputOption"), &profile.GetOutputOption());
    EXPECT_EQ(profile.GetOperationSettings(L"Watermark"), nullptr);
    EXPECT_EQ(profile.GetOperation(-1), nullptr);
}

// The copy a run takes is its own: editing the set afterwards leaves it alone, and the copy keeps
// its own page flags and output records.
TEST_F(BatchProfileTest, ACopyIsIndependentOfItsSource) {
    CBatchProfile source;
    source.SetName(L"Web.xml");
    source.SetFolder(L"/profiles");
    source.GetTextOverlay().GetText().SetText(L"first");
    source.GetExposure().SetCurvePoints(CBatchExposure::kRed, BatchCurvePoints{{0, 10}, {255, 240}});
    source.GetExposure().SetPageFlag(1);
    source.GetOutputOption().AddRecord(L"/pictures/a.jpg");
    CBatchProfile copy;
    copy.CopyFrom(&source);
    const std::wstring copied = copy.GetXML();
    EXPECT_EQ(copied, source.GetXML());
    EXPECT_EQ(copy.GetName(), L"Web.xml");
    EXPECT_EQ(copy.GetFolder(), L"/profiles");
    // The source has page flag 1 and one output record, so the zeros show that CopyFrom leaves
    // both behind. The equal documents above show as well that neither is written to the XML.
    EXPECT_EQ(copy.GetExposure().GetPageFlag(), 0);
    EXPECT_EQ(copy.GetOutputOption().GetRecordCount(), 0);

    source.GetTextOverlay().GetText().SetText(L"second");
    source.GetExposure().SetCurvePoints(CBatchExposure::kRed, BatchCurvePoints{{0, 0}});
    source.GetCrop().SetEnabled(1);
    EXPECT_EQ(copy.GetXML(), copied);
    EXPECT_EQ(copy.GetTextOverlay().GetText().GetText(), L"first");
    // Copying a set onto itself or from null must change nothing; a copy that cleared its target
    // first would lose the settings here.
    copy.CopyFrom(&copy);
    copy.CopyFrom(nullptr);
    EXPECT_EQ(copy.GetXML(), copied);
}

}  // namespace
}  // namespace
}  // namespace BatchProfileTest_cpp
