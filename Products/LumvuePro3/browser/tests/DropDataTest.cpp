/*
 * Feeds CDropData with invented drag and clipboard contents and checks the file list, category,
 * rating, token or online items it extracts. FakeSource supplies bytes by format and streams by
 * URI; a test calls Read on it, then ExtractFileList, and compares the result and the getters.
 * Virtual files, named by sftp URIs, are written below the fixture's own temporary root, so a test
 * can count what remains there after success, failure, cancel or Clear. One reader often serves
 * several cases, so a new Read must also replace the results of the one before.
 */
#include "Browser/DropData.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "Browser/DropFormats.h"
#include "Win/UriList.h"
#include "Win/WidePath.h"

namespace DropDataTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// A data object made of bytes, with virtual contents by URI.
class FakeSource : public IDropDataSource {
public:
    // A missing key means the format is not offered, which differs from a key with empty bytes.
    std::map<std::string, std::vector<uint8_t>> formats;
    std::map<std::string, std::string> contents;
    // Contents that end after `bytes` (never, for SIZE_MAX), or break off there with a failed read.
    struct Tap {
        size_t bytes;
        bool breaks;
    };
    // Looked up before contents, so a URI in both maps is served from here. The bytes are made up
    // during Read, which lets a stream be practically endless without holding it in memory.
    std::map<std::string, Tap> taps;

    void Set(const std::string& format, const std::vector<uint8_t>& bytes) { formats[format] = bytes; }
    void SetText(const std::string& format, const std::string& text) { formats[format] = {text.begin(), text.end()}; }

    bool HasFormat(const std::string& format) override { return formats.count(format) != 0; }
    std::optional<std::vector<uint8_t>> GetData(const std::string& format) override {
        const auto it = formats.find(format);
        if (it == formats.end()) return std::nullopt;
        return it->second;
    }
    std::unique_ptr<IDropStream> OpenStream(const std::string& uri) override {
        if (const auto tap = taps.find(uri); tap != taps.end()) {
            struct Stream : IDropStream {
                Tap tap;
                size_t at = 0;
                long Read(void* buffer, size_t size) override {
                    // Zero is the regular end and -1 a failed read. A tap of {100000, true} first
                    // delivers its 100000 bytes and then fails, so the reader has already written
                    // something when the error comes.
                    if (at == tap.bytes) return tap.breaks ? -1 : 0;
                    // Clipping to what is left keeps at from passing tap.bytes, so the unsigned
                    // subtraction cannot wrap.
                    const size_t n = std::min(size, tap.bytes - at);
                    std::memset(buffer, 'v', n);
                    at += n;
                    return long(n);
                }
            };
            auto stream = std::make_unique<Stream>();
            stream->tap = tap->second;
            return stream;
        }
        const auto it = contents.find(uri);
        if (it == contents.end()) return nullptr;
        struct Stream : IDropStream {
            std::string bytes;
            size_t at = 0;
            long Read(void* buffer, size_t size) override {
                // Once at reaches the size, n is 0 and the return value is the same end mark the
                // tap stream gives.
                const size_t n = std::min(size, bytes.size() - at);
                std::memcpy(buffer, bytes.data() + at, n);
                at += n;
                return long(n);
            }
        };
        auto stream = std::make_unique<Stream>();
        stream->bytes = it->second;
        return stream;
    }
};

class DropDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("dropdata-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "tmp");
        reader_.SetTemporaryRoot(root_ / "tmp");
    }
    // The members are destroyed after TearDown, so the tree is already gone when reader_ ends.
    void TearDown() override { fs::remove_all(root_); }
    // Counts direct entries only, without going into subfolders. The folder must exist, since
    // directory_iterator throws otherwise.
    size_t EntriesOf(const fs::path& folder) const {
        return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    fs::path root_;
    FakeSource source_;
    CDropData reader_;
};

}  // namespace

