#include "Package/AppendedPackage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PackedFiles.h"
#include "ScratchFolder.h"
#include "Unprivileged.h"
#include "Win/ByteCursor.h"
#include "Win/FileFaults.h"
#include "Win/WidePath.h"
#include "WinTesting/FileProbes.h"

namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;

constexpr uint64_t kGiB = uint64_t{1} << 30;

std::wstring Wide(const fs::path& path) { return win::WideOfPath(path); }

// Bytes that differ from place to place, so that a misplaced copy shows.
std::string Pattern(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    uint32_t state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    return bytes;
}

bool AddBytes(CAppendedPackage& package, int index, const std::string& label, const std::string& data) {
    return package.AddData(index, label.data(), int(label.size()), data.data(), data.size());
}

class AppendedPackageTest : public testing::Test {
protected:
    // The prior content: a file without a table, as a copied player is.
    fs::path Player(const std::string& name = "player", size_t size = 300) {
        prior_ = Pattern(size, 7);
        return folder_.Write(name, prior_);
    }

    // Every entry the reader finds equals `entries` from the data start, and the prior bytes are
    // as they were.
    void ExpectPacked(const fs::path& file, const Entries& entries) {
        const packed::Listing listing = packed::Read(file);
        ASSERT_TRUE(listing.ok) << listing.output;
        EXPECT_TRUE(listing.signed_);
        EXPECT_EQ(listing.entries, packed::Expected(prior_.size(), entries));
        EXPECT_EQ(ReadFileBytes(file).substr(0, prior_.size()), prior_);
    }

    ScratchFolder folder_;
    std::string prior_;
};

TEST_F(AppendedPackageTest, AFileWithoutTheSignatureTakesItsEntriesRightBehindItsContent) {
    const fs::path file = Player();
    CAppendedPackage package;
    EXPECT_FALSE(package.IsOpen());
    EXPECT_EQ(package.GetStatus(), 0);
    ASSERT_TRUE(package.Open(Wide(file).c_str(), TRUE));
    EXPECT_EQ(package.GetCount(), 0);
    EXPECT_EQ(package.GetDataStart(), prior_.size());

    const Entries entries = {{"one", Pattern(10, 1)}, {"two", Pattern(2000, 2)}, {"three", Pattern(5, 3)}};
    for (const auto& [label, data] : entries) ASSERT_TRUE(AddBytes(package, -1, label, data));
    ASSERT_TRUE(package.Close());

    const std::string bytes = ReadFileBytes(file);
    ASSERT_GT(bytes.size(), 12u);
    EXPECT_EQ(bytes.substr(bytes.size() - 8), packed::kSignature);
    const uint32_t table = win::Load32(reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size() - 12,
                                       win::ByteOrder::Little);
    EXPECT_EQ(table, prior_.size() + 2015);
    EXPECT_EQ(win::Load32(reinterpret_cast<const uint8_t*>(bytes.data()) + table, win::ByteOrder::Little), 3u);
    ExpectPacked(file, entries);

    // Opened again, the table gives the same rows.
    ASSERT_TRUE(package.Open(Wide(file).c_str(), FALSE));
    ASSERT_EQ(package.GetCount(), 3);
    EXPECT_EQ(package.GetDataStart(), prior_.size());
    const uint64_t offsets[] = {prior_.size(), prior_.size() + 10, prior_.size() + 2010};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(package.GetEntry(i)->offset, offsets[i]);
        EXPECT_EQ(package.GetEntry(i)->size, entries[size_t(i)].second.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(package.GetEntry(i)->label.get()),
                              size_t(package.GetEntry(i)->labelLength)),
                  entries[size_t(i)].first);
    }
}

