// The block file store and the image database engine over files of the tests' writer, and
// over a file written by a Python script of the documented layout (struct.pack).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "CatalogTestUtil.h"
#include "ImageDBWriter.h"

namespace {

namespace fs = std::filesystem;
using namespace imagedbtest;

// Gives each test a folder of its own, named after the process and the test, so that runs side by
// side do not meet. The path in it is where a test's writer puts the store and its reader looks
// for it.
class ImageDBTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("imagedb-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process numbers come round again, so a folder left by an interrupted run may carry the
        // same name; it is cleared before use.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "ImageDB.ddf").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // A C: volume whose folder holds the items.
    Writer OneFolder(const std::vector<Item>& items) {
        // A default writer starts with four root records, 0 to 3, and 1 is the local group. The
        // volume thus becomes record 4, the number by which the tests below open it, and the next
        // record added is 5.
        Writer w;
        w.Volume(1, "C:", kLocalVolume, "C:\\", "VOLC", 0x1234ABCD).items = items;
        return w;
    }

    fs::path dir;
    std::string path;
};

TEST_F(ImageDBTest, StoreReadsBlobsBackWithTheirTypes) {
    CBlockFileStore writer;
    // Signature and table size are set before Create. With three entries a table, eight blobs need
    // three tables, and the numbers must still run from 0 to 7 without a gap.
    writer.SetSignature(1, 2);
    writer.SetEntriesPerTable(3);  // several allocation tables
    ASSERT_EQ(writer.Create(path, 5), CBlockFileStore::kOK);
    std::vector<uint32_t> numbers;
    for (uint32_t i = 0; i < 8; ++i) {
        // Length, letter and type all follow from the index, so a mixed-up blob is noticed: blob 3
        // is thirty times 'd' with type 103. Blob 0 is empty, which must be stored and read like
        // the others.
        const std::string bytes(i * 10, char('a' + i));
        uint32_t n = 0;
        ASSERT_EQ(writer.WriteBlob(100 + i, bytes.data(), uint32_t(bytes.size()), &n), CBlockFileStore::kOK);
        numbers.push_back(n);
    }
    EXPECT_EQ(numbers, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(writer.FreeBlob(2), CBlockFileStore::kOK);
    // The last of the five user bytes, set after the blobs and before Close, must be found again
    // by the reader.
    writer.GetUserAreaForWrite(nullptr)[4] = 9;
    writer.Close();

    CBlockFileStore reader;
    reader.SetSignature(1, 3);
    // The second argument asks for the signature to be compared: 1, 3 does not match the file's 1,
    // 2. The same reader then opens the file without that check, so a refused open leaves it
    // usable.
    EXPECT_EQ(reader.Open(path, true), CBlockFileStore::kBadSignature);
    EXPECT_EQ(reader.Open(path, false), CBlockFileStore::kOK);
    uint32_t userLength = 0;
    const uint8_t* user = reader.GetUserArea(&userLength);
    ASSERT_EQ(userLength, 5u);
    EXPECT_EQ(user[4], 9);
    // Blob 0 is the empty one, and 1, 3 and 7 lie in the first, second and third table. Blob 2 is
    // left out because it was freed.
    for (uint32_t i : {0u, 1u, 3u, 7u}) {
        const uint8_t* bytes = nullptr;
        uint32_t length = 0, type = 0;
        ASSERT_EQ(reader.ReadBlob(i, &bytes, &length, &type), CBlockFileStore::kOK) << i;
        EXPECT_EQ(type, 100 + i);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), length), std::string(i * 10, char('a' + i)));
        // Each successful read is paired with a release, and the bytes are compared before it.
        reader.ReleaseBlob(i);
    }
    // A freed number and one past the last blob get the same answer. The result pointers may be
    // null in this case.
    EXPECT_EQ(reader.ReadBlob(2, nullptr, nullptr, nullptr), CBlockFileStore::kNoBlob);
    EXPECT_EQ(reader.ReadBlob(9, nullptr, nullptr, nullptr), CBlockFileStore::kNoBlob);
    // A store that was opened and not created takes no writes, even for a blob number that exists.
    EXPECT_EQ(reader.WriteBlob(1, "x", 1, nullptr), CBlockFileStore::kNotWritable);
}

