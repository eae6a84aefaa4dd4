// Any file opened as a packed one. A refused trailer leaves the file as it was; an accepted one
// has rows that cover its data from the data start to the table without gaps, and takes an entry
// at the end and one in front, after which the bytes before the data start are unchanged and
// the old entries' data has moved back by the new one's size.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Package/AppendedPackage.h"
#include "ScratchFolder.h"
#include "Win/WidePath.h"

namespace {

namespace fs = std::filesystem;

// The run's own folder, removed when the fuzzer exits.
const fs::path& Folder() {
    static const ScratchFolder folder;
    return folder.path();
}

struct Row {
    uint64_t offset, size;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const fs::path file = Folder() / "packed";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << input;
    const std::wstring path = win::WideOfPath(file);

    CAppendedPackage package;
    if (!package.Open(path.c_str(), TRUE)) {
        if (package.GetStatus() != CAppendedPackage::kReadFailed || package.IsOpen() || ReadFileBytes(file) != input)
            std::abort();
        return 0;
    }
    const uint64_t start = package.GetDataStart();
    if (start > size) std::abort();
    std::vector<Row> rows;
    uint64_t next = start;
    for (int i = 0; i < package.GetCount(); ++i) {
        const OffsetEntry* entry = package.GetEntry(i);
        if (entry->offset != next || (entry->labelLength > 0) != bool(entry->label)) std::abort();
        rows.push_back({entry->offset, entry->size});
        next += entry->size;
    }
    if (next > size) std::abort();

    const std::string front = "front entry";
    if (!package.AddData(-1, "end", 3, "tail", 4) || !package.AddData(0, nullptr, 0, front.data(), front.size()))
        std::abort();
    if (!package.Open(path.c_str(), FALSE) || package.GetCount() != int(rows.size()) + 2 ||
        package.GetDataStart() != start)
        std::abort();
    const std::string after = ReadFileBytes(file);
    if (after.compare(0, start, input, 0, start) != 0 || after.compare(start, front.size(), front) != 0) std::abort();
    for (size_t i = 0; i < rows.size(); ++i) {
        const OffsetEntry* entry = package.GetEntry(int(i) + 1);
        if (entry->offset != rows[i].offset + front.size() || entry->size != rows[i].size ||
            after.compare(entry->offset, entry->size, input, rows[i].offset, rows[i].size) != 0)
            std::abort();
    }
    return 0;
}
