// The one definition of the record file's layout and of the checks that every reader and
// writer of it applies (CMappedRecordFile reads it mapped, CRecordFile reads and writes it).
//
// All numbers are 32-bit little-endian; offsets count bytes from the start of the file:
//   header        260 bytes at 0: signature (2 words), index count, first index block,
//                 first free index, last free index, end offset, user data length, user
//                 data offset (260), 224 bytes zero
//   user data     user data length bytes at 260
//   index block   16-byte head (capacity, first index, last index in use, next block or 0),
//                 then capacity entries of 20 bytes (record offset, allocated size, data
//                 length (0: free), next free index, previous free index)
//   record        at its offset, allocated size bytes: 32-byte head (tag, FILETIME written,
//                 20 bytes zero), then the data
// The file is outside data: nothing read from it is used before these checks passed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace recordfile {

constexpr int kHeaderSize = 260;
constexpr int kBlockHeaderSize = 16;
constexpr int kEntrySize = 20;
constexpr int kRecordHeaderSize = 32;
constexpr int kDefaultCapacity = 200;
// Offsets are signed 32-bit: nothing may end past this.
constexpr int64_t kMaxFileSize = INT32_MAX;

// Header fields.
constexpr size_t kCountField = 8;
constexpr size_t kFirstBlockField = 12;
constexpr size_t kFirstFreeField = 16;
constexpr size_t kLastFreeField = 20;
constexpr size_t kEndOffsetField = 24;
constexpr size_t kUserDataLengthField = 28;
constexpr size_t kUserDataOffsetField = 32;

struct Header {
    uint32_t signature[2] = {};
    int32_t count = 0;
    int32_t firstBlock = 0;
    int32_t firstFree = -1;
    int32_t lastFree = -1;
    int32_t endOffset = 0;
    int32_t userDataLength = 0;
    int32_t userDataOffset = kHeaderSize;
};

struct BlockHead {
    int32_t capacity = 0;
    int32_t first = 0;
    int32_t last = -1;
    int32_t next = 0;
};

struct Entry {
    int32_t offset = 0;
    int32_t allocated = 0;
    int32_t length = 0;
    int32_t nextFree = -1;
    int32_t previousFree = -1;
};

// Decoding and encoding of the fixed parts (at least their size of bytes).
Header ReadHeader(const uint8_t* bytes);
void WriteHeader(const Header& header, uint8_t* bytes);  // the 260 bytes, reserved part zero
BlockHead ReadBlockHead(const uint8_t* bytes);
void WriteBlockHead(const BlockHead& head, uint8_t* bytes);
Entry ReadEntry(const uint8_t* bytes);
void WriteEntry(const Entry& entry, uint8_t* bytes);

// A block's size in bytes: 16 + capacity × 20.
inline int64_t BlockSize(int32_t capacity) { return kBlockHeaderSize + int64_t(capacity) * kEntrySize; }

// The header agrees with itself and with a file of `fileSize` bytes: user data at 260, the
// first block right after it and inside the file, an end offset inside the file and past
// the first block's head, free indexes -1 or below the count.
bool HeaderIsSound(const Header& header, int64_t fileSize);

// A block head found at `offset` while walking the chain: capacity at least 1, the first
// index it covers continues where the previous block ended (`expectedFirst`), a last index
// from first - 1 to first + capacity - 1, and its entries inside the file. Because each
// block must continue the previous one, a chain that loops fails here.
bool BlockIsSound(const BlockHead& head, int64_t offset, int64_t expectedFirst, int64_t fileSize);

// An entry that holds a record (length not 0): the record lies after the first index block's
// head, its 32-byte head and data fit in the allocated size and inside the file.
bool RecordEntryIsSound(const Entry& entry, int64_t firstBlock, int64_t fileSize);

// Walks the chain from the header's first block to the block that covers `index` (or, with
// `index` -1, to the last block). `read` fetches the 16-byte head at an offset (false when it
// cannot). Returns the block's offset with its head, kNoBlock when no block covers the index
// (an empty block or the chain's end comes first), kDamaged when a head fails BlockIsSound
// or cannot be read. At most `fileSize` / 36 blocks are visited.
constexpr int64_t kNoBlock = -5;
constexpr int64_t kDamaged = -7;
using ReadHeadFn = std::function<bool(int64_t offset, uint8_t head[kBlockHeaderSize])>;
int64_t FindBlock(const Header& header, int64_t fileSize, int index, const ReadHeadFn& read, BlockHead& head);

// Whole-file lock on an open file description (F_OFD_SETLK), so that a second open in the
// same process conflicts as well as one in another: exclusive for a writer, shared for a
// reader. False when another holds a conflicting lock.
bool LockFile(int fd, bool exclusive);

}  // namespace recordfile
