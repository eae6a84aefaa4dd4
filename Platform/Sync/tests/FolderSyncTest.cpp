// The copy itself under failures: whichever file step fails, the destination's file is whole (its
// old version or the new one), and nothing half-written stays beside it.
#include <gtest/gtest.h>

#include <set>

#include "Foundation/FilesAndFolders.h"
#include "Sync/FolderSync.h"
#include "SyncTestSupport.h"
#include "Win/FileFaults.h"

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
            SyncOptions options;
            options.rule = c.rule;
            options.autoReplaceOldFiles = c.autoReplace;
            options.freeName = [](const std::wstring& path, const std::function<bool(const std::wstring&)>& taken) {
                return MakeUniqueFileName(path, 0, taken);
            };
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

}  // namespace
}  // namespace FolderSyncTest_cpp
