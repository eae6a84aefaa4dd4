// The SWF records the slide-show movies use: RECT, MATRIX (scale and translation, no rotation),
// CXFORMWITHALPHA (multiplication terms only), colours, fill and line styles, and the shape
// records of a SHAPEWITHSTYLE. Each writes the smallest bit counts its values allow.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "SwfKit/SwfStream.h"

// 1.0 in 16.16 fixed point.
inline constexpr int32_t kSwfFixedOne = 65536;

struct SwfRect {
    int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // twips
    void Write(SwfStream& out) const;
};

struct SwfMatrix {
    bool hasScale = false;
    int32_t scaleX = kSwfFixedOne, scaleY = kSwfFixedOne;  // 16.16
    int32_t translateX = 0, translateY = 0;                // twips

    static SwfMatrix Identity() { return {}; }
    static SwfMatrix Translate(int32_t x, int32_t y) { return {false, kSwfFixedOne, kSwfFixedOne, x, y}; }
    static SwfMatrix Scaled(int32_t scaleX, int32_t scaleY, int32_t x, int32_t y) { return {true, scaleX, scaleY, x, y}; }
    void Write(SwfStream& out) const;
};

struct SwfColorTransform {
    bool hasMultiply = false;
    int16_t red = 256, green = 256, blue = 256, alpha = 256;  // 8.8

    static SwfColorTransform Empty() { return {}; }
    static SwfColorTransform Multiply(int16_t red, int16_t green, int16_t blue, int16_t alpha) {
        return {true, red, green, blue, alpha};
    }
    void Write(SwfStream& out) const;
};

struct SwfRgba {
    uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    // RGB, or RGBA in the shapes that carry alpha.
    void Write(SwfStream& out, bool withAlpha) const;
};

struct SwfFillStyle {
    static constexpr uint8_t kSolid = 0x00, kClippedBitmap = 0x41;
    uint8_t type = kSolid;
    SwfRgba color;
    uint16_t bitmapId = 0;
    SwfMatrix bitmapMatrix;

    static SwfFillStyle Solid(SwfRgba color) { return {kSolid, color, 0, {}}; }
    static SwfFillStyle ClippedBitmap(uint16_t bitmapId, SwfMatrix matrix) {
        return {kClippedBitmap, {}, bitmapId, matrix};
    }
    void Write(SwfStream& out, bool withAlpha) const;
};

struct SwfLineStyle {
    uint16_t width = 20;  // twips
    SwfRgba color;
    void Write(SwfStream& out, bool withAlpha) const;
};

// A record of a shape's path. Positions and deltas are twips.
class SwfShapeRecord {
public:
    virtual ~SwfShapeRecord() = default;
    virtual void Write(SwfStream& out, int fillBits, int lineBits) const = 0;
};

// Selects styles and moves the pen; each part is written only when set. The SWF stream has no
// "unset" index, so a negative one means "leave as it is".
class SwfStyleChange : public SwfShapeRecord {
public:
    bool moveTo = false;
    int32_t moveX = 0, moveY = 0;
    int fillStyle0 = -1, fillStyle1 = -1, lineStyle = -1;

    static std::unique_ptr<SwfStyleChange> MoveTo(int32_t x, int32_t y, int fillStyle1, int lineStyle);
    void Write(SwfStream& out, int fillBits, int lineBits) const override;
};

// A straight edge, written in the horizontal or vertical form when one delta is 0. An edge
// longer than the record's 17-bit deltas hold is written as equal parts.
class SwfStraightEdge : public SwfShapeRecord {
public:
    SwfStraightEdge(int32_t dx, int32_t dy) : dx_(dx), dy_(dy) {}
    void Write(SwfStream& out, int fillBits, int lineBits) const override;

private:
    int32_t dx_, dy_;
};

class SwfCurvedEdge : public SwfShapeRecord {
public:
    SwfCurvedEdge(int32_t controlX, int32_t controlY, int32_t anchorX, int32_t anchorY)
        : controlX_(controlX), controlY_(controlY), anchorX_(anchorX), anchorY_(anchorY) {}
    void Write(SwfStream& out, int fillBits, int lineBits) const override;

private:
    int32_t controlX_, controlY_, anchorX_, anchorY_;
};

// SHAPEWITHSTYLE: the style arrays, then the records and the end record.
struct SwfShape {
    std::vector<SwfFillStyle> fills;
    std::vector<SwfLineStyle> lines;
    std::vector<std::unique_ptr<SwfShapeRecord>> records;

    void Add(std::unique_ptr<SwfShapeRecord> record) { records.push_back(std::move(record)); }
    void Edge(int32_t dx, int32_t dy) { Add(std::make_unique<SwfStraightEdge>(dx, dy)); }
    void Curve(int32_t cx, int32_t cy, int32_t ax, int32_t ay) {
        Add(std::make_unique<SwfCurvedEdge>(cx, cy, ax, ay));
    }
    void Write(SwfStream& out, bool withAlpha) const;
};