// Files that are not of our layout: each refused with a code, never read past.
TEST_F(ImageDBTest, StoreRefusesFilesOfAnotherLayout) {
    // The unharmed file serves as the model: each case starts from a fresh copy with one word
    // changed or the end cut off, so a refusal has just one cause.
    ASSERT_TRUE(OneFolder({Item{.name = "a.jpg"}}).Write(path));
    const std::vector<char> good = FileBytes(path);
    // The large values test the bounds arithmetic: 0xFFFFFFF0 added to 260 in 32 bits wraps to
    // 244, which would seem to lie inside the file. The table's magic stands at 260 + 256 = 516,
    // and 16 bytes on, at 532, is the word that places a block.
    struct Case {
        const char* what;
        size_t at;      // a 32-bit word changed
        uint32_t value;
        size_t cut;     // or the file cut to this length (0: not cut)
        int expected;
    } cases[] = {
        {"signature", 0, 0x12345678, 0, CBlockFileStore::kBadSignature},
        {"version", 8, 2, 0, CBlockFileStore::kBadLayout},
        {"header size", 12, 512, 0, CBlockFileStore::kBadLayout},
        {"entries per table", 16, 0, 0, CBlockFileStore::kBadLayout},
        {"user area past the end", 24, 0xFFFFFFF0, 0, CBlockFileStore::kBadLayout},
        {"table count", 28, 2, 0, CBlockFileStore::kBadLayout},
        {"table offset", 32, 0x7FFFFFF0, 0, CBlockFileStore::kBadLayout},
        {"table magic", 260 + 256, 0, 0, CBlockFileStore::kBadLayout},
        {"block past the end", 260 + 256 + 16, 0x7FFFFFF0, 0, CBlockFileStore::kBadLayout},
        {"header cut", 0, 0, 100, CBlockFileStore::kBadLayout},
        {"blocks cut", 0, 0, good.size() - 10, CBlockFileStore::kBadLayout},
    };
    for (const Case& c : cases) {
        std::vector<char> bytes = good;
        if (c.cut) bytes.resize(c.cut);
        else win::Store32(reinterpret_cast<uint8_t*>(bytes.data() + c.at), c.value, win::ByteOrder::Little);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the engine opens it. Truncation matters for the cut cases, which would
        // otherwise keep the old tail.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
        ImageDBEngine engine;
        // Open tells only success, as 0, or failure; the store's own code gives the reason. The
        // engine must not count as open afterwards.
        EXPECT_NE(engine.Open(path), 0) << c.what;
        EXPECT_EQ(engine.StoreResult(), c.expected) << c.what;
        EXPECT_FALSE(engine.IsOpen()) << c.what;
    }
    ImageDBEngine engine;
    EXPECT_NE(engine.Open((dir / "missing.ddf").string()), 0);
    EXPECT_EQ(engine.StoreResult(), CBlockFileStore::kNotFound);
}

