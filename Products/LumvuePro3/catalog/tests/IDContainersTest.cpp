/*
 * Checks the catalog's in-memory containers and the defaults and small rules of its record types,
 * without opening a database. The identifier vector gets the most attention: fixed cases spell out
 * how its set operations treat duplicates, and random vectors are then compared with the plain
 * walks in the reference namespace, cursor included. The folder root tests turn on ownership,
 * since a list or vector may hold its own records or merely point at those of another owner.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Catalog/CatalogNames.h"
#include "IDVectorReference.h"
#include "Win/TextCodec.h"

namespace IDContainersTest_cpp {
namespace {
namespace {

CDBIDVector Make(std::initializer_list<int64_t> ids) {
    CDBIDVector v;
    for (int64_t id : ids) v.Add(id);
    return v;
}

// Intersect keeps every copy of an id that the other vector has. Union appends an id only if it is
// not there yet, so {1} with {2, 2, 1} gains a single 2. RemoveIDs takes out one copy, the first,
// per entry of the other: {1, 2, 1, 2} less {2, 2, 2} loses both 2s, and the third 2 finds
// nothing.
TEST(IDVector, SetOperationsKeepOrderAndDuplicates) {
    struct Case {
        const char* op;
        std::initializer_list<int64_t> self, other;
        std::vector<int64_t> expected;
    } cases[] = {
        {"intersect", {5, 5, 7}, {5}, {5, 5}},
        {"intersect", {1, 2}, {}, {}},
        {"union", {1}, {2, 2, 1}, {1, 2}},
        {"union", {}, {3, 3}, {3}},
        {"remove", {3, 3}, {3}, {3}},
        {"remove", {1, 2, 1, 2}, {2, 2, 2}, {1, 1}},
    };
    for (const Case& c : cases) {
        CDBIDVector self = Make(c.self), other = Make(c.other);
        std::string op = c.op;
        if (op == "intersect") self.Intersect(other);
        if (op == "union") self.Union(other);
        if (op == "remove") self.RemoveIDs(other);
        EXPECT_EQ(self.GetIDs(), c.expected) << op;
    }
}

TEST(IDVector, AccessAndCursor) {
    CDBIDVector v = Make({42});
    // An index outside the vector gives 0 instead of failing, so 0 cannot be told from a stored id
    // of 0.
    EXPECT_EQ(v.GetAt(-1), 0);
    EXPECT_EQ(v.GetAt(1), 0);
    EXPECT_EQ(v.GetAt(0), 42);
    int64_t id = 0;
    ASSERT_TRUE(v.GetFirst(&id));
    EXPECT_EQ(id, 42);
    EXPECT_FALSE(v.GetNext(&id));
    EXPECT_FALSE(v.GetNext(&id));
    CDBIDVector empty;
    EXPECT_FALSE(empty.GetFirst(&id));

    const int64_t more[] = {7, 8};
    v.AddArray(more, 2);
    v.AppendAll(Make({9}));
    EXPECT_EQ(v.GetIDs(), (std::vector<int64_t>{42, 7, 8, 9}));
    EXPECT_TRUE(v.Contains(8));
    // Contains leaves the cursor on its match, here index 2 of {42, 7, 8, 9}, so the next GetNext
    // gives 9.
    EXPECT_EQ(v.GetCursor(), 2u);
    ASSERT_TRUE(v.GetNext(&id));
    EXPECT_EQ(id, 9);
}

// The hash-assisted operations give what the plain walks give: the same ids in the same
// order and the other vector's cursor where the walk leaves it.
TEST(IDVector, MatchesThePlainWalksOnRandomVectors) {
    // A fixed seed makes a failing round repeatable.
    std::mt19937_64 rng(39);
    for (int round = 0; round < 600; ++round) {
        // Ids come from at most 12 values and vectors hold up to 14 ids, so duplicates and
        // overlaps are frequent, and empty vectors occur too.
        const int range = 1 + int(rng() % 12);
        auto randomVector = [&] {
            CDBIDVector v;
            for (int n = int(rng() % 15); n > 0; --n) v.Add(int64_t(rng() % range));
            return v;
        };
        const CDBIDVector self = randomVector(), other = randomVector();
        for (int op = 0; op < 3; ++op) {
            // Both ways move the other vector's cursor, so each gets its own copy.
            CDBIDVector fast = self, fastOther = other, walkOther = other;
            reference::Outcome walk;
            if (op == 0) {
                fast.Intersect(fastOther);
                walk = reference::Intersect(self.GetIDs(), walkOther);
            } else if (op == 1) {
                fast.Union(fastOther);
                walk = reference::Union(self.GetIDs(), walkOther);
            } else {
                fast.RemoveIDs(fastOther);
                walk = reference::RemoveIDs(self.GetIDs(), walkOther);
            }
            ASSERT_EQ(fast.GetIDs(), walk.ids) << "op " << op << " round " << round;
            // Where the cursor ends is part of the result. Intersecting {7, 5} with {5, 7} leaves
            // it on the 5, because the walk for the last id stops at its match.
            ASSERT_EQ(fastOther.GetCursor(), walk.otherCursor) << "op " << op << " round " << round;
        }
    }
}

TEST(IDSet, InsertRemoveContains) {
    CDBIDSet set;
    set.Insert(4);
    set.Insert(4);
    EXPECT_TRUE(set.Contains(4));
    EXPECT_EQ(set.Remove(4), 1);
    EXPECT_EQ(set.Remove(4), 0);
    EXPECT_FALSE(set.Contains(4));
}

// The caller owns the new record until it hands it to a smart pointer or to an owning list.
CDBFolderRootRec* Root(int64_t id, const wchar_t* type, const wchar_t* disc, const wchar_t* name = L"") {
    auto* r = new CDBFolderRootRec;
    r->ID = id;
    r->RootType = type;
    r->DiscID = disc;
    r->Name = name;
    return r;
}

// A remote root shows its type and its name, with the two leading backslashes reduced to one
// separator. The other known types show type and disc id, with the type spelled as stored. An
// unknown type gives an empty path.
TEST(FolderRoot, DisplayPath) {
    struct Case {
        const wchar_t *type, *disc, *name, *expected;
    } cases[] = {
        {L"Remote", L"", L"\\\\nas\\pics", L"Remote\\nas\\pics"},
        {L"local", L"ABCD", L"", L"local\\ABCD"},
        {L"Local", L"ABCD", L"", L"Local\\ABCD"},
        {L"CD/DVD", L"X1", L"", L"CD/DVD\\X1"},
        {L"Unmarked", L"U", L"", L"Unmarked\\U"},
        {L"Floppy", L"F", L"", L""},
        {L"Remote", L"", L"\\", L"Remote\\"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CDBFolderRootRec> root(Root(1, c.type, c.disc, c.name));
        EXPECT_EQ(root->GetDisplayPath(), c.expected) << win::WideToUtf8(c.type);
    }
}

TEST(FolderRootList, FindAddArrayAndCopyByType) {
    CDBFolderRootList list;
    list.Add(1, Root(1, L"Remote", L"", L"\\\\nas\\pics"));
    list.Add(2, Root(2, L"Local", L"ABCD"));
    list.Add(3, Root(3, L"LOCAL", L"EF"));
    // Paths are matched without regard to case: the stored root reads Local\ABCD.
    ASSERT_NE(list.FindByDisplayPath(L"local\\abcd"), nullptr);
    EXPECT_EQ(list.FindByDisplayPath(L"local\\abcd")->ID, 2);
    EXPECT_EQ(list.FindByDisplayPath(L"remote\\NAS\\pics")->ID, 1);
    EXPECT_EQ(list.FindByDisplayPath(L"Local\\none"), nullptr);

    // Built with 1, the vector owns what it holds, which suits copies. The view below is built
    // with 0, because its pointers still belong to the list.
    CDBRecordVector<CDBFolderRootRec> copies(1);
    CopyLocalFolderRoots(list, copies);
    ASSERT_EQ(copies.m_records.size(), 2u);
    EXPECT_NE(copies.m_records[0], list.Find(2));  // copies, which outlive the list
    EXPECT_EQ(copies.m_records[1]->ID, 3);
    CDBRecordVector<CDBFolderRootRec> view(0);
    list.CopyRootsOfType(L"remote", view);
    ASSERT_EQ(view.m_records.size(), 1u);
    EXPECT_EQ(view.m_records[0], list.Find(1));

    // An index over records another list owns: stops after the first id present.
    CDBFolderRootRec owned[3];
    owned[0].ID = 5;
    owned[1].ID = 7;
    owned[2].ID = 9;
    // Passing false keeps the index from deleting its records, which here live on the stack.
    CDBFolderRootList index(false);
    CDBFolderRootRec seven;
    seven.ID = 7;
    index.Add(7, &seven);
    // 5 goes in, 7 is already present and ends the call with false, and 9 is not reached. The 5 is
    // not taken back, and the earlier record for 7 stays.
    EXPECT_FALSE(index.AddArray(owned, 3));
    EXPECT_EQ(index.Find(5), &owned[0]);
    EXPECT_EQ(index.Find(7), &seven);
    EXPECT_EQ(index.Find(9), nullptr);
    EXPECT_TRUE(index.AddArray(owned, 0));
}

TEST(Records, StoredNoFlagReadsAsNo) {
    // 255 is what the catalog stores for "no": it must never read as yes.
    CDBFolderRec folder;
    folder.Excluded = DBTriStateFromColumn(255);
    folder.SortReversed = DBTriStateFromColumn(1);
    EXPECT_FALSE(IsDBYes(folder.Excluded));
    EXPECT_EQ(folder.Excluded, kDBNo);
    EXPECT_TRUE(IsDBYes(folder.SortReversed));
    EXPECT_EQ(DBTriStateFromColumn(0), kDBUnset);
    EXPECT_EQ(uint8_t(kDBNo), 255);

    CDBSyncDeviceRec device;
    // New records start at "no", stored as 255, and not at 0, which would mean unset.
    EXPECT_EQ(uint8_t(device.IsPush), 255);
    EXPECT_EQ(uint8_t(device.IsPull), 255);
    EXPECT_EQ(device.GetData(), nullptr);
    device.SetData("abc", 3);
    // A size of 0 drops the three bytes held before, even though the pointer is not null.
    device.SetData("xy", 0);
    EXPECT_EQ(device.GetDataSize(), 0u);
    EXPECT_EQ(device.GetData(), nullptr);
    CDBJoinSyncDeviceAssetRec join;
    EXPECT_EQ(uint8_t(join.IsDeleted), 255);
    CDBFieldSetFieldRec field;
    EXPECT_EQ(uint8_t(field.IsIndexed), 255);
    EXPECT_EQ(uint8_t(field.IsFullText), 255);
    // The OR is 0 only if each of the four ids is 0.
    EXPECT_EQ(field.ID | field.LookupListID | field.RelatedID | field.FieldSetTableID, 0);
}

TEST(Records, ThumbnailDataAndLookupOrder) {
    CDBThumbnailRec thumb;
    thumb.SetData("first", 5);
    thumb.SetData("second", 6);
    // The second SetData replaces the first: 6 bytes, not 11.
    EXPECT_EQ(thumb.GetDataSize(), 6u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(thumb.GetData()), 6), "second");
    thumb.FreeData();
    EXPECT_EQ(thumb.GetDataSize(), 0u);

    CDBLookupListItemRec a, b;
    a.Value = L"apple";
    b.Value = L"Banana";
    // The order ignores case. By character code "Banana" would come first, as B is 66 and a is 97.
    EXPECT_TRUE(LookupItemLess(a, b));
    EXPECT_FALSE(LookupItemLess(b, a));

    CDBTimestamp before;
    // Taken before the config is built, so that a default date set to the current time cannot be
    // earlier.
    before.SetToNow();
    CDBConfigRec config;
    EXPECT_GE(config.NextBackupDate, before);
    EXPECT_EQ(config.BackupIntervalDays, 120);
    EXPECT_EQ(config.IncrementalBackupCount, 0);
    config.MajorVersion = 1;
    config.MinorVersion = 7;
    EXPECT_EQ(config.GetVersionText(), "1.7.0");
}

TEST(CountedArray, AllocatesWholeOrNothing) {
    CountedArray<CDBBackupAssetRec> records;
    ASSERT_TRUE(records.Allocate(3));
    EXPECT_EQ(records.GetCount(), 3);
    records[2].AssetID = 9;
    int64_t sum = 0;
    for (const auto& r : records) sum += r.AssetID;
    EXPECT_EQ(sum, 9);
    // A refused count also releases the three records held so far, leaving the array empty.
    EXPECT_FALSE(records.Allocate(-1));
    EXPECT_TRUE(records.IsEmpty());
    EXPECT_EQ(records.GetData(), nullptr);
}

}  // namespace
}  // namespace
}  // namespace IDContainersTest_cpp
