/*
 * Runs the file commands against a recording host in place of windows and dialogs, then compares
 * its call log or last request with what the command should have caused. The fixture lays out real
 * files in a temporary folder, and one data manager turns their paths into items. Tests with
 * several cases give each its own host, so that the logs do not mix. The host's fields steer a
 * command: the active items, the destination, the answers to questions, and a replaceable function
 * that plays the operation itself.
 */
#include "Browser/FileCommandRunner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "RecordingFileCommandHost.h"

namespace FileCommandRunnerTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

class FileCommandRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process ID keeps test processes that run side by side out of each other's folder;
        // the removal clears what an earlier run with the same ID may have left.
        root_ = fs::temp_directory_path() / ("file-command-runner-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "photos");
        fs::create_directories(root_ / "target");
        fs::create_directories(root_ / "Pictures");
        for (const char* name : {"photos/a.jpg", "photos/b.jpg", "photos/c.zip", "photos/d.zip", "photos/e.zip"})
            std::ofstream(root_ / name) << "x";
        host_.destination = Item("target");
    }
    void TearDown() override { fs::remove_all(root_); }
    DirEntryRefCountPtr Item(const std::string& name) { return manager_.GetDirEntry((root_ / name).wstring()); }
    CDirRefTable Items(std::initializer_list<const char*> names) {
        CDirRefTable table;
        for (const char* name : names) table.Add(Item(name));
        return table;
    }

    fs::path root_;
    CDataManager manager_;
    RecordingHost host_;
};

}  // namespace

// The number of items matters in the file list only: one is renamed in place, two go to the batch
// tool. The image basket posts the batch command even for a single item, and the folder tree
// passes the command on to its own pane.
TEST_F(FileCommandRunnerTest, RenameOfOneItemIsInPlaceAndOfSeveralTheBatchTool) {
    const struct {
        ActivePane pane;
        std::initializer_list<const char*> items;
        std::string call;
    } rows[] = {{kActiveFileList, {"photos/a.jpg"}, "rename in place"},
                {kActiveFileList, {"photos/a.jpg", "photos/b.jpg"}, "post 2220"},
                {kActiveImageBasket, {"photos/a.jpg"}, "post 2220"},
                {kActiveFolderTree, {"photos"}, "pane 0 2032"}};
    for (const auto& row : rows) {
        RecordingHost host;
        host.active = Items(row.items);
        CFileCommandRunner(host, row.pane).Rename();
        EXPECT_EQ(host.calls, (std::vector<std::string>{"changing", row.call})) << row.call;
    }
    // With no active items the log still holds "changing", so that notice goes out before the
    // selection is looked at.
    RecordingHost none;
    CFileCommandRunner(none, kActiveFileList).Rename();
    EXPECT_EQ(none.calls, std::vector<std::string>{"changing"});
}

TEST_F(FileCommandRunnerTest, DeleteAlwaysStartsTheWatchersAgain) {
    const struct {
        const char* name;
        ActivePane pane;
        // No value stands for Cancel, 1 for deleting from disk and 0 for taking the items out of
        // the basket only. After Cancel nothing is stored; otherwise the answer is stored before
        // it is carried out.
        std::optional<int> answer;
        std::vector<std::string> between;  // the calls between stopping and starting the watchers
    } rows[] = {
        {"image basket, Cancel", kActiveImageBasket, std::nullopt, {"changing", "ask basket 1"}},
        {"image basket, from disk", kActiveImageBasket, 1, {"changing", "ask basket 1", "store basket 1", "delete from disk 1"}},
        {"image basket, basket only", kActiveImageBasket, 0, {"changing", "ask basket 1", "store basket 0", "remove from basket"}},
        {"burn basket", kActiveBurnBasket, std::nullopt, {"changing", "pane 4 2031"}},
        {"file list", kActiveFileList, std::nullopt, {"changing", "delete list selection"}},
    };
    for (const auto& row : rows) {
        RecordingHost host;
        host.storedBasketChoice = 1;
        host.basketAnswer = row.answer;
        host.basketSelection = Items({"photos/a.jpg"});
        CFileCommandRunner(host, row.pane).Delete();
        std::vector<std::string> expected = {"stop watchers"};
        expected.insert(expected.end(), row.between.begin(), row.between.end());
        expected.push_back("start watchers");
        EXPECT_EQ(host.calls, expected) << row.name;
        // The log above proves the order, this counter that each stop was matched by a start, also
        // on the way out through Cancel.
        EXPECT_EQ(host.watchersStopped, 0) << row.name;
    }
}