TEST_F(DropDataTest, SourceOrderOfTheFileList) {
    // Three lists with different paths, so the path that comes back tells which format was used.
    source_.SetText(dropformat::kUriList, win::WriteUriList({L"/from/uris"}));
    source_.Set(dropformat::kDragDrop, WriteDropFiles({L"/from/drag drop"}));
    source_.Set(dropformat::kFilesToCategory, WriteDropFiles({L"/from/category"}));
    reader_.Read(source_);
    // The second argument decides whether the category list is preferred: with true it wins over
    // the drag-drop list, with false the drag-drop list wins. One Read serves both calls.
    ASSERT_TRUE(reader_.ExtractFileList(false, true));
    EXPECT_EQ(reader_.GetFileList(), std::vector<std::wstring>{L"/from/category"});
    ASSERT_TRUE(reader_.ExtractFileList(false, false));
    EXPECT_EQ(reader_.GetFileList(), std::vector<std::wstring>{L"/from/drag drop"});
    // A broken program list falls through to the system's list.
    source_.Set(dropformat::kDragDrop, {1, 2, 3});
    reader_.Read(source_);
    ASSERT_TRUE(reader_.ExtractFileList(false, false));
    EXPECT_EQ(reader_.GetFileList(), std::vector<std::wstring>{L"/from/uris"});
    // The desktop's copied files stand in for a missing uri-list (a paste).
    FakeSource paste;
    paste.SetText(dropformat::kGnomeCopiedFiles, WriteGnomeCopiedFiles(true, {L"/cut/me"}));
    reader_.Read(paste);
    ASSERT_TRUE(reader_.ExtractFileList(false, false));
    EXPECT_EQ(reader_.GetFileList(), std::vector<std::wstring>{L"/cut/me"});
    // No preferred-effect format is set in this source; the move comes from the cut flag written
    // into the copied-files list.
    uint32_t effect = 0;
    ASSERT_TRUE(reader_.GetPreferredDropEffect(effect));
    EXPECT_EQ(effect, kDropEffectMove);
}

TEST_F(DropDataTest, CategoryRatingTokenAndResult) {
    struct Case {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> formats;
        bool result;
        int64_t category;
        // -1 means that no rating was read, since 0 is a valid one. A value out of range still
        // shows in the getter: 6 is returned there although the extraction fails.
        int32_t rating;
        uint32_t token;
    };
    const Case cases[] = {
        {{{dropformat::kRatingDrop, WriteDropValue32(6)}}, false, 0, 6, 0},  // 6 is no rating
        {{{dropformat::kRatingDrop, WriteDropValue32(0)}}, true, 0, 0, 0},
        {{{dropformat::kRatingDrop, {5, 0, 0}}}, false, 0, -1, 0},  // wrong size: ignored
        {{{dropformat::kCategoryDrop, WriteCategoryDrop(42)}, {dropformat::kRatingDrop, WriteDropValue32(3)}},
         true, 42, -1, 0},  // the category is read, the rating then not
        {{{dropformat::kCategoryDrop, WriteCategoryDrop(42)}, {dropformat::kDragDrop, WriteDropFiles({L"/f"})}},
         true, 0, -1, 0},  // paths found: no category
        {{{dropformat::kCustomSort, WriteDropValue32(77)}}, true, 0, -1, 77},
        {{{dropformat::kCustomSort, WriteDropValue32(77)}, {dropformat::kCategoryDrop, {1, 2}}}, true, 0, -1, 77},
        {{{dropformat::kOnlineFiles, {1, 2, 3}}}, false, 0, -1, 0},  // no decoder registered
        {{}, false, 0, -1, 0},
    };
    for (const Case& c : cases) {
        FakeSource source;
        for (const auto& [format, bytes] : c.formats) source.Set(format, bytes);
        // The reader is not renewed between rows, so a leftover would show: after the rows with
        // token 77, the next one expects 0 again.
        reader_.Read(source);
        EXPECT_EQ(reader_.ExtractFileList(false, false), c.result) << c.formats.size();
        EXPECT_EQ(reader_.GetCategoryID(), c.category);
        EXPECT_EQ(reader_.GetRating(), c.rating);
        EXPECT_EQ(reader_.GetCustomSortToken(), c.token);
    }
}

TEST_F(DropDataTest, OnlineItemsThroughTheRegisteredDecoder) {
    struct Decoder : OnlineItemsFormatDecoder {
        size_t count = 0;
        bool Decode(std::span<const uint8_t> block) override {
            // The block size serves as the item count, so the three bytes set below must come back
            // as 3, which proves that this decoder saw the block.
            count = block.size();
            return !block.empty();
        }
        size_t GetItemCount() const override { return count; }
    };
    RegisterOnlineItemsDecoder([] { return std::make_unique<Decoder>(); });
    source_.Set(dropformat::kOnlineFiles, {1, 2, 3});
    reader_.Read(source_);
    EXPECT_TRUE(reader_.ExtractFileList(false, false));
    size_t count = 0;
    EXPECT_TRUE(reader_.GetOnlineItems(&count));
    EXPECT_EQ(count, 3u);
    // The registration outlives the test and would change the row of CategoryRatingTokenAndResult
    // that expects online files to fail without a decoder. The checks above are EXPECTs, so this
    // line is reached even when one fails.
    RegisterOnlineItemsDecoder(nullptr);
}

