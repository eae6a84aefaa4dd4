// The viewer's questions about an item: RAW, savable, media marks and the kept original.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CodecPlugIns.h"
#include "Data/DirEntry.h"
#include "Data/ItemQueries.h"
#include "Data/Originals.h"

namespace ItemQueriesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {
// Builds an entry from the path alone: just the name goes into the find data and the disk is not
// touched, so a case can name a file that was never created.
DirEntryRefCountPtr Item(const fs::path& path) {
    FindData data;
    data.name = path.filename().wstring();
    return DirEntryRefCountPtr(new CDirEntry(path.wstring(), std::move(data)));
}
}  // namespace

TEST(ItemQueries, RawSavableMediaAndKeptOriginalByKindOfFile) {
    const CPlugInManager& plugIns = CodecPlugIns();
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("item-queries-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // A kept original of one picture lies in the originals folder beside it.
    const fs::path kept = folder / "kept.jpg";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next line runs.
    std::ofstream(kept) << "x";
    const fs::path original = COriginalsController::GetOriginalPath(kept.wstring());
    fs::create_directories(original.parent_path());
    std::ofstream(original) << "x";

    struct Case {
        const char* name;
        bool raw, savable;
        uint32_t media;
        int32_t storage;
    };
    // Only kept.jpg exists on disk, and it alone has an original, hence its storage value of 1
    // against 0 for the others.
    const Case cases[] = {
        {"photo.jpg", false, true, 0, 0},
        {"photo.NEF", true, false, 0, 0},   // the RAW decoder's format, whatever the letter case
        {"clip.wav", false, false, itemquery::kMediaSound, 0},
        {"film.mp4", false, false, itemquery::kMediaFilm, 0},
        {"kept.jpg", false, true, 0, 1},
    };
    for (const Case& c : cases) {
        const DirEntryRefCountPtr item = Item(folder / c.name);
        EXPECT_EQ(itemquery::IsRaw(*item.GetPointer(), &plugIns), c.raw) << c.name;
        EXPECT_EQ(itemquery::IsSavableFormat(*item.GetPointer(), &plugIns), c.savable) << c.name;
        EXPECT_EQ(itemquery::MediaFlags(*item.GetPointer()), c.media) << c.name;
        EXPECT_EQ(itemquery::HasMediaType(*item.GetPointer()), c.media != 0) << c.name;
        // Narrower than HasMediaType: clip.wav carries the sound flag, so it has a media type yet
        // is no media file, while film.mp4 is both.
        EXPECT_EQ(itemquery::IsMediaFile(*item.GetPointer()), c.media == itemquery::kMediaFilm) << c.name;
        EXPECT_EQ(itemquery::StorageModelQuery(*item.GetPointer()), c.storage) << c.name;
    }
    // The checks in the loop are EXPECTs, so a failed one still reaches this cleanup.
    fs::remove_all(folder);
}

}  // namespace
}  // namespace ItemQueriesTest_cpp
