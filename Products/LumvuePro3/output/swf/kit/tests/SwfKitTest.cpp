// The SWF kit's bit fields, records and tag headers against bytes worked out by hand from the
// published format, and its file pieces against the files they name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "SwfKit/SwfRecords.h"
#include "SwfKit/SwfStream.h"
#include "SwfKit/SwfTags.h"

namespace SwfKitTest_cpp {
namespace {

using Bytes = std::vector<uint8_t>;

// Calls on a fresh stream and the exact bytes they must leave; `ok` is false where the stream must
// also be marked as failed.
struct WriteCase {
    const char* what;
    std::function<void(SwfStream&)> write;
    Bytes bytes;
    bool ok = true;
};

// Failing cases compare bytes as well, which pins down what still goes out after an overflow: 4
// needs four signed bits, so in three it leaves 100, padded to 0x80.
TEST(SwfKit, FieldsAndRecordsPackAsTheFormatSays) {
    // In "fields across bytes", 1, then 111111110 for -2, then 11 make 11111111 1011, padded to FF
    // B0. In "curve too long", 70000 needs 18 bits, and 18 - 2 = 16 does not fit the four-bit
    // count.
    const WriteCase cases[] = {
        {"UB 5 then align", [](SwfStream& s) { s.WriteUB(31, 5); }, {0xF8}},
        {"SB -1 in 3", [](SwfStream& s) { s.WriteSB(-1, 3); }, {0xE0}},
        {"fields across bytes", [](SwfStream& s) { s.WriteUB(1, 1); s.WriteSB(-2, 9); s.WriteUB(3, 2); }, {0xFF, 0xB0}},
        {"bytes align first", [](SwfStream& s) { s.WriteUB(1, 1); s.WriteU16(0x1234); }, {0x80, 0x34, 0x12}},
        {"UB too large", [](SwfStream& s) { s.WriteUB(8, 3); }, {0x00}, false},
        {"SB too large", [](SwfStream& s) { s.WriteSB(4, 3); }, {0x80}, false},
        {"string", [](SwfStream& s) { s.WriteString("ab"); }, {'a', 'b', 0}},
        {"empty RECT", [](SwfStream& s) { SwfRect{}.Write(s); }, {0x00}},
        // 5-bit count 14, then 0, 8000, 0, 8000 in 14 bits.
        {"RECT", [](SwfStream& s) { SwfRect{0, 8000, 0, 8000}.Write(s); }, {0x70, 0x00, 0x0F, 0xA0, 0x00, 0x00, 0xFA, 0x00}},
        {"translate 0", [](SwfStream& s) { SwfMatrix::Translate(0, 0).Write(s); }, {0x00}},
        // no scale, no rotation, 6 bits: 20, -20.
        {"translate", [](SwfStream& s) { SwfMatrix::Translate(20, -20).Write(s); }, {0x0C, 0xA5, 0x80}},
        // scale 2.0 and 1.0 in 19 bits, no rotation, no translation bits.
        {"scaled", [](SwfStream& s) { SwfMatrix::Scaled(131072, 65536, 0, 0).Write(s); },
         {0xCD, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00}},
        // not an edge, a move only, in one bit each even to (0, 0).
        {"move to origin", [](SwfStream& s) { SwfStyleChange::MoveTo(0, 0, -1, -1)->Write(s, 0, 0); }, {0x04, 0x20}},
        {"empty colour transform", [](SwfStream& s) { SwfColorTransform::Empty().Write(s); }, {0x00}},
        // multiply, 9 bits: 255, 255, 255, 84.
        {"alpha", [](SwfStream& s) { SwfColorTransform::Multiply(255, 255, 255, 84).Write(s); },
         {0x65, 0xFE, 0xFF, 0x7F, 0x95, 0x00}},
        // edge, straight, 5 bits (3), horizontal, 10.
        {"horizontal edge", [](SwfStream& s) { SwfStraightEdge(10, 0).Write(s, 0, 0); s.Align(); }, {0xCC, 0x50}},
        {"vertical edge", [](SwfStream& s) { SwfStraightEdge(0, -3).Write(s, 0, 0); s.Align(); }, {0xC5, 0xA0}},
        {"general edge", [](SwfStream& s) { SwfStraightEdge(1, -1).Write(s, 0, 0); s.Align(); }, {0xC2, 0xE0}},
        // Two parts of 50000 in 17 bits: 25 bits each.
        {"long edge in parts", [](SwfStream& s) { SwfStraightEdge(100000, 0).Write(s, 0, 0); s.Align(); },
         {0xFC, 0x61, 0xA8, 0x7E, 0x30, 0xD4, 0x00}},
        {"curve too long", [](SwfStream& s) { SwfCurvedEdge(70000, 0, 0, 0).Write(s, 0, 0); s.Align(); },
         {0x81, 0x11, 0x70, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, false},
    };
    for (const WriteCase& c : cases) {
        SwfStream stream;
        c.write(stream);
        // Some cases end inside a byte; the waiting bits reach the buffer only through this call.
        stream.Align();
        EXPECT_EQ(stream.Buffer(), c.bytes) << c.what;
        EXPECT_EQ(stream.ok(), c.ok) << c.what;
    }
}

// Negative values reach one further than positive ones in the same width: -128 has the magnitude
// bits of 127, seven plus the sign, while 128 needs eight plus the sign.
TEST(SwfKit, BitCountsIncludeTheSign) {
    const std::pair<int64_t, int> cases[] = {{0, 0}, {1, 2}, {-1, 1}, {-2, 2}, {127, 8}, {-128, 8}, {128, 9}, {65535, 17}};
    for (const auto& [value, bits] : cases) EXPECT_EQ(SwfSignedBits(value), bits) << value;
}

// The two lengths sit on either side of the limit. The header word is stored low byte first: 43 <<
// 6 | 62 is 0x0AFE, so FE comes before 0A.
TEST(SwfKit, TagHeadersAreShortUnder63Bytes) {
    // A label of n characters has a body of n + 1 bytes.
    const std::pair<size_t, Bytes> cases[] = {
        {61, {0xFE, 0x0A}},                    // 43 << 6 | 62
        {62, {0xFF, 0x0A, 0x3F, 0x00, 0x00, 0x00}},  // long form, length 63
    };
    for (const auto& [characters, header] : cases) {
        SwfStream stream;
        SwfFrameLabel(std::string(characters, 'x')).Write(stream);
        EXPECT_EQ(Bytes(stream.Buffer().begin(), stream.Buffer().begin() + long(header.size())), header) << characters;
        // The 1 is the label's closing null: 2 + 61 + 1 = 64 in the short form, 6 + 62 + 1 = 69 in
        // the long one.
        EXPECT_EQ(stream.Length(), header.size() + characters + 1);
    }
}

TEST(SwfKit, FilePiecesAreStreamedAtTheirPlaceWhileTheyKeepTheirLength) {
    ScratchFolder folder;
    const auto piece = folder.Write("piece.bin", "PIECE");
    // `change` runs after the piece is added and before the stream is written, the span in which a
    // file can stop matching its recorded length.
    struct Case {
        const char* what;
        // Includes the string's closing null, so it must be at least 1: at 0, the `before - 1`
        // below would wrap round.
        size_t before;  // stream bytes before the piece
        std::function<void()> change;
        SwfStreamError result;
    };
    // The copy buffer holds 1,048,576 bytes, half of which is 524,288. So 600000 earlier bytes go
    // out in a write of their own, while 3 share one with the piece.
    const Case cases[] = {
        {"as given", 3, [] {}, SwfStreamError::None},
        {"after more than half a copy buffer", 600000, [] {}, SwfStreamError::None},
        {"shorter", 3, [&] { std::filesystem::resize_file(piece, 3); }, SwfStreamError::PieceChanged},
        {"longer", 3, [&] { std::filesystem::resize_file(piece, 9); }, SwfStreamError::PieceChanged},
        {"gone", 3, [&] { std::filesystem::remove(piece); }, SwfStreamError::PieceMissing},
    };
    for (const Case& c : cases) {
        // Cases resize or remove the file, so each starts by putting it back.
        folder.Write("piece.bin", "PIECE");
        SwfStream stream;
        stream.WriteString(std::string(c.before - 1, 'a'));
        stream.AddFilePiece(piece, 5);
        stream.WriteU8('!');
        // Five bytes of the piece and one for the '!': the length counts the piece though its file
        // has not been read.
        EXPECT_EQ(stream.Length(), c.before + 6);
        c.change();
        const auto out = folder.path() / "out.bin";
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(stream.Write(fd), c.result) << c.what;
        ::close(fd);
        // After a failure the output may hold part of the stream, so its bytes are compared only
        // on success.
        if (c.result == SwfStreamError::None) {
            // The null ends the string written before the piece. The explicit 7 is needed because
            // a std::string made from the bare literal would stop at that null and be empty.
            EXPECT_EQ(ReadFileBytes(out), std::string(c.before - 1, 'a') + std::string("\0PIECE!", 7)) << c.what;
        }
    }
}

}  // namespace
}  // namespace SwfKitTest_cpp
