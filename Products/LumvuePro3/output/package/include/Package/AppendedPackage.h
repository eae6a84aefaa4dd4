// The slide-show file packer: labelled entries appended to an existing file (a stand-alone
// slide-show player), with their table in a trailer at the very end of the file:
//
//   prior content | entry data, back to back in table order | count (4) |
//   per entry: label length (4), label, data offset (4), data size (4) |
//   table offset (4) | signature 27 3D 26 29 31 25 3C 36
//
// All integers are 32-bit little-endian; offsets count from the start of the file, so a packed
// file stays below 4 GiB. The bytes before the first entry are never changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "Foundation/Table.h"
#include "Win/WinTypes.h"

// One row of the table.
struct OffsetEntry {
    int labelLength = 0;             // bytes; 0 when the entry has no label
    std::unique_ptr<uint8_t[]> label;  // absent when the length is 0
    DWORD offset = 0;                // of the data, from the start of the file
    DWORD size = 0;                  // of the data
};

class CAppendedPackage {
public:
    // The first error since the last reset. Adding refuses while it is not kOk.
    enum Status : int {
        kOk = 0,
        kWriteFailed = 100,  // writing the entry or the table failed, or the file would reach 4 GiB
        kReadFailed = 200,   // a read of the packed file failed, its trailer is damaged, or the
                             // temporary file of a middle insertion failed
        kNoFile = 500,       // an operation needed an open file
        kOpenFailed = 1000,  // the packed file or an entry's source file failed to open
    };

    static constexpr size_t kCopyBufferSize = 0x200000;
    static constexpr uint8_t kSignature[8] = {0x27, 0x3D, 0x26, 0x29, 0x31, 0x25, 0x3C, 0x36};

    CAppendedPackage();
    ~CAppendedPackage();
    CAppendedPackage(const CAppendedPackage&) = delete;
    CAppendedPackage& operator=(const CAppendedPackage&) = delete;

    // Opens an existing file and reads its table; an open file is closed first. Writable: read
    // and write, not shared with another packer; else read, shared with other readers. A trailer
    // that does not describe the file (kReadFailed) leaves no file open and the file untouched.
    BOOL Open(const wchar_t* path, BOOL writable);
    // Inserts an entry at `index` (appended when negative or past the last): the source file's
    // content, or `size` bytes from `data`. The entries behind it move back by its size.
    BOOL AddFile(int index, const void* label, int labelLength, const wchar_t* sourcePath);
    BOOL AddData(int index, const void* label, int labelLength, const void* data, size_t size);
    // Closes the file, clears the table and resets the status.
    BOOL Close();
    // Reading the status clears kOpenFailed and leaves the other codes.
    int GetStatus();

    int GetCount() const { return m_entries.GetCount(); }
    const OffsetEntry* GetEntry(int index) const { return m_entries.GetAt(index); }
    // Where the first entry's data starts; the file's size at opening when it had no table.
    uint64_t GetDataStart() const { return m_dataStart; }
    bool IsOpen() const { return m_file >= 0; }
    bool IsWritable() const { return m_writable; }

private:
    class Source;
    enum class CopyFault { None, Read, Write };

    bool ReadTable(uint64_t fileSize);
    BOOL Add(int index, const void* label, int labelLength, Source& source);
    int InsertRow(int index, const void* label, int labelLength, DWORD size);
    uint64_t TrailerSize() const;
    // The table of the rows in memory, from its count to the signature.
    std::vector<uint8_t> TrailerBytes() const;
    // Moves `count` bytes from one file to another through the copy buffer.
    CopyFault Copy(int from, uint64_t fromOffset, int to, uint64_t toOffset, uint64_t count);
    void Reset();

    // 64-bit, so that a file already past 4 GiB opens and is then refused an entry.
    uint64_t m_dataStart = 0;
    uint64_t m_tableOffset = 0;  // in the file: the end of the data its own table covers
    Table<OffsetEntry, OffsetEntry*> m_entries;
    int m_file = -1;
    bool m_writable = false;
    int m_status = kOk;
    std::unique_ptr<uint8_t[]> m_copyBuffer;
    std::filesystem::path m_path;
};