// Follows the links from the local group to the volume and its subfolder, then reads the volume's
// items. The items hang on the volume's own record, so a volume is opened like a folder.
TEST_F(ImageDBTest, ReadsTheTreeAndTheItemsOfAFolder) {
    Writer w = OneFolder({Item{.name = "a.jpg", .caption = "Caf\xe9", .flags = 0x3F, .size = 1234, .imageType = 5,
                               .width = 640, .height = 480, .bpp = 24, .pages = 1, .date = 0x01C0EA8F12345678,
                               .attributes = 0x20, .sortOrder = 3, .dataWidth = 160, .dataHeight = 120, .extra = 9},
                          Item{.name = "b.jpg"}});
    w.Add(4, std::string(90, 'x'));  // a folder with a long name
    ASSERT_TRUE(w.Write(path, kUserAreaSize, 0));
    // The open is given the name with any extension: the store's file is the ".ddf".
    ImageDBEngine engine;
    ASSERT_EQ(engine.Open((dir / "ImageDB.xyz").string()), 0);
    Index* index = engine.GetIndex();
    ASSERT_NE(index, nullptr);
    // Four roots, the volume and the long-named folder: records 0 to 5.
    EXPECT_EQ(index->used, 6u);
    EXPECT_EQ(index->capacity, 9u);
    const BlockIndexRecord* local = engine.GetRoot(kLocalGroup);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(RecordName(*local), "Local");
    const BlockIndexRecord* volume = engine.GetRecord(local->firstChild);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(RecordRootPath(*volume), "C:\\");
    EXPECT_EQ(RecordVolumeId(*volume), "VOLC");
    const BlockIndexRecord* folder = engine.GetRecord(volume->firstChild);
    ASSERT_NE(folder, nullptr);
    std::string folderPath;
    ASSERT_TRUE(engine.RecordPath(*folder, &folderPath));
    // The path is put together from the names on the way down from the group, joined by
    // backslashes.
    EXPECT_EQ(folderPath, "Local\\C:\\" + std::string(90, 'x'));
    // With six records in use, 6 is the first number that is not valid, and -1 is no record
    // either; both give null and not an error.
    EXPECT_EQ(engine.GetRecord(6), nullptr);  // past used
    EXPECT_EQ(engine.GetRecord(-1), nullptr);

    ImageDBFolder* items = engine.OpenFolder(volume);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->Stamp(), 7u);
    EXPECT_EQ(items->ItemCount(), 2u);
    // A second open returns the same object, so a folder pointer obtained earlier goes on being
    // the current one.
    EXPECT_EQ(engine.OpenFolder(volume), items);  // loaded once
    IDBItemInfo info;
    const IDBItem& a = items->GetItemInfo("A.JPG", &info);  // without regard to case
    // The strings keep the bytes of the file: é is still the single byte E9 here and has not
    // become UTF-8.
    EXPECT_EQ(a.strings[kCaption], "Caf\xe9");
    EXPECT_EQ(info.size, 1234u);
    EXPECT_EQ(info.imageType, 5u);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.bitsPerPixel, 24);
    // The date is one 64-bit number in the writer, and its upper half must arrive in the high word
    // of the file time.
    EXPECT_EQ(info.date.dwHighDateTime, 0x01C0EA8Fu);
    EXPECT_EQ(info.attributes, 0x20u);
    EXPECT_EQ(info.sortOrder, 3);
    EXPECT_EQ(info.dataWidth, 160u);
    EXPECT_EQ(info.dataHeight, 120u);
    EXPECT_EQ(info.extra, 9u);
    // The folder's stamp is passed on in the information of its items.
    EXPECT_EQ(info.folderStamp, 7u);
    // The length counts the closing zero: "a.jpg" has five characters and gives 6. An empty string
    // gives 0, not 1.
    EXPECT_EQ(info.lengths[kName], 6u);
    EXPECT_EQ(info.lengths[kNotes], 0u);
}

