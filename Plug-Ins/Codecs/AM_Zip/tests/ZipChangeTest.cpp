/*
 * Changes zip archives through the plug-in by renaming, deleting, adding, replacing and creating,
 * and checks both the result and what a refused or cancelled change leaves behind. The shared
 * fixture makes archives whose members hold their own first names as text, so the content still
 * tells where a member came from after a change. A change goes through an open handle; its outcome
 * is read back through that handle, through a fresh one, or by comparing the archive's raw bytes
 * with a copy taken earlier. Refusals are matched against exact result codes.
 */
#include "ZipTestSupport.h"

#include <set>

namespace ZipChangeTest_cpp {
namespace {

using namespace zipt;

namespace {

// Rename and Delete list the members again on each call, so the records they pass describe the
// archive as the handle sees it at that moment. A test that needs an outdated record has to keep
// one itself.
class ZipChanges : public ScratchTest {
protected:
    // An archive with one text member per name, the text being the name itself.
    void MakeArchive(const std::vector<std::string>& names) {
        std::vector<std::pair<fs::path, std::string>> files;
        for (size_t i = 0; i < names.size(); ++i) {
            // The source is named by its index, so nothing on disk hints at the member name; that
            // comes only from the second half of the pair.
            const fs::path source = dir_ / "src" / std::to_string(i);
            WriteText(source, names[i]);
            files.emplace_back(source, names[i]);
        }
        Handle handle;
        // A failed ASSERT leaves only this helper, and the calling test runs on. Of several
        // failures in a test, the one reported from here is the cause.
        ASSERT_EQ(Create(archive_, handle), AMP_OK);
        ASSERT_EQ(Add(handle, files, DefaultParams()), AMP_OK);
        ASSERT_EQ(handle.Close(), AMP_OK);
    }

    // Member name -> text, read back through a fresh open.
    std::map<std::string, std::string> Contents() {
        Handle handle;
        EXPECT_EQ(Open(archive_, handle), AMP_OK);
        std::map<std::string, std::string> out;
        for (const auto& m : List(handle)) {
            std::vector<uint8_t> bytes;
            // This is EXPECT because ASSERT cannot be used in a function that returns a value. A
            // member that fails to decode is reported by name and still gets an entry.
            EXPECT_EQ(DecodeToMemory(handle, m, bytes), AMP_OK) << m.name;
            // Members with equal names would fall together into one entry, so the size of the map
            // is no count of the members.
            out[m.name] = std::string(bytes.begin(), bytes.end());
        }
        return out;
    }

    static int32_t Rename(const Handle& handle, const std::vector<std::pair<std::string, std::string>>& pairs) {
        const auto members = List(handle);
        // The records point into members, so that list has to outlive the call to the plug-in.
        std::vector<const AMP_FileInfo*> records;
        std::string names;
        for (const auto& [from, to] : pairs) {
            records.push_back(Find(members, from));
            // A source name that is not in the listing ends the helper with -999, and the plug-in
            // is not called.
            if (records.back() == nullptr) return -999;
            // The new names go into one string in the order of the records, each closed by a zero
            // byte: targets "b.txt" and "a.txt" give "b.txt\0a.txt\0".
            names += to;
            names += '\0';
        }
        AMP_RenameInfo info{0, static_cast<uint32_t>(records.size()), records.data(), names.data(),
                            nullptr, nullptr};
        return Plugin().RenameFiles(handle.id, &info);
    }

    static int32_t Delete(const Handle& handle, const std::vector<std::string>& names) {
        const auto members = List(handle);
        std::vector<const AMP_FileInfo*> records;
        for (const auto& name : names) records.push_back(Find(members, name));
        AMP_DeleteInfo info{0, static_cast<uint32_t>(records.size()), records.data(), nullptr, nullptr};
        return Plugin().DeleteFiles(handle.id, &info);
    }

