/*
 * Tests the commands that work on the whole catalog: operations that need the application to
 * themselves, and the export, import and embedding of item data. Fake hosts stand in for the
 * frame, the tray icon, the dialogs and the catalog, and write each step down as text, so a test
 * compares the complete order of steps and not just the result. The order matters because whatever
 * an operation suspends must come back, unless a restart follows. The file commands run against
 * real files in a temporary folder, and their bytes are compared.
 */
#include "Browser/CatalogCommands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace CatalogCommandsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// The frame and the application as the exclusive operations see them: every step is written down.
class FakeHost : public IExclusiveOperationHost {
public:
    bool severalFrames = false, onlineBusy = false, trayShown = true, browsing = true;
    int pollsUntilStopped = 0;  // the listing's tasks stop after that many polls (-1: never)
    bool handOverHeld = false;
    std::vector<std::string> steps;

    // A true answer means that the command is refused, and the log then shows "several+".
    bool RefuseWhenSeveralFrames() override { return Step("several", severalFrames); }
    bool RefuseWhenOnlineBusy() override { return Step("online", onlineBusy); }
    void HoldHandOver(bool hold) override {
        handOverHeld = hold;
        steps.push_back(hold ? "hold" : "release");
    }
    // The exchange answers whether the icon was shown and hides it in one step, so a second call
    // would answer false. The caller has to remember the answer to know whether there is anything
    // to restore.
    bool SuspendTrayIcon() override { return Step("tray", std::exchange(trayShown, false)); }
    bool StopBrowsing() override { return Step("stop", std::exchange(browsing, false)); }
    void RestoreTrayIcon() override { steps.push_back("tray back"); }
    void RefreshView() override { steps.push_back("refresh"); }
    void WatchShownFolders() override { steps.push_back("watch"); }
    void RequestRestart(int message) override { steps.push_back("restart " + std::to_string(message)); }
    // This question is not written down, so the expected lists do not mention it.
    bool IsBrowseBusy() override { return browsing; }
    void CancelBrowseTasks() override { steps.push_back("cancel"); }
    // With 3 polls asked for, the answer turns true after the third Pause; with -1 it stays false.
    bool BrowseTasksStopped() override { return pollsUntilStopped >= 0 && polls >= pollsUntilStopped; }
    // Adds the time up instead of sleeping, so the two-second wait costs the test nothing.
    void Pause(std::chrono::milliseconds time) override {
        ++polls;
        waited += time;
    }
    void HideAllFrames() override { steps.push_back("hide"); }
    void ShowThisFrame() override { steps.push_back("show"); }
    void ReleasePooledConnections() override { steps.push_back("pool"); }

    int polls = 0;
    std::chrono::milliseconds waited{0};

private:
    // The sign records the answer: "tray+" is an icon that was hidden just now, "tray-" one that
    // was not there.
    bool Step(const char* name, bool answer) {
        steps.push_back(std::string(name) + (answer ? "+" : "-"));
        return answer;
    }
};

using Steps = std::vector<std::string>;

class CatalogFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("catalog-commands-" + std::to_string(::getpid()));
        // Process ids are reused, so a folder left by an earlier run is cleared first.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path Write(const std::string& name, const std::string& bytes) {
        // Binary mode keeps line ends as given, which the byte comparisons depend on. The
        // temporary stream closes at the end of the statement, so the file is complete on return.
        std::ofstream(root_ / name, std::ios::binary) << bytes;
        return root_ / name;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    fs::path root_;
};

// The exit status and output of a shell command.
int Shell(const std::string& command, std::string* output = nullptr) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    size_t got;
    // The pipe is read to its end even when nobody wants the text; otherwise a talkative command
    // could fail on a closed pipe and change the status.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        if (output) output->append(buffer, got);
    return pclose(pipe);
}

}  // namespace

// -- The exclusive frame ------------------------------------------------------------------------

