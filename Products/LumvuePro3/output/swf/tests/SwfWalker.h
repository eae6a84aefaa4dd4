// A walker over SWF files for the tests and the fuzz target, written from the published SWF
// file format (uncompressed movies, the tags and records of version 4 the slide shows use). It
// reads every tag it knows field by field and fails on any tag whose body is not consumed
// exactly, so a wrong length or bit count cannot pass. Each tag also gets a one-line summary in
// the form the tests' yaswfp script prints, so that the two readers can be compared.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Win/ByteCursor.h"

namespace swfwalk {

// Walk drives the reading: it takes the movie header, cuts what follows into tags, and hands a
// tag's body, in a cursor of its own, to the reader that Kinds holds for the code. The reader
// fills the Tag, whose code, length and name are already set, and returns false to refuse it.
// BitReader serves fields that are not whole bytes. It draws on the shared cursor a byte at a
// time, so when a BitReader goes away, the unread bits of its last byte go too, and the next read
// starts on a byte boundary. A failure ends the walk.
class BitReader {
public:
    explicit BitReader(win::ByteCursor& bytes) : bytes_(bytes) {}
    // Bits come highest first, and a byte is fetched only when a bit is needed, so UB(0) returns 0
    // and touches nothing. From the byte 0xB4 (10110100), UB(3) gives 5 (101) and UB(2) then gives
    // 2 (10). Running out of bytes gives 0 and clears ok_ for good, so a caller can read several
    // fields and check ok() once at the end.
    uint32_t UB(int bits) {
        uint32_t value = 0;
        for (int i = 0; i < bits; ++i) {
            if (count_ == 0) {
                const auto next = bytes_.u8();
                if (!next) {
                    ok_ = false;
                    return 0;
                }
                byte_ = *next;
                count_ = 8;
            }
            value = (value << 1) | ((byte_ >> --count_) & 1u);
        }
        return value;
    }
    int32_t SB(int bits) {
        // A width of zero means the value 0. It has to leave here, because the sign test below
        // would shift by -1.
        if (bits == 0) return 0;
        const uint32_t raw = UB(bits);
        // The field is two's complement in its own width, so a set top bit is copied into the bits
        // above. Five bits 11101 read as 29, and 29 with all higher bits set is -3. A full 32-bit
        // field needs no extension, and 1u << 32 would be undefined.
        if (bits < 32 && (raw >> (bits - 1)) & 1u) return static_cast<int32_t>(raw | ~((1u << bits) - 1u));
        return static_cast<int32_t>(raw);
    }
    // Drops the rest of the current byte.
    void Align() { count_ = 0; }
    bool ok() const { return ok_ && bytes_.ok(); }

private:
    win::ByteCursor& bytes_;
    uint8_t byte_ = 0;
    int count_ = 0;
    bool ok_ = true;
};

// Scales are 16.16 fixed point, so 65536 is 1.0 and the defaults are the identity. hasScale keeps
// a missing scale apart from a written 1.0, which the summary prints differently.
struct Matrix {
    bool hasScale = false;
    int32_t scaleX = 65536, scaleY = 65536, translateX = 0, translateY = 0;
};

// The factors are 8.8 fixed point: 256 leaves a channel unchanged, 128 halves it. Without multiply
// terms the defaults stay in place.
struct ColorTransform {
    bool hasMultiply = false;
    int32_t red = 256, green = 256, blue = 256, alpha = 256;
};

// bits is the field width the four values were stored with, kept because the header line prints
// it.
struct Rect {
    int bits = 0;
    int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// An optional field is set exactly when its bit in flags was set, so an absent ratio differs from
// a ratio of 0.
struct Place {
    uint8_t flags = 0;
    uint16_t depth = 0;
    bool move = false;
    std::optional<uint16_t> character;
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> colorTransform;
    std::optional<uint16_t> ratio, clipDepth;
};

struct ButtonRecord {
    uint8_t states = 0;
    uint16_t character = 0, depth = 0;
    Matrix matrix;
    ColorTransform colorTransform;
};

// One struct serves all tag kinds: a reader fills the fields of its own kind and the others keep
// their defaults. body holds the raw bytes, except for DefineBitsJPEG2, where the reader stores
// the image data without its framing markers.
struct Tag {
    uint16_t code = 0;
    uint32_t length = 0;
    std::string name;
    std::string line;  // the summary
    uint16_t id = 0;   // of a defining tag
    std::optional<Place> place;
    uint16_t removedDepth = 0;
    std::string label;
    std::vector<std::string> actions;
    std::vector<uint8_t> body;
    // DefineShape, DefineShape3
    Rect bounds;
    std::vector<std::string> records;  // "M x y f1 l", "E dx dy", "C cx cy ax ay"
    std::vector<std::string> fills;    // "solid r g b a", "bitmap id scaleX scaleY"
    std::vector<uint16_t> lineWidths;
    // DefineButton2
    std::vector<ButtonRecord> buttonRecords;
    uint16_t condition = 0;
    uint8_t buttonFlags = 0;
};

// ok turns true only as the last step of Walk. After a failure, error says why and tags still
// holds the tags that were accepted before it. The header values are stored as read.
struct Movie {
    bool ok = false;
    std::string error;
    std::string signature;
    int version = 0;
    uint32_t fileLength = 0;
    Rect frame;
    uint16_t rate = 0;  // 8.8
    uint16_t frameCount = 0;
    std::vector<Tag> tags;  // without End
    bool sawEnd = false;

