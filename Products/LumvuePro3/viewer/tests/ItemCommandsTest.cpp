// The commands on the viewer's current item: their enable rules, the delete flags, the list
// steps of removing the current item and of a read-ahead file that is gone, and the rename names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "Data/VirtualFolder.h"
#include "Viewer/ImageList.h"
#include "Viewer/ItemCommands.h"
#include "Viewer/PrivateFolderMove.h"

namespace ItemCommandsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// An image file shown in view mode that every query accepts.
ItemCommandFacts Shown() {
    // Facts not named here keep their defaults. Those that switch commands off, such as
    // changeProtected, unsavedEdit, editMode and developMode, have to default to false, or the
    // shown image would not enable its commands and the tests that change one fact at a time would
    // have no sound starting point.
    ItemCommandFacts f;
    f.hasItem = true;
    f.canRename = f.canDelete = f.canMoveOrCopy = true;
    f.isFile = f.isLocalFile = true;
    // Copying the image and printing need both of these facts. Of the two, kSoundClipCommand
    // depends on the loaded picture alone, which is why the table below has a row for each.
    f.imageLoaded = f.pixelFormatKnown = true;
    f.canPrintItem = true;
    f.listCount = 3;
    f.editorExists = true;
    f.itemIsDecodableImage = true;
    // Its clip plays; the catalog's browser frame is open, the item is in no basket, and it lies
    // in an ordinary folder of a catalog that allows private folders.
    f.hasSoundClip = f.soundPlaying = true;
    f.folderAllowsChanges = true;
    f.hasBrowserFrame = true;
    f.canMakeShortcut = true;
    // An ordinary folder leaves both adding to favorites and moving to a private folder on. The
    // private root, a private archive or an archive would turn the first off, and
    // FolderKindNorrith the second.
    f.parentFolderKind = FolderKindFile;
    f.privateFoldersAllowed = true;
    return f;
}

// Besides returning the enabled state, this fails the test when the rules give no answer for the
// command. A command that was never handled would otherwise pass wherever "off" is expected. Ids
// that are meant to be unhandled must therefore ask ItemCommandState directly.
bool On(int command, const ItemCommandFacts& f) {
    const CommandState state = ItemCommandState(command, f);
    EXPECT_TRUE(state.update) << command;
    return state.enabled;
}

// Two tests loop over this table, one expecting each entry on for Shown(), the other expecting
// each entry off for an empty list. A command that stays on with nothing shown, such as
// kFolderWatchCommand, must not be added here. kToggleSoundClipCommand is checked separately.
const int kAllCommands[] = {2114, 2117, 2119, kCaptionCommand, kTagToggleCommand, kRenameCommand, kCutFileCommand,
                            kCopyImageCommand, kPrintCommand, kRemoveFromListCommand, kCloseListCommand,
                            kReloadCurrentCommand, kDeleteFileCommand, kCopyToCommand, kMoveToCommand,
                            kDefaultEditorCommand, 33000, 33999, kPlaySoundClipCommand, kStopSoundClipCommand,
                            kSoundClipCommand, kViewerAddToImageBasketCommand, kViewerAddToFavoritesCommand,
                            kMoveToPrivateFolderCommand, kDeleteSoundClipCommand};
// Off for the shown image: taking it out of a basket it is not in, and the burn basket, which
// takes nothing.
const int kShownOff[] = {kViewerRemoveFromImageBasketCommand, kViewerAddToBurnBasketCommand,
                         kViewerRemoveFromBurnBasketCommand};

}  // namespace

TEST(ItemCommandRules, AShownImageEnablesEveryCommand) {
    for (int command : kAllCommands) EXPECT_TRUE(On(command, Shown())) << command;
    for (int command : kShownOff) EXPECT_FALSE(On(command, Shown())) << command;
    EXPECT_TRUE(On(kToggleSoundClipCommand, Shown()));
    // A false `update` means the rules leave the id alone, which differs from answering
    // "disabled". The three ids sit directly beside handled ones: 2120 follows 2119, 34000 follows
    // 33999 and 2113 precedes 2114, so a range that grows by one at these ends is noticed.
    EXPECT_FALSE(ItemCommandState(2120, Shown()).update);
    EXPECT_FALSE(ItemCommandState(34000, Shown()).update);
    EXPECT_FALSE(ItemCommandState(2113, Shown()).update);
}

