// The map from unique IDs to list indexes.
#include <gtest/gtest.h>

#include "Data/DirRefTable.h"
#include "FetcherTestSupport.h"
#include "FileList/IdMap.h"

namespace IdMapTest_cpp {
namespace {
namespace {

TEST(IdMapTest, AnIdListedTwiceAnswersItsLowerIndex) {
    const DirEntryRefCountPtr a = MakeItem(L"a.jpg"), b = MakeItem(L"b.jpg"), c = MakeItem(L"c.jpg");
    CDirRefTable items;
    // Puts a at indexes 0 and 4, b at 1 and 3 and c at 2, so the lower index expected below is the
    // first place each item was added.
    for (const auto& item : {a, b, c, b, a}) items.Add(item);
    CFileListIdMap map;
    map.Rebuild(items);
    struct Case {
        int32_t id;
        bool found;
        int32_t index;
    } cases[] = {{a->GetUniqueID(), true, 0}, {b->GetUniqueID(), true, 1}, {c->GetUniqueID(), true, 2},
                 {-7, false, -1}};
    for (const Case& x : cases) {
        // Starting at -1 lets the row for the unknown id -7 check that a failed lookup leaves no
        // other number in index.
        int32_t index = -1;
        EXPECT_EQ(map.FindIndexOfId(x.id, &index), x.found) << x.id;
        EXPECT_EQ(index, x.index) << x.id;
    }
    // Stops the test on a null result, because the next two lines dereference what Find returns.
    ASSERT_NE(map.Find(b->GetUniqueID()), nullptr);
    EXPECT_EQ(map.Find(b->GetUniqueID())->GetCount(), 2);
    // The indexes of one id are kept in ascending order: b has 1 and then 3, so position 1 holds
    // 3.
    EXPECT_EQ(map.Find(b->GetUniqueID())->GetAt(1), 3);

    // A rebuild forgets what the table no longer holds.
    items.RemoveAll();
    items.Add(c);
    map.Rebuild(items);
    int32_t index = -1;
    EXPECT_FALSE(map.FindIndexOfId(a->GetUniqueID(), &index));
    EXPECT_TRUE(map.FindIndexOfId(c->GetUniqueID(), &index));
    EXPECT_EQ(index, 0);
}

TEST(IdMapTest, SortedArrayKeepsOrderWhateverTheInsertOrder) {
    CSortedIntArray values;
    for (int v : {5, 1, 9, 5, 3}) values.Add(v);
    std::vector<int> out;
    for (int i = 0; i < values.GetCount(); ++i) out.push_back(values.GetAt(i));
    EXPECT_EQ(out, (std::vector<int>{1, 3, 5, 5, 9}));
    // Remove takes out one occurrence at a time. Of the two 5s one stays, which is why Contains
    // still answers true.
    EXPECT_TRUE(values.Remove(5));
    EXPECT_TRUE(values.Contains(5));
    EXPECT_FALSE(values.Remove(4));
}

}  // namespace
}  // namespace
}  // namespace IdMapTest_cpp
