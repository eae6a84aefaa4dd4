/*
 * Stores memos in a block-structured file and finds them again by block number. Open or Create
 * must come first: they set the block size on which the offsets and range checks here depend.
 * Memos are read singly or in runs, and both ways pass the same head check before a length is
 * believed. Write replaces a memo in place or appends it at the free pointer, which is kept in
 * memory and marked dirty until Flush puts it in the header. With shared set, Write reads that
 * pointer afresh before an append and flushes it before returning.
 */
#include "MemoFile.h"

#include "XBase/XBase.h"

#include "Win/ByteCursor.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace xbase {


namespace {
// First block clear of the 512-byte header, rounded up: 64-byte blocks give 575 / 64 = 8,
// 1024-byte blocks give 1. `bs` must not be 0.
uint32_t FirstBlock(uint32_t bs) { return (512 + bs - 1) / bs; }
}  // namespace

int MemoFile::Open(const std::string& path, bool readOnly, std::string& error) {
    // The last argument lets a file that may not be written open read-only instead of failing;
    // Write then refuses with e4permiss.
    int err = file_.open(path, readOnly, true);
    if (err) {
        error = path + ": cannot open the memo file: " + std::strerror(err);
        return err == EMFILE || err == ENFILE ? e4numFiles : e4open;
    }
    uint8_t h[8];
    if (!file_.readAt(0, h, 8)) {
        error = path + ": memo header is short";
        return e4memo;
    }
    // Must be set before ReadFree, which divides by it; hence also the check for 0. Bytes 02 00
    // give 512.
    blockSize_ = (uint32_t{h[6]} << 8) | h[7];
    if (blockSize_ == 0) {
        error = path + ": memo block size is 0";
        return e4memo;
    }
    return ReadFree(next_, error);
}

int MemoFile::ReadFree(uint32_t& next, std::string& error) {
    uint8_t h[4];
    if (!file_.readAt(0, h, 4)) {
        error = file_.path() + ": memo header is short";
        return e4memo;
    }
    next = win::Load32(h, win::ByteOrder::Big);
    int64_t size = file_.size();
    // One block of slack past the end is needed: Create with 1024-byte blocks writes 512 bytes and
    // a free pointer of 1, so the pointer's offset 1024 already lies beyond the file, yet within
    // 512 + 1024.
    if (next < FirstBlock(blockSize_) || uint64_t{next} * blockSize_ > uint64_t(size) + blockSize_) {
        error = file_.path() + ": memo free pointer " + std::to_string(next) + " lies outside the file";
        return e4memo;
    }
    return 0;
}

int MemoFile::Create(const std::string& path, uint32_t blockSize, std::string& error, bool privateFile, bool mustNotExist) {
    int err = file_.create(path, mustNotExist, privateFile);
    if (err) {
        error = path + ": cannot create the memo file: " + std::strerror(err);
        return e4create;
    }
    // 0 asks for the default of 64 bytes, which puts the first free block at 8.
    blockSize_ = blockSize ? blockSize : 64;
    next_ = FirstBlock(blockSize_);
    std::vector<uint8_t> h(512, 0);
    win::Store32(h.data(), next_, win::ByteOrder::Big);
    h[6] = static_cast<uint8_t>(blockSize_ >> 8);
    h[7] = static_cast<uint8_t>(blockSize_);
    if (!file_.writeAt(0, h.data(), h.size())) {
        error = path + ": cannot write the memo header";
        return e4write;
    }
    return 0;
}

namespace {

// The head of the memo at `pos` (type and length, big-endian) checked against the file's
// size: 0, or e4memo with `error` set.
int CheckMemoHead(const std::string& path, uint32_t block, uint64_t pos, const uint8_t* h, uint64_t size,
                  uint32_t& len, bool& binary, std::string& error) {
    const uint32_t type = win::Load32(h, win::ByteOrder::Big);
    len = win::Load32(h + 4, win::ByteOrder::Big);
    if (type > 1) {
        error = path + ": memo block " + std::to_string(block) + " has unknown type " + std::to_string(type);
        return e4memo;
    }
    // The subtraction is unsigned, so callers must have checked that pos + 8 <= size; otherwise it
    // would wrap and let through a length of any size.
    if (uint64_t{len} > size - pos - 8) {
        error = path + ": memo length " + std::to_string(len) + " at block " + std::to_string(block) +
                " runs past the end of the file";
        return e4memo;
    }
    binary = type == 0;
    return 0;
}

}  // namespace