// The reader's edge cases, each over a file of its own.
TEST_F(ImageDBTest, ReaderEdgeCases) {
    Item empty76;  // flags 0 and five empty strings: 56 + 20 bytes
    // A length of 80 leaves 80 - 76 = 4 bytes for strings, but the name alone needs 13.
    Item pastLength{.name = "long-name.jpg", .length = 80};
    Item cutOptional{.name = "a.jpg", .flags = 0x3E, .attributes = 0x21, .sortOrder = 5, .dataWidth = 1,
                     .dataHeight = 2, .extra = 3};
    // This comes to 85: the 76 bytes every record has, five for "a.jpg" and four for the
    // attributes. Sort order, data size and extra value fall outside.
    cutOptional.length = 56 + 20 + 5 + 4;  // the attributes fit, the rest do not
    Item next{.name = "next.jpg", .size = 77};

    {  // a 76-byte record with five empty strings
        ASSERT_TRUE(OneFolder({empty76}).Write(path));
        ImageDBEngine engine;
        ASSERT_EQ(engine.Open(path), 0);
        ImageDBFolder* folder = engine.OpenFolder(engine.GetRecord(4));
        ASSERT_NE(folder, nullptr);
        ASSERT_EQ(folder->ItemCount(), 1u);
        // An item without a name can still be looked up, by the empty string.
        const IDBItem* item = folder->Find("");
        ASSERT_NE(item, nullptr);
        for (std::string_view s : item->strings) EXPECT_TRUE(s.empty());
        EXPECT_EQ(item->info.attributes, 0u);
        EXPECT_EQ(item->info.sortOrder, 0);
    }
    {  // strings past the record's length: error 14, the items before it stay
        // The good item goes first, so the reader meets the bad record in the middle of a list.
        // The folder as a whole is then not handed out.
        ASSERT_TRUE(OneFolder({next, pastLength}).Write(path));
        ImageDBEngine engine;
        ASSERT_EQ(engine.Open(path), 0);
        EXPECT_EQ(engine.OpenFolder(engine.GetRecord(4)), nullptr);
        EXPECT_EQ(engine.LastError(), kBadItemRecord);
    }
    {  // optional fields that do not fit stay zero; the next record is where the length says
        std::vector<uint8_t> list = EncodeList({cutOptional, next});
        // The cut record's bytes past its length are gone: the next record follows at once.
        const std::vector<uint8_t> whole = EncodeItem(cutOptional);
        // The list begins with 8 bytes of its own and the first record follows. The encoder wrote
        // that record in full, so everything from 8 + 85 = 93 up to its real end is removed, and
        // the next record then starts at 93, where the stated length leads.
        list.erase(list.begin() + 8 + cutOptional.length, list.begin() + 8 + long(whole.size()));
        Writer w = OneFolder({});
        // The prepared bytes take the place of the list the writer would encode from the items, of
        // which there are none.
        w.records[4].listBytes = list;
        ASSERT_TRUE(w.Write(path));
        ImageDBEngine engine;
        ASSERT_EQ(engine.Open(path), 0);
        ImageDBFolder* folder = engine.OpenFolder(engine.GetRecord(4));
        ASSERT_NE(folder, nullptr);
        const IDBItem* a = folder->Find("a.jpg");
        const IDBItem* b = folder->Find("next.jpg");
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->info.attributes, 0x21u);
        // The writer's item had 5 here, so the 0 shows that a field beyond the stated length is
        // not read from the bytes of the following record.
        EXPECT_EQ(a->info.sortOrder, 0);
        EXPECT_EQ(a->info.dataWidth, 0u);
        EXPECT_EQ(a->info.extra, 0u);
        // The right size in the second item proves that the reader moved on by the stated length.
        EXPECT_EQ(b->info.size, 77u);
    }
    {  // a list blob of type 1: error 5, no items
        Writer w = OneFolder({next});
        w.records[4].listType = kIndexBlob;
        ASSERT_TRUE(w.Write(path));
        ImageDBEngine engine;
        ASSERT_EQ(engine.Open(path), 0);
        EXPECT_EQ(engine.OpenFolder(engine.GetRecord(4)), nullptr);
        EXPECT_EQ(engine.LastError(), kWrongListType);
    }
    {  // a count beyond what the blob holds, a list shorter than 8 bytes, no list at all
        Writer w = OneFolder({});
        // One real item with a count of 0x7FFFFFFF: reading must stop where the blob's bytes end,
        // with an error, and not trust the count.
        w.records[4].listBytes = EncodeList({next}, 7, 0x7FFFFFFF);
        // The two added folders become records 5 and 6, each opened below for its own error code,
        // so that a damaged list, a short one and a lacking one can be told apart.
        w.Add(4, "short").listBytes = {1, 2, 3};
        w.Add(4, "none").hasList = false;
        ASSERT_TRUE(w.Write(path));
        ImageDBEngine engine;
        ASSERT_EQ(engine.Open(path), 0);
        EXPECT_EQ(engine.OpenFolder(engine.GetRecord(4)), nullptr);
        EXPECT_EQ(engine.LastError(), kBadItemRecord);
        EXPECT_EQ(engine.OpenFolder(engine.GetRecord(5)), nullptr);
        EXPECT_EQ(engine.LastError(), kListTooShort);
        EXPECT_EQ(engine.OpenFolder(engine.GetRecord(6)), nullptr);
        EXPECT_EQ(engine.LastError(), kNoItemList);
    }
}

