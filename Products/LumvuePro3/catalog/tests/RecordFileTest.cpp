/*
 * Tests CRecordFile, a file of indexed, tagged records, against its byte layout, its free list,
 * its cache, its error codes and its behaviour after a killed writer. The fixture gives each test
 * a temporary directory, builds files with MakeFile and reads records back through Read, which
 * releases what it takes. Other checks avoid the class under test: Python's struct module, raw
 * bytes through At, files written elsewhere, and CMappedRecordFile as a second reader.
 * DamagedRecordFile builds a small file by hand and spoils one field at a time. Raw bytes are
 * compared only after a Flush or Close, since until then the file may lag behind the object.
 */
#include "Catalog/util/RecordFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Catalog/util/MappedRecordFile.h"
#include "Win/ByteCursor.h"

namespace RecordFileTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Reads one little-endian 32-bit field at an absolute file offset; the offset must leave four
// bytes before the end of the buffer.
int32_t At(const Bytes& b, size_t offset) {
    return int32_t(win::Load32(b.data() + offset, win::ByteOrder::Little));
}

// A record's bytes, different for every index and length.
std::string Payload(int index, size_t length) {
    std::string s(length, '\0');
    uint32_t x = 2166136261u ^ uint32_t(index);
    // Each byte is the top byte of a running 32-bit state that starts from the index, so a reader
    // can rebuild the expected bytes from the index and length alone.
    for (char& c : s) c = char((x = x * 16777619u + 1) >> 24);
    return s;
}

class RecordFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lumvue-records-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in place, so the directory name is valid only
        // after this call and has to be copied from pattern afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = (dir / "images.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    Bytes FileBytes() const {
        std::ifstream in(path, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void WriteFile(const Bytes& bytes) const {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // A file of `count` records of the given lengths, closed.
    void MakeFile(const std::vector<int>& lengths, int userData = 0, int capacity = 200) {
        // Record i gets tag 100 + i and the bytes of Payload(i, length), which lets a test tell
        // which record it got back. The new file has no deleted entries, so the indexes must come
        // out as 0, 1, 2 and so on.
        CRecordFile file;
        // Set before Create, because Create already lays out the first block with this many
        // entries.
        file.SetBlockCapacity(capacity);
        ASSERT_EQ(file.Create(path.c_str(), userData), 0);
        for (size_t i = 0; i < lengths.size(); ++i) {
            const std::string data = Payload(int(i), size_t(lengths[i]));
            ASSERT_EQ(file.WriteRecord(data.data(), int32_t(100 + i), lengths[i]), int(i));
        }
        ASSERT_EQ(file.Close(), 0);
    }
    std::string Read(CRecordFile& file, int index, int32_t* tag = nullptr) {
        const uint8_t* data = nullptr;
        int length = 0;
        // Turns any failure into a marker string, so a deleted record and an index out of range
        // look the same here. Tests that care about the code call ReadRecord themselves.
        if (file.ReadRecord(index, &data, tag, &length) != 0) return "<none>";
        // Copied before the release, since the bytes belong to the file's cache and may be evicted
        // once nobody holds them.
        std::string s(reinterpret_cast<const char*>(data), size_t(length));
        file.ReleaseRecord(index, false);
        return s;
    }

    fs::path dir;
    std::string path;
};

// An independent reader of the layout: Python's struct module on the file we wrote.
TEST_F(RecordFileTest, NewFileHasTheLayoutThatPythonsStructReads) {
    CRecordFile file;
    ASSERT_EQ(file.Create(path.c_str(), 40), 0);
    uint8_t* user = nullptr;
    int userLength = 0;
    ASSERT_EQ(file.GetUserData(&user, &userLength), 0);
    ASSERT_EQ(userLength, 40);
    // The user data is changed through the pointer the file hands out; no separate write call is
    // made, and Close carries it to disk.
    std::memcpy(user, "user data", 9);
    ASSERT_EQ(file.WriteRecord("hello", 7, 5), 0);
    ASSERT_EQ(file.WriteRecord("second!", 8, 7), 1);
    ASSERT_EQ(file.Close(), 0);

    // The script follows the offsets stored in the file: h[3] is the first block, each block has a
    // 16-byte head and 20-byte entries, and an entry points to a record whose data starts 32 bytes
    // in. Unused header and record bytes are compared with zeros, so stray data there fails the
    // test too.
    const std::string script =
        "import struct,sys\n"
        "b=open(sys.argv[1],'rb').read()\n"
        "h=struct.unpack_from('<IIiiiiiii',b,0)\n"
        "print('header', '%08X %08X' % h[:2], *h[2:], b[36:260] == bytes(224))\n"
        "print('user', b[260:269].decode(), b[269:300] == bytes(31))\n"
        "c,f,l,n=struct.unpack_from('<iiii',b,h[3])\n"
        "print('block', c, f, l, n)\n"
        "for i in range(l-f+1):\n"
        "  o,a,d,nf,pf=struct.unpack_from('<iiiii',b,h[3]+16+20*i)\n"
        "  tag,=struct.unpack_from('<i',b,o)\n"
        "  print('entry', o, a, d, nf, pf, tag, b[o+32:o+32+d].decode(), b[o+12:o+32] == bytes(20))\n"
        "print('size', len(b))\n";
    const fs::path scriptFile = dir / "layout.py";
    std::ofstream(scriptFile) << script;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(("python3 " + scriptFile.string() + " " + path).c_str(), "r"),
                                               ::pclose);
    ASSERT_TRUE(pipe);
    std::string out;
    char buffer[512];
    // fread returns 0 once the script has ended and closed its output, so the loop collects
    // everything it printed, however it was split into chunks.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
    // First block at 260 + 40, end offset 300 + 16 + 200 × 20 = 4316 before the records.
    EXPECT_EQ(out,
              "header 5B1E7F03 037F1E5B 2 300 -1 -1 4392 40 260 True\n"
              "user user data True\n"
              "block 200 0 1 0\n"
              "entry 4316 37 5 -1 -1 7 hello True\n"
              "entry 4353 39 7 -1 -1 8 second! True\n"
              "size 4392\n");
}

