// What an editor's content writes for each row and field kind, the write-back sequence over a
// fake item and frame, and the value picker's title.
#include <gtest/gtest.h>

#include <optional>

#include "Properties/PropertyEditing.h"
#include "PropsFixture.h"
#include "Win/WinTime.h"

namespace PropertyEditingTest_cpp {
namespace {
namespace {

// Gives the names in the order the list holds them. A value that GetList refuses yields an empty
// vector, the same result as an empty list.
std::vector<std::wstring> ListNames(const MetadataValue& value) {
    std::vector<std::wstring> names;
    MetadataValueArray list;
    if (value.GetList(list))
        for (const CDBLookupListItemRec& record : list) names.push_back(record.Value);
    return names;
}

// Day of week and milliseconds stay zero. SystemTimeToFileTime ignores the first, and the zero
// milliseconds let the date test compare exact ticks.
SYSTEMTIME Local(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s) {
    SYSTEMTIME t{};
    t.wYear = y, t.wMonth = mo, t.wDay = d, t.wHour = h, t.wMinute = mi, t.wSecond = s;
    return t;
}

}  // namespace

// All cases share one manager, so names added by earlier rows are still in its list for the later
// ones, and the check after the loop depends on the case order.
TEST(BuildEditValue, TextRowsByFieldKind) {
    PropsManager f;
    f.AddName(L"b");
    const DirEntryRefCountPtr file = MakeItem(L"a.jpg");
    struct Case {
        int32_t field;
        bool multiValue;
        std::wstring text;
        EditBuild build;
        std::optional<int32_t> number;
        std::vector<std::wstring> names;
    };
    // The two int32 limits are accepted and one past the upper limit is refused. The lowest value
    // is spelled -2147483647 - 1 because 2147483648 does not fit an int before the minus applies.
    const Case cases[] = {
        {21, false, L"42", EditBuild::kValue, 42, {}},
        {21, false, L" -7 ", EditBuild::kValue, -7, {}},
        {21, false, L"+2147483647", EditBuild::kValue, 2147483647, {}},
        {21, false, L"-2147483648", EditBuild::kValue, -2147483647 - 1, {}},
        // What the old conversion made 0 or 12 of, destroying the stored value.
        {21, false, L"abc", EditBuild::kInvalidNumber, {}, {}},
        {21, false, L"12a", EditBuild::kInvalidNumber, {}, {}},
        {21, false, L"", EditBuild::kInvalidNumber, {}, {}},
        {21, false, L"-", EditBuild::kInvalidNumber, {}, {}},
        {21, false, L"2147483648", EditBuild::kInvalidNumber, {}, {}},
        {21, false, L"1 2", EditBuild::kInvalidNumber, {}, {}},
        {22, true, L"a; b,c", EditBuild::kValue, {}, {L"a", L"b", L"c"}},
        {22, false, L"a; b,c", EditBuild::kValue, {}, {L"a; b,c"}},
        {356, true, L"x;y", EditBuild::kValue, {}, {L"x", L"y"}},
        {22, true, L" ; ,", EditBuild::kValue, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " '" << testing::PrintToString(c.text) << "'");
        // The multi-value flag decides whether the text is split. With it, "a; b,c" becomes a, b
        // and c with the spaces trimmed; without it the whole text is one name. Text made of
        // separators alone still builds a value, with no names in it.
        CPropertyListItemMultiline row(nullptr, 1, c.field, L"Label", L"", true, c.multiValue, 0);
        MetadataValue value;
        EXPECT_EQ(BuildEditValue(row, f.handler->GetField(c.field), {c.text}, &f.manager, file, value), c.build);
        // A refused text leaves nothing to compare, so the content of the out value is not checked
        // for those cases.
        if (c.build != EditBuild::kValue) continue;
        if (c.number) {
            int32_t number = 0;
            ASSERT_TRUE(value.GetInt(&number));
            EXPECT_EQ(number, *c.number);
        } else {
            EXPECT_EQ(ListNames(value), c.names);
        }
    }
    // The new names went into the catalog's list once each; "b" was there already.
    EXPECT_EQ(f.Names(), (std::vector<std::wstring>{L"b", L"a", L"c", L"a; b,c"}));

    CPropertyListItem text(nullptr, 19, L"Caption", L"", true, false, 1, 0);
    MetadataValue caption;
    ASSERT_EQ(BuildEditValue(text, f.handler->GetField(19), {L"At the harbour"}, &f.manager, file, caption),
              EditBuild::kValue);
    std::wstring shown;
    ASSERT_TRUE(caption.GetText(shown));
    EXPECT_EQ(shown, L"At the harbour");
    // Without a field description there is nothing to build for, even though the row and the text
    // are the ones that worked above.
    EXPECT_EQ(BuildEditValue(text, nullptr, {L"x"}, &f.manager, file, caption), EditBuild::kNothing);
}

TEST(BuildEditValue, DatesAreTheShownLocalTimeAndAClearedBoxIsZero) {
    PropsManager f;
    const SYSTEMTIME shown = Local(2024, 7, 14, 23, 30, 5);
    // The row starts with a zeroed date, so the day and hour read back from it further down can
    // only have been stored by BuildEditValue.
    CPropertyListItemDate row(nullptr, 1, 18, L"Date", SYSTEMTIME{}, true);
    MetadataValue value;
    EditContent content;
    content.hasDate = true;
    content.date = shown;
    ASSERT_EQ(BuildEditValue(row, f.handler->GetField(18), content, &f.manager, nullptr, value), EditBuild::kValue);
    uint64_t written = 0;
    ASSERT_TRUE(value.GetInt64(&written));
    // 2024-07-14 23:30:05 counted as it stands: no zone moves it to another day.
    FILETIME expected{};
    ASSERT_TRUE(SystemTimeToFileTime(&shown, &expected));
    // FILETIME splits its 64-bit count of 100 ns ticks into two halves; the high one must be
    // widened before the shift or its bits would be lost.
    EXPECT_EQ(written, (uint64_t(expected.dwHighDateTime) << 32) | expected.dwLowDateTime);
    // The literal pins the result independently of the conversion call above, so a mistake shared
    // by both sides would still show.
    EXPECT_EQ(written, 133654734050000000ull);
    SYSTEMTIME stored{};
    row.GetDate(stored);
    EXPECT_EQ(stored.wDay, 14);
    EXPECT_EQ(stored.wHour, 23);

    // The content still carries the July date; the cleared flag alone must win. Clearing is a real
    // write of 0, not kNothing, since otherwise the old date would stay stored.
    content.hasDate = false;
    ASSERT_EQ(BuildEditValue(row, f.handler->GetField(18), content, &f.manager, nullptr, value), EditBuild::kValue);
    ASSERT_TRUE(value.GetInt64(&written));
    EXPECT_EQ(written, 0u);
}

TEST(BuildEditValue, LookupAndTwoChoiceEntries) {
    PropsManager f;
    CDBLookupListItemRec first, second;
    first.ID = 501, first.Value = L"Red";
    second.ID = 502, second.Value = L"Blue";
    struct Case {
        int32_t field;
        int32_t entry;
        bool withItems;
        EditBuild build;
        int64_t written;  // the lookup ID, or the number for the rating
    };
    // With two items the valid entries are 0 to 2, and entry 2 clears. Field 21 writes the entry
    // number instead of a record ID, so entry 1 gives 1 and not 502. A row without items builds
    // nothing, although entry 0 would by count be its clearing entry.
    const Case cases[] = {
        {22, 1, true, EditBuild::kValue, 502},
        {22, 0, true, EditBuild::kValue, 501},
        {22, 2, true, EditBuild::kValue, 0},  // the clearing entry after the items
        {21, 1, true, EditBuild::kValue, 1},
        {21, 2, true, EditBuild::kValue, 0},
        {22, -1, true, EditBuild::kNothing, 0},
        {22, 3, true, EditBuild::kNothing, 0},
        {22, 0, false, EditBuild::kNothing, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " entry " << c.entry);
        CPropertyListItemSingleLookupList row(nullptr, 1, c.field, L"Label", L"", true);
        if (c.withItems) row.SetLookupItems({first, second});
        EditContent content;
        content.entry = c.entry;
        MetadataValue value;
        ASSERT_EQ(BuildEditValue(row, f.handler->GetField(c.field), content, &f.manager, nullptr, value), c.build);
        if (c.build != EditBuild::kValue) continue;
        if (c.field == kRatingField) {
            // Starts at -1 so that an expected 0 cannot pass merely because the variable was never
            // written.
            int32_t number = -1;
            ASSERT_TRUE(value.GetInt(&number));
            EXPECT_EQ(number, c.written);
        } else {
            MetadataValueArray list;
            ASSERT_TRUE(value.GetList(list));
            // Clearing a lookup gives a list of one record with ID 0, not an empty list.
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(list[0].ID, c.written);
        }
    }
    // A check box takes its entry as the number itself: 0 for off, 1 for on.
    for (int32_t entry : {0, 1}) {
        CPropertyListItemCheckBox row(nullptr, 1, 24, L"Tagged", L"", true);
        EditContent content;
        content.entry = entry;
        MetadataValue value;
        ASSERT_EQ(BuildEditValue(row, f.handler->GetField(24), content, &f.manager, nullptr, value), EditBuild::kValue);
        int32_t number = -1;
        ASSERT_TRUE(value.GetInt(&number));
        EXPECT_EQ(number, entry);
    }
    CPropertyListItemCheckBox row(nullptr, 1, 24, L"Tagged", L"", true);
    MetadataValue value;
    EXPECT_EQ(BuildEditValue(row, nullptr, {}, &f.manager, nullptr, value), EditBuild::kNothing);
}

namespace {

// Logs the calls whose order matters and answers from plain flags. IsRawFile and GetParentPath are
// not logged, so WriteBack may call them at any point without changing the expected sequences.
struct FakeItem : IWriteBackItem {
    bool IsRawFile() override { return raw; }
    bool HasSidecar() override {
        calls.push_back("has-sidecar");
        return sidecar;
    }
    bool SetValue(int32_t field, const MetadataValue&) override {
        calls.push_back("set " + std::to_string(field));
        // A successful write to a raw file creates the sidecar. From then on HasSidecar answers
        // true, so WriteBack has to ask before the write to learn that the file had none.
        if (raw && !fail) sidecar = true;
        return !fail;
    }
    std::wstring GetParentPath() override { return L"/photos/raw"; }
    void RefreshFileDate() override { calls.push_back("file-date"); }
    bool RefreshSidecarFileDate() override {
        calls.push_back("sidecar-date");
        return sidecar;
    }
    bool raw = false, sidecar = false, fail = false;
    std::vector<std::string> calls;
};

// Appends to the item's own log, so the calls on both objects form one sequence that can be
// compared as a whole. The log is held by reference and must outlive the frame.
struct FakeFrame : IWriteBackFrame {
    explicit FakeFrame(std::vector<std::string>& calls) : calls(calls) {}
    void SuspendFolderWatch() override { calls.push_back("suspend"); }
    void ResumeFolderWatch() override { calls.push_back("resume"); }
    void PostChangedPath(const std::wstring& path) override {
        // Copies character by character into a narrow string, which is enough for the ASCII path
        // the fake item returns.
        calls.push_back("notice " + std::string(path.begin(), path.end()));
    }
    void OnItemChanged() override { calls.push_back("changed"); }
    void ShowWriteFailure() override { calls.push_back("message"); }
    std::vector<std::string>& calls;
};

}  // namespace

// Suspending comes first and resuming last in every case, including the failed writes, so the
// folder watch is never left off. A failure shows the message and skips the date refresh and the
// change notice.
TEST(WriteBack, SequenceByFieldAndFile) {
    using Calls = std::vector<std::string>;
    struct Case {
        const char* name;
        int32_t field;
        bool raw, sidecar, fail;
        Calls calls;
    };
    // Fields 49, 62 and 358 refresh the file date; 19, 20, 160 and 180 do not. HasSidecar is asked
    // for raw files alone. A raw file that had no sidecar posts its parent path in place of the
    // refresh and "changed"; one that had it refreshes the sidecar's date before the file's.
    const Case cases[] = {
        {"catalog field", 20, false, false, false, {"suspend", "set 20", "changed", "resume"}},
        {"first file field", 49, false, false, false, {"suspend", "set 49", "file-date", "changed", "resume"}},
        {"media field", 160, false, false, false, {"suspend", "set 160", "changed", "resume"}},
        {"last media field", 180, false, false, false, {"suspend", "set 180", "changed", "resume"}},
        {"IPTC field", 358, false, false, false, {"suspend", "set 358", "file-date", "changed", "resume"}},
        {"raw, no sidecar yet", 62, true, false, false, {"suspend", "has-sidecar", "set 62", "notice /photos/raw", "resume"}},
        {"raw with sidecar", 62, true, true, false,
         {"suspend", "has-sidecar", "set 62", "sidecar-date", "file-date", "changed", "resume"}},
        {"raw with sidecar, catalog field", 19, true, true, false, {"suspend", "has-sidecar", "set 19", "changed", "resume"}},
        {"failed write", 62, false, false, true, {"suspend", "set 62", "message", "resume"}},
        {"failed raw write", 62, true, false, true, {"suspend", "has-sidecar", "set 62", "message", "resume"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeItem item;
        item.raw = c.raw, item.sidecar = c.sidecar, item.fail = c.fail;
        FakeFrame frame(item.calls);
        EXPECT_EQ(WriteBack(item, frame, c.field, MetadataValue()), !c.fail);
        EXPECT_EQ(item.calls, c.calls);
    }
}

TEST(WriteBack, AFailedWriteKeepsTheStoredValue) {
    PropsManager f;
    // The plain pointer is kept to reach refuseWrites, which the test sets on the concrete item
    // type.
    auto* raw = new PropsItem(L"a.jpg");
    const DirEntryRefCountPtr item(raw);
    MetadataValue old;
    old.SetString(f.handler->GetField(19), L"Old caption");
    item->SetMetadataValue(19, old, 2, true);
    // Set after the old caption is stored, because from here on the item refuses writes, including
    // the test's own.
    raw->refuseWrites = true;
    std::vector<std::string> calls;
    FakeFrame frame(calls);
    DirEntryWriteBackItem target(item);
    MetadataValue value;
    value.SetString(f.handler->GetField(19), L"New caption");
    EXPECT_FALSE(WriteBack(target, frame, 19, value));
    // There is no "set" entry because this item is not the logging fake; the log holds the frame's
    // calls alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"suspend", "message", "resume"}));
    MetadataValue now;
    std::wstring text;
    // Reads into a fresh value, so the old caption must come from the item and not from a variable
    // used earlier.
    ASSERT_TRUE(item->GetMetadataValue(19, now, 0, true));
    ASSERT_TRUE(now.GetText(text));
    EXPECT_EQ(text, L"Old caption");
}

// The two parts are joined by a space and letters after a space are raised, while the very first
// letter stays as it is. Later words of the group change too: "my group" and "x" give "my Group
// X". An empty group adds no leading space, so "keywords" then comes first and keeps its small k.
TEST(ValuePickerTitle, GroupNameKeptLaterWordsCapitalised) {
    EXPECT_EQ(ValuePickerTitle(L"IPTC", L"keywords"), L"IPTC Keywords");
    EXPECT_EQ(ValuePickerTitle(L"IPTC", L"supplemental categories"), L"IPTC Supplemental Categories");
    EXPECT_EQ(ValuePickerTitle(L"my group", L"x"), L"my Group X");
    EXPECT_EQ(ValuePickerTitle(L"", L"keywords of the day"), L"keywords Of The Day");
    EXPECT_EQ(ValuePickerTitle(L"", L""), L"");
}

}  // namespace
}  // namespace PropertyEditingTest_cpp
