// The excluded-folders list over folder records in memory and a frame that records the exclusion
// calls and carries them out: what the fill lists, add and remove, reset, the drive boxes and the
// change check against the reference list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Browser/ExclusionController.h"
#include "Browser/IBrowser.h"
#include "CodecPlugIns.h"
#include "Data/ArchiveFolder.h"
#include "Data/DirEntry.h"
#include "Data/Originals.h"
#include "ExclusionListFixture.h"
#include "OptionsDialog/ExclusionListValues.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "TempHive.h"

namespace ExclusionListValuesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

class ExclusionListValuesTest : public TempHiveTest {
protected:
    void SetUp() override {
        TempHiveTest::SetUp();
        tree = m_root / "tree";
        for (const char* folder : {"pictures/trip", "pictures/trip/day1", "pictures/home", "usb", "usb2", "disc",
                                   "data/Vyk Systems/data/cache", "data/Vyk Systems/database"})
            fs::create_directories(tree / folder);
        fs::create_directories(tree / "pictures" / win::WideToUtf8(COriginalsController::GetOriginalsFolderName()));
        fs::create_directories(tree / "pictures" / win::WideToUtf8(CDevelopedController::GetDevelopedFolderName()));
        catalog.AddRoot(kLocalRoot, L"Local", W(tree));
        catalog.AddRoot(kUsbRoot, L"Removable", W(tree / "usb"));
        catalog.AddRoot(kOtherUsbRoot, L"REMOVABLE", W(tree / "usb2"));
        catalog.AddRoot(kDiscRoot, L"CD/DVD", W(tree / "disc"));
        catalog.stored[kLocalRoot] = {L"pictures/trip/",
                                      L"pictures/gone/",
                                      L"data/Vyk Systems/data/cache/",
                                      L"data/Vyk Systems/database/",
                                      L"pictures/" + COriginalsController::GetOriginalsFolderName() + L"/",
                                      L"pictures/" + CDevelopedController::GetDevelopedFolderName() + L"/"};
        catalog.stored[kDiscRoot] = {L""};
    }
    static std::wstring W(const fs::path& p) { return win::Utf8ToWide(p.string()); }
    std::wstring DataFolder() const { return W(tree / "data/Vyk Systems/data"); }

    fs::path tree;
    ListCatalog catalog;
    ExclusionManager manager{&catalog};
    RecordingFrame frame{&manager};
    COptions options{L"Software\\Vyk Systems\\ExclusionListTest"};
};

}  // namespace

// The fill lists the folders the user can take back: not the missing one, not the one inside
// the suite's data folder (by whole components: ".../database" stays), not originals or
// developed folders; the empty stored path of a root lists the root itself.
TEST_F(ExclusionListValuesTest, FillListsExactlyTheExcludablePaths) {
    CExclusionListValues values(&options, &frame);
    values.Fill(DataFolder());
    const std::vector<std::wstring> expected = {W(tree / "pictures/trip"), W(tree / "data/Vyk Systems/database"),
                                                W(tree / "disc")};
    EXPECT_EQ(values.List(), expected);
    EXPECT_EQ(values.Reference(), expected);
    EXPECT_FALSE(values.Save()) << "nothing changed";
    EXPECT_TRUE(frame.calls.empty()) << "the fill changes nothing";

    catalog.failRoots = true;
    CExclusionListValues failed(&options, &frame);
    failed.Fill(DataFolder());
    EXPECT_TRUE(failed.List().empty());
}

// An archive the catalog keeps as a folder is browsed like one, yet cannot be taken back here:
// the fill leaves it out and lists the folder beside it.
TEST_F(ExclusionListValuesTest, FillLeavesArchivesOut) {
    CPlugInManager& plugIns = CodecPlugIns();
    ASSERT_TRUE(CArchiveFolder::InitArchiveFolders(&plugIns, W(m_root)));
    const fs::path zip = tree / "pictures" / "album.zip";
    ASSERT_EQ(std::system(("python3 -c \"import zipfile; zipfile.ZipFile('" + zip.string() +
                           "', 'w').writestr('a.jpg', 'x')\"").c_str()),
              0);
    catalog.stored[kLocalRoot] = {L"pictures/album.zip/", L"pictures/trip/"};
    catalog.stored[kDiscRoot].clear();
    ASSERT_TRUE(manager.GetDirEntry(W(zip))->IsArchiveFolder(true)) << "the zip plug-in browses the archive";
    CExclusionListValues values(&options, &frame);
    values.Fill(DataFolder());
    EXPECT_EQ(values.List(), std::vector<std::wstring>{W(tree / "pictures/trip")});
    CArchiveFolder::TermArchiveFolders();
}

