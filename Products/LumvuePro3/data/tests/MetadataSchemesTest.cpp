/*
 * Checks the tables that lead from a scheme and key to a metadata field, and what CMetadataHandler
 * builds in Load. The lookups are tested first without a handler, then a loaded handler is checked
 * for fields 49 to 377, their groups, flags and display orders. The last test finds maker-note
 * fields by their label text. Those labels come from the default resource module, so it must be
 * set before the lookups and reset before the local module is destroyed.
 */
#include <gtest/gtest.h>

#include <set>

#include "Data/MetadataSchemes.h"
#include "Foundation/ResourceModule.h"
#include "SchemeCatalog.h"

namespace MetadataSchemesTest_cpp {
namespace {

TEST(MetadataSchemes, LookupsByScheme) {
    struct Case {
        int32_t scheme, key;
        bool found;
        int32_t field;
    };
    // The meaning of a key depends on its scheme: scheme 0 takes EXIF tag numbers, scheme 2 a
    // record and dataset packed by IptcSchemeKey. Schemes 4 and -1 lie outside the tables and
    // simply find nothing.
    const Case cases[] = {
        {0, 33434, true, 69},  {0, 40, false, -1},   {0, 1, true, 49},          {0, 42016, true, 125},
        {0, 45056, true, 126}, {0, 45086, true, 156}, {0, 36867, true, 76},     {0, 37500, true, 90},
        {1, 61440, true, 157}, {1, 61713, true, 180}, {1, 61446, false, -1},    {2, IptcSchemeKey(2, 25), true, 358},
        {2, IptcSchemeKey(2, 80), true, 364},          {2, IptcSchemeKey(2, 120), false, -1},
        {2, IptcSchemeKey(2, 30), false, -1},          {2, 0, false, -1},        {3, 5, true, 21},
        {3, 10, true, 27},     {3, 11, false, -1},    {4, 1, false, -1},         {-1, 1, false, -1},
    };
    for (const Case& c : cases) {
        // 7 is a marker that no case expects. It shows that a failed lookup writes -1 instead of
        // leaving the caller's variable alone.
        int32_t field = 7;
        EXPECT_EQ(GetSchemeFieldID(c.scheme, c.key, &field), c.found) << c.scheme << " " << c.key;
        EXPECT_EQ(field, c.field) << c.scheme << " " << c.key;
    }
    SchemeRow row{};
    ASSERT_TRUE(FindSchemeRow(kSchemeExif, 36867, &row));
    EXPECT_EQ(row.nameID, 35028);
    EXPECT_EQ(row.showWhenEmpty, 1);
    EXPECT_EQ(row.readOnly, 0);
    EXPECT_EQ(row.reserved, 2);
    EXPECT_FALSE(FindSchemeRow(4, 1, &row));
    EXPECT_TRUE(IsEnumeratedExifTag(274));
    EXPECT_TRUE(IsEnumeratedExifTag(61711));
    EXPECT_FALSE(IsEnumeratedExifTag(272));
}

TEST(MetadataSchemes, HandlerGetsEveryFieldAndGroup) {
    CMetadataHandler handler;
    handler.Load();
    // ASSERT, because the checks below dereference these fields without testing for null.
    for (int32_t id = 49; id <= 377; ++id) ASSERT_NE(handler.GetField(id), nullptr) << id;
    // Fields in their groups: EXIF by group code, media, maker notes, IPTC.
    struct Case {
        int32_t field, group;
    };
    // The group number is used directly as the index into the field groups. Neighbouring field
    // numbers need not share a group: 349 is in 20, 350 in 12 and 352 in 21.
    for (const Case& c : {Case{49, 6}, {55, 7}, {53, 8}, {75, 12}, {127, 9}, {157, 5}, {181, 13}, {201, 13},
                          {202, 14}, {349, 20}, {350, 12}, {351, 12}, {352, 21}, {377, 21}})
        EXPECT_EQ(handler.GetFieldGroups()[size_t(c.group)].fields.end() !=
                      std::find(handler.GetFieldGroups()[size_t(c.group)].fields.begin(),
                                handler.GetFieldGroups()[size_t(c.group)].fields.end(), c.field),
                  true)
            << c.field;
    const MetadataField* date = handler.GetField(76);
    EXPECT_EQ(date->GetReadMask(), 0x4000u);
    EXPECT_EQ(date->GetTagNumber(), 36867);
    // 6 is 4 and 2 together, the two values that fields 157 and 56 show singly below.
    EXPECT_EQ(date->GetPresentationFlags(), 6u);
    EXPECT_EQ(handler.GetField(56)->GetPresentationFlags(), 2u);  // orientation is enumerated
    EXPECT_EQ(handler.GetField(157)->GetPresentationFlags(), 4u);
    // An IPTC field keeps the packed key as its tag number, so the number can go back into the
    // scheme 2 lookup, which gives 364 for it in the first test.
    EXPECT_EQ(handler.GetField(364)->GetTagNumber(), IptcSchemeKey(2, 80));
    EXPECT_EQ(handler.GetField(350)->GetKind(), MetadataField::kText);

    // Display orders run on from the handler's own fields without repeats; group 4 holds the
    // EXIF and maker-note groups.
    std::set<int32_t> orders;
    // insert reports false for a number already in the set, so a repeated display order fails
    // here.
    for (int32_t id = 49; id <= 377; ++id) EXPECT_TRUE(orders.insert(handler.GetField(id)->GetDisplayOrder()).second);
    // The set is sorted, so comparing its smallest order is enough to cover the whole range of
    // fields.
    EXPECT_GT(*orders.begin(), handler.GetGroup(4)->displayOrder);
    EXPECT_EQ(handler.GetGroup(4)->children.size(), 15u);
    EXPECT_EQ(handler.GetGroup(13)->parent, 4);
    EXPECT_EQ(handler.GetGroup(21)->nameID, 17206);
}

TEST(MetadataSchemes, MakerNoteLabelsFindTheirFields) {
    ResourceModule module;
    module.SetString(35490, L"White balance");
    module.SetString(35386, L"Flash compensation");
    // The module is a local object and the default is set by address. It is set back to null
    // below, before the object dies, so later tests do not reach a destroyed module.
    SetDefaultResourceModule(&module);
    int32_t field = -1;
    // The white balance of each maker is what field 350 is made from.
    for (const auto& [group, expected] : {std::pair{13, 195}, std::pair{14, 208}, std::pair{16, 224},
                                          std::pair{17, 247}, std::pair{18, 262}}) {
        // The same label leads to a different field in each table, so the group has to be known
        // before the label can be looked up.
        EXPECT_TRUE(FindMakerNoteField(GetMakerNoteRows(group), L"White balance", &field));
        EXPECT_EQ(field, expected) << group;
    }
    EXPECT_TRUE(FindMakerNoteField(GetMakerNoteRows(13), L"Flash compensation", &field));
    EXPECT_EQ(field, 196);
    EXPECT_FALSE(FindMakerNoteField(GetMakerNoteRows(13), L"white balance", &field));  // exact only
    EXPECT_FALSE(FindMakerNoteField(GetMakerNoteRows(15), L"White balance", &field));
    // Without texts every name is empty: an empty label matches nothing.
    EXPECT_FALSE(FindMakerNoteField(GetMakerNoteRows(13), L"", &field));
    SetDefaultResourceModule(nullptr);
    // The sizes add up to 169, the number of fields from 181 to 349. The 21 rows of group 13 cover
    // 181 to 201, and 202 begins group 14, as the group cases above expect. A row added to a table
    // shifts those numbers too.
    const size_t sizes[] = {21, 12, 6, 25, 15, 47, 17, 26};
    for (int32_t g = 13; g <= 20; ++g) EXPECT_EQ(GetMakerNoteRows(g).size(), sizes[g - 13]);
    // A group without a table gives an empty list, so callers can loop over it without a special
    // case.
    EXPECT_TRUE(GetMakerNoteRows(21).empty());
}

}  // namespace
}  // namespace MetadataSchemesTest_cpp
