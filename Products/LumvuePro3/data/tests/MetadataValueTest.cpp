/*
 * Checks how metadata values become display text, which setters accept which field, and when two
 * values count as equal. A value is built from a payload and a field given by pointer: the field's
 * kind picks the payload type, and its id picks the wording or unit. The fields are locals that
 * outlive the values pointing at them. Words such as Yes or Infinity come from a shared default
 * string module, so the tests that show them install one first, and it is taken down when the test
 * ends.
 */
#include <gtest/gtest.h>

#include "Data/DataManager.h"
#include "Data/MetadataValue.h"
#include "Foundation/ResourceModule.h"

namespace MetadataValueTest_cpp {
namespace {
namespace {

// Only the id and kind vary; the constructor's other arguments are the same for every field here,
// so the tests tell fields apart by these two.
MetadataField Field(int32_t id, int32_t kind) {
    MetadataField field(id, 0, 0, 0, false, false, 0, true, 0, 0);
    field.SetKind(kind);
    return field;
}

// Language texts the values load by id.
struct Strings {
    // The default is a pointer to this object's own member, so a Strings must stay alive while
    // texts are loaded; the tests hold it as their first local.
    Strings() {
        module.SetString(17162, L"Yes");
        module.SetString(17163, L"No");
        module.SetString(17230, L"On");
        module.SetString(17231, L"Off");
        module.SetString(35174, L"Unknown");
        module.SetString(35407, L"Infinity");
        module.SetString(35293, L"Second");
        SetDefaultResourceModule(&module);
    }
    // Runs before the module member is destroyed, so the default does not go on pointing at a dead
    // module.
    ~Strings() { SetDefaultResourceModule(nullptr); }
    ResourceModule module;
};

std::wstring IntText(int32_t id, int32_t value, bool* shown = nullptr) {
    const MetadataField field = Field(id, MetadataField::kInteger);
    std::wstring text = L"stale";
    const bool ok = MetadataValue(&field, value).GetText(text);
    if (shown) *shown = ok;
    return ok ? text : L"<none>";
}

std::wstring RationalText(int32_t id, int32_t n, int32_t d) {
    const MetadataField field = Field(id, MetadataField::kRational);
    std::wstring text;
    return MetadataValue(&field, MetadataRational{n, d}).GetText(text) ? text : L"<none>";
}

CDBLookupListItemRec Item(int64_t id, int64_t listID, const char* key, const wchar_t* value) {
    CDBLookupListItemRec item;
    item.ID = id;
    item.ListID = listID;
    item.Key = key;
    item.Value = value;
    return item;
}

}  // namespace

TEST(MetadataValue, IntegerTexts) {
    Strings strings;
    // Field 78 is read one byte at a time from the low end: 0x00030201 gives 1, 2, 3 and so Y, Cb,
    // Cr. In 0x00000107 the byte 7 adds no text, and the 1 after it still gives Y. Field 171 shows
    // minutes and two-digit seconds: 125 is 2 * 60 + 5, hence 2:05.
    const struct {
        int32_t field, value;
        const wchar_t* text;
    } cases[] = {
        {73, 0, L"<none>"},   {73, 100, L"ISO 100"},     {21, 0, L"<none>"},      {98, 3, L"3"},
        {78, 0x00030201, L"YCbCr"}, {78, 0x00060504, L"RGB"}, {78, 0x00000107, L"Y"},
        {78, 0x01000002, L"Cb"},  // the first zero byte ends the text
        {117, 50, L"50 mm"},  {117, 0, L"<none>"},    {171, 125, L"2:05"},     {171, 59, L"0:59"},
        {172, 1, L"Second"},  {172, 4, L"<none>"},    {177, -1, L"<none>"},    {5, -7, L"-7"},
    };
    for (const auto& c : cases) EXPECT_EQ(IntText(c.field, c.value), c.text) << c.field << " " << c.value;
}

TEST(MetadataValue, RationalTexts) {
    Strings strings;
    // Fields 80 and 81 hold base-2 logarithms: 7 in field 80 is 2^-7 = 1/128 s, and 3 in field 81
    // is 2^(3/2) = 2.83, shown as f/2.8. Fractions are reduced, so 2/500 becomes 1/250 and 144/2
    // becomes 72/1. In field 85 the numerators -1 and 0 do not give a distance but Infinity and
    // Unknown.
    const struct {
        int32_t field, n, d;
        const wchar_t* text;
    } cases[] = {
        {81, 2, 1, L"f/2"},         {81, 3, 1, L"f/2.8"},        {84, 0, 1, L"f/1"},
        {80, -1, 1, L"2.000000 s"}, {80, 7, 1, L"1/128 s"},
        {69, 1, 250, L"1/250 s"},   {69, 2, 500, L"1/250 s"},    {69, 0, 1, L"0 s"},
        {69, 5, 0, L"Infinity"},    {69, 10, 3, L"3.33333 s"},
        {57, 300, 1, L"300/1"},     {57, 144, 2, L"72/1"},       {57, 7, 2, L"7/2"},  {103, 1, 0, L"Infinity"},
        {70, 28, 10, L"f/2.8"},     {89, 50, 1, L"50 mm"},       {132, 1, 3, L"1/3 m"},
        {82, -1, 1, L"Unknown"},    {83, 1, 3, L"0.33 eV"},      {85, -1, 1, L"Infinity"},
        {85, 0, 1, L"Unknown"},     {85, 5, 2, L"2.5 m"},        {12, 1, 1, L"1"},    {12, 3, 0, L"Infinity"},
        // Without a denominator the APEX forms show what the general form shows.
        {80, 4, 0, L"Infinity"},    {81, 4, 0, L"Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(RationalText(c.field, c.n, c.d), c.text) << c.field << " " << c.n << "/" << c.d;
    // Zero over zero is refused, unlike a non-zero numerator over zero, which shows Infinity.
    for (int32_t field : {57, 69, 70, 80, 81, 85, 12}) EXPECT_EQ(RationalText(field, 0, 0), L"<none>") << field;
}

TEST(MetadataValue, OtherKindTexts) {
    Strings strings;
    std::wstring text;
    // Both fields hold doubles, but field 8 rounds to a whole number and field 50 keeps six
    // decimals.
    const MetadataField size = Field(8, MetadataField::kDouble), ratio = Field(50, MetadataField::kDouble);
    EXPECT_TRUE(MetadataValue(&size, 1234.6).GetText(text));
    EXPECT_EQ(text, L"1235");
    EXPECT_TRUE(MetadataValue(&ratio, 1.5).GetText(text));
    EXPECT_EQ(text, L"1.500000");

    const MetadataField flag = Field(26, MetadataField::kYesNo), other = Field(60, MetadataField::kYesNo);
    EXPECT_TRUE(MetadataValue(&flag, 1).GetText(text));
    EXPECT_EQ(text, L"On");
    EXPECT_TRUE(MetadataValue(&other, 0).GetText(text));
    EXPECT_EQ(text, L"No");
    // A number that is neither 0 nor 1 still counts as a success with empty text, so a true result
    // does not mean there is something to show.
    EXPECT_TRUE(MetadataValue(&other, 2).GetText(text));
    EXPECT_EQ(text, L"");

    const MetadataField date = Field(10, MetadataField::kDateTime);
    EXPECT_TRUE(MetadataValue(&date, 0, 0).GetText(text));
    EXPECT_EQ(text, L"");
    MetadataValue empty;
    EXPECT_TRUE(empty.SetField(&date));
    EXPECT_FALSE(empty.GetText(text));  // flag set, no payload

    const MetadataField caption = Field(22, MetadataField::kText);
    EXPECT_TRUE(MetadataValue(&caption, std::wstring(L"Beach")).GetText(text));
    EXPECT_EQ(text, L"Beach");

    // Items with a list ID show their wide text, others their key.
    const MetadataField keywords = Field(90, MetadataField::kOpenList);
    const MetadataValue list(&keywords, MetadataValueArray{Item(1, 0, "sea", L"SEA"), Item(2, 4, "x", L"Sand")});
    EXPECT_TRUE(list.GetText(text));
    EXPECT_EQ(text, L"sea, Sand");
    // A list without items is refused rather than shown as an empty text.
    EXPECT_FALSE(MetadataValue(&keywords, MetadataValueArray{}).GetText(text));

    const MetadataField pair = Field(91, MetadataField::kHeapValue);
    EXPECT_FALSE(MetadataValue(&pair, 1, 2).GetText(text));  // a pair has no text
    EXPECT_FALSE(MetadataValue().GetText(text));
}

TEST(MetadataValue, SettersCheckTheKind) {
    const MetadataField number = Field(5, MetadataField::kInteger), caption = Field(22, MetadataField::kText);
    // Field 23 has the same kind as the caption, yet it holds categories, so a plain string is
    // refused for it.
    const MetadataField categories = Field(23, MetadataField::kText);
    MetadataValue value(&number, 7);
    // A refused setter must leave the old state whole: after three refusals the 7 and its field
    // pointer are still there.
    EXPECT_FALSE(value.SetInt(&caption, 3));
    EXPECT_FALSE(value.SetString(&categories, L"x"));
    EXPECT_FALSE(value.SetString(nullptr, L"x"));
    int32_t out = 0;
    EXPECT_TRUE(value.GetInt(&out));
    EXPECT_EQ(out, 7);
    EXPECT_EQ(value.GetField(), &number);

    // An accepted setter replaces field and payload together, so the old integer can no longer be
    // read.
    EXPECT_TRUE(value.SetString(&caption, L"Dune"));
    EXPECT_FALSE(value.GetInt(&out));
    double number2 = 0;
    EXPECT_FALSE(value.GetDouble(&number2));
    // Clearing the flag hides the stored text. The SetRational below makes the value readable
    // again without the flag being set by hand.
    value.SetHasValue(false);
    std::wstring text;
    EXPECT_FALSE(value.GetText(text));

    const MetadataField rational = Field(69, MetadataField::kRational);
    EXPECT_TRUE(value.SetRational(&rational, MetadataRational{1, 4}));
    EXPECT_TRUE(value.GetDouble(&number2));
    EXPECT_EQ(number2, 0.25);
    EXPECT_TRUE(value.SetRational(&rational, MetadataRational{1, 0}));
    // The 9 is a sentinel: with a zero denominator GetDouble fails and must leave its output
    // alone, although the fraction itself is still held.
    number2 = 9;
    EXPECT_FALSE(value.GetDouble(&number2));
    EXPECT_EQ(number2, 9);
    EXPECT_TRUE(value.HasRational());

    const MetadataField date = Field(10, MetadataField::kDateTime);
    uint64_t ticks = 0;
    // The low 32 bits are passed first and the high 32 bits second.
    EXPECT_TRUE(value.SetInt64(&date, 0x89ABCDEF, 0x01234567));
    EXPECT_TRUE(value.GetInt64(&ticks));
    EXPECT_EQ(ticks, 0x0123456789ABCDEFull);
}

TEST(MetadataValue, ListsFromTextAndID) {
    MetadataField keywords = Field(90, MetadataField::kOpenList);
    keywords.SetLinkedDBID(7);
    keywords.AddLookupItem(Item(11, 7, "sea", L"Sea"));
    keywords.AddLookupItem(Item(12, 7, "sand", L"Sand"));

    MetadataValue value;
    EXPECT_TRUE(value.SetFromText(&keywords, L"sand"));
    MetadataValueArray items;
    ASSERT_TRUE(value.GetList(items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].ID, 12);
    // The refused call also empties the array, and the GetList after SetLookupItem below depends
    // on that.
    EXPECT_FALSE(value.GetList(items));  // the caller's array must be empty
    EXPECT_TRUE(items.empty());

    MetadataValue unmatched;
    // A text without a match is reported as success but leaves the value unset; a null field makes
    // the call fail.
    EXPECT_TRUE(unmatched.SetFromText(&keywords, L"Sand"));  // keys match exactly
    std::wstring text;
    EXPECT_FALSE(unmatched.GetText(text));
    EXPECT_FALSE(unmatched.HasValue());
    EXPECT_FALSE(unmatched.SetFromText(nullptr, L"sea"));

    EXPECT_TRUE(value.SetLookupItem(&keywords, 99));  // a placeholder carries the ID
    ASSERT_TRUE(value.GetList(items));
    EXPECT_EQ(items[0].ID, 99);
    EXPECT_TRUE(items[0].Key.empty() && items[0].Value.empty());
}

TEST(MetadataValue, Equality) {
    MetadataField keywords = Field(90, MetadataField::kOpenList), single = Field(91, MetadataField::kClosedList);
    const MetadataField number = Field(5, MetadataField::kInteger), other = Field(6, MetadataField::kInteger);
    const MetadataField rational = Field(69, MetadataField::kRational);
    // The field ids may differ as long as the kinds agree: 3 matches 3 across fields 5 and 6, but
    // not the rational 3/1.
    EXPECT_TRUE(MetadataValue(&number, 3).Equals(MetadataValue(&other, 3)));
    EXPECT_FALSE(MetadataValue(&number, 3).Equals(MetadataValue(&rational, MetadataRational{3, 1})));
    // Fractions compare by their quotient, here 0.5 on both sides. With a zero denominator there
    // is none, so 1/0 does not even equal 1/0.
    EXPECT_TRUE(MetadataValue(&rational, MetadataRational{1, 2}).Equals(MetadataValue(&rational, MetadataRational{2, 4})));
    EXPECT_FALSE(MetadataValue(&rational, MetadataRational{1, 0}).Equals(MetadataValue(&rational, MetadataRational{1, 0})));
    MetadataValue unset(&number, 3);
    unset.SetHasValue(false);
    EXPECT_FALSE(unset.Equals(MetadataValue(&number, 3)));

    // The order of list items does not count, but their number does.
    const MetadataValue ab(&keywords, MetadataValueArray{Item(1, 0, "a", L""), Item(2, 0, "b", L"")});
    const MetadataValue ba(&keywords, MetadataValueArray{Item(2, 0, "b", L""), Item(1, 0, "a", L"")});
    const MetadataValue a(&keywords, MetadataValueArray{Item(1, 0, "a", L"")});
    EXPECT_TRUE(ab.Equals(ba));
    EXPECT_FALSE(ab.Equals(a));
    // The items share ID 1, and their different keys do not keep them from matching.
    EXPECT_TRUE(MetadataValue(&single, MetadataValueArray{Item(1, 0, "a", L"")})
                    .Equals(MetadataValue(&single, MetadataValueArray{Item(1, 0, "z", L"")})));

    // A value of another kind's payload under a field never matches instead of failing.
    const MetadataField caption = Field(22, MetadataField::kText);
    EXPECT_FALSE(MetadataValue(&caption, 4).Equals(MetadataValue(&caption, std::wstring(L"4"))));
}

namespace {

// Knows a category for any id but 1 and makes its name from the id, so 3 becomes C3.
struct CategoryCatalog : CNullCatalog {
    int32_t GetCategoryInfo(int64_t id, CDBCategoryRec& record) override {
        if (id == 1) return kCatalogNoDatabase;  // deleted from the catalog
        record.ID = id;
        record.Name = L"C" + std::to_wstring(id);
        return kCatalogCreated;
    }
};

}  // namespace

TEST(MetadataValue, Categories) {
    // Declared before the manager that is given its address, so it is destroyed after it.
    CategoryCatalog catalog;
    CDataManager manager(&catalog);
    const MetadataField categories = Field(23, MetadataField::kText), caption = Field(22, MetadataField::kText);
    const MetadataValue named(&categories, {{1, 1}, {3, 1}, {2, 0}}, &manager);
    std::wstring text;
    EXPECT_TRUE(named.GetText(text));
    EXPECT_EQ(text, L"C3, C2");  // a category that is gone leaves no separator behind

    MetadataValue first(&categories, {{3, 1}, {1, 1}}, &manager);
    const MetadataValue second(&categories, {{1, 0}, {3, 0}}, &manager);
    // Neither the order nor the second number of an entry counts. The comparison reorders the
    // entries held by first, so their earlier order, 3 then 1, is lost to later readers.
    EXPECT_TRUE(first.Equals(second));
    std::vector<CategoryEntry> entries;
    ASSERT_TRUE(first.GetCategories(entries));
    EXPECT_EQ(entries[0].id, 1);  // sorted by the comparison
    EXPECT_FALSE(first.Equals(MetadataValue(&caption, std::wstring(L"C1, C3"))));
    // Fields 22 and 23 share a kind, so it is the id that decides whether categories are accepted.
    EXPECT_FALSE(first.SetCategories(&caption, {}, &manager));
    EXPECT_FALSE(MetadataValue(&categories, {{1, 1}}, &manager).Equals(second));
}

}  // namespace
}  // namespace MetadataValueTest_cpp
