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
#include "Win/ByteCursor.h"

namespace {

volatile unsigned g_sink;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "MappedRecordFile_fuzz: %s\n", what);
    std::abort();
}

// One in-memory file for the whole run, opened by path like a file on disc.
const std::string& FilePath() {
    static const std::string path = [] {
        const int fd = ::memfd_create("mapped-record-file", MFD_CLOEXEC);
        Check(fd >= 0, "memfd_create");
        return "/proc/self/fd/" + std::to_string(fd);
    }();
    return path;
}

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