TEST_F(ImageDBTest, UserAreaNotOf256BytesTakesBlobZero) {
    Writer w = OneFolder({Item{.name = "a.jpg"}});
    // With a user area of 16 bytes the index is taken from blob 0; the same five records as usual,
    // roots and volume, must come out.
    ASSERT_TRUE(w.Write(path, 16));
    ImageDBEngine engine;
    ASSERT_EQ(engine.Open(path), 0);
    Index* index = engine.GetIndex();
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->used, 5u);
    ASSERT_NE(engine.OpenFolder(engine.GetRecord(4)), nullptr);
}

// Roots the file lacks are made for the walk; nothing of that, nor of a look-up of an
// unknown name, reaches the file.
TEST_F(ImageDBTest, MissingRootsAndUnknownNamesLeaveTheFileUnchanged) {
    // This writer makes no roots, so the volume with parent -1 is record 0 and the only one in the
    // file.
    Writer w(false);
    w.Add(-1, "C:", kInUse | kRootOrVolume, kLocalVolume).items = {Item{.name = "a.jpg"}};
    ASSERT_TRUE(w.Write(path, kUserAreaSize, -1));
    // The bytes are taken before an engine has touched the file, to be compared once it is closed
    // again.
    const std::vector<char> before = FileBytes(path);
    {
        ImageDBEngine engine;
        ASSERT_EQ(engine.Open(path), 0);
        const BlockIndexRecord* top = engine.GetRoot(kTopRoot);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(RecordName(*top), "Root");
        for (int32_t kind : {kLocalGroup, kRemoteGroup, kRemovableGroup}) {
            const BlockIndexRecord* group = engine.GetRoot(kind);
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->kind, kind);
            // Comparing with the pointer obtained earlier also requires that records stay at their
            // address while further ones are made.
            EXPECT_EQ(engine.GetRecord(group->parent), top);
        }
        // The volume from the file and the four roots made in memory.
        EXPECT_EQ(engine.GetIndex()->used, 5u);
        ImageDBFolder* folder = engine.OpenFolder(engine.GetRecord(0));
        ASSERT_NE(folder, nullptr);
        IDBItemInfo info;
        // An unknown name does not fail. It gets an entry with default values, image type 1 and
        // data blob -1, and that entry counts as an item of the folder from then on, hence the 2
        // below.
        const IDBItem& unknown = folder->GetItemInfo("nothing.jpg", &info);
        EXPECT_EQ(info.size, 0u);
        EXPECT_EQ(info.imageType, 1u);
        EXPECT_EQ(info.dataBlob, -1);
        EXPECT_TRUE(unknown.strings[kCaption].empty());
        EXPECT_EQ(folder->ItemCount(), 2u);
        // Closing comes before the comparison, since a write held back until then would show only
        // afterwards.
        engine.Close();
    }
    EXPECT_EQ(FileBytes(path), before);
}