TEST(ItemCommandRules, AnEmptyListDisablesEveryCommandButTheFolderWatch) {
    ItemCommandFacts empty;
    // With an editor present, the editor commands can only be off because no item is shown. Left
    // at false, this fact would turn them off by itself and hide a missing item check.
    empty.editorExists = true;
    for (int command : kAllCommands) EXPECT_FALSE(On(command, empty)) << command;
    for (int command : kShownOff) EXPECT_FALSE(On(command, empty)) << command;
    EXPECT_TRUE(On(kFolderWatchCommand, empty));
    // The editors' list can be edited with nothing shown.
    EXPECT_TRUE(On(kConfigureEditorsCommand, empty));
}

// Each row takes one fact away from the shown image; the commands named go off (or, in `on`,
// come on), all others stay as they are for the shown image.
TEST(ItemCommandRules, EachQueryDisablesItsOwnCommands) {
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas in the rows capture nothing; a
        // row that needs outside data would not convert to it.
        void (*change)(ItemCommandFacts&);
        std::vector<int> off;
        // The default lets a row stop after its `off` list. An empty list is still a claim: the
        // row "no parent folder" has both empty and so demands that nothing changes from the shown
        // image.
        std::vector<int> on = {};
    };
    // What edit mode turns off of the commands below: those whose handlers do nothing there.
    const std::vector<int> kEditOff = {kCaptionCommand, kRenameCommand, kCutFileCommand, kCopyImageCommand,
                                       kRemoveFromListCommand, kCloseListCommand, kReloadCurrentCommand,
                                       kDeleteFileCommand, kCopyToCommand, kMoveToCommand, kToggleSoundClipCommand};
    // Developing a RAW picture sets editMode and developMode together, so its expected list is the
    // union of both effects: the edit mode commands plus the default editor and printing.
    std::vector<int> developOff = kEditOff;
    developOff.insert(developOff.end(), {kDefaultEditorCommand, kPrintCommand});
    // Facts can mask each other, which is why some rows change two. With the item in the basket,
    // the remove command comes on; with the browser frame gone as well, it stays off, so that row
    // has no `on` list even though inImageBasket is true.
    const Row rows[] = {
        {"change-protected record", [](ItemCommandFacts& f) { f.changeProtected = true; },
         {2114, 2117, 2119, kCaptionCommand, kTagToggleCommand}},
        {"rename refused", [](ItemCommandFacts& f) { f.canRename = false; }, {kRenameCommand}},
        {"delete refused", [](ItemCommandFacts& f) { f.canDelete = false; }, {kDeleteFileCommand}},
        {"move and copy refused", [](ItemCommandFacts& f) { f.canMoveOrCopy = false; }, {kCopyToCommand, kMoveToCommand}},
        {"not a local file", [](ItemCommandFacts& f) { f.isLocalFile = false; }, {kCutFileCommand}},
        {"pixel format unknown", [](ItemCommandFacts& f) { f.pixelFormatKnown = false; }, {kCopyImageCommand, kPrintCommand}},
        {"no picture loaded", [](ItemCommandFacts& f) { f.imageLoaded = false; },
         {kCopyImageCommand, kPrintCommand, kSoundClipCommand}},
        {"media file", [](ItemCommandFacts& f) { f.canPrintItem = false; }, {kPrintCommand}},
        {"unapplied edit", [](ItemCommandFacts& f) { f.unsavedEdit = true; }, {kPrintCommand}},
        {"plug-in view shows the item", [](ItemCommandFacts& f) { f.plugInViewShowsItem = true; },
         {kDefaultEditorCommand, 33000, 33999, kPlaySoundClipCommand, kStopSoundClipCommand, kSoundClipCommand,
          kDeleteSoundClipCommand}},
        {"develop mode", [](ItemCommandFacts& f) { f.developMode = true; }, {kDefaultEditorCommand, kPrintCommand}},
        {"no editor entry", [](ItemCommandFacts& f) { f.editorExists = false; }, {kDefaultEditorCommand, 33000, 33999}},
        {"not a decodable image", [](ItemCommandFacts& f) { f.itemIsDecodableImage = false; },
         {kDefaultEditorCommand, 33000, 33999}},
        // A video for an editor that takes none.
        {"media item, editor refuses media", [](ItemCommandFacts& f) { f.itemIsMedia = f.editorRefusesMedia = true; },
         {kDefaultEditorCommand, 33000, 33999}},
        {"media item, editor takes media", [](ItemCommandFacts& f) { f.itemIsMedia = true; }, {}},
        // Developing a RAW picture is edit mode with develop mode's own two.
        {"edit mode", [](ItemCommandFacts& f) { f.editMode = true; }, kEditOff},
        {"RAW picture developed", [](ItemCommandFacts& f) { f.editMode = f.developMode = true; }, developOff},
        {"item in the image basket", [](ItemCommandFacts& f) { f.inImageBasket = true; },
         {kViewerAddToImageBasketCommand}, {kViewerRemoveFromImageBasketCommand}},
        {"no browser frame for the catalog", [](ItemCommandFacts& f) { f.hasBrowserFrame = false; },
         {kViewerAddToImageBasketCommand, kViewerAddToFavoritesCommand, kMoveToPrivateFolderCommand}},
        {"no browser frame, item in the basket", [](ItemCommandFacts& f) { f.hasBrowserFrame = false; f.inImageBasket = true; },
         {kViewerAddToImageBasketCommand, kViewerAddToFavoritesCommand, kMoveToPrivateFolderCommand}},
        {"no sound clip, nothing plays", [](ItemCommandFacts& f) { f.hasSoundClip = f.soundPlaying = false; },
         {kPlaySoundClipCommand, kStopSoundClipCommand, kDeleteSoundClipCommand}},
        // Another item's clip still plays: it can be stopped, this one has none to play.
        {"no sound clip, another plays", [](ItemCommandFacts& f) { f.hasSoundClip = false; },
         {kPlaySoundClipCommand, kDeleteSoundClipCommand}},
        {"folder takes no changes", [](ItemCommandFacts& f) { f.folderAllowsChanges = false; }, {kDeleteSoundClipCommand}},
        {"clip not playing", [](ItemCommandFacts& f) { f.soundPlaying = false; }, {kStopSoundClipCommand}},
        {"private folders not allowed", [](ItemCommandFacts& f) { f.privateFoldersAllowed = false; },
         {kMoveToPrivateFolderCommand}},
        {"on a catalogued disc", [](ItemCommandFacts& f) { f.parentFolderKind = FolderKindNorrith; },
         {kMoveToPrivateFolderCommand}},
        {"in the private folder", [](ItemCommandFacts& f) { f.parentFolderKind = FolderKindPrivateRoot; },
         {kViewerAddToFavoritesCommand}},
        {"in a private archive", [](ItemCommandFacts& f) { f.parentFolderKind = FolderKindPrivateArchive; },
         {kViewerAddToFavoritesCommand}},
        {"in an archive", [](ItemCommandFacts& f) { f.parentFolderKind = FolderKindArchive; },
         {kViewerAddToFavoritesCommand}},
        {"no shortcut can point at it", [](ItemCommandFacts& f) { f.canMakeShortcut = false; },
         {kViewerAddToFavoritesCommand}},
        {"no parent folder", [](ItemCommandFacts& f) { f.parentFolderKind = -1; }, {}},
    };
    std::vector<int> commands(std::begin(kAllCommands), std::end(kAllCommands));
    // The toggle is on for the shown image too, so it starts from the same expectation as the
    // others. It joins here rather than in the shared table because the edit mode rows name it.
    commands.push_back(kToggleSoundClipCommand);
    const std::vector<int> shownOff(std::begin(kShownOff), std::end(kShownOff));
    auto holds = [](const std::vector<int>& list, int command) {
        return std::find(list.begin(), list.end(), command) != list.end();
    };
    for (const Row& row : rows) {
        // Each row starts from a fresh copy, so the change made by one row cannot leak into the
        // next.
        ItemCommandFacts f = Shown();
        row.change(f);
        // Looping over pointers keeps the identity of the list, and the address comparison below
        // uses it to tell whether a command starts on or off.
        for (const std::vector<int>* list : std::initializer_list<const std::vector<int>*>{&commands, &shownOff})
            for (int command : *list) {
                // The `off` list wins, then the `on` list, then the state for the shown image. For
                // the row "item in the image basket", adding is named in `off` and gives false,
                // removing is named in `on` and gives true although it comes from shownOff, and
                // the burn basket commands are in neither and stay false.
                const bool expected = holds(row.off, command) ? false : holds(row.on, command) || list == &commands;
                EXPECT_EQ(On(command, f), expected) << row.name << ", command " << command;
            }
    }
}

