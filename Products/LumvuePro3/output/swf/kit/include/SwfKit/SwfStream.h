// The SWF writer's output stream: a bit writer over a growing byte buffer, with the file pieces
// (a JPEG's bytes) that belong at given positions of it. A piece is never loaded into the
// buffer; Write streams it in at its place, so a movie of large images costs no copy of them in
// memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

// The bits a field needs: unsigned, and signed with its sign bit (0 for 0).
int SwfUnsignedBits(uint64_t value);
int SwfSignedBits(int64_t value);

enum class SwfStreamError {
    None,
    FieldOverflow,  // a value too large for its field
    PieceMissing,   // a piece's file cannot be opened or read
    PieceChanged,   // a piece's file no longer has the length it was given
    WriteFailed,    // the output refused a write (errno set)
};

struct SwfFilePiece {
    size_t position = 0;  // in the buffer
    std::filesystem::path file;
    uint64_t length = 0;
};

class SwfStream {
public:
    // Bit fields, most significant bit first, as SWF packs them. A value that needs more bits
    // than given marks the stream failed (its low bits are written, so positions stay right).
    void WriteUB(uint32_t value, int bits);
    void WriteSB(int32_t value, int bits);
    // 16.16 fixed point written as a signed bit field.
    void WriteFB(int32_t value, int bits) { WriteSB(value, bits); }
    // Ends a run of bit fields at the next byte boundary.
    void Align();

    void WriteU8(uint8_t value);
    void WriteU16(uint16_t value);
    void WriteU32(uint32_t value);
    void WriteBytes(std::span<const uint8_t> bytes);
    // Null-terminated, as SWF strings are.
    void WriteString(std::string_view text);
    void AddFilePiece(std::filesystem::path file, uint64_t length);
    // A tag: BeginTag leaves room for the short header and returns its place; EndTag writes the
    // header for the body written since, in the short form under 63 bytes (pieces counted), else
    // in the long form, moving the body by the four bytes of its length.
    size_t BeginTag();
    void EndTag(uint16_t code, size_t header);
    // Appends another stream at a byte boundary, with its pieces.
    void Append(const SwfStream& other);

    const std::vector<uint8_t>& Buffer() const { return buffer_; }
    std::vector<uint8_t>& Buffer() { return buffer_; }
    const std::vector<SwfFilePiece>& Pieces() const { return pieces_; }
    // Bytes of the buffer plus the pieces: the length of what Write writes.
    uint64_t Length() const { return buffer_.size() + piecesLength_; }

    bool ok() const { return error_ == SwfStreamError::None; }
    SwfStreamError Error() const { return error_; }
    void Fail(SwfStreamError error) {
        if (error_ == SwfStreamError::None) error_ = error;
    }

    // Writes the buffer with each piece at its place to `fd`. Each piece's file must still have
    // exactly its length, so that the lengths already in the stream stay true.
    SwfStreamError Write(int fd) const;

private:
    // Little-endian into bytes already in the buffer.
    void Store(size_t at, uint32_t value, int bytes);

    std::vector<uint8_t> buffer_;
    std::vector<SwfFilePiece> pieces_;
    uint64_t piecesLength_ = 0;
    uint64_t bitBuffer_ = 0;
    int bitCount_ = 0;  // bits pending in bitBuffer_, 0..7
    SwfStreamError error_ = SwfStreamError::None;
};