// Entries added at an index among `existing` ones land where the index says: at the end when it
// is negative or past the last, else in front of the entry there, whose data moves back.
TEST_F(AppendedPackageTest, AnEntryIsInsertedAtItsIndexOrAppended) {
    struct Case {
        int existing, index, position;
    };
    const Case cases[] = {{0, 0, 0}, {0, -1, 0}, {0, 5, 0}, {2, -1, 2}, {2, -7, 2}, {2, 2, 2},
                          {2, 9, 2}, {2, 0, 0},  {2, 1, 1}, {3, 0, 0},  {3, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.existing << " entries, index " << c.index);
        const fs::path file = Player();
        Entries entries;
        CAppendedPackage package;
        ASSERT_TRUE(package.Open(Wide(file).c_str(), TRUE));
        for (int i = 0; i < c.existing; ++i) {
            entries.emplace_back("e" + std::to_string(i), Pattern(size_t(100 + 37 * i), unsigned(i)));
            ASSERT_TRUE(AddBytes(package, -1, entries.back().first, entries.back().second));
        }
        // A new object reads the table the first one wrote and inserts into it.
        ASSERT_TRUE(package.Open(Wide(file).c_str(), TRUE));
        const std::pair<std::string, std::string> added{"new", Pattern(71, 99)};
        ASSERT_TRUE(AddBytes(package, c.index, added.first, added.second));
        entries.insert(entries.begin() + c.position, added);
        package.Close();
        ExpectPacked(file, entries);
    }
}

// A file made by the layout, not by the packer, opens with its rows and takes one more entry.
TEST_F(AppendedPackageTest, ATableWrittenByTheLayoutOpensAndGrows) {
    prior_ = Pattern(64, 5);
    const Entries entries = {{"", Pattern(9, 1)}, {std::string("Global Properties\0", 18), Pattern(364, 2)}, {"x", ""}};
    const fs::path file = folder_.Write("made", packed::Pack(prior_, entries));
    CAppendedPackage package;
    ASSERT_TRUE(package.Open(Wide(file).c_str(), TRUE));
    ASSERT_EQ(package.GetCount(), 3);
    EXPECT_EQ(package.GetDataStart(), 64u);
    EXPECT_EQ(package.GetEntry(0)->labelLength, 0);
    EXPECT_EQ(package.GetEntry(0)->label, nullptr);
    EXPECT_EQ(package.GetEntry(2)->offset, 64u + 9 + 364);
    ASSERT_TRUE(AddBytes(package, 1, "mid", Pattern(33, 3)));
    package.Close();
    Entries after = entries;
    after.insert(after.begin() + 1, {"mid", Pattern(33, 3)});
    ExpectPacked(file, after);
}

TEST_F(AppendedPackageTest, AnEntryWithoutALabelHasNoLabelBytesInTheTable) {
    const fs::path file = Player();
    CAppendedPackage package;
    ASSERT_TRUE(package.Open(Wide(file).c_str(), TRUE));
    ASSERT_TRUE(package.AddData(0, nullptr, 0, "abcd", 4));
    package.Close();
    std::string table;
    packed::Put32(table, 1);
    packed::Put32(table, 0);
    packed::Put32(table, uint32_t(prior_.size()));
    packed::Put32(table, 4);
    packed::Put32(table, uint32_t(prior_.size() + 4));
    EXPECT_EQ(ReadFileBytes(file), prior_ + "abcd" + table + packed::kSignature);
}

TEST_F(AppendedPackageTest, AFileEntryCarriesTheSourceFilesContent) {
    const fs::path file = Player();
    const std::string music = Pattern(3 * CAppendedPackage::kCopyBufferSize + 17, 4);
    const fs::path source = folder_.Write("music.wma", music);
    const fs::path empty = folder_.Write("empty", "");
    CAppendedPackage package;
    ASSERT_TRUE(package.Open(Wide(file).c_str(), TRUE));
    ASSERT_TRUE(AddBytes(package, -1, "first", "1234"));
    ASSERT_TRUE(package.AddFile(0, "m", 1, Wide(source).c_str()));
    ASSERT_TRUE(package.AddFile(-1, "e", 1, Wide(empty).c_str()));
    package.Close();
    ExpectPacked(file, {{"m", music}, {"first", "1234"}, {"e", ""}});
}

