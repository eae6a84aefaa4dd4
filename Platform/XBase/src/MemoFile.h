// The memo file (.fpt): a 512-byte header (next free block and block size, big-endian)
// followed by blocks; each memo starts a block with its type (1 text, 0 binary) and
// length, big-endian, and runs on through as many blocks as it needs.
#pragma once

#include "OsFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace xbase {

class MemoFile {
public:
    // Opens and checks the header; on failure returns an engine error code and `error`.
    int Open(const std::string& path, bool readOnly, std::string& error);
    // `privateFile` and `mustNotExist` as for OsFile::create.
    int Create(const std::string& path, uint32_t blockSize, std::string& error, bool privateFile = false,
               bool mustNotExist = false);
    OsFile& file() { return file_; }
    uint32_t blockSize() const { return blockSize_; }

    // Reads the memo at `block` (0: empty). `binary` reports its type.
    int Read(uint32_t block, std::string& out, bool& binary, std::string& error);
    // Reads the memos at `blocks` (ascending, distinct) in file order: blocks that lie close
    // together are read in one read, as a reader walking the file would, instead of two reads
    // of each memo. `take` gets each memo read whole. A block that holds no valid memo is
    // passed over: Read reports it when that memo is asked for. 0, or e4read.
    using TakeMemo = std::function<void(uint32_t block, std::string&& text, bool binary)>;
    int ReadRuns(const std::vector<uint32_t>& blocks, const TakeMemo& take, std::string& error);
    // Where the file's reads are counted (null: not counted).
    void CountReadsIn(long* reads) { reads_ = reads; }
    // Writes a memo and returns its block in `block` (0 for empty data). The old block
    // (given in `block`) is reused when `reuse` and the new memo fits in its blocks;
    // `locked` says the caller holds the file for itself (no lock, cached free pointer).
    int Write(uint32_t& block, const std::string& data, bool binary, bool reuse, bool shared,
              std::string& error);
    // Writes the header's free pointer when it was kept in memory.
    int Flush(std::string& error);
    // Drops every memo: the file is cut back to its header.
    int Clear(std::string& error);
    // Re-reads the free pointer (after another program may have written).
    int Reload(std::string& error) { return ReadFree(next_, error); }

private:
    int ReadFree(uint32_t& next, std::string& error);
    bool ReadAt(uint64_t pos, void* out, size_t len);
    OsFile file_;
    long* reads_ = nullptr;
    uint32_t blockSize_ = 64;
    uint32_t next_ = 0;  // next free block, valid while not shared
    bool nextDirty_ = false;
};


}  // namespace xbase
