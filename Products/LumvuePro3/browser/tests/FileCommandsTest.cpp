/*
 * Checks the rules of the file commands as plain functions over a context of facts, so that no
 * window or real selection is needed. A rule test fills the context through an edit function, asks
 * for a command with each pane active in turn, and compares the answers with a list of pane codes.
 * The clipboard tests turn item facts into a payload and read its forms back, partly with outside
 * programs. The result tests hand tables of added, removed and replaced items to a receiver that
 * logs the calls, so that their order is compared along with their content.
 */
#include "Browser/FileCommands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Browser/DropFormats.h"
#include "Browser/SelectionProperties.h"
#include "Data/DataManager.h"
#include "Data/FileOperation.h"
#include "Win/TextCodec.h"
#include "Win/UriList.h"

namespace FileCommandsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// The codes are 0 to 8 and 10, as the full lists in the tests show. A pane missing from this array
// is not asked by the table checks, so a new pane has to be added here to be covered.
constexpr ActivePane kEveryPane[] = {kActiveFolderTree,  kActiveCategoryTree, kActiveCalendar,
                                     kActiveImageBasket, kActiveBurnBasket,   kActiveFileList,
                                     kActiveSearch,      kActiveProperties,   kActiveFavorites,
                                     kActivePrivateFolders};

// A context with `pane` active and everything else as `edit` leaves it.
CommandContext Context(ActivePane pane, const std::function<void(CommandContext&)>& edit = {}) {
    CommandContext c;
    c.pane = pane;
    // An empty function is allowed and leaves the defaults; calling it without this check would
    // throw std::bad_function_call.
    if (edit) edit(c);
    return c;
}

// A command the rules do not know gives no value, which is something other than disabled. It is
// noted as a test failure and then read as disabled, so the remaining panes are still checked.
bool On(int command, const CommandContext& c) {
    const std::optional<bool> enabled = FileCommandEnabled(command, c);
    EXPECT_TRUE(enabled.has_value()) << command;
    return enabled.value_or(false);
}

// One row per pane code: the expected answer of `command` with the facts of `edit`.
void ExpectPerPane(int command, const std::function<void(CommandContext&)>& edit, const std::string& onPanes) {
    for (ActivePane pane : kEveryPane) {
        // The commas on both sides keep code 1 from matching inside 10: ",1," is not found in
        // ",0,10,". A list of just "," therefore means that no pane enables the command.
        const bool expected = onPanes.find("," + std::to_string(int(pane)) + ",") != std::string::npos;
        EXPECT_EQ(On(command, Context(pane, edit)), expected) << "command " << command << " pane " << int(pane);
    }
}

// Only the count is set. A test that needs more, such as permission to copy, has to set it itself.
FileSelectionFacts Selection(int count) {
    FileSelectionFacts s;
    s.count = count;
    return s;
}

// Returns what the command prints, not its exit status, so a caller who needs the status lets the
// shell echo it. If the pipe cannot be opened the result is empty.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

std::string Quoted(const std::string& text) {
    std::string out = "'";
    // Inside single quotes the shell takes each character as it stands except the quote itself, so
    // that one closes the string, adds an escaped quote and opens it again: it's becomes
    // 'it'\''s'.
    for (char ch : text) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

}  // namespace

TEST(FileCommandRules, SelectionOwnerFollowsThePaneTable) {
    const std::pair<ActivePane, ActivePane> rows[] = {
        {kActiveFolderTree, kActiveFolderTree},   {kActiveCategoryTree, kActiveCategoryTree},
        {kActiveCalendar, kActiveFileList},       {kActiveBurnBasket, kActiveBurnBasket},
        {kActiveFileList, kActiveFileList},       {kActiveSearch, kActiveFileList},
        {kActiveProperties, kActiveFileList},     {kActiveFavorites, kActiveFavorites},
        {kActivePrivateFolders, kActivePrivateFolders}};
    for (const auto& [pane, owner] : rows) EXPECT_EQ(SelectionOwnerOf(pane, true), owner) << int(pane);
    EXPECT_EQ(SelectionOwnerOf(kActiveImageBasket, true), kActiveImageBasket);
    // Only the flag differs from the line before: without it the image basket leaves the selection
    // to the file list.
    EXPECT_EQ(SelectionOwnerOf(kActiveImageBasket, false), kActiveFileList);
}

