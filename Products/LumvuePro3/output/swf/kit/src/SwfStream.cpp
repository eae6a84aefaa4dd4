/*
 * Packs bit fields and whole bytes into one memory buffer, and keeps large files out of it as
 * pieces made of a position, a path and a length. Bits wait in an accumulator until eight are
 * there; the byte-wise writers call Align first, so their values start on a byte. BeginTag
 * reserves a header that EndTag fills once the body's length is known. Errors are noted through
 * Fail while writing goes on; the final Write refuses a failed stream, and otherwise sends buffer
 * and files in turn.
 */
#include "SwfKit/SwfStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <limits>

#include "Win/AtomicFile.h"

int SwfUnsignedBits(uint64_t value) { return static_cast<int>(std::bit_width(value)); }

int SwfSignedBits(int64_t value) {
    if (value == 0) return 0;
    // The magnitude's bits plus the sign; -2^k fits in k + 1 bits.
    return SwfUnsignedBits(static_cast<uint64_t>(value < 0 ? ~value : value)) + 1;
}

// High bits go out first. A value too wide for its field fails the stream, but its low bits still
// go out: 8 in 3 bits writes 000.
void SwfStream::WriteUB(uint32_t value, int bits) {
    if (bits < 32 && (bits < 0 || (value >> bits) != 0)) Fail(SwfStreamError::FieldOverflow);
    if (bits <= 0) return;
    bits = std::min(bits, 32);
    // At most 7 bits wait, so 39 fit the accumulator.
    const uint64_t field = bits == 32 ? value : value & ((1u << bits) - 1u);
    bitBuffer_ = (bitBuffer_ << bits) | field;
    bitCount_ += bits;
    while (bitCount_ >= 8) {
        bitCount_ -= 8;
        buffer_.push_back(static_cast<uint8_t>(bitBuffer_ >> bitCount_));
    }
    bitBuffer_ &= (uint64_t{1} << bitCount_) - 1;
}

void SwfStream::WriteSB(int32_t value, int bits) {
    if (SwfSignedBits(value) > bits) Fail(SwfStreamError::FieldOverflow);
    // Two's complement cut to the field: -1 in 3 bits is 111. Without the mask, the upper copies
    // of the sign would fail WriteUB's range check.
    WriteUB(bits >= 32 ? static_cast<uint32_t>(value) : static_cast<uint32_t>(value) & ((1u << bits) - 1u), bits);
}

// Returns the header's index, not a pointer, so it stays valid while the buffer grows. Pass it to
// EndTag after the body.
size_t SwfStream::BeginTag() {
    Align();
    const size_t header = buffer_.size();
    buffer_.resize(header + 2);
    return header;
}

void SwfStream::EndTag(uint16_t code, size_t header) {
    Align();
    const size_t body = header + 2;
    uint64_t length = buffer_.size() - body;
    // Pieces lie in order of position, so the walk from the back stops at the first one ahead of
    // this body.
    for (auto piece = pieces_.rbegin(); piece != pieces_.rend() && piece->position >= body; ++piece)
        length += piece->length;
    constexpr uint32_t kShortLimit = 0x3F;
    const auto word = [&](uint32_t low) { return static_cast<uint16_t>((uint32_t{code} << 6) | low); };
    // 62 is the longest length the low six bits can hold; 63 there marks the long form.
    if (length < kShortLimit) {
        Store(header, word(static_cast<uint32_t>(length)), 2);
        return;
    }
    if (length > std::numeric_limits<uint32_t>::max()) Fail(SwfStreamError::FieldOverflow);
    Store(header, word(kShortLimit), 2);
    buffer_.insert(buffer_.begin() + static_cast<std::ptrdiff_t>(body), 4, 0);
    Store(body, static_cast<uint32_t>(length), 4);
    // The four length bytes pushed the body back, so the pieces inside it must move along.
    for (auto piece = pieces_.rbegin(); piece != pieces_.rend() && piece->position >= body; ++piece)
        piece->position += 4;
}