TEST(ItemCommandRules, FolderWatchIsCheckedWhileWatching) {
    ItemCommandFacts f = Shown();
    EXPECT_FALSE(ItemCommandState(kFolderWatchCommand, f).checked);
    f.watching = true;
    EXPECT_TRUE(ItemCommandState(kFolderWatchCommand, f).checked);
}

// Edit mode keeps what changes the item's catalog record and the advance's pause; what acts on
// the list, the view or the file waits.
TEST(ItemCommandRules, EditModeKeepsTheCatalogCommands) {
    ItemCommandFacts f = Shown();
    f.editMode = true;
    // Ending the selection would be off anyway with nothing selected. Setting this fact makes edit
    // mode the reason it is off below.
    f.selectionNotEmpty = true;
    for (int command : {2114, 2119, kTagToggleCommand, 8000, kRemoveAllCategoriesCommand, kPauseAdvanceCommand,
                        kMinimiseCommand, kNoEffectCommand, kViewerAddToImageBasketCommand})
        EXPECT_TRUE(On(command, f)) << command;
    for (int command : {kFolderWatchCommand, kEndSelectionCommand, kFocusPageViewCommand, kToggleSoundClipCommand})
        EXPECT_FALSE(On(command, f)) << command;
}

TEST(ItemCommandRules, SmallCommandsFollowTheSelectionAndThePause) {
    // No item is set in the whole test, so these commands must not depend on one.
    ItemCommandFacts f;
    EXPECT_FALSE(On(kEndSelectionCommand, f));
    f.selectionNotEmpty = true;
    EXPECT_TRUE(On(kEndSelectionCommand, f));
    // The selection is still set here, so the plug-in view has to override it.
    f.plugInViewShowsItem = true;
    EXPECT_FALSE(On(kEndSelectionCommand, f));
    // Pause and resume exclude each other and follow advancePaused alone; the plug-in view set
    // above does not turn them off.
    EXPECT_TRUE(On(kPauseAdvanceCommand, f));
    EXPECT_FALSE(On(kResumeAdvanceCommand, f));
    f.advancePaused = true;
    EXPECT_FALSE(On(kPauseAdvanceCommand, f));
    EXPECT_TRUE(On(kResumeAdvanceCommand, f));
    for (int command : {kFocusPageViewCommand, kMinimiseCommand, kNoEffectCommand}) EXPECT_TRUE(On(command, ItemCommandFacts{}));
}

