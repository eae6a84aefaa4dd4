// The saved-searches folder: its path, listing, names, renames and writes that fail.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <optional>

#include "Options/GlobalOptions.h"

#include "SearchTestSupport.h"

namespace SavedSearchFolderTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Drives a saved-searches folder inside a scratch folder and checks the results both through its
// own methods and by looking at the disk. Names are passed without the ".search" extension, which
// the folder adds when it writes or reads and cuts off when it lists. Most tests write a small
// search, act on it, then read its text back to see which file survived. Two tests also change
// process-wide state, and each confines this: one restores the environment variables, the other
// works in a child process.
SavedSearch WithText(const std::wstring& text) {
    SavedSearch r;
    r.text = text;
    return r;
}

std::wstring TextOf(const SavedSearchFolder& folder, const std::wstring& name) {
    SavedSearch r;
    // A marker instead of an empty text keeps a failed read apart from a search without text.
    return folder.Read(name, r) ? r.text : L"<unreadable>";
}

TEST(SavedSearchFolder, PathEndsInOneSeparatorAndIsMade) {
    ScratchFolder scratch;
    const std::wstring base = scratch.wide() + L"/Saved";
    // The options differ in trailing separators and outer blanks but must give the same path. Only
    // the first finds the folder missing, so the others also check that an existing one is
    // accepted.
    for (const std::wstring& option : {base, base + L"/", base + L"\\", base + L"//", L"  " + base + L"/ \\ "}) {
        SCOPED_TRACE(std::string(option.begin(), option.end()));
        SavedSearchFolder folder(option);
        EXPECT_EQ(folder.GetPath(), base + L"/");
        EXPECT_TRUE(fs::is_directory(scratch.path() / "Saved"));
    }
    // With blanks and separators removed nothing is left, and the result must be empty rather than
    // the root folder.
    EXPECT_EQ(SavedSearchFolder(L" / ").GetPath(), L"");
    EXPECT_FALSE(SavedSearchFolder(L"").Write(L"x", SavedSearch()));
}

// The options store's folder below the data folder, made with the vendor folder above it.
TEST(SavedSearchFolder, FolderOfTheGlobalOptions) {
    ScratchFolder scratch;
    const fs::path data = scratch.path() / "data";
    const std::pair<const char*, fs::path> variables[] = {
        {"LUMVUE_REGISTRY_DIR", scratch.path() / "registry"}, {"XDG_DATA_HOME", data},
        {"XDG_CONFIG_HOME", scratch.path() / "config"}};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const auto& [name, value] : variables) {
        const char* old = getenv(name);
        // The old value is copied before the variable is overwritten, as the pointer may not
        // survive that. An unset variable is kept apart from an empty one, so it can be unset
        // again.
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        fs::create_directories(value);
        setenv(name, value.c_str(), 1);
    }
    {
        // The options store lives in this block so that it is gone before the variables are
        // restored. The checks inside do not end the test, so the restoring loop is still reached
        // after a failure.
        CGlobalOptions options(L"Software\\Vyk Systems\\Search Tests");
        SavedSearchFolder folder(options);
        EXPECT_EQ(folder.GetPath(), (data / "Vyk Systems" / "SavedSearches").wstring() + L"/");
        EXPECT_TRUE(fs::is_directory(data / "Vyk Systems" / "SavedSearches"));
        EXPECT_TRUE(folder.Write(L"first", WithText(L"x")));
    }
    for (const auto& [name, value] : saved) {
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
    }
}

TEST(SavedSearchFolder, ListsRegularFilesCutAtTheLastDot) {
    ScratchFolder scratch;
    SavedSearchFolder folder(scratch.wide());
    std::vector<std::wstring> names = {L"kept"};
    folder.List(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"kept"})) << "nothing matched: the table stays";

    // Of these, the first three count: the extension matches in any case, and only the last dot
    // cuts. The name "search" has no dot and is left out.
    for (const char* file : {"holiday.search", "v1.2.search", "UPPER.SEARCH", "other.txt", "search"})
        WriteFileBytes(scratch.path() / file, {});
    fs::create_directory(scratch.path() / "folder.search");
    // The byte 0xFF cannot occur in UTF-8, so this name has no wide form and is skipped without
    // spoiling the rest of the list.
    WriteFileBytes(scratch.path() / std::string("bad\xff.search"), {});
    fs::create_symlink(scratch.path() / "holiday.search", scratch.path() / "link.search");
    folder.List(names);
    // The order of a directory listing is not defined, hence the sorting. The earlier "kept" must
    // be gone, because a listing with matches replaces the table.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"UPPER", L"holiday", L"link", L"v1.2"}));
}

