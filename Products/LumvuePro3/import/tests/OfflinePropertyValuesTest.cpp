// The offline property list's values without its window: the mixed fields of a set of import
// records, commits into every record, and the organise preset's numbers and texts, over the
// in-memory catalog with the metadata tab's rows.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Import/ImportFileMetadata.h"
#include "Import/ImportSettings.h"
#include "Import/OfflinePropertyValues.h"
#include "OfflineRecords.h"

namespace OfflinePropertyValuesTest_cpp {
namespace {

using namespace offline_testing;

// Checks how COfflinePropertyValues carries values between a list of property rows and a set of
// import records. The tests follow one path: names go into the catalog, records are built from
// values, SetFiles hands them over and fills the rows, then Commit or ApplyPreset writes back and
// the Held helpers read the records directly. Rows and records are looked at separately, since a
// row may show text that no record holds. m_records owns the records and m_values is given plain
// pointers, so after m_records.clear() a new SetFiles has to come before m_values is used again.
class OfflinePropertyValuesTest : public ::testing::Test, protected OfflineRecords {
protected:
    // The rows are added after m_values was constructed over the still empty list, so m_values has
    // to see items that are added later. m_handler is ready here because the OfflineRecords base
    // is built before this class's members.
    OfflinePropertyValuesTest() { AddOfflineMetadataItems(m_items, m_handler); }
    CPropertyListItem* Row(int32_t field) const { return RowOf(m_items, field); }