    fs::path archive_ = fs::path();
    void SetUp() override {
        // dir_ comes from the base class, so its set-up runs before the path is built from it.
        ScratchTest::SetUp();
        archive_ = dir_ / "x.zip";
    }
};

TEST_F(ZipChanges, RenameMovesFoldersAndSwapsNames) {
    MakeArchive({"a.txt", "keep.txt", "dir\\x.txt", "dir\\y.txt"});
    Handle handle;
    ASSERT_EQ(Open(archive_, handle), AMP_OK);
    // All four renames are one request. a.txt and keep.txt swap, so each target is still in use by
    // a member that is itself moving away. Sent one at a time, the first would hit a member that
    // stays, which the next test expects to be refused.
    EXPECT_EQ(Rename(handle, {{"dir\\x.txt", "dir2\\x.txt"},
                              {"dir\\y.txt", "dir2\\y.txt"},
                              {"a.txt", "keep.txt"},
                              {"keep.txt", "a.txt"}}),
              AMP_OK);
    // The texts keep the old names: the member now called a.txt must hold "keep.txt". If the swap
    // had done nothing, a.txt would still hold "a.txt".
    const std::map<std::string, std::string> expected = {
        {"a.txt", "keep.txt"}, {"keep.txt", "a.txt"},
        {"dir2\\x.txt", "dir\\x.txt"}, {"dir2\\y.txt", "dir\\y.txt"}};
    EXPECT_EQ(Contents(), expected);
    // The open handle sees the change too.
    EXPECT_NE(Find(List(handle), "dir2\\x.txt"), nullptr);
}

TEST_F(ZipChanges, RefusedRenamesChangeNothing) {
    MakeArchive({"a.txt", "b.txt"});
    // Raw bytes are kept rather than a listing, so a rewrite that gives the same members in
    // another layout is noticed as well.
    const auto before = ReadFile(archive_);
    Handle handle;
    ASSERT_EQ(Open(archive_, handle), AMP_OK);
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> pairs;
    } cases[] = {
        {"onto a member that stays", {{"a.txt", "b.txt"}}},
        {"two onto one name", {{"a.txt", "c.txt"}, {"b.txt", "c.txt"}}},
        {"out of the archive", {{"a.txt", "..\\a.txt"}}},
        {"absolute", {{"a.txt", "\\etc\\a.txt"}}},
        {"file to folder name", {{"a.txt", "a\\"}}},
        {"empty", {{"a.txt", ""}}},
    };
    // The cases share one handle, so each refusal must also leave it fit for the next request.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rename(handle, c.pairs), AMP_E_BAD_ARGUMENT);
    }
    EXPECT_EQ(ReadFile(archive_), before);
}

TEST_F(ZipChanges, DeleteAndReplaceKeepTheOtherMembers) {
    MakeArchive({"a.txt", "b.txt", "c.txt"});
    // This is 0640. Under the common umask 022 a new file would get 0644, so a replacement that
    // ignored the old mode would show.
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(archive_, mode);
    Handle handle;
    ASSERT_EQ(Open(archive_, handle), AMP_OK);
    EXPECT_EQ(Delete(handle, {"b.txt"}), AMP_OK);
    const fs::path newer = dir_ / "newer.txt";
    WriteText(newer, "new a");
    // a.txt is already a member, so this add has to replace its text.
    EXPECT_EQ(Add(handle, {{newer, "a.txt"}}, DefaultParams()), AMP_OK);
    const std::map<std::string, std::string> expected = {{"a.txt", "new a"}, {"c.txt", "c.txt"}};
    EXPECT_EQ(Contents(), expected);

    // Without members the archive stays a valid, empty archive.
    EXPECT_EQ(Delete(handle, {"a.txt", "c.txt"}), AMP_OK);
    // List asks the handle that made the change and Contents a fresh one, so the open state and
    // the file on disk must agree.
    EXPECT_TRUE(List(handle).empty());
    EXPECT_TRUE(Contents().empty());
    EXPECT_EQ(TemporaryFiles(dir_), std::vector<std::string>{});
    EXPECT_EQ(fs::status(archive_).permissions(), mode);  // a replaced archive keeps its mode
}

TEST_F(ZipChanges, StaleRecordsAreRefused) {
    MakeArchive({"a.txt", "b.txt"});
    Handle handle;
    ASSERT_EQ(Open(archive_, handle), AMP_OK);
    // The record is copied because Find points into a temporary list that is gone after this
    // statement. The copy then outlives the member it describes.
    AMP_FileInfo gone = *Find(List(handle), "b.txt");
    ASSERT_EQ(Delete(handle, {"b.txt"}), AMP_OK);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(DecodeToMemory(handle, gone, bytes), AMP_E_BAD_ARGUMENT);

    AMP_FileInfo resized = *Find(List(handle), "a.txt");
    resized.size += 100;  // the host's buffer would not match the member
    // The text "a.txt" has 5 bytes, so the record now claims 105 and the buffer is made that
    // large. The call must fail on the mismatch, not for lack of room.
    bytes.assign(resized.size, 0);
    AMP_DecodeInfo info{0, nullptr, bytes.data(), nullptr, nullptr};
    EXPECT_EQ(Plugin().FileDecode(handle.id, &resized, &info), AMP_E_BAD_ARGUMENT);

    AMP_FileInfo unterminated = *Find(List(handle), "a.txt");
    // This fills the whole field and leaves no closing zero, so reading the name as a C string
    // would run past its end.
    std::memset(unterminated.name, 'x', sizeof unterminated.name);
    EXPECT_EQ(DecodeToMemory(handle, unterminated, bytes), AMP_E_BAD_ARGUMENT);
}

TEST_F(ZipChanges, AddStoppedByProgressLeavesTheArchiveAsItWas) {
    MakeArchive({"a.txt"});
    const auto before = ReadFile(archive_);
    const fs::path big = dir_ / "big.bin";
    // 4 << 20 is 4194304 bytes. The source has to be large enough for progress to be reported at
    // least twice, or the callback never gets to stop the add.
    WriteFile(big, Bytes(4 << 20, 7));

    struct Seen {
        int calls = 0;
        bool ordered = true;
    } seen;
    // The lambda captures nothing, so it can serve as a plain function pointer; its state travels
    // through data. The first call returns 1 to go on, the second returns 0 to stop.
    auto stopAtSecond = [](void* data, int64_t done, int64_t total) -> int32_t {
        auto* s = static_cast<Seen*>(data);
        // "Ordered" means that each report lies between 0 and its total. Growth from one call to
        // the next is not checked, and one bad report keeps the flag false.
        s->ordered = s->ordered && done >= 0 && done <= total;
        return ++s->calls < 2 ? 1 : 0;
    };
    Handle handle;
    ASSERT_EQ(Open(archive_, handle), AMP_OK);
    EXPECT_EQ(Add(handle, {{big, "big.bin"}}, DefaultParams(), stopAtSecond, &seen), AMP_E_CANCELLED);
    EXPECT_GE(seen.calls, 2);
    EXPECT_TRUE(seen.ordered);
    EXPECT_EQ(ReadFile(archive_), before);
    EXPECT_EQ(TemporaryFiles(dir_), std::vector<std::string>{});
    EXPECT_EQ(List(handle).size(), 1u);
}

TEST_F(ZipChanges, FolderSourceAddsAnEmptyFolderMember) {
    MakeArchive({"a.txt"});
    fs::create_directories(dir_ / "staging" / "inside");
    // This file must not turn up as a member: a.txt and the folder alone make the 2 counted below.
    WriteText(dir_ / "staging" / "inside" / "not-added.txt", "x");
    Handle handle;
    ASSERT_EQ(Open(archive_, handle), AMP_OK);
    ASSERT_EQ(Add(handle, {{dir_ / "staging", "pics\\new"}}, DefaultParams()), AMP_OK);
    const auto members = List(handle);
    ASSERT_EQ(members.size(), 2u);
    // The add asked for "pics\\new"; the closing backslash appears because the source is a folder.
    const AMP_FileInfo* folder = Find(members, "pics\\new\\");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->flags & AMP_FILE_FOLDER, AMP_FILE_FOLDER);
    EXPECT_EQ(folder->size, 0u);
}