// Links that come back end a walk cleanly.
TEST_F(ImageDBTest, CyclesOfLinksEndCleanly) {
    // Two rings are built: the volumes 4 and 5 follow each other as siblings, and the folders 6
    // and 7 name each other as parent. A walk that waits for an end mark would not return from
    // either.
    Writer w;
    w.Volume(3, "E:", kRemovableVolume, "E:\\", "DISC1", 1);
    w.Volume(3, "F:", kRemovableVolume, "F:\\", "DISC2", 2);
    w.records[5].raw.nextSibling = 4;  // 4 -> 5 -> 4
    w.Add(4, "a").raw.parent = 7;
    w.Add(6, "b");  // 6's parent is 7, whose parent is 6
    w.records[6].raw.parent = 7;
    ASSERT_TRUE(w.Write(path));
    ImageDBEngine engine;
    ASSERT_EQ(engine.Open(path), 0);
    // A name that does not occur forces the search through the whole ring; it must end with null
    // after the volumes have been seen.
    EXPECT_EQ(engine.FindRemovableVolume("nothing"), nullptr);
    // The search compares the volume's identifier without regard to case, and the ring does not
    // keep it from reaching the second volume.
    EXPECT_EQ(engine.FindRemovableVolume("disc2"), engine.GetRecord(5));
    // Opening a folder follows its parents upwards, here 7, 6 and 7 again, so it is refused as a
    // broken tree.
    EXPECT_EQ(engine.OpenFolder(engine.GetRecord(7)), nullptr);
    EXPECT_EQ(engine.LastError(), kBadTree);
}

TEST(ImageDBHash, NameHashMatchesTheOldArithmetic) {
    // h = (h + 1) * toupper(c), wrapping: "ab" is ((0 + 1) * 65 + 1) * 66.
    EXPECT_EQ(HashName("ab"), 66u * 66u);
    EXPECT_EQ(HashName("AB"), HashName("ab"));
    // The byte E9 enters as a signed char, -23, and upper-casing leaves it alone: (0 + 1) * -23,
    // wrapped to 32 bits. Taken as unsigned it would be 233 and give another hash.
    EXPECT_EQ(HashName("\xe9"), uint32_t(-23));
}

// A file written by the Python script straight from the documented layout.
TEST_F(ImageDBTest, ReadsAFileWrittenFromTheDocumentedLayout) {
    int status = 0;
    // The script shares no code with the tests' writer, so an error that writer and reader have in
    // common would show here. Its error output is merged into the text, which the check below
    // prints if the script fails.
    const std::string out = cattest::RunCommand("/usr/bin/python3 " + std::string(LUMVUE_TEST_DATA) +
                                                    "/write_image_db.py " + path + " 2>&1",
                                                status);
    ASSERT_EQ(status, 0) << out;
    ImageDBEngine engine;
    ASSERT_EQ(engine.Open(path), 0) << engine.StoreResult();
    const BlockIndexRecord* local = engine.GetRoot(kLocalGroup);
    ASSERT_NE(local, nullptr);
    const BlockIndexRecord* volume = engine.GetRecord(local->firstChild);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(RecordRootPath(*volume), "C:\\");
    EXPECT_EQ(volume->serial, 0x1234ABCDu);
    // The folder is reached through the links and not by a fixed number, as the order of records
    // is the script's affair.
    ImageDBFolder* folder = engine.OpenFolder(engine.GetRecord(volume->firstChild));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->Path(), "Local\\C:\\Pictures");
    ASSERT_EQ(folder->ItemCount(), 2u);
    // The name is looked up in the file's own bytes, with é as the single byte E9.
    const IDBItem* a = folder->Find("caf\xe9.jpg");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->strings[kKeywords], "sun beach");
    EXPECT_EQ(a->info.width, 800);
    EXPECT_EQ(a->info.sortOrder, 4);
    EXPECT_EQ(a->info.dataHeight, 90u);
    const IDBItem* b = folder->Find("plain.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->info.size, 99u);
}

}  // namespace
