#include "Catalog/util/MappedRecordFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Win/ByteCursor.h"
#include "Win/WinTime.h"

namespace MappedRecordFileTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kDefaultFileSize = 260 + 16 + 200 * 20;

Bytes Seed(const char* name) {
    std::ifstream in(LUMVUE_TEST_DATA + "/../../fuzz/corpus/MappedRecordFile/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int32_t At(const Bytes& b, size_t offset) {
    return int32_t(win::Load32(b.data() + offset, win::ByteOrder::Little));
}

class MappedRecordFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lumvue-mapped-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        ::chmod(dir.c_str(), 0755);  // reachable by the unprivileged child of the permission test
        path = (dir / "cache.bin").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    void WriteFile(const Bytes& bytes) const {
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                       std::streamsize(bytes.size()));
    }
    Bytes FileBytes() const {
        std::ifstream in(path, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path dir;
    std::string path;
};

TEST_F(MappedRecordFileTest, CreateWritesAnEmptyFileOverAnyOldContent) {
    WriteFile(Seed("two_blocks"));
    CMappedRecordFile file;
    ASSERT_EQ(file.Create(path.c_str(), 12), 0);
    const uint8_t* data = nullptr;
    int kind = 0, length = 0;
    EXPECT_EQ(file.Read(0, &data, &kind, &length), CMappedRecordFile::kErrorNoRecord);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(file.Read(0, &data, &kind, &length), CMappedRecordFile::kErrorNotOpen);

    const Bytes b = FileBytes();
    ASSERT_EQ(b.size(), size_t(kDefaultFileSize + 12));
    EXPECT_EQ(0, std::memcmp(b.data(), CMappedRecordFile::kDefaultSignature, 8));
    EXPECT_EQ(At(b, 8), 0);    // records
    EXPECT_EQ(At(b, 12), 272); // first block
    EXPECT_EQ(At(b, 16), -1);
    EXPECT_EQ(At(b, 20), -1);
    EXPECT_EQ(At(b, 24), kDefaultFileSize + 12);
    EXPECT_EQ(At(b, 28), 12);
    EXPECT_EQ(At(b, 32), 260);
    EXPECT_EQ(At(b, 272), 200);
    EXPECT_EQ(At(b, 276), 0);
    EXPECT_EQ(At(b, 280), -1);
    EXPECT_EQ(At(b, 284), 0);
    for (size_t i = 36; i < 260; ++i) ASSERT_EQ(b[i], 0) << i;  // nothing of the old file is left
    for (size_t i = 288; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;

    EXPECT_EQ(file.Create(path.c_str(), -1), CMappedRecordFile::kErrorCreate);
    EXPECT_EQ(file.Create((dir / "no" / "such" / "folder").c_str(), 0), CMappedRecordFile::kErrorCreate);
}

TEST_F(MappedRecordFileTest, SignatureCheck) {
    { CMappedRecordFile file; ASSERT_EQ(file.Create(path.c_str(), 0), 0); }
    const uint8_t other[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case { const uint8_t* signature; int options; int result; };
    const Case cases[] = {
        {CMappedRecordFile::kDefaultSignature, CMappedRecordFile::kCheckSignature, 0},
        {other, CMappedRecordFile::kCheckSignature, -1},
        {other, CMappedRecordFile::kCheckSignature | CMappedRecordFile::kReadOnly, -1},
        {other, 0, 0},
        {other, CMappedRecordFile::kReadOnly, 0},
    };
    for (const Case& c : cases) {
        CMappedRecordFile file;
        file.SetSignature(c.signature);
        EXPECT_EQ(file.Open(path.c_str(), c.options), c.result) << c.options;
        EXPECT_EQ(file.IsOpen(), c.result == 0);
    }
    EXPECT_EQ(0, std::memcmp(FileBytes().data(), CMappedRecordFile::kDefaultSignature, 8));

    // An open file that is neither read-only nor checked takes a new signature.
    CMappedRecordFile file;
    ASSERT_EQ(file.Open(path.c_str(), 0), 0);
    file.SetSignature(other);
    file.Close();
    EXPECT_EQ(0, std::memcmp(FileBytes().data(), other, 8));
    ASSERT_EQ(file.Open(path.c_str(), CMappedRecordFile::kCheckSignature), 0);
    file.SetSignature(CMappedRecordFile::kDefaultSignature);
    file.Close();
    EXPECT_EQ(0, std::memcmp(FileBytes().data(), other, 8));
    EXPECT_EQ(file.Open((dir / "missing").c_str(), 0), -1);
}

// The file written by fuzz/make_util_seeds.py from the layout alone: an 8-byte user area,
// records 0 and 1 in a two-entry block, 2 (a free slot) and 3 in a chained second block.
TEST_F(MappedRecordFileTest, ReadsEveryRecordOfAnIndependentlyWrittenFile) {
    WriteFile(Seed("two_blocks"));
    CMappedRecordFile file;
    ASSERT_EQ(file.Open(path.c_str(), CMappedRecordFile::kCheckSignature | CMappedRecordFile::kReadOnly), 0);
    Bytes counting(40);
    for (int i = 0; i < 40; ++i) counting[i] = uint8_t(i);
    struct Case { int index; int result; int kind; std::string data; };
    const Case cases[] = {
        {0, 0, 1, "first record"},
        {1, 0, 7, std::string(counting.begin(), counting.end())},
        {2, -5, 0, ""},
        {3, 0, 1, "x"},
        {4, -5, 0, ""},
        {-1, -5, 0, ""},
    };
    for (const Case& c : cases) {
        const uint8_t* data = nullptr;
        int kind = 0, length = 0;
        ASSERT_EQ(file.Read(c.index, &data, &kind, &length), c.result) << c.index;
        if (c.result != 0) continue;
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size_t(length)), c.data);
    }
}

TEST_F(MappedRecordFileTest, OnlyAReadWriteReadStampsTheLastReadTime) {
    const Bytes seed = Seed("two_blocks");
    WriteFile(seed);
    const size_t record1 = size_t(At(seed, 268 + 16 + 20));  // offset of record 1
    const uint64_t written = win::Load64(seed.data() + record1 + 4, win::ByteOrder::Little);

    CMappedRecordFile file;
    ASSERT_EQ(file.Open(path.c_str(), CMappedRecordFile::kReadOnly), 0);
    ASSERT_EQ(file.Read(1, nullptr, nullptr, nullptr), 0);
    file.Close();
    EXPECT_EQ(FileBytes(), seed);

    FILETIME before{}, after{};
    GetSystemTimeAsFileTime(&before);
    ASSERT_EQ(file.Open(path.c_str(), 0), 0);
    ASSERT_EQ(file.Read(1, nullptr, nullptr, nullptr), 0);
    GetSystemTimeAsFileTime(&after);
    file.Close();
    const Bytes b = FileBytes();
    const uint64_t stamped = win::Load64(b.data() + record1 + 4, win::ByteOrder::Little);
    EXPECT_NE(stamped, written);
    EXPECT_GE(stamped, FileTimeToU64(before));
    EXPECT_LE(stamped, FileTimeToU64(after));
    EXPECT_EQ(win::Load32(b.data() + record1, win::ByteOrder::Little), 7u);  // kind untouched
}

// Damaged files (also written by make_util_seeds.py) answer -1 or -5 and never fault.
TEST_F(MappedRecordFileTest, DamagedFilesAreRefused) {
    struct Case { const char* seed; int open; int index; int read; };
    const Case cases[] = {
        {"short_header", -1, 0, 0},
        {"block_past_end", -1, 0, 0},
        {"looping_chain", 0, 3, -1},
        {"looping_chain", 0, 2, 0},
        {"record_past_end", 0, 3, -1},
        {"length_over_reserved", 0, 0, -1},
        {"length_over_reserved", 0, 1, 0},
    };
    for (const Case& c : cases) {
        WriteFile(Seed(c.seed));
        CMappedRecordFile file;
        ASSERT_EQ(file.Open(path.c_str(), CMappedRecordFile::kCheckSignature), c.open) << c.seed;
        if (c.open == 0) {
            EXPECT_EQ(file.Read(c.index, nullptr, nullptr, nullptr), c.read) << c.seed << " " << c.index;
        }
    }

    // Header fields that disagree with the file's size.
    const Bytes good = Seed("two_blocks");
    struct Patch { size_t offset; int32_t value; };
    const Patch patches[] = {
        {24, int32_t(good.size()) + 1},  // used part beyond the end
        {28, 9},                          // user area that does not lead to the first block
        {32, 256},                        // header size
        {8, -3},                          // record count
        {16, 7},                          // free index beyond the count
    };
    for (const Patch& p : patches) {
        Bytes bad = good;
        win::Store32(bad.data() + p.offset, uint32_t(p.value), win::ByteOrder::Little);
        WriteFile(bad);
        CMappedRecordFile file;
        EXPECT_EQ(file.Open(path.c_str(), 0), -1) << p.offset;
    }
}

TEST_F(MappedRecordFileTest, NoSharing) {
    { CMappedRecordFile file; ASSERT_EQ(file.Create(path.c_str(), 0), 0); }
    const int rw = 0, ro = CMappedRecordFile::kReadOnly;
    struct Case { int first; int second; int result; };
    const Case cases[] = {{rw, rw, -1}, {rw, ro, -1}, {ro, rw, -1}, {ro, ro, 0}};
    for (const Case& c : cases) {
        CMappedRecordFile first, second;
        ASSERT_EQ(first.Open(path.c_str(), c.first), 0);
        EXPECT_EQ(second.Open(path.c_str(), c.second), c.result) << c.first << " " << c.second;
        EXPECT_EQ(second.Create(path.c_str(), 0), -3);
        // Another process is refused as well (locks bind root too).
        const pid_t pid = ::fork();
        if (pid == 0) {
            CMappedRecordFile other;
            ::_exit(other.Open(path.c_str(), c.second) == c.result ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    CMappedRecordFile first, second;
    ASSERT_EQ(first.Open(path.c_str(), rw), 0);
    first.Close();
    EXPECT_EQ(second.Open(path.c_str(), rw), 0);
}

// Root may open anything: the refused cases run as an ordinary user.
TEST_F(MappedRecordFileTest, RefusedPermissions) {
    { CMappedRecordFile file; ASSERT_EQ(file.Create(path.c_str(), 0), 0); }
    ::chmod(path.c_str(), 0444);
    const fs::path locked = dir / "locked";
    fs::create_directory(locked);
    ::chmod(locked.c_str(), 0555);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        CMappedRecordFile file;
        int failures = 0;
        failures += file.Open(path.c_str(), 0) != -1;
        failures += file.Create(path.c_str(), 0) != -3;
        failures += file.Create((locked / "new.bin").c_str(), 0) != -3;
        failures += file.Open(path.c_str(), CMappedRecordFile::kReadOnly) != 0;
        ::_exit(failures);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
    ::chmod(locked.c_str(), 0755);
}

}  // namespace
}  // namespace
}  // namespace MappedRecordFileTest_cpp
