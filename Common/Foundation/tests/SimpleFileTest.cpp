/*
 * Exercises SimpleFile against real files in a folder that is made anew for each test. Files are
 * prepared or checked either with the standard library or through SimpleFile itself, covering the
 * open modes, the static name and size helpers, and memory mappings. Failures are expected as
 * return values, 0 or an empty result, not as exceptions.
 */
#include "Foundation/SimpleFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace SimpleFileTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {
class SimpleFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test runs going on at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() /
               ("simplefile-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an earlier run could still be here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    String Name(const std::string& leaf) const { return String((dir_ / leaf).wstring()); }
    void Write(const std::string& leaf, const std::string& bytes) const {
        std::ofstream(dir_ / leaf, std::ios::binary) << bytes;
    }
    fs::path dir_;
};
}  // namespace

TEST_F(SimpleFileTest, ModesGuardReadsAndWrites) {
    SimpleFile file;
    char buffer[16];
    EXPECT_EQ(file.Open(Name("missing"), SimpleFile::ReadMode), 0);
    EXPECT_EQ(file.IsOpen(), 0);
    EXPECT_EQ(file.Read(buffer, 4), 0u);

    Write("ten", "0123456789");
    ASSERT_EQ(file.Open(Name("ten"), SimpleFile::ReadMode), 1);
    EXPECT_EQ(file.Write("x", 1), 0u);  // read mode
    EXPECT_EQ(file.GetSize(), 10u);
    EXPECT_EQ(file.GetName(), Name("ten"));
    EXPECT_EQ(file.Read(buffer, 16), 10u);
    // Reading up to the last byte does not set the end state, even though 16 bytes were asked for
    // and 10 came. Only the next read, which returns nothing, does.
    EXPECT_EQ(file.IsEndOfFile(), 0);
    EXPECT_EQ(file.Read(buffer, 16), 0u);  // at the end
    EXPECT_EQ(file.IsEndOfFile(), 1);
    EXPECT_EQ(file.Close(), 1);
    // Closing a file that is already closed also counts as success.
    EXPECT_EQ(file.Close(), 1);
    EXPECT_EQ(file.GetName(), String());
    EXPECT_EQ(file.GetSize(), 0u);

    ASSERT_EQ(file.Open(Name("new"), SimpleFile::WriteMode), 1);
    EXPECT_EQ(file.Read(buffer, 1), 0u);  // write mode
    EXPECT_EQ(file.Write("abc", 3), 3u);
    EXPECT_EQ(file.Write("abc", 0), 0u);
    file.Close();
    EXPECT_EQ(SimpleFile::SizeOf(Name("new")), 3u);
    EXPECT_EQ(file.Open(Name("x"), 7), 0);  // no such mode
}

TEST_F(SimpleFileTest, WriteTruncatesAndAppendExtends) {
    Write("ten", "0123456789");
    {
        // The inner scope closes the file, so the size is taken after all writes are complete.
        SimpleFile append(Name("ten"), SimpleFile::AppendMode);
        EXPECT_EQ(append.Write("abcde", 5), 5u);
    }
    EXPECT_EQ(SimpleFile::SizeOf(Name("ten")), 15u);
    {
        SimpleFile write(Name("ten"), SimpleFile::WriteMode);
        EXPECT_EQ(write.Write("z", 1), 1u);
    }
    EXPECT_EQ(SimpleFile::SizeOf(Name("ten")), 1u);

    SimpleFile read(Name("ten"), SimpleFile::ReadMode);
    // The caller owns the block and frees it with delete[], hence the array form of unique_ptr.
    // Four bytes are asked for and the file holds one; the byte after it reads as 0.
    std::unique_ptr<uint8_t[]> block(read.ReadNew(4));
    ASSERT_TRUE(block);
    EXPECT_EQ(block[0], 'z');
    EXPECT_EQ(block[1], 0);
}