TEST_F(DropDataTest, VirtualFilesLandInAFreshFolderThatClearRemoves) {
    source_.SetText(dropformat::kUriList, "sftp://host/one.jpg\r\nsftp://host/two%20b.jpg\r\n");
    source_.contents = {{"sftp://host/one.jpg", std::string(100000, 'x')}, {"sftp://host/two%20b.jpg", "2"}};
    reader_.Read(source_);
    ASSERT_TRUE(reader_.ExtractFileList(true, false));
    EXPECT_EQ(reader_.GetFlags() & (kDropVirtualFiles | kDropTemporaryFiles), kDropVirtualFiles | kDropTemporaryFiles);
    // A copy of the path, needed to check after Clear that the folder is gone.
    const fs::path folder = reader_.GetVirtualFolder();
    EXPECT_EQ(folder.parent_path(), root_ / "tmp");
    EXPECT_EQ(folder.filename().string().rfind("Vyk-DD", 0), 0u);
    // The mask leaves the permission bits of owner, group and others; the result must be full
    // access for the owner and none for the rest.
    EXPECT_EQ((fs::status(folder).permissions() & fs::perms::all), fs::perms::owner_all);
    ASSERT_EQ(reader_.GetFileList().size(), 2u);
    EXPECT_EQ(fs::file_size(folder / "one.jpg"), 100000u);
    // The %20 of the URI becomes a blank in the file name.
    EXPECT_EQ(fs::file_size(folder / "two b.jpg"), 1u);
    reader_.Clear();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(EntriesOf(root_ / "tmp"), 0u);
    // Without writing, only the names are listed (the folder is still made, and cleared).
    reader_.Read(source_);
    ASSERT_TRUE(reader_.ExtractFileList(false, false));
    EXPECT_EQ(reader_.GetFileList().size(), 2u);
    EXPECT_EQ(EntriesOf(reader_.GetVirtualFolder()), 0u);
}

