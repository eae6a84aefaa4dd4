// The private-folder node over "AM_Zip.apl", with the host's password prompts faked.
#include <gtest/gtest.h>

#ifdef LUMVUE_CODEC_PLUGINS

#include <stdlib.h>

#include <deque>
#include <filesystem>

#include "CodecPlugIns.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/FolderFactory.h"
#include "Data/PrivateArchiveFolder.h"
#include "Data/PrivateFolderRoot.h"
#include "PlugIns/PlugInKinds.h"

namespace fs = std::filesystem;

namespace {

// What the prompts answer, in order: a password, or "new" for the create-new choice.
std::deque<std::wstring> g_answers;
int g_asked = 0;

int32_t AskPassword(std::wstring* text, int32_t* createNew, void*) {
    ++g_asked;
    *text = g_answers.empty() ? L"" : g_answers.front();
    if (!g_answers.empty()) g_answers.pop_front();
    *createNew = *text == L"new";
    if (*createNew) text->clear();
    return 0;
}
int32_t AskNewPassword(std::wstring* text, void*) {
    ++g_asked;
    *text = g_answers.empty() ? L"" : g_answers.front();
    if (!g_answers.empty()) g_answers.pop_front();
    return 0;
}

TEST(PrivateFolderRoot, LockedListsNothingUnlockedListsTheItemArchives) {
    char templ[] = "/tmp/lumvue-private-root-XXXXXX";
    const fs::path dir = mkdtemp(templ);
    SetPrivateFolderDialogHooks({nullptr, AskNewPassword, AskPassword});
    CDataManager manager;
    CPrivateFolderRoot root(manager, L"Private", CodecPlugIns().FindArchivePlugIn(L"zip"), dir / "data");

    CDirRefTable table(4);
    EXPECT_EQ(root.ListItems(table, false, false, nullptr), 1);
    EXPECT_EQ(table.GetCount(), 0);

    // "new", then a password too long (asked again), then a good one.
    g_answers = {L"new", std::wstring(40, L'x'), L"open sesame"};
    ASSERT_TRUE(root.Unlock(nullptr));
    EXPECT_EQ(g_asked, 3);
    fs::path archive;
    ASSERT_EQ(root.Store().CreateItemArchive(archive, L"/home/u/Photos"), CPrivateFolderStore::kOK);
    ASSERT_EQ(root.ListItems(table, false, false, nullptr), 1);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetAt(0)->GetPath(), archive.wstring());
    EXPECT_EQ(root.GetSourcePath(archive.wstring() + L"/Holiday/img.jpg"), L"/home/u/Photos/Holiday/img.jpg");
    EXPECT_EQ(root.GetSourcePath(L"/elsewhere/0.zip/x.jpg"), L"");

    root.Lock();
    CDirRefTable locked(4);
    EXPECT_EQ(root.ListItems(locked, false, false, nullptr), 1);
    EXPECT_EQ(locked.GetCount(), 0);
    // A wrong password is asked again; an empty answer stops.
    g_asked = 0;
    g_answers = {L"wrong", L""};
    EXPECT_FALSE(root.Unlock(nullptr));
    EXPECT_EQ(g_asked, 2);
    g_answers = {L"open sesame"};
    EXPECT_TRUE(root.Unlock(nullptr));
    SetPrivateFolderDialogHooks({});
    fs::remove_all(dir);
}

// An inner folder that holds every path.
struct EverythingFolder : CVirtualFolder {
    explicit EverythingFolder(CDataManager& manager) : CVirtualFolder(manager, FolderKindArchive, L"inner") {}
    bool Exists(const std::wstring&) const override { return true; }
    int ListItems(CDirRefTable&, bool, bool, const std::atomic<bool>*) override { return 1; }
};

TEST(PrivateFolderRoot, ArchiveFoldersAnswerOnlyInsideTheOpenedFolder) {
    char templ[] = "/tmp/lumvue-private-archive-XXXXXX";
    const fs::path dir = mkdtemp(templ);
    CDataManager manager;
    auto special = manager.GetFolderFactory().GetSpecialEntry(CFolderFactory::kPrivateRootEntry);
    ASSERT_TRUE(special);
    EXPECT_TRUE(dynamic_cast<CPrivateFolderRoot*>(special->GetFolder().get()));  // registered with the factory

    auto root = std::make_shared<CPrivateFolderRoot>(manager, L"Private", CodecPlugIns().FindArchivePlugIn(L"zip"),
                                                     dir / "data");
    ASSERT_TRUE(root->Store().CreateNew("pw"));
    const std::wstring inside = root->Store().GetOpenedPath().wstring() + L"/0.zip/a.jpg";
    CPrivateArchiveFolder bare(manager, L"x", root);
    CDirRefTable table(4);
    EXPECT_EQ(bare.ListItems(table, false, false, nullptr), 0);  // no inner folder: nothing
    EXPECT_FALSE(bare.Exists(inside));
    EXPECT_FALSE(bare.CanCreateFolders());
    EXPECT_EQ(bare.GetKind(), FolderKindPrivateArchive);

    CPrivateArchiveFolder folder(manager, L"x", root);
    folder.SetInnerFolder(std::make_shared<EverythingFolder>(manager));
    EXPECT_EQ(folder.ListItems(table, false, false, nullptr), 1);
    EXPECT_TRUE(folder.Exists(inside));
    EXPECT_FALSE(folder.Exists(L"/etc/0.zip/a.jpg"));  // the inner folder's yes does not count outside
    folder.Lock();  // locking goes through the root only
    EXPECT_TRUE(folder.IsUnlocked());
    root->Lock();
    EXPECT_FALSE(folder.IsUnlocked());
    EXPECT_FALSE(folder.Exists(inside));
    fs::remove_all(dir);
}

}  // namespace

#endif  // LUMVUE_CODEC_PLUGINS
