/*
 * Checks the small value types of the data layer one by one: an ID array, a table of metadata
 * fields, a category and the field entries. Each test builds its objects directly in memory, with
 * no catalog or files. The recurring questions are what an empty object answers, whether copies
 * are independent, and whether neighbouring members of the same type could be mixed up.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Data/Category.h"
#include "Data/IDArray.h"
#include "Data/MetadataFieldEntry.h"
#include "Data/MetadataHandler.h"
#include "Data/Tree.h"

namespace SmallValuesTest_cpp {
namespace {

TEST(CIDArray, Cases) {
    CIDArray array;
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(*array.ElementAt(0), -1);  // an empty array answers the leading value
    uint32_t size = 7;
    EXPECT_EQ(array.CopyItems(size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(array.CountOnes(), 0);

    // Lengths are in bytes and an item takes four, so a remainder is dropped: 10 bytes give 2
    // items. When no whole item fits, as with 3 bytes, the answer is 0 and the array ends up
    // empty, even though the row before filled it.
    const struct {
        size_t length;
        int32_t answer, count;
    } bytes[] = {{10, 1, 2}, {8, 1, 2}, {4, 1, 1}, {3, 0, 0}, {0, 0, 0}};
    const int32_t source[3] = {1, 7, 1};
    for (const auto& c : bytes) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(array.SetFromBytes(reinterpret_cast<const uint8_t*>(source), c.length), c.answer);
        EXPECT_EQ(array.GetCount(), c.count);
        for (int32_t i = 0; i < c.count; ++i) EXPECT_EQ(*array.ElementAt(i), source[i]);
        EXPECT_EQ(array.ElementAt(c.count), array.ElementAt(-1));  // index == count: the leading value
    }

    // The last table row left the array empty, so all three items are loaded again. Two of them
    // are 1, hence the count of ones.
    ASSERT_EQ(array.SetFromBytes(reinterpret_cast<const uint8_t*>(source), 12), 1);
    EXPECT_EQ(array.CountOnes(), 2);
    auto copy = array.CopyItems(size);
    // The size comes back in bytes, not items: 3 items of 4 bytes are 12.
    ASSERT_EQ(size, 12u);
    EXPECT_EQ(std::memcmp(copy.get(), source, 12), 0);

    *array.ElementAt(-1) = 5;
    // The copy is made after the leading value became 5, and takes that value along with the
    // items.
    CIDArray other(array);
    *other.ElementAt(0) = 9;
    EXPECT_EQ(*array.ElementAt(0), 1);  // copies are independent
    EXPECT_EQ(*other.ElementAt(-1), 5);
    // Self-assignment must keep the items, so an implementation may not clear the destination
    // before reading the source.
    other.Assign(other);
    EXPECT_EQ(other.GetCount(), 3);
    other.Clear();
    EXPECT_EQ(other.GetCount(), 0);
    EXPECT_EQ(*other.ElementAt(0), 5);  // the leading value outlives Clear
    EXPECT_EQ(other.SetSize(0), 0);
    ASSERT_EQ(other.SetSize(4), 1);
    // Items gained by growing read as zero.
    EXPECT_EQ(*other.ElementAt(3), 0);
    other = array;
    EXPECT_EQ(other.GetCount(), 3);
}

TEST(MetadataFieldTable, FromGroupDefinition) {
    // Field 302 has flags 3, both bits, so it belongs to the selections for 1 and for 2.
    CMetadataHandler registry;
    for (const auto& [id, flags] : {std::pair{300, 1u}, {301, 2u}, {302, 3u}})
        registry.AddField(-1, std::make_unique<MetadataField>(id, flags, 0, 0, false, false, 0, true, 0, 0));
    MetadataFieldGroup group;
    group.name = L"Camera";
    group.fields = {302, 299, 300, 301};  // 299 is not in the registry

    // Mask 0 does not filter. A mask of one bit keeps the fields that have that bit: 2 keeps 302
    // (flags 3) and 301 (flags 2) but drops 300 (flags 1). Mask 8 matches none and leaves an empty
    // table that still has its name and group.
    const struct {
        uint32_t mask;
        std::vector<int32_t> fields;
    } cases[] = {{0, {302, 300, 301}}, {1, {302, 300}}, {2, {302, 301}}, {8, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        MetadataFieldTable table(group, 7, registry, c.mask);
        EXPECT_EQ(table.GetGroupID(), 7);
        EXPECT_EQ(table.GetName(), L"Camera");
        ASSERT_EQ(table.GetCount(), c.fields.size());
        for (int32_t id : c.fields) EXPECT_NE(table.FindField(id), nullptr);
        EXPECT_EQ(table.FindField(299), nullptr);
    }

    MetadataFieldGroup fresh;
    EXPECT_EQ(fresh.parent, -1);
    fresh.SetInfo(4, 0, 0);
    EXPECT_EQ(fresh.groupID, 4);
    EXPECT_TRUE(fresh.name.empty());  // no string ID, no name
    EXPECT_EQ(fresh.iconID, 0);
}

TEST(CCategory, Cases) {
    // The value lists the root before the category's own ID, so 4 is the root and 12 the ID. It
    // has no place for a parent or tree value, and both read 0.
    const CCategory fromValue(CategoryValue{L"Trips", 4, 12, 3});
    EXPECT_EQ(fromValue.GetName(), L"Trips");
    EXPECT_EQ(fromValue.GetRootCategoryID(), 4);
    EXPECT_EQ(fromValue.GetID(), 12);
    EXPECT_EQ(fromValue.GetAttributes(), 3);
    EXPECT_EQ(fromValue.GetParentCategoryID(), 0);
    EXPECT_EQ(fromValue.GetTreeValue(), 0);

    CDBCategoryRec record;
    record.ID = 5;
    record.RootID = 1;
    record.ParentID = 2;
    record.Name = L"Alps";
    record.Attributes = 8;
    record.IconID = 77;
    CCategory category(record);
    EXPECT_EQ(category.GetRootCategoryID(), 1);  // root and parent are different fields
    EXPECT_EQ(category.GetParentCategoryID(), 2);
    // The tree value is the record's IconID.
    EXPECT_EQ(category.GetTreeValue(), 77);

    CCategory copy(category);
    copy.SetName(L"Andes");
    copy.SetParentCategoryID(9);
    copy.SetTreeValue(1);
    EXPECT_EQ(category.GetName(), L"Alps");  // the copy owns its own record
    EXPECT_EQ(category.GetParentCategoryID(), 2);
    EXPECT_NE(&copy.GetRecord(), &category.GetRecord());
    category = copy;
    EXPECT_EQ(category.GetName(), L"Andes");
    EXPECT_EQ(category.GetTreeValue(), 1);
}

TEST(MetadataFieldEntries, MembersAndOrder) {
    // The three numbers differ so that a swapped argument or getter would show.
    const CMetadataFieldEntry entry(3, 41, 2);  // group first, then the field
    int32_t field = 0, group = 0;
    entry.GetFieldIndex(field);
    entry.GetGroup(group);
    EXPECT_EQ(field, 41);
    EXPECT_EQ(group, 3);
    EXPECT_EQ(entry.GetPosition(), 2);
    EXPECT_EQ(CMetadataFieldEntry().GetPosition(), 0);

    CMetadataFieldRef ref;
    ref.SetFieldIndex(17);
    ref.SetGroup(5);
    // The field index comes back both as the result and through the argument, and the two must
    // agree.
    EXPECT_EQ(ref.GetFieldIndex(field), 17);
    EXPECT_EQ(field, 17);
    ref.GetGroup(group);
    EXPECT_EQ(group, 5);
}

}  // namespace
}  // namespace SmallValuesTest_cpp
