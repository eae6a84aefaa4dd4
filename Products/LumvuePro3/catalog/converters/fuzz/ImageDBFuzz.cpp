// libFuzzer target for the image database reader: the input is a whole ".ddf" file. The
// engine opens it, walks every group's tree (each record's folder opened, its items read and
// looked up again by name), looks for a catalogued disc and closes. Every walk ends, nothing
// is read past a blob, and the file is never written.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_set>

#include "Converters/ImageDB.h"

namespace {

using namespace ImageDB;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "ImageDB_fuzz: %s\n", what);
    std::abort();
}

const std::string& FilePath() {
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "ImageDBFuzz-XXXXXX").string();
        const int fd = ::mkstemp(p.data());
        if (fd >= 0) ::close(fd);
        std::filesystem::remove(p);
        std::filesystem::create_directories(p);
        return p + "/ImageDB.ddf";
    }();
    return path;
}

void Walk(ImageDBEngine& engine, BlockIndexRecord* first, int depth, std::unordered_set<const void*>& seen) {
    if (depth > 64) return;
    engine.ForEachSibling(first, [&](BlockIndexRecord& record) {
        if (!seen.insert(&record).second) return false;
        RecordRootPath(record);
        RecordVolumeId(record);
        if (ImageDBFolder* folder = engine.OpenFolder(&record)) {
            std::vector<std::string> names;
            folder->ForEachItem([&](const IDBItem& item) { names.emplace_back(item.strings[kName]); });
            Check(names.size() == folder->ItemCount(), "item count");
            for (const std::string& name : names) {
                IDBItemInfo info;
                folder->GetItemInfo(name, &info);
                Check(folder->ItemCount() == names.size(), "a known name added an item");
            }
            folder->GetItemInfo(RecordName(record));
        }
        Walk(engine, engine.GetRecord(record.firstChild), depth + 1, seen);
        return true;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = FilePath();
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) return 0;
        const bool written = size == 0 || ::write(fd, data, size) == ssize_t(size);
        ::close(fd);
        if (!written) return 0;
    }
    ImageDBEngine engine;
    if (engine.Open(path) != 0) return 0;
    std::unordered_set<const void*> seen;
    for (int32_t kind : {kLocalGroup, kRemoteGroup, kRemovableGroup})
        if (BlockIndexRecord* group = engine.GetRoot(kind)) Walk(engine, engine.GetRecord(group->firstChild), 0, seen);
    engine.FindRemovableVolume("HOLIDAY 0000-0000");
    engine.Close();
    Check(std::filesystem::file_size(path) == size, "the file was written");
    return 0;
}