TEST_F(SimpleFileTest, NameHelpers) {
    EXPECT_EQ(SimpleFile::Exists(Name("a.txt")), 0);
    EXPECT_EQ(SimpleFile::CreateEmpty(Name("a.txt")), 1);
    EXPECT_EQ(SimpleFile::CreateEmpty(Name("a.txt")), 0);  // exists already
    EXPECT_EQ(SimpleFile::Exists(Name("a.txt")), 1);
    EXPECT_EQ(SimpleFile::Exists(Name("*.txt")), 1);
    EXPECT_EQ(SimpleFile::Exists(Name("?.txt")), 1);
    EXPECT_EQ(SimpleFile::Exists(Name("*.jpg")), 0);
    Write("[1].txt", "");
    EXPECT_EQ(SimpleFile::Exists(Name("[1].txt")), 1);  // brackets are plain characters
    // If brackets formed a character set, the pattern [1].txt would stand for this name.
    EXPECT_EQ(SimpleFile::Exists(Name("1.txt")), 0);
    EXPECT_EQ(SimpleFile::Exists(String()), 0);

    // Set back 48 hours, so the check against one hour ago can pass only if SetTimeToNow changed
    // the time.
    fs::last_write_time(dir_ / "a.txt", fs::file_time_type::clock::now() - std::chrono::hours(48));
    EXPECT_EQ(SimpleFile::SetTimeToNow(Name("a.txt")), 1);
    EXPECT_GT(fs::last_write_time(dir_ / "a.txt"), fs::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_EQ(SimpleFile::SetTimeToNow(Name("missing")), 0);

    EXPECT_EQ(SimpleFile::CreateOfSize(Name("sized"), 4096), 1);
    EXPECT_EQ(SimpleFile::SizeOf(Name("sized")), 4096u);
    // An existing file is accepted and cut from 4096 bytes to 0, whereas CreateEmpty refuses one.
    EXPECT_EQ(SimpleFile::CreateOfSize(Name("sized"), 0), 1);
    EXPECT_EQ(SimpleFile::SizeOf(Name("sized")), 0u);
    EXPECT_EQ(SimpleFile::SizeOf(String()), 0u);

    struct Case {
        const char16_t *path, *name, *folder;
    };
    // The split is at the last slash, which belongs to neither part, so "/b" has an empty folder
    // and "a/" an empty name.
    const Case cases[] = {
        {u"/a/b.txt", u"b.txt", u"/a"},
        {u"b.txt", u"b.txt", u""},
        {u"/b", u"b", u""},
        {u"a/", u"", u"a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SimpleFile::FileNameOf(c.path), c.name);
        EXPECT_EQ(SimpleFile::FolderOf(c.path), c.folder);
    }
}

TEST_F(SimpleFileTest, MappingsReadAndWriteDiskFilesOnly) {
    Write("data", "hello");
    SimpleFile::Mapping map;
    ASSERT_EQ(SimpleFile::MapForWrite(Name("data"), map), 1);
    EXPECT_EQ(map.size, 5u);
    // Changes the file through the view; the read mapping below finds "jello" on disk.
    static_cast<char*>(map.view)[0] = 'j';
    EXPECT_EQ(SimpleFile::Unmap(map), 1);
    EXPECT_EQ(SimpleFile::Unmap(map), 0);  // no view

    ASSERT_EQ(SimpleFile::MapForRead(Name("data"), map), 1);
    // The length is passed because mapped bytes carry no terminator.
    EXPECT_EQ(std::string(static_cast<const char*>(map.view), map.size), "jello");
    SimpleFile::Unmap(map);

    EXPECT_EQ(SimpleFile::MapForRead(String(u"/dev/null"), map), 0);  // not a disk file
    // A failed call leaves no view behind, so there is nothing to unmap.
    EXPECT_EQ(map.view, nullptr);
    EXPECT_EQ(SimpleFile::MapForRead(Name("missing"), map), 0);
    EXPECT_EQ(SimpleFile::MapForRead(String(), map), 0);
    EXPECT_EQ(SimpleFile::MapForRead(Name(""), map), 0);  // a folder
}

}  // namespace
}  // namespace SimpleFileTest_cpp
