/*
 * Writes the bodies of SWF tags, and the movie header. SwfTag::Write frames a body between
 * BeginTag and EndTag, so a WriteBody adds its fields in order without knowing its own length.
 * Shapes, matrices and actions write themselves into the same stream. The button tag needs the
 * size of its records ahead of them, so it builds those in a second stream first.
 */
#include "SwfKit/SwfTags.h"

#include <algorithm>
#include <cstring>
#include <limits>

void SwfTag::Write(SwfStream& out) const {
    // The body goes straight into the stream; its header is filled in when its length is known.
    const size_t header = out.BeginTag();
    WriteBody(out);
    out.EndTag(static_cast<uint16_t>(Code()), header);
}

void SwfPlaceObject2::WriteBody(SwfStream& body) const {
    // The flags tell the reader which optional fields follow, so each test here must match the one
    // that writes the field below.
    uint8_t flags = 0;
    if (clipDepth) flags |= 0x40;
    if (ratio) flags |= 0x10;
    if (colorTransform) flags |= 0x08;
    if (matrix) flags |= 0x04;
    if (character) flags |= 0x02;
    if (move) flags |= 0x01;
    body.WriteU8(flags);
    body.WriteU16(depth);
    if (character) body.WriteU16(*character);
    if (matrix) matrix->Write(body);
    if (colorTransform) colorTransform->Write(body);
    if (ratio) body.WriteU16(*ratio);
    if (clipDepth) body.WriteU16(*clipDepth);
}

void SwfDefineShape::WriteBody(SwfStream& body) const {
    body.WriteU16(id_);
    bounds_.Write(body);
    shape.Write(body, withAlpha_);
}

void SwfDefineButton2::WriteBody(SwfStream& body) const {
    body.WriteU16(id_);
    body.WriteU8(trackAsMenu ? 1 : 0);
    // The offset counts from the offset field itself to the condition.
    SwfStream characters;
    for (const SwfButtonRecord& record : records) {
        characters.WriteU8(record.states);
        characters.WriteU16(record.character);
        characters.WriteU16(record.depth);
        record.matrix.Write(characters);
        record.colorTransform.Write(characters);
    }
    characters.WriteU8(0);
    // The 2 is the offset field itself: with no records, the end byte alone gives an offset of 3.
    const uint64_t offset = 2 + characters.Length();
    if (offset > 0xFFFF) body.Fail(SwfStreamError::FieldOverflow);
    body.WriteU16(static_cast<uint16_t>(offset));
    body.Append(characters);
    body.WriteU16(0);  // the last (only) condition
    body.WriteU8(static_cast<uint8_t>(condition));
    body.WriteU8(static_cast<uint8_t>(condition >> 8));
    WriteSwfActions(body, actions);
}

void SwfDefineBitsJpeg2File::WriteBody(SwfStream& body) const {
    static constexpr uint8_t kMarkers[] = {0xFF, 0xD9, 0xFF, 0xD8};
    body.WriteU16(id_);
    body.WriteBytes(kMarkers);
    body.AddFilePiece(file_, length_);
    body.WriteBytes(std::span<const uint8_t>(kMarkers, 2));
}

void WriteSwfHeader(uint8_t* header, uint32_t fileLength, int32_t xMaxTwips, int32_t yMaxTwips, uint8_t rate,
                    uint16_t frameCount) {
    SwfStream out;
    out.WriteBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("FWS"), 3));
    out.WriteU8(4);
    out.WriteU32(fileLength);
    // A fixed width keeps the header the same size for any movie: 5 + 4 * 31 = 129 bits, 17 bytes
    // once aligned.
    constexpr int kRectBits = 31;
    out.WriteUB(kRectBits, 5);
    out.WriteSB(0, kRectBits);
    out.WriteSB(xMaxTwips, kRectBits);
    out.WriteSB(0, kRectBits);
    out.WriteSB(yMaxTwips, kRectBits);
    out.Align();
    out.WriteU8(0);  // 8.8: no fraction
    out.WriteU8(rate);
    out.WriteU16(frameCount);
    std::memcpy(header, out.Buffer().data(), std::min(out.Buffer().size(), kSwfHeaderSize));
}
