// The folder tree's drop and drag rules and the names of the shortcuts a link drop makes.
#include "BrowserTrees/FolderDropRules.h"

#include <gtest/gtest.h>

#include "Browser/DropFormats.h"
#include "Data/Mounts.h"

namespace FolderDropRulesTest_cpp {
namespace {

TEST(FolderDropRules, TheRowUnderTheCursorDecides) {
    struct Case {
        const char* what;
        FolderRowFacts row;
        uint32_t base, keys, expected;
    };
    const uint32_t copy = kDropEffectCopy, move = kDropEffectMove, link = kDropEffectLink, none = kDropEffectNone;
    // The second column is the effect offered so far. A favourites row turns it into a link even
    // if it was none, unless Shift or Ctrl is held, and then the offered effect stands. The discs
    // refuse a copy, a plain folder passes the offered effect on, and among files only a program
    // accepts.
    const Case cases[] = {
        {"favourites, plain", {true, true, false, false}, move, 0, link},
        {"favourites, nothing allowed", {true, true, false, false}, none, 0, link},
        {"favourites, Shift", {true, true, false, false}, move, kKeyShift, move},
        {"favourites, Ctrl", {true, true, false, false}, copy, kKeyControl, copy},
        {"discs", {true, false, true, false}, copy, 0, none},
        {"plain folder", {true, false, false, false}, move, 0, move},
        {"plain folder refusing", {true, false, false, false}, none, 0, none},
        {"program", {false, false, false, true}, copy, 0, copy},
        {"other file", {false, false, false, false}, copy, 0, none},
    };
    for (const Case& c : cases) EXPECT_EQ(FolderTreeDropEffect(c.row, c.base, c.keys), c.expected) << c.what;
}

TEST(FolderDropRules, ADraggedFolderOffersWhatItAllows) {
    const uint32_t copy = kDropEffectCopy, move = kDropEffectMove, link = kDropEffectLink;
    // With every permission the folder offers all three effects. Clearing the last flag takes away
    // the move alone.
    EXPECT_EQ(FolderDragEffects({false, false, true, true}), copy | move | link);
    EXPECT_EQ(FolderDragEffects({false, false, true, false}), copy | link);
    EXPECT_EQ(FolderDragEffects({true, false, true, true}), copy | move) << "the discs never link";
    EXPECT_EQ(FolderDragEffects({true, false, false, false}), 0u);
    // The second flag outweighs the two permissions behind it, which are both set here.
    EXPECT_EQ(FolderDragEffects({false, true, true, true}), 0u) << "a volume's root offers nothing";
}

TEST(FolderDropRules, OnlyAMoveInsideTheTreeAsksAndOnlyWhileTheOptionIsOn) {
    // All three conditions must hold together; each of the following lines breaks one of them.
    EXPECT_TRUE(AsksBeforeTreeMove(true, kDropEffectMove, 1));
    EXPECT_FALSE(AsksBeforeTreeMove(true, kDropEffectMove, 0));
    EXPECT_FALSE(AsksBeforeTreeMove(false, kDropEffectMove, 1)) << "from another window";
    EXPECT_FALSE(AsksBeforeTreeMove(true, kDropEffectCopy, 1));
}

TEST(FolderDropRules, ShortcutNames) {
    struct Case {
        const wchar_t* name;
        bool folder;
        const wchar_t* expected;
    };
    // A folder keeps its whole name apart from a trailing dot, so v1.2 does not lose its .2. A
    // file loses only its last extension: a.tar.gz gives a.tar.lnk. The dot that starts .profile
    // does not begin an extension, so that name stays whole.
    const Case cases[] = {{L"Trips", true, L"Trips.lnk"},      {L"Trips.", true, L"Trips.lnk"},
                          {L"v1.2", true, L"v1.2.lnk"},        {L"beach.jpg", false, L"beach.lnk"},
                          {L"notes", false, L"notes.lnk"},     {L".profile", false, L".profile.lnk"},
                          {L"a.tar.gz", false, L"a.tar.lnk"}};
    for (const Case& c : cases) EXPECT_EQ(ShortcutFileName(c.name, c.folder), c.expected) << c.name;
}

TEST(FolderDropRules, VolumeRootsAreTheTopAndMountPoints) {
    EXPECT_TRUE(IsVolumeRootPath(L"/"));
    // This asks about the mounts of the machine that runs the test, so it needs a Linux system
    // with /proc mounted and /usr/bin not a mount point of its own.
    EXPECT_TRUE(IsVolumeRootPath(L"/proc")) << "a file system of its own";
    EXPECT_FALSE(IsVolumeRootPath(L"/proc/self"));
    EXPECT_FALSE(IsVolumeRootPath(L"/usr/bin"));
    // A path that does not exist gives false.
    EXPECT_FALSE(IsVolumeRootPath(L"/no/such/folder"));
}

TEST(FolderDropRules, TheFavouritesTakeWhatTheirTargetsAllow) {
    struct Case {
        const char* what;
        FavoriteRowFacts row;
        uint32_t keys;
        bool addingRefused;
        uint32_t expected;
    };
    const uint32_t move = kDropEffectMove, link = kDropEffectLink, none = kDropEffectNone;
    // The offered effect is a move in every case, so each link below is decided by the row. An
    // empty row stands for free space, where a drop adds a favourite and stays a link even with
    // Ctrl, while Shift on the favourites folder lets the move through. Refusing items from an
    // archive is tested on the two places that add favourites.
    const Case cases[] = {
        {"empty space", {}, 0, false, link},
        {"empty space, Ctrl", {}, kKeyControl, false, link},
        {"empty space, items in an archive", {}, 0, true, none},
        {"the favourites folder", {true, false, true, false, false}, 0, false, link},
        {"the favourites folder, Shift", {true, false, true, false, false}, kKeyShift, false, move},
        {"the favourites folder, items in an archive", {true, false, true, false, false}, 0, true, none},
        {"a favourite of a folder", {true, true, true, false, false}, 0, false, move},
        {"a favourite of a read-only folder", {true, true, true, true, false}, 0, false, none},
        {"a favourite of a program", {true, true, false, false, true}, 0, false, link},
        {"a favourite of a picture", {true, true, false, false, false}, 0, false, none},
    };
    for (const Case& c : cases) EXPECT_EQ(FavoritesDropEffect(c.row, move, c.keys, c.addingRefused), c.expected) << c.what;
}

TEST(FolderDropRules, ThePrivateFolderMovesFromFixedDisksAndCopiesFromRemovableOnes) {
    // An offered copy becomes a move when the source is a fixed disk.
    EXPECT_EQ(PrivateFolderDropEffect(kDropEffectCopy, {kDriveFixed}), uint32_t(kDropEffectMove));
    EXPECT_EQ(PrivateFolderDropEffect(kDropEffectMove, {kDriveFixed, kDriveFixed}), uint32_t(kDropEffectMove));
    // One removable source is enough to turn the whole drop into a copy; the items are not split
    // by drive.
    EXPECT_EQ(PrivateFolderDropEffect(kDropEffectMove, {kDriveFixed, kDriveRemovable}), uint32_t(kDropEffectCopy));
    EXPECT_EQ(PrivateFolderDropEffect(kDropEffectMove, {kDriveCdRom}), uint32_t(kDropEffectCopy));
    // Links and refused drops pass through unchanged, whatever the drive.
    EXPECT_EQ(PrivateFolderDropEffect(kDropEffectLink, {kDriveCdRom}), uint32_t(kDropEffectLink));
    EXPECT_EQ(PrivateFolderDropEffect(kDropEffectNone, {kDriveFixed}), uint32_t(kDropEffectNone));
}

}  // namespace
}  // namespace FolderDropRulesTest_cpp
