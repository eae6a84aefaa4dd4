#include <gtest/gtest.h>

#include <thread>

#include "Data/MetadataField.h"

namespace MetadataFieldTest_cpp {
namespace {
namespace {

MetadataField Field(int32_t id, int32_t editorKind = 0) {
    return MetadataField(id, 0x01, 3, editorKind, false, false, 17000 + id, true, 0, 0);
}

CDBLookupListItemRec Item(int64_t id, const char* key, const wchar_t* value) {
    CDBLookupListItemRec item;
    item.ID = id;
    item.Key = key;
    item.Value = value;
    return item;
}

}  // namespace

TEST(MetadataField, KindsAndLengths) {
    MetadataField unbound = Field(30);
    EXPECT_EQ(unbound.GetKind(), MetadataField::kText);
    EXPECT_EQ(unbound.GetMaxLength(), 0);
    EXPECT_FALSE(unbound.HasLookupList());
    CDBLookupListItemRec found = Item(9, "x", L"x");
    EXPECT_FALSE(unbound.FindLookupItemByID(9, &found));
    EXPECT_EQ(found.ID, 0);

    MetadataField date = Field(12, MetadataField::kEditMultiLine);
    date.SetKind(MetadataField::kDateTime);
    EXPECT_EQ(date.GetEditorKind(), MetadataField::kEditDate);
    EXPECT_FALSE(date.IsDateField());  // field 12 is not one of the date fields
    EXPECT_TRUE(Field(76).IsDateField());

    MetadataField text = Field(31);
    text.SetKind(MetadataField::kText2);
    EXPECT_EQ(text.GetMaxLength(), 80);
    text.SetLinkedDBID(5);
    EXPECT_EQ(text.GetLinkedDBID(), 5);
    EXPECT_FALSE(text.HasLookupList());
}

TEST(MetadataField, LookupLists) {
    MetadataField closed = Field(40);
    closed.SetKind(MetadataField::kClosedList);
    closed.SetLinkedDBID(7);
    EXPECT_TRUE(closed.HasLookupList());
    EXPECT_FALSE(closed.AddLookupItem(Item(1, "a", L"a")));

    MetadataField open = Field(41);
    open.SetKind(MetadataField::kOpenList);
    open.SetLinkedDBID(8);
    EXPECT_FALSE(open.AddLookupItem(Item(0, "zero", L"zero")));
    EXPECT_TRUE(open.AddLookupItem(Item(1, "Red", L"Rot")));
    EXPECT_TRUE(open.AddLookupItem(Item(2, "Red", L"Rot")));
    EXPECT_FALSE(open.AddLookupItem(Item(2, "Blue", L"Blau")));

    CDBLookupListItemRec found;
    EXPECT_TRUE(open.FindLookupItemByName(L"Red", &found));
    EXPECT_EQ(found.ID, 1);  // the earlier of two equal names
    EXPECT_FALSE(open.FindLookupItemByName(L"red", &found));
    EXPECT_TRUE(open.FindLookupItemByWideName(L"Rot", &found));
    EXPECT_EQ(found.ID, 1);
    EXPECT_TRUE(open.FindLookupItemByID(2, &found));

    // The copy is deep.
    MetadataField copy(open);
    EXPECT_TRUE(copy.AddLookupItem(Item(3, "Green", L"Grün")));
    EXPECT_FALSE(open.FindLookupItemByID(3, nullptr));
    EXPECT_TRUE(copy == open);
}

// Searches from several threads while one adds: each search has its own position.
TEST(MetadataField, ConcurrentSearchesAndAdditions) {
    MetadataField field = Field(42);
    field.SetKind(MetadataField::kOpenList2);
    field.SetLinkedDBID(9);
    field.AddLookupItem(Item(1, "first", L"first"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                CDBLookupListItemRec found;
                EXPECT_TRUE(field.FindLookupItemByName(L"first", &found));
                EXPECT_EQ(found.ID, 1);
            }
        });
    }
    for (int i = 2; i < 500; ++i) field.AddLookupItem(Item(i, "more", L"more"));
    for (auto& t : threads) t.join();
}

}  // namespace
}  // namespace MetadataFieldTest_cpp