    // The order of the fields must match the header print in the yaswfp script. That script prints
    // a constant 31 where frame.bits stands here, so the two lines agree only for a frame stored
    // in 31-bit fields.
    std::string HeaderLine() const {
        return signature + " " + std::to_string(version) + " " + std::to_string(fileLength) + " " +
               std::to_string(frame.bits) + " " + std::to_string(frame.xMin) + " " + std::to_string(frame.xMax) + " " +
               std::to_string(frame.yMin) + " " + std::to_string(frame.yMax) + " " + std::to_string(rate) + " " +
               std::to_string(frameCount);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines{HeaderLine()};
        for (const Tag& tag : tags) lines.push_back(tag.line);
        return lines;
    }
    size_t Count(uint16_t code) const {
        size_t n = 0;
        for (const Tag& tag : tags) n += tag.code == code;
        return n;
    }
};

namespace detail {

inline std::string Opt(const std::optional<uint16_t>& value) { return value ? std::to_string(*value) : "-"; }

// ok is only ever cleared here, never set, so a caller can pass one flag through several readers
// and test it at the end. The 5-bit width is at most 31, which keeps SB within its range.
inline Rect ReadRect(win::ByteCursor& in, bool& ok) {
    BitReader bits(in);
    Rect r;
    r.bits = static_cast<int>(bits.UB(5));
    r.xMin = bits.SB(r.bits);
    r.xMax = bits.SB(r.bits);
    r.yMin = bits.SB(r.bits);
    r.yMax = bits.SB(r.bits);
    ok = ok && bits.ok();
    return r;
}

inline Matrix ReadMatrix(win::ByteCursor& in, bool& ok) {
    BitReader bits(in);
    Matrix m;
    // The scale pair and the translation pair carry separate widths, so n is read again for the
    // translation.
    m.hasScale = bits.UB(1);
    if (m.hasScale) {
        const int n = static_cast<int>(bits.UB(5));
        m.scaleX = bits.SB(n);
        m.scaleY = bits.SB(n);
    }
    // The rotation fields are not read either, so the values after this point would be misplaced,
    // but the cleared flag already fails the tag.
    if (bits.UB(1)) ok = false;  // rotation is never written
    const int n = static_cast<int>(bits.UB(5));
    m.translateX = bits.SB(n);
    m.translateY = bits.SB(n);
    ok = ok && bits.ok();
    return m;
}

inline ColorTransform ReadColorTransform(win::ByteCursor& in, bool& ok) {
    BitReader bits(in);
    ColorTransform c;
    // The add flag comes before the multiply flag, and one 4-bit width serves all four factors.
    // Alpha is read every time, as both callers hold the form with alpha.
    const bool hasAdd = bits.UB(1);
    c.hasMultiply = bits.UB(1);
    const int n = static_cast<int>(bits.UB(4));
    if (c.hasMultiply) {
        c.red = bits.SB(n);
        c.green = bits.SB(n);
        c.blue = bits.SB(n);
        c.alpha = bits.SB(n);
    }
    if (hasAdd) ok = false;  // never written
    ok = ok && bits.ok();
    return c;
}

// A missing matrix gives "-", one without scale gives "-,-,40,60" and one with scale gives
// "65536,65536,40,60". The script's matrix() has to produce the same text.
inline std::string MatrixText(const std::optional<Matrix>& m) {
    if (!m) return "-";
    return (m->hasScale ? std::to_string(m->scaleX) + "," + std::to_string(m->scaleY) : std::string("-,-")) + "," +
           std::to_string(m->translateX) + "," + std::to_string(m->translateY);
}

// "-" means the tag has no transform at all, "none" that it has one without multiply terms.
inline std::string ColorText(const std::optional<ColorTransform>& c) {
    if (!c) return "-";
    if (!c->hasMultiply) return "none";
    return std::to_string(c->red) + "," + std::to_string(c->green) + "," + std::to_string(c->blue) + "," +
           std::to_string(c->alpha);
}

// The text ends at a zero byte, which is consumed but not returned. Reaching the end of the cursor
// first is a failure, not a shorter string. The bytes are kept undecoded.
inline std::optional<std::string> ReadString(win::ByteCursor& in) {
    std::string text;
    for (;;) {
        const auto c = in.u8();
        if (!c) return std::nullopt;
        if (*c == 0) return text;
        text.push_back(static_cast<char>(*c));
    }
}

// Reads up to and including the zero action that closes the list; running out of bytes before it
// is a failure. Codes below 0x80 stand alone, while the others are followed by a 16-bit length and
// a payload.
inline bool ReadActions(win::ByteCursor& in, std::vector<std::string>& out) {
    for (;;) {
        const auto code = in.u8();
        if (!code) return false;
        if (*code == 0) return true;
        if (*code < 0x80) {
            switch (*code) {
            case 0x06: out.push_back("Play"); break;
            case 0x07: out.push_back("Stop"); break;
            case 0x1C: out.push_back("GetVariable"); break;
            case 0x1D: out.push_back("SetVariable"); break;
            default: return false;
            }
            continue;
        }
        const auto length = in.u16();
        if (!length) return false;
        // The payload gets its own cursor before the main one skips over it, because sub starts
        // from the current position. The skip then refuses a length that runs past the end.
        win::ByteCursor payload = in.sub(in.position(), *length);
        if (!in.skip(*length)) return false;
        if (*code == 0x81) {
            const auto frame = payload.u16();
            if (!frame) return false;
            out.push_back("GotoFrame:" + std::to_string(*frame));
        } else if (*code == 0x9F) {
            const auto flags = payload.u8();
            // Only bit 0, the play flag, may be set, so the output is GotoFrame2:0 or
            // GotoFrame2:1.
            if (!flags || (*flags & ~1u)) return false;  // no scene bias
            out.push_back("GotoFrame2:" + std::to_string(*flags & 1u));
        } else if (*code == 0x96) {
            // One push action may carry several strings, and each becomes an entry of its own. The
            // script prints one entry for an action, so the summaries match when each push holds a
            // single string.
            while (!payload.empty()) {
                const auto type = payload.u8();
                if (!type || *type != 0) return false;  // strings only
                const auto text = ReadString(payload);
                if (!text) return false;
                out.push_back("Push:" + *text);
            }
        } else {
            return false;
        }
        // A payload longer than its fields fails here, just as Walk fails a tag with bytes left
        // over.
        if (!payload.empty()) return false;
    }
}

inline std::string Join(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? separator : "") + parts[i];
    return text;
}

// Short reads are replaced by default values on the way, so success also depends on Walk testing
// the cursor's ok() after this returns.
inline bool ReadShape(win::ByteCursor& in, Tag& tag, bool withAlpha) {
    bool ok = true;
    tag.id = in.u16().value_or(0);
    tag.bounds = ReadRect(in, ok);
    const auto readColor = [&](std::string& text) {
        const int n = withAlpha ? 4 : 3;
        for (int i = 0; i < n; ++i) text += " " + std::to_string(in.u8().value_or(0));
        // Colours without alpha are given an opaque 255, so fills has the same "solid r g b a"
        // form for both shape tags.
        if (!withAlpha) text += " 255";
    };
    const auto fillCount = in.u8().value_or(0xFF);
    // 0xFF announces an extended 16-bit count, which is not accepted. A missing count byte takes
    // the same way out.
    if (fillCount == 0xFF) return false;
    for (int i = 0; i < fillCount && ok; ++i) {
        const auto type = in.u8().value_or(0xFF);
        if (type == 0x00) {
            std::string text = "solid";
            readColor(text);
            tag.fills.push_back(text);
        } else if (type == 0x41) {
            const uint16_t bitmap = in.u16().value_or(0);
            const Matrix m = ReadMatrix(in, ok);
            tag.fills.push_back("bitmap " + std::to_string(bitmap) + " " + std::to_string(m.scaleX) + " " +
                                std::to_string(m.scaleY));
        } else {
            return false;
        }
    }
    const auto lineCount = in.u8().value_or(0xFF);
    if (lineCount == 0xFF) return false;
    for (int i = 0; i < lineCount; ++i) {
        tag.lineWidths.push_back(in.u16().value_or(0));
        std::string ignored;
        // The line colour is not kept, but its three or four bytes must be consumed to reach the
        // next width.
        readColor(ignored);
    }
    // One BitReader spans all the shape records, because they follow each other without byte
    // alignment. A new one for each record would lose the bits left in the current byte. The two
    // index widths stay valid to the end, since a record with new styles is refused.
    BitReader bits(in);
    const int fillBits = static_cast<int>(bits.UB(4)), lineBits = static_cast<int>(bits.UB(4));
    for (;;) {
        // Past the end UB returns zeros, so the state is checked before each record. The cap
        // bounds the work and memory spent on one shape.
        if (!bits.ok() || tag.records.size() > 100000) return false;
        if (bits.UB(1)) {
            const bool straight = bits.UB(1);
            // The stored width is two less than the real one, so the 4-bit field covers widths
            // from 2 to 17.
            const int n = static_cast<int>(bits.UB(4)) + 2;
            if (straight) {
                int32_t dx = 0, dy = 0;
                // The first flag marks a general line with both deltas. Otherwise a second flag
                // picks a vertical line (dy only) or a horizontal one (dx only), and the other
                // delta stays 0.
                if (bits.UB(1)) {
                    dx = bits.SB(n);
                    dy = bits.SB(n);
                } else if (bits.UB(1)) {
                    dy = bits.SB(n);
                } else {
                    dx = bits.SB(n);
                }
                tag.records.push_back("E " + std::to_string(dx) + " " + std::to_string(dy));
            } else {
                // The declarators are evaluated from left to right, which fixes the read order. As
                // arguments of a single call, the four reads would have no guaranteed order.
                const int32_t cx = bits.SB(n), cy = bits.SB(n), ax = bits.SB(n), ay = bits.SB(n);
                tag.records.push_back("C " + std::to_string(cx) + " " + std::to_string(cy) + " " + std::to_string(ax) +
                                      " " + std::to_string(ay));
            }
            continue;
        }
        const bool newStyles = bits.UB(1), line = bits.UB(1), fill1 = bits.UB(1), fill0 = bits.UB(1),
                   moveTo = bits.UB(1);
        // A style record with no flag set ends the shape. It is not added to records.
        if (!newStyles && !line && !fill1 && !fill0 && !moveTo) break;
        if (newStyles) return false;  // never written
        // The text is M, then x and y if the record moves, then fill0, fill1 and line, with "-"
        // for a style left as it was: "M 0 0 - 1 1" moves to the origin and sets fill1 and line.
        std::string text = "M";
        if (moveTo) {
            const int n = static_cast<int>(bits.UB(5));
            const int32_t x = bits.SB(n), y = bits.SB(n);
            text += " " + std::to_string(x) + " " + std::to_string(y);
        }
        const auto style = [&](bool present, int n, unsigned count) {
            if (!present) return std::string(" -");
            const uint32_t index = bits.UB(n);
            // Indices start at 1 and 0 means no style, so with two fills 0, 1 and 2 are valid and
            // 3 fails the shape.
            if (index > count) ok = false;
            return " " + std::to_string(index);
        };
        // The calls read from the stream, so their order matters: fill0 comes before fill1 here,
        // although the flags above hold fill1 first.
        text += style(fill0, fillBits, fillCount);
        text += style(fill1, fillBits, fillCount);
        text += style(line, lineBits, lineCount);
        tag.records.push_back(text);
    }
    tag.line = tag.name + " id=" + std::to_string(tag.id) + " bounds=" + std::to_string(tag.bounds.xMin) + "," +
               std::to_string(tag.bounds.xMax) + "," + std::to_string(tag.bounds.yMin) + "," +
               std::to_string(tag.bounds.yMax) + " fills=" + std::to_string(tag.fills.size()) +
               " lines=" + std::to_string(tag.lineWidths.size()) + " records=" + std::to_string(tag.records.size());
    return ok && bits.ok();
}

using Reader = std::function<bool(win::ByteCursor&, Tag&)>;

// A reader must consume the whole body, set line, and return false on content it does not accept.
struct TagKind {
    const char* name;
    Reader read;
};

// The table is built once, on first use. Codes that are not in it make Walk fail, End being
// handled there. A new entry also needs a branch in the yaswfp script, which otherwise prints
// "unread" for the tag.
inline const std::map<uint16_t, TagKind>& Kinds() {
    static const std::map<uint16_t, TagKind> kinds{
        {1, {"ShowFrame", [](win::ByteCursor&, Tag& t) { t.line = t.name; return true; }}},
        {2, {"DefineShape", [](win::ByteCursor& in, Tag& t) { return ReadShape(in, t, false); }}},
        {9, {"SetBackgroundColor",
             [](win::ByteCursor& in, Tag& t) {
                 const auto r = in.u8(), g = in.u8(), b = in.u8();
                 if (!r || !g || !b) return false;
                 t.line = t.name + " " + std::to_string(*r) + "," + std::to_string(*g) + "," + std::to_string(*b);
                 return true;
             }}},
        {12, {"DoAction",
              [](win::ByteCursor& in, Tag& t) {
                  if (!ReadActions(in, t.actions)) return false;
                  t.line = t.name + " " + Join(t.actions, " ");
                  return true;
              }}},
        {21, {"DefineBitsJPEG2",
              [](win::ByteCursor& in, Tag& t) {
                  const auto id = in.u16();
                  const auto rest = in.bytes(in.remaining());
                  if (!id || !rest) return false;
                  t.id = *id;
                  static constexpr uint8_t kStart[] = {0xFF, 0xD9, 0xFF, 0xD8}, kEnd[] = {0xFF, 0xD9};
                  // The size test comes first because the comparisons read four bytes at the front
                  // and two at the back. With 106 bytes of data, the body keeps 100, the same
                  // number the script gets by subtracting 6.
                  if (rest->size() < 6 || !std::equal(kStart, kStart + 4, rest->begin()) ||
                      !std::equal(kEnd, kEnd + 2, rest->end() - 2))
                      return false;
                  t.body.assign(rest->begin() + 4, rest->end() - 2);  // the JPEG stream
                  t.line = t.name + " id=" + std::to_string(t.id) + " jpeg=" + std::to_string(t.body.size());
                  return true;
              }}},
        {26, {"PlaceObject2",
              [](win::ByteCursor& in, Tag& t) {
                  Place p;
                  bool ok = true;
                  p.flags = in.u8().value_or(0);
                  if (p.flags & 0xA0) return false;  // clip actions and names are never written
                  p.depth = in.u16().value_or(0);
                  p.move = p.flags & 0x01;
                  // The optional fields follow in this fixed order, whichever are present. Flags
                  // 0x06 give a new character with a matrix; 0x05 moves what is already at the
                  // depth and has only a matrix.
                  if (p.flags & 0x02) p.character = in.u16().value_or(0);
                  if (p.flags & 0x04) p.matrix = ReadMatrix(in, ok);
                  if (p.flags & 0x08) p.colorTransform = ReadColorTransform(in, ok);
                  if (p.flags & 0x10) p.ratio = in.u16().value_or(0);
                  if (p.flags & 0x40) p.clipDepth = in.u16().value_or(0);
                  t.line = t.name + " depth=" + std::to_string(p.depth) + " move=" + std::to_string(p.move) +
                           " char=" + Opt(p.character) + " matrix=" + MatrixText(p.matrix) +
                           " cx=" + ColorText(p.colorTransform) + " ratio=" + Opt(p.ratio) + " clip=" + Opt(p.clipDepth);
                  t.place = p;
                  return ok;
              }}},
        {28, {"RemoveObject2",
              [](win::ByteCursor& in, Tag& t) {
                  const auto depth = in.u16();
                  if (!depth) return false;
                  t.removedDepth = *depth;
                  t.line = t.name + " depth=" + std::to_string(*depth);
                  return true;
              }}},
        {32, {"DefineShape3", [](win::ByteCursor& in, Tag& t) { return ReadShape(in, t, true); }}},
        {34, {"DefineButton2",
              [](win::ByteCursor& in, Tag& t) {
                  bool ok = true;
                  t.id = in.u16().value_or(0);
                  t.buttonFlags = in.u8().value_or(0xFF);
                  // The offset counts from its own first byte, so that position is noted before
                  // reading it.
                  const size_t offsetAt = in.position();
                  const auto offset = in.u16();
                  if (!offset || t.buttonFlags > 1) return false;
                  std::vector<std::string> records;
                  for (;;) {
                      const auto states = in.u8();
                      if (!states) return false;
                      if (*states == 0) break;
                      if (*states & 0xF0) return false;
                      ButtonRecord r;
                      r.states = *states;
                      r.character = in.u16().value_or(0);
                      r.depth = in.u16().value_or(0);
                      r.matrix = ReadMatrix(in, ok);
                      r.colorTransform = ReadColorTransform(in, ok);
                      t.buttonRecords.push_back(r);
                      records.push_back(std::to_string(r.states) + ":" + std::to_string(r.character) + ":" +
                                        std::to_string(r.depth) + ":" + ColorText(r.colorTransform));
                  }
                  // If the records and their closing zero take 20 bytes, the offset must be 22, as
                  // its own two bytes count. An offset of 0, for a button without actions, can
                  // never match.
                  if (in.position() != offsetAt + *offset) return false;
                  const auto next = in.u16();
                  const auto low = in.u8(), high = in.u8();
                  // A size of 0 marks the last action block, so exactly one block is accepted.
                  if (!next || *next != 0 || !low || !high) return false;
                  // The low byte comes first: 0x08 then 0x00 gives 8. The script builds the same
                  // word from the separate condition flags.
                  t.condition = static_cast<uint16_t>(*low | (*high << 8));
                  if (!ReadActions(in, t.actions)) return false;
                  t.line = t.name + " id=" + std::to_string(t.id) + " records=" + Join(records, ",") + " cond=" + std::to_string(t.condition) +
                           " actions=" + Join(t.actions, " ");
                  return ok;
              }}},
        {43, {"FrameLabel",
              [](win::ByteCursor& in, Tag& t) {
                  const auto name = ReadString(in);
                  if (!name) return false;
                  t.label = *name;
                  t.line = t.name + " " + *name;
                  return true;
              }}},
    };
    return kinds;
}

}  // namespace detail

inline Movie Walk(std::span<const uint8_t> file) {
    Movie movie;
    // Returns a copy of the movie as filled so far, so a test can see how far the walk came.
    const auto fail = [&movie](std::string why) {
        movie.ok = false;
        movie.error = std::move(why);
        return movie;
    };
    win::ByteCursor in(file);
    const auto signature = in.bytes(3);
    const auto version = in.u8();
    const auto length = in.u32();
    if (!signature || !version || !length) return fail("short header");
    movie.signature.assign(signature->begin(), signature->end());
    movie.version = *version;
    movie.fileLength = *length;
    bool ok = true;
    movie.frame = detail::ReadRect(in, ok);
    const auto rate = in.u16();
    const auto frames = in.u16();
    if (!ok || !rate || !frames) return fail("short header");
    movie.rate = *rate;
    movie.frameCount = *frames;
    while (!in.empty()) {
        const auto word = in.u16();
        if (!word) return fail("short tag header");
        Tag tag;
        // The upper 10 bits are the code and the lower 6 the length: 0x0243 is code 9 with 3
        // bytes. A length of 63 says that a 32-bit length follows.
        tag.code = static_cast<uint16_t>(*word >> 6);
        tag.length = *word & 0x3F;
        if (tag.length == 0x3F) {
            const auto longLength = in.u32();
            if (!longLength) return fail("short tag header");
            // The long form is for bodies of 63 bytes and more.
            if (*longLength < 0x3F) return fail("long form for a short body");
            tag.length = *longLength;
        }
        auto body = in.bytes(tag.length);
        if (!body) return fail("tag past the end of the file");
        // End is dealt with before the lookup, since the table has no entry for code 0, and it is
        // not added to tags.
        if (tag.code == 0) {
            if (tag.length != 0) return fail("End with a body");
            movie.sawEnd = true;
            break;
        }
        const auto kind = detail::Kinds().find(tag.code);
        if (kind == detail::Kinds().end()) return fail("unknown tag " + std::to_string(tag.code));
        // The name must be set before the reader runs, because the readers begin the summary line
        // with it.
        tag.name = kind->second.name;
        win::ByteCursor bodyCursor(*body);
        if (!kind->second.read(bodyCursor, tag) || !bodyCursor.ok()) return fail("bad " + tag.name);
        if (!bodyCursor.empty()) return fail(tag.name + " body not consumed");
        // Code 21 is left out so that the image data its reader stored is not overwritten with the
        // raw body.
        if (tag.code != 21) tag.body.assign(body->begin(), body->end());
        movie.tags.push_back(std::move(tag));
    }
    if (!movie.sawEnd) return fail("no End tag");
    // The loop stops at the first End, so anything behind it is caught here.
    if (!in.empty()) return fail("bytes after End");
    movie.ok = true;
    return movie;
}

}  // namespace swfwalk