TEST(FileCommandRules, AnEmptySummaryAllowsNothingThatNeedsItems) {
    // The summary starts with its "all" fields set; an empty selection must not read as "all".
    const FileSelectionFacts empty = FileSelectionFactsOf(CSelectionProperties(kActiveFileList));
    // The fields are joined by "or", so a single one left set is enough to fail.
    EXPECT_FALSE(empty.allCanCopy || empty.allCanMove || empty.allCanDelete || empty.allCanRename ||
                 empty.allArchives || empty.allImageFiles || empty.allAvailable);
    for (int command : {kCmdCut, kCmdCopy, kCmdDelete, kCmdRename, kCmdCopyToFolder, kCmdMoveToFolder,
                        kCmdExtractToFolder, kCmdCopyImage})
        EXPECT_FALSE(On(command, Context(kActiveFileList, [&](CommandContext& c) { c.selection = empty; }))) << command;
    EXPECT_FALSE(FileCommandEnabled(12345, CommandContext()).has_value());
}

TEST(FileCommandRules, NewFolderShortcutFavouritesAndGoToFileByPane) {
    // One shown folder that takes items enables the file list alone, code 5. Panes 0, 8 and 10
    // need their own answer on top, which the next helper adds.
    auto oneTakingFolder = [](CommandContext& c) {
        c.shownFolders = 1;
        c.shownFolderTakesItems = true;
    };
    auto treesCan = [&](CommandContext& c) {
        oneTakingFolder(c);
        c.paneAnswers.canCreateFolder = true;
    };
    ExpectPerPane(kCmdNewFolder, treesCan, ",0,5,8,10,");
    ExpectPerPane(kCmdNewFolder, oneTakingFolder, ",5,");
    // With two folders shown there is no single place for the new one, so even a folder that takes
    // items does not help.
    ExpectPerPane(kCmdNewFolder, [](CommandContext& c) { c.shownFolders = 2, c.shownFolderTakesItems = true; }, ",");
    ExpectPerPane(kCmdNewShortcut, treesCan, ",0,5,8,10,");
    // The private-folder root and a protected folder take no shortcut.
    ExpectPerPane(kCmdNewShortcut, [&](CommandContext& c) { oneTakingFolder(c), c.shownFolderIsPrivateRoot = true; }, ",");
    ExpectPerPane(kCmdNewShortcut, [&](CommandContext& c) { oneTakingFolder(c), c.shownFolderProtected = true; }, ",");

    auto fileSystem = [](CommandContext& c) { c.selection.hasFileSystemItems = true; };
    ExpectPerPane(kCmdAddToFavorites, fileSystem, ",0,1,2,3,4,5,6,7,8,10,");
    // One such fact turns the command off on all panes, although the selection still has
    // file-system items.
    ExpectPerPane(kCmdAddToFavorites, [&](CommandContext& c) { fileSystem(c), c.selection.inPrivateFolder = true; }, ",");
    ExpectPerPane(kCmdAddToFavorites, [&](CommandContext& c) { fileSystem(c), c.selection.hasProtectedFolder = true; }, ",");

    // Go to file: a shortcut to a file anywhere; else only while the list does not show one
    // folder, or from the image basket.
    auto one = [](CommandContext& c) { c.selection = Selection(1); };
    ExpectPerPane(kCmdGoToFile, [&](CommandContext& c) { one(c), c.shownFolders = 1, c.singleShortcutToFile = true; },
                  ",0,1,2,3,4,5,6,7,8,10,");
    // Without the shortcut, one shown folder leaves only the image basket, whose items may lie
    // elsewhere. With no folder shown each pane has it, but two items switch it off everywhere.
    ExpectPerPane(kCmdGoToFile, [&](CommandContext& c) { one(c), c.shownFolders = 1; }, ",3,");
    ExpectPerPane(kCmdGoToFile, [&](CommandContext& c) { one(c), c.shownFolders = 0; }, ",0,1,2,3,4,5,6,7,8,10,");
    ExpectPerPane(kCmdGoToFile, [&](CommandContext& c) { c.selection = Selection(2), c.shownFolders = 0; }, ",");
}