void SwfStream::Store(size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) buffer_[at + size_t(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Pads on the right with zero bits: 11111 becomes 0xF8. With no bits waiting it adds nothing, so
// calling it twice is harmless.
void SwfStream::Align() {
    if (bitCount_ == 0) return;
    buffer_.push_back(static_cast<uint8_t>(bitBuffer_ << (8 - bitCount_)));
    bitBuffer_ = 0;
    bitCount_ = 0;
}

void SwfStream::WriteU8(uint8_t value) {
    Align();
    buffer_.push_back(value);
}

void SwfStream::WriteU16(uint16_t value) {
    Align();
    buffer_.push_back(static_cast<uint8_t>(value));
    buffer_.push_back(static_cast<uint8_t>(value >> 8));
}

void SwfStream::WriteU32(uint32_t value) {
    Align();
    for (int i = 0; i < 4; ++i) buffer_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void SwfStream::WriteBytes(std::span<const uint8_t> bytes) {
    Align();
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void SwfStream::WriteString(std::string_view text) {
    Align();
    // A string ends at its first null: one inside would cut the field short.
    if (text.find('\0') != std::string_view::npos) Fail(SwfStreamError::FieldOverflow);
    buffer_.insert(buffer_.end(), text.begin(), text.end());
    buffer_.push_back(0);
}

// The file is not opened here; its length is checked when the stream is written. A piece takes no
// room in the buffer: its position is the count of buffered bytes that go out before it.
void SwfStream::AddFilePiece(std::filesystem::path file, uint64_t length) {
    Align();
    pieces_.push_back({buffer_.size(), std::move(file), length});
    piecesLength_ += length;
}

void SwfStream::Append(const SwfStream& other) {
    Align();
    const size_t base = buffer_.size();
    buffer_.insert(buffer_.end(), other.buffer_.begin(), other.buffer_.end());
    // The other stream is const and cannot be aligned, so its unfinished byte is padded here.
    if (other.bitCount_) buffer_.push_back(static_cast<uint8_t>(other.bitBuffer_ << (8 - other.bitCount_)));
    for (const SwfFilePiece& piece : other.pieces_) {
        pieces_.push_back({base + piece.position, piece.file, piece.length});
        piecesLength_ += piece.length;
    }
    Fail(other.error_);
}

namespace {

// Copies exactly `length` bytes of `piece`'s file, which must be a regular file of that length,
// after `before` (the stream's bytes up to the piece), which goes out with the file's first bytes
// so that a piece costs one write where it fits.
SwfStreamError CopyPiece(int out, std::span<const uint8_t> before, const SwfFilePiece& piece, std::vector<uint8_t>& chunk) {
    // Keeping at most half the chunk for earlier bytes leaves the first read at least the other
    // half.
    if (before.size() > chunk.size() / 2) {
        if (!WriteAllBytes(out, before.data(), before.size())) return SwfStreamError::WriteFailed;
        before = {};
    }
    std::copy(before.begin(), before.end(), chunk.begin());
    size_t pending = before.size();
    const int in = ::open(piece.file.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return SwfStreamError::PieceMissing;
    SwfStreamError result = SwfStreamError::None;
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        result = SwfStreamError::PieceMissing;
    } else if (static_cast<uint64_t>(info.st_size) != piece.length) {
        // The tag lengths already in the buffer count on the recorded length.
        result = SwfStreamError::PieceChanged;
    }
    uint64_t left = piece.length;
    while (result == SwfStreamError::None && left > 0) {
        const size_t room = chunk.size() - pending;
        const ssize_t got = ::read(in, chunk.data() + pending, static_cast<size_t>(std::min<uint64_t>(left, room)));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // Shorter than fstat said: the file changed while it was read.
            result = got == 0 ? SwfStreamError::PieceChanged : SwfStreamError::PieceMissing;
        } else if (!WriteAllBytes(out, chunk.data(), pending + static_cast<size_t>(got))) {
            result = SwfStreamError::WriteFailed;
        } else {
            left -= static_cast<uint64_t>(got);
            pending = 0;
        }
    }
    ::close(in);
    return result;
}

}  // namespace

// Stops at the first failure; what has gone out by then stays in the file.
SwfStreamError SwfStream::Write(int fd) const {
    if (!ok()) return error_;
    std::vector<uint8_t> chunk(size_t{1} << 20);
    size_t at = 0;
    for (const SwfFilePiece& piece : pieces_) {
        const SwfStreamError copied = CopyPiece(fd, {buffer_.data() + at, piece.position - at}, piece, chunk);
        if (copied != SwfStreamError::None) return copied;
        at = piece.position;
    }
    if (!WriteAllBytes(fd, buffer_.data() + at, buffer_.size() - at)) return SwfStreamError::WriteFailed;
    return SwfStreamError::None;
}
