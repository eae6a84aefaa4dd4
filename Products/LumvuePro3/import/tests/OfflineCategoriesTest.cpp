// The categories and keywords the offline property pane gives the records of the files being
// imported: the states counted over the records, a click's change of every record, the preset
// entry (read back by the second reader of the preset values), and the keyword picker's lists
// and OK over the in-memory catalog's lookup lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Import/ImportFileMetadata.h"
#include "Import/ImportSettings.h"
#include "Import/OfflineCategories.h"
#include "Import/OfflineKeywords.h"
#include "ImportPresetsScript.h"
#include "PropsFixture.h"

namespace OfflineCategoriesTest_cpp {
namespace {

using Ids = std::vector<int64_t>;
using Names = std::vector<std::wstring>;
using C = OfflineCategories;

// kHigh reaches above 32 bits. Its low half is 7, which is what a preset keeps of it.
constexpr int64_t kA = 11, kB = 12, kHigh = (int64_t(5) << 32) | 7;

// Records over the given category lists, and the pointers the pane hands round.
struct Records {
    // files points at the records themselves, which owned holds on the heap, so the pointers stay
    // valid while owned grows. They last as long as this object does.
    explicit Records(const std::vector<Ids>& lists) {
        for (const Ids& ids : lists) {
            owned.push_back(std::make_unique<CImportFileMetadata>(nullptr));
            owned.back()->SetCategoryIds(ids);
            files.push_back(owned.back().get());
        }
    }
    std::vector<Ids> Lists() const {
        std::vector<Ids> lists;
        for (const CImportFileMetadata* file : files) {
            lists.emplace_back();
            file->GetCategoryIds(lists.back());
        }
        return lists;
    }
    std::vector<std::unique_ptr<CImportFileMetadata>> owned;
    C::Files files;
};

TEST(OfflineCategories, TheStatesFollowHowManyRecordsCarryACategory) {
    // A category is on all when no record lacks it, but without records it is unassigned. A repeat
    // inside one record counts once: {kA, kA} and {} make one record of two, so the state is some
    // and not all.
    const struct {
        const char* what;
        std::vector<Ids> records;
        int a, b;
    } cases[] = {
        {"none of three", {{}, {}, {}}, C::kUnassigned, C::kUnassigned},
        {"one of three", {{}, {kA}, {}}, C::kAssignedToSome, C::kUnassigned},
        {"all three", {{kA}, {kA}, {kA}}, C::kAssignedToAll, C::kUnassigned},
        {"two in one record", {{kB, kA}, {kA}}, C::kAssignedToAll, C::kAssignedToSome},
        {"twice in one record counts that record once", {{kA, kA}, {}}, C::kAssignedToSome, C::kUnassigned},
        {"no records", {}, C::kUnassigned, C::kUnassigned},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Records r(c.records);
        const AssignedMultiValues counted = C::Count(r.files);
        EXPECT_EQ(C::StateOf(counted, kA), c.a);
        EXPECT_EQ(C::StateOf(counted, kB), c.b);
    }
    // Counted in the order the records first name them.
    const Records r({{kB}, {kA, kB}});
    // The two numbers are the records that carry the category and those that lack it: kB is in
    // both, so 2 and 0, and kA in the second alone, so 1 and 1.
    EXPECT_EQ(C::Count(r.files), (AssignedMultiValues{{kB, 2, 0}, {kA, 1, 1}}));
}

TEST(OfflineCategories, AClickClearsOrGivesTheCategoryInEveryRecord) {
    const struct {
        const char* what;
        std::vector<Ids> records;
        int state;  // the row's state before the click
        std::vector<Ids> after;
    } cases[] = {
        {"some: cleared everywhere", {{kA}, {}}, C::kAssignedToSome, {{}, {}}},
        {"none: given to all, at the end", {{kB}, {}}, C::kUnassigned, {{kB, kA}, {kA}}},
        {"all: cleared, the others kept in order", {{kB, kA, kHigh}, {kA}}, C::kAssignedToAll, {{kB, kHigh}, {}}},
        {"twice in a record: its first entry goes", {{kA, kB, kA}}, C::kAssignedToAll, {{kB, kA}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Records r(c.records);
        // ClickedValue turns the row's state into the change that ApplyClick makes to the records,
        // and StateOfClick tells what the row shows afterwards. A partial row is cleared and not
        // filled up.
        const uint32_t value = C::ClickedValue(c.state);
        C::ApplyClick(r.files, kA, value);
        EXPECT_EQ(r.Lists(), c.after);
        EXPECT_EQ(C::StateOfClick(value), c.state == C::kUnassigned ? C::kAssignedToAll : C::kUnassigned);
    }
    // Checked again after clearing: every record carries it once.
    Records r({{kA}, {}});
    // The first click clears the partial category and the second gives it to both records. Which
    // of them carried it at the start is lost.
    C::ApplyClick(r.files, kA, C::ClickedValue(C::kAssignedToSome));
    C::ApplyClick(r.files, kA, C::ClickedValue(C::kUnassigned));
    EXPECT_EQ(r.Lists(), (std::vector<Ids>{{kA}, {kA}}));
}

class OfflineCategoryPresets : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs that run at the same time out of each other's
        // folder.
        folder_ = std::filesystem::temp_directory_path() / ("offline-presets-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // The record as the second reader prints it.
    std::string Decoded(const ImportOrganizePreset& preset) {
        // Without a buffer Serialize returns the size needed; the second call then fills a buffer
        // of just that size.
        std::vector<uint8_t> bytes(preset.Serialize(nullptr));
        preset.Serialize(bytes.data());
        const std::filesystem::path file = folder_ / "preset.bin";
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file when the script reads it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return import_presets::RunScript("decode '" + file.string() + "'");
    }
    std::filesystem::path folder_;
};

TEST_F(OfflineCategoryPresets, ThreeCheckedCategoriesAreOneEntryThatAppliesBack) {
    ImportOrganizePreset preset;
    preset.name = L"Trip";
    // The IDs are saved in the order given, each as its low 32 bits: (5 << 32) | 7 becomes 7, so
    // the entry reads 11|7|12 and is not sorted.
    C::SaveToPreset({kA, kHigh, kB}, preset);
    EXPECT_EQ(Decoded(preset), "organise length=58 flags=0\n"
                               "  entry tag=-1 type=2 length=22 values=Trip\n"
                               "  entry tag=23 type=1 length=24 values=11|7|12\n");

    // Read back as the list reads it, and applied to records: the low halves, in order.
    std::vector<uint8_t> bytes(preset.Serialize(nullptr));
    preset.Serialize(bytes.data());
    ImportOrganizePreset loaded;
    int used = 0;
    ASSERT_TRUE(loaded.Deserialize(bytes.data(), int(bytes.size()), &used));
    const Ids ids = C::FromPreset(loaded);
    EXPECT_EQ(ids, (Ids{kA, 7, kB}));
    // Three kinds of record: with another category, with none and with a repeated one. SetAll
    // replaces the whole list, so they end up alike and the duplicate is gone.
    Records r({{kB}, {}, {kA, kA}});
    C::SetAll(r.files, ids);
    EXPECT_EQ(r.Lists(), (std::vector<Ids>(3, Ids{kA, 7, kB})));
    // The states now come from the preset's IDs and not from records: an ID in the list counts as
    // assigned to all, and 8 is not in it.
    const AssignedMultiValues states = C::AsAssigned(ids);
    EXPECT_EQ(C::StateOf(states, kB), C::kAssignedToAll);
    EXPECT_EQ(C::StateOf(states, 8), C::kUnassigned);

    // Saved again from those checks: the same entry.
    ImportOrganizePreset again;
    again.name = L"Trip";
    // ids already holds 7 in place of kHigh, so saving once more cuts nothing off and the two
    // presets come out equal.
    C::SaveToPreset(ids, again);
    EXPECT_TRUE(again.Equals(loaded, false));
}

TEST_F(OfflineCategoryPresets, WithoutCategoriesThereIsNoEntryAndApplyingClearsTheRecords) {
    ImportOrganizePreset preset;
    preset.name = L"Plain";
    C::SaveToPreset({}, preset);
    EXPECT_EQ(preset.tags.GetCount(), 0);
    auto keywords = std::make_unique<BaseTagInfo>();
    // An entry of another field, which FromPreset has to pass over on its way to the category
    // entry.
    keywords->tag = 21, keywords->type = BaseTagInfo::kTexts;
    keywords->texts.push_back(L"sea");
    // release() gives up the pointer, so the entry belongs to the array from here on.
    preset.tags.Add(keywords.release());
    // Only the first entry for the field counts.
    auto empty = std::make_unique<BaseTagInfo>();
    empty->tag = BaseTagInfo::kCategoryTag, empty->type = BaseTagInfo::kTexts;
    preset.tags.Add(empty.release());
    // Adds a second category entry, with kB, behind the empty one. The first is taken even though
    // it has no IDs, so the result is empty and not {kB}.
    C::SaveToPreset({kB}, preset);
    EXPECT_EQ(C::FromPreset(preset), Ids{});

    ImportOrganizePreset none;
    EXPECT_EQ(C::FromPreset(none), Ids{});
    Records r({{kA}, {kB, kA}});
    // A preset without the entry means no categories, not that the records stay as they are:
    // SetAll with an empty list clears what they had.
    C::SetAll(r.files, C::FromPreset(none));
    EXPECT_EQ(r.Lists(), (std::vector<Ids>{{}, {}}));
}

// ---- keywords ----

constexpr int32_t kKeywords = 22, kNotes = 17;

// Keywords A to E in the catalog's list; records whose keyword values the test gives.
struct KeywordScene {
    KeywordScene() {
        // Added from E down to A, so that an available list running from A to E shows it was
        // sorted and not taken in the catalog's order.
        for (const wchar_t* name : {L"E", L"D", L"C", L"B", L"A"}) ids[name] = f.AddName(name);
    }
    void Add(const Names& keywords) {
        records.owned.push_back(std::make_unique<CImportFileMetadata>(nullptr));
        CImportFileMetadata& record = *records.owned.back();
        records.files.push_back(&record);
        // The record then has no value at all, which Held shows as (none). A value with an empty
        // list is something else and gives no names.
        if (keywords.empty()) return;
        MetadataValueArray list;
        for (const std::wstring& name : keywords) {
            CDBLookupListItemRec item;
            // count is asked first because ids[name] would add a missing name. A keyword the
            // catalog lacks, such as Zed, gets the ID 0.
            item.ID = ids.count(name) ? ids[name] : 0;
            item.ListID = 7022, item.Value = name;
            list.push_back(item);
        }
        MetadataValue value;
        value.SetList(f.handler->GetField(kKeywords), list);
        record.SetValue(value);
    }
    Names Held(int index) const {
        const CImportFileMetadata& record = *records.files[size_t(index)];
        const int at = record.FindValue(kKeywords);
        MetadataValueArray list;
        // A value that gives no list also answers (none), so it cannot be taken for an empty list.
        if (at < 0 || !record.GetValues().GetAt(at)->GetList(list)) return {L"(none)"};
        Names names;
        for (const CDBLookupListItemRec& item : list) names.push_back(item.Value);
        return names;
    }
    static Names NamesOf(const MultiValueRows& rows) {
        Names names;
        for (const MultiValueRow& row : rows) names.push_back(row.name + (row.image == MultiValueAssignment::kHeldBySome ? L"*" : L""));
        return names;
    }

    PropsManager f;
    std::map<std::wstring, int64_t> ids;
    CMultiValueOwner owner{kKeywords};
    Records records{{}};
};

TEST(OfflineKeywords, TheListsShowWhatTheRecordsCarry) {
    const struct {
        const char* what;
        std::vector<Names> records;
        Names assigned, available;  // * marks a keyword some records lack
    } cases[] = {
        {"A, B and B", {{L"A", L"B"}, {L"B"}}, {L"A*", L"B"}, {L"C", L"D", L"E"}},
        {"in the order the records first name them", {{L"D"}, {L"B", L"D"}}, {L"D", L"B*"}, {L"A", L"C", L"E"}},
        {"a record without keywords", {{L"C"}, {}}, {L"C*"}, {L"A", L"B", L"D", L"E"}},
        {"a name the list lacks joins it", {{L"Zed", L"A"}}, {L"Zed", L"A"}, {L"B", L"C", L"D", L"E"}},
        {"no records", {}, {}, {L"A", L"B", L"C", L"D", L"E"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeywordScene s;
        for (const Names& keywords : c.records) s.Add(keywords);
        // Count has to come before Fill: it gets the catalog's manager and brings the owner's list
        // up to date, Zed included, while Fill works from the owner alone.
        const AssignedMultiValues counted = OfflineKeywords::Count(s.records.files, kKeywords, s.owner, &s.f.manager);
        MultiValueRows assigned, available;
        OfflineKeywords::Fill(counted, s.owner, assigned, available);
        EXPECT_EQ(KeywordScene::NamesOf(assigned), c.assigned);
        EXPECT_EQ(KeywordScene::NamesOf(available), c.available);
    }
    KeywordScene s;
    // The record names Zed with the ID 0. Counting is enough to add it at the end of the catalog's
    // list; no OK is needed.
    s.Add({L"Zed"});
    OfflineKeywords::Count(s.records.files, kKeywords, s.owner, &s.f.manager);
    EXPECT_EQ(s.f.Names(), (Names{L"E", L"D", L"C", L"B", L"A", L"Zed"})) << "added to the catalog's list";
}

TEST(OfflineKeywords, OkSetsTheAssignedListInEveryRecord) {
    KeywordScene s;
    s.Add({L"A", L"B"});
    s.Add({L"B"});
    // SetAll turns IDs into keywords through the owner. No Count runs in this test, so the list is
    // loaded here.
    s.owner.Reload(&s.f.manager);
    // A is partial, with one record lacking it, and 999 is no keyword. The numbers do not hold A
    // back: the second record, which had just B, gets A and C as well.
    const AssignedMultiValues abc{{s.ids[L"A"], 0, 1}, {s.ids[L"B"], 0, 0}, {s.ids[L"C"], 0, 0}, {999, 0, 0}};
    ASSERT_TRUE(OfflineKeywords::SetAll(s.records.files, kKeywords, abc, s.owner, &s.f.manager));
    EXPECT_EQ(s.Held(0), (Names{L"A", L"B", L"C"})) << "an ID the list lacks is left out";
    EXPECT_EQ(s.Held(1), (Names{L"A", L"B", L"C"})) << "a partial keyword goes to every record";
    EXPECT_EQ(s.records.files[1]->GetValues().GetCount(), 1) << "the value replaced, not added";

    // An empty list is still written: the records keep a value without names and do not lose it,
    // so Held gives no names here and not (none).
    ASSERT_TRUE(OfflineKeywords::SetAll(s.records.files, kKeywords, {}, s.owner, &s.f.manager));
    EXPECT_EQ(s.Held(0), Names{});
    EXPECT_EQ(s.Held(1), Names{});

    // A field that takes no list changes nothing.
    EXPECT_FALSE(OfflineKeywords::SetAll(s.records.files, kNotes, abc, s.owner, &s.f.manager));
    // The refusal leaves no empty value behind for that field.
    EXPECT_EQ(s.records.files[0]->FindValue(kNotes), -1);
}

}  // namespace
}  // namespace OfflineCategoriesTest_cpp
