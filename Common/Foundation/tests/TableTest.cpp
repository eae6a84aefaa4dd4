/*
 * Exercises the pointer tables, hash maps and keyed collections with small hand-checked inputs,
 * mostly through what they return and the order in which they give items back. Ownership is the
 * thread through the tests: with m_owner left at 0 a table borrows its items, with 1 it releases
 * them. To observe this, one group records released pointers in a global list, another counts
 * destructor runs, and a third reads a shared_ptr's use count. Those counters outlive a single
 * test, so they are reset before use, and containers sit in inner blocks so that their destructors
 * have run before the final check.
 */
#include "Foundation/Table.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/CollectionClass.h"
#include "Foundation/HashTable.h"
#include "Foundation/IntHashMap.h"
#include "Foundation/TextHelpers.h"

namespace TableTest_cpp {
namespace {
namespace {

struct Item {
    int value;
};

// The release callback is handed just the item, so what it saw goes into a global that SetUp
// empties before each TableTest.
std::vector<Item*> g_released;
void RecordRelease(Item* item) { g_released.push_back(item); }

class TableTest : public ::testing::Test {
protected:
    void SetUp() override { g_released.clear(); }
    // Items live here so the table never needs to own them.
    Item* Make(int value) {
        // Each item has its own heap block, so the raw pointers held by a table stay valid when
        // this vector reallocates.
        items.push_back(std::make_unique<Item>(Item{value}));
        return items.back().get();
    }
    // Dereferences each entry below GetCount(), so it needs a table whose counted slots are not
    // null.
    std::vector<int> Values(const Table<Item, Item*>& t) {
        std::vector<int> out;
        for (int i = 0; i < t.GetCount(); ++i) out.push_back(t.GetAt(i)->value);
        return out;
    }
    std::vector<std::unique_ptr<Item>> items;
};

// Growth happens in the Add that finds the table full, not in the one that fills it: the 32nd item
// leaves 32 slots, the 33rd makes 32 + 64 = 96, and the 97th makes 160. Add returns the index of
// the new item.
TEST_F(TableTest, GrowsLinearlyBy64FromItsInitialCapacity) {
    Table<Item, Item*> t(&RecordRelease);
    EXPECT_EQ(t.GetCapacity(), 32);
    for (int i = 0; i < 32; ++i) t.Add(Make(i));
    EXPECT_EQ(t.GetCapacity(), 32);
    EXPECT_EQ(t.Add(Make(32)), 32);
    EXPECT_EQ(t.GetCapacity(), 96);
    for (int i = 33; i < 96; ++i) t.Add(Make(i));
    EXPECT_EQ(t.GetCapacity(), 96);
    t.Add(Make(96));
    EXPECT_EQ(t.GetCapacity(), 160);
    EXPECT_EQ(t.GetCount(), 97);
    EXPECT_EQ(t.GetAt(96)->value, 96);

    // A capacity of 0 is valid because growth adds a fixed step; doubling would stay at 0.
    Table<Item, Item*> empty(0, &RecordRelease);
    EXPECT_EQ(empty.GetCapacity(), 0);
    empty.Add(Make(1));
    EXPECT_EQ(empty.GetCapacity(), 64);
}

// Bad input is ignored without an exception: Add answers -1, GetAt answers null, and the other
// calls leave count and order as they were.
TEST_F(TableTest, IgnoresNullItemsAndOutOfRangeIndexes) {
    Table<Item, Item*> t(&RecordRelease);
    EXPECT_EQ(t.Add(nullptr), -1);
    EXPECT_EQ(t.GetCount(), 0);
    t.Add(Make(1));
    t.Add(Make(2));
    EXPECT_EQ(t.GetAt(-1), nullptr);
    EXPECT_EQ(t.GetAt(2), nullptr);
    t.RemoveAt(5);
    t.DeleteAt(-1);
    t.InsertAt(3, Make(9));  // count + 1: nothing
    t.InsertAt(0, nullptr);
    EXPECT_EQ(Values(t), (std::vector<int>{1, 2}));
    t.InsertAt(2, Make(3));  // count: appends
    t.InsertAt(0, Make(0));
    EXPECT_EQ(Values(t), (std::vector<int>{0, 1, 2, 3}));
}

// The target is an index in the list after the item has been taken out. For 0->2, removing 1
// leaves {2, 3}, and inserting at 2 gives {2, 3, 1}. A target of 3, equal to the count, changes
// nothing, although InsertAt accepts that index.
TEST_F(TableTest, MoveTakesOutThenInsertsAtTheTarget) {
    struct Case {
        int from, to;
        std::vector<int> expected;
    } cases[] = {
        {2, 0, {3, 1, 2}}, {0, 2, {2, 3, 1}}, {1, 1, {1, 2, 3}}, {0, 3, {1, 2, 3}}, {-1, 0, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << "->" << c.to);
        Table<Item, Item*> t(&RecordRelease);
        for (int v : {1, 2, 3}) t.Add(Make(v));
        t.Move(c.from, c.to);
        EXPECT_EQ(Values(t), c.expected);
    }
}

TEST_F(TableTest, OwnerFlagDecidesWhatIsReleased) {
    {
        Table<Item, Item*> t(&RecordRelease);
        Item* a = Make(1);
        Item* b = Make(2);
        t.Add(a);
        t.Add(b);
        t.Add(Make(3));
        t.RemoveAt(2);  // never releases
        EXPECT_TRUE(g_released.empty());
        EXPECT_EQ(t.GetCount(), 2);
        // The flag is read at the time of the removal, so setting it now affects DeleteAt and the
        // destructor but not the earlier RemoveAt.
        t.m_owner = 1;
        t.DeleteAt(0);
        EXPECT_EQ(g_released, std::vector<Item*>{a});
        g_released.clear();
    }  // destructor releases what is left
    // Of three items, one was removed without release and one was deleted and cleared from the
    // list, which leaves b for the destructor.
    EXPECT_EQ(g_released.size(), 1u);

    g_released.clear();
    // Starting at 200 shows that RemoveAll returns to the default capacity, not to the one
    // requested here.
    Table<Item, Item*> t(200, &RecordRelease);
    t.Add(Make(1));
    t.RemoveAll();  // not owner: nothing released, capacity back to 32
    EXPECT_TRUE(g_released.empty());
    EXPECT_EQ(t.GetCapacity(), 32);
    EXPECT_EQ(t.GetCount(), 0);
}

// After a copy two tables hold the same pointers, so at most one may own them; otherwise an item
// would be released twice. The copy therefore starts with m_owner 0, whatever the source has.
TEST_F(TableTest, CopyAndAssignmentShareItemsWithoutOwning) {
    Table<Item, Item*> t(&RecordRelease);
    for (int v : {1, 2, 3}) t.Add(Make(v));
    t.m_owner = 1;
    Table<Item, Item*> copy(t);
    EXPECT_EQ(copy.m_owner, 0);
    EXPECT_EQ(Values(copy), Values(t));

    Table<Item, Item*> other(&RecordRelease);
    other.Add(Make(7));
    other.m_owner = 1;
    // Fetched before the assignment, since afterwards the table no longer holds this pointer to
    // compare with.
    Item* seven = other.GetAt(0);
    // The target owns its old item, so assignment releases 7 first, then takes the three shared
    // pointers and drops the owner flag.
    other = t;
    EXPECT_EQ(g_released, std::vector<Item*>{seven});
    EXPECT_EQ(other.m_owner, 0);
    EXPECT_EQ(Values(other), (std::vector<int>{1, 2, 3}));

    // Self-assignment must keep the contents: clearing the target before reading the source would
    // empty both.
    auto& self = other;
    other = self;
    EXPECT_EQ(Values(other), (std::vector<int>{1, 2, 3}));
    // Keeps the destructor of t from passing the shared items to the callback.
    t.m_owner = 0;
}

// A handle slot: constructed and released as an object.
struct Handle {
    std::shared_ptr<int> p;
    // Gives the table a way to tell an empty slot: a Handle without a pointer is refused by Add
    // just as a null pointer is.
    explicit operator bool() const { return bool(p); }
};

TEST(TableHandles, SlotsAreClearedAndReleasedAsObjects) {
    auto value = std::make_shared<int>(5);
    {
        // Capacity 1 makes the second Add reallocate, and no release function is given, so
        // references can be dropped solely through the Handle objects themselves.
        Table<int, Handle> t(1, nullptr);
        t.Add(Handle{});
        EXPECT_EQ(t.GetCount(), 0);
        t.Add(Handle{value});
        t.Add(Handle{value});  // grows: slots move
        // The local pointer plus two slots make 3. A higher number would mean that the old slot
        // array still held references after growing.
        EXPECT_EQ(value.use_count(), 3);
        t.RemoveAt(1);
        // The vacated slot must be reset at once; otherwise its reference would live until the
        // table is destroyed.
        EXPECT_EQ(value.use_count(), 2);
        EXPECT_FALSE(t.GetAt(1));
    }
    EXPECT_EQ(value.use_count(), 1);
}

TEST(TableLimits, SlotCountsStayInsideThirtyTwoBitSizes) {
    // 8-byte slots: the byte size of the largest table fits in 32 bits.
    constexpr int64_t limit = foundation_detail::MaxTableSlots<void*>();
    static_assert(limit * int64_t(sizeof(void*)) <= int64_t(UINT32_MAX));
    // Room for one more growth step of 64 keeps the new capacity within int.
    static_assert(limit + 64 <= int64_t(INT32_MAX));
    // One slot past the limit must throw before a byte size is computed that no longer fits in 32
    // bits.
    EXPECT_THROW((Table<int, int*>(int(limit + 1), nullptr)), std::bad_alloc);
    EXPECT_THROW((Table<int, int*>(INT32_MAX, nullptr)), std::bad_alloc);
}

// Receives pointers to the slots, not the items, hence the double indirection. The subtraction
// stays in range for the small values used here.
int CompareItems(Item* const* a, Item* const* b) { return (*a)->value - (*b)->value; }

TEST_F(TableTest, SortedTableFindsAndInsertsBehindEqualItems) {
    STable<Item, Item*> t(&CompareItems);
    for (int v : {5, 1, 4, 2}) t.Add(Make(v));
    t.Sort();
    EXPECT_EQ(Values(t), (std::vector<int>{1, 2, 4, 5}));
    // A lookup compares through the comparator, so a stack object with an equal value finds the
    // stored item although its address differs.
    Item probe{4};
    EXPECT_EQ(t.FindIndex(&probe), 2);
    EXPECT_EQ(t.Find(&probe)->value, 4);
    Item missing{3};
    EXPECT_EQ(t.FindIndex(&missing), -1);
    EXPECT_EQ(t.Find(nullptr), nullptr);

    Item* second4 = Make(4);
    // In {1, 2, 4, 5} the existing 4 is at index 2, so the equal newcomer goes to 3, ahead of 5.
    EXPECT_EQ(t.InsertSorted(second4), 3);  // ties stay behind
    EXPECT_EQ(t.GetAt(3), second4);
    EXPECT_EQ(t.InsertSorted(Make(0)), 0);
}

TEST_F(TableTest, StackPopsFromTheTopAndReleasesWhenOwning) {
    Stack<Item, Item*> s(&RecordRelease);
    s.Pop();  // empty: nothing
    Item* a = Make(1);
    Item* b = Make(2);
    s.Push(a);
    s.Push(b);
    EXPECT_EQ(s.Top(), b);
    s.m_owner = 1;
    s.Pop();
    EXPECT_EQ(g_released, std::vector<Item*>{b});
    EXPECT_EQ(s.Top(), a);
    // Back to borrowing before the stack is destroyed, so item a is not released.
    s.m_owner = 0;
}

std::vector<std::wstring> Strings(const StringTable& t) {
    std::vector<std::wstring> out;
    for (int i = 0; i < t.GetCount(); ++i) out.emplace_back(t.GetAt(i));
    return out;
}

TEST(StringTable, AddSortedKeepsCaseInsensitiveOrder) {
    StringTable t;
    t.m_owner = 1;
    // The table owns these heap copies and frees them; a literal must never be stored in an owning
    // table.
    for (const wchar_t* s : {L"b", L"A", L"c"}) t.AddSorted(DuplicateString(s));
    EXPECT_EQ(Strings(t), (std::vector<std::wstring>{L"A", L"b", L"c"}));
}

TEST(StringTable, SortsExactlyOrWithoutCaseAndFindsExactly) {
    StringTable t(4);
    t.m_owner = 1;
    for (const wchar_t* s : {L"b", L"A", L"a"}) t.Add(DuplicateString(s));
    t.SortStrings(1);
    // "A" and "a" are equal without case, so their relative order is left open and just the last
    // place is checked.
    auto folded = Strings(t);
    EXPECT_EQ(folded[2], L"b");
    // Exact order compares the units: 'A' is 65, 'a' is 97, 'b' is 98. The lookups below run on
    // this order.
    t.SortStrings(0);
    EXPECT_EQ(Strings(t), (std::vector<std::wstring>{L"A", L"a", L"b"}));
    // The result is the address of the slot, not the string, so dereferencing it gives the same
    // pointer as GetAt(1).
    wchar_t** slot = t.FindString(L"a");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(std::wstring(*slot), L"a");
    EXPECT_EQ(*slot, t.GetAt(1));
    EXPECT_EQ(t.FindString(L"c"), nullptr);
    EXPECT_EQ(t.FindString(nullptr), nullptr);

    StringTable one;
    one.m_owner = 1;
    one.Add(DuplicateString(L"x"));
    one.SortStrings(0);
    EXPECT_EQ(Strings(one), std::vector<std::wstring>{L"x"});
}

TEST(StringTable, CharactersOutsideTheBmpOrderAsTheirSurrogateUnits) {
    // U+1F4F7 is D83D DCF7 in UTF-16, so it sorts before U+E000 and U+FFFD
    // although its code point is larger.
    StringTable t;
    t.m_owner = 1;
    // Where a wide character has 32 bits, comparing raw values would put 0x1F4F7 last. As units,
    // D83D is below E000 and FFFD, so it comes second.
    for (const wchar_t* s : {L"\uFFFD", L"\U0001F4F7", L"\uE000", L"z"}) t.Add(DuplicateString(s));
    t.SortStrings(0);
    EXPECT_EQ(Strings(t), (std::vector<std::wstring>{L"z", L"\U0001F4F7", L"\uE000", L"\uFFFD"}));
    ASSERT_NE(t.FindString(L"\U0001F4F7"), nullptr);
    // U+1F4F8 is D83D DCF8: it shares the first unit with the stored text, so the second must be
    // compared too.
    EXPECT_EQ(t.FindString(L"\U0001F4F8"), nullptr);
}

struct Named {
    std::wstring name;
    Named* m_hashNext = nullptr;
    // Points into name, so name must not change while a table uses the record.
    const wchar_t* HashKey() const { return name.c_str(); }
};

struct Numbered {
    int id;
    Numbered* m_hashNext = nullptr;
    int HashKey() const { return id; }
};

TEST(HashTable, HashesUtf16UnitsAndFindsExactNames) {
    // Each unit c turns the hash h into h * 256 + c * 33. For "ab": 97 * 33 = 3201, then 3201 *
    // 256 + 3234 = 822690.
    EXPECT_EQ(HashTableStringHash(L""), 0u);
    EXPECT_EQ(HashTableStringHash(L"a"), 97u * 33u);
    EXPECT_EQ(HashTableStringHash(L"ab"), 97u * 33u * 256u + 98u * 33u);
    // Outside the BMP: the two surrogate units, one after the other.
    EXPECT_EQ(HashTableStringHash(L"\U0001F4F7"), 0xD83Du * 33u * 256u + 0xDCF7u * 33u);

    HashTable<Named> t(199);
    t.m_owner = 1;
    t.Insert(new Named{L"jpg"});
    t.Insert(new Named{L"JPG"});
    t.Insert(nullptr);
    EXPECT_EQ(t.GetCount(), 2);
    ASSERT_NE(t.Find(L"JPG"), nullptr);
    EXPECT_EQ(t.Find(L"JPG")->name, L"JPG");
    EXPECT_EQ(t.Find(L"png"), nullptr);
    EXPECT_EQ(t.Find(static_cast<const wchar_t*>(nullptr)), nullptr);
    Named probe{L"jpg"};
    // A record can serve as the key: its HashKey is used, and the stored record comes back, not
    // the probe.
    EXPECT_EQ(t.Find(&probe)->name, L"jpg");
}

TEST(HashTable, IntegerKeysAndAtLeastOneBucket) {
    // With a single bucket all three records share one chain, so finding 7 must pass over other
    // keys. They live on the stack, so the table is not made their owner.
    HashTable<Numbered> t(0);
    EXPECT_EQ(t.GetBucketCount(), 1);
    Numbered a{5}, b{5}, c{7};
    t.Insert(&a);
    t.Insert(&b);
    t.Insert(&c);
    EXPECT_EQ(t.Find(5), &b);  // newest first, no duplicate check
    EXPECT_EQ(t.Find(7), &c);
    EXPECT_EQ(t.Find(8), nullptr);
}

TEST(IntHashMap, StartsAtThePrimeAtOrAboveTheRequest) {
    // An exact prime is kept and 4 moves up to 7. INT32_MAX cannot be met and gets 22458671, fewer
    // than asked, instead of failing.
    struct Case {
        int requested, buckets;
    } cases[] = {{0, 3}, {3, 3}, {4, 7}, {2729, 2729}, {2730, 5471}, {INT32_MAX, 22458671}};
    for (const auto& c : cases) {
        IntHashMap map(c.requested);
        EXPECT_EQ(map.GetBucketCount(), c.buckets) << c.requested;
    }
}

// Ninety percent of 2729 is 2456 after rounding down. The count is tested before the entry goes
// in: the 2457th Add sees 2456 and does not grow, the next new key sees 2457 and does.
TEST(IntHashMap, GrowsToTheNextPrimeWhenNinetyPercentFull) {
    IntHashMap map(2729);
    // Storing k + 1 gives key 0 a non-null value, so a lost entry cannot look like a stored one.
    for (int k = 0; k < 2457; ++k) ASSERT_TRUE(map.Add(k, reinterpret_cast<void*>(intptr_t(k + 1))));
    EXPECT_EQ(map.GetBucketCount(), 2729);  // grew only when count passed 2456
    // Removing and adding again brings the count back to 2456 before the test, so this Add must
    // not grow the map either.
    map.Remove(2456);
    map.Add(2456, reinterpret_cast<void*>(intptr_t(2457)));
    EXPECT_EQ(map.GetBucketCount(), 2729);
    EXPECT_TRUE(map.Add(100000, nullptr));
    EXPECT_EQ(map.GetBucketCount(), 5471);
    bool found = false;
    for (int k = 0; k < 2457; ++k) {
        void** v = map.Lookup(k, found);
        ASSERT_TRUE(found);
        ASSERT_EQ(*v, reinterpret_cast<void*>(intptr_t(k + 1)));
    }
}

TEST(IntHashMap, KeepsTheFirstValueAndHandlesNegativeKeys) {
    IntHashMap map(3);
    int one = 1, two = 2, minus = -1;
    // Starts as true so that the false below must have been written by Lookup.
    bool found = true;
    EXPECT_EQ(map.Lookup(4, found), nullptr);
    EXPECT_FALSE(found);
    EXPECT_TRUE(map.Add(4, &one));
    EXPECT_FALSE(map.Add(4, &two));
    EXPECT_EQ(*map.Lookup(4, found), &one);
    // 4 mod 3 is also 1, so both keys share a bucket and must be told apart by the full key.
    EXPECT_TRUE(map.Add(-7, &minus));  // bucket |(-7) mod 3| = 1
    EXPECT_EQ(*map.Lookup(-7, found), &minus);
    // Lookup returns the address of the stored value, so writing through it replaces the value,
    // which a second Add refuses to do.
    void** slot = map.Lookup(4, found);
    *slot = &two;
    EXPECT_EQ(*map.Lookup(4, found), &two);
    EXPECT_TRUE(map.Remove(4));
    EXPECT_FALSE(map.Remove(4));
    EXPECT_EQ(map.GetCount(), 1);
}

TEST(IntHashMap, IteratesEveryEntryOnceThenResets) {
    IntHashMap map(7);
    // Sized up front, because the map keeps addresses of the elements.
    std::vector<int> values(20);
    for (int k = 0; k < 20; ++k) {
        values[size_t(k)] = k;
        map.Add(k * 13 - 50, &values[size_t(k)]);
    }
    std::vector<int> seen;
    bool found = false;
    for (void* v = map.GetFirst(found); found; v = map.GetNext(found)) seen.push_back(*static_cast<int*>(v));
    // Sorting makes the check independent of the order in which the map walks its entries.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, values);
    // The keys run from -50 in steps of 13 and never hit -1, so here -1 can only mean that no
    // entry is current.
    EXPECT_EQ(map.GetCurrentKey(), -1);
    EXPECT_EQ(map.GetNext(found), nullptr);
    EXPECT_FALSE(found);

    map.RemoveAll();
    EXPECT_EQ(map.GetFirst(found), nullptr);
    EXPECT_FALSE(found);
    // RemoveAll drops the entries but keeps the grown bucket array.
    EXPECT_EQ(map.GetBucketCount(), 37);  // 7, then 17 at the 7th entry, 37 at the 17th
}

struct Record {
    explicit Record(int v) : value(v) {}
    virtual ~Record() { ++destroyed; }
    int value;
    static inline int destroyed = 0;
};

TEST(CollectionClass, KeepsTheFirstRecordOfAKeyAndIteratesInInsertionOrder) {
    Record::destroyed = 0;
    {
        CollectionClass<Record> c;
        EXPECT_EQ(c.GetFirst(), nullptr);
        auto* r30 = new Record(30);
        EXPECT_TRUE(c.Add(30, r30));
        EXPECT_TRUE(c.Add(10, new Record(10)));
        // A stack object, so the collection must not keep it: deleting it later would be an
        // invalid free.
        Record duplicate(99);
        EXPECT_FALSE(c.Add(30, &duplicate));
        EXPECT_EQ(c.Find(30), r30);
        EXPECT_EQ(c.Find(20), nullptr);
        std::vector<int> order;
        // 30 was added before 10, so it comes first although its key is larger.
        for (Record* r = c.GetFirst(); r; r = c.GetNext()) order.push_back(r->value);
        EXPECT_EQ(order, (std::vector<int>{30, 10}));
        EXPECT_EQ(c.GetNext(), nullptr);
        EXPECT_EQ(c.GetCount(), 2);
    }
    EXPECT_EQ(Record::destroyed, 3);  // two owned records, plus the caller's duplicate
}

TEST(CollectionClass, AddsInAnyOrderAnswerAsAMapOfTheFirstRecordOfEachKey) {
    // Ascending keys take the way past the last key; the others, and repeats of the last,
    // the way through the tree.
    const std::vector<std::vector<int64_t>> orders = {
        {1, 2, 3, 4, 5},    {5, 4, 3, 2, 1},    {1, 2, 2, 3, 3, 3}, {3, 1, 2, 5, 4, 5, 1},
        {1, 10, 5, 10, 11}, {7, 7, 7},          {-3, -1, -2, 0, -1}, {},
    };
    for (const auto& keys : orders) {
        CollectionClassBase<int64_t, Record> c(false);
        // Owns the records and is destroyed before c, so c, built with false, must not delete
        // them.
        std::vector<std::unique_ptr<Record>> records;
        // The reference model: emplace keeps the first record of a key and reports whether the key
        // was new, as Add should.
        std::map<int64_t, Record*> expected;
        std::vector<int> order;
        for (int64_t key : keys) {
            // The value is the record's position in the input, which tells records with the same
            // key apart.
            records.push_back(std::make_unique<Record>(int(records.size())));
            const bool fresh = expected.emplace(key, records.back().get()).second;
            EXPECT_EQ(c.Add(key, records.back().get()), fresh) << "key " << key;
            if (fresh) order.push_back(records.back()->value);
        }
        // The range extends past the smallest and largest key used, so misses on both ends are
        // covered.
        for (int64_t key = -4; key <= 12; ++key)
            EXPECT_EQ(c.Find(key), expected.count(key) ? expected[key] : nullptr) << "key " << key;
        std::vector<int> walked;
        for (Record* r = c.GetFirst(); r; r = c.GetNext()) walked.push_back(r->value);
        EXPECT_EQ(walked, order);
    }
}

TEST(CollectionClass, TheSubscriptOfAnUnknownKeyLeavesANullSlotOutsideTheReadOrder) {
    Record::destroyed = 0;
    {
        CollectionClass<Record> c;
        auto* r5 = new Record(5);
        ASSERT_TRUE(c.Add(5, r5));
        EXPECT_EQ(c[5], r5);
        // Reading through the subscript creates an entry for 7 with a null record, yet Find, the
        // count and the walk act as if it were absent.
        EXPECT_EQ(c[7], nullptr);
        EXPECT_EQ(c.Find(7), nullptr);
        EXPECT_EQ(c.GetCount(), 1);
        std::vector<int> order;
        for (Record* r = c.GetFirst(); r; r = c.GetNext()) order.push_back(r->value);
        EXPECT_EQ(order, std::vector<int>{5});
        // The slot holds the key: a record added under it later is refused and stays the caller's.
        Record late(7);
        EXPECT_FALSE(c.Add(7, &late));
        EXPECT_EQ(c.GetCount(), 1);
    }
    EXPECT_EQ(Record::destroyed, 2);  // the owned record and the refused one; the null slot frees nothing
}

TEST(VectorClassBase, DeletesOwnedRecordsUpToTheFirstNull) {
    Record::destroyed = 0;
    Record kept(3);
    VectorClassBase<Record> v(1);
    // The null ends the deletion, so the stack object behind it survives; the cursor stops at
    // index 2, and the vector is emptied all the same.
    v.m_records = {new Record(1), new Record(2), nullptr, &kept};
    v.RemoveAll();
    EXPECT_EQ(Record::destroyed, 2);
    EXPECT_EQ(v.m_cursor, 2u);
    EXPECT_TRUE(v.m_records.empty());
}

}  // namespace
}  // namespace
}  // namespace TableTest_cpp
