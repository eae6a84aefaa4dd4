// A file of numbered blobs, each with a 32-bit type and a time, behind a fixed header with
// the caller's eight-byte signature and a user area. The byte layout is ours and is written
// down in docs/catalog-image-database.md; every read of it goes through the bounds-checked
// cursor, because the files come from outside.
//
// Reading is the store's job here: an existing file is opened read-only and its blobs are
// read (and kept in a cache) on demand. The write side (a new file, write, free, flush) is
// the least that the tests' fixture writer needs; a flush replaces the file whole.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Win/WinTypes.h"

class CBlockFileStore {
public:
    enum Result : int {
        kOK = 0,
        kNotFound = 1,      // the file does not exist or cannot be read
        kBadLayout = 2,     // the bytes are not a block file of our layout
        kBadSignature = 3,
        kNoBlob = 4,        // no blob of that number
        kNotWritable = 5,   // opened for reading, or not open
        kWriteFailed = 6,
    };
    static constexpr uint32_t kHeaderSize = 260, kBlockHeaderSize = 32;
    static constexpr uint32_t kTableHeaderSize = 16, kTableEntrySize = 16;
    static constexpr uint32_t kFormatVersion = 1;
    static constexpr uint32_t kTableMagic = 0x54414642;  // "BFAT"
    static constexpr uint32_t kBlockMagic = 0x4B4C4246;  // "FBLK"
    // Bounds of what a file may claim, so that a damaged header cannot ask for gigabytes.
    static constexpr uint32_t kMaxEntriesPerTable = 65536, kMaxUserArea = 65536, kMaxTables = 65536;

    CBlockFileStore() = default;
    ~CBlockFileStore() { Close(); }
    CBlockFileStore(const CBlockFileStore&) = delete;
    CBlockFileStore& operator=(const CBlockFileStore&) = delete;

    void SetSignature(uint32_t first, uint32_t second) { m_signature[0] = first, m_signature[1] = second; }
    void SetEntriesPerTable(uint32_t entries) { m_entriesPerTable = entries; }
    // Kept in the header of a new file; not read back.
    void SetSecondSetting(uint32_t value) { m_secondSetting = value; }

    // Opens an existing file for reading; the signature is compared when asked.
    int Open(const std::string& path, bool checkSignature);
    // Starts a new file with a user area of that length (zeroed); written at Flush.
    int Create(const std::string& path, uint32_t userAreaLength);
    bool IsOpen() const { return m_fd >= 0 || m_writing; }

    // The user area; writable only in a store that writes.
    const uint8_t* GetUserArea(uint32_t* length) const;
    uint8_t* GetUserAreaForWrite(uint32_t* length);
    void MarkUserAreaChanged() { m_changed = true; }

    // The blob's contents stay valid until it is released, freed or the store closes.
    int ReadBlob(uint32_t number, const uint8_t** contents, uint32_t* length, uint32_t* type);
    // Drops the cached copy once nobody holds it.
    void ReleaseBlob(uint32_t number);

    // The fixtures' writer: a new blob takes the lowest free number.
    int WriteBlob(uint32_t type, const void* contents, uint32_t length, uint32_t* number, FILETIME time = {});
    int FreeBlob(uint32_t number);
    // Lays the whole file out and replaces it atomically.
    int Flush();
    void Close();

private:
    struct Entry {
        uint64_t offset = 0;  // of the block header; 0: free
        uint32_t length = 0;
    };
    struct Blob {
        uint32_t type = 0;
        FILETIME time{};
        std::unique_ptr<uint8_t[]> bytes;  // not zeroed first: every byte is read or copied in
        uint32_t size = 0;
        int holds = 0;
    };

    int ReadTables(uint64_t fileSize, uint64_t firstTable, uint32_t tableCount);
    bool ReadAt(uint64_t offset, void* out, size_t count) const;

    uint32_t m_signature[2] = {0, 0};
    uint32_t m_entriesPerTable = 200;
    uint32_t m_secondSetting = 0;
    std::string m_path;
    int m_fd = -1;
    bool m_writing = false, m_changed = false;
    std::vector<uint8_t> m_userArea;
    std::vector<Entry> m_entries;     // by blob number (reading)
    std::map<uint32_t, Blob> m_blobs;  // read blobs in the cache, or every blob of a store that writes
};