TEST(FileCommandRules, CutAndCopyByPane) {
    auto movable = [](CommandContext& c) {
        c.selection = Selection(1);
        c.selection.allCanMove = c.selection.allCanCopy = true;
        c.burnBasketPresent = true;
    };
    // The category tree also asks its own cut test, the burn basket only its own.
    ExpectPerPane(kCmdCut, movable, ",0,2,3,5,6,7,8,10,");
    ExpectPerPane(kCmdCut, [&](CommandContext& c) { movable(c), c.paneAnswers.canCut = true; }, ",0,1,2,3,4,5,6,7,8,10,");
    // Codes 2, 6 and 7 can cut but not copy, and the pane's own answer does not change that: the
    // next line adds only the burn basket, code 4.
    ExpectPerPane(kCmdCopy, movable, ",0,1,3,5,8,10,");
    ExpectPerPane(kCmdCopy, [&](CommandContext& c) { movable(c), c.paneAnswers.canCopy = true; }, ",0,1,3,4,5,8,10,");
}

TEST(FileCommandRules, PasteRulesInTheirOrder) {
    // 1: the burn basket decides for itself, clipboard or not.
    ExpectPerPane(kCmdPaste, [](CommandContext& c) { c.burnBasketPresent = true; }, ",4,");
    // 2: otherwise nothing without pasteable data, whatever the panes would say.
    ExpectPerPane(kCmdPaste, [](CommandContext& c) {
        // Sets each fact that rule 3 goes by, so the empty result can only come from the missing
        // clipboard data.
        c.paneAnswers.canPaste = true, c.singleFileSystemFolder = true, c.shownFolders = 1, c.shownFolderTakesItems = true;
    }, ",");
    // 3: by pane.
    auto pasteable = [](CommandContext& c) { c.clipboardPasteable = true; };
    // The pane's own answer counts for the trees and the like, codes 0, 1, 8 and 10; the other
    // panes need a folder to paste into.
    ExpectPerPane(kCmdPaste, [&](CommandContext& c) { pasteable(c), c.paneAnswers.canPaste = true; }, ",0,1,8,10,");
    // Code 4 is in this list because no burn basket is set as present here, so rule 1 does not
    // take the pane and it is treated like the others.
    ExpectPerPane(kCmdPaste, [&](CommandContext& c) { pasteable(c), c.singleFileSystemFolder = true; },
                  ",2,3,4,5,6,7,");
    // The file list accepts either fact: a single file-system folder, as above, or one shown
    // folder that takes items. A shown folder that takes none is not enough.
    ExpectPerPane(kCmdPaste, [&](CommandContext& c) { pasteable(c), c.shownFolders = 1, c.shownFolderTakesItems = true; },
                  ",5,");
    ExpectPerPane(kCmdPaste, [&](CommandContext& c) { pasteable(c), c.shownFolders = 1; }, ",");

    // Paste into the focused folder: file-system items; with pasteable data in the file list
    // also exactly one shown folder.
    auto fileSystem = [](CommandContext& c) { c.selection.hasFileSystemItems = true; };
    ExpectPerPane(kCmdPasteIntoFocused, fileSystem, ",0,1,2,3,4,5,6,7,8,10,");
    // Two shown folders take away the file list alone, and only because there is data to paste;
    // the line before has no such data and keeps code 5.
    ExpectPerPane(kCmdPasteIntoFocused, [&](CommandContext& c) { fileSystem(c), pasteable(c), c.shownFolders = 2; },
                  ",0,1,2,3,4,6,7,8,10,");
    ExpectPerPane(kCmdPasteIntoFocused, [&](CommandContext& c) { fileSystem(c), pasteable(c), c.shownFolders = 1; },
                  ",0,1,2,3,4,5,6,7,8,10,");
    ExpectPerPane(kCmdPasteIntoFocused, pasteable, ",");
}

TEST(FileCommandRules, DeleteAndRename) {
    auto deletable = [](CommandContext& c) {
        c.selection = Selection(2);
        c.selection.allCanDelete = c.selection.allCanRename = true;
    };
    // The panes split into two groups that do not overlap: the selection decides for 2, 3, 5, 6
    // and 7, the pane's own answer for 0, 1, 4, 8 and 10.
    ExpectPerPane(kCmdDelete, deletable, ",2,3,5,6,7,");
    // Items on offline media are enough by themselves; the permission to delete is not set in this
    // context.
    ExpectPerPane(kCmdDelete, [](CommandContext& c) { c.selection.hasOfflineMediaItems = true; }, ",2,3,5,6,7,");
    ExpectPerPane(kCmdDelete, [](CommandContext& c) { c.paneAnswers.canDelete = true; }, ",0,1,4,8,10,");
    // The split differs from the one for deleting in two panes: code 1 goes by the selection here
    // and code 2 by its own answer.
    ExpectPerPane(kCmdRename, deletable, ",1,3,5,6,7,");
    ExpectPerPane(kCmdRename, [](CommandContext& c) { c.paneAnswers.canRename = true; }, ",0,2,4,8,10,");
    // Two items of the private folder are not renamed together; one is.
    ExpectPerPane(kCmdRename, [&](CommandContext& c) { deletable(c), c.selection.inPrivateFolder = true; }, ",");
    ExpectPerPane(kCmdRename, [&](CommandContext& c) {
        deletable(c), c.selection.count = 1, c.selection.inPrivateFolder = true;
    }, ",1,3,5,6,7,");
}

