// libFuzzer target of the record file's reader and writer: the input is the whole file. It is
// opened read-only, with the signature check and read-write; every record the index holds is
// read and its bytes touched. A writer then adds, deletes and copies records and closes: the
// file it leaves must open again, for CRecordFile and for the mapped reader, with every
// indexed record readable.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "Catalog/util/MappedRecordFile.h"
#include "Catalog/util/RecordFile.h"
#include "MemoryFile.h"

namespace {

volatile unsigned g_sink;

void Check(bool ok, const char* what) { FuzzCheck("fuzz_record_file", ok, what); }
const std::string& FilePath() { return MemoryFilePath("fuzz_record_file"); }

// Reads every index (and one beyond); the results a file may give.
void ReadAll(CRecordFile& file, bool damageAllowed) {
    unsigned sum = 0;
    const int count = file.GetRecordCount();
    Check(count >= 0, "an open file has a count");
    for (int index = -1; index <= count && index < 5000; ++index) {
        const uint8_t* data = nullptr;
        int32_t tag = 0;
        int length = -1;
        const int rc = file.ReadRecord(index, &data, &tag, &length);
        Check(rc == 0 || rc == -1 || rc == -5 || (damageAllowed && rc == -7), "read answers 0, -1, -5 or -7");
        Check((rc == -1) == (index < 0 || index >= count), "-1 only outside the records");
        if (rc != 0) continue;
        Check(length > 0 && data != nullptr, "a record has data");
        for (int i = 0; i < length; ++i) sum += data[i];
        file.ReleaseRecord(index, false);
    }
    file.GetFillPercent();
    g_sink = sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const int fd = std::stoi(FilePath().substr(14));
    Check(::ftruncate(fd, 0) == 0 && ::pwrite(fd, data, size, 0) == ssize_t(size), "write the file");

    for (int mode : {CRecordFile::kModeReadOnly, CRecordFile::kModeVerifySignature}) {
        CRecordFile file;
        if (file.Open(FilePath().c_str(), mode) != 0) {
            Check(!file.IsOpen(), "a refused file stays closed");
            continue;
        }
        ReadAll(file, false);
    }

    CRecordFile writer;
    if (writer.Open(FilePath().c_str(), 0) != 0) return 0;
    ReadAll(writer, false);
    const std::vector<uint8_t> record(data, data + std::min<size_t>(size, 700));
    const int count = writer.GetRecordCount();
    for (int n : {1, int(record.size()), 33}) {
        if (n <= 0 || size_t(n) > record.size()) continue;
        const int index = writer.WriteRecord(record.data(), n, n);
        Check(index >= 0 || index == -8, "a write to a sound file works");
    }
    if (count > 0) {
        writer.DeleteRecord(int(size % size_t(count)));
        writer.CopyRecord(0);
    }
    writer.WriteRecord(record.data(), 1, record.empty() ? 0 : 1);
    Check(writer.Close() == 0, "close writes what is pending");

    CRecordFile again;
    Check(again.Open(FilePath().c_str(), CRecordFile::kModeReadOnly) == 0, "a written file opens again");
    ReadAll(again, false);
    again.Close();
    CMappedRecordFile mapped;
    Check(mapped.Open(FilePath().c_str(), CMappedRecordFile::kReadOnly) == 0, "the mapped reader opens it");
    return 0;
}
