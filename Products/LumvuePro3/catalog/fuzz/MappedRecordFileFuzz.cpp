// libFuzzer target of the memory-mapped record file: the input is the whole file. It is
// opened read-only and read-write, and every record index the header claims (and a few
// beyond) is read; each record's bytes are touched, so an entry that points outside the
// mapping faults here.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "Catalog/util/MappedRecordFile.h"
#include "MemoryFile.h"
#include "Win/ByteCursor.h"

namespace {

volatile unsigned g_sink;

void Check(bool ok, const char* what) { FuzzCheck("MappedRecordFile_fuzz", ok, what); }
const std::string& FilePath() { return MemoryFilePath("MappedRecordFile_fuzz"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const int fd = std::stoi(FilePath().substr(14));
    Check(::ftruncate(fd, 0) == 0 && ::pwrite(fd, data, size, 0) == ssize_t(size), "write the file");

    int claimed = size >= 12 ? int32_t(win::Load32(data + 8, win::ByteOrder::Little)) : 0;
    claimed = claimed < 0 ? 0 : claimed > 4096 ? 4096 : claimed;
    for (int options : {CMappedRecordFile::kReadOnly, CMappedRecordFile::kCheckSignature, 0}) {
        CMappedRecordFile file;
        if (file.Open(FilePath().c_str(), options) != 0) {
            Check(!file.IsOpen(), "a refused file stays closed");
            continue;
        }
        unsigned sum = 0;
        for (int index = -1; index <= claimed + 1; ++index) {
            const uint8_t* record = nullptr;
            int kind = 0, length = -1;
            const int rc = file.Read(index, &record, &kind, &length);
            Check(rc == 0 || rc == -1 || rc == -5, "read answers 0, -1 or -5");
            if (rc != 0) continue;
            Check(length > 0 && record != nullptr, "a record has data");
            for (int i = 0; i < length; ++i) sum += record[i];
        }
        g_sink = sum;
    }
    return 0;
}