TEST(FileCommandRules, FolderOperationsOpenersAndPrivateFolderMoves) {
    // Sets more than any one command needs, so that each check below can take away a single fact
    // and show that the command depends on it.
    auto all = [](CommandContext& c) {
        c.selection = Selection(1);
        c.selection.allCanCopy = c.selection.allCanMove = c.selection.allArchives = true;
        c.selection.hasFiles = c.selection.allImageFiles = true;
    };
    ExpectPerPane(kCmdCopyToFolder, all, ",0,1,2,3,4,5,6,7,8,10,");
    ExpectPerPane(kCmdMoveToFolder, all, ",0,1,2,3,4,5,6,7,8,10,");
    ExpectPerPane(kCmdCopyToFolder, [&](CommandContext& c) { all(c), c.selection.allCanCopy = false; }, ",");
    ExpectPerPane(kCmdMoveToFolder, [&](CommandContext& c) { all(c), c.selection.allCanMove = false; }, ",");
    ExpectPerPane(kCmdExtractToFolder, all, ",3,5,");
    // These three work on exactly one item: a second one switches them off even though all other
    // facts still hold.
    for (int command : {kCmdShellOpen, kCmdShellEdit, kCmdCopyImage}) {
        ExpectPerPane(command, all, ",0,1,2,3,4,5,6,7,8,10,");
        ExpectPerPane(command, [&](CommandContext& c) { all(c), c.selection.count = 2; }, ",");
    }
    ExpectPerPane(kCmdShellOpen, [&](CommandContext& c) { all(c), c.selection.hasFiles = false; }, ",");
    ExpectPerPane(kCmdCopyImage, [&](CommandContext& c) { all(c), c.selection.allImageFiles = false; }, ",");
    // No facts are set at all, so these commands are enabled without a selection.
    for (int command : {kCmdOpen, kCmdSearch, kCmdProperties, kCmdBrowseDefaultFolder})
        ExpectPerPane(command, {}, ",0,1,2,3,4,5,6,7,8,10,");

    auto allowed = [](CommandContext& c) { c.privateFoldersAllowed = true; };
    auto available = [&](CommandContext& c) {
        allowed(c);
        c.selection = Selection(2);
        c.selection.allAvailable = true;
    };
    // The folder tree, code 0, is left out until its own folder may go private; the other panes go
    // by the selection.
    ExpectPerPane(kCmdMoveToPrivate, available, ",1,2,3,4,5,6,7,8,10,");
    ExpectPerPane(kCmdMoveToPrivate, [&](CommandContext& c) { available(c), c.paneAnswers.folderMayGoPrivate = true; },
                  ",0,1,2,3,4,5,6,7,8,10,");
    // An offline parent, like a selection that is already private in the check after it, stops
    // only the file list, code 5.
    ExpectPerPane(kCmdMoveToPrivate, [&](CommandContext& c) { available(c), c.anyParentOffline = true; },
                  ",1,2,3,4,6,7,8,10,");
    ExpectPerPane(kCmdMoveToPrivate, [&](CommandContext& c) { available(c), c.selection.inPrivateFolder = true; },
                  ",1,2,3,4,6,7,8,10,");
    // Neither the permission for private folders nor the availability of the items is set, so
    // three selected items alone enable nothing.
    ExpectPerPane(kCmdMoveToPrivate, [](CommandContext& c) { c.selection = Selection(3); }, ",");
    // Restore: every item inside the private folder; one outside disables it.
    ExpectPerPane(kCmdRestoreFromPrivate, [&](CommandContext& c) { available(c), c.selection.inPrivateFolder = true; },
                  ",5,");
    ExpectPerPane(kCmdRestoreFromPrivate, available, ",");
    // The private-folder pane, code 10, goes by the folder it stands on and needs no selection.
    // The private root itself cannot be restored, as the next check shows.
    ExpectPerPane(kCmdRestoreFromPrivate, [&](CommandContext& c) { allowed(c), c.paneAnswers.folderExists = true; },
                  ",10,");
    ExpectPerPane(kCmdRestoreFromPrivate, [&](CommandContext& c) {
        allowed(c), c.paneAnswers.folderExists = c.paneAnswers.folderIsPrivateRoot = true;
    }, ",");
}