TEST(DeleteFlags, RecycleBinConfirmationAndModifierKeys) {
    struct Row {
        // The order matches the parameters of DeleteRequestFlags. All five are bool, so swapping
        // two would still compile and only change what a row means.
        bool bin, confirm, confirmReadOnly, shift, ctrl;
        uint32_t flags;
    };
    // Each flag has its own cause. A bin that is off or a held Shift gives kFileOpPermanent, and
    // both together still give it once. Confirmation off or a held Ctrl gives
    // kFileOpNoConfirmFiles. The read-only question depends on its own setting: in the Ctrl row it
    // is on, so kFileOpNoConfirmReadOnly is absent although the general question is skipped.
    const Row rows[] = {
        {true, true, true, false, false, 0},
        {false, true, true, false, false, kFileOpPermanent},
        {true, true, true, true, false, kFileOpPermanent},  // Shift with the bin on: for good
        {true, false, true, false, false, kFileOpNoConfirmFiles},
        {true, true, true, false, true, kFileOpNoConfirmFiles},  // Ctrl skips the question
        {true, true, false, false, false, kFileOpNoConfirmReadOnly},
        {false, false, false, true, true, kFileOpPermanent | kFileOpNoConfirmFiles | kFileOpNoConfirmReadOnly},
    };
    for (const Row& r : rows)
        EXPECT_EQ(DeleteRequestFlags(r.bin, r.confirm, r.confirmReadOnly, r.shift, r.ctrl), r.flags)
            << r.bin << r.confirm << r.confirmReadOnly << r.shift << r.ctrl;
}

