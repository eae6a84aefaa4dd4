/*
 * Checks how keywords are assigned to several items at once, and how the lookup list behind them
 * is edited. Picker puts a to d in the catalog, loads the owner and collects items; Fill then
 * splits the names into assigned and available rows, Move shifts rows between them, and Write
 * stores the result through the owner. The owner must be loaded before Fill, and Refill brings the
 * rows up to date after the owner's list changes. MasterValueList records adds, renames and
 * deletes as operations, and they reach the catalog only on Apply.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Properties/MultiValueAssignment.h"
#include "PropsFixture.h"

namespace MultiValueAssignmentTest_cpp {
namespace {
namespace {

using Names = std::vector<std::wstring>;

Names RowNames(const MultiValueRows& rows) {
    Names names;
    for (const MultiValueRow& row : rows) names.push_back(row.name);
    return names;
}
// Image 0 marks a value held by every item that could be read, 1 a value held by only some of
// them.
std::vector<int32_t> Images(const MultiValueRows& rows) {
    std::vector<int32_t> images;
    for (const MultiValueRow& row : rows) images.push_back(row.image);
    return images;
}

// Keywords a, b, c, d in the catalog and items holding lists of them by name.
struct Picker {
    Picker() {
        // Added in reverse, so an alphabetical list of rows proves the owner's sorting and not the
        // catalog's order.
        for (const wchar_t* name : {L"d", L"c", L"b", L"a"}) ids[name] = f.AddName(name);
        owner.Reload(&f.manager);
    }
    DirEntryRefCountPtr Item(const Names& names) {
        DirEntryRefCountPtr item = MakeItem(std::to_wstring(items.GetCount()) + L".jpg");
        std::vector<std::pair<int64_t, std::wstring>> list;
        // A name the catalog lacks gets an invented ID from its length: "ghost" gets 905. Two such
        // names of equal length would share an ID, so a test should use one per length.
        for (const std::wstring& name : names) list.push_back({ids.count(name) ? ids[name] : 900 + int64_t(name.size()), name});
        // Without names the field is never set, which differs from storing an empty list.
        if (!names.empty()) SetList(f.handler, item, 22, list);
        items.Add(item);
        return item;
    }
    // Reads the item itself and not the model, so it shows what Write really stored.
    Names Held(int index) {
        Names names;
        MetadataValue value;
        MetadataValueArray list;
        if (items.GetAt(index)->GetMetadataValue(22, value, 0, true) && value.GetList(list))
            for (const CDBLookupListItemRec& record : list) names.push_back(record.Value);
        return names;
    }
    void Fill() { model.Fill(items, 22, owner); }

    PropsManager f;
    std::map<std::wstring, int64_t> ids;
    CMultiValueOwner owner{22};
    CDirRefTable items;
    MultiValueAssignment model;
};

}  // namespace

TEST(MultiValueAssignment, FillSortsValuesByHoldersAndWriteKeepsPartialOnes) {
    struct Case {
        const char* name;
        std::vector<Names> held;
        Names assigned;
        std::vector<int32_t> images;
        Names available;
        bool partial;
    };
    // Assigned rows keep the order in which the items first name them: c, a in the second case,
    // although a sorts first. Available rows follow the owner's order. For {a, b} and {b}, a is on
    // one of two items and gets image 1, while b is on both and gets 0.
    const std::vector<Case> cases{
        {"some and all", {{L"a", L"b"}, {L"b"}}, {L"a", L"b"}, {1, 0}, {L"c", L"d"}, true},
        {"all hold all", {{L"c", L"a"}, {L"a", L"c"}}, {L"c", L"a"}, {0, 0}, {L"b", L"d"}, false},
        {"one item", {{L"d"}}, {L"d"}, {0}, {L"a", L"b", L"c"}, false},
        {"nothing held", {{}, {}}, {}, {}, {L"a", L"b", L"c", L"d"}, false},
        {"one item holds nothing", {{L"a"}, {}}, {L"a"}, {1}, {L"b", L"c", L"d"}, true},
        {"no items", {}, {}, {}, {L"a", L"b", L"c", L"d"}, false},
    };
    for (const Case& c : cases) {
        Picker p;
        for (const Names& held : c.held) p.Item(held);
        p.Fill();
        EXPECT_EQ(RowNames(p.model.Assigned()), c.assigned) << c.name;
        EXPECT_EQ(Images(p.model.Assigned()), c.images) << c.name;
        EXPECT_EQ(RowNames(p.model.Available()), c.available) << c.name;
        EXPECT_EQ(p.model.HasPartial(), c.partial) << c.name;
        // OK without changes leaves every item its values (in the assigned list's order).
        const MultiValueWriteResult result = p.model.Write(&p.owner, &p.f.manager, nullptr);
        EXPECT_EQ(result.failed, 0) << c.name;
        // Both sides are sorted because Write stores values in the assigned list's order: in "all
        // hold all" the second item held a, c and gets c, a.
        for (size_t i = 0; i < c.held.size(); ++i) {
            Names held = p.Held(int(i)), expected = c.held[i];
            std::sort(held.begin(), held.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(held, expected) << c.name << " item " << i;
        }
    }
}

// The first argument of Move is the direction: true assigns, false takes away. The answer is the
// row to select next in the list the rows left.
TEST(MultiValueAssignment, MovingAPartialValueOutAndBackGivesItToEveryItem) {
    Picker p;
    p.Item({L"a", L"b"});
    p.Item({L"b"});
    p.Fill();
    // a out: the row that took its place (b) comes next.
    EXPECT_EQ(p.model.Move(false, {0}), 0);
    // A moved row goes to the end of the other list and is not sorted in, so a stands after d.
    EXPECT_EQ(RowNames(p.model.Available()), (Names{L"c", L"d", L"a"}));
    EXPECT_EQ(p.model.Move(true, {2}), 1);  // the end went: the row before it
    EXPECT_EQ(RowNames(p.model.Assigned()), (Names{L"b", L"a"}));
    // Coming back, a is a new assignment for all items: its image changes from 1 to 0, and Write
    // gives it to the second item, which never had it.
    EXPECT_EQ(Images(p.model.Assigned()), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(p.model.GetValueText(), L"b, a");
    p.model.Write(&p.owner, &p.f.manager, nullptr);
    EXPECT_EQ(p.Held(0), (Names{L"b", L"a"}));
    EXPECT_EQ(p.Held(1), (Names{L"b", L"a"}));
}

TEST(MultiValueAssignment, MoveTable) {
    struct Case {
        std::vector<int32_t> rows;
        Names available, assigned;
        int32_t next;
    };
    // From the available list a, b, c, d to an empty assigned list.
    const std::vector<Case> cases{
        {{1, 2}, {L"a", L"d"}, {L"b", L"c"}, 1},
        {{3, 0, 3}, {L"b", L"c"}, {L"a", L"d"}, 1},  // any order, each once
        {{0, 1, 2, 3}, {}, {L"a", L"b", L"c", L"d"}, -1},
        {{}, {L"a", L"b", L"c", L"d"}, {}, -1},
        {{7, -1}, {L"a", L"b", L"c", L"d"}, {}, -1},  // past the list: nothing
    };
    for (const Case& c : cases) {
        Picker p;
        // One item that holds nothing, so that the assigned list starts empty.
        p.Item({});
        p.Fill();
        EXPECT_EQ(p.model.Move(true, c.rows), c.next);
        EXPECT_EQ(RowNames(p.model.Available()), c.available);
        EXPECT_EQ(RowNames(p.model.Assigned()), c.assigned);
    }
}

TEST(MultiValueAssignment, HeldByAllAndRemovalReachEveryItem) {
    Picker p;
    p.Item({L"a", L"c"});
    p.Item({L"c", L"b"});
    p.Item({});
    p.Fill();
    // Stops here on a mismatch, since the row numbers used below depend on this order. All three
    // values are partial, because the third item holds none.
    ASSERT_EQ(RowNames(p.model.Assigned()), (Names{L"a", L"c", L"b"}));
    // Must come before the move: c is row 1 only as long as a is row 0.
    p.model.SetHeldByAll(1);
    p.model.Move(false, {0});
    p.model.Write(&p.owner, &p.f.manager, nullptr);
    EXPECT_EQ(p.Held(0), (Names{L"c"}));
    // b stayed partial and remains on its one holder, while c, now held by all, also reaches the
    // third item.
    EXPECT_EQ(p.Held(1), (Names{L"c", L"b"}));
    EXPECT_EQ(p.Held(2), (Names{L"c"}));
}

TEST(MultiValueAssignment, ValuesTheCacheLacksStayOnTheirItems) {
    Picker p;
    p.Item({L"a", L"ghost"});  // another program's name, not in the lookup list
    p.Item({L"a"});
    p.Fill();
    // The unknown name shows in neither list, and the partial marks ignore it.
    EXPECT_EQ(RowNames(p.model.Assigned()), (Names{L"a"}));
    EXPECT_EQ(Images(p.model.Assigned()), (std::vector<int32_t>{0}));
    EXPECT_EQ(p.model.Available().size(), 3u);
    p.model.Move(true, {0});  // b to all
    p.model.Write(&p.owner, &p.f.manager, nullptr);
    // Values that have no row are put back behind the assigned ones, on the item that held them
    // and on no other.
    EXPECT_EQ(p.Held(0), (Names{L"a", L"b", L"ghost"}));
    EXPECT_EQ(p.Held(1), (Names{L"a", L"b"}));
}

TEST(MultiValueAssignment, UnreadItemsAreCountedAndNotWritten) {
    Picker p;
    p.Item({L"a"});
    const DirEntryRefCountPtr odd = p.Item({});
    // A value that does not read as a list.
    MetadataValue text;
    // The value is made for text field 19 and then stored under field 22, so reading it there
    // succeeds but GetList does not.
    ASSERT_TRUE(text.SetString(p.f.handler->GetField(19), L"a, b"));
    ASSERT_TRUE(odd->SetMetadataValue(22, text, 2, true));
    p.Fill();
    EXPECT_EQ(p.model.GetUnreadCount(), 1);
    EXPECT_TRUE(p.model.IsUnread(1));
    EXPECT_EQ(Images(p.model.Assigned()), (std::vector<int32_t>{0}));  // held by every item read
    p.model.Move(true, {0});
    const MultiValueWriteResult result = p.model.Write(&p.owner, &p.f.manager, nullptr);
    // The unread item counts neither as written nor as failed; GetUnreadCount is the only place it
    // shows.
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(result.failed, 0);
    EXPECT_EQ(p.Held(0), (Names{L"a", L"b"}));
    MetadataValue after;
    ASSERT_TRUE(odd->GetMetadataValue(22, after, 0, true));
    EXPECT_EQ(after.GetField(), p.f.handler->GetField(19));  // untouched
}

TEST(MultiValueAssignment, FailedWritesAreCountedAndWithoutOwnerNothingIsWritten) {
    Picker p;
    p.Item({L"a"});
    p.Item({L"a"});
    p.Fill();
    p.model.Move(true, {0});
    // A write without an owner leaves the model as it was, so the second Write below still carries
    // the added b.
    EXPECT_EQ(p.model.Write(nullptr, &p.f.manager, nullptr).written, 0);
    EXPECT_EQ(p.Held(1), (Names{L"a"}));
    static_cast<PropsItem*>(p.items.GetAt(1).operator->())->refuseWrites = true;
    const MultiValueWriteResult result = p.model.Write(&p.owner, &p.f.manager, nullptr);
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(result.failed, 1);
    // The index of the item in the table, not a count. The first item is written although the
    // second one fails.
    EXPECT_EQ(result.firstFailed, 1);
    EXPECT_EQ(p.Held(0), (Names{L"a", L"b"}));
    EXPECT_EQ(p.Held(1), (Names{L"a"}));
}

TEST(MultiValueAssignment, RefillKeepsImagesAndFollowsTheList) {
    Picker p;
    p.Item({L"a", L"b"});
    p.Item({L"b"});
    p.Fill();
    // Each edit changes the catalog and the owner's list together, while the model keeps its old
    // rows until Refill.
    p.owner.RenameItem(p.ids[L"a"], L"e", &p.f.manager);
    p.owner.DeleteItem(p.ids[L"b"], &p.f.manager);
    p.owner.AddItem(L"0", &p.f.manager);
    p.model.Refill(p.owner);
    // Refill gets the owner but no items. The row of a is found again by its ID under the name e
    // and keeps its partial mark, b disappears with its item, and the new "0" becomes available.
    EXPECT_EQ(RowNames(p.model.Assigned()), (Names{L"e"}));
    EXPECT_EQ(Images(p.model.Assigned()), (std::vector<int32_t>{1}));
    EXPECT_EQ(RowNames(p.model.Available()), (Names{L"0", L"c", L"d"}));
}

// ---- the lookup list's edits ----

TEST(MasterValueList, EditsTable) {
    enum Step { kAdd, kRename, kDelete };
    struct Edit {
        Step step;
        int32_t row;
        std::wstring text;
        int32_t answer;
    };
    struct Case {
        const char* name;
        std::vector<Edit> edits;
        Names rows;
        // These numbers are not those of Step: an add is recorded as 0, a delete as 1 and a rename
        // as 2. Refused edits record nothing.
        std::vector<int32_t> kinds;  // the operations recorded
    };
    const int32_t ok = MasterValueList::kDone, quiet = MasterValueList::kRefusedSilently;
    // Names are trimmed before they are checked, so "b " equals the row's own name and is refused
    // silently. Comparison heeds case: "A" may stand beside "a". An add refuses "," and ";" with
    // 1536, while a rename accepts them.
    const std::vector<Case> cases{
        {"add trimmed", {{kAdd, 0, L"  sea ", ok}}, {L"a", L"b", L"sea"}, {0}},
        {"add empty", {{kAdd, 0, L"   ", quiet}}, {L"a", L"b"}, {}},
        {"add duplicate", {{kAdd, 0, L"a", 1086}}, {L"a", L"b"}, {}},
        {"add other case", {{kAdd, 0, L"A", ok}}, {L"a", L"b", L"A"}, {0}},
        {"add comma", {{kAdd, 0, L"x,y", 1536}, {kAdd, 0, L"x;y", 1536}}, {L"a", L"b"}, {}},
        {"rename", {{kRename, 1, L" c ", ok}}, {L"a", L"c"}, {2}},
        {"rename to itself", {{kRename, 1, L"b ", quiet}}, {L"a", L"b"}, {}},
        {"rename empty", {{kRename, 1, L"  ", 643}}, {L"a", L"b"}, {}},
        {"rename duplicate", {{kRename, 1, L"a", 642}}, {L"a", L"b"}, {}},
        {"rename with comma", {{kRename, 0, L"x, y", ok}}, {L"x, y", L"b"}, {2}},
        {"add then delete", {{kAdd, 0, L"n", ok}, {kDelete, 2, L"", ok}}, {L"a", L"b"}, {0, 1}},
        {"add, rename, delete", {{kAdd, 0, L"n", ok}, {kRename, 2, L"m", ok}, {kDelete, 0, L"", ok}},
         {L"b", L"m"}, {0, 2, 1}},
    };
    for (const Case& c : cases) {
        Picker p;
        // Leaves a and b, so a newly added name is row 2 in the cases above.
        for (const int64_t id : {p.ids[L"c"], p.ids[L"d"]}) p.owner.DeleteItem(id, &p.f.manager);
        MasterValueList list;
        list.Load(p.owner);
        for (const Edit& e : c.edits) {
            // Only Delete needs the owner and the data manager, since it has to ask whether a
            // value is in use. Add and Rename work on the rows alone.
            const int32_t answer = e.step == kAdd      ? list.Add(e.text)
                                   : e.step == kRename ? list.Rename(e.row, e.text)
                                                       : list.Delete({e.row}, p.owner, &p.f.manager);
            EXPECT_EQ(answer, e.answer) << c.name;
        }
        Names rows;
        for (const auto& row : list.Rows()) rows.push_back(row.name);
        EXPECT_EQ(rows, c.rows) << c.name;
        std::vector<int32_t> kinds;
        for (const auto& op : list.Operations()) kinds.push_back(op.kind);
        EXPECT_EQ(kinds, c.kinds) << c.name;
        // On OK the catalog ends as the rows say.
        EXPECT_EQ(list.Apply(p.owner, &p.f.manager), 0) << c.name;
        Names catalog;
        for (uint32_t i = 0; i < p.owner.GetCount(); ++i) catalog.push_back(p.owner.GetItemName(i));
        // Rows stay in the order of the edits and the owner sorts its own, so both are sorted
        // alike before comparing.
        Names sorted = c.rows;
        std::sort(sorted.begin(), sorted.end());
        std::sort(catalog.begin(), catalog.end());
        EXPECT_EQ(catalog, sorted) << c.name;
    }
}

TEST(MasterValueList, AddedAndDeletedNameReachesTheCatalogOnlyOnApply) {
    Picker p;
    MasterValueList list;
    list.Load(p.owner);
    ASSERT_EQ(list.Add(L"new"), MasterValueList::kDone);
    // Row 4 is the name just added behind a to d. Deleting it does not cancel the add: both
    // operations stay recorded.
    ASSERT_EQ(list.Delete({4}, p.owner, &p.f.manager), MasterValueList::kDone);
    p.f.catalog.ResetCounts();
    // Cancel: the list is dropped unapplied.
    MasterValueList cancelled = list;
    EXPECT_EQ(p.f.catalog.Count("AddLookupListItem"), 0);
    EXPECT_EQ(list.Apply(p.owner, &p.f.manager), 0);
    // Apply replays the operations in order, so the name is added and deleted again and the
    // catalog ends as it began.
    EXPECT_EQ(p.f.catalog.Count("AddLookupListItem"), 1);
    EXPECT_EQ(p.f.catalog.Count("DeleteLookupListItem"), 1);
    EXPECT_EQ(p.f.Names(), (Names{L"d", L"c", L"b", L"a"}));
    // A refused add leaves nothing to delete, and is counted.
    p.f.catalog.Script("AddLookupListItem", 1025);
    // The copy was made before Apply and still has both operations. The result counts the refused
    // add, and the delete that depends on it is skipped, so the delete count stays at 1.
    EXPECT_EQ(cancelled.Apply(p.owner, &p.f.manager), 1);
    EXPECT_EQ(p.f.catalog.Count("DeleteLookupListItem"), 1);
}

TEST(MasterValueList, UsedValuesAreNeitherRenamedNorDeleted) {
    Picker p;
    const std::string field = std::to_string(PropsCatalog::kFieldDBBase + 22);
    // Marks c as held by one asset in field 22.
    p.f.catalog.holders[{field, std::to_wstring(p.ids[L"c"])}] = 1;
    MasterValueList list;
    list.Load(p.owner);  // a, b, c, d
    EXPECT_EQ(list.CanRename(2, p.owner, &p.f.manager), MasterValueList::kUsedNoRename);
    EXPECT_EQ(list.CanRename(1, p.owner, &p.f.manager), MasterValueList::kDone);
    ASSERT_EQ(list.Add(L"new"), MasterValueList::kDone);
    EXPECT_EQ(list.CanRename(4, p.owner, &p.f.manager), MasterValueList::kDone);  // not yet in the catalog

    // A delete of b, c, d stops at c: b stays deleted, c and d stay.
    std::wstring stopped;
    int32_t last = 0;
    // The rows are handled in ascending order whatever order they come in: b goes, c stops the run
    // and d is not reached. The last argument gives the row to select, 1, where b was.
    EXPECT_EQ(list.Delete({3, 1, 2}, p.owner, &p.f.manager, &stopped, &last), MasterValueList::kUsedNoDelete);
    EXPECT_EQ(stopped, L"c");
    EXPECT_EQ(last, 1);
    Names rows;
    for (const auto& row : list.Rows()) rows.push_back(row.name);
    EXPECT_EQ(rows, (Names{L"a", L"c", L"d", L"new"}));
    // Operation 0 is the add of "new" and operation 1 the delete of b. The size is asserted first
    // because the next line reads index 1.
    ASSERT_EQ(list.Operations().size(), 2u);
    EXPECT_EQ(*list.Operations()[1].itemID, p.ids[L"b"]);
}

}  // namespace
}  // namespace MultiValueAssignmentTest_cpp