TEST(ExclusiveOperationTest, SeveralFramesRefuseEveryCommandAndChangeNothing) {
    for (int command : {kExportDatabaseInformationCommand, kImportDatabaseCommand, kOptimizeCommand,
                        kConvertDatabaseCommand, kBackupCommand, kRestoreCommand}) {
        SCOPED_TRACE(command);
        FakeHost host;
        host.severalFrames = true;
        bool ran = false;
        // The order is an optional, and value() throws for a command without one, which would fail
        // the test here.
        EXPECT_FALSE(RunExclusiveOperation(host, ExclusiveOrderOf(command).value(), [&] {
            ran = true;
            return ExclusiveOutcome{};
        }));
        EXPECT_FALSE(ran);
        // The refusal comes before anything is held or suspended, so there is nothing to undo.
        EXPECT_EQ(host.steps, Steps{"several+"});
    }
    FakeHost host;
    host.severalFrames = true;
    // Folder maintenance returns the dialog's answer, so a refusal needs a number apart from the
    // answers 0, 1 and 2 used below.
    EXPECT_EQ(RunFolderMaintenance(host, [] { return 0; }), -1);
    EXPECT_EQ(host.steps, Steps{"several+"});
}

TEST(ExclusiveOperationTest, OptimiseWithoutRestartShowsTheTrayResumesTheListingAndReleases) {
    FakeHost host;
    const MaintenanceOperation& optimise = *FindMaintenanceOperation(kOptimizeCommand);
    EXPECT_TRUE(RunExclusiveOperation(host, optimise.order, [&] {
        // Checked from inside the operation, since afterwards the hand-over is released again.
        EXPECT_TRUE(host.handOverHeld);
        // The wizard ran, but no restart was asked for, so the outcome takes the path that puts
        // everything back.
        return ExclusiveOutcome{MaintenanceNeedsRestart(optimise, true, false, false), optimise.restartMessage};
    }));
    // Optimising hides the tray icon before it stops the listing, unlike the backup in the next
    // test. The hand-over is released last, when the frame is whole again.
    EXPECT_EQ(host.steps, (Steps{"several-", "tray+", "hold", "stop+", "tray back", "refresh", "watch", "release"}));
    EXPECT_FALSE(host.handOverHeld);
}

TEST(ExclusiveOperationTest, TheOtherOperationsStopBrowsingFirstAndRestoreOnlyWhatTheySuspended) {
    FakeHost host;
    // With no icon to hide, the log has "tray-" and no "tray back": a part that was not suspended
    // must not be shown afterwards.
    host.trayShown = false;
    RunExclusiveOperation(host, ExclusiveOrderOf(kBackupCommand).value(), [] { return ExclusiveOutcome{}; });
    EXPECT_EQ(host.steps, (Steps{"several-", "hold", "stop+", "tray-", "refresh", "watch", "release"}));
}

TEST(ExclusiveOperationTest, AThrowingOperationStillReleasesTheHandOver) {
    FakeHost host;
    // The exception has to reach the caller, and the hand-over must be let go on the way out, or
    // it would stay held after the failure.
    EXPECT_THROW(RunExclusiveOperation(host, ExclusiveOrder::browsingFirst,
                                       []() -> ExclusiveOutcome { throw std::runtime_error("wizard"); }),
                 std::runtime_error);
    EXPECT_FALSE(host.handOverHeld);
    EXPECT_EQ(host.steps.back(), "release");
}