TEST_F(ZipChanges, BadAddsAreRefusedBeforeWriting) {
    MakeArchive({"a.txt"});
    const auto before = ReadFile(archive_);
    const fs::path source = dir_ / "s.txt";
    WriteText(source, "s");
    // Each of the three altered sets differs from the defaults in one field, so the expected code
    // belongs to the check of that field.
    AMP_AddParams wrongSize = DefaultParams();
    wrongSize.size = sizeof(AMP_AddParams) - 4;
    AMP_AddParams otherFormat = DefaultParams();
    otherFormat.formatId = 0x00524152;  // "RAR"
    AMP_AddParams badLevel = DefaultParams();
    badLevel.level = 12;
    const struct {
        const char* name;
        fs::path source;
        std::string member;
        AMP_AddParams params;
        int32_t expected;
    } cases[] = {
        {"missing source", dir_ / "none.txt", "n.txt", DefaultParams(), AMP_E_MISSING_FILE},
        {"member out of the archive", source, "..\\s.txt", DefaultParams(), AMP_E_BAD_ARGUMENT},
        {"absolute member", source, "/s.txt", DefaultParams(), AMP_E_BAD_ARGUMENT},
        {"control character", source, "s\x01.txt", DefaultParams(), AMP_E_BAD_ARGUMENT},
        {"option block of the wrong size", source, "s.txt", wrongSize, AMP_E_WRONG_RECORD_SIZE},
        {"other format", source, "s.txt", otherFormat, AMP_E_NOT_SUPPORTED},
        {"level out of range", source, "s.txt", badLevel, AMP_E_BAD_ARGUMENT},
    };
    Handle handle;
    ASSERT_EQ(Open(archive_, handle), AMP_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Add(handle, {{c.source, c.member}}, c.params), c.expected);
    }
    // One comparison after the loop covers all the cases, since a write by any of them would
    // remain in the file.
    EXPECT_EQ(ReadFile(archive_), before);
}

