#include "SwfKit/SwfRecords.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace {

int BitsFor(std::initializer_list<int32_t> values) {
    int bits = 0;
    for (const int32_t value : values) bits = std::max(bits, SwfSignedBits(value));
    return bits;
}

// Edge deltas have a 4-bit count of bits less 2: at most 17 bits.
constexpr int kMaxEdgeBits = 17;
constexpr int32_t kMaxEdgeDelta = (1 << (kMaxEdgeBits - 1)) - 1;

// A 5-bit count of bits, then each value in that many bits.
void WriteCountedSigned(SwfStream& out, std::initializer_list<int32_t> values, int leastBits = 0) {
    const int bits = std::max(leastBits, BitsFor(values));
    out.WriteUB(static_cast<uint32_t>(bits), 5);
    for (const int32_t value : values) out.WriteSB(value, bits);
}

void WriteStyleArrayCount(SwfStream& out, size_t count) {
    // The extended count (0xFF then 16 bits) is DefineShape2's and later; we never need it.
    if (count >= 0xFF) out.Fail(SwfStreamError::FieldOverflow);
    out.WriteU8(static_cast<uint8_t>(std::min<size_t>(count, 0xFE)));
}

}  // namespace

void SwfRect::Write(SwfStream& out) const {
    WriteCountedSigned(out, {xMin, xMax, yMin, yMax});
    out.Align();
}

void SwfMatrix::Write(SwfStream& out) const {
    out.WriteUB(hasScale ? 1 : 0, 1);
    // The 16.16 scale terms are signed fields of the same kind.
    if (hasScale) WriteCountedSigned(out, {scaleX, scaleY});
    out.WriteUB(0, 1);  // no rotation
    WriteCountedSigned(out, {translateX, translateY});
    out.Align();
}

void SwfColorTransform::Write(SwfStream& out) const {
    out.WriteUB(0, 1);  // no addition terms
    out.WriteUB(hasMultiply ? 1 : 0, 1);
    if (!hasMultiply) {
        out.WriteUB(0, 4);
    } else {
        const int bits = BitsFor({red, green, blue, alpha});
        out.WriteUB(static_cast<uint32_t>(bits), 4);
        for (const int16_t term : {red, green, blue, alpha}) out.WriteSB(term, bits);
    }
    out.Align();
}

void SwfRgba::Write(SwfStream& out, bool withAlpha) const {
    out.WriteU8(red);
    out.WriteU8(green);
    out.WriteU8(blue);
    if (withAlpha) out.WriteU8(alpha);
}

void SwfFillStyle::Write(SwfStream& out, bool withAlpha) const {
    out.WriteU8(type);
    if (type == kSolid) {
        color.Write(out, withAlpha);
    } else {
        out.WriteU16(bitmapId);
        bitmapMatrix.Write(out);
    }
}

void SwfLineStyle::Write(SwfStream& out, bool withAlpha) const {
    out.WriteU16(width);
    color.Write(out, withAlpha);
}

std::unique_ptr<SwfStyleChange> SwfStyleChange::MoveTo(int32_t x, int32_t y, int fillStyle1, int lineStyle) {
    auto record = std::make_unique<SwfStyleChange>();
    record->moveTo = true;
    record->moveX = x;
    record->moveY = y;
    record->fillStyle1 = fillStyle1;
    record->lineStyle = lineStyle;
    return record;
}

void SwfStyleChange::Write(SwfStream& out, int fillBits, int lineBits) const {
    out.WriteUB(0, 1);  // not an edge
    out.WriteUB(0, 1);  // no new styles
    out.WriteUB(lineStyle >= 0 ? 1 : 0, 1);
    out.WriteUB(fillStyle1 >= 0 ? 1 : 0, 1);
    out.WriteUB(fillStyle0 >= 0 ? 1 : 0, 1);
    out.WriteUB(moveTo ? 1 : 0, 1);
    // A move to (0, 0) keeps one bit a value: some readers take a count of 0 for a missing move.
    if (moveTo) WriteCountedSigned(out, {moveX, moveY}, 1);
    if (fillStyle0 >= 0) out.WriteUB(static_cast<uint32_t>(fillStyle0), fillBits);
    if (fillStyle1 >= 0) out.WriteUB(static_cast<uint32_t>(fillStyle1), fillBits);
    if (lineStyle >= 0) out.WriteUB(static_cast<uint32_t>(lineStyle), lineBits);
}

void SwfStraightEdge::Write(SwfStream& out, int, int) const {
    // Equal parts, the last taking the remainder, each within the deltas' range.
    const int64_t longest = std::max(std::llabs(dx_), std::llabs(dy_));
    const int64_t parts = std::max<int64_t>(1, (longest + kMaxEdgeDelta - 1) / kMaxEdgeDelta);
    int64_t doneX = 0, doneY = 0;
    for (int64_t part = 1; part <= parts; ++part) {
        const auto x = static_cast<int32_t>(int64_t{dx_} * part / parts - doneX);
        const auto y = static_cast<int32_t>(int64_t{dy_} * part / parts - doneY);
        doneX += x;
        doneY += y;
        const int bits = std::max(2, BitsFor({x, y}));
        out.WriteUB(1, 1);  // edge
        out.WriteUB(1, 1);  // straight
        out.WriteUB(static_cast<uint32_t>(bits - 2), 4);
        if (x != 0 && y != 0) {
            out.WriteUB(1, 1);  // general line
            out.WriteSB(x, bits);
            out.WriteSB(y, bits);
        } else {
            out.WriteUB(0, 1);
            out.WriteUB(x == 0 ? 1 : 0, 1);  // vertical
            out.WriteSB(x == 0 ? y : x, bits);
        }
    }
}

void SwfCurvedEdge::Write(SwfStream& out, int, int) const {
    const int bits = std::max(2, BitsFor({controlX_, controlY_, anchorX_, anchorY_}));
    out.WriteUB(1, 1);  // edge
    out.WriteUB(0, 1);  // curved
    // More than 17 bits marks the stream failed through the count's own field.
    out.WriteUB(static_cast<uint32_t>(bits - 2), 4);
    for (const int32_t term : {controlX_, controlY_, anchorX_, anchorY_}) out.WriteSB(term, bits);
}

void SwfShape::Write(SwfStream& out, bool withAlpha) const {
    WriteStyleArrayCount(out, fills.size());
    for (const SwfFillStyle& fill : fills) fill.Write(out, withAlpha);
    WriteStyleArrayCount(out, lines.size());
    for (const SwfLineStyle& line : lines) line.Write(out, withAlpha);
    const int fillBits = SwfUnsignedBits(fills.size()), lineBits = SwfUnsignedBits(lines.size());
    out.WriteUB(static_cast<uint32_t>(fillBits), 4);
    out.WriteUB(static_cast<uint32_t>(lineBits), 4);
    for (const auto& record : records) record->Write(out, fillBits, lineBits);
    out.WriteUB(0, 6);  // end record
    out.Align();
}
