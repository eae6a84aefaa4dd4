/*
 * Exercises the two delete operation tables, one built from pointers to the caller's request
 * entries and one from counted directory entry references. Each test fills a table, reads it back
 * by index, then appends single elements to a second table of the same kind. AppendFrom answers 1
 * even where nothing is copied, so the counts checked afterwards show what really happened.
 */
#include <gtest/gtest.h>

#include "Data/DeleteOperationTables.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"

namespace DeleteOperationTablesTest_cpp {
namespace {
namespace {

DirEntryRefCountPtr Item(const wchar_t* path) {
    FindData data;
    data.name = path;
    return DirEntryRefCountPtr(new CDirEntry(path, std::move(data)));
}

TEST(DeleteOperationTables, EntryTableHoldsTheRequestsEntries) {
    FileOperationEntry first{Item(L"/a.jpg"), {}};
    FileOperationEntry second{Item(L"/b.jpg"), {}};
    CFileOpFileDeleteOperationTable table;
    EXPECT_EQ(table.GetKind(), IDeleteOperationTable::kFileOperationEntries);
    table.Add(&first);
    // The null pointer takes no slot, which is why second is expected at index 1 and the count at
    // 2.
    table.Add(nullptr);
    table.Add(&second);
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetAt(1), &second);
    EXPECT_EQ(table.GetElement(0), &first);
    DirEntryRefCountPtr item;
    table.GetEntry(item, 1);
    EXPECT_EQ(item, second.item);

    CFileOpFileDeleteOperationTable other;
    EXPECT_EQ(other.AppendFrom(table, 1), 1);
    EXPECT_EQ(table.AppendFrom(table, 0), 1);  // itself: nothing
    CDirEntryDeleteOperationTable items;
    EXPECT_EQ(other.AppendFrom(items, 0), 1);  // another kind: nothing
    ASSERT_EQ(other.GetCount(), 1);
    EXPECT_EQ(other.GetAt(0), &second);
    EXPECT_EQ(table.GetCount(), 2);
}

TEST(DeleteOperationTables, ItemTableHoldsReferences) {
    CDirEntryDeleteOperationTable table;
    EXPECT_EQ(table.GetKind(), IDeleteOperationTable::kDirEntries);
    table.Add(DirEntryRefCountPtr());
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.AddAll(nullptr), 0);
    CDirRefTable items;
    items.Add(Item(L"/a.jpg"));
    items.Add(Item(L"/b.jpg"));
    // The result is not a number of items: two are added here and 1 comes back, while a null list
    // gives 0.
    EXPECT_EQ(table.AddAll(&items), 1);
    items = CDirRefTable();  // the table keeps its own references
    ASSERT_EQ(table.GetCount(), 2);
    DirEntryRefCountPtr item;
    table.GetEntry(item, 1);
    ASSERT_FALSE(item.IsNull());
    EXPECT_EQ(item->GetPath(), L"/b.jpg");
    // Index 5 is past the two entries, and item still holds /b.jpg from the read before, so the
    // call has to clear it.
    table.GetEntry(item, 5);
    EXPECT_TRUE(item.IsNull());

    CDirEntryDeleteOperationTable other;
    EXPECT_EQ(other.AppendFrom(table, 0), 1);
    EXPECT_EQ(other.AppendFrom(other, 0), 1);
    ASSERT_EQ(other.GetCount(), 1);
    EXPECT_EQ(other.GetElement(0), table.GetElement(0));
}

}  // namespace
}  // namespace
}  // namespace DeleteOperationTablesTest_cpp