// Counts the read, successful or not, when a counter is set. The header reads and Write's look at
// an old memo go to file_ directly and are not counted.
bool MemoFile::ReadAt(uint64_t pos, void* out, size_t len) {
    if (reads_) ++*reads_;
    return file_.readAt(pos, out, len);
}

int MemoFile::Read(uint32_t block, std::string& out, bool& binary, std::string& error) {
    out.clear();
    binary = false;
    // Block 0 stands for an empty memo, so the answer is empty text without touching the file.
    if (block == 0) return 0;
    int64_t size = file_.size();
    uint64_t pos = uint64_t{block} * blockSize_;
    uint8_t h[8];
    if (block < FirstBlock(blockSize_) || pos + 8 > uint64_t(size) || !ReadAt(pos, h, 8)) {
        error = file_.path() + ": memo block " + std::to_string(block) + " lies outside the file";
        return e4memo;
    }
    uint32_t len = 0;
    if (int rc = CheckMemoHead(file_.path(), block, pos, h, uint64_t(size), len, binary, error)) return rc;
    // The length has been checked against the file's size by now, so a damaged head cannot ask for
    // more memory than the file has bytes.
    out.resize(len);
    if (len && !ReadAt(pos + 8, out.data(), len)) {
        error = file_.path() + ": cannot read memo block " + std::to_string(block);
        return e4read;
    }
    return 0;
}

// Works in two steps: it extends a run over neighbouring blocks and reads it at once, then picks
// the memos out of the buffer. After e4read, `take` may already have received earlier memos.
int MemoFile::ReadRuns(const std::vector<uint32_t>& blocks, const TakeMemo& take, std::string& error) {
    const int64_t size = file_.size();
    if (size < 0) {
        error = file_.path() + ": cannot read the memo file's size";
        return e4read;
    }
    // A gap between two wanted memos is read through while it costs less than another read
    // would (about 8 KiB), up to 256 KiB a read; the last memo of a run is read with room for
    // its text, and the rest of one longer than that in one more read.
    constexpr uint64_t kGap = 8 << 10, kMost = 256 << 10, kTail = 4 << 10;
    std::vector<uint8_t> run;
    std::string text;
    for (size_t i = 0; i < blocks.size();) {
        const uint64_t start = uint64_t{blocks[i]} * blockSize_;
        if (blocks[i] < FirstBlock(blockSize_) || start + 8 > uint64_t(size)) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        uint64_t last = start;
        while (j < blocks.size()) {
            const uint64_t at = uint64_t{blocks[j]} * blockSize_;
            // With 64-byte blocks 8, 10 and 200, the starts are 512, 640 and 12800: the first two
            // share a run, while the gap of 12160 exceeds 8192 and starts another. A block that
            // does not ascend also ends the run, which keeps pos - start below from going
            // negative.
            if (at <= last || at - last > kGap || at + 8 > uint64_t(size) || at - start >= kMost) break;
            last = at;
            ++j;
        }
        // last + 8 lies within the file and kTail is more than 8, so each head of the run is sure
        // to be in the buffer. A run stays under 260 KiB: less than kMost between starts, plus the
        // tail.
        const uint64_t end = std::min<uint64_t>(uint64_t(size), last + kTail);
        run.resize(size_t(end - start));
        if (!ReadAt(start, run.data(), run.size())) {
            error = file_.path() + ": cannot read memo blocks from " + std::to_string(blocks[i]);
            return e4read;
        }
        for (size_t k = i; k < j; ++k) {
            const uint64_t pos = uint64_t{blocks[k]} * blockSize_;
            const uint8_t* h = run.data() + (pos - start);
            uint32_t len = 0;
            bool binary = false;
            std::string ignored;
            // The message goes to a throwaway string, so a passed-over memo leaves the caller's
            // `error` alone.
            if (CheckMemoHead(file_.path(), blocks[k], pos, h, uint64_t(size), len, binary, ignored)) continue;
            if (pos + 8 + len <= end) {
                text.assign(reinterpret_cast<const char*>(h + 8), len);
            } else {
                // The whole text is read again from its start, including what the run already
                // holds. A zero length never gets here, since its head alone fits.
                text.resize(len);
                if (!ReadAt(pos + 8, text.data(), len)) {
                    error = file_.path() + ": cannot read memo block " + std::to_string(blocks[k]);
                    return e4read;
                }
            }
            // `take` may empty `text`; the next memo overwrites it in full, so its state
            // afterwards does not matter.
            take(blocks[k], std::move(text), binary);
        }
        i = j;
    }
    return 0;
}