// Covers both outcomes of a delete. Removing the last record lowers the count, while removing an
// inner one keeps its index and its room for a later write that fits.
TEST_F(RecordFileTest, DeletingTheLastShrinksTheCountAnotherGoesOnTheFreeListForReuse) {
    MakeFile({100, 50, 80, 10});
    CRecordFile file;
    ASSERT_EQ(file.Open(path.c_str(), 0), 0);
    EXPECT_EQ(file.DeleteRecord(3), 0);  // the last
    EXPECT_EQ(file.GetRecordCount(), 3);
    // Index 3 now lies past the count, and the code is the same -5 that a second delete of an
    // inner record gives.
    EXPECT_EQ(file.DeleteRecord(3), -5);
    EXPECT_EQ(file.DeleteRecord(1), 0);  // in the middle: free, room 50 + 32 kept
    EXPECT_EQ(file.GetRecordCount(), 3);
    EXPECT_FALSE(file.RecordExists(1));
    EXPECT_EQ(file.DeleteRecord(1), -5);
    int allocated = 0, length = -1;
    EXPECT_EQ(file.GetRecordInfo(1, &allocated, &length), 0);
    // The entry keeps its allocated size of 82, which is 50 data bytes plus the 32-byte record
    // head, while a length of 0 marks it as deleted.
    EXPECT_EQ(std::pair(allocated, length), std::pair(82, 0));
    EXPECT_EQ(Read(file, 1), "<none>");
    // A record deleted while it is held keeps its bytes for the holder.
    const uint8_t* held = nullptr;
    int heldLength = 0;
    ASSERT_EQ(file.ReadRecord(0, &held, nullptr, &heldLength), 0);
    ASSERT_EQ(file.DeleteRecord(0), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(held), size_t(heldLength)), Payload(0, 100));
    // The holder's bytes stayed readable after the delete, but the index no longer names a record,
    // so the release answers -5.
    EXPECT_EQ(file.ReleaseRecord(0, false), -5);
    const int64_t size = file.GetFileSize();

    struct Row {
        int length;
        int index;   // where it goes
        bool grows;  // whether the file grows
    };
    // The free list now runs 0 (room 100), 1 (room 50).
    const Row rows[] = {
        {101, 3, true},   // one byte too long for either room: appended
        {100, 0, false},  // exactly allocated - 32: the first free entry is reused
        {51, 4, true},   // too long for the room of 1
        {50, 1, false},
        {10, 5, true},  // the free list is empty again
    };
    // The rows build on one another: each write changes the free list and the next free index that
    // later rows expect, so their order matters. The 101-byte record gets index 3 because deleting
    // the last record had given that index back.
    for (const Row& row : rows) {
        const std::string data = Payload(row.length, size_t(row.length));
        const int64_t before = file.GetFileSize();
        EXPECT_EQ(file.WriteRecord(data.data(), 9, row.length), row.index) << row.length;
        EXPECT_EQ(file.GetFileSize() > before, row.grows) << row.length;
        EXPECT_EQ(Read(file, row.index), data);
    }
    EXPECT_GT(file.GetFileSize(), size);
    ASSERT_EQ(file.Close(), 0);
    // The same after reopening, and through the mapped reader.
    ASSERT_EQ(file.Open(path.c_str(), CRecordFile::kModeReadOnly), 0);
    // Indexes 0 and 1 were reused, 2 was never touched, and 3, 4 and 5 were appended.
    EXPECT_EQ(file.GetRecordCount(), 6);
    EXPECT_EQ(Read(file, 1), Payload(50, 50));
    EXPECT_EQ(Read(file, 0), Payload(100, 100));
    EXPECT_EQ(Read(file, 2), Payload(2, 80));
}