TEST(FileCommandRules, SilentStatusesOfAFailedOperation) {
    for (int32_t status : {kFileOpCancelled, kFileOpTargetExists, kFileOpTooLong, kFileOpBadCharacter})
        EXPECT_TRUE(IsSilentFileOperationStatus(status)) << status;
    // 0 is in the list too: a status without an error is not a silent failure.
    for (int32_t status : {int32_t(kFileOpFailed), int32_t(kFileOpNoFolder), int32_t(kFileOpSystemError), int32_t(kFileOpNoRoom), 0})
        EXPECT_FALSE(IsSilentFileOperationStatus(status)) << status;
}

// ---- Clipboard export

TEST(ClipboardPayloadTest, TwoFilesCopiedAndCut) {
    const std::vector<ClipboardItemFacts> items = {{true, false, L"/a/x.jpg", L"/a/x.jpg"},
                                                   {true, false, L"/a/y.jpg", L"/a/y.jpg"}};
    const auto copy = BuildClipboardPayload(items, false);
    ASSERT_TRUE(copy);
    // The plain text has a line end between the paths and none after the last, while the URI list
    // ends each line, the last one included.
    EXPECT_EQ(copy->Text(), "/a/x.jpg\r\n/a/y.jpg");
    EXPECT_EQ(copy->UriList(), "file:///a/x.jpg\r\nfile:///a/y.jpg\r\n");
    EXPECT_EQ(copy->Html(), "<IMG src=\"file:///a/x.jpg\"><IMG src=\"file:///a/y.jpg\">");
    // 1 is the drop effect for a copy and 2, further down, the one for a move.
    EXPECT_EQ(copy->Effect(), 1u);
    // The category block: the 20-byte header with the wide flag, then UTF-16 paths, each ended,
    // and one more end.
    const std::vector<uint8_t> block = copy->CategoryBlock();
    // Each path has 8 characters and an end, 9 units of 2 bytes, so the two take 36 bytes. With
    // the header's 20 and the last end's 2 that makes 58.
    ASSERT_EQ(block.size(), 20u + 2 * (8 + 1) * 2 + 2);
    // Byte 0 is the low byte of the offset at which the paths start, which equals the header's
    // size. The characters are two bytes wide with the low byte first, so '/' lies at 20 and 'a'
    // at 22.
    EXPECT_EQ(block[0], 20);
    EXPECT_EQ(block[16], 1);
    EXPECT_EQ(block[20], '/');
    EXPECT_EQ(block[22], 'a');
    EXPECT_EQ(ReadDropFiles(block), (std::vector<std::wstring>{L"/a/x.jpg", L"/a/y.jpg"}));

    const auto cut = BuildClipboardPayload(items, true);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->Effect(), 2u);
    EXPECT_EQ(cut->Text(), copy->Text());
}

TEST(ClipboardPayloadTest, RefusedWholeOrRootsSkipped) {
    const ClipboardItemFacts file{true, false, L"/a/x.jpg", L"/a/x.jpg"};
    const ClipboardItemFacts root{true, true, L"/media/card", L"/media/card"};
    const ClipboardItemFacts forbidden{false, false, L"/a/y.jpg", L"/a/y.jpg"};
    const ClipboardItemFacts noLocal{true, false, std::nullopt, L"/archive.zip/y.jpg"};
    // One item that forbids copying or has no local path refuses the whole set, good items
    // included. A root is merely skipped, but if nothing else remains the set is refused as well.
    const struct {
        const char* name;
        std::vector<ClipboardItemFacts> items;
        size_t paths;  // 0: refused
    } rows[] = {{"only a root", {root}, 0},
                {"one forbids copying", {file, forbidden}, 0},
                {"one without a local path", {file, noLocal}, 0},
                {"a root beside a file", {root, file}, 1},
                {"nothing", {}, 0}};
    for (const auto& row : rows) {
        const auto payload = BuildClipboardPayload(row.items, false);
        EXPECT_EQ(payload ? payload->localPaths.size() : 0u, row.paths) << row.name;
    }
    // Catalog and local paths may differ: each form takes its own.
    const auto split = BuildClipboardPayload({{true, false, L"/tmp/copy/y.jpg", L"/a/b.zip/y.jpg"}}, false);
    ASSERT_TRUE(split);
    // The text takes the local path, where the file can be read, while the category block keeps
    // the catalog path inside the archive.
    EXPECT_EQ(split->Text(), "/tmp/copy/y.jpg");
    EXPECT_EQ(ReadDropFiles(split->CategoryBlock()), std::vector<std::wstring>{L"/a/b.zip/y.jpg"});
}