TEST(ExclusiveOperationTest, EachRestartConditionRestartsAndKeepsTheHandOverHeld) {
    struct Case {
        int command;
        bool wizard, facadeRestart, facadeFailed, restart;
    };
    // Optimising restarts when the wizard ran and a restart was asked for. Importing and
    // converting restart when the wizard ran without a failure. Restoring restarts once the wizard
    // ran, even after a failure.
    const Case cases[] = {
        {kOptimizeCommand, true, true, false, true},         {kOptimizeCommand, true, false, false, false},
        {kOptimizeCommand, false, true, false, false},       {kImportDatabaseCommand, true, false, false, true},
        {kImportDatabaseCommand, true, false, true, false},  {kImportDatabaseCommand, false, false, false, false},
        {kRestoreCommand, true, false, true, true},          {kRestoreCommand, false, false, false, false},
        {kConvertDatabaseCommand, true, false, false, true}, {kConvertDatabaseCommand, true, true, true, false},
    };
    // The restart messages are written out a second time here, so a change in the operations'
    // table is noticed.
    const std::map<int, int> messages = {
        {kOptimizeCommand, 65}, {kImportDatabaseCommand, 5}, {kRestoreCommand, 767}, {kConvertDatabaseCommand, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " wizard " << c.wizard << " restart " << c.facadeRestart
                                        << " failed " << c.facadeFailed);
        const MaintenanceOperation& operation = *FindMaintenanceOperation(c.command);
        EXPECT_EQ(operation.restartMessage, messages.at(c.command));
        FakeHost host;
        RunExclusiveOperation(host, operation.order, [&] {
            return ExclusiveOutcome{MaintenanceNeedsRestart(operation, c.wizard, c.facadeRestart, c.facadeFailed),
                                    operation.restartMessage};
        });
        // A restart keeps the hand-over held, as the application is about to end; the other path
        // releases it.
        EXPECT_EQ(host.handOverHeld, c.restart);
        EXPECT_EQ(host.steps.back(), c.restart ? "restart " + std::to_string(operation.restartMessage) : "release");
    }
    // A backup has an order of steps but no entry among the maintenance operations, which is why
    // the test above asks for its order directly.
    EXPECT_EQ(FindMaintenanceOperation(kBackupCommand), nullptr);
}

TEST(ExclusiveOperationTest, FolderMaintenanceWaitsTwoSecondsAtMostAndActsOnTheDialogsAnswer) {
    struct Case {
        int answer;
        bool browsing;
        Steps after;  // the steps after the dialog
        bool held;
    };
    // Answer 1 restarts and answer 2 refreshes the view. Answer 0 refreshes only if a listing was
    // running before, as the last two rows show.
    const Case cases[] = {
        {1, false, {"restart 1509", "show"}, true},
        {2, false, {"tray back", "show", "refresh", "watch", "release"}, false},
        {0, false, {"tray back", "show", "watch", "release"}, false},
        {0, true, {"tray back", "show", "refresh", "watch", "release"}, false},  // the listing comes back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << " browsing " << c.browsing);
        FakeHost host;
        host.browsing = c.browsing;
        // Tasks that do not stop must not block the command: the dialog still runs once the polls
        // are used up.
        host.pollsUntilStopped = -1;  // the tasks never stop
        bool dialogRan = false;
        EXPECT_EQ(RunFolderMaintenance(host, [&] {
                      dialogRan = true;
                      host.steps.push_back("dialog");
                      return c.answer;
                  }),
                  c.answer);
        EXPECT_TRUE(dialogRan);
        EXPECT_EQ(host.polls, kBrowseStopPolls);
        // The time is checked beside the count, so changing the pause without the number of polls,
        // or the reverse, fails the test.
        EXPECT_EQ(host.waited, std::chrono::milliseconds(2000));
        // The tasks are cancelled before the frames are hidden, and the pooled connections are let
        // go last, just before the dialog opens.
        Steps expected = {"several-", "online-", "hold", "cancel", "hide", "tray+", "pool", "dialog"};
        // The part after the dialog depends on the answer; the part before it is the same in the
        // four rows.
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(host.steps, expected);
        EXPECT_EQ(host.handOverHeld, c.held);
    }
    FakeHost quick;
    quick.pollsUntilStopped = 3;
    RunFolderMaintenance(quick, [] { return 0; });
    // The wait ends as soon as the tasks have stopped, after 3 polls here, and does not use up the
    // full time.
    EXPECT_EQ(quick.polls, 3);
    FakeHost online;
    online.onlineBusy = true;
    EXPECT_EQ(RunFolderMaintenance(online, [] { return 0; }), -1);
    // The second question refuses as the first does, before the hand-over is held.
    EXPECT_EQ(online.steps, (Steps{"several-", "online+"}));
}

// -- Export of catalog information --------------------------------------------------------------

