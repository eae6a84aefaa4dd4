/*
 * Checks how field values are set, packed into bytes and read back, singly and as a keyed
 * collection, and how asset records and field lists make use of them. The Packed helpers turn a
 * value or a collection into bytes that the tests compare, damage or unpack again. A collection
 * takes over the values added to it and writes each as type, key and value. Because Pack and
 * Unpack could agree on a wrong layout, bytes are also compared with literal ones and with a file
 * from another writer. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <vector>

#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/FieldValues.h"

namespace FieldValuesTest_cpp {
namespace {
namespace {

// The buffer is exactly as long as GetPackedSize says, so the size and what Pack writes have to
// agree.
std::vector<uint8_t> Packed(const CDBFieldValueBase& value) {
    std::vector<uint8_t> bytes(value.GetPackedSize());
    EXPECT_EQ(value.Pack(bytes.data(), uint32_t(bytes.size())), 1);
    return bytes;
}

// The same for a whole collection, whose size also takes in the type and key in front of each
// value.
std::vector<uint8_t> Packed(const CDBFieldValueRecMap& map) {
    std::vector<uint8_t> bytes(map.GetPackedSize());
    EXPECT_EQ(map.Pack(bytes.data(), uint32_t(bytes.size())), 1);
    return bytes;
}

TEST(FieldValues, TextsPackAsUtf16WithCount) {
    CDBFieldValueString empty(1);
    // An empty text still takes 10 bytes: 4 for the modified flag, 2 for the storage state and 4
    // for the count.
    EXPECT_EQ(empty.GetPackedSize(), 10u);
    CDBFieldValueString abc(2);
    abc.SetValue(L"abc");
    const std::vector<uint8_t> bytes = Packed(abc);
    // Modified is 1 because SetValue was called, the state is 0 and the count is 3. Three two-byte
    // units follow with no terminator, 16 bytes in all. The key, 2, is not part of a single
    // value's bytes.
    const std::vector<uint8_t> expected = {1, 0, 0, 0, 0, 0, 3, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0};
    EXPECT_EQ(bytes, expected);

    // A character outside the BMP takes two units.
    CDBFieldValueMemo camera(3);
    // U+1F4F7 becomes the surrogate pair D83D DCF7, so the count is 2 and the size 10 + 2 * 2 =
    // 14. Counting characters instead of units would give 12 and lose half of the pair.
    camera.SetValue(L"\U0001F4F7");
    EXPECT_EQ(camera.GetPackedSize(), 14u);
    CDBFieldValueMemo back(3);
    const std::vector<uint8_t> packed = Packed(camera);
    ASSERT_EQ(back.Unpack(packed.data(), uint32_t(packed.size())), 1);
    EXPECT_EQ(back.GetValue(), L"\U0001F4F7");
}

TEST(FieldValues, SettersKeepOrTrimBlanks) {
    CDBFieldValueString s(1);
    CDBFieldValueMemo m(2);
    EXPECT_EQ(s.SetValue(L"word  "), kDBStatusOK);
    EXPECT_EQ(m.SetValue(L"word  "), kDBStatusOK);
    // CDBFieldValueString drops trailing blanks, while CDBFieldValueMemo keeps the text as given.
    EXPECT_EQ(s.GetValue(), L"word");
    EXPECT_EQ(m.GetValue(), L"word  ");
    // The flag set by the first SetValue is cleared, so the check below can tell that a null
    // pointer changes neither the text nor the flag, though the call returns OK.
    s.ClearModified();
    EXPECT_EQ(s.SetValue(static_cast<const wchar_t*>(nullptr)), kDBStatusOK);
    EXPECT_EQ(s.GetValue(), L"word");
    EXPECT_FALSE(s.IsModified());
    // Unlike null, a text of blanks is a real value: it is trimmed to an empty text and replaces
    // "word".
    s.SetValue(L"   ");
    EXPECT_EQ(s.GetValue(), L"");
}

TEST(FieldValues, RationalAndBinaryMemo) {
    CDBFieldValueRational r(1);
    EXPECT_EQ(r.GetValue(), 0.0);
    r.SetNumerator(3);
    // With a numerator but no denominator the value is 0.0, so a half-filled rational can be read
    // without dividing by zero.
    EXPECT_EQ(r.GetValue(), 0.0);
    EXPECT_EQ(r.SetDenominator(0), kDBStatusInvalidArgument);
    EXPECT_EQ(r.SetDenominator(4), kDBStatusOK);
    EXPECT_EQ(r.GetValue(), 0.75);
    // A refused zero leaves the denominator of 4 in place, and with it the value 3 / 4 = 0.75.
    EXPECT_EQ(r.SetDenominator(0), kDBStatusInvalidArgument);
    EXPECT_EQ(r.GetDenominator(), 4);

    CDBFieldValueBinaryMemo memo(2);
    // Null data is accepted but ignored, whatever size comes with it, and the value does not
    // become modified.
    EXPECT_EQ(memo.SetValue(nullptr, 10), kDBStatusOK);
    EXPECT_FALSE(memo.IsModified());
    const uint8_t* data = nullptr;
    // Starts at 99 so that the check for 0 proves GetValue wrote the size of the empty value.
    uint32_t size = 99;
    memo.GetValue(&data, &size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    memo.SetValue("\x01\x02\x03", 3);
    EXPECT_TRUE(memo.IsModified());
    memo.GetValue(&data, &size);
    EXPECT_EQ(size, 3u);
    // 6 bytes of flag and state, 4 of length and 3 of data.
    EXPECT_EQ(memo.GetPackedSize(), 13u);
}

TEST(FieldValues, MultiListGetIDsReplaces) {
    CDBFieldValueMultiStringList list(1);
    CDBIDVector ids;
    ids.Add(4);
    ids.Add(5);
    list.SetIDs(ids);
    EXPECT_TRUE(list.IsModified());
    CDBIDVector out;
    // An ID already in the output must be gone after GetIDs, which replaces the content and does
    // not append to it.
    out.Add(99);
    EXPECT_EQ(list.GetIDs(out), kDBStatusOK);
    EXPECT_EQ(out.GetIDs(), (std::vector<int64_t>{4, 5}));
    EXPECT_EQ(list.GetType(), kDBFieldMultiStringList);
}

// One value of each of the twelve kinds, packed into a collection and read back.
TEST(FieldValueRecMap, PackUnpackRoundTrip) {
    CDBFieldValueRecMap map;
    // Each value moves into the map, so the local pointers are empty afterwards. A failed
    // ASSERT_TRUE leaves just this lambda and not the test.
    auto add = [&](auto value) {
        ASSERT_TRUE(map.Add(std::move(value)));
    };
    auto integer = std::make_unique<CDBFieldValueInteger>(10);
    integer->SetValue(-7);
    // The nonzero state makes the two state bytes visible in the comparison further down.
    integer->SetStorageState(2);
    auto rational = std::make_unique<CDBFieldValueRational>(11);
    rational->SetNumerator(1);
    rational->SetDenominator(3);
    // The setters marked the value as modified; clearing that gives the round trip a flag of 0 to
    // preserve as well.
    rational->ClearModified();
    auto id = std::make_unique<CDBFieldValueID>(12);
    // Eight different bytes, so a swapped order or a cut to 32 bits would show.
    id->SetValue(0x1122334455667788LL);
    auto dbl = std::make_unique<CDBFieldValueDouble>(13);
    dbl->SetValue(2.5);
    auto boolean = std::make_unique<CDBFieldValueBoolean>(14);
    boolean->SetValue(1);
    auto time = std::make_unique<CDBFieldValueDateTime>(15);
    CDBTimestamp t;
    t.SetValue(128000000000000000ULL);
    time->SetValue(t);
    auto text = std::make_unique<CDBFieldValueString>(16);
    text->SetValue(L"caf\u00e9");
    auto memo = std::make_unique<CDBFieldValueMemo>(17);
    memo->SetValue(L"line\r\nline  ");
    auto binary = std::make_unique<CDBFieldValueBinaryMemo>(18);
    // The data begins with a zero byte, so the length must come from the argument and not from a
    // search for a terminator.
    binary->SetValue("\0\1\2", 3);
    auto single = std::make_unique<CDBFieldValueSingleLookupList>(19);
    single->SetValue(77);
    CDBIDVector ids;
    // The repeated 1 must survive: the list keeps duplicates and their order.
    ids.Add(1);
    ids.Add(1);
    ids.Add(3);
    auto multi = std::make_unique<CDBFieldValueMultiLookupList>(20);
    multi->SetIDs(ids);
    // Gets no IDs, so that an empty list is packed too.
    auto strings = std::make_unique<CDBFieldValueMultiStringList>(21);
    add(std::move(integer));
    add(std::move(rational));
    add(std::move(id));
    add(std::move(dbl));
    add(std::move(boolean));
    add(std::move(time));
    add(std::move(text));
    add(std::move(memo));
    add(std::move(binary));
    add(std::move(single));
    add(std::move(multi));
    add(std::move(strings));

    const std::vector<uint8_t> bytes = Packed(map);
    // The first entry: type 0, key 10, modified 1, state 2, value -7.
    const std::vector<uint8_t> head = {0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0xF9, 0xFF, 0xFF, 0xFF};
    // The head is 4 + 8 + 4 + 2 + 4 = 22 bytes. Numbers are stored low byte first, so -7, or
    // 0xFFFFFFF9, ends the entry as F9 FF FF FF.
    ASSERT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));

    CDBFieldValueRecMap copy;
    ASSERT_EQ(copy.Unpack(bytes.data(), uint32_t(bytes.size())), 1);
    ASSERT_EQ(copy.GetCount(), 12);
    // Packing the copy again and comparing all bytes also covers the kinds whose getters are not
    // called below.
    EXPECT_EQ(Packed(copy), bytes);
    // Find returns the base type, so each cast relies on the key having been added with exactly
    // that kind, such as 10 for the integer.
    auto* i = static_cast<CDBFieldValueInteger*>(copy.Find(10));
    EXPECT_EQ(i->GetValue(), -7);
    EXPECT_EQ(i->GetStorageState(), 2);
    auto* r = static_cast<CDBFieldValueRational*>(copy.Find(11));
    EXPECT_EQ(r->GetType(), kDBFieldRational);
    EXPECT_EQ(r->GetNumerator(), 1);
    EXPECT_EQ(r->GetDenominator(), 3);
    EXPECT_FALSE(r->IsModified());
    EXPECT_EQ(static_cast<CDBFieldValueString*>(copy.Find(16))->GetValue(), L"caf\u00e9");
    CDBIDVector outIDs;
    static_cast<CDBFieldValueMultiLookupList*>(copy.Find(20))->GetIDs(outIDs);
    EXPECT_EQ(outIDs.GetIDs(), (std::vector<int64_t>{1, 1, 3}));
    EXPECT_EQ(copy.Values()[0]->GetKey(), 10);  // insertion order

    CDBFieldValueRecMap cloned;
    // CopyFrom leaves its source usable, as map is packed once more below.
    ASSERT_TRUE(cloned.CopyFrom(map));
    EXPECT_EQ(Packed(cloned), bytes);

    // Too short a buffer packs nothing more.
    std::vector<uint8_t> small(bytes.size() - 1);
    EXPECT_EQ(map.Pack(small.data(), uint32_t(small.size())), 0);
}

// Builds one collection entry by hand: the type in bytes 0 to 3, the key in bytes 4 to 11, then
// the value's own bytes. memcpy is used because the key sits at offset 4, where an int64_t may not
// be aligned.
std::vector<uint8_t> Entry(int32_t type, int64_t key, std::vector<uint8_t> value) {
    std::vector<uint8_t> e(12);
    std::memcpy(e.data(), &type, 4);
    std::memcpy(e.data() + 4, &key, 8);
    e.insert(e.end(), value.begin(), value.end());
    return e;
}

TEST(FieldValueRecMap, RefusesBrokenBytes) {
    // The header in front of a value's payload: modified 1 in four bytes, state 1 in two.
    const std::vector<uint8_t> header = {1, 0, 0, 0, 1, 0};
    auto withPayload = [&](std::vector<uint8_t> payload) {
        std::vector<uint8_t> v = header;
        v.insert(v.end(), payload.begin(), payload.end());
        return v;
    };
    // A valid entry of 12 + 6 + 4 = 22 bytes with key 5, used as the intact part of the broken
    // inputs.
    const std::vector<uint8_t> good = Entry(kDBFieldInteger, 5, withPayload({1, 0, 0, 0}));
    auto concat = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The truncated case appends 16 bytes of a second entry, which end inside its value header.
    // Valid types run from 0 to 11, so 12 is the first unknown one. The ID count is 0x20000000:
    // times 8 it is 0 in 32 bits, so a length check done in 32 bits would let it pass.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int kept;  // values read before the failure
    } cases[] = {
        {"truncated entry", concat(good, std::vector<uint8_t>(good.begin(), good.begin() + 16)), 1},
        {"unknown type", Entry(12, 6, withPayload({1, 0, 0, 0})), 0},
        {"negative type", Entry(-1, 6, withPayload({1, 0, 0, 0})), 0},
        {"duplicate key", concat(good, good), 1},
        {"text count past the end", Entry(kDBFieldString, 6, withPayload({0xFF, 0xFF, 0xFF, 0x7F, 'a', 0})), 0},
        {"id count past the end", Entry(kDBFieldMultiLookupList, 6, withPayload({0, 0, 0, 0x20, 1, 2, 3, 4, 5, 6, 7})),
         0},
        {"binary length past the end", Entry(kDBFieldBinaryMemo, 6, withPayload({9, 0, 0, 0, 1, 2, 3})), 0},
        {"fixed value cut", Entry(kDBFieldDouble, 6, withPayload({1, 2, 3, 4, 5})), 0},
    };
    for (const Case& c : cases) {
        CDBFieldValueRecMap map;
        EXPECT_EQ(map.Unpack(c.bytes.data(), uint32_t(c.bytes.size())), 0) << c.what;
        // Unpack is not all or nothing. Entries read before the failure stay in the map, so a
        // caller has to look at the result and not at the count.
        EXPECT_EQ(map.GetCount(), c.kept) << c.what;
    }

    // A single value refuses a short buffer and stays as it was.
    CDBFieldValueString s(1);
    s.SetValue(L"keep");
    // The count claims 5 units, or 10 bytes, but 2 follow.
    const std::vector<uint8_t> shortText = withPayload({5, 0, 0, 0, 'a', 0});
    EXPECT_EQ(s.Unpack(shortText.data(), uint32_t(shortText.size())), 0);
    EXPECT_EQ(s.GetValue(), L"keep");
}

TEST(AssetRecord, Defaults) {
    CDBAssetRec rec;
    // The unset values differ by field: -1 for the sort order, 255 for the fields with a third
    // state besides yes and no, and 0 for the plain flags.
    EXPECT_EQ(rec.SortOrder, -1);
    EXPECT_EQ(uint8_t(rec.Tagged), 255);
    EXPECT_EQ(uint8_t(rec.DevelopSettingsUsed), 255);
    EXPECT_EQ(uint8_t(rec.ThumbnailRotated), 255);
    // The values are combined with OR, so a single field that is not 0 fails the check.
    EXPECT_EQ(rec.IsReadOnly | rec.IsHidden | rec.Online | rec.ImageEdited, 0);
    EXPECT_EQ(rec.PresentMask[0] | rec.PresentMask[1] | rec.ChangedMask[0] | rec.ChangedMask[1], 0u);
    EXPECT_EQ(rec.FieldValues, nullptr);
    EXPECT_TRUE(rec.Timestamp.IsEmpty());
    EXPECT_EQ(rec.FileSize, 0.0);
}

TEST(AssetRecord, ReadingTaggedAndMasks) {
    CDBAssetRec rec;
    // Only a stored 1 is taken over; 0, 2 and 255 all read as 255.
    struct Case {
        int column;
        uint8_t stored;
    } cases[] = {{1, 1}, {2, 255}, {0, 255}, {255, 255}};
    for (const Case& c : cases) {
        rec.SetTaggedFromColumn(c.column);
        EXPECT_EQ(uint8_t(rec.Tagged), c.stored) << c.column;
    }
    rec.MarkRead(AssetMask1::FullPath | AssetMask1::Name, AssetMask2::Tagged);
    // FullPath was passed to MarkRead too but is not recorded as present; only Name remains in the
    // first mask.
    EXPECT_EQ(rec.PresentMask[0], AssetMask1::Name);
    EXPECT_EQ(rec.PresentMask[1], AssetMask2::Tagged);
}

TEST(AssetRecord, HasMetadataFromTheCatalogsKeywordsField) {
    // The catalog's keywords field is found by client id and type, whatever its name.
    CollectionClass<CDBFieldSetFieldRec> fields;
    auto* caption = new CDBFieldSetFieldRec;
    caption->ID = 3;
    caption->ClientID = 22;
    caption->DataType = kDBFieldString;  // right client id, wrong type
    auto* keywords = new CDBFieldSetFieldRec;
    keywords->ID = 41;
    keywords->ClientID = kKeywordsFieldClientID;
    keywords->DataType = kKeywordsFieldDataType;
    keywords->DisplayName = L"Schlagw\u00f6rter";
    fields.Add(3, caption);
    fields.Add(41, keywords);
    const int64_t keywordsID = FindKeywordsFieldID(fields);
    ASSERT_EQ(keywordsID, 41);

    CDBAssetRec rec;
    // FieldValues is still null here, which counts as no metadata.
    EXPECT_EQ(rec.ComputeHasMetadata(keywordsID), 0);
    rec.FieldValues = std::make_unique<CDBFieldValueRecMap>();
    // The value's key has to equal the keywords field's ID, 41, because that is how
    // ComputeHasMetadata finds it.
    auto list = std::make_unique<CDBFieldValueMultiStringList>(41);
    CDBIDVector ids;
    list->SetIDs(ids);
    // Taken before the move. The map owns the list afterwards, so the pointer is good only while
    // rec keeps its FieldValues.
    auto* listPtr = list.get();
    rec.FieldValues->Add(std::move(list));
    EXPECT_EQ(rec.ComputeHasMetadata(keywordsID), 0);  // an empty keyword list
    ids.Add(8);
    listPtr->SetIDs(ids);
    EXPECT_EQ(rec.ComputeHasMetadata(keywordsID), 1);
    EXPECT_EQ(rec.ComputeHasMetadata(99), 0);  // another catalog's id finds nothing
    CDBAssetRec captioned;
    captioned.Caption = L"x";
    // A caption is enough by itself, even with no field values and a keywords ID of 0.
    EXPECT_EQ(captioned.ComputeHasMetadata(0), 1);
}

TEST(AssetBasicRecord, FieldValuesThatCount) {
    struct Case {
        const char* what;
        // Each case holds a function that makes its value, since unique_ptr cannot be copied out
        // of a list of cases and the map takes the value over.
        std::function<std::unique_ptr<CDBFieldValueBase>()> make;
        // Numbers count when they are not close to zero, whatever their sign: -0.5 does, 0.000004
        // does not. A string that begins with a blank does not count, but a blank memo does.
        // Booleans, rationals and binary data do not count even when set.
        bool counts;
    } cases[] = {
        {"integer 0", [] { return std::make_unique<CDBFieldValueInteger>(1); }, false},
        {"integer 1", [] { auto v = std::make_unique<CDBFieldValueInteger>(1); v->SetValue(1); return v; }, true},
        {"double tiny", [] { auto v = std::make_unique<CDBFieldValueDouble>(1); v->SetValue(0.000004); return v; }, false},
        {"double negative", [] { auto v = std::make_unique<CDBFieldValueDouble>(1); v->SetValue(-0.5); return v; }, true},
        {"zero time", [] { return std::make_unique<CDBFieldValueDateTime>(1); }, false},
        {"time", [] { auto v = std::make_unique<CDBFieldValueDateTime>(1); CDBTimestamp t; t.SetToNow(); v->SetValue(t); return v; }, true},
        {"string", [] { auto v = std::make_unique<CDBFieldValueString>(1); v->SetValue(L"a"); return v; }, true},
        {"blank-led string", [] { auto v = std::make_unique<CDBFieldValueString>(1); v->SetValue(L" a"); return v; }, false},
        {"memo blank", [] { auto v = std::make_unique<CDBFieldValueMemo>(1); v->SetValue(L" "); return v; }, true},
        {"boolean", [] { auto v = std::make_unique<CDBFieldValueBoolean>(1); v->SetValue(1); return v; }, false},
        {"rational", [] { auto v = std::make_unique<CDBFieldValueRational>(1); v->SetNumerator(1); v->SetDenominator(1); return v; }, false},
        {"binary", [] { auto v = std::make_unique<CDBFieldValueBinaryMemo>(1); v->SetValue("a", 1); return v; }, false},
    };
    for (const Case& c : cases) {
        CDBFieldValueRecMap map;
        map.Add(c.make());
        EXPECT_EQ(HasFieldValueContent(&map), c.counts) << c.what;
    }
    EXPECT_FALSE(HasFieldValueContent(nullptr));
}

// One record is reachable under both a name and an ID, so Add must find both free before it takes
// the record.
TEST(FieldSetFieldRecStrMap, KeysByNameAndIdAndFreesOnce) {
    CDBFieldSetFieldRecStrMap map;
    auto* a = new CDBFieldSetFieldRec;
    a->ID = 1;
    auto* b = new CDBFieldSetFieldRec;
    b->ID = 2;
    auto* c = new CDBFieldSetFieldRec;
    c->ID = 1;
    EXPECT_TRUE(map.Add(L"Caption", a));
    EXPECT_FALSE(map.Add(L"Caption", b));  // name taken
    EXPECT_FALSE(map.Add(L"Other", c));    // id taken
    EXPECT_EQ(map.Find(L"Caption"), a);
    EXPECT_EQ(map.Find(int64_t(1)), a);
    // The refused add of c must not leave its name behind without a record.
    EXPECT_EQ(map.Find(L"Other"), nullptr);
    // A refused record stays with the caller, so b and c are deleted here, while a belongs to the
    // map and goes with RemoveAll.
    delete b;
    delete c;
    map.RemoveAll();  // AddressSanitizer catches a second delete
    EXPECT_EQ(map.GetCount(), 0);
}

}  // namespace

namespace {

// The packed collection that fuzz/make_seeds.py writes with Python's struct module, an
// independent writer of the layout.
TEST(FieldValueRecMap, ReadsTheIndependentlyWrittenLayout) {
    std::ifstream in(LUMVUE_TEST_DATA + "/../../fuzz/corpus/FieldValues/every_kind", std::ios::binary);
    ASSERT_TRUE(in);
    // The extra brackets around the first iterator keep the line from being read as the
    // declaration of a function.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CDBFieldValueRecMap map;
    ASSERT_EQ(map.Unpack(bytes.data(), uint32_t(bytes.size())), 1);
    ASSERT_EQ(map.GetCount(), 12);
    // The file holds the kinds in the order of their type numbers: key 1 has type 0 and key 12 has
    // type 11. The casts below depend on this.
    for (int64_t key = 1; key <= 12; ++key) EXPECT_EQ(map.Find(key)->GetType(), key - 1);
    EXPECT_EQ(static_cast<CDBFieldValueInteger*>(map.Find(1))->GetValue(), -7);
    EXPECT_EQ(map.Find(1)->GetStorageState(), 2);
    EXPECT_EQ(static_cast<CDBFieldValueID*>(map.Find(2))->GetValue(), 0x1122334455667788LL);
    EXPECT_EQ(static_cast<CDBFieldValueDouble*>(map.Find(3))->GetValue(), 2.5);
    EXPECT_EQ(static_cast<CDBFieldValueDateTime*>(map.Find(5))->GetValue().FormatDateTime(), "20060814 03:33:20.000");
    EXPECT_EQ(static_cast<CDBFieldValueString*>(map.Find(6))->GetValue(), L"caf\u00e9 \U0001F4F7");
    EXPECT_EQ(static_cast<CDBFieldValueMemo*>(map.Find(7))->GetValue(), L"line\r\nline  ");
    EXPECT_EQ(static_cast<CDBFieldValueRational*>(map.Find(11))->GetDenominator(), 3);
    EXPECT_EQ(static_cast<CDBFieldValueMultiLookupList*>(map.Find(10))->GetCount(), 3);
    // Packing gives back the file byte for byte, so Pack is checked against the other writer as
    // well as Unpack.
    EXPECT_EQ(Packed(map), bytes);
}

}  // namespace
}  // namespace
}  // namespace FieldValuesTest_cpp
