#include "Catalog/util/RecordFileLayout.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

#include "Win/ByteCursor.h"

namespace recordfile {

namespace {

int32_t Get(const uint8_t* bytes, size_t offset) {
    return int32_t(win::Load32(bytes + offset, win::ByteOrder::Little));
}
void Put(uint8_t* bytes, size_t offset, int32_t value) {
    win::Store32(bytes + offset, uint32_t(value), win::ByteOrder::Little);
}

}  // namespace

Header ReadHeader(const uint8_t* bytes) {
    Header h;
    h.signature[0] = uint32_t(Get(bytes, 0));
    h.signature[1] = uint32_t(Get(bytes, 4));
    h.count = Get(bytes, kCountField);
    h.firstBlock = Get(bytes, kFirstBlockField);
    h.firstFree = Get(bytes, kFirstFreeField);
    h.lastFree = Get(bytes, kLastFreeField);
    h.endOffset = Get(bytes, kEndOffsetField);
    h.userDataLength = Get(bytes, kUserDataLengthField);
    h.userDataOffset = Get(bytes, kUserDataOffsetField);
    return h;
}

void WriteHeader(const Header& h, uint8_t* bytes) {
    std::memset(bytes, 0, kHeaderSize);
    Put(bytes, 0, int32_t(h.signature[0]));
    Put(bytes, 4, int32_t(h.signature[1]));
    Put(bytes, kCountField, h.count);
    Put(bytes, kFirstBlockField, h.firstBlock);
    Put(bytes, kFirstFreeField, h.firstFree);
    Put(bytes, kLastFreeField, h.lastFree);
    Put(bytes, kEndOffsetField, h.endOffset);
    Put(bytes, kUserDataLengthField, h.userDataLength);
    Put(bytes, kUserDataOffsetField, h.userDataOffset);
}

BlockHead ReadBlockHead(const uint8_t* bytes) {
    return {Get(bytes, 0), Get(bytes, 4), Get(bytes, 8), Get(bytes, 12)};
}

void WriteBlockHead(const BlockHead& head, uint8_t* bytes) {
    Put(bytes, 0, head.capacity);
    Put(bytes, 4, head.first);
    Put(bytes, 8, head.last);
    Put(bytes, 12, head.next);
}

Entry ReadEntry(const uint8_t* bytes) {
    return {Get(bytes, 0), Get(bytes, 4), Get(bytes, 8), Get(bytes, 12), Get(bytes, 16)};
}

void WriteEntry(const Entry& entry, uint8_t* bytes) {
    Put(bytes, 0, entry.offset);
    Put(bytes, 4, entry.allocated);
    Put(bytes, 8, entry.length);
    Put(bytes, 12, entry.nextFree);
    Put(bytes, 16, entry.previousFree);
}

bool HeaderIsSound(const Header& h, int64_t fileSize) {
    auto freeIndex = [&](int32_t i) { return i == -1 || (i >= 0 && i < h.count); };
    return h.userDataOffset == kHeaderSize && h.count >= 0 && h.userDataLength >= 0 &&
           int64_t(h.firstBlock) == int64_t(kHeaderSize) + h.userDataLength &&
           h.firstBlock + int64_t(kBlockHeaderSize) <= fileSize && h.endOffset >= h.firstBlock + int64_t(kBlockHeaderSize) &&
           h.endOffset <= fileSize && freeIndex(h.firstFree) && freeIndex(h.lastFree);
}

bool BlockIsSound(const BlockHead& head, int64_t offset, int64_t expectedFirst, int64_t fileSize) {
    return offset >= kHeaderSize && head.capacity >= 1 && head.first == expectedFirst && head.last >= int64_t(head.first) - 1 &&
           int64_t(head.last) < int64_t(head.first) + head.capacity && offset + BlockSize(head.capacity) <= fileSize;
}

bool RecordEntryIsSound(const Entry& e, int64_t firstBlock, int64_t fileSize) {
    return e.offset >= firstBlock + kBlockHeaderSize && e.length > 0 &&
           int64_t(e.length) + kRecordHeaderSize <= e.allocated &&
           int64_t(e.offset) + kRecordHeaderSize + e.length <= fileSize;
}

int64_t FindBlock(const Header& header, int64_t fileSize, int index, const ReadHeadFn& read, BlockHead& head) {
    int64_t offset = header.firstBlock;
    int64_t expectedFirst = 0;
    for (int64_t visited = 0; visited <= fileSize / BlockSize(1); ++visited) {
        uint8_t bytes[kBlockHeaderSize];
        if (!read(offset, bytes)) return kDamaged;
        head = ReadBlockHead(bytes);
        if (!BlockIsSound(head, offset, expectedFirst, fileSize)) return kDamaged;
        const bool empty = head.last < head.first;
        if (index < 0) {
            if (head.next == 0) return offset;
            if (empty) return kDamaged;  // an empty block in the middle of the chain
        } else {
            if (head.last >= index) return offset;
            if (head.next == 0 || empty) return kNoBlock;
        }
        offset = head.next;
        expectedFirst = int64_t(head.last) + 1;
    }
    return kDamaged;
}

bool LockFile(int fd, bool exclusive) {
    struct flock fl {};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    int rc;
    while ((rc = ::fcntl(fd, F_OFD_SETLK, &fl)) != 0 && errno == EINTR) {
    }
    return rc == 0;
}

}  // namespace recordfile