    CPropertyItemArray m_items;
    // Declared after m_items, because members are initialised in order of declaration and this one
    // takes the list in its constructor.
    COfflinePropertyValues m_values{m_items};
};

// Mixed means that the records differ in a field, or that some hold it and others do not. Lists
// compare by content and not by order: {sea, sand} and {sand, sea} count as alike, and the row
// then shows the first record's order, "sea, sand".
TEST_F(OfflinePropertyValuesTest, AFieldTheRecordsDoNotAllHoldAlikeIsMixedAndShowsNoValue) {
    // List() finds names by looking them up in the catalog, so a name that was not added would
    // silently drop out of the record's value.
    AddName(L"sea"), AddName(L"sand"), AddName(L"sky");
    struct Case {
        const char* name;
        std::vector<std::vector<std::wstring>> keywords;  // per record; "-" for no keyword value
        bool mixed;
        std::wstring shown;
    };
    const Case cases[] = {
        {"two with the same two keywords, one without", {{L"sea", L"sand"}, {L"sea", L"sand"}, {L"-"}}, true, L""},
        {"the first without, two with", {{L"-"}, {L"sea", L"sand"}, {L"sea", L"sand"}}, true, L""},
        {"the same keywords in another order", {{L"sea", L"sand"}, {L"sand", L"sea"}}, false, L"sea, sand"},
        {"one keyword more", {{L"sea", L"sand"}, {L"sea", L"sand", L"sky"}}, true, L""},
        {"every record alike", {{L"sky"}, {L"sky"}, {L"sky"}}, false, L"sky"},
        {"one record", {{L"sea"}}, false, L"sea"},
    };
    for (const Case& c : cases) {
        m_records.clear();
        for (const auto& names : c.keywords) {
            std::vector<MetadataValue> values{Text(kNotes, L"same"), Number(kTagged, 1)};
            // The record for "-" gets no keyword value at all, which is a different state from
            // holding an empty list.
            if (names.front() != L"-") values.push_back(List(kKeywords, names));
            AddRecord(values);
        }
        // A text from before must be gone afterwards: SetFiles has to overwrite it with the shared
        // value, or blank it when the field is mixed.
        Row(kKeywords)->SetValueText(L"stale");
        m_values.SetFiles(Records());
        EXPECT_EQ(m_values.IsMixed(kKeywords), c.mixed) << c.name;
        EXPECT_EQ(Row(kKeywords)->GetValueText(), c.shown) << c.name;
        // The fields every record holds alike show their values.
        EXPECT_FALSE(m_values.IsMixed(kNotes)) << c.name;
        EXPECT_EQ(Row(kNotes)->GetValueText(), L"same") << c.name;
        EXPECT_TRUE(static_cast<COfflinePropertyTaggedListItem*>(Row(kTagged))->IsTagged()) << c.name;
    }
    // A text that one record lacks and one that differs are mixed as well.
    m_records.clear();
    AddRecord({Text(kNotes, L"a"), Text(kCaption, L"c")});
    AddRecord({Text(kNotes, L"b")});
    m_values.SetFiles(Records());
    // Notes differ ("a" against "b") and the caption exists in the first record alone; both end up
    // in the set, while fields that neither record holds stay out of it.
    EXPECT_EQ(m_values.GetMixedFields(), (std::set<int32_t>{kNotes, kCaption}));
    EXPECT_EQ(Row(kNotes)->GetValueText(), L"");
    // Without records nothing is shown and nothing is mixed.
    m_values.SetFiles({});
    EXPECT_TRUE(m_values.GetMixedFields().empty());
    EXPECT_EQ(Row(kNotes)->GetValueText(), L"");
}

// Each case starts from the same three records, commits one edit and compares four things: the
// result code, the records, the row's text and the mixed state. The row can differ from the
// records: " 4 " stays in the row while the records hold 4, and "three" stays although it was
// refused.
TEST_F(OfflinePropertyValuesTest, ACommitWritesTheSameValueIntoEveryRecordOrRemovesTheField) {
    const int64_t sea = AddName(L"sea"), sand = AddName(L"sand");
    AddName(L"Harbour", kCategoryList);
    const int64_t beach = AddName(L"Beach", kCategoryList);
    using Texts = std::vector<std::optional<std::wstring>>;
    struct Case {
        const char* name;
        int32_t field;
        EditContent content;
        OfflineCommit result;
        Texts held;                     // each record's text of the field afterwards
        std::wstring shown;             // the row's text afterwards
        std::vector<int64_t> ids = {};  // each record's list IDs, for a list field
    };
    // In the split case " sand ;sea, ,sand" gives sand, sea, a blank and sand again; the blank and
    // the repeat go, and first appearance sets the order, so the IDs are {sand, sea}. An edit with
    // nothing left after trimming removes the field from the records instead of storing an empty
    // value, and still counts as written.
    const Case cases[] = {
        {"one keyword", kKeywords, {L"sea"}, OfflineCommit::kWritten, {L"sea", L"sea", L"sea"}, L"sea", {sea}},
        {"keywords split at , and ; with repeats and blanks dropped", kKeywords, {L" sand ;sea, ,sand"},
         OfflineCommit::kWritten, {L"sand, sea", L"sand, sea", L"sand, sea"}, L"sand, sea", {sand, sea}},
        {"an empty text", kKeywords, {L""}, OfflineCommit::kWritten, {std::nullopt, std::nullopt, std::nullopt}, L""},
        {"blanks only", kNotes, {L"  \t "}, OfflineCommit::kWritten, {std::nullopt, std::nullopt, std::nullopt}, L"  \t "},
        {"separators only", kKeywords, {L" , ;"}, OfflineCommit::kWritten, {std::nullopt, std::nullopt, std::nullopt}, L""},
        {"a text", kNotes, {L"new notes"}, OfflineCommit::kWritten, {L"new notes", L"new notes", L"new notes"}, L"new notes"},
        {"a text past the row's limit of 3", kCountryCode, {L"DEUX"}, OfflineCommit::kWritten, {L"DEU", L"DEU", L"DEU"}, L"DEU"},
        {"a lookup entry", kCategory, {L"Beach", false, {}, 1}, OfflineCommit::kWritten, {L"Beach", L"Beach", L"Beach"},
         L"Beach", {beach}},
        {"the last lookup entry, none", kCategory, {L"(none)", false, {}, 2}, OfflineCommit::kWritten,
         {std::nullopt, std::nullopt, std::nullopt}, L"(none)"},
        {"a lookup row without entries", kCategory, {L"Beach", false, {}, 0}, OfflineCommit::kNothing,
         {L"Harbour", L"Harbour", std::nullopt}, L"Beach"},
        {"no whole number for an integer field", kRating, {L"three"}, OfflineCommit::kInvalidNumber,
         {std::nullopt, std::nullopt, std::nullopt}, L"three"},
        {"a whole number", kRating, {L" 4 "}, OfflineCommit::kWritten, {L"4", L"4", L"4"}, L" 4 "},
    };
    // The rating stands for an integer field of the list.
    m_items.AddItem(new CPropertyListItem(nullptr, kRating, L"Rating", L"", true, false, 0, 0));
    for (const Case& c : cases) {
        // Commits change the records, so they are rebuilt for each case. The rows and the catalog
        // live on through the whole loop, which is why the cases must not add names.
        m_records.clear();
        // Two records with the same two keywords and one without: the keywords are mixed.
        AddRecord({List(kKeywords, {L"sea", L"sand"}), Text(kNotes, L"a"), List(kCategory, {L"Harbour"}, kCategoryList)});
        AddRecord({List(kKeywords, {L"sea", L"sand"}), Text(kNotes, L"b"), List(kCategory, {L"Harbour"}, kCategoryList)});
        AddRecord({Text(kNotes, L"c")});
        m_values.SetFiles(Records());
        CPropertyListItem* row = Row(c.field);
        ASSERT_NE(row, nullptr) << c.name;
        // A closed list is committed by the index of the chosen entry, so the row needs its
        // entries first. The fetched entries are Harbour, Beach and then the none entry, which
        // makes index 1 Beach and index 2 the removal. The case with index 0 gets an empty list,
        // so there is no entry to pick.
        if (row->GetEditKind() == kEditLookupList)
            row->SetLookupItems(c.content.entry == 0 ? std::vector<CDBLookupListItemRec>()
                                                     : COfflinePropertyValues::FetchLookupItems(&m_manager, kCategory));
        // Taken before the commit, since a refused commit must leave the state as it was: the
        // category stays mixed (Harbour, Harbour, nothing), and the rating, which no record holds,
        // stays unmixed.
        const bool wasMixed = m_values.IsMixed(c.field);
        EXPECT_EQ(m_values.Commit(*row, c.content, &m_manager), c.result) << c.name;
        EXPECT_EQ(Held(c.field), c.held) << c.name;
        EXPECT_EQ(row->GetValueText(), c.shown) << c.name;
        EXPECT_EQ(m_values.IsMixed(c.field), c.result == OfflineCommit::kWritten ? false : wasMixed) << c.name;
        if (!c.ids.empty()) {
            // Equal texts alone would not prove that the values point at the catalog's entries, so
            // the IDs are compared too, once per record.
            EXPECT_EQ(HeldIDs(c.field), std::vector<std::vector<int64_t>>(3, c.ids)) << c.name;
        }
        // The other fields keep their values.
        if (c.field != kNotes) {
            EXPECT_EQ(Held(kNotes), (Texts{L"a", L"b", L"c"})) << c.name;
        }
    }
    // Splitting named no keyword the catalog lacks, so its list is as it was; no category came.
    EXPECT_EQ(Names(kKeywordList), (std::vector<std::wstring>{L"sea", L"sand"}));
    EXPECT_EQ(Names(kCategoryList), (std::vector<std::wstring>{L"Harbour", L"Beach"}));
}

TEST_F(OfflinePropertyValuesTest, AKeywordTheCatalogLacksJoinsItsLookupListAndNoRecordMeansNoWrite) {
    AddName(L"sea");
    AddRecord({});
    // The catalog keyword value is present but empty, so that the commit to the other keyword
    // field could be seen to touch it.
    AddRecord({List(kCatalogKeywords, {})});
    m_values.SetFiles(Records());
    EXPECT_EQ(m_values.Commit(*Row(kKeywords), {L"sea, gull"}, &m_manager), OfflineCommit::kWritten);
    EXPECT_EQ(Names(kKeywordList), (std::vector<std::wstring>{L"sea", L"gull"}));
    EXPECT_EQ(Held(kKeywords), (std::vector<std::optional<std::wstring>>{L"sea, gull", L"sea, gull"}));
    // The catalog keyword list is another field: the record that has it keeps it, untouched.
    EXPECT_EQ(m_records[1]->FindValue(kCatalogKeywords), 0);

    // Without records nothing is written; the field is no longer mixed all the same.
    m_records.clear();
    AddRecord({Text(kNotes, L"a")});
    AddRecord({Text(kNotes, L"b")});
    m_values.SetFiles(Records());
    ASSERT_TRUE(m_values.IsMixed(kNotes));
    m_values.SetFiles({});
    // kWritten here does not mean that a record changed: the set is empty. Held() reads m_records
    // and not the set given to m_values, so a write to the two records of the earlier SetFiles
    // would show in the next line.
    EXPECT_EQ(m_values.Commit(*Row(kNotes), {L"z"}, &m_manager), OfflineCommit::kWritten);
    EXPECT_EQ(Held(kNotes), (std::vector<std::optional<std::wstring>>{L"a", L"b"}));
    // No data manager: no field definition, nothing written.
    m_values.SetFiles(Records());
    EXPECT_EQ(m_values.Commit(*Row(kNotes), {L"z"}, nullptr), OfflineCommit::kNothing);
    EXPECT_EQ(Held(kNotes), (std::vector<std::optional<std::wstring>>{L"a", L"b"}));
}

// The first record lacks the flag and the second holds 0. That is mixed, although both would look
// untagged, and the row starts out unset.
TEST_F(OfflinePropertyValuesTest, TheTaggedRowTogglesItsFlagAsAnIntegerInEveryRecord) {
    AddRecord({});
    AddRecord({Number(kTagged, 0)});
    m_values.SetFiles(Records());
    auto* tagged = static_cast<COfflinePropertyTaggedListItem*>(Row(kTagged));
    EXPECT_EQ(tagged->GetEditKind(), kEditCheckBox);
    EXPECT_TRUE(m_values.IsMixed(kTagged));
    EXPECT_FALSE(tagged->IsTagged());
    // The edit content is empty in each round, so the new value comes from the flag's present
    // state. Starting from unset, four commits give 1, 0, 1, 0, and the first one also ends the
    // mixed state.
    for (const int32_t expected : {1, 0, 1, 0}) {
        EXPECT_EQ(m_values.Commit(*tagged, {}, &m_manager), OfflineCommit::kWritten);
        EXPECT_EQ(HeldNumbers(kTagged), (std::vector<int32_t>{expected, expected})) << expected;
        EXPECT_EQ(tagged->IsTagged(), expected == 1);
        EXPECT_FALSE(m_values.IsMixed(kTagged));
        // What is written is what a reload shows.
        m_values.Reload();
        EXPECT_EQ(tagged->IsTagged(), expected == 1);
    }
    // Only the flag's low byte counts.
    tagged->SetTagged(0x100);
    EXPECT_FALSE(tagged->IsTagged());
}

// A preset keeps lists and the flag as 32-bit numbers and texts as strings. Mixed fields are not
// saved, and applying the preset removes fields it does not name, so a saved preset describes the
// whole record and not a change to it.
TEST_F(OfflinePropertyValuesTest, APresetTakesTheUniformValuesAndGivesThemBackByFieldKind) {
    const int64_t sea = AddName(L"sea"), sand = AddName(L"sand");
    const int64_t beach = AddName(L"Beach", kCategoryList);
    AddRecord({Text(kNotes, L"notes"), Number(kTagged, 1), List(kKeywords, {L"sea", L"sand"}),
               List(kCategory, {L"Beach"}, kCategoryList), Text(kCaption, L"one")});
    // The keywords stand in the other order here and still count as uniform; the preset takes the
    // order of the first record, {sea, sand}.
    AddRecord({Text(kNotes, L"notes"), Number(kTagged, 1), List(kKeywords, {L"sand", L"sea"}),
               List(kCategory, {L"Beach"}, kCategoryList), Text(kCaption, L"two")});
    m_values.SetFiles(Records());
    ImportOrganizePreset preset;
    m_values.SaveToPreset(preset);
    // The mixed caption is left out.
    std::map<int, std::pair<int, std::vector<uint32_t>>> numbers;
    std::map<int, std::vector<std::wstring>> texts;
    for (int i = 0; i < preset.tags.GetCount(); ++i) {
        const BaseTagInfo* tag = preset.tags.GetAt(i);
        if (tag->type == BaseTagInfo::kNumbers) numbers[tag->tag] = {tag->type, tag->numbers};
        for (const std::wstring_view text : tag->texts) texts[tag->tag].emplace_back(text);
    }
    // Notes, tagged, keywords and category make four. The differing captions add no tag, not even
    // an empty one.
    EXPECT_EQ(preset.tags.GetCount(), 4);
    EXPECT_EQ(numbers[kTagged].second, (std::vector<uint32_t>{1}));
    EXPECT_EQ(numbers[kKeywords].second, (std::vector<uint32_t>{uint32_t(sea), uint32_t(sand)}));
    EXPECT_EQ(numbers[kCategory].second, (std::vector<uint32_t>{uint32_t(beach)}));
    EXPECT_EQ(texts[kNotes], (std::vector<std::wstring>{L"notes"}));
    EXPECT_EQ(texts.count(kCaption), 0u);

    // Applied to other records it replaces all they hold.
    m_records.clear();
    // The old caption has to vanish because the preset has no caption tag, and the old notes have
    // to give way to the preset's text.
    AddRecord({Text(kCaption, L"old"), Text(kNotes, L"other")});
    AddRecord({});
    m_values.SetFiles(Records());
    m_values.ApplyPreset(preset, &m_manager);
    EXPECT_EQ(Held(kNotes), (std::vector<std::optional<std::wstring>>{L"notes", L"notes"}));
    EXPECT_EQ(Held(kCaption), (std::vector<std::optional<std::wstring>>{std::nullopt, std::nullopt}));
    EXPECT_EQ(HeldNumbers(kTagged), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(HeldIDs(kKeywords), (std::vector<std::vector<int64_t>>(2, {sea, sand})));
    EXPECT_EQ(HeldIDs(kCategory), (std::vector<std::vector<int64_t>>(2, {beach})));
    EXPECT_TRUE(m_values.GetMixedFields().empty());
    EXPECT_EQ(Row(kKeywords)->GetValueText(), L"sea, sand");
}

// Preset numbers have 32 bits and lookup IDs have 64, so a number may stand for an entry only if
// the whole ID equals it.
TEST_F(OfflinePropertyValuesTest, APresetNumberListMatchesOnlyEntriesWhoseHighHalfIsZero) {
    const int64_t sea = AddName(L"sea");
    // An entry whose ID has a high half: its low half alone cannot name it.
    CDBLookupListItemRec far;
    // The ID is 0x10000004D, with low half 77 and high half 1. A comparison cut to 32 bits would
    // take 77 for this entry. The 1 is widened before the shift because shifting a 32-bit int by
    // 32 is undefined.
    far.ID = (int64_t(1) << 32) | 77, far.ListID = kKeywordList, far.Value = L"far";
    m_catalog.lookupItems.push_back(far);
    struct Case {
        const char* name;
        std::vector<uint32_t> numbers;
        std::vector<int64_t> ids;  // what every record holds afterwards; empty for no value
    };
    const Case cases[] = {
        {"numbers that match no entry", {9999, 12345}, {}},
        {"the low half of an entry with a high half", {77}, {}},
        {"one that matches among others", {9999, uint32_t(sea)}, {sea}},
    };
    for (const Case& c : cases) {
        m_records.clear();
        // The record starts with a keyword, so a preset whose numbers match nothing must be seen
        // to remove it.
        AddRecord({List(kKeywords, {L"sea"})});
        m_values.SetFiles(Records());
        ImportOrganizePreset preset;
        auto* tag = new BaseTagInfo;
        tag->tag = kKeywords, tag->type = BaseTagInfo::kNumbers, tag->numbers = c.numbers;
        preset.tags.Add(tag);
        m_values.ApplyPreset(preset, &m_manager);
        // HeldIDs gives an empty list both for an absent field and for an empty value, so the
        // position is checked as well: without a match the field itself has to be gone.
        EXPECT_EQ(m_records[0]->FindValue(kKeywords) >= 0, !c.ids.empty()) << c.name;
        EXPECT_EQ(HeldIDs(kKeywords), (std::vector<std::vector<int64_t>>{c.ids})) << c.name;
    }
}

}  // namespace
}  // namespace OfflinePropertyValuesTest_cpp