int MemoFile::Write(uint32_t& block, const std::string& data, bool binary, bool reuse, bool shared,
                    std::string& error) {
    // Comes before the read-only check, so storing an empty memo succeeds on a read-only file too.
    // The old blocks are left as they are.
    if (data.empty()) {
        block = 0;
        return 0;
    }
    if (data.size() > 0x7FFFFFF0u) {
        error = file_.path() + ": memo too large";
        return e4memo;
    }
    if (file_.readOnly()) {
        error = file_.path() + ": the memo file is read-only";
        return e4permiss;
    }
    // Blocks for the 8-byte head and the text, rounded up: with 64-byte blocks, 56 bytes need 1
    // and 57 need 2.
    const uint64_t need = (8 + data.size() + blockSize_ - 1) / blockSize_;
    // Lives until the function returns, so the re-read of the free pointer, the memo write and the
    // header update all fall within its lifetime.
    ByteLock lock(file_, 0x7FFFFFFEull, true, shared);
    uint32_t target = 0;
    if (reuse && !shared && block >= FirstBlock(blockSize_)) {
        uint8_t h[8];
        if (file_.readAt(uint64_t{block} * blockSize_, h, 8)) {
            // Room is judged by the old memo's present length, not by what it once occupied. With
            // 64-byte blocks, a 200-byte memo (4 blocks) overwritten by 50 bytes counts as 1
            // block, so a later 100-byte text is appended.
            uint64_t have = (8 + uint64_t{win::Load32(h + 4, win::ByteOrder::Big)} + blockSize_ - 1) / blockSize_;
            if (have >= need) target = block;
        }
    }
    if (!target) {
        if (shared) {
            int rc = ReadFree(next_, error);
            if (rc) return rc;
        }
        target = next_;
        // Block numbers are 32 bits wide; this keeps the advanced free pointer within them.
        if (uint64_t{target} + need > 0xFFFFFFFFull) {
            error = file_.path() + ": memo file full";
            return e4memo;
        }
        next_ = static_cast<uint32_t>(target + need);
        nextDirty_ = true;
    }
    // Zero-filled to whole blocks, so the unused end of the last block holds no stray bytes.
    std::vector<uint8_t> buf(static_cast<size_t>(need * blockSize_), 0);
    win::Store32(buf.data(), binary ? 0 : 1, win::ByteOrder::Big);
    win::Store32(buf.data() + 4, static_cast<uint32_t>(data.size()), win::ByteOrder::Big);
    std::memcpy(buf.data() + 8, data.data(), data.size());
    // The memo goes out before the header's pointer moves, so a failure here leaves the header as
    // it was.
    if (!file_.writeAt(uint64_t{target} * blockSize_, buf.data(), buf.size())) {
        error = file_.path() + ": cannot write memo block";
        return e4write;
    }
    // Other programs learn of the claimed blocks only from the header, so it cannot wait.
    // Unshared, the header stays behind until Flush is called.
    if (shared) {
        int rc = Flush(error);
        if (rc) return rc;
    }
    // Set only on success: after an error the caller still has its old block number.
    block = target;
    return 0;
}

int MemoFile::Clear(std::string& error) {
    next_ = FirstBlock(blockSize_);
    nextDirty_ = true;
    // Cuts at the first block's offset, not always at 512: with 1024-byte blocks the file becomes
    // 1024 bytes long.
    if (!file_.truncate(uint64_t{next_} * blockSize_)) {
        error = file_.path() + ": cannot cut the memo file back";
        return e4write;
    }
    return Flush(error);
}

int MemoFile::Flush(std::string& error) {
    if (!nextDirty_) return 0;
    uint8_t h[4];
    win::Store32(h, next_, win::ByteOrder::Big);
    if (!file_.writeAt(0, h, 4)) {
        error = file_.path() + ": cannot write the memo header";
        return e4write;
    }
    // Cleared only after the write succeeded, so a failed Flush can be repeated.
    nextDirty_ = false;
    return 0;
}

}  // namespace xbase