// Adding a folder excludes it and drops the listed folders inside it; adding "/" keeps it as it
// is; a refused exclusion adds nothing. Removing takes the folder back and selects the entry
// before it, or the new first.
TEST_F(ExclusionListValuesTest, AddAndRemove) {
    CExclusionListValues values(&options, &frame);
    catalog.stored[kLocalRoot] = {L"pictures/trip/day1/", L"pictures/home/"};
    catalog.stored[kDiscRoot].clear();
    values.Fill(DataFolder());
    for (int i = 0; i < 2; ++i) manager.GetDirEntry(values.List()[size_t(i)])->SetExcluded(true);
    ASSERT_EQ(values.List().size(), 2u);

    const DirEntryRefCountPtr trip = manager.GetDirEntry(W(tree / "pictures/trip"));
    EXPECT_EQ(values.Add(nullptr, trip), 1);
    EXPECT_EQ(values.List(), (std::vector<std::wstring>{W(tree / "pictures/home"), W(tree / "pictures/trip")}));
    ASSERT_EQ(frame.calls.size(), 1u);
    EXPECT_EQ(frame.calls[0].exclude, 1);
    EXPECT_EQ(frame.calls[0].showMessages, 1);
    EXPECT_EQ(frame.calls[0].skipChecks, 0);
    EXPECT_TRUE(trip->IsExcluded());

    frame.answer = 0;
    EXPECT_EQ(values.Add(nullptr, manager.GetDirEntry(W(tree / "usb"))), -1);
    EXPECT_EQ(values.List().size(), 2u);
    EXPECT_EQ(values.Remove(nullptr, 1), 1) << "refused: the entry stays selected";
    EXPECT_EQ(values.List().size(), 2u);
    frame.answer = 1;
    frame.calls.clear();

    EXPECT_EQ(values.Remove(nullptr, 0), 0) << "the first goes: the new first";
    EXPECT_EQ(frame.calls.back().exclude, 0);
    EXPECT_EQ(frame.calls.back().paths, std::vector<std::wstring>{W(tree / "pictures/home")});
    EXPECT_FALSE(manager.GetDirEntry(W(tree / "pictures/home"))->IsExcluded());
    ASSERT_EQ(values.Add(nullptr, manager.GetDirEntry(W(tree / "pictures/home"))), 1);
    EXPECT_EQ(values.Remove(nullptr, 1), 0) << "the second goes: the one before";
    EXPECT_EQ(values.Remove(nullptr, 0), -1) << "the list is empty";
    EXPECT_TRUE(values.List().empty());
    EXPECT_TRUE(values.Save()) << "the list differs from the reference";

    // The root keeps its separator; everything listed lies inside it and leaves the list.
    ASSERT_EQ(values.Add(nullptr, manager.GetDirEntry(W(tree / "pictures/home"))), 0);
    const DirEntryRefCountPtr root = manager.GetDirEntry(L"/");
    ASSERT_TRUE(root);
    EXPECT_EQ(values.Add(nullptr, root), 0);
    EXPECT_EQ(values.List(), std::vector<std::wstring>{L"/"});
}

