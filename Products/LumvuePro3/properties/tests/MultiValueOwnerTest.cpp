/*
 * Checks the class that keeps a field's lookup items sorted, turns typed text into item IDs and
 * writes the resulting lists to the selected items. Reload reads the catalog's names; ParseValues
 * then matches the text against them, adds unknown names to the catalog and returns IDs with a
 * partial mark, which BuildRecords and WriteValues turn into field values. Reload comes before
 * parsing, since names are matched against what it loaded. The fixture's catalog can be told to
 * refuse calls, so that failures are covered too.
 */
#include <gtest/gtest.h>

#include "Properties/MultiValueOwner.h"
#include "PropsFixture.h"

namespace MultiValueOwnerTest_cpp {
namespace {
namespace {

// Looks the IDs up in the catalog and not in the owner, so a wrong ID cannot hide behind the
// owner's own list. "<0>" stands for an ID of 0 and "?" for an ID the catalog does not know.
std::vector<std::wstring> ValueNames(PropsManager& f, const AssignedMultiValues& values) {
    std::vector<std::wstring> names;
    for (const AssignedMultiValue& value : values) {
        std::wstring name = value.itemID == 0 ? L"<0>" : L"?";
        for (const CDBLookupListItemRec& item : f.catalog.lookupItems)
            if (item.ID == value.itemID) name = item.Value;
        names.push_back(name);
    }
    return names;
}

}  // namespace

TEST(CMultiValueOwner, ReloadSortsWithoutCaseAndFollowsEdits) {
    PropsManager f;
    for (const wchar_t* name : {L"beta", L"Alpha", L"gamma", L"ALPHA2"}) f.AddName(name);
    // Belongs to another lookup list and must not appear among the names of field 22.
    f.AddName(L"other list", 7358);
    CMultiValueOwner owner(22);
    owner.Reload(&f.manager);
    std::vector<std::wstring> names;
    for (uint32_t i = 0; i < owner.GetCount(); ++i) names.push_back(owner.GetItemName(i));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Alpha", L"ALPHA2", L"beta", L"gamma"}));

    // Row 2 in the sorted order, though beta was added first. The ID is kept because the rename
    // below moves the row.
    const int64_t beta = owner.GetItemID(2);
    EXPECT_TRUE(owner.RenameItem(beta, L"Zeta", &f.manager));
    // The rename sorts the list again, so Zeta moves behind gamma. Its ID stays the same, and the
    // delete relies on that.
    EXPECT_EQ(owner.GetItemName(owner.GetCount() - 1), L"Zeta");
    EXPECT_TRUE(owner.DeleteItem(beta, &f.manager));
    EXPECT_EQ(owner.GetCount(), 3u);
    // The catalog keeps the order of adding, which is why gamma stands before ALPHA2 here.
    EXPECT_EQ(f.Names(), (std::vector<std::wstring>{L"Alpha", L"gamma", L"ALPHA2"}));
    EXPECT_FALSE(owner.DeleteItem(beta, &f.manager));  // gone already: the catalog refuses
    // The field's own lookup list has dropped the item too, not just the owner and the catalog.
    EXPECT_FALSE(f.handler->GetField(22)->FindLookupItemByID(beta, nullptr));
}

TEST(CMultiValueOwner, MetadataHandlerKeepsTheFieldsListInStep) {
    PropsManager f;
    CDBLookupListItemRec added;
    // These edits go through the metadata handler without an owner; the field's list and the
    // catalog must still agree after each one.
    ASSERT_TRUE(f.handler->AddLookupItem(22, L"sea", &added));
    ASSERT_TRUE(f.handler->RenameLookupListItem(22, added.ID, L"ocean"));
    CDBLookupListItemRec found;
    ASSERT_TRUE(f.handler->GetField(22)->FindLookupItemByID(added.ID, &found));
    EXPECT_EQ(found.Value, L"ocean");
    EXPECT_EQ(f.Names(), std::vector<std::wstring>{L"ocean"});
    EXPECT_FALSE(f.handler->RenameLookupListItem(22, 987654, L"x"));  // no such item: nothing stored
    ASSERT_TRUE(f.handler->DeleteLookupListItem(22, added.ID));
    EXPECT_FALSE(f.handler->GetField(22)->FindLookupItemByID(added.ID, nullptr));
    EXPECT_TRUE(f.Names().empty());
}

TEST(CMultiValueOwner, ParseValuesTable) {
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> cached;
        std::vector<std::wstring> expected;
        std::vector<std::wstring> added;  // names the catalog got
    };
    // The case below stores only a pointer to this text, so it has to live as long as the table.
    const std::wstring longName(300, L'n');
    // Tokens are trimmed, and empty or repeated ones dropped: "a, b;;a" gives a and b. Matching
    // heeds case, so "A" is a new name beside "a". A tab inside a name is kept. In "new, new;NEW"
    // the second token finds the item the first one added, so the catalog gets two names, not
    // three.
    const std::vector<Case> cases{
        {L"a, b;;a", {L"a", L"b"}, {L"a", L"b"}, {}},
        {L" , ;", {L"a"}, {}, {}},
        {L"A", {L"a"}, {L"A"}, {L"A"}},
        {L"x\ty ,x\ty", {}, {L"x\ty"}, {L"x\ty"}},
        {L"new, new;NEW", {}, {L"new", L"NEW"}, {L"new", L"NEW"}},
        {L"  caf\u00e9 ; \u65e5\u672c ", {L"caf\u00e9"}, {L"caf\u00e9", L"\u65e5\u672c"}, {L"\u65e5\u672c"}},
        {longName.c_str(), {}, {longName}, {longName}},  // the catalog decides on lengths
    };
    for (const Case& c : cases) {
        PropsManager f;
        for (const std::wstring& name : c.cached) f.AddName(name);
        const std::vector<std::wstring> before = f.Names();
        CMultiValueOwner owner(22);
        owner.Reload(&f.manager);
        AssignedMultiValues values;
        owner.ParseValues(c.text, nullptr, values, &f.manager);
        EXPECT_EQ(ValueNames(f, values), c.expected) << c.text;
        const std::vector<std::wstring> after = f.Names();
        // Relies on the catalog appending: whatever stands behind the old count was added by the
        // parse.
        const std::vector<std::wstring> added(after.begin() + std::ptrdiff_t(before.size()), after.end());
        EXPECT_EQ(added, c.added) << c.text;
    }
}

TEST(CMultiValueOwner, ParseValuesMarksPartialNamesAndRefusals) {
    PropsManager f;
    f.AddName(L"kept");
    f.AddName(L"some");
    CMultiValueOwner owner(22);
    owner.Reload(&f.manager);
    const std::vector<std::wstring> partial{L"some"};
    AssignedMultiValues values;
    owner.ParseValues(L"kept, some", &partial, values, &f.manager);
    // Asserted because the next lines read both entries.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].partial, 0);
    // Only names in the partial list get the mark, so "kept" stays a value for every item.
    EXPECT_EQ(values[1].partial, 1);

    f.catalog.Script("AddLookupListItem", 1025);
    values.clear();
    owner.ParseValues(L"refused", nullptr, values, &f.manager);
    // A name the catalog refuses still yields an entry, with ID 0, and is not silently left out.
    EXPECT_EQ(values, (AssignedMultiValues{{0, 0, 0}}));
    values.clear();
    owner.ParseValues(L"a, b", nullptr, values, &f.manager, L"");  // no separators: one name
    EXPECT_EQ(values.size(), 1u);
}

TEST(CMultiValueOwner, NullDataManagerDoesNothing) {
    CMultiValueOwner owner(22);
    AssignedMultiValues values;
    owner.Reload(nullptr);
    owner.ParseValues(L"a", nullptr, values, nullptr);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(owner.AddItem(L"a", nullptr), 0);
    EXPECT_FALSE(owner.RenameItem(1, L"b", nullptr));
    EXPECT_FALSE(owner.DeleteItem(1, nullptr));
    EXPECT_FALSE(owner.IsValueUnused(nullptr, 1));
    // ID 0 is no catalog item, so it counts as unused without asking. Any other ID needs the
    // catalog, and without a data manager the answer is no.
    EXPECT_TRUE(owner.IsValueUnused(nullptr, 0));
    CDirRefTable one;
    one.Add(MakeItem(L"a.jpg"));
    EXPECT_EQ(owner.WriteValues(false, one, {}, nullptr).written, 0);
}

TEST(CMultiValueOwner, BuildRecordsKeepsPositionsOfUnknownIDs) {
    PropsManager f;
    const int64_t a = f.AddName(L"a");
    CMultiValueOwner owner(22);
    owner.Reload(&f.manager);
    MetadataValueArray records;
    // The second ID is unknown. It gets an empty record with ID 0 instead of being skipped, so
    // records and values keep the same indexes.
    owner.BuildRecords({{a, 0, 0}, {424242, 0, 0}}, records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Value, L"a");
    EXPECT_EQ(records[1].ID, 0);
    CDirRefTable two;
    two.Add(MakeItem(L"1.jpg"));
    two.Add(MakeItem(L"2.jpg"));
    // With the partial flag the answer is 2 for two items, without it 0. The record is built
    // either way.
    EXPECT_EQ(owner.BuildRecordsForSelection(two, true, {{a, 0, 0}}, records), 2);
    EXPECT_EQ(owner.BuildRecordsForSelection(two, false, {{a, 0, 0}}, records), 0);
    // The array is refilled on each call: it held two records after BuildRecords and holds one
    // now.
    EXPECT_EQ(records.size(), 1u);
}

// The first item starts with "old", the others with "x". Values written replace the list, so "x"
// disappears wherever the write succeeds.
TEST(CMultiValueOwner, WriteValuesTable) {
    struct Case {
        const char* name;
        int items;
        bool hasPartial;
        bool partialOnFirst;  // a partial value, held by item 0 only, plus a new value
        bool empty;           // an empty table
        // With -1 no item refuses. The same number is expected as firstFailed, which is -1 when
        // nothing fails.
        int refusing = -1;    // an item whose write fails
        std::vector<std::vector<std::wstring>> expected;
        int failed = 0;
    };
    // In the first case "old" is partial and stays on item 0 alone, while "new" reaches all three.
    // In the last, item 1 refuses and keeps "x", yet item 2 is still written.
    const std::vector<Case> cases{
        {"partial kept on its holder", 3, true, true, false, -1, {{L"old", L"new"}, {L"new"}, {L"new"}}},
        {"one item ignores partial flags", 1, true, true, false, -1, {{L"old", L"new"}}},
        {"empty table clears every item", 3, false, false, true, -1, {{}, {}, {}}},
        {"a failing item does not stop the others", 3, true, true, false, 1, {{L"old", L"new"}, {L"x"}, {L"new"}}, 1},
    };
    for (const Case& c : cases) {
        PropsManager f;
        const int64_t old = f.AddName(L"old");
        const int64_t x = f.AddName(L"x");
        CMultiValueOwner owner(22);
        owner.Reload(&f.manager);
        CDirRefTable selection;
        for (int i = 0; i < c.items; ++i) {
            // The raw pointer is kept only to reach refuseWrites; the table holds the item through
            // its counted pointer.
            auto* item = new PropsItem(std::to_wstring(i) + L".jpg");
            selection.Add(DirEntryRefCountPtr(item));
            SetList(f.handler, selection.GetAt(i), 22, i == 0 ? std::vector<std::pair<int64_t, std::wstring>>{{old, L"old"}}
                                                             : std::vector<std::pair<int64_t, std::wstring>>{{x, L"x"}});
            // Set after SetList, because a refusing item could not have taken its starting value.
            item->refuseWrites = i == c.refusing;
        }
        AssignedMultiValues values;
        if (!c.empty) {
            const std::vector<std::wstring> partial{L"old"};
            owner.ParseValues(L"old, new", c.partialOnFirst ? &partial : nullptr, values, &f.manager);
        }
        struct Watch : IFolderWatchControl {
            void SuspendFolderWatch() override { log += "s"; }
            void ResumeFolderWatch() override { log += "r"; }
            std::string log;
        } watch;
        const MultiValueWriteResult result = owner.WriteValues(c.hasPartial, selection, values, &f.manager, &watch);
        // The watch is suspended once and resumed once for the whole selection, not per item, and
        // is resumed even when a write fails.
        EXPECT_EQ(watch.log, "sr") << c.name;
        EXPECT_EQ(result.failed, c.failed) << c.name;
        EXPECT_EQ(result.written, c.items - c.failed) << c.name;
        EXPECT_EQ(result.firstFailed, c.refusing) << c.name;
        for (int i = 0; i < c.items; ++i) {
            std::vector<std::wstring> names;
            MetadataValue value;
            MetadataValueArray list;
            if (selection.GetAt(i)->GetMetadataValue(22, value, 0, true) && value.GetList(list))
                for (const CDBLookupListItemRec& record : list) names.push_back(record.Value);
            EXPECT_EQ(names, c.expected[size_t(i)]) << c.name << " item " << i;
        }
    }
}

TEST(CMultiValueOwner, AFieldThatTakesNoListIsNeverWritten) {
    PropsManager f;
    CMultiValueOwner owner(19);  // the caption, a text
    CDirRefTable one;
    one.Add(MakeItem(L"a.jpg"));
    MetadataValue caption;
    caption.SetString(f.handler->GetField(19), L"kept");
    one.GetAt(0)->SetMetadataValue(19, caption, 2, true);
    // An empty table clears a list field, so a write that got through would have removed the
    // caption. The item counts as failed instead.
    const MultiValueWriteResult result = owner.WriteValues(false, one, {}, &f.manager);
    EXPECT_EQ(result.failed, 1);
    MetadataValue after;
    std::wstring text;
    ASSERT_TRUE(one.GetAt(0)->GetMetadataValue(19, after, 0, true));
    after.GetText(text);
    EXPECT_EQ(text, L"kept");
}

TEST(CMultiValueOwner, UnusedValuesAskTheCatalogByFieldAndItem) {
    PropsManager f;
    const int64_t used = f.AddName(L"used");
    const int64_t unused = f.AddName(L"unused");
    const std::string field = std::to_string(PropsCatalog::kFieldDBBase + 22);
    // Two assets hold the item in field 22. The field is part of the key, so the same ID is still
    // unused in field 358.
    f.catalog.holders[{field, std::to_wstring(used)}] = 2;
    CMultiValueOwner owner(22);
    EXPECT_FALSE(owner.IsValueUnused(&f.manager, used));
    EXPECT_TRUE(owner.IsValueUnused(&f.manager, unused));
    EXPECT_TRUE(owner.IsValueUnused(&f.manager, 0));
    EXPECT_TRUE(CMultiValueOwner::IsValueUnusedInField(&f.manager, 358, used));  // another field
    f.catalog.failQueries = true;
    // The same value counted as unused a moment ago. When the query fails the answer turns to no,
    // so a caller that deletes unused items keeps this one.
    EXPECT_FALSE(owner.IsValueUnused(&f.manager, unused));  // a failed query is no proof
}

}  // namespace
}  // namespace MultiValueOwnerTest_cpp