TEST_F(ZipChanges, CreateReplacesAnOldFileOnlyWhenClosed) {
    WriteText(archive_, "an older file of that name");
    Handle handle;
    ASSERT_EQ(Create(archive_, handle), AMP_OK);
    std::string text;
    // Create has succeeded, yet the old file must still be there. Nothing is added here, so it is
    // Close that puts the empty archive in its place.
    for (uint8_t b : ReadFile(archive_)) text += static_cast<char>(b);
    EXPECT_EQ(text, "an older file of that name");
    ASSERT_EQ(handle.Close(), AMP_OK);
    Handle reopened;
    ASSERT_EQ(Open(archive_, reopened), AMP_OK);
    EXPECT_TRUE(List(reopened).empty());
}

TEST_F(ZipChanges, DefaultAddParamsAnswerTheirSize) {
    const struct {
        const char* name;
        uint32_t format;
        uint32_t size;
        bool buffer;
        int32_t expected;
        uint32_t sizeAfter;
    } cases[] = {
        {"no buffer", AMP_FORMAT_ZIP, 0, false, AMP_E_BUFFER_TOO_SMALL, sizeof(AMP_AddParams)},
        {"short buffer", AMP_FORMAT_ZIP, 10, true, AMP_E_BUFFER_TOO_SMALL, sizeof(AMP_AddParams)},
        {"exact", AMP_FORMAT_ZIP, sizeof(AMP_AddParams), true, AMP_OK, sizeof(AMP_AddParams)},
        {"larger", AMP_FORMAT_ZIP, 200, true, AMP_OK, sizeof(AMP_AddParams)},
        {"other format", 0x00524152, 200, true, AMP_E_NOT_SUPPORTED, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> buffer(200, 0xEE);
        // The size goes in as the room offered and comes back as the record's size, even when the
        // room was too small. With a format that is refused it stays as given, here 200.
        uint32_t size = c.size;
        // The real buffer has 200 bytes whenever one is passed; only the stated size varies. In
        // the "short buffer" case the plug-in must go by the 10 it is told.
        EXPECT_EQ(Plugin().GetDefaultAddParams(c.format, &size, c.buffer ? buffer.data() : nullptr),
                  c.expected);
        EXPECT_EQ(size, c.sizeAfter);
        if (c.expected == AMP_OK) {
            AMP_AddParams params;
            std::memcpy(&params, buffer.data(), sizeof params);
            EXPECT_EQ(params.size, sizeof(AMP_AddParams));
            EXPECT_EQ(params.formatId, AMP_FORMAT_ZIP);
            EXPECT_EQ(params.encryption, AMP_ENCRYPT_NONE);
            EXPECT_EQ(buffer[sizeof params], 0xEE);  // nothing written past the record
        }
    }
}

}  // namespace
}  // namespace
}  // namespace ZipChangeTest_cpp
