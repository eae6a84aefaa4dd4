// The copy itself under failures: whichever file step fails, the destination's file is whole (its
// old version or the new one), and nothing half-written stays beside it.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Foundation/FilesAndFolders.h"
#include "Sync/FolderSync.h"
#include "SyncTestSupport.h"
#include "Win/FileFaults.h"
#include "Win/WinError.h"

namespace FolderSyncTest_cpp {
namespace {

using namespace synctest;
using namespace foldersync;

namespace {

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

SyncOptions WithFreeNames() {
    SyncOptions options;
    options.freeName = [](const std::wstring& path, const std::function<bool(const std::wstring&)>& taken) {
        return MakeUniqueFileName(path, 0, taken);
    };
    return options;
}

}  // namespace

TEST(FolderSync, AFailedStepLeavesTheDestinationFileWhole) {
    struct Case {
        const char* what;
        ConflictRule rule;
        bool autoReplace;
    } cases[] = {
        {"source keeps the name", ConflictRule::Source, false},
        {"destination keeps the name", ConflictRule::Destination, false},
        {"replaced", ConflictRule::Newer, true},
    };
    const std::string oldVersion(100000, 'o'), newVersion(120000, 'n');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool failedOnce = false;
        for (int nth = 1; nth < 50; ++nth) {
            Scratch scratch;
            const fs::path source = scratch.root / "s", destination = scratch.root / "d";
            Write(source / "f.jpg", newVersion, 1600000000);
            Write(destination / "f.jpg", oldVersion, 1500000000);
            SyncOptions options = WithFreeNames();
            options.rule = c.rule;
            options.autoReplaceOldFiles = c.autoReplace;
            win::InjectFileFault(win::FileCall::Any, nth, EIO);
            const SyncResult result = SynchroniseFolders(source, destination, options);
            const bool faulted = win::CountedFileCalls() >= nth;
            win::InjectFileFault(win::FileCall::Any, 0, 0);
            const std::string now = Read(destination / "f.jpg");
            EXPECT_TRUE(now == oldVersion || now == newVersion) << "step " << nth;
            if (!faulted) {
                EXPECT_EQ(result.failures, 0);
                break;
            }
            if (result.failures == 0) continue;
            failedOnce = true;
            EXPECT_EQ(now, oldVersion) << "step " << nth;
            // A failed conflict leaves no aside copy and no temporary file.
            EXPECT_EQ(Names(destination), std::set<std::string>{"f.jpg"}) << "step " << nth;
        }
        EXPECT_TRUE(failedOnce);
    }
}

// An entry swapped after the walk looked at it (for a link to another folder's private key, say)
// is a failure of that entry alone: nothing of what it now names reaches the destination, and the
// rest of the run goes on.
TEST(FolderSync, AnEntrySwappedAfterTheLookIsNotCopied) {
    struct Case {
        const char* what;
        const char* swapped;     // the entry swapped, relative to the source
        bool folder;             // for a link to the private folder rather than to its key
        bool link;               // else the key itself under its name (a hard link)
        const char* destination; // the destination's older version of the entry, if any
    } cases[] = {
        {"a new file for a link", "key", false, true, nullptr},
        {"a new file for the key itself", "key", false, false, nullptr},
        {"an older file's replacement for a link", "key", false, true, "older"},
        {"a folder for a link", "sub", true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        const fs::path source = scratch.root / "s", destination = scratch.root / "d", secret = scratch.root / "private";
        Write(secret / "key", "private key", 1600000000, 0600);
        Write(source / "key", "public", 1600000000);
        Write(source / "sub" / "key", "public", 1600000000);
        Write(source / "other", "other", 1600000000);
        if (c.destination) Write(destination / c.swapped, c.destination, 1500000000);
        SyncOptions options = WithFreeNames();
        options.stopOnErrors = false;
        options.afterLook = [&](const fs::path& relative) {
            if (relative != c.swapped) return;
            const fs::path entry = source / relative, into = c.folder ? secret : secret / "key";
            fs::remove_all(entry);
            if (c.link) return c.folder ? fs::create_directory_symlink(into, entry) : fs::create_symlink(into, entry);
            fs::create_hard_link(into, entry);
        };
        std::vector<FileEvent> failed;
        const SyncResult result = SynchroniseFolders(source, destination, options, [&](const FileEvent& event) {
            if (event.action == FileAction::Failed) failed.push_back(event);
        });
        EXPECT_EQ(result.failures, 1);
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0].path, c.swapped);
        EXPECT_EQ(failed[0].error, ERROR_BAD_PATHNAME);
        EXPECT_EQ(Read(destination / "other"), "other");
        if (c.folder) {
            EXPECT_EQ(Names(destination / "sub"), std::set<std::string>{});
        } else if (c.destination) {
            EXPECT_EQ(Read(destination / c.swapped), c.destination);
            EXPECT_EQ(Names(destination), (std::set<std::string>{"key", "other", "sub"}));
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(destination / c.swapped)));
        }
    }
}

}  // namespace
}  // namespace FolderSyncTest_cpp