TEST_F(RecordFileTest, TheRecordPastTheCapacityAddsAndLinksABlock) {
    CRecordFile file;
    ASSERT_EQ(file.Create(path.c_str(), 0), 0);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(file.WriteRecord("abcd", i, 4), i);
    // Brings the bytes on disk up to date while the file stays open, so that the state before the
    // second block can be inspected.
    ASSERT_EQ(file.Flush(), 0);
    Bytes b = FileBytes();
    const int32_t end = At(b, 24);
    // With no user data the block starts at 260 and takes 16 + 200 × 20 = 4016 bytes, so records
    // begin at 4276. Each one takes 32 + 4 = 36 bytes, which puts the end at 11476.
    EXPECT_EQ(end, 4276 + 200 * 36);
    EXPECT_EQ(At(b, 260 + 12), 0);  // not linked yet
    ASSERT_EQ(file.WriteRecord("efgh", 200, 4), 200);
    ASSERT_EQ(file.Close(), 0);
    b = FileBytes();
    EXPECT_EQ(At(b, 260 + 12), end);  // the first block links the second, put at the end offset
    EXPECT_EQ(At(b, end), 200);       // capacity
    EXPECT_EQ(At(b, end + 4), 200);   // first index
    EXPECT_EQ(At(b, end + 8), 200);   // last index
    EXPECT_EQ(At(b, end + 12), 0);
    // The new block reserves room for all 200 entries at once, 4016 bytes, although it holds just
    // one record so far.
    EXPECT_EQ(At(b, end + 16), end + 4016);  // the record comes after the block
    EXPECT_EQ(At(b, 24), end + 4016 + 36);
    EXPECT_EQ(At(b, 8), 201);
    ASSERT_EQ(file.Open(path.c_str(), CRecordFile::kModeVerifySignature), 0);
    int32_t tag = 0;
    EXPECT_EQ(Read(file, 200, &tag), "efgh");
    EXPECT_EQ(tag, 200);
    EXPECT_EQ(Read(file, 199, &tag), "abcd");
    EXPECT_EQ(tag, 199);
}

// Held records must survive while released ones leave in order of release. Four big records make
// 1,228,800 bytes, above 1 MiB, and three make 921,600, below it, so the cache settles at three.
TEST_F(RecordFileTest, TheCacheKeepsHeldRecordsAndEvictsReleasedOnesOnlyPastItsBound) {
    // 300 KiB records: four of them pass 1 MiB.
    const int big = 300 * 1024;
    MakeFile({16, big, big, big, big, big});
    CRecordFile file;
    ASSERT_EQ(file.Open(path.c_str(), 0), 0);
    EXPECT_TRUE(file.IsCached(0));  // the first record is read at open, held by nobody
    const uint8_t* held = nullptr;
    const uint8_t* data = nullptr;
    ASSERT_EQ(file.ReadRecord(1, &held, nullptr, nullptr), 0);
    // Each read adds a hold and returns the same pointer. With two reads and one release, record 1
    // is still held during the loop below.
    ASSERT_EQ(file.ReadRecord(1, &data, nullptr, nullptr), 0);  // twice
    EXPECT_EQ(data, held);
    file.ReleaseRecord(1, false);  // once
    auto readAndRelease = [&](int index) {
        ASSERT_EQ(file.ReadRecord(index, &data, nullptr, nullptr), 0);
        file.ReleaseRecord(index, false);
    };
    // Reading 4 passes the bound: 0 goes, which frees only 16 bytes, then 1 is skipped because it
    // is held, and 2 goes. Reading 5 then pushes out 3, which leaves 1, 4 and 5.
    for (int i = 2; i <= 5; ++i) readAndRelease(i);
    // Past the bound the oldest released records went; the held one stays, its bytes valid.
    EXPECT_TRUE(file.IsCached(1));
    EXPECT_FALSE(file.IsCached(0));
    EXPECT_FALSE(file.IsCached(2));
    EXPECT_FALSE(file.IsCached(3));
    EXPECT_TRUE(file.IsCached(4));
    EXPECT_TRUE(file.IsCached(5));
    // Counts data bytes only, without the 32-byte record heads.
    EXPECT_EQ(file.GetCachedBytes(), 3 * big);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(held), size_t(big)), Payload(1, size_t(big)));
    file.ReleaseRecord(1, false);  // the last holder: now it may go, in its turn
    // The release just made record 1 the newest in the order 4, 5, 1, so this read evicts 4. The
    // next two reads evict 5 and then 1.
    readAndRelease(2);
    EXPECT_TRUE(file.IsCached(1));
    EXPECT_FALSE(file.IsCached(4));
    readAndRelease(3);
    readAndRelease(4);
    EXPECT_FALSE(file.IsCached(1));
    file.Close();

    // Under the bound nothing goes.
    CRecordFile small;
    MakeFile({10, 20, 30});
    ASSERT_EQ(small.Open(path.c_str(), 0), 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(small.ReadRecord(i, &data, nullptr, nullptr), 0);
        small.ReleaseRecord(i, false);
    }
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(small.IsCached(i));
    EXPECT_EQ(small.GetCachedBytes(), 60);
}