// A path differing from the reference only in letter case is another folder here: a change.
TEST_F(ExclusionListValuesTest, TheChangeCheckComparesPathsExactly) {
    fs::create_directories(tree / "pictures/TRIP");
    catalog.stored[kLocalRoot] = {L"pictures/trip/"};
    catalog.stored[kDiscRoot].clear();
    CExclusionListValues values(&options, &frame);
    values.Fill(DataFolder());
    ASSERT_EQ(values.List().size(), 1u);
    manager.GetDirEntry(values.List()[0])->SetExcluded(true);
    ASSERT_EQ(values.Remove(nullptr, 0), -1);
    ASSERT_EQ(values.Add(nullptr, manager.GetDirEntry(W(tree / "pictures/TRIP"))), 0);
    EXPECT_TRUE(values.Save());
}

// Reset takes every listed folder back, then excludes and lists the default folders; with an
// empty default table and an empty reference list nothing counts as changed.
TEST_F(ExclusionListValuesTest, ResetListsTheDefaultFolders) {
    ::setenv("TMPDIR", (tree / "usb").c_str(), 1);
    CExclusionListValues values(&options, &frame);
    values.Fill(DataFolder());
    ASSERT_EQ(values.List().size(), 3u);
    for (const std::wstring& path : values.List()) manager.GetDirEntry(path)->SetExcluded(true);
    CDirRefTable defaults;
    CExclusionController::GetDefaultExclusions(&manager, defaults);
    std::vector<std::wstring> expected;
    for (int i = 0; i < defaults.GetCount(); ++i) expected.push_back(defaults.GetAt(i)->GetPath());
    ASSERT_FALSE(expected.empty());

    EXPECT_TRUE(values.Reset(nullptr));
    ASSERT_EQ(frame.calls.size(), 2u);
    EXPECT_EQ(frame.calls[0].exclude, 0);
    EXPECT_EQ(frame.calls[0].paths.size(), 3u);
    EXPECT_EQ(frame.calls[0].showMessages, 0);
    EXPECT_EQ(frame.calls[1].exclude, 1);
    EXPECT_EQ(frame.calls[1].paths, expected);
    EXPECT_EQ(values.List(), expected);
    EXPECT_TRUE(values.Reference().empty());
    EXPECT_FALSE(manager.GetDirEntry(W(tree / "pictures/trip"))->IsExcluded());
    EXPECT_TRUE(manager.GetDirEntry(W(tree / "usb"))->IsExcluded());
    ::unsetenv("TMPDIR");

    // A frame that takes nothing back leaves the list.
    CExclusionListValues refused(&options, &frame);
    refused.Fill(DataFolder());
    const std::vector<std::wstring> before = refused.List();
    frame.answer = 0;
    EXPECT_FALSE(refused.Reset(nullptr));
    EXPECT_EQ(refused.List(), before);
}

// The drive boxes exclude or include exactly the roots of their kind (case ignored, checks
// skipped, no messages); the option values wait for Save, which writes only what changed.
TEST_F(ExclusionListValuesTest, DriveBoxesFollowTheRootsOfTheirKind) {
    CExclusionListValues values(&options, &frame);
    EXPECT_EQ(values.m_excludeRemovable, 1);
    EXPECT_EQ(values.m_excludeCD, 1);
    values.SetDrivesExcluded(nullptr, kRemovableRootKind, 1);
    ASSERT_EQ(frame.calls.size(), 1u);
    EXPECT_EQ(frame.calls[0].paths, (std::vector<std::wstring>{W(tree / "usb"), W(tree / "usb2")}));
    EXPECT_EQ(frame.calls[0].showMessages, 0);
    EXPECT_EQ(frame.calls[0].skipChecks, 1);
    EXPECT_TRUE(manager.GetDirEntry(W(tree / "usb"))->IsExcluded());
    values.SetDrivesExcluded(nullptr, kDiscRootKind, 0);
    EXPECT_EQ(frame.calls[1].paths, std::vector<std::wstring>{W(tree / "disc")});
    EXPECT_EQ(frame.calls[1].exclude, 0);

    values.m_excludeCD = 0;
    EXPECT_TRUE(values.Save());
    auto lock = options.GetFileListOptions().Lock();
    EXPECT_EQ(lock->m_alwaysExcludeCDDrives, 0);
    EXPECT_EQ(lock->m_alwaysExcludeRemovableDrives, 1);
}

}  // namespace
}  // namespace ExclusionListValuesTest_cpp