TEST(SavedSearchFolder, ExistsDeleteAndConfirm) {
    ScratchFolder scratch;
    SavedSearchFolder folder(scratch.wide());
    ASSERT_TRUE(folder.Write(L"a", WithText(L"x")));
    fs::create_directory(scratch.path() / "dir.search");
    EXPECT_TRUE(folder.Exists(L"a"));
    EXPECT_FALSE(folder.Exists(L"dir"));
    EXPECT_FALSE(folder.Exists(L"missing"));

    std::vector<UINT> asked;
    const auto answer = [&](bool yes) {
        // The answer is captured by value because the parameter ends when the outer call returns.
        // The list of questions outlives the callbacks and is shared by reference.
        return [&asked, yes](UINT id, void*) {
            asked.push_back(id);
            return yes;
        };
    };
    // An empty name is turned down before the question is put, even though the answer would be
    // yes.
    EXPECT_FALSE(folder.ConfirmDelete(L"", nullptr, answer(true)));
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(folder.ConfirmDelete(L"a", nullptr, answer(false)));
    EXPECT_TRUE(folder.Exists(L"a"));
    EXPECT_TRUE(folder.ConfirmDelete(L"a", nullptr, answer(true)));
    EXPECT_FALSE(folder.Exists(L"a"));
    // One question for the refused and one for the confirmed deletion, both with the same string.
    EXPECT_EQ(asked, (std::vector<UINT>{21419, 21419}));
}

TEST(SavedSearchFolder, RenameReplacesAndKeepsEqualNames) {
    ScratchFolder scratch;
    SavedSearchFolder folder(scratch.wide());
    ASSERT_TRUE(folder.Write(L"one", WithText(L"1")));
    ASSERT_TRUE(folder.Write(L"two", WithText(L"2")));
    // Renaming to the same name must succeed without losing the file, which a delete of the target
    // beforehand would do.
    EXPECT_TRUE(folder.Rename(L"one", L"one"));
    EXPECT_EQ(TextOf(folder, L"one"), L"1");
    EXPECT_TRUE(folder.Rename(L"one", L"two"));
    EXPECT_FALSE(folder.Exists(L"one"));
    EXPECT_EQ(TextOf(folder, L"two"), L"1");
    EXPECT_FALSE(folder.Rename(L"missing", L"three"));
}

TEST(SavedSearchFolder, RefusesNamesThatAreNoFileName) {
    ScratchFolder scratch;
    // The folder lies one level down so that "../x" would land in the scratch folder, where the
    // test can look for it.
    SavedSearchFolder folder(scratch.wide() + L"/inner");
    ASSERT_TRUE(folder.Write(L"ok", WithText(L"x")));
    // The explicit length of 3 keeps the zero inside the name, which would otherwise end it after
    // "a". A name of 249 is the shortest that is too long: with the extension it makes 256 bytes.
    const std::wstring refused[] = {L"../x", L"a/b", L"", L".", L"..", std::wstring(L"a\0b", 3), std::wstring(300, L'n'),
                                    std::wstring(249, L'n')};
    for (const std::wstring& name : refused) {
        SCOPED_TRACE(name.size());
        EXPECT_FALSE(folder.Write(name, WithText(L"x")));
        EXPECT_FALSE(folder.Rename(L"ok", name));
    }
    EXPECT_TRUE(folder.Write(std::wstring(248, L'n'), WithText(L"x"))) << "248 + \".search\" is 255 bytes";
    EXPECT_FALSE(fs::exists(scratch.path() / "x.search"));
    EXPECT_TRUE(folder.Exists(L"ok"));
}

// A write that stops part-way (the file-size limit of a child process) leaves the old file.
TEST(SavedSearchFolder, FailedWriteKeepsTheOldFile) {
    ScratchFolder scratch;
    SavedSearchFolder folder(scratch.wide());
    ASSERT_TRUE(folder.Write(L"kept", WithText(L"old")));
    // The limit set below cannot be raised again by an ordinary process, so it is confined to a
    // child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With the signal ignored, writing past the limit returns an error instead of killing the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        SavedSearch big;
        // Fifty words of 13 characters take about 1,400 bytes, well past the limit of 100.
        big.words.assign(50, L"a longer word");
        // Leaves without running destructors, so the child's copy of the scratch folder does not
        // remove the files the parent still checks. The status is 0 when the write failed as it
        // should.
        _exit(folder.Write(L"kept", big) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reported success";
    EXPECT_EQ(TextOf(folder, L"kept"), L"old");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch.path())) ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary file stays";
}

TEST(SavedSearchFolder, ReadOfMissingOrFolderFails) {
    ScratchFolder scratch;
    SavedSearchFolder folder(scratch.wide());
    // A folder with the right extension must be refused like a missing file, not read as an empty
    // search.
    fs::create_directory(scratch.path() / "dir.search");
    SavedSearch r;
    EXPECT_FALSE(folder.Read(L"missing", r));
    EXPECT_FALSE(folder.Read(L"dir", r));
}

}  // namespace
}  // namespace
}  // namespace SavedSearchFolderTest_cpp
