// An item the data manager no longer caches, kept by a window past the manager's end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"

namespace RemovedItemTest_cpp {
namespace {

namespace fs = std::filesystem;

// A deleted file's item kept by a preview: letting go of it after the manager has gone must not
// reach the manager (it did, and wrote into freed memory at the program's exit).
TEST(RemovedItem, ForgetsItsManagerAndOutlivesIt) {
    const fs::path folder = fs::temp_directory_path() / ("lumvue-removed-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "kept.jpg") << "x";
    DirEntryRefCountPtr kept, other;
    {
        auto manager = std::make_unique<CDataManager>();
        kept = manager->GetDirEntry((folder / "kept.jpg").wstring());
        other = kept;  // two holders: the last but one lets go while the manager is gone
        ASSERT_FALSE(kept.IsNull());
        EXPECT_EQ(kept->GetDataManager(), manager.get());
        manager->RemoveDirEntry(kept, false, false);
        EXPECT_EQ(kept->GetDataManager(), nullptr);
        EXPECT_EQ(kept->GetPath(), (folder / "kept.jpg").wstring());
    }
    other = {};
    kept = {};
    fs::remove_all(folder);
}

}  // namespace
}  // namespace RemovedItemTest_cpp