// Six combinations run here. A copy or an extraction carries the flag exactly when catalog
// information is not to be kept; a move goes without it under both settings.
TEST_F(FileCommandRunnerTest, CopyWithoutCatalogInfoCarriesTheFlagAndMoveNever) {
    for (const int32_t operation : {int32_t(kFileOpCopy), int32_t(kFileOpMove), int32_t(kFileOpExtract)}) {
        for (const bool preserve : {false, true}) {
            RecordingHost host;
            host.destination = Item("target");
            host.active = Items({"photos/a.jpg"});
            host.preserveCatalogInfo = preserve;
            ASSERT_TRUE(CFileCommandRunner(host, kActiveFileList).MoveCopyExtract(operation));
            const bool flagged = (host.lastRequest.flags & kFileOpNoCatalogCopy) != 0;
            EXPECT_EQ(flagged, !preserve && operation != kFileOpMove) << operation << " " << preserve;
            // "unwatched" is what the host logs when the operation runs while the watchers are
            // stopped, so this line checks the order as well as the operation code.
            EXPECT_TRUE(host.Called("run " + std::to_string(operation) + " unwatched"));
            EXPECT_EQ(host.watchersStopped, 0);
        }
    }
}

// Four statuses count as told already and give no message; a missing folder and the general
// failure have to be reported here. Each status is tried with all three operations, as the rule
// does not depend on the operation.
TEST_F(FileCommandRunnerTest, FailedOperationsReportOnlyWhatNobodyReported) {
    const struct {
        int32_t status;
        bool reported;
    } rows[] = {{kFileOpCancelled, false},  {kFileOpTargetExists, false}, {kFileOpTooLong, false},
                {kFileOpBadCharacter, false}, {kFileOpNoFolder, true},    {kFileOpFailed, true}};
    for (const auto& row : rows) {
        for (const int32_t operation : {int32_t(kFileOpCopy), int32_t(kFileOpMove), int32_t(kFileOpExtract)}) {
            RecordingHost host;
            host.destination = Item("target");
            host.active = Items({"photos/a.jpg"});
            // The comma expression stores the status first and then returns false as the result of
            // the run.
            host.run = [&](CFileOperationRequest&, int32_t& status) { return status = row.status, false; };
            EXPECT_FALSE(CFileCommandRunner(host, kActiveFileList).MoveCopyExtract(operation));
            // The message names the destination and comes once the watchers run again.
            EXPECT_EQ(host.Called("report target watched"), row.reported) << row.status << " op " << operation;
            EXPECT_EQ(host.watchersStopped, 0);
            EXPECT_FALSE(host.Called("release 1")) << "no release after a failure";
        }
    }
    // Cancelling the destination dialog ends the command before the watchers are touched or
    // anything runs. Here the one item is released, unlike after a failed run.
    RecordingHost cancelled;
    cancelled.active = Items({"photos/c.zip"});
    cancelled.destinationChosen = false;
    EXPECT_FALSE(CFileCommandRunner(cancelled, kActiveFileList).MoveCopyExtract(kFileOpExtract));
    EXPECT_EQ(cancelled.calls, (std::vector<std::string>{"ask destination", "release 1"}));
}

TEST_F(FileCommandRunnerTest, ExtractShowsTheFailedMemberAndCataloguesTheRestAtOnce) {
    host_.active = Items({"photos/c.zip", "photos/d.zip", "photos/e.zip"});
    host_.run = [&](CFileOperationRequest& request, int32_t& status) {
        for (const char* name : {"target/one.jpg", "target/two.jpg"}) {
            std::ofstream(root_ / name) << "x";
            request.createdPaths.push_back((root_ / name).wstring());
        }
        request.extractionFailures.push_back(L"broken.jpg");
        status = 0;
        return true;
    };
    ASSERT_TRUE(CFileCommandRunner(host_, kActiveFileList).MoveCopyExtract(kFileOpExtract));
    // The new files are announced and catalogued while the watchers are still stopped. A start
    // placed earlier would change this log and fail the test.
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"ask destination", "repaint", "stop watchers", "run 5 unwatched",
                                                     "extraction failures 1", "added 2", "catalogue 2",
                                                     "start watchers", "release 3"}));
}

TEST_F(FileCommandRunnerTest, MoveTellsRemovedItemsAndCopyDoesNot) {
    for (const int32_t operation : {int32_t(kFileOpCopy), int32_t(kFileOpMove)}) {
        RecordingHost host;
        host.destination = Item("target");
        host.active = Items({"photos/a.jpg"});
        host.run = [&](CFileOperationRequest& request, int32_t& status) {
            const fs::path to = root_ / "target" / "a.jpg";
            // The file made by the copy pass is still in the target folder when the move pass
            // begins, so without overwriting the second copy_file would throw.
            fs::copy_file(root_ / "photos" / "a.jpg", to, fs::copy_options::overwrite_existing);
            if (request.operation == kFileOpMove) fs::remove(root_ / "photos" / "a.jpg");
            request.createdPaths.push_back(to.wstring());
            // Both operations note the source as processed. Whether it is then told as removed is
            // therefore the runner's decision, which the check on "removed 1" looks at.
            request.AddProcessedItem(request.GetEntry(0)->item);
            return status = 0, true;
        };
        ASSERT_TRUE(CFileCommandRunner(host, kActiveFileList).MoveCopyExtract(operation));
        EXPECT_TRUE(host.Called("added 1"));
        EXPECT_EQ(host.Called("removed 1"), operation == kFileOpMove);
        // Puts the source back after the move took it away, so that each pass leaves the folder as
        // it found it.
        std::ofstream(root_ / "photos" / "a.jpg") << "x";
    }
}

