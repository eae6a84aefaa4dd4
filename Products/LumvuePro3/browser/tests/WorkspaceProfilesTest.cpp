// The workspace profiles' keys over a registry of the test's own: the list the dialog opens with,
// the name check, and the copy, rename and delete of a profile's tree, read back by the sqlite3
// shell from the hive file.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Browser/WorkspaceProfiles.h"
#include "Foundation/RegistryKey.h"
#include "Registry/RegistryStore.h"

namespace WorkspaceProfilesTest_cpp {
namespace {
namespace {

const std::wstring kApp = L"Software\\Lumvue Profiles Test";
const std::wstring kList = kApp + L"\\Lumvue Pro";
const ProfileNames kNames{L"Default", L"Default Workspace", L"Current"};

class WorkspaceProfilesTest : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/lumvue-profiles-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        registry::InjectWriteFault(0, 0);
        registry::CloseHives();
        std::filesystem::remove_all(dir_);
        unsetenv("LUMVUE_REGISTRY_DIR");
    }
    // A profile as the chrome leaves one: two values and a sub-key with a value of its own.
    static void MakeProfile(const std::wstring& name) {
        RegistryKey key;
        ASSERT_EQ(key.OpenWriteKey(HKEY_CURRENT_USER, (kList + L"\\" + name).c_str()), ERROR_SUCCESS);
        key.SetString(L"Layout", (L"layout of " + name).c_str());
        key.SetDWORD(L"Version", 7);
        RegistryKey pane;
        ASSERT_EQ(pane.OpenWriteKey(HKEY_CURRENT_USER, (kList + L"\\" + name + L"\\Pane-1").c_str()), ERROR_SUCCESS);
        const BYTE bytes[] = {1, 2, 3};
        pane.SetBinary(L"State", bytes, sizeof bytes);
    }
    static bool Exists(const std::wstring& path) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }
    // Every key below the list with its values, as "key|value|type|hex of data" lines.
    std::string HiveDump() {
        registry::CloseHives();
        const std::string sql =
            "WITH RECURSIVE tree(id, path) AS (SELECT id, name FROM keys WHERE name = 'Lumvue Pro' "
            "UNION ALL SELECT k.id, tree.path || '/' || k.name FROM keys k JOIN tree ON k.parent = tree.id) "
            "SELECT tree.path, coalesce(v.name, ''), coalesce(v.type, ''), coalesce(hex(v.data), '') "
            "FROM tree LEFT JOIN vals v ON v.key = tree.id ORDER BY tree.path, v.name";
        const std::string command = std::string(SQLITE3) + " -readonly " + dir_ + "/user.db \"" + sql + "\"";
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        if (!pipe) return out;
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        EXPECT_EQ(pclose(pipe), 0) << out;
        return out;
    }
    std::string dir_;
};

TEST_F(WorkspaceProfilesTest, WithoutProfilesTheListIsEmptyAndNothingIsSelected) {
    const ProfileList list = ReadProfileList(kApp, kList, kNames);
    EXPECT_TRUE(list.entries.empty());
    EXPECT_EQ(list.selected, -1);
    // Opening made the list's key for the first profile.
    EXPECT_TRUE(Exists(kList));
}

TEST_F(WorkspaceProfilesTest, TheListShowsTheDefaultFirstHidesTheCurrentAndSelectsTheLastChoice) {
    for (const wchar_t* name : {L"evening", L"Current", L"Default", L"Archive"}) MakeProfile(name);
    const struct {
        const wchar_t* last;
        int selected;
    } cases[] = {
        {L"", 0},                // no last choice: the first entry
        {L"default", 0},          // the default's key name stands for its shown entry
        {L"EVENING", 2},          // compared without case
        {L"Current", 0},          // not listed: the first entry
        {L"gone", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "last " << std::string(c.last, c.last + wcslen(c.last)));
        ASSERT_TRUE(WriteLastProfile(kApp, c.last));
        const ProfileList list = ReadProfileList(kApp, kList, kNames);
        EXPECT_EQ(list.entries, (std::vector<std::wstring>{L"Default Workspace", L"Archive", L"evening"}));
        EXPECT_EQ(list.selected, c.selected);
    }
}