TEST(RemoveCurrent, PositionAndSlotsAfterTheRemoval) {
    struct Row {
        const char* name;
        int count, current, readAhead, cached;
        // In order: the position to show next, the new read-ahead slot, the new cached slot, and
        // whether the list is now empty. A slot of -1 holds nothing.
        RemovalPlan plan;
    };
    // A slot above the removed position drops by one, a slot below it stays and an equal one
    // becomes -1. In the first row position 2 of 5 goes, so read-ahead 3 becomes 2 and cached 1
    // stays 1. The position itself stays at 2, since the old item 3 now sits there; only at the
    // end, as with 4 of 5, does it step back to 3.
    const Row rows[] = {
        // The next item takes the removed one's place; the read-ahead after it moves down.
        {"middle", 5, 2, 3, 1, {2, 2, 1, false}},
        {"middle, read-ahead before", 5, 2, 1, 4, {2, 1, 3, false}},
        // At the end the item before it shows.
        {"end", 5, 4, 3, -1, {3, 3, -1, false}},
        {"first", 3, 0, 1, -1, {0, 0, -1, false}},
        // A slot of the removed item itself is emptied.
        {"slot of the removed item", 4, 1, 1, 1, {1, -1, -1, false}},
        {"last one", 1, 0, -1, -1, {0, -1, -1, true}},
        {"empty list", 0, 0, -1, -1, {0, -1, -1, true}},
    };
    for (const Row& r : rows) EXPECT_EQ(PlanRemoveCurrent(r.count, r.current, r.readAhead, r.cached), r.plan) << r.name;
}

namespace {
ImageList ListOf(int count, int current) {
    CDirRefTable items;
    for (int i = 0; i < count; ++i) {
        FindData data;
        data.name = std::to_wstring(i) + L".jpg";
        items.Add(DirEntryRefCountPtr(new CDirEntry(L"/p/" + data.name, std::move(data))));
    }
    ImageList list;
    list.OpenItems(items, current, true);
    return list;
}
// Joins the stems with no separator, so a list reads as one string such as 0134. This is
// unambiguous only while each name is a single character, which limits the lists here to ten
// items.
std::wstring Names(const ImageList& list) {
    std::wstring names;
    for (int i = 0; i < list.GetCount(); ++i) names += fs::path(list.GetAt(i)->GetPath()).stem().wstring();
    return names;
}
}  // namespace

TEST(FileGone, TheGoneReadAheadItemLeavesTheList) {
    struct Row {
        int current, readAhead;
        bool removed;
        const wchar_t* names;
        int newCurrent;
    };
    // In the second row item 1 leaves 01234 while item 3 is current. The list becomes 0234 and the
    // position must drop from 3 to 2 to stay on item 3. The read-ahead values -1 and 9 lie outside
    // the list and must change nothing.
    const Row rows[] = {
        {1, 2, true, L"0134", 1},   // after the current item
        {3, 1, true, L"0234", 2},   // before it: the current item keeps its picture
        {2, 2, false, L"01234", 2},  // the current item is the check's own step
        {2, -1, false, L"01234", 2},
        {2, 9, false, L"01234", 2},
    };
    for (const Row& r : rows) {
        ImageList list = ListOf(5, r.current);
        // An order has to exist first, or the check at the end of the loop could not tell a
        // dropped order from one never built.
        list.BuildRandomOrder(3);
        // Taken before the removal, because the index may shift while the item shown must stay the
        // same.
        const std::wstring current = list.GetCurrentDirEntry()->GetPath();
        EXPECT_EQ(DropGoneReadAhead(list, r.readAhead), r.removed) << r.readAhead;
        EXPECT_EQ(Names(list), r.names);
        EXPECT_EQ(list.Current(), r.newCurrent);
        EXPECT_EQ(list.GetCurrentDirEntry()->GetPath(), current);
        EXPECT_EQ(list.HasRandomOrder(), !r.removed) << "the order names the old positions";
    }
}