TEST(ExportInformationTest, FoldersWinAndShortcutsExportTheirTargets) {
    // A shortcut carries its target's number, 12 here, and a broken one carries none. The folder's
    // number is in a field of its own.
    const ExportInformationItem file{false, 0, false, 11}, folder{true, 70, false, 0},
        shortcut{false, 0, true, 12}, broken{false, 0, true, std::nullopt};
    struct Case {
        std::vector<ExportInformationItem> items;
        int kind;
        std::vector<int64_t> ids;
    };
    // One folder in the selection turns the whole export into a folder export, and the file and
    // the shortcut beside it are left out. A broken shortcut is dropped without an error, even if
    // that leaves no number at all.
    const Case cases[] = {
        {{file, folder, shortcut}, kExportFolders, {70}},
        {{file, shortcut, broken}, kExportAssets, {11, 12}},
        {{broken}, kExportAssets, {}},
    };
    for (const Case& c : cases) {
        const ExportInformationRequest request = SplitExportInformation(c.items);
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.ids, c.ids);
    }
}

// -- RPP files ----------------------------------------------------------------------------------

TEST_F(CatalogFilesTest, TheParametersGoBesideTheImageUnderItsFullNameAndComeBack) {
    // The extension is added to the full name, not put in place of the old one, so photo.cr2 and
    // photo.jpg in one folder keep separate parameters.
    EXPECT_EQ(RppFileName("/p/photo.cr2"), fs::path("/p/photo.cr2.rpp"));
    const fs::path image = Write("photo.cr2", "raw");
    // The text has accented letters and a character beyond 16 bits, so it needs sequences of two
    // and of four bytes in UTF-8.
    const std::wstring settings = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Settings><int id=\"Exposure\">"
                                  L"3</int><string id=\"Name\">Île \u00e9t\u00e9 \U0001F600</string></Settings>";
    std::vector<RppItem> items = {{L"photo.cr2", image}};
    // The first callback is asked before an item and goes on while it answers true; the second
    // supplies the item's parameters.
    const RppRun exported = ExportRppFiles(items, [](int) { return true; },
                                           [&](int) { return std::optional<std::wstring>(settings); });
    EXPECT_EQ(exported.done, 1);
    EXPECT_EQ(exported.log, (std::vector<RppLogLine>{{kRppExported, L"photo.cr2", L"photo.cr2.rpp"},
                                                     {kRppExportSummary, {}, {}, 1, 1}}));
    // Tools we did not write read the file: valid UTF-8 without a mark, well-formed XML, and the
    // bytes are the item's text and nothing more.
    const fs::path rpp = root_ / "photo.cr2.rpp";
    // Converting from UTF-8 to UTF-8 changes nothing but fails on an invalid sequence, so the exit
    // status is the check.
    EXPECT_EQ(Shell("iconv -f UTF-8 -t UTF-8 '" + rpp.string() + "' >/dev/null 2>&1"), 0);
    EXPECT_EQ(Shell("xmllint --noout '" + rpp.string() + "' 2>&1"), 0);
    std::string expected;
    // The shell writes the expected bytes itself, so the file is not compared with something the
    // same encoder made.
    Shell("printf '%s' '<?xml version=\"1.0\" encoding=\"UTF-8\"?><Settings><int id=\"Exposure\">3</int>"
        "<string id=\"Name\">\xc3\x8ele \xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80</string></Settings>' > '" +
        (root_ / "expected").string() + "'");
    EXPECT_EQ(Shell("cmp '" + rpp.string() + "' '" + (root_ / "expected").string() + "'"), 0);

    std::wstring applied;
    const RppRun imported = ImportRppFiles(items, [](int) { return true; }, [&](int, const std::wstring& text) {
        applied = text;
        return true;
    });
    // What comes back is equal to the text that went out, so neither direction loses a character.
    EXPECT_EQ(applied, settings);
    EXPECT_EQ(imported.log, (std::vector<RppLogLine>{{kRppImported, L"photo.cr2", L"photo.cr2.rpp"},
                                                     {kRppImportSummary, {}, {}, 1, 1}}));
}