TEST_F(WorkspaceProfilesTest, NewNamesAreCheckedInTheOrderOfTheirMessages) {
    const std::vector<std::wstring> taken = {L"Default Workspace", L"Evening"};
    const struct {
        const wchar_t* name;
        int message;
    } cases[] = {
        {L"", 154},
        {L"evening", 158},          // taken, without case
        {L"DEFAULT", 158},          // the default's key name
        {L"current", 158},          // the hidden reserved name
        {L"default workspace", 158},  // the default's shown name is in the list
        {L"a/b", 2992},
        {L"..", 2992},
        {L"why?", 2992},
        {L"Morning", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        EXPECT_EQ(CheckProfileName(c.name, taken, kNames), c.message);
    }
    // With no profiles at all the reserved names are refused all the same.
    EXPECT_EQ(CheckProfileName(L"Default", {}, kNames), 158);
    EXPECT_EQ(CheckProfileName(L"Current", {}, kNames), 158);
}

TEST_F(WorkspaceProfilesTest, TheDefaultEntryStandsForItsKey) {
    EXPECT_EQ(ProfileKeyName(L"default workspace", kNames), L"Default");
    EXPECT_EQ(ProfileKeyName(L"Evening", kNames), L"Evening");
}

TEST_F(WorkspaceProfilesTest, ARenamedProfileKeepsEveryValueAndTheOldKeyIsGone) {
    MakeProfile(L"Evening");
    MakeProfile(L"Other");
    ASSERT_EQ(RenameProfile(kList, L"Evening", L"Night"), ERROR_SUCCESS);
    const std::string dump = HiveDump();
    // The strings are UTF-16LE with their terminating zero; the DWORD is little-endian.
    const std::string layout = "6C0061007900" "6F00750074002000" "6F0066002000";
    EXPECT_NE(dump.find("Lumvue Pro/Night|Layout|1|" + layout), std::string::npos) << dump;
    EXPECT_NE(dump.find("Lumvue Pro/Night|Version|4|07000000"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Lumvue Pro/Night/Pane-1|State|3|010203"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("Evening"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Lumvue Pro/Other|Layout|1|"), std::string::npos) << dump;
}

TEST_F(WorkspaceProfilesTest, AFailureAnywhereInARenameChangesNothing) {
    MakeProfile(L"Evening");
    const std::string before = HiveDump();
    // The rename's writes: the new key, its three values and its sub-key, then the deletes.
    for (int nth = 1; nth <= 8; ++nth) {
        SCOPED_TRACE(nth);
        registry::InjectWriteFault(nth, ERROR_DISK_FULL);
        const LONG result = RenameProfile(kList, L"Evening", L"Night");
        registry::InjectWriteFault(0, 0);
        if (result == ERROR_SUCCESS) {
            // The fault lay past the rename's last write.
            ASSERT_GT(nth, 1);
            break;
        }
        // The failed write's own error, or the one it causes (a parent key still holding a sub-key).
        EXPECT_TRUE(result == LONG(ERROR_DISK_FULL) || result == LONG(ERROR_ACCESS_DENIED)) << result;
        EXPECT_EQ(HiveDump(), before);
        EXPECT_FALSE(Exists(kList + L"\\Night"));
    }
}

TEST_F(WorkspaceProfilesTest, RenamingAProfileThatIsGoneChangesNothing) {
    EXPECT_EQ(RenameProfile(kList, L"Gone", L"Night"), LONG(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(Exists(kList + L"\\Night"));
}

TEST_F(WorkspaceProfilesTest, TreesDeeperThanTheLimitAreNotCopied) {
    for (int depth : {kMaxRegistryTreeDepth, kMaxRegistryTreeDepth + 1}) {
        SCOPED_TRACE(depth);
        registry::CloseHives();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // A key `depth` keys deep counting itself: "Deep", then depth - 1 levels below it.
        std::wstring path = kApp + L"\\Deep";
        for (int level = 1; level < depth; ++level) path += L"\\k";
        RegistryKey leaf;
        ASSERT_EQ(leaf.OpenWriteKey(HKEY_CURRENT_USER, path.c_str()), ERROR_SUCCESS);
        leaf.SetDWORD(L"Leaf", 1);
        leaf.Close();
        HKEY source = nullptr, destination = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (kApp + L"\\Deep").c_str(), 0, KEY_READ, &source), ERROR_SUCCESS);
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (kApp + L"\\Copy").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &destination, nullptr),
                  ERROR_SUCCESS);
        const LONG result = CopyRegistryTree(source, destination);
        RegCloseKey(source);
        RegCloseKey(destination);
        std::wstring copied = kApp + L"\\Copy";
        for (int level = 1; level < depth; ++level) copied += L"\\k";
        if (depth <= kMaxRegistryTreeDepth) {
            EXPECT_EQ(result, ERROR_SUCCESS);
            EXPECT_TRUE(Exists(copied));
        } else {
            EXPECT_EQ(result, LONG(ERROR_INVALID_DATA));
            EXPECT_FALSE(Exists(kApp + L"\\Copy\\k"));
        }
    }
}

TEST_F(WorkspaceProfilesTest, DeletingAProfileTakesItsWholeTree) {
    MakeProfile(L"Evening");
    EXPECT_EQ(DeleteProfile(kList, L"Evening"), ERROR_SUCCESS);
    EXPECT_FALSE(Exists(kList + L"\\Evening"));
    EXPECT_NE(DeleteProfile(kList, L"Evening"), ERROR_SUCCESS);
}

}  // namespace
}  // namespace
}  // namespace WorkspaceProfilesTest_cpp