TEST(RenameNames, HiddenExtensionsComeBack) {
    // The extension starts at the last dot, but a dot that opens the name does not count: .profile
    // has no extension and its field text stays whole, even when extensions are hidden.
    EXPECT_EQ(NameExtensionOf(L"beach.jpg"), L".jpg");
    EXPECT_EQ(NameExtensionOf(L".profile"), L"");
    EXPECT_EQ(NameExtensionOf(L"notes"), L"");
    EXPECT_EQ(RenameFieldText(L"beach.tar.gz", true), L"beach.tar");
    EXPECT_EQ(RenameFieldText(L"beach.jpg", false), L"beach.jpg");
    EXPECT_EQ(RenameFieldText(L".profile", true), L".profile");
    // With extensions hidden, the old one is added back unless the typed name already ends in it.
    // So sea.png becomes sea.png.jpg, because the user was never shown the .jpg being replaced.
    // With extensions visible, the typed name is taken as it stands.
    EXPECT_EQ(RenameTarget(L"sea", L".jpg", true), L"sea.jpg");
    EXPECT_EQ(RenameTarget(L"sea.jpg", L".jpg", true), L"sea.jpg");
    EXPECT_EQ(RenameTarget(L"sea.png", L".jpg", true), L"sea.png.jpg");
    EXPECT_EQ(RenameTarget(L"sea.png", L".jpg", false), L"sea.png");
    EXPECT_EQ(RenameTarget(L"sea", L"", true), L"sea");
}

TEST(WatchedFolder, NewItemsJoinTheListOnce) {
    auto item = [](const wchar_t* name) {
        FindData data;
        data.name = name;
        return DirEntryRefCountPtr(new CDirEntry(std::wstring(L"/p/") + name, std::move(data)));
    };
    struct Row {
        const char* name;
        bool ignoreOpen, sort;
        const wchar_t* names;
        // `target` is the position of the newcomer that arrived first, not of the one that sorts
        // first. After sorting, 0 lies at position 0 and is new as well, yet the target is 4,
        // where item 4 ended up.
        int target, current;
    };
    const Row rows[] = {
        {"appended in order", false, false, L"134502", 2, 1},
        {"held open items passed over", true, false, L"13452", 2, 1},
        {"sorted by name", false, true, L"012345", 4, 3},
    };
    for (const Row& r : rows) {
        ImageList list = ListOf(4, 1);  // 0 1 2 3, the current item 1
        list.RemoveAt(0);
        // The position stays at 1 through both removals, so it comes to name item 3 rather than
        // the item 1 it began with.
        list.RemoveAt(1);                // 1 3, the current one 3
        CDirRefTable incoming;
        // The list already holds 1.jpg, here under another handle, so it must be recognised as the
        // same file and not join twice. The others arrive out of name order, which makes appending
        // and sorting give different results.
        for (const wchar_t* name : {L"1.jpg", L"4.jpg", L"5.jpg", L"0.jpg", L"2.jpg"}) incoming.Add(item(name));
        // The callback answers false for 0.jpg, marking it as held open. That matters only when
        // ignoreOpen is set: the second row loses the 0, while the first still takes it in.
        const WatchMerge merge = MergeWatchedItems(list, incoming, r.ignoreOpen, r.sort,
                                                   [](const std::wstring& path) { return !path.ends_with(L"0.jpg"); });
        EXPECT_EQ(Names(list), r.names) << r.name;
        EXPECT_EQ(merge.target, r.target) << r.name;
        // Sorting puts 0 and 2 ahead of the current item, so its position moves from 1 to 3 while
        // the item itself must stay 3.jpg.
        EXPECT_EQ(list.GetCurrentDirEntry()->GetName(), L"3.jpg") << r.name;
        EXPECT_EQ(list.Current(), r.current) << r.name;
    }
}

// UncategorizableAssets takes pairs of a record id and whether that record refuses changes. It
// keeps the order of its input, so 23 comes before 5 in the result.
TEST(CategoryCommands, AssignmentFollowsTheRatingRuleAndRemoveAllSkipsRefusingItems) {
    for (int command : {8000, 8123, 9500, kRemoveAllCategoriesCommand}) {
        EXPECT_TRUE(On(command, Shown())) << command;
        ItemCommandFacts locked = Shown();
        locked.changeProtected = true;
        EXPECT_FALSE(On(command, locked)) << command;
        EXPECT_FALSE(On(command, ItemCommandFacts{})) << command;
    }
    // 8000 is the first category id, so the one just below it must get no answer at all.
    EXPECT_FALSE(ItemCommandState(7999, Shown()).update);
    // No catalog record (0), a record that refuses changes, and two that take them.
    EXPECT_EQ(UncategorizableAssets({{0, false}, {17, true}, {23, false}, {5, false}}), (std::vector<int64_t>{23, 5}));
    // With no usable record the result is an empty list, not one holding the id 0.
    EXPECT_TRUE(UncategorizableAssets({{0, false}}).empty());
}

}  // namespace
}  // namespace ItemCommandsTest_cpp
