// Parse and write of a camera EXIF block (40 tags, a Canon maker note of 30 entries, a JPEG
// thumbnail) through ExifDirectorySet, beside libexiv2's ExifParser::decode and encode on the
// same bytes in the same run.
#include <benchmark/benchmark.h>

#include <exiv2/exiv2.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "Metadata/ExifDirectorySet.h"

namespace {

using md::ExifDirectorySet;

// The TIFF bytes of the block (no "Exif" prefix).
const std::vector<uint8_t>& CameraBlock() {
    // Built on the first call and kept, so both benchmarks read the same bytes; each makes that
    // call ahead of its timed loop.
    static const std::vector<uint8_t> block = [] {
        ExifDirectorySet set;
        auto ascii = [&](uint16_t tag, const std::string& text) {
            set.AddItem(ExifMetadataItem(tag, md::kAscii, text.c_str(), -1), true, ExifDirectorySet::kByTag);
        };
        ascii(271, "Canon");
        ascii(272, "Canon EOS Benchmark");
        ascii(305, "Firmware 1.0.0");
        ascii(306, "2024:05:06 07:08:09");
        ascii(315, "Benchmark Artist");
        ascii(33432, "Copyright holder");
        ascii(36867, "2024:05:06 07:08:09");
        ascii(36868, "2024:05:06 07:08:09");
        // Tags 33434 to 33437 as tag/100, the first being 33434/100; kByTag puts numbers from
        // 33434 up to 0xB000 in the EXIF directory, while 33432 above stays in the main one.
        for (uint16_t tag = 33434; tag < 33434 + 4; ++tag) {
            ExifMetadataItem r(tag, md::kRational);
            r.SetRational(uint32_t(tag), 100);
            set.AddItem(r, true, ExifDirectorySet::kByTag);
        }
        // The low byte of the tag serves as its value, so 34855 (0x8827) holds 39.
        for (uint16_t tag : {34855, 37377, 37378, 37380, 37381, 37383, 37384, 37385, 37386, 40961, 40962, 40963,
                             41486, 41487, 41488, 41495, 41985, 41986, 41987, 41990}) {
            ExifMetadataItem s(tag, md::kShort);
            s.SetShort(uint16_t(tag & 0xFF));
            set.AddItem(s, true, ExifDirectorySet::kByTag);
        }
        ascii(uint16_t(md::kGpsTagBase + 1), "N");
        ascii(uint16_t(md::kGpsTagBase + 3), "E");
        // Canon note: 30 entries of 16-byte strings inside the note, offsets from an old block at 2000.
        const uint32_t old = 2000, entries = 30;
        // Entry count, 30 entries of 12 bytes, a 4-byte link left zero and the strings: 2 + 360 +
        // 4 + 480 = 846 bytes.
        std::vector<uint8_t> note(2 + 12 * entries + 4 + 16 * entries);
        note[0] = uint8_t(entries);
        for (uint32_t i = 0; i < entries; ++i) {
            uint8_t* e = &note[2 + 12 * i];
            e[0] = uint8_t(i + 1);
            e[2] = md::kAscii;
            e[4] = 16;
            // The first string sits at byte 366 of the note, so its entry says 2366, and the next
            // one 2382. The text has 15 characters and fills its 16 bytes with the terminator.
            const uint32_t at = old + 2 + 12 * entries + 4 + 16 * i;
            std::memcpy(e + 8, &at, 4);
            std::memcpy(&note[2 + 12 * entries + 4 + 16 * i], "maker note text", 16);
        }
        set.AddItem(ExifMetadataItem(37500, md::kUndefined, note.data(), int64_t(note.size())), true,
                    ExifDirectorySet::kExif);
        // The entries count from a note at 2000, so the set must hear the same number; the default
        // of 0 would not match them.
        set.SetMakerNoteOffset(old);
        std::vector<uint8_t> thumbnail(8000, 0x55);
        // Only the JPEG start and end markers are real; the bytes between are filler, enough for
        // code that carries the thumbnail without decoding it.
        thumbnail[0] = 0xFF, thumbnail[1] = 0xD8, thumbnail[7998] = 0xFF, thumbnail[7999] = 0xD9;
        set.SetThumbnail(thumbnail.data(), uint32_t(thumbnail.size()), true, nullptr, nullptr, nullptr);
        return set.WriteTiff(false);
    }();
    return block;
}

void DirectorySetParseAndWrite(benchmark::State& state) {
    const std::vector<uint8_t>& block = CameraBlock();
    for (auto _ : state) {
        // A fresh set in each pass keeps allocation and release of the entries inside the measured
        // time.
        ExifDirectorySet set;
        set.ReadTiff(block.data(), block.size(), true);
        std::vector<uint8_t> out = set.WriteExifSegment(false);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(DirectorySetParseAndWrite);

void Exiv2DecodeAndEncode(benchmark::State& state) {
    const std::vector<uint8_t>& block = CameraBlock();
    for (auto _ : state) {
        Exiv2::ExifData data;
        const Exiv2::ByteOrder order = Exiv2::ExifParser::decode(data, block.data(), uint32_t(block.size()));
        Exiv2::Blob out;
        // With no earlier block given, libexiv2 has nothing to patch in place and builds the whole
        // block anew; the byte order comes from the decode.
        Exiv2::ExifParser::encode(out, nullptr, 0, order, data);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(Exiv2DecodeAndEncode);

}  // namespace