TEST_F(AppendedPackageTest, ASecondOpenClosesTheFirstFile) {
    const fs::path first = Player("first"), second = folder_.Write("second", "other bytes");
    CAppendedPackage package;
    ASSERT_TRUE(package.Open(Wide(first).c_str(), TRUE));
    ASSERT_TRUE(AddBytes(package, -1, "a", "data"));
    ASSERT_TRUE(package.Open(Wide(second).c_str(), TRUE));
    EXPECT_EQ(package.GetCount(), 0);
    EXPECT_EQ(package.GetDataStart(), 11u);
    // The first file is free again: another packer may have it for writing.
    CAppendedPackage other;
    EXPECT_TRUE(other.Open(Wide(first).c_str(), TRUE));
    EXPECT_EQ(other.GetCount(), 1);
    ASSERT_TRUE(AddBytes(package, -1, "b", "more"));
    package.Close();
    EXPECT_EQ(ReadFileBytes(second).substr(0, 15), "other bytesmore");
}

// A writer has the file alone; readers share it.
TEST_F(AppendedPackageTest, AWriterExcludesEveryOtherPackerOfTheFile) {
    struct Case {
        bool firstWrites, secondWrites, secondOpens;
    };
    const fs::path file = Player();
    for (const Case c : {Case{true, true, false}, Case{true, false, false}, Case{false, true, false},
                         Case{false, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.firstWrites << " " << c.secondWrites);
        CAppendedPackage first, second;
        ASSERT_TRUE(first.Open(Wide(file).c_str(), c.firstWrites));
        EXPECT_EQ(bool(second.Open(Wide(file).c_str(), c.secondWrites)), c.secondOpens);
        EXPECT_EQ(second.GetStatus(), c.secondOpens ? 0 : 1000);
    }
}

TEST_F(AppendedPackageTest, TheStatusRefusesAddsUntilItIsCleared) {
    const fs::path file = Player();
    CAppendedPackage package;
    // Without a file: 500, which reading does not clear.
    EXPECT_FALSE(AddBytes(package, -1, "a", "1"));
    EXPECT_EQ(package.GetStatus(), 500);
    EXPECT_EQ(package.GetStatus(), 500);
    EXPECT_FALSE(package.AddFile(-1, "a", 1, Wide(file).c_str()));

    // A missing file or source: 1000, cleared by reading it.
    EXPECT_FALSE(package.Open(Wide(folder_.path() / "missing").c_str(), TRUE));
    EXPECT_EQ(package.GetStatus(), 1000);
    EXPECT_EQ(package.GetStatus(), 0);
    EXPECT_FALSE(AddBytes(package, -1, "a", "1"));
    EXPECT_EQ(package.GetStatus(), 500);

    ASSERT_TRUE(package.Open(Wide(file).c_str(), TRUE));
    // The packed file is no source of its own: it counts as one that cannot be opened.
    EXPECT_FALSE(package.AddFile(-1, "a", 1, Wide(file).c_str()));
    EXPECT_EQ(package.GetStatus(), 1000);
    EXPECT_FALSE(package.AddFile(-1, "a", 1, Wide(folder_.path() / "missing.wma").c_str()));
    EXPECT_FALSE(AddBytes(package, -1, "b", "2"));
    EXPECT_FALSE(package.AddFile(-1, "b", 1, Wide(file).c_str()));
    EXPECT_EQ(ReadFileBytes(file), prior_);
    EXPECT_EQ(package.GetStatus(), 1000);
    EXPECT_EQ(package.GetStatus(), 0);
    ASSERT_TRUE(AddBytes(package, -1, "b", "2"));

    // A bad label: 100, which only Close or Open clears.
    EXPECT_FALSE(AddBytes(package, -1, std::string(CAppendedPackage::kCopyBufferSize - 11, 'l'), "3"));
    EXPECT_EQ(package.GetStatus(), 100);
    EXPECT_FALSE(package.AddData(-1, "c", -1, "3", 1));
    EXPECT_EQ(package.GetStatus(), 100);
    ASSERT_TRUE(package.Open(Wide(file).c_str(), TRUE));
    EXPECT_EQ(package.GetStatus(), 0);
    EXPECT_FALSE(package.AddData(-1, "c", -1, "3", 1));
    package.Close();
    EXPECT_EQ(package.GetStatus(), 0);
    ExpectPacked(file, {{"b", "2"}});
}

// Root may write anything, so the refusals run as an unprivileged user.
TEST_F(AppendedPackageTest, AnAddToAFileOpenedForReadingFailsWithItsWrite) {
    const fs::path file = Player();
    fs::permissions(folder_.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    const int code = RunAsNobody([&] {
        CAppendedPackage package;
        if (package.Open(Wide(file).c_str(), TRUE) || package.GetStatus() != 1000) return 1;
        if (!package.Open(Wide(file).c_str(), FALSE) || package.IsWritable()) return 2;
        if (AddBytes(package, -1, "a", "data") || package.GetStatus() != 100) return 3;
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFileBytes(file), prior_);
}

// The moved tail goes through a file beside the packed one: a folder closed to the user refuses a
// middle insertion before anything changes, and still takes entries at the end.
TEST_F(AppendedPackageTest, TheTailOfAMiddleInsertionIsKeptInThePackedFilesFolder) {
    const fs::path box = folder_.path() / "box";
    fs::create_directory(box);
    prior_ = Pattern(50, 8);
    const fs::path file = box / "show";
    {
        CAppendedPackage package;
        std::ofstream(file, std::ios::binary) << prior_;
        ASSERT_TRUE(package.Open(Wide(file).c_str(), TRUE));
        ASSERT_TRUE(AddBytes(package, -1, "a", "first"));
    }
    fs::permissions(folder_.path(), fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(box, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(file, fs::perms::all);
    const std::string before = ReadFileBytes(file);
    const int code = RunAsNobody([&] {
        CAppendedPackage package;
        if (!package.Open(Wide(file).c_str(), TRUE)) return 1;
        if (AddBytes(package, 0, "b", "second") || package.GetStatus() != 200) return 2;
        if (ReadFileBytes(file) != before) return 3;
        if (!package.Open(Wide(file).c_str(), TRUE) || !AddBytes(package, -1, "c", "third")) return 4;
        return 0;
    });
    EXPECT_EQ(code, 0);
    ExpectPacked(file, {{"a", "first"}, {"c", "third"}});
}

// Each call of an add that can fail fails in turn: the add is false, and the file is as it was,
// with its own table, and nothing is left beside it.
TEST_F(AppendedPackageTest, AFailedAddLeavesTheFileAsItWas) {
    const size_t chunk = CAppendedPackage::kCopyBufferSize;
    struct Case {
        const char* what;
        int index;
        size_t odd;  // 0: every offset on a page boundary, so that the kernel copies
    };
    for (const Case c : {Case{"in the middle", 1, 100}, Case{"at the end", -1, 100},
                         Case{"in the middle, page by page", 1, 0}, Case{"at the end, page by page", -1, 0}}) {
        SCOPED_TRACE(c.what);
        const fs::path sourceFile = folder_.Write("source", Pattern(chunk + 4096 + c.odd, 11));
        const fs::path file = Player("packed", 4096 + c.odd);
        const Entries entries = {{"a", Pattern(4096 + 3 * c.odd, 1)}, {"b", Pattern(2 * chunk + 4096 + c.odd, 2)}};
        CAppendedPackage package;
        ASSERT_TRUE(package.Open(Wide(file).c_str(), TRUE));
        for (const auto& [label, data] : entries) ASSERT_TRUE(AddBytes(package, -1, label, data));
        package.Close();
        const std::string before = ReadFileBytes(file);

        // The calls a whole add makes, counted by a fault that never comes.
        win::InjectFileFault(win::FileCall::Any, 1 << 30, EIO);
        ASSERT_TRUE(package.Open(Wide(file).c_str(), TRUE));
        const int opened = win::CountedFileCalls();
        ASSERT_TRUE(package.AddFile(c.index, "s", 1, Wide(sourceFile).c_str()));
        const int calls = win::CountedFileCalls() - opened;
        win::InjectFileFault(win::FileCall::Any, 0, 0);
        package.Close();
        // The source's and the temporary file's opens, three chunks of the tail out and three
        // back, two of the source, the table.
        ASSERT_EQ(calls, c.index == 1 ? 11 : 4);

        for (int nth = 1; nth <= calls; ++nth) {
            SCOPED_TRACE(nth);
            folder_.Write(file.filename().string(), before);
            ASSERT_TRUE(package.Open(Wide(file).c_str(), TRUE));
            win::InjectFileFault(win::FileCall::Any, nth, ENOSPC);
            const bool added = package.AddFile(c.index, "s", 1, Wide(sourceFile).c_str());
            win::InjectFileFault(win::FileCall::Any, 0, 0);
            EXPECT_FALSE(added);
            const int status = package.GetStatus();
            EXPECT_TRUE(status == 100 || status == 200 || status == 1000) << status;
            package.Close();
            EXPECT_EQ(ReadFileBytes(file), before);
        }
        for (const std::string& name : wintest::FolderEntries(folder_.path())) EXPECT_NE(name.rfind(".exb", 0), 0u) << name;
    }
}

// A file stays below 4 GiB: an add that would reach it writes nothing. Sparse files, so that no
// disk space is used.
TEST_F(AppendedPackageTest, AnAddThatWouldReachFourGiBIsRefusedBeforeAnyWrite) {
    struct Case {
        uint64_t prior, size;
        bool added;
    };
    // An entry without a label takes its data and 28 bytes of table.
    const Case cases[] = {{5 * kGiB, 1, false},
                          {4 * kGiB - 28, 0, false},
                          {4 * kGiB - 29, 0, true},
                          {4 * kGiB - 40, 11, true},
                          {4 * kGiB - 40, 12, false},
                          {3 * kGiB, 1000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prior << " + " << c.size);
        const fs::path file = folder_.path() / "sparse";
        fs::remove(file);
        std::ofstream(file, std::ios::binary) << "ELF";
        fs::resize_file(file, c.prior);
        const std::string data = Pattern(size_t(c.size), 3);
        CAppendedPackage package;
        ASSERT_TRUE(package.Open(Wide(file).c_str(), TRUE));
        EXPECT_EQ(package.GetDataStart(), c.prior);
        EXPECT_EQ(bool(package.AddData(-1, nullptr, 0, data.data(), data.size())), c.added);
        EXPECT_EQ(package.GetStatus(), c.added ? 0 : 100);
        package.Close();
        if (!c.added) {
            EXPECT_EQ(fs::file_size(file), c.prior);
            continue;
        }
        const packed::Listing listing = packed::Read(file);
        ASSERT_TRUE(listing.ok) << listing.output;
        EXPECT_EQ(listing.entries, (std::vector<packed::Entry>{{c.prior, c.size, "", data}}));
        ASSERT_TRUE(package.Open(Wide(file).c_str(), FALSE));
        ASSERT_EQ(package.GetCount(), 1);
        EXPECT_EQ(package.GetEntry(0)->offset, c.prior);
    }
    fs::remove(folder_.path() / "sparse");

    // A source of 4 GiB is refused before its row is made.
    const fs::path big = folder_.path() / "big";
    std::ofstream(big, std::ios::binary) << "x";
    fs::resize_file(big, 4 * kGiB);
    const fs::path file = Player();
    CAppendedPackage package;
    ASSERT_TRUE(package.Open(Wide(file).c_str(), TRUE));
    EXPECT_FALSE(package.AddFile(-1, "big", 3, Wide(big).c_str()));
    EXPECT_EQ(package.GetStatus(), 100);
    EXPECT_EQ(package.GetCount(), 0);
    EXPECT_EQ(ReadFileBytes(file), prior_);
}

// A trailer is outside data: whatever it claims, the open fails with 200, leaves no file open
// and changes nothing.
TEST_F(AppendedPackageTest, AHostileTrailerIsRefusedAndTheFileUntouched) {
    const std::string prior = Pattern(40, 9);
    const std::string good = packed::Pack(prior, {{"ab", "12345"}, {"", "678"}});
    // good: prior (40) | data (8) | count | 4,"ab",40,5 | 4,0,45,3 | table offset 48 | signature
    const auto patched = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(value >> (8 * i));
        return bytes;
    };
    const size_t table = 48, row0 = table + 4, row1 = row0 + 14, end = good.size() - 12;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"table offset past the end", patched(end, 0xFFFFFFF0u)},
        {"table offset in the trailer", patched(end, uint32_t(end - 2))},
        {"table offset leaving the rows short", patched(end, uint32_t(table + 1))},
        {"table offset before the data", patched(end, 10)},
        {"count of 2^31", patched(table, 0x80000000u)},
        {"count one too many", patched(table, 3)},
        {"count one too few", patched(table, 1)},
        {"label length past the end", patched(row0, 0x7FFFFFFFu)},
        {"label length of -1", patched(row0, 0xFFFFFFFFu)},
        {"label length into the next row", patched(row0, 3)},
        {"overlapping offsets", patched(row1 + 4, 44)},
        {"a gap between entries", patched(row1 + 4, 46)},
        {"data past the table", patched(row1 + 8, 4)},
        {"data short of the table", patched(row1 + 8, 2)},
        {"data size past 4 GiB", patched(row1 + 8, 0xFFFFFFFFu)},
        {"first offset past the table", patched(row0 + 6, 49)},
        {"rows short of the trailer", good.substr(0, end) + "x" + good.substr(end)},
        {"only the signature", packed::kSignature},
        {"a table offset and the signature", std::string(4, '\0') + packed::kSignature},
        {"shorter than the signature", "abc"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = folder_.Write("hostile", c.bytes);
        for (const BOOL writable : {TRUE, FALSE}) {
            CAppendedPackage package;
            EXPECT_FALSE(package.Open(Wide(file).c_str(), writable));
            EXPECT_EQ(package.GetStatus(), 200);
            EXPECT_EQ(package.GetStatus(), 200);
            EXPECT_FALSE(package.IsOpen());
            EXPECT_EQ(package.GetCount(), 0);
            EXPECT_FALSE(AddBytes(package, -1, "a", "b"));
        }
        EXPECT_EQ(ReadFileBytes(file), c.bytes);
    }
    // The file they were made from opens.
    CAppendedPackage package;
    EXPECT_TRUE(package.Open(Wide(folder_.Write("good", good)).c_str(), TRUE));
    EXPECT_EQ(package.GetCount(), 2);
}

// A table of rows larger than the copy buffer's share is read a window at a time.
TEST_F(AppendedPackageTest, LongLabelsAreReadAcrossTheCopyBuffer) {
    prior_ = Pattern(10, 1);
    Entries entries;
    for (int i = 0; i < 5; ++i) entries.emplace_back(Pattern(CAppendedPackage::kCopyBufferSize / 2 + size_t(i), unsigned(i)), Pattern(size_t(i), 2));
    entries.emplace_back(Pattern(CAppendedPackage::kCopyBufferSize - 12, 3), "last");
    const fs::path file = folder_.Write("long", packed::Pack(prior_, entries));
    CAppendedPackage package;
    ASSERT_TRUE(package.Open(Wide(file).c_str(), TRUE));
    ASSERT_EQ(package.GetCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(package.GetEntry(i)->label.get()),
                              size_t(package.GetEntry(i)->labelLength)),
                  entries[size_t(i)].first);
    ASSERT_TRUE(AddBytes(package, 2, "short", "x"));
    package.Close();
    entries.insert(entries.begin() + 2, {"short", "x"});
    ExpectPacked(file, entries);
}

}  // namespace
