// A numbered set of variable-length binary records in one file, mapped into memory whole.
// The disc code keeps its picture cache in one: it opens the file with the signature
// check, creates it when that fails, and reads records by index.
//
// The file is outside data: every header field, index block and entry is checked against
// the mapped size before use, so a damaged file answers -1 or -5 and never faults. The
// layout and its checks are those of RecordFileLayout.h, shared with CRecordFile, the
// writer of such files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Catalog/util/RecordFileLayout.h"

class CMappedRecordFile {
public:
    // Open options.
    static constexpr int kReadOnly = 0x1;
    static constexpr int kCheckSignature = 0x2;

    // Results.
    static constexpr int kOK = 0;
    static constexpr int kErrorOpen = -1;    // cannot be opened or mapped, wrong signature, damaged
    static constexpr int kErrorNotOpen = -2;
    static constexpr int kErrorCreate = -3;
    static constexpr int kErrorNoRecord = -5;

    static constexpr uint8_t kDefaultSignature[8] = {0x6E, 0x2F, 0x93, 0x6E, 0x2F, 0x93, 0x6E, 0x21};

    CMappedRecordFile();
    ~CMappedRecordFile();
    CMappedRecordFile(const CMappedRecordFile&) = delete;
    CMappedRecordFile& operator=(const CMappedRecordFile&) = delete;

    // Keeps the signature; an open file that is neither read-only nor checked gets it too.
    void SetSignature(const uint8_t signature[8]);
    // Creates the file, or empties an existing one, with a user area and one empty index
    // block. 0 or -3.
    int Create(const char* path, int userAreaSize);
    // 0 or -1. Nobody else may hold the file: a read-write open takes it exclusively, a
    // read-only one shared with other readers.
    int Open(const char* path, int options);
    int Close();
    // The record's data (a pointer into the mapping, valid until Close), its kind value and
    // its data length. Unless read-only, stamps the record's last-read time. 0, -2 or -5;
    // -1 for an entry that the file cannot hold.
    int Read(int index, const uint8_t** data, int* kind, int* length);

    bool IsOpen() const { return m_view != nullptr; }
    const std::string& GetPath() const { return m_path; }

private:
    int Map(int fd, size_t size, bool writable);
    bool HeaderIsSound() const;
    // The entry of a record index: its offset in the file, or a negative result.
    int64_t FindEntry(int index) const;

    std::string m_path;
    uint8_t m_signature[8];
    int m_fd = -1;
    uint8_t* m_view = nullptr;
    size_t m_size = 0;
    int m_options = 0;
    int m_capacity = recordfile::kDefaultCapacity;
};