// Names with a quote, an angle bracket, a percent sign, a blank and a backslash: the HTML stays
// well formed with its two tags (xmllint), and every URI names the original file (gio).
TEST(ClipboardPayloadTest, AwkwardNamesRoundTripThroughOutsideReaders) {
    const fs::path root = fs::temp_directory_path() / ("clipboard-payload-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const std::vector<std::string> names = {"say \"hi\" <b>.jpg", "100% back\\slash.jpg"};
    CDataManager manager;
    std::vector<ClipboardItemFacts> items;
    for (const std::string& name : names) {
        std::ofstream(root / name) << "x";
        const DirEntryRefCountPtr item = manager.GetDirEntry((root / name).wstring());
        ASSERT_TRUE(item);
        // The facts come from real directory entries here, not from rows written by hand, so the
        // reading of names from disk is tested with the rest.
        items.push_back(ClipboardFactsOf(*item.GetPointer()));
        EXPECT_EQ(items.back().localPath, (root / name).wstring());
        EXPECT_FALSE(items.back().root);
    }
    const auto payload = BuildClipboardPayload(items, false);
    ASSERT_TRUE(payload);

    const fs::path html = root / "tags.html";
    std::ofstream(html) << payload->Html();
    // Parser messages are sent to the output as well, so "0" alone means both that the exit status
    // was zero and that there was not a single warning.
    EXPECT_EQ(Shell("xmllint --html --noout " + Quoted(html.string()) + " 2>&1; echo $?"), "0\n");
    // A quote or a bracket that got through unescaped could end a tag early or open another. The
    // HTML parser turns names to lower case, so the query finds the IMG tags.
    EXPECT_EQ(Shell("xmllint --html --xpath 'count(//img)' " + Quoted(html.string()) + " 2>/dev/null"), "2\n");
    // The backslash is a name character, never a separator.
    EXPECT_NE(payload->Html().find("back%5Cslash"), std::string::npos);

    const win::UriListEntries back = win::ReadUriList(payload->UriList());
    ASSERT_EQ(back.files.size(), 2u);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string uri = win::FileUri((root / names[i]).wstring());
        // gio decodes the URI by its own rules, so a wrong escape shows up even if the program's
        // reader and writer agree with each other.
        EXPECT_EQ(Shell("gio info " + Quoted(uri) + " | sed -n 's/^local path: //p'"), (root / names[i]).string() + "\n");
        EXPECT_EQ(back.files[i], (root / names[i]).wstring());
    }
    fs::remove_all(root);
}

TEST(ClipboardPayloadTest, AMountRootIsSkipped) {
    CDataManager manager;
    const DirEntryRefCountPtr slash = manager.GetDirEntry(L"/");
    ASSERT_TRUE(slash);
    EXPECT_TRUE(ClipboardFactsOf(*slash.GetPointer()).root);
    // /proc/self exists only where the proc file system is mounted; a plain directory of that name
    // would be no mount root.
    if (fs::exists("/proc/self")) {
        const DirEntryRefCountPtr proc = manager.GetDirEntry(L"/proc");
        if (proc) {
            EXPECT_TRUE(ClipboardFactsOf(*proc.GetPointer()).root);
        }
    }
}

// ---- Result tables

namespace {
struct RecordingReceiver : IFileResultReceiver {
    void ItemsAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items) override {
        // The log tells whether a folder came with the items, so a call with an empty handle would
        // not compare equal.
        calls.push_back("added " + std::to_string(items.GetCount()) + (folder ? " with folder" : ""));
    }
    void ItemsRemoved(const CDirRefTable& items) override { calls.push_back("removed " + std::to_string(items.GetCount())); }
    void ForgetCached(const DirEntryRefCountPtr&) override { calls.push_back("forget"); }
    void ItemsReplaced(const CDirRefTable& items) override {
        calls.push_back("replaced " + std::to_string(items.GetCount()));
    }
    std::vector<std::string> calls;
};
}  // namespace