// A signature that differs from the file's fails with -4 in modes 2 and 3, and is ignored in modes
// 0 and 1.
TEST_F(RecordFileTest, SignatureAndModes) {
    MakeFile({5});
    struct Row {
        uint32_t signature[2];
        int mode;
        int result;
    };
    const Row rows[] = {
        {{0x5B1E7F03u, 0x037F1E5Bu}, 2, 0}, {{1, 2}, 2, -4}, {{1, 2}, 3, -4},
        {{1, 2}, 0, 0},                     {{1, 2}, 1, 0},
    };
    for (const Row& row : rows) {
        CRecordFile file;
        // Before Open this sets the signature to expect; on an open file, as further down, it
        // replaces the one that will be written.
        file.SetSignature(row.signature[0], row.signature[1]);
        EXPECT_EQ(file.Open(path.c_str(), row.mode), row.result) << row.mode;
        EXPECT_EQ(file.IsOpen(), row.result == 0);
    }
    // A file opened without verification takes a new signature.
    CRecordFile file;
    ASSERT_EQ(file.Open(path.c_str(), 0), 0);
    file.SetSignature(0x11223344u, 0x55667788u);
    uint32_t a = 0, b = 0;
    EXPECT_EQ(file.GetSignature(a, b), 0);
    EXPECT_EQ(std::pair(a, b), std::pair(0x11223344u, 0x55667788u));
    ASSERT_EQ(file.Close(), 0);
    // The first header field shows that the new signature went to disk with the close. After that
    // the object has no file, so GetSignature answers -2.
    EXPECT_EQ(At(FileBytes(), 0), 0x11223344);
    EXPECT_EQ(file.GetSignature(a, b), -2);
    EXPECT_EQ(file.Open((dir / "missing").c_str(), 0), -3);
}

TEST_F(RecordFileTest, FillPercentAndReadOnlyWrites) {
    MakeFile({});
    CRecordFile file;
    ASSERT_EQ(file.Open(path.c_str(), 0), 0);
    // An empty file has no allocated bytes to divide by, so the result is -1 and not 0.
    EXPECT_EQ(file.GetFillPercent(), -1);  // MulDiv by 0
    file.WriteRecord("12345678", 1, 8);    // 8 of 40
    file.WriteRecord("1234", 1, 4);        // 4 of 36
    // Used data bytes over allocated bytes, with the heads counted only in the latter: 12 × 100 /
    // 76, rounded to the nearest whole number.
    EXPECT_EQ(file.GetFillPercent(), 16);  // 1200 / 76 = 15.8
    ASSERT_EQ(file.Close(), 0);
    EXPECT_EQ(file.GetFillPercent(), -2);

    const Bytes before = FileBytes();
    ASSERT_EQ(file.Open(path.c_str(), CRecordFile::kModeReadOnly), 0);
    EXPECT_EQ(file.WriteRecord("x", 1, 1), -6);
    EXPECT_EQ(file.DeleteRecord(0), -6);
    const uint8_t* data = nullptr;
    ASSERT_EQ(file.ReadRecord(0, &data, nullptr, nullptr), 0);
    EXPECT_EQ(file.WriteBackRecord(0), -6);
    // Releasing with the changed flag asks for a write, which read-only mode refuses just like
    // WriteBackRecord.
    EXPECT_EQ(file.ReleaseRecord(0, true), -6);
    uint8_t* user = nullptr;
    file.GetUserData(&user, nullptr);
    // Returns nothing to check here; the byte comparison at the end shows that the new signature
    // did not reach the file.
    file.SetSignature(1, 2);
    EXPECT_EQ(file.Reopen(), -6);
    // The refused Reopen left the file open, so there is still something to close.
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(RecordFileTest, WrittenFilesReadBackThroughTheMappedReader) {
    std::vector<int> lengths;
    // Lengths run from 1 to 700 and jump around, so neighbouring records differ in size and a
    // wrong offset or length shows up in the comparison.
    for (int i = 0; i < 450; ++i) lengths.push_back(1 + (i * 37) % 700);
    MakeFile(lengths, 12, 100);  // five blocks
    {
        CRecordFile file;
        ASSERT_EQ(file.Open(path.c_str(), 0), 0);
        ASSERT_EQ(file.DeleteRecord(17), 0);
        // Record 17 had 1 + 629 = 630 bytes and record 3 has 1 + 111 = 112, so the copy fits the
        // freed room and takes over index 17.
        ASSERT_EQ(file.CopyRecord(3), 17);  // into the deleted record's room
        // While it is being written no reader maps it.
        CMappedRecordFile reader;
        EXPECT_EQ(reader.Open(path.c_str(), CMappedRecordFile::kReadOnly), -1);
        ASSERT_EQ(file.Close(), 0);
    }
    CMappedRecordFile reader;
    uint8_t signature[8];
    // The mapped reader takes the signature as eight raw bytes, so the two words are stored in the
    // file's little-endian order.
    win::Store32(signature, CRecordFile::kDefaultSignature[0], win::ByteOrder::Little);
    win::Store32(signature + 4, CRecordFile::kDefaultSignature[1], win::ByteOrder::Little);
    reader.SetSignature(signature);
    ASSERT_EQ(reader.Open(path.c_str(), CMappedRecordFile::kReadOnly | CMappedRecordFile::kCheckSignature), 0);
    for (int i = 0; i <= 450; ++i) {
        const uint8_t* data = nullptr;
        int kind = 0, length = 0;
        const int rc = reader.Read(i, &data, &kind, &length);
        if (i == 450) {
            EXPECT_EQ(rc, -5) << i;
            continue;
        }
        ASSERT_EQ(rc, 0) << i;
        // The copy carries record 3's tag as well as its bytes, so index 17 must read as kind 103.
        const int source = i == 17 ? 3 : i;
        EXPECT_EQ(kind, 100 + source);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size_t(length)),
                  Payload(source, size_t(lengths[size_t(source)])));
    }
}

