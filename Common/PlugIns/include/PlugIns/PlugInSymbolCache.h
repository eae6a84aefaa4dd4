// What discovery learns of each plug-in file, read from its ELF dynamic symbol table, and the
// cache that keeps it between runs in the user's cache folder, keyed by path, size and
// modification time, so that a run reads only the files that are new or changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

// One plug-in file as it was read.
struct PlugInFileSymbols {
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    bool library = false;                // an ELF shared library of this machine
    std::vector<std::string> functions;  // the defined global or weak functions of default visibility, in table order

    bool operator==(const PlugInFileSymbols&) const = default;
};

// Reads the file's exported functions with one open and, for a small file, one read. The size and
// time are those of the file opened and read (set even when it is not a library; left 0 when it
// could not be opened or read). False when the file is not an ELF shared library of this machine.
bool ReadPlugInSymbols(const std::string& path, PlugInFileSymbols& out);
// The kinds (mask bits) the entry points among `functions` give.
uint32_t PlugInKindsOf(const std::vector<std::string>& functions);

class PlugInSymbolCache {
public:
    using Entries = std::map<std::string, PlugInFileSymbols>;

    // A cache kept in `file`; an empty path keeps it in memory only.
    explicit PlugInSymbolCache(std::filesystem::path file = {}) : file_(std::move(file)) {}

    // The cache file of a host whose settings live under `keyPath` ("Software\Maker\Product\...\PlugIns"):
    // below the user's cache folder, one folder per part of the key. Empty without a cache folder.
    static std::filesystem::path FileFor(const std::wstring& keyPath);

    // Reads the file once; later calls do nothing. A missing, cut or damaged file leaves the
    // cache empty, to be rebuilt by the scan.
    void Load();
    // The entry of `path` when the file still has the size and time it had when it was read.
    const PlugInFileSymbols* Find(const std::string& path, uint64_t size, int64_t mtimeNs) const;
    void Put(const std::string& path, PlugInFileSymbols symbols);
    // Drops the entries of files in `folders` that are not in `present`; entries of other folders
    // are left for the hosts that scan them.
    void Prune(const std::vector<std::string>& folders, const std::vector<std::string>& present);
    // Replaces the file with the entries when they changed since it was read. False when the file
    // could not be written (the next run reads the plug-ins again).
    bool Save();

    const Entries& GetEntries() const { return entries_; }

    // The file's layout: everything little-endian, a checksum over all bytes before it.
    static std::string Encode(const Entries& entries);
    // False (and `entries` empty) unless the bytes are a whole cache of this layout.
    static bool Decode(std::span<const uint8_t> bytes, Entries& entries);
    // The checksum the layout ends with, over the bytes before it (FNV-1a, 64 bits).
    static uint64_t Checksum(std::span<const uint8_t> bytes);

private:
    std::filesystem::path file_;
    Entries entries_;
    bool loaded_ = false;
    bool changed_ = false;
};