TEST(FileOperationResultsTest, CopyAndMoveTellEveryFrame) {
    const fs::path root = fs::temp_directory_path() / ("file-results-" + std::to_string(::getpid()));
    fs::create_directories(root);
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) std::ofstream(root / name) << "x";
    CDataManager manager;
    const DirEntryRefCountPtr folder = manager.GetDirEntry(root.wstring());
    FileOperationResults results;
    results.added.Add(manager.GetDirEntry((root / "a.jpg").wstring()));
    results.added.Add(manager.GetDirEntry((root / "b.jpg").wstring()));
    results.removed.Add(manager.GetDirEntry((root / "c.jpg").wstring()));
    // b.jpg is both added and replaced, as when a copy overwrites a file: it is announced among
    // the two added items and again as replaced, after the cached data was dropped.
    results.replaced.Add(manager.GetDirEntry((root / "b.jpg").wstring()));

    RecordingReceiver copy, move, none;
    results.Apply(copy, folder, false);
    EXPECT_EQ(copy.calls, (std::vector<std::string>{"added 2 with folder", "forget", "replaced 1"}));
    // The same tables are applied a second time with the move flag, and only then is the removed
    // item told. Applying them must not empty them, or this log would be shorter.
    results.Apply(move, folder, true);
    EXPECT_EQ(move.calls, (std::vector<std::string>{"added 2 with folder", "removed 1", "forget", "replaced 1"}));
    // Empty tables cause no calls, even with a folder and the move flag given.
    FileOperationResults().Apply(none, folder, true);
    EXPECT_TRUE(none.calls.empty());
    fs::remove_all(root);
}

// A batch run's added items lie in several folders: each folder's group is announced with that
// folder, in list order, after the removed items went.
TEST(FileOperationResultsTest, ABatchAnnouncesItsAddedItemsFolderByFolder) {
    const fs::path root = fs::temp_directory_path() / ("batch-results-" + std::to_string(::getpid()));
    for (const char* folder : {"one", "two"}) fs::create_directories(root / folder);
    for (const char* name : {"one/a.jpg", "one/b.jpg", "two/c.jpg", "one/old.jpg"}) std::ofstream(root / name) << "x";
    CDataManager manager;
    const auto item = [&](const char* name) { return manager.GetDirEntry((root / name).wstring()); };
    FileOperationResults results;
    for (const char* name : {"one/a.jpg", "one/b.jpg", "two/c.jpg"}) results.added.Add(item(name));
    results.removed.Add(item("one/old.jpg"));
    // c.jpg is in both tables, as when a file is replaced at the same path. Were the removals told
    // last, a frame would drop the item it had just been given.
    results.removed.Add(item("two/c.jpg"));

    struct FolderReceiver : RecordingReceiver {
        void ItemsAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items) override {
            // Goes through the base class so that the common log stays complete; the folder names
            // are kept beside it in the same order.
            RecordingReceiver::ItemsAdded(folder, items);
            folders.push_back(folder ? fs::path(folder->GetPath()).filename().string() : "");
        }
        std::vector<std::string> folders;
    } receiver;
    std::vector<std::wstring> asked;
    // The lookup is asked once for each folder, not for each item: three added items in two
    // folders give two entries in the list.
    results.ApplyByFolder(receiver, [&](const std::wstring& folder) {
        asked.push_back(folder);
        return manager.GetDirEntry(folder);
    });
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"removed 2", "added 2 with folder", "added 1 with folder"}));
    EXPECT_EQ(receiver.folders, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(asked, (std::vector<std::wstring>{(root / "one").wstring(), (root / "two").wstring()}));

    // A folder that cannot be had is passed over; the other groups are still told.
    RecordingReceiver partial;
    results.ApplyByFolder(partial, [&](const std::wstring& folder) {
        // An empty handle for the first folder drops its two items from the announcements, while
        // the removals and the group of the second folder are told as before.
        return folder.ends_with(L"one") ? DirEntryRefCountPtr() : manager.GetDirEntry(folder);
    });
    EXPECT_EQ(partial.calls, (std::vector<std::string>{"removed 2", "added 1 with folder"}));
    fs::remove_all(root);
}

}  // namespace
}  // namespace FileCommandsTest_cpp