TEST_F(CatalogFilesTest, OutsideFilesThatAreEmptyTooLargeOrNotUtf8LeaveTheItemUnchanged) {
    struct Case {
        const char* name;
        std::string bytes;
        int line;
    };
    // The byte strings break UTF-8 in different ways: a lone byte above ASCII, a longer form than
    // needed, a surrogate, and a sequence cut off after two of its three bytes. An empty file
    // counts as having no parameters, while one that is too large or absent cannot be read.
    const Case cases[] = {
        {"empty.cr2", "", kRppImportNoParameters},
        {"latin1.cr2", "caf\xe9", kRppImportNoParameters},
        {"overlong.cr2", "\xc0\xaf", kRppImportNoParameters},
        {"surrogate.cr2", "\xed\xa0\x80", kRppImportNoParameters},
        {"cut.cr2", "ab\xe2\x82", kRppImportNoParameters},
        {"large.cr2", std::string(17u << 20, 'a'), kRppImportCannotRead},
        {"missing.cr2", {}, kRppImportCannotRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path image = root_ / c.name;
        // The absent file has to stay absent; writing its empty bytes would turn it into the empty
        // case.
        if (std::string_view(c.name) != "missing.cr2") Write(std::string(c.name) + ".rpp", c.bytes);
        bool applied = false;
        const RppRun run = ImportRppFiles({{L"x", image}}, [](int) { return true; }, [&](int, const std::wstring&) {
            // Notes the call and answers success in one expression. For these files the call must
            // not happen at all.
            return applied = true;
        });
        EXPECT_FALSE(applied);
        EXPECT_EQ(run.done, 0);
        // The line about the item comes first and the summary after it, so front() is the item's
        // own result.
        EXPECT_EQ(run.log.front(), (RppLogLine{c.line, L"x"}));
    }
    // Exactly 16 MiB is still read.
    Write("limit.cr2.rpp", std::string(kMaxRppFileBytes, 'a'));
    // The limit itself is allowed: 16 MiB is read, while the 17 MiB file above is refused. The
    // letters are ASCII, so one byte gives one character and the sizes can be compared directly.
    std::wstring text;
    EXPECT_EQ(ReadRppFile(root_ / "limit.cr2", text), 0);
    EXPECT_EQ(text.size(), kMaxRppFileBytes);
}

TEST_F(CatalogFilesTest, ACancelEndsTheLoopWithItsLineAndAFailedWriteKeepsTheOldFile) {
    const fs::path a = Write("a.cr2", ""), b = Write("b.cr2", "");
    const std::vector<RppItem> items = {{L"a.cr2", a}, {L"b.cr2", b}};
    // Answers true for index 0 alone, so the run ends before the second item is touched.
    auto cancelAtSecond = [](int index) { return index == 0; };
    const RppRun exported =
        ExportRppFiles(items, cancelAtSecond, [](int) { return std::optional<std::wstring>(L"<x/>"); });
    // A cancelled run still ends with a summary, and it counts one done out of the two that were
    // asked for.
    EXPECT_EQ(exported.log, (std::vector<RppLogLine>{{kRppExported, L"a.cr2", L"a.cr2.rpp"},
                                                     {kRppExportCancelled},
                                                     {kRppExportSummary, {}, {}, 1, 2}}));
    EXPECT_FALSE(fs::exists(root_ / "b.cr2.rpp"));
    const RppRun imported = ImportRppFiles(items, cancelAtSecond, [](int, const std::wstring&) { return true; });
    EXPECT_EQ(imported.log[1], RppLogLine{kRppImportCancelled});

    // No parameters, and a folder that takes no file: the old file stays as it was.
    const RppRun none = ExportRppFiles({{L"a.cr2", a}}, [](int) { return true; },
                                       [](int) { return std::optional<std::wstring>(); });
    EXPECT_EQ(none.log.front(), (RppLogLine{kRppExportNoParameters, L"a.cr2"}));
    EXPECT_EQ(Read(root_ / "a.cr2.rpp"), "<x/>");
    const fs::path locked = root_ / "locked";
    fs::create_directories(locked);
    std::ofstream(locked / "c.cr2.rpp") << "old";
    // Without the write permission no file can be created in the folder, though its contents can
    // still be read and compared.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // Root passes over permissions, so the write would succeed there and the check means nothing.
    if (::geteuid() != 0) {
        EXPECT_EQ(WriteRppFile(locked / "c.cr2", L"<new/>"), kRppExportCannotWrite);
        EXPECT_EQ(Read(locked / "c.cr2.rpp"), "old");
        EXPECT_EQ(fs::directory_iterator(locked)->path().filename(), "c.cr2.rpp");
    }
    // The permission is given back, or TearDown could not remove the folder.
    fs::permissions(locked, fs::perms::owner_all);
}

// -- Description files --------------------------------------------------------------------------

TEST_F(CatalogFilesTest, CaptionsAreWrittenDescendingQuotedWhenBlankAndUnsafeNamesAreSkipped) {
    // The names are in mixed order and one begins with a capital, so the sorting has work to do. A
    // caption of two lines is cut to its first, because an entry takes one line of the file.
    const DescriptionExport descriptions = BuildDescriptionEntries({
        {L"b.jpg", L"Bee"},
        {L"A.jpg", L"Ant\nsecond line"},
        {L"c.jpg", L"Cat"},
        {L"my photo.jpg", L"Blank"},
        {L"line\nbreak.jpg", L"Lost"},
        {L"quote\".jpg", L"Lost"},
        {L"none.jpg", L""},
        {L"\u00e9t\u00e9.jpg", L"\u00c9t\u00e9"},
    });
    // The two are the names with a line break and with a quote, which the format could not be read
    // back from. A picture without a caption is left out too but not counted as skipped.
    EXPECT_EQ(descriptions.skippedNames, 2);
    const fs::path file = root_ / "descript.ion";
    // The old entry must be gone afterwards: the file is replaced, not added to.
    Write("descript.ion", "old.jpg Old\r\n");
    ASSERT_TRUE(WriteDescriptionFile(file, descriptions));
    // Entries end in a carriage return and a line feed, the text is UTF-8 without a mark, and only
    // the name with a blank is in quotes.
    EXPECT_EQ(Read(file), "\xc3\xa9t\xc3\xa9.jpg \xc3\x89t\xc3\xa9\r\n\"my photo.jpg\" Blank\r\nc.jpg Cat\r\n"
                          "b.jpg Bee\r\nA.jpg Ant\r\n");
}

TEST_F(CatalogFilesTest, AFolderWithoutCaptionsLeavesTheFileByteForByte) {
    const std::string old = "\"x y.jpg\" kept\r\nz.jpg also\r\n";
    const fs::path file = Write("descript.ion", old);
    // Neither pair makes an entry: one has a name without a caption, the other a caption without a
    // name.
    const DescriptionExport descriptions = BuildDescriptionEntries({{L"a.jpg", L""}, {L"", L"orphan"}});
    EXPECT_TRUE(descriptions.entries.empty());
    // False says that nothing was written. An empty result must not wipe captions that another
    // program may have left in the file.
    EXPECT_FALSE(WriteDescriptionFile(file, descriptions));
    EXPECT_EQ(Read(file), old);
}

// -- Embedding ----------------------------------------------------------------------------------

TEST(EmbedSplitTest, RemoteRootsGoToTheNetworkTableAndEachRootIsLookedUpOnce) {
    std::map<int64_t, int> lookups;
    // The result holds positions in the list, not the root numbers. Root 5 is at 0 and 3 and root
    // 7 at 1 and 5; position 2 has no root, and position 4 has a root without a record, so both
    // are in neither table.
    const EmbedSplit split = SplitEmbedItems({5, 7, 0, 5, 9, 7}, [&](int64_t id) -> std::optional<std::wstring> {
        ++lookups[id];
        if (id == 9) return std::nullopt;  // no record
        return id == 7 ? L"Remote" : L"Fixed";
    });
    EXPECT_EQ(split.local, (std::vector<int>{0, 3}));
    EXPECT_EQ(split.network, (std::vector<int>{1, 5}));
    // Two items of one root cost one lookup, and number 0 is not looked up at all.
    EXPECT_EQ(lookups, (std::map<int64_t, int>{{5, 1}, {7, 1}, {9, 1}}));

    const EmbedSplit networkOnly{{}, {0, 1}};
    // With the network left out nobody takes part, although two items were found.
    EXPECT_EQ(EmbedParticipants(networkOnly, {false, false, false}), 0);  // message 21601
    EXPECT_EQ(EmbedParticipants(networkOnly, {true, false, false}), 2);
    // The two local items count whatever the choice says; the two network items are added only
    // when it is on.
    EXPECT_EQ(EmbedParticipants(split, {false, false, false}), 2);
}

// The catalog and the embedding's dialogs: what was asked and shown is written down.
class FakeEmbedHost : public IEmbedCatalogHost {
public:
    bool restartPending = false, collectorWorks = true, confirm = true;
    EmbedSplit collected;
    // The two are kept apart so that a test can tell whether the dialog's choices reached the
    // store.
    EmbedChoices stored, chosen;  // the options before, and what the user leaves in the dialog
    std::map<int64_t, std::wstring> roots{{1, L"Fixed"}, {2, L"Remote"}};
    std::vector<std::string> shown;
    EmbedSplit embedded;
    bool embeddedWithNetwork = false;

    bool IsRestartPending() override { return restartPending; }
    std::optional<std::wstring> FolderRootType(int64_t rootId) override {
        const auto found = roots.find(rootId);
        return found == roots.end() ? std::nullopt : std::optional<std::wstring>(found->second);
    }
    // Fills the split even when it answers failure, so a caller that ignored the answer would go
    // on with these items.
    bool CollectItemsToEmbed(EmbedSplit& split) override {
        split = collected;
        return collectorWorks;
    }
    void ShowNothingToEmbed() override { shown.push_back("21601"); }
    EmbedChoices LoadChoices() override { return stored; }
    void StoreChoices(const EmbedChoices& choices) override { stored = choices; }
    bool ConfirmEmbedding(int total, int network, EmbedChoices& choices, int, bool) override {
        shown.push_back("dialog " + std::to_string(total) + "/" + std::to_string(network));
        // The choices are handed over before the answer, so a cancelled dialog changes them too.
        choices = chosen;
        return confirm;
    }
    int EmbedInFiles(const EmbedSplit& split, bool withNetwork, bool, bool, std::vector<EmbedErrorRecord>& failures) override {
        embedded = split;
        embeddedWithNetwork = withNetwork;
        failures.push_back({L"one.jpg", kEmbedWriteFailed, L"/p"});
        // One file is made to fail, so the number returned is one less than the number taking
        // part: with one local and two network files it is 2.
        return int(split.local.size() + (withNetwork ? split.network.size() : 0)) - 1;
    }
    void ShowSummary(int participants, int attempted, const std::vector<EmbedErrorRecord>& failures) override {
        shown.push_back("summary " + std::to_string(participants) + "/" + std::to_string(attempted) + "/" +
                        std::to_string(failures.size()));
    }
};

TEST(EmbedCatalogInfoTest, TheDialogDecidesWhoTakesPartAndItsChoicesAreAlwaysKept) {
    // An item is its root's number and whether it waits to be embedded. One waiting item is enough
    // to go on, and the others then take part as well: the mixed list has one local and two
    // network items, shown as 3/2, and the item with root 0 is left out.
    const std::vector<EmbedItem> mixed{{1, true}, {2, false}, {0, true}, {2, true}};
    const std::vector<EmbedItem> networkOnly{{2, true}, {2, false}};
    const std::vector<EmbedItem> nothingWaits{{1, false}, {2, false}};
    struct Case {
        const char* name;
        const std::vector<EmbedItem>* items;
        int mode;
        bool confirm, includeNetwork, ran;
        std::vector<std::string> shown;
    } cases[] = {
        {"local and network, the network left out", &mixed, 0, true, false, true, {"dialog 3/2", "summary 1/0/1"}},
        {"local and network, the network taken", &mixed, 0, true, true, true, {"dialog 3/2", "summary 3/2/1"}},
        {"network only, the choice off", &networkOnly, 0, true, false, false, {"dialog 2/2", "21601"}},
        {"network only, silent", &networkOnly, 1, true, false, false, {"dialog 2/2"}},
        {"cancelled", &mixed, 0, false, true, false, {"dialog 3/2"}},
        {"nothing waits", &nothingWaits, 0, true, true, false, {"21601"}},
        {"nothing waits, silent", &nothingWaits, 1, true, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEmbedHost host;
        host.confirm = c.confirm;
        // The last two choices are true in each row, while a new host has its own defaults, so a
        // store that did not happen can be seen.
        host.chosen = {c.includeNetwork, true, true};
        EXPECT_EQ(EmbedCatalogInfo(host, c.mode, c.items), c.ran);
        EXPECT_EQ(host.shown, c.shown);
        if (c.ran) {
            EXPECT_EQ(host.embeddedWithNetwork, c.includeNetwork);
        }
        // The dialog's three choices are stored whatever it answered; without it, none changes.
        const bool dialogShown = !c.shown.empty() && c.shown[0].starts_with("dialog");
        EXPECT_EQ(host.stored.includeNetwork, dialogShown && c.includeNetwork);
        EXPECT_EQ(host.stored.dontShow, dialogShown);
        EXPECT_EQ(host.stored.writeSidecars, dialogShown);
    }
}

TEST(EmbedCatalogInfoTest, WithoutItemsTheCollectorGathersThemAndARestartEmbedsNothing) {
    FakeEmbedHost host;
    host.collected = {{0, 1}, {2}};
    host.chosen = {true, false, false};
    // Null for the items asks the host to gather them, while an empty or filled list would be used
    // as given.
    EXPECT_TRUE(EmbedCatalogInfo(host, 0, nullptr));
    // Two local and one network item take part; one of the three fails, which leaves 2.
    EXPECT_EQ(host.shown, (std::vector<std::string>{"dialog 3/1", "summary 3/2/1"}));
    EXPECT_EQ(host.embedded.local, (std::vector<int>{0, 1}));

    FakeEmbedHost failing;
    failing.collectorWorks = false;
    EXPECT_FALSE(EmbedCatalogInfo(failing, 0, nullptr));
    // A collector that fails ends the command without the message about having nothing to embed.
    EXPECT_TRUE(failing.shown.empty());

    FakeEmbedHost restarting;
    restarting.restartPending = true;
    restarting.collected = {{0}, {}};
    const std::vector<EmbedItem> items{{1, true}};
    // A pending restart stops both ways in, the given list and the collector, before a dialog is
    // shown.
    EXPECT_FALSE(EmbedCatalogInfo(restarting, 0, &items));
    EXPECT_FALSE(EmbedCatalogInfo(restarting, 0, nullptr));
    EXPECT_TRUE(restarting.shown.empty());
}

TEST(EmbedCatalogInfoTest, TheCommandSynchronisesShownFoldersOnlyAfterAnEmbeddingWithSidecarsShown) {
    struct Case {
        const char* name;
        bool severalFrames, ran, showSidecars, folderChanged;
        Steps steps;
    } cases[] = {
        {"refused", true, true, true, true, {"several+"}},
        {"nothing embedded", false, false, true, true,
         {"several-", "tray+", "stop+", "unwatch", "embed", "watch", "tray back", "refresh"}},
        {"sidecars hidden", false, true, false, true,
         {"several-", "tray+", "stop+", "unwatch", "embed", "watch", "tray back", "refresh"}},
        {"a shown folder changed", false, true, true, true,
         {"several-", "tray+", "stop+", "unwatch", "embed", "sync", "watch", "tray back"}},
        {"no shown folder changed", false, true, true, false,
         {"several-", "tray+", "stop+", "unwatch", "embed", "sync", "watch", "tray back", "refresh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        host.severalFrames = c.severalFrames;
        const bool run = RunEmbedCommand(
            host, c.showSidecars, [&] { host.steps.push_back("unwatch"); },
            [&] {
                host.steps.push_back("embed");
                // The answer says whether files were written, and it decides whether the
                // synchronisation is called at all.
                return c.ran;
            },
            [&] {
                host.steps.push_back("sync");
                return c.folderChanged;
            });
        // The command's own result says that it was not refused. It is true even in the row where
        // nothing was embedded.
        EXPECT_EQ(run, !c.severalFrames);
        EXPECT_EQ(host.steps, c.steps);
        // Unlike the exclusive operations above, this command neither holds nor releases the
        // hand-over in its steps.
        EXPECT_FALSE(host.handOverHeld);
    }
}

}  // namespace
}  // namespace CatalogCommandsTest_cpp
