// What the browser frame's workers report back to it: a folder's listing compared with what a
// shell made of the folder meanwhile (checked against comm over find's listings), whether new
// items are selected, the refresh's scan settings, the busy animation, the watchers' queue, the
// drive events and the start-up step's decisions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "Browser/WorkerRules.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Options/ThumbnailOptions.h"
#include "Registry/Registry.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace WorkerRulesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Collects the standard output. The exit status is dropped, and a pipe that cannot be opened gives
// the same empty text as a silent command, so callers judge by the output. The command runs under
// sh, which matters for the bash syntax used further down.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// The set makes the order of the lines irrelevant, and leaving out blank lines lets empty output
// equal a table without items.
std::set<std::string> Lines(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.insert(line);
    return lines;
}

// Gives full paths in UTF-8, the form in which find prints them for an absolute folder, so both
// sides can be compared as plain strings.
std::set<std::string> Paths(const CDirRefTable& items) {
    std::set<std::string> paths;
    for (int i = 0; i < items.GetCount(); ++i) paths.insert(win::WideToUtf8(items.GetAt(i)->GetPath()));
    return paths;
}

// The process number keeps test programs that run side by side apart. Within one process the name
// is the same each time, so two of these must not exist at once.
struct TempFolder {
    TempFolder() {
        root = fs::temp_directory_path() / ("worker-rules-" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same process number may have left behind.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~TempFolder() { fs::remove_all(root); }
    // The single quotes keep a path with spaces one word in the shell.
    std::string Quoted() const { return "'" + root.string() + "'"; }
    fs::path root;
};

// Takes the listing through the function under test itself, so the entries come from the same
// manager as those compared with them later.
CDirRefTable ListNow(CDataManager& manager, const fs::path& folder) {
    CDirRefTable known, added, vanished;
    // An empty known listing makes everything on the disk new: the listing itself.
    CompareWithDisk(manager.GetDirEntry(folder.wstring()), {}, known, vanished, false);
    return known;
}

}  // namespace

TEST(FolderSyncTest, NewAndVanishedAreWhatCommReportsOfTheShellsChanges) {
    struct Case {
        const char* what;
        const char* before;  // shell commands in the folder that make the listing
        const char* change;  // shell commands of another program afterwards
    } cases[] = {
        {"copy, move, remove and touch", "touch a.jpg b.jpg c.txt; mkdir sub",
         "cp a.jpg d.jpg && mv b.jpg e.jpg && rm c.txt && touch f.jpg && rmdir sub && mkdir sub2"},
        {"a name that differs in letter case only is another file", "touch img.jpg", "touch IMG.JPG"},
        {"nothing changed", "touch a.jpg", "touch a.jpg"},
        {"everything went", "touch a.jpg b.jpg", "rm a.jpg b.jpg"},
        {"an empty folder fills", "true", "touch x.jpg y.jpg"},
    };
    // Each case gets an empty folder and a new manager, so entries of an earlier case cannot hide
    // a change.
    for (const Case& c : cases) {
        TempFolder folder;
        CDataManager manager;
        const std::string in = "cd " + folder.Quoted() + " && ";
        Shell(in + c.before);
        // Has to be taken between the two sets of commands, as it is the state the browser
        // believes in while the folder changes.
        const CDirRefTable known = ListNow(manager, folder.root);
        // The depth limits leave out the folder itself and whatever lies in its subfolders. comm
        // needs both inputs in the same sort order, so the byte order of the C locale is set here
        // and again for comm.
        const std::string find = "find " + folder.Quoted() + " -mindepth 1 -maxdepth 1 | LC_ALL=C sort";
        // The earlier listing is written beside the folder; inside it, it would turn up as a new
        // item.
        Shell(find + " > " + folder.Quoted() + "/../before-" + std::to_string(::getpid()));
        Shell(in + c.change);
        // The second input is a process substitution, so find runs when comm does, after the
        // change. sh need not know this syntax, which is why bash is called for it.
        const std::string listings = folder.Quoted() + "/../before-" + std::to_string(::getpid()) + " <(" + find + ")";
        // Leaving out columns 1 and 3 keeps the lines of the later listing alone. In the first
        // case these are d.jpg, e.jpg, f.jpg and sub2.
        const std::set<std::string> fresh = Lines(Shell("bash -c \"LC_ALL=C comm -13 " + listings + "\""));
        // The lines of the earlier listing alone are the vanished items: b.jpg, c.txt and sub in
        // the first case. A moved file thus counts once as gone and once as new.
        const std::set<std::string> gone = Lines(Shell("bash -c \"LC_ALL=C comm -23 " + listings + "\""));
        // The listing lies outside the folder, so the folder's destructor does not remove it.
        fs::remove(folder.root.parent_path() / ("before-" + std::to_string(::getpid())));

        CDirRefTable added, vanished;
        // The result tells that the folder could be read, not that something changed: it is also
        // true in the case without changes.
        ASSERT_TRUE(CompareWithDisk(manager.GetDirEntry(folder.root.wstring()), known, added, vanished, false)) << c.what;
        EXPECT_EQ(Paths(added), fresh) << c.what;
        EXPECT_EQ(Paths(vanished), gone) << c.what;
    }
}

TEST(FolderSyncTest, AMixedListingReportsOnlyThisFoldersVanishedItems) {
    TempFolder folder;
    CDataManager manager;
    fs::create_directories(folder.root / "one");
    fs::create_directories(folder.root / "two");
    for (const char* name : {"one/a.jpg", "one/b.jpg", "two/c.jpg"}) std::ofstream(folder.root / name) << "x";
    CDirRefTable known = ListNow(manager, folder.root / "one");
    const CDirRefTable other = ListNow(manager, folder.root / "two");
    // The known listing now holds a.jpg and b.jpg of the first folder and c.jpg of the second.
    for (int i = 0; i < other.GetCount(); ++i) known.Add(other.GetAt(i));
    fs::remove(folder.root / "one/b.jpg");
    // This file is gone as well, but it belongs to the other folder and must not be reported for
    // this one.
    fs::remove(folder.root / "two/c.jpg");
    std::ofstream(folder.root / "one/new.jpg") << "x";

    CDirRefTable added, vanished;
    // The last argument marks the listing as mixed. New items are then not reported, so new.jpg
    // stays out of the added table although it is on the disk.
    ASSERT_TRUE(CompareWithDisk(manager.GetDirEntry((folder.root / "one").wstring()), known, added, vanished, true));
    EXPECT_EQ(added.GetCount(), 0);
    EXPECT_EQ(Paths(vanished), std::set<std::string>{(folder.root / "one/b.jpg").string()});
}

TEST(FolderSyncTest, AFolderThatCannotBeReadReportsNothing) {
    TempFolder folder;
    CDataManager manager;
    std::ofstream(folder.root / "a.jpg") << "x";
    const CDirRefTable known = ListNow(manager, folder.root);
    // One known item is needed for the test to mean anything: with none, nothing could wrongly
    // count as vanished.
    ASSERT_EQ(known.GetCount(), 1);
    CDirRefTable added, vanished;
    // Gone altogether, and (where the test does not run as root) not readable: no listing, so
    // nothing counts as vanished.
    EXPECT_FALSE(CompareWithDisk(manager.GetDirEntry((folder.root / "missing").wstring()), known, added, vanished, false));
    EXPECT_EQ(vanished.GetCount(), 0);
    // Root reads a folder whatever its permission bits say, so the check would fail there.
    if (::geteuid() != 0) {
        fs::permissions(folder.root, fs::perms::none);
        EXPECT_FALSE(CompareWithDisk(manager.GetDirEntry(folder.root.wstring()), known, added, vanished, false));
        EXPECT_EQ(vanished.GetCount(), 0);
        // The rights have to come back before the destructor empties the folder, as it must read
        // the folder to do so.
        fs::permissions(folder.root, fs::perms::owner_all);
    }
    // An empty entry pointer is answered with false instead of being followed.
    EXPECT_FALSE(CompareWithDisk(DirEntryRefCountPtr(), known, added, vanished, false));
}

TEST(FolderSyncTest, NewItemsAreSelectedUnlessASidecarOrAKeepersFolderCame) {
    TempFolder folder;
    CDataManager manager;
    for (const char* name : {"a.jpg", "a.XMP", "b.jpg"}) std::ofstream(folder.root / name) << "x";
    fs::create_directories(folder.root / "[Originals]");
    fs::create_directories(folder.root / "[developed]");
    // Builds a table from files that must already be on the disk, all through the one manager. An
    // item that is to be tested has to be created above first.
    auto table = [&](std::initializer_list<const char*> names) {
        CDirRefTable items;
        for (const char* name : names) items.Add(manager.GetDirEntry((folder.root / name).wstring()));
        return items;
    };
    // Both flags have to be set, and then one unwanted item decides for the whole table: a.jpg
    // with a.XMP selects nothing. The file is written in capitals and one folder in small letters
    // because case must not matter.
    struct Case {
        const char* what;
        CDirRefTable items;
        bool wanted, autoSelect, selected;
    } cases[] = {
        {"a JPEG with the option", table({"a.jpg", "b.jpg"}), true, true, true},
        {"the option off", table({"a.jpg"}), true, false, false},
        {"not asked for", table({"a.jpg"}), false, true, false},
        {"an XMP sidecar among them", table({"a.jpg", "a.XMP"}), true, true, false},
        {"the originals folder", table({"[Originals]"}), true, true, false},
        {"the developed folder in other letters", table({"[developed]"}), true, true, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ShouldSelectNewItems(c.items, c.wanted, c.autoSelect), c.selected) << c.what;
}

TEST(WorkerRulesTest, TheRefreshsScanSettingsComeFromTheFileListOptions) {
    const fs::path root = fs::temp_directory_path() / ("worker-scan-" + std::to_string(::getpid()));
    ::setenv("LUMVUE_REGISTRY_DIR", root.c_str(), 1);
    // Built after the variable is set, so that what the options take from the registry comes from
    // the scratch folder and not from the user's settings.
    COptions options(L"Software\\Test\\Scan", OptionsAccess::kReadsOnly);
    {
        // The braces end the lock before the scan settings are built from the same options.
        auto fileList = options.GetFileListOptions();
        auto lock = fileList.Lock();
        lock->m_useEmbeddedThumbnails = 0;
        lock->m_importExifMetadata = 0;
        lock->m_dbDateMode = 3;
        // A full 64-bit value shows that neither half of the date is lost on its way into the scan
        // settings.
        lock->m_specificDateTime = U64ToFileTime(0x01D9000012345678ull);
    }
    const CScanParam param = BuildScanParam(options, 200, 150, false);
    EXPECT_EQ(param.thumbWidth, 200);
    EXPECT_EQ(param.thumbHeight, 150);
    // The last argument was false and arrives as 0; the size is passed on even though no
    // thumbnails show.
    EXPECT_EQ(param.thumbnailsShown, 0);
    EXPECT_EQ(param.useEmbeddedThumbnails, 0);
    EXPECT_EQ(param.importExifMetadata, 0);
    EXPECT_EQ(param.catalogDateMode, 3);
    EXPECT_EQ(uint64_t(param.specificDate), 0x01D9000012345678ull);
    // Another date mode carries no date.
    options.GetFileListOptions().Lock()->m_dbDateMode = 1;
    // The date set above is still stored in the options, so the 0 comes from the mode and not from
    // a missing date.
    EXPECT_EQ(BuildScanParam(options, 200, 150, true).specificDate, 0);

    // The fields of the columns, thumbnail lines and tile lines, each once, go with the scan so
    // that it loads their catalog columns (the date taken under each thumbnail among them).
    {
        auto fileList = options.GetFileListOptions();
        auto lock = fileList.Lock();
        ColumnInfoTable columns;
        // The order matters: columns come first in the expected list, then thumbnail lines, then
        // tile lines.
        for (int32_t tag : {4, 10}) columns.Add(new ColumnInfo{tag, 1, -1});
        lock->SetColumns(columns);
        CTilesInfoTable thumbs, tiles;
        thumbs.Add(new CTilesInfo{76, 8, 1});
        thumbs.Add(new CTilesInfo{21, 2, 1});
        // Tag 10 is a column already, so it stays at its first place and is not repeated. The
        // fields make 4, 10, 76, 21 and 19, and the tags of the marks follow.
        tiles.Add(new CTilesInfo{10, 1, 1});
        tiles.Add(new CTilesInfo{19, 2, 1});
        lock->SetThumbs(thumbs);
        lock->SetTiles(tiles);
    }
    // The fields of the marks that are on come too (edited, developed and the pending turn's
    // orientation are on by default), each mark its own.
    EXPECT_EQ(BuildScanParam(options, 200, 150, true).displayInfo.metadataTags,
              (std::vector<int32_t>{4, 10, 76, 21, 19, 27, 28, 56}));
    // The five fields stay as they are, and just the tag of the one mark that is on may follow
    // them.
    for (const auto& [overlay, tag] : {std::pair{CThumbnailOptions::AutoRotate, 56}, std::pair{CThumbnailOptions::Edited, 27},
                                       std::pair{CThumbnailOptions::Developed, 28}}) {
        auto thumbnails = options.GetThumbnailOptions();
        // Turns the other marks off as well, since some are on by default and would add their
        // tags.
        for (int i = 0; i < CThumbnailOptions::kOverlayCount; ++i) thumbnails.Lock()->m_overlays[i] = i == overlay;
        EXPECT_EQ(BuildScanParam(options, 200, 150, true).displayInfo.metadataTags,
                  (std::vector<int32_t>{4, 10, 76, 21, 19, tag}))
            << overlay;
    }
    fs::remove_all(root);
}

TEST(WorkerRulesTest, TheBusyAnimationFollowsProgressAndStatus) {
    struct Case {
        const char* what;
        int64_t done, total;
        bool running;
        int percent;
    } cases[] = {
        {"0 of 0 is the end", 0, 0, false, -1}, {"done equals total", 7, 7, false, -1},
        {"0 of n starts", 0, 10, true, 0},      {"a quarter", 25, 100, true, 25},
        {"past the end is clamped", 12, 10, true, 100},
    };
    // Every case starts from this state and not from the result of the case before, so a text and
    // 50 percent are there to be kept or cleared.
    BusyAnimationState running{true, L"Working...", 50};
    for (const Case& c : cases) {
        // Done equal to total means the end, so 7 of 7 stops with -1 instead of showing 100. A
        // count past the total keeps running: 12 of 10 would be 120 and is held at 100.
        const BusyAnimationState state = BusyAfterProgress(running, c.done, c.total);
        EXPECT_EQ(state.running, c.running) << c.what;
        EXPECT_EQ(state.percent, c.percent) << c.what;
        if (!c.running) {
            EXPECT_TRUE(state.text.empty()) << c.what;
        }
    }
    // A report queued before a stop keeps the animation stopped.
    EXPECT_FALSE(BusyAfterProgress({}, 15, 2500).running);
    // A status with a count starts the animation even from the stopped state, at 0 percent;
    // progress alone cannot do that.
    EXPECT_EQ(BusyAfterStatus({}, 40, L"Working..."), (BusyAnimationState{true, L"Working...", 0}));
    // A count of zero stops it and drops the text that came along.
    EXPECT_EQ(BusyAfterStatus(running, 0, L"Working..."), BusyAnimationState{});
}

TEST(WorkerRulesTest, AWatchersReportsWaitOnceAndForQuietUnlessModeZero) {
    ChangedFolderQueue queue;
    EXPECT_EQ(queue.Report(L"/p/a", 1), ChangedFolderQueue::kQuietMs);
    // The repeated report asks for the quiet time again but adds no second entry, as the list of
    // paths below shows.
    EXPECT_EQ(queue.Report(L"/p/a", 1), ChangedFolderQueue::kQuietMs);
    EXPECT_EQ(queue.Report(L"/p/A", 0), 0);  // another path (letter case counts); mode 0 at once
    EXPECT_EQ(queue.Paths(), (std::vector<std::wstring>{L"/p/a", L"/p/A"}));
    // Starts at a value that no report used, so the check below proves that Take writes it.
    int mode = -1;
    // All waiting folders are handed over at once with one mode for the lot. The reports came with
    // 1, 1 and 0, and the batch gets 0.
    EXPECT_EQ(queue.Take(mode).size(), 2u);
    EXPECT_EQ(mode, 0);
    // Taking also empties the queue, so the same folders are not handled twice.
    EXPECT_TRUE(queue.Paths().empty());
}

TEST(WorkerRulesTest, DriveEventsActOncePerFrameAndByKind) {
    // The first flag says whether the mount came or went, the second whether it is a medium or a
    // drive.
    EXPECT_EQ(DriveEventOfMount(true, true), kDriveMediaInserted);
    EXPECT_EQ(DriveEventOfMount(false, true), kDriveMediaRemoved);
    EXPECT_EQ(DriveEventOfMount(true, false), kDriveAdded);
    EXPECT_EQ(DriveEventOfMount(false, false), kDriveRemoved);
    // Each frame has a filter of its own, because a shared one would let the first frame use up
    // the event for the others.
    DriveEventFilter first, second;
    EXPECT_TRUE(first.Accept(L"/media/card", kDriveMediaInserted));
    EXPECT_FALSE(first.Accept(L"/media/card", kDriveMediaInserted));
    // A second frame acts on the event the first one handled.
    EXPECT_TRUE(second.Accept(L"/media/card", kDriveMediaInserted));
    // The same path passes again because the kind of event has changed; a repeat is judged by both
    // together.
    EXPECT_TRUE(first.Accept(L"/media/card", kDriveMediaRemoved));
    // An event without a path is refused even though it is the first of its kind.
    EXPECT_FALSE(first.Accept(L"", kDriveAdded));
}

TEST(WorkerRulesTest, TheStartupStepsPlan) {
    struct Case {
        const char* what;
        StartupFacts facts;
        StartupPlan plan;  // firstRunWork, backupReminder, updateCheck, startupWizard, timers, signup
    } cases[] = {
        {"no bar state does nothing", {true, true, true, true, false, true, true}, {}},
        {"first run", {false, true, true, true, false, false, false}, {true, false, false, false, true, false}},
        {"later run, backup due", {false, false, true, true, false, false, false}, {false, true, false, false, true, false}},
        {"later run, reminder off: the update check", {false, false, false, true, false, false, false},
         {false, false, true, false, true, false}},
        {"updates disabled, the wizard", {false, false, false, false, true, true, false},
         {false, false, false, true, true, false}},
        {"the sign-up after the wizard", {false, false, false, false, true, true, true},
         {false, false, false, true, true, true}},
        {"the sign-up on a first run too", {false, true, false, false, true, false, true},
         {true, false, false, false, true, true}},
    };
    // The reminder goes before the update check: when both facts are true on a later run, just the
    // reminder is planned. On a first run neither is, although the first-run row sets both facts.
    for (const Case& c : cases) {
        const StartupPlan plan = PlanStartup(c.facts);
        // The fields are compared one at a time, so a failure tells which step was planned
        // wrongly.
        EXPECT_EQ(plan.firstRunWork, c.plan.firstRunWork) << c.what;
        EXPECT_EQ(plan.backupReminder, c.plan.backupReminder) << c.what;
        EXPECT_EQ(plan.updateCheck, c.plan.updateCheck) << c.what;
        EXPECT_EQ(plan.startupWizard, c.plan.startupWizard) << c.what;
        EXPECT_EQ(plan.timers, c.plan.timers) << c.what;
        EXPECT_EQ(plan.signup, c.plan.signup) << c.what;
    }
}

TEST(WorkerRulesTest, AFirstRunTakesTheNewestOlderBatchMetadataKey) {
    const fs::path root = fs::temp_directory_path() / ("worker-keys-" + std::to_string(::getpid()));
    ::setenv("LUMVUE_REGISTRY_DIR", root.c_str(), 1);
    // The ASSERT in here leaves the lambda alone and not the test, so a key that cannot be made is
    // reported and the test goes on.
    auto put = [](const std::wstring& path, const wchar_t* value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::wstring text = value;
        // The registry counts in bytes and stores the closing zero too, hence the size plus one
        // times the character size.
        RegSetValueExW(key, L"Template", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       DWORD((text.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    };
    // A missing key reads as an empty text, so a copy that was not made fails the comparison
    // instead of ending the test.
    auto read = [](const std::wstring& path) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::wstring();
        wchar_t value[64] = {};
        // One character less than the buffer is offered. As the buffer starts as zeros, the text
        // stays terminated even if the stored value fills the rest.
        DWORD size = sizeof value - sizeof(wchar_t), type = 0;
        RegQueryValueExW(key, L"Template", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
        RegCloseKey(key);
        return std::wstring(value);
    };
    // No older key exists yet, so there is nothing to copy and the answer is false.
    EXPECT_FALSE(CopyOlderBatchMetadata(L"Software\\Test\\App"));
    // Both older keys are filled, with different texts, so the result shows which was taken. The
    // one at index 0 has to win, which means that the list of keys runs from the newest to the
    // oldest.
    put(OlderBatchMetadataKeys()[1], L"from 20");
    put(OlderBatchMetadataKeys()[0], L"from 25");
    EXPECT_TRUE(CopyOlderBatchMetadata(L"Software\\Test\\App"));
    // The copy lands in a subkey of the application key that was passed in.
    EXPECT_EQ(read(L"Software\\Test\\App\\BatchSetMetadata"), L"from 25");
    fs::remove_all(root);
}

}  // namespace
}  // namespace WorkerRulesTest_cpp