// Virtual files are written only as far as the free space goes (lowered here to 1 MiB), with
// progress and a cancel; whatever stops the writing leaves no file behind.
TEST_F(DropDataTest, VirtualFilesStopAtTheFreeSpaceOrACancelAndLeaveNothing) {
    constexpr uint64_t kLimit = 1 << 20;
    struct Case {
        const char* what;
        std::vector<FakeSource::Tap> files;
        int cancelAt;  // the progress call that says stop; 0 for none
        VirtualFileError error;
    };
    // The limit is 1048576 bytes. The two files ask for 524289 + 524288 = 1048577, one byte too
    // many, while a single file of exactly the limit passes. In the broken read the first file is
    // complete at 3000 bytes, yet it has to go as well when the second fails.
    const Case cases[] = {
        {"an endless stream", {{SIZE_MAX, false}}, 0, VirtualFileError::kNoSpace},
        {"two files that fit one by one but not together", {{kLimit / 2 + 1, false}, {kLimit / 2, false}}, 0,
         VirtualFileError::kNoSpace},
        {"a file of the free space exactly", {{kLimit, false}}, 0, VirtualFileError::kNone},
        {"a broken read", {{3000, false}, {100000, true}}, 0, VirtualFileError::kReadFailed},
        {"a cancel", {{SIZE_MAX, false}}, 3, VirtualFileError::kCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from a new source drops the taps and formats of the previous case.
        source_ = FakeSource();
        std::string list;
        for (size_t i = 0; i < c.files.size(); ++i) {
            const std::string uri = "sftp://host/v" + std::to_string(i) + ".jpg";
            list += uri + "\r\n";
            source_.taps[uri] = c.files[i];
        }
        source_.SetText(dropformat::kUriList, list);
        reader_.SetSpaceLimit(kLimit);
        int calls = 0;
        uint64_t last = 0;
        bool rising = true;
        // The callback holds references to these locals and stays in the reader after the loop
        // body ends, so a new one must be set before the next extraction, as is done here and
        // after the loop.
        reader_.SetVirtualFileProgress([&](uint64_t written, uint64_t cap) {
            // The count runs over all files of a case, not per file: it must grow with each call,
            // and the first call must already report more than 0. The cap equals kLimit only if
            // the file system has at least 1 MiB free.
            rising = rising && written > last && cap == kLimit;
            last = written;
            // The first call counts as 1, so a cancelAt of 0 does not match and the writing goes
            // on.
            return ++calls != c.cancelAt;
        });
        reader_.Read(source_);
        const bool found = reader_.ExtractFileList(true, false);
        EXPECT_EQ(reader_.GetVirtualFileError(), c.error);
        EXPECT_EQ(found, c.error == VirtualFileError::kNone);
        EXPECT_TRUE(rising);
        EXPECT_LE(last, kLimit);
        if (c.error == VirtualFileError::kNone) {
            ASSERT_EQ(reader_.GetFileList().size(), 1u);
            EXPECT_EQ(fs::file_size(win::PathOfWide(reader_.GetFileList()[0])), kLimit);
            // A success leaves its folder until Clear. The other branch calls no Clear, so there
            // the extraction itself must have removed everything for the count below to be 0.
            reader_.Clear();
        } else {
            EXPECT_TRUE(reader_.GetFileList().empty());
        }
        EXPECT_EQ(EntriesOf(root_ / "tmp"), 0u) << "no file and no folder left";
    }
    // Without a lower limit the cap is the free space of the temporary folder's file system.
    reader_.SetSpaceLimit(UINT64_MAX);
    uint64_t cap = 0;
    // The comma expression stores the cap and then returns true, which lets the writing continue.
    reader_.SetVirtualFileProgress([&](uint64_t, uint64_t most) { return cap = most, true; });
    source_ = FakeSource();
    source_.SetText(dropformat::kUriList, "sftp://host/small.jpg\r\n");
    source_.contents["sftp://host/small.jpg"] = "small";
    struct statvfs before {}, after {};
    ASSERT_EQ(::statvfs((root_ / "tmp").c_str(), &before), 0);
    reader_.Read(source_);
    ASSERT_TRUE(reader_.ExtractFileList(true, false));
    ASSERT_EQ(::statvfs((root_ / "tmp").c_str(), &after), 0);
    const uint64_t slack = uint64_t(256) << 20;  // other programs write meanwhile
    // The free space can change between the two statvfs calls, so the larger reading bounds the
    // cap from above and the smaller from below. In the second check the slack is added to the
    // cap, because subtracting it from an unsigned free space below 256 MiB would wrap.
    EXPECT_LE(cap, uint64_t(std::max(before.f_bavail, after.f_bavail)) * before.f_frsize + slack);
    EXPECT_GE(cap + slack, uint64_t(std::min(before.f_bavail, after.f_bavail)) * before.f_frsize);
}

TEST_F(DropDataTest, VirtualFileNamesNeverLeaveTheFolder) {
    source_.SetText(dropformat::kUriList,
                    "sftp://host/a/..%2Fx\r\nsftp://host/..\r\nsftp://host/%2Fetc%2Fpasswd\r\nsftp://host/ok\r\n");
    // All four URIs have contents, so a file missing from the result was refused for its name and
    // not for want of a stream.
    for (const char* uri : {"sftp://host/a/..%2Fx", "sftp://host/..", "sftp://host/%2Fetc%2Fpasswd", "sftp://host/ok"})
        source_.contents[uri] = "bytes";
    reader_.Read(source_);
    // Refused names are passed over without failing the whole drop. The test applies to the
    // decoded name: "..%2Fx" holds no slash until it becomes "../x".
    ASSERT_TRUE(reader_.ExtractFileList(true, false));
    EXPECT_EQ(reader_.GetFileList(), std::vector<std::wstring>{(reader_.GetVirtualFolder() / "ok").wstring()});
    // "../x" would land beside the virtual folder and make this count 2.
    EXPECT_EQ(EntriesOf(root_ / "tmp"), 1u);  // only the folder
    EXPECT_EQ(EntriesOf(reader_.GetVirtualFolder()), 1u);
    EXPECT_FALSE(fs::exists(root_ / "x"));
    for (const char* name : {"../x", "..", ".", "", "a/b", "/abs", "a\\b"}) EXPECT_FALSE(IsSafeVirtualFileName(name)) << name;
    // Two dots are refused as a whole name or a path step, not as the start of a longer name.
    EXPECT_TRUE(IsSafeVirtualFileName("..x"));
}

TEST_F(DropDataTest, PasteTest) {
    FakeSource empty;
    EXPECT_FALSE(CanPasteFromClipboard(empty, false));
    FakeSource picture;
    picture.Set("image/png", {1});
    EXPECT_TRUE(CanPasteFromClipboard(picture, false));
    // With true as the second argument only files count, so a picture alone no longer allows a
    // paste.
    EXPECT_FALSE(CanPasteFromClipboard(picture, true));
    FakeSource files;
    files.SetText(dropformat::kUriList, win::WriteUriList({L"/a"}));
    EXPECT_TRUE(CanPasteFromClipboard(files, true));
    // A drop effect says how to paste but brings nothing to paste.
    FakeSource effectOnly;
    effectOnly.Set(dropformat::kPreferredDropEffect, WriteDropValue32(2));
    EXPECT_FALSE(CanPasteFromClipboard(effectOnly, true));
}

}  // namespace
}  // namespace DropDataTest_cpp
