// The advanced search group's criteria with a fake picker and registry.
#include <time.h>

#include <deque>

#include "BrowserSearch/SearchAdvanced.h"
#include "Catalog/records/DBTime.h"
#include "Data/MetadataField.h"
#include "SearchTestSupport.h"

namespace SearchAdvancedTest_cpp {
namespace {
namespace {

class FakeHost : public ISearchAdvancedHost {
public:
    bool PickFields(std::vector<const MetadataField*>& picked) override {
        ++pickerShown;
        if (picks.empty()) return false;
        picked = picks.front();
        picks.pop_front();
        return true;
    }
    void ShowMessage(UINT id) override { messages.push_back(id); }
    Answer AskEmptyValue(const CSearchProperty&) override {
        ++asked;
        return answer;
    }
    const MetadataField* FieldByID(int32_t id) override {
        for (const auto& f : fields)
            if (f->GetID() == id) return f.get();
        return nullptr;
    }
    const MetadataField* Field(int32_t id, int32_t kind, int64_t dbid) {
        fields.push_back(std::make_unique<MetadataField>(id, 0, 0, 0, false, false, 0, false, 0, 0));
        fields.back()->SetKind(kind);
        fields.back()->SetDBID(dbid);
        return fields.back().get();
    }

    std::deque<std::vector<const MetadataField*>> picks;
    std::vector<UINT> messages;
    std::vector<std::unique_ptr<MetadataField>> fields;
    Answer answer = Answer::Yes;
    int pickerShown = 0, asked = 0;
};

TEST(SearchAdvanced, AddingRefusesTakenKeys) {
    FakeHost host;
    const MetadataField* a = host.Field(50, 0, 0x10001);
    const MetadataField* b = host.Field(51, 2, 0x20002);
    const MetadataField* sameLow = host.Field(52, 0, 0x30001);  // low 16 bits as a's
    CSearchAdvancedModel model(nullptr, host);

    // A duplicate that is not the last pick: the message, but no second picker.
    host.picks = {{a, a, b}};
    EXPECT_TRUE(model.AddFromPicker());
    EXPECT_EQ(model.RowCount(), 2u);
    EXPECT_EQ(host.messages, std::vector<UINT>{1236});
    EXPECT_EQ(host.pickerShown, 1);
    EXPECT_TRUE(model.IsModified());

    // The last pick a duplicate (same low 16 bits) or not found: the picker again, until cancelled.
    model.SetModified(false);
    host.messages.clear();
    host.picks = {{sameLow}, {nullptr}};
    EXPECT_FALSE(model.AddFromPicker());
    EXPECT_EQ(host.messages, std::vector<UINT>{1236});
    EXPECT_EQ(host.pickerShown, 4);
    EXPECT_EQ(model.RowCount(), 2u);
    EXPECT_FALSE(model.IsModified());
}

TEST(SearchAdvanced, RemovingSelectsTheNextRow) {
    FakeHost host;
    CSearchAdvancedModel model(nullptr, host);
    for (int i = 0; i < 4; ++i) model.Add(host.Field(60 + i, 0, 100 + i));
    int closed = 0;
    model.beforeRemove = [&](CriterionRow&) { ++closed; };
    EXPECT_EQ(model.Remove({1}), 1);
    EXPECT_EQ(model.RowCount(), 3u);
    EXPECT_EQ(model.Remove({2}), 1);  // the last row: the new last row
    EXPECT_EQ(model.Remove({0, 1}), -1);
    EXPECT_EQ(model.RowCount(), 0u);
    EXPECT_EQ(closed, 4);
    // A removed field can be added again.
    EXPECT_TRUE(model.Add(host.FieldByID(61)));
}

TEST(SearchAdvanced, PhrasesSkipFailuresAndAskForEmptyValues) {
    FakeHost host;
    CSearchAdvancedModel model(nullptr, host);
    auto& whole = dynamic_cast<CIntSearchProperty&>(*model.Add(host.Field(50, 0, 100))->criterion());
    whole.SetValueText(L"3", false);
    model.Add(host.Field(55, 5, 101));                                // empty text
    auto* noDenominator = model.Add(host.Field(59, 10, 102));         // its phrase fails
    ASSERT_TRUE(noDenominator);
    std::vector<CDBQueryPhraseRec> phrases;
    int edit = 0;

    host.answer = ISearchAdvancedHost::Answer::Cancel;
    EXPECT_FALSE(model.BuildPhrases(phrases, edit));
    EXPECT_TRUE(phrases.empty());
    EXPECT_EQ(edit, 1);

    host.answer = ISearchAdvancedHost::Answer::Yes;
    EXPECT_TRUE(model.BuildPhrases(phrases, edit));
    EXPECT_EQ(phrases.size(), 2u);  // the text and the whole number, in reverse row order

    host.answer = ISearchAdvancedHost::Answer::No;
    EXPECT_TRUE(model.BuildPhrases(phrases, edit));
    EXPECT_EQ(phrases.size(), 1u);
    EXPECT_EQ(model.RowCount(), 2u);
    EXPECT_FALSE(model.FindRow(CSearchAdvancedModel::KeyOf(101)));
}

// Seven criteria through a ".search" file and back; a vanished field is dropped.
TEST(SearchAdvanced, SaveAndLoadThroughAFile) {
    FakeHost host;
    CSearchAdvancedModel model(nullptr, host);
    const int32_t kinds[] = {0, 2, 3, 4, 5, 9, 10};
    for (int i = 0; i < 7; ++i) model.Add(host.Field(80 + i, kinds[i], 500 + i));
    dynamic_cast<CIntSearchProperty&>(*model.Row(0).criterion()).SetValueText(L"12", false);
    dynamic_cast<CDoubleSearchProperty&>(*model.Row(1).criterion()).SetValueText(L"1.5", false);
    model.Row(2).criterion()->SetOperator(2);
    dynamic_cast<CStringSearchProperty&>(*model.Row(4).criterion()).SetText(L"harbour");
    dynamic_cast<CListSearchProperty&>(*model.Row(5).criterion()).GetChosen() = {4, 9};
    dynamic_cast<CRationalSearchProperty&>(*model.Row(6).criterion()).SetRational(-1, 250, false);

    SavedSearch saved;
    model.Save(saved);
    ASSERT_EQ(saved.criteria.size(), 7u);
    ScratchFolder folder;
    const auto file = folder.path() / "seven.search";
    WriteFileBytes(file, EncodeSavedSearch(saved));
    SavedSearch read;
    ASSERT_TRUE(DecodeSavedSearch(ReadFileBytes(file), read));

    CSearchAdvancedModel loaded(nullptr, host);
    loaded.SetModified(true);
    loaded.Load(read);
    ASSERT_EQ(loaded.RowCount(), 7u);
    EXPECT_FALSE(loaded.IsModified());
    SavedSearch again;
    loaded.Save(again);
    EXPECT_EQ(EncodeSavedSearch(again), EncodeSavedSearch(saved));
    EXPECT_EQ(dynamic_cast<CStringSearchProperty&>(*loaded.Row(4).criterion()).GetText(), L"harbour");

    // The yes/no field is gone and a text criterion claims a real field: both are dropped.
    std::erase_if(host.fields, [](const auto& f) { return f->GetID() == 82; });
    read.criteria[1]->valueType = kSavedValueText;
    loaded.Load(read);
    EXPECT_EQ(loaded.RowCount(), 5u);
}

}  // namespace

namespace {

// Local time pinned for one test.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = ::getenv("TZ")) saved = old, had = true;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        had ? ::setenv("TZ", saved.c_str(), 1) : ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string saved;
    bool had = false;
};

CCalendarDateRange Range(const SYSTEMTIME& from, const SYSTEMTIME& to) {
    CCalendarDateRange range;
    range.SetStartDate(CDBTimestamp(from));
    range.SetEndDate(CDBTimestamp(to));
    return range;
}

// The calendar's two chosen ranges make one date criterion on its date field, updated in place.
TEST(SearchAdvanced, CalendarRangeFollowed) {
    ScopedTimeZone zone("UTC-02");  // two hours ahead: the ranges are read in local time
    FakeHost host;
    host.Field(76, 4, 900);
    CSearchAdvancedModel model(nullptr, host);
    const int32_t calendarField = 76;  // the calendar options' default date field
    EXPECT_FALSE(model.SyncCalendarRange({}, calendarField));
    const SYSTEMTIME a{2024, 2, 0, 3, 0, 0, 0, 0}, b{2024, 2, 0, 3, 23, 59, 59, 0};
    const SYSTEMTIME c{2024, 3, 0, 1, 0, 0, 0, 0}, d{2024, 3, 0, 2, 23, 59, 59, 0};
    CriterionRow* row = model.SyncCalendarRange({Range(a, b), Range(c, d)}, calendarField);
    ASSERT_TRUE(row);
    EXPECT_TRUE(model.IsModified());
    auto& date = dynamic_cast<CDateSearchProperty&>(*row->criterion());
    EXPECT_EQ(date.GetOperator(), 7);
    EXPECT_EQ(date.GetDate(false).time.wDay, 3);
    EXPECT_EQ(date.GetDate(false).time.wMonth, 2);
    EXPECT_EQ(date.GetDate(false).time.wHour, 2);
    EXPECT_EQ(date.GetDate(true).time.wDay, 3);
    EXPECT_EQ(date.GetDate(true).time.wHour, 1);
    model.SetModified(false);
    EXPECT_EQ(model.SyncCalendarRange({Range(c, d)}, calendarField), row);
    EXPECT_EQ(model.RowCount(), 1u);
    EXPECT_FALSE(model.IsModified());
    EXPECT_EQ(date.GetDate(false).time.wMonth, 3);
    EXPECT_FALSE(model.SyncCalendarRange({Range(c, d)}, 77));  // a field the registry lacks
}

}  // namespace
}  // namespace
}  // namespace SearchAdvancedTest_cpp