// A link is followed first: the target's ID is selected and the target's folder browsed, not the
// one the link lies in. A plain file is selected in its own folder, and two active items cause no
// call at all.
TEST_F(FileCommandRunnerTest, GoToFileOnAShortcutBrowsesTheTargetsFolder) {
    std::ofstream(root_ / "target" / "real.jpg") << "x";
    fs::create_symlink(root_ / "target" / "real.jpg", root_ / "photos" / "link.jpg");
    const DirEntryRefCountPtr target = Item("target/real.jpg");
    host_.active = Items({"photos/link.jpg"});
    CFileCommandRunner(host_, kActiveFileList).GoToFile();
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"select " + std::to_string(target->GetUniqueID()),
                                                     "forget selection", "browse target"}));

    RecordingHost plain;
    plain.active = Items({"photos/a.jpg"});
    CFileCommandRunner(plain, kActiveImageBasket).GoToFile();
    EXPECT_EQ(plain.calls, (std::vector<std::string>{"select " + std::to_string(Item("photos/a.jpg")->GetUniqueID()),
                                                     "forget selection", "browse photos"}));
    RecordingHost two;
    two.active = Items({"photos/a.jpg", "photos/b.jpg"});
    CFileCommandRunner(two, kActiveFileList).GoToFile();
    EXPECT_TRUE(two.calls.empty());
}

// A stored folder that is not on a fixed drive is replaced by Pictures, which is also stored as
// the new default. A fixed one is used as it is and nothing is stored. With no stored folder the
// answer is Pictures too.
TEST_F(FileCommandRunnerTest, OpenStartsInPicturesWhenTheStoredFolderIsNotOnAFixedDrive) {
    host_.storedFolder = Item("photos");
    host_.pictures = Item("Pictures");
    host_.fixedFolder = false;  // a card, a disc or a share
    EXPECT_EQ(CFileCommandRunner(host_, kActiveFileList).OpenDialogFolder(), (root_ / "Pictures").wstring());
    EXPECT_EQ(host_.calls, std::vector<std::string>{"store default Pictures"});

    RecordingHost fixed;
    fixed.storedFolder = Item("photos");
    fixed.pictures = Item("Pictures");
    EXPECT_EQ(CFileCommandRunner(fixed, kActiveFileList).OpenDialogFolder(), (root_ / "photos").wstring());
    EXPECT_TRUE(fixed.calls.empty());

    RecordingHost none;
    none.pictures = Item("Pictures");
    EXPECT_EQ(CFileCommandRunner(none, kActiveFileList).OpenDialogFolder(), (root_ / "Pictures").wstring());
}

TEST_F(FileCommandRunnerTest, AMoveIntoThePrivateFolderFromACardIsACopy) {
    for (const bool removable : {false, true}) {
        RecordingHost host;
        host.destination = Item("target");
        host.active = Items({"photos/a.jpg", "photos/b.jpg"});
        host.removable = removable;
        ASSERT_TRUE(CFileCommandRunner(host, kActiveFileList).MoveToPrivateFolder());
        // With a removable source the request becomes a copy, so the originals stay where they
        // are; otherwise it remains a move. The command returns true in both cases.
        EXPECT_EQ(host.lastRequest.operation, removable ? kFileOpCopy : kFileOpMove);
        EXPECT_EQ(host.watchersStopped, 0);
    }
    RecordingHost failing;
    failing.destination = Item("target");
    failing.active = Items({"photos/a.jpg"});
    failing.run = [](CFileOperationRequest&, int32_t& status) { return status = kFileOpBadCharacter, false; };
    EXPECT_FALSE(CFileCommandRunner(failing, kActiveFileList).RestoreFromPrivateFolder());
    EXPECT_FALSE(failing.Called("report target watched")) << "the data manager reported it already";
    // The request is recorded although the run fails, so the flag that restoring sets can be
    // checked on this same host.
    EXPECT_TRUE((failing.lastRequest.flags & kFileOpFolderIncluded) != 0);
}

}  // namespace
}  // namespace FileCommandRunnerTest_cpp