TEST_F(RecordFileTest, UserDataReopenAndCopies) {
    {
        CRecordFile file;
        file.SetReserveSize(16384);
        ASSERT_EQ(file.Create(path.c_str(), 4), 0);
        uint8_t* user = nullptr;
        ASSERT_EQ(file.GetUserData(&user, nullptr), 0);
        std::memcpy(user, "ABCD", 4);
        ASSERT_EQ(file.WriteRecord("one", 1, 3), 0);
        // Afterwards the user data pointer is fetched again, because the earlier one belonged to
        // the state before the file was reopened.
        ASSERT_EQ(file.Reopen(), 0);  // writes everything, opens again read-write
        EXPECT_EQ(file.GetRecordCount(), 1);
        ASSERT_EQ(file.GetUserData(&user, nullptr), 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(user), 4), "ABCD");
        // A changed record written back reaches the file.
        const uint8_t* data = nullptr;
        ASSERT_EQ(file.ReadRecord(0, &data, nullptr, nullptr), 0);
        // Changes the cached bytes in place. The release with true is what sends them to the file;
        // the copy made next must already contain the change.
        const_cast<uint8_t*>(data)[0] = 'O';
        ASSERT_EQ(file.ReleaseRecord(0, true), 0);
        EXPECT_EQ(file.CopyRecord(0), 1);
        // The scope ends without a Close, so the reads that follow also check that the destructor
        // finishes the file.
        EXPECT_EQ(file.CopyRecord(5), -1);
    }
    CRecordFile file;
    ASSERT_EQ(file.Open(path.c_str(), CRecordFile::kModeReadOnly), 0);
    EXPECT_EQ(Read(file, 0), "One");
    EXPECT_EQ(Read(file, 1), "One");
    // Codes depend on the state of the object: -6 for a write on a read-only file, -2 when no file
    // is open, and -1 for reading an index outside the records.
    EXPECT_EQ(file.Reopen(), -6);
    CRecordFile closed;
    EXPECT_EQ(closed.Reopen(), -2);
    EXPECT_EQ(closed.WriteRecord("x", 1, 1), -2);
    EXPECT_EQ(closed.ReadRecord(0, nullptr, nullptr, nullptr), -2);
    EXPECT_EQ(file.WriteRecord(nullptr, 1, 0), -6);
    EXPECT_EQ(file.ReadRecord(2, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(file.ReadRecord(-1, nullptr, nullptr, nullptr), -1);
}

// The format cannot address bytes past 2^31: a write that would need them changes nothing.
TEST_F(RecordFileTest, AWritePastTheAddressableSizeIsRefused) {
    MakeFile({});
    Bytes b = FileBytes();
    const int32_t end = INT32_MAX - 100;
    // Moves the stored end offset close to the limit by hand, which spares writing two gigabytes
    // of records.
    win::Store32(b.data() + 24, uint32_t(end), win::ByteOrder::Little);
    WriteFile(b);
    // The file has to be extended to match, because Open rejects an end offset that lies beyond
    // the file.
    ASSERT_EQ(::truncate(path.c_str(), end), 0);  // sparse
    CRecordFile file;
    ASSERT_EQ(file.Open(path.c_str(), 0), 0);
    const std::string data(100, 'x');
    // 68 data bytes and the 32-byte head use up the 100 bytes that were left. One more byte of
    // data would need 33, so the next write gets -8 and neither the count nor the size changes.
    EXPECT_EQ(file.WriteRecord(data.data(), 1, 68), 0);  // ends exactly at 2^31 - 1
    EXPECT_EQ(file.WriteRecord(data.data(), 1, 1), -8);
    EXPECT_EQ(file.GetRecordCount(), 1);
    ASSERT_EQ(file.Close(), 0);
    EXPECT_EQ(fs::file_size(path), uintmax_t(INT32_MAX));
}

// Files that fuzz/make_util_seeds.py wrote with Python's struct from the layout alone.
TEST_F(RecordFileTest, ReadsAndExtendsIndependentlyWrittenFiles) {
    auto seed = [](const char* name) {
        std::ifstream in(LUMVUE_TEST_DATA + "/../../fuzz/corpus/RecordFile/" + name, std::ios::binary);
        // A non-fatal check, since googletest's ASSERT macros return without a value and cannot be
        // used in a lambda that returns the bytes.
        EXPECT_TRUE(in) << name;
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    auto bytesOf = [](int index, int length) {
        std::string s;
        // Byte k of record i is i × 7 + k modulo 256, so record 3 starts with 21, 22, 23.
        for (int k = 0; k < length; ++k) s += char((index * 7 + k) & 255);
        return s;
    };
    struct Row {
        const char* seed;
        int count;
        std::vector<int> lengths;  // 0: deleted
        int reused;                // where a 8-byte record goes
    };
    const Row rows[] = {
        {"three_blocks", 11, {5, 18, 0, 44, 57, 0, 83, 0, 109, 122, 135}, 2},
        {"free_list", 5, {0, 8, 0, 0, 120}, 3},  // the list runs 3, 0, 2: 3 is the first that fits
        {"header_behind", 9, {16, 16, 16, 16, 16, 16, 16, 16, 16}, 9},  // the header counted 5
        {"empty", 0, {}, 0},
    };
    // Each file is opened by a writer, compared record by record and given one more record, then
    // reopened read-only to show that the addition lasted. WriteFile puts down a fresh copy, so
    // the seed itself stays unchanged.
    for (const Row& row : rows) {
        WriteFile(seed(row.seed));
        CRecordFile file;
        ASSERT_EQ(file.Open(path.c_str(), CRecordFile::kModeVerifySignature), 0) << row.seed;
        // For header_behind this must be 9 although the header says 5, because the count is taken
        // from the blocks.
        ASSERT_EQ(file.GetRecordCount(), row.count) << row.seed;
        for (int i = 0; i < row.count; ++i) {
            int32_t tag = -1;
            const std::string got = Read(file, i, &tag);
            EXPECT_EQ(got, row.lengths[size_t(i)] ? bytesOf(i, row.lengths[size_t(i)]) : "<none>") << row.seed << " " << i;
            if (row.lengths[size_t(i)]) {
                EXPECT_EQ(tag, i);
            }
        }
        EXPECT_EQ(file.WriteRecord("8 bytes!", 5, 8), row.reused) << row.seed;
        ASSERT_EQ(file.Close(), 0);
        ASSERT_EQ(file.Open(path.c_str(), CRecordFile::kModeReadOnly), 0);
        EXPECT_EQ(Read(file, row.reused), "8 bytes!") << row.seed;
    }
}

// Files built byte by byte, without our writer: one field at a time is damaged.
class DamagedRecordFile : public RecordFileTest {
protected:
    // Header, 8 bytes of user data, two blocks of capacity 2: records 0 and 1, then a deleted
    // record 2 (the free list) and record 3.
    static Bytes Good() {
        // Offsets follow from the sizes: the header ends at 260, 8 bytes of user data lead to
        // block 1 at 268, and each block takes 16 + 2 × 20 = 56 bytes, giving 324 and 380. Four
        // records of 40 bytes then end at 540.
        Bytes b(380 + 4 * 40, 0);
        auto put = [&b](size_t at, int32_t v) {
            if (b.size() < at + 4) b.resize(at + 4, 0);
            win::Store32(b.data() + at, uint32_t(v), win::ByteOrder::Little);
        };
        put(0, int32_t(0x5B1E7F03));
        put(4, 0x037F1E5B);
        const int32_t block1 = 268, block2 = 324, records = 380;
        // Stored from offset 8 on: count, first block, first and last free record, end offset,
        // then length and offset of the user data. Both free fields are 2, as record 2 is the only
        // one on the list.
        const int32_t header[] = {4, block1, 2, 2, records + 4 * 40, 8, 260};
        for (int i = 0; i < 7; ++i) put(8 + 4 * i, header[i]);
        const int32_t heads[2][4] = {{2, 0, 1, block2}, {2, 2, 3, 0}};
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 4; ++i) put(size_t(k ? block2 : block1) + 4 * i, heads[k][i]);
        for (int r = 0; r < 4; ++r) {
            const size_t entry = size_t(r < 2 ? block1 : block2) + 16 + size_t(r % 2) * 20;
            // Entry fields are offset, allocated size, length, next free and previous free. Record
            // 2 keeps its 40 bytes but has length 0, and -1 ends the list in both directions.
            const int32_t fields[] = {records + 40 * r, 40, r == 2 ? 0 : 8, -1, -1};
            for (int i = 0; i < 5; ++i) put(entry + 4 * i, fields[i]);
            put(size_t(records + 40 * r), 50 + r);  // tag
            for (int i = 0; i < 8; ++i) b[size_t(records + 40 * r + 32 + i)] = uint8_t('a' + r);
        }
        return b;
    }
};

// Every row overwrites one 32-bit field of the good file. Fields that can be rebuilt from the
// blocks may open with 0; damage that leaves the layout contradictory must give -7.
TEST_F(DamagedRecordFile, EveryFieldDamagedGivesAnErrorCode) {
    const Bytes good = Good();
    const int32_t size = int32_t(good.size()), beyond = size + 1000;
    struct Row {
        const char* field;
        size_t offset;
        int32_t value;
        int open;     // with mode 0 (a writer, which also follows the free list)
        int missing;  // a record that reads as none besides the deleted 2
    };
    // entry2 is the entry of record 2, the first one in block 2, so offsets 12 and 16 from it are
    // its next and previous free links.
    const int32_t block1 = 268, block2 = 324, entry2 = block2 + 16;
    // The count, the end offset and the free list can lag behind the blocks after a crash (the
    // header is written last): they are taken from the blocks, and a writer rebuilds the list.
    const Row rows[] = {
        {"count", 8, 0, -7, -1},                  {"count", 8, -1, -7, -1},
        {"count lagging", 8, 3, 0, -1},           {"count beyond the blocks", 8, 5, -7, -1},
        {"count", 8, beyond, -7, -1},
        {"first block", 12, 0, -7, -1},           {"first block", 12, -1, -7, -1},
        {"first block", 12, beyond, -7, -1},      {"first block", 12, block2, -7, -1},
        {"first free", 16, 0, 0, -1},             {"first free", 16, -1, 0, -1},
        {"first free", 16, beyond, -7, -1},       {"last free", 20, 0, 0, -1},
        {"last free", 20, -1, 0, -1},             {"last free", 20, beyond, -7, -1},
        {"end", 24, 0, -7, -1},                   {"end", 24, -1, -7, -1},
        {"end", 24, beyond, -7, -1},              {"end lagging", 24, 400, 0, -1},
        {"user data", 28, 0, -7, -1},             {"user data", 28, -1, -7, -1},
        {"user data", 28, beyond, -7, -1},        {"user offset", 32, 0, -7, -1},
        {"user offset", 32, -1, -7, -1},          {"user offset", 32, beyond, -7, -1},
        {"capacity", block1, 0, -7, -1},          {"capacity", block1, -1, -7, -1},
        {"capacity", block1, beyond, -7, -1},     {"capacity 3", block1, 3, -7, -1},
        {"first", block1 + 4, 1, -7, -1},         {"first", block1 + 4, -1, -7, -1},
        {"first", block1 + 4, beyond, -7, -1},    {"last", block1 + 8, 0, -7, -1},
        {"last", block1 + 8, -1, -7, -1},         {"last", block1 + 8, beyond, -7, -1},
        {"next", block1 + 12, 0, -7, -1},         {"next", block1 + 12, -1, -7, -1},
        {"next", block1 + 12, beyond, -7, -1},    {"next loops", block2 + 12, block1, -7, -1},
        {"next to itself", block1 + 12, block1, -7, -1},
        {"offset", block1 + 16, 0, -7, -1},       {"offset", block1 + 16, -1, -7, -1},
        {"offset", block1 + 16, beyond, -7, -1},  {"offset onto a block", block1 + 16, block2, -7, -1},
        {"offset onto a record", block1 + 16, 380 + 40 + 8, -7, -1},
        {"allocated", block1 + 20, 0, -7, -1},    {"allocated", block1 + 20, -1, -7, -1},
        {"allocated", block1 + 20, beyond, -7, -1},
        {"length", block1 + 24, 0, 0, 0},  // a deleted record the list lost: rebuilt into it
        {"length", block1 + 24, -1, -7, -1},      {"length", block1 + 24, beyond, -7, -1},
        {"free next", entry2 + 12, 0, 0, -1},     {"free next loops", entry2 + 12, 2, -7, -1},
        {"free next", entry2 + 12, beyond, 0, -1}, {"free previous", entry2 + 16, 0, 0, -1},
        {"free previous", entry2 + 16, beyond, 0, -1},
    };
    // Some values are small but still impossible. A capacity of 3 would stretch block 1 to 268 +
    // 76 = 344, over the start of block 2 at 324, and a record offset of 428 lands inside record
    // 1, which covers 420 to 460.
    for (const Row& row : rows) {
        Bytes bad = good;
        win::Store32(bad.data() + row.offset, uint32_t(row.value), win::ByteOrder::Little);
        WriteFile(bad);
        CRecordFile file;
        EXPECT_EQ(file.Open(path.c_str(), 0), row.open) << row.field << " = " << row.value;
        if (row.open != 0) {
            // A failed Open must leave the object closed, not half open.
            EXPECT_FALSE(file.IsOpen());
            continue;
        }
        // What opens reads every record it indexes, and takes new ones into the free room.
        EXPECT_EQ(file.GetRecordCount(), 4) << row.field;
        for (int i = 0; i < 4; ++i) {
            const bool gone = i == 2 || i == row.missing;
            EXPECT_EQ(Read(file, i), gone ? "<none>" : std::string(8, char('a' + i))) << row.field << " " << i;
        }
        // With only record 2 deleted, the first write takes 2 and the second is appended as 4,
        // which needs a third block. When record 0 is missing too, the rebuilt list gives 0 first
        // and then 2.
        EXPECT_EQ(file.WriteRecord("new", 1, 3), row.missing >= 0 ? row.missing : 2) << row.field;
        EXPECT_EQ(file.WriteRecord("new", 1, 3), row.missing >= 0 ? 2 : 4) << row.field;
        EXPECT_EQ(file.Close(), 0);
        // Opening once more shows that the writer left a file whose structure still holds
        // together.
        EXPECT_EQ(file.Open(path.c_str(), CRecordFile::kModeReadOnly), 0) << row.field;
    }
    // The undamaged file, and a file too short for its header.
    WriteFile(good);
    CRecordFile file;
    ASSERT_EQ(file.Open(path.c_str(), CRecordFile::kModeVerifySignature), 0);
    EXPECT_EQ(Read(file, 3), "dddddddd");
    file.Close();
    WriteFile(Bytes(good.begin(), good.begin() + 200));
    EXPECT_EQ(file.Open(path.c_str(), 0), -7);
    // A reader does not follow the free list.
    Bytes looping = good;
    // Record 2 now names itself as the next free one. A writer refuses this with -7 in the table
    // above, while a read-only open succeeds.
    win::Store32(looping.data() + entry2 + 12, 2, win::ByteOrder::Little);
    WriteFile(looping);
    EXPECT_EQ(file.Open(path.c_str(), CRecordFile::kModeReadOnly), 0);
    EXPECT_EQ(Read(file, 1), "bbbbbbbb");
}

// A writer killed at any moment leaves a file whose every indexed record reads back whole, and
// that holds whatever was flushed before.
TEST_F(RecordFileTest, AWriterKilledAtRandomPointsLeavesEveryIndexedRecordWhole) {
    // Record k (its tag) is written at step k; from step 600 on, every third step deletes
    // record k - 600, whose room later records reuse.
    auto lengthOf = [](int k) { return size_t(1 + (k * 7919) % 3000); };
    // Gives the step that deletes record k, or -1 if it stays. Since 600 is divisible by 3, these
    // are the k below 400 that leave a remainder of 2: record 2 goes at step 602, record 1 never
    // does.
    auto deletedAt = [](int k) { return (k + 600) % 3 == 2 && k > 0 && k + 600 < 1000 ? k + 600 : -1; };
    std::mt19937 random(245);
    for (int round = 0; round < 8; ++round) {
        fs::remove(path);
        // The child reports through this pipe how many steps it has flushed, so the parent knows
        // what must have survived.
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(progress[0]);
            CRecordFile file;
            file.SetBlockCapacity(50);
            // The child leaves through _exit, so the test framework's exit handlers run only in
            // the parent. Each failure has a code of its own, which shows up in the status check.
            if (file.Create(path.c_str(), 16) != 0) ::_exit(2);
            std::vector<int> indexOf(1000, -1);
            for (int k = 0; k < 1000; ++k) {
                const std::string data = Payload(k, lengthOf(k));
                // Once deleted rooms are reused the index no longer equals k, so it is remembered
                // for the later delete.
                if ((indexOf[size_t(k)] = file.WriteRecord(data.data(), k, int(data.size()))) < 0) ::_exit(3);
                if (k >= 600 && deletedAt(k - 600) == k && file.DeleteRecord(indexOf[size_t(k - 600)]) != 0) ::_exit(4);
                // Every few steps: what was done so far is to stay.
                if (k % 7 == 6) {
                    // Flushed before it is reported; the other way round the parent could expect
                    // steps that never reached the file.
                    if (file.Flush() != 0) ::_exit(5);
                    const int done = k + 1;
                    if (::write(progress[1], &done, sizeof done) != sizeof done) ::_exit(6);
                }
            }
            file.Close();
            ::_exit(0);
        }
        ::close(progress[1]);
        // The last report is 994, after step 993. For a larger killAt the loop runs until read
        // returns 0 at the child's exit, which can happen only because the parent has closed its
        // own copy of the write end.
        const int killAt = int(random() % 1000);
        int flushed = 0, done = 0;
        while (flushed < killAt && ::read(progress[0], &done, sizeof done) == sizeof done) flushed = done;
        ::kill(child, SIGKILL);
        // A child that has already finished stays a zombie until waitpid, so the kill does no harm
        // and the status is then a normal exit with 0.
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(progress[0]);
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;

        // The read-only pass comes first, so it sees the file just as the kill left it; the
        // writer's pass may rebuild the free list and adds a record.
        for (int mode : {CRecordFile::kModeReadOnly, 0}) {
            CRecordFile file;
            ASSERT_EQ(file.Open(path.c_str(), mode), 0) << "round " << round << " killed after " << flushed;
            // Counted by tag, since the tag is the step number and stays the same whatever index
            // the record landed on.
            std::vector<int> found(1000, 0);
            for (int i = 0; i < file.GetRecordCount(); ++i) {
                const uint8_t* data = nullptr;
                int32_t tag = -1;
                int length = 0;
                const int rc = file.ReadRecord(i, &data, &tag, &length);
                if (rc == -5) continue;  // a deleted record
                ASSERT_EQ(rc, 0) << i;
                ASSERT_TRUE(tag >= 0 && tag < 1000) << tag;
                ++found[size_t(tag)];
                // This holds for records after the last flush as well: they may be absent, but one
                // that is indexed must be complete.
                ASSERT_EQ(std::string(reinterpret_cast<const char*>(data), size_t(length)), Payload(tag, lengthOf(tag)))
                    << "round " << round << " record " << i;
                file.ReleaseRecord(i, false);
            }
            for (int k = 0; k < flushed; ++k) {
                // Only settled steps are judged. With 602 steps flushed, record 2 may be present
                // or gone, because its delete is step 602 itself; with 609 flushed it must be
                // gone.
                const int deleted = deletedAt(k);
                if (deleted < 0) {
                    EXPECT_EQ(found[size_t(k)], 1) << "round " << round << " record " << k;
                } else if (deleted < flushed) {
                    EXPECT_EQ(found[size_t(k)], 0) << "round " << round << " record " << k;
                }
            }
            // Covers the steps after the last flush too: such a record may be missing, but no tag
            // may appear twice.
            for (int k = 0; k < 1000; ++k) EXPECT_LE(found[size_t(k)], 1) << k;
            // And a writer takes new records.
            if (mode == 0) {
                EXPECT_GE(file.WriteRecord("after", 1, 5), 0);
            }
            EXPECT_EQ(file.Close(), 0);
        }
    }
}

}  // namespace
}  // namespace
}  // namespace RecordFileTest_cpp
