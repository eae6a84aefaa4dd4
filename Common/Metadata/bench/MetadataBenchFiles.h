// The 1,000-JPEG set of the metadata benchmarks (EXIF with GPS and a Nikon maker note, IPTC, a
// 2 KB XMP packet), made once beside the benchmark program, and the raw read of one file that
// the scan benchmarks of the data layer measure beside theirs.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Foundation/ResourceModule.h"
#include "Metadata/ExifBlock.h"
#include "Metadata/IptcBlock.h"
#include "Metadata/MakerNote.h"
#include "Metadata/MetadataList.h"
#include "Metadata/MetadataStrings.h"
#include "Metadata/XmpMapping.h"

namespace metadata_bench {

namespace fs = std::filesystem;

constexpr int kFiles = 1000;

// The length field is big-endian and counts its own two bytes but not the marker: a body of 300
// bytes gives 302, stored as 01 2E. The body may hold at most 65533 bytes, since a longer one
// would not fit the 16 bits.
inline std::vector<uint8_t> Segment(uint8_t marker, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> s = {0xFF, marker, uint8_t((body.size() + 2) >> 8), uint8_t(body.size() + 2)};
    s.insert(s.end(), body.begin(), body.end());
    return s;
}

// The length is passed because the prefixes contain zero bytes: "Exif" with two zeros is 6, and
// the XMP identifier is 28 characters plus its terminator, 29.
inline std::vector<uint8_t> Prefixed(const char* prefix, size_t n, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out(prefix, prefix + n);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The chain outlives the local table it is built from, and the caller releases it with
// md::FreeExifChain.
inline ExifRawEntry* SampleExif() {
    ExifMetadata t;
    t.AddEntry(new ExifMetadataItem(271, md::kAscii, "NIKON CORPORATION", -1));
    t.AddEntry(new ExifMetadataItem(272, md::kAscii, "NIKON D70", -1));
    t.AddEntry(new ExifMetadataItem(36867, md::kAscii, "2008:01:15 14:30:00", -1));
    auto rational = [&](uint16_t tag, uint32_t n, uint32_t d) {
        auto* e = new ExifMetadataItem(tag, md::kRational);
        e->SetRational(n, d);
        t.AddEntry(e);
    };
    rational(33434, 1, 250);
    rational(33437, 28, 10);
    rational(37386, 35, 1);
    auto* flash = new ExifMetadataItem(37385, md::kShort);
    flash->SetShort(0x19);
    t.AddEntry(flash);
    auto* latitude = new ExifMetadataItem(0xB002, md::kRational);
    // 48/1 degrees, 5123/100 = 51.23 minutes and 0/1 seconds. The zero letter keeps the count at
    // three rationals; the reference goes into its own tag, 0xB001.
    latitude->SetGpsCoordinate(48, 1, 5123, 100, 0, 1, 0);
    t.AddEntry(latitude);
    t.AddEntry(new ExifMetadataItem(0xB001, md::kAscii, "N", -1));
    auto* longitude = new ExifMetadataItem(0xB004, md::kRational);
    longitude->SetGpsCoordinate(2, 1, 1767, 100, 0, 1, 0);
    t.AddEntry(longitude);
    t.AddEntry(new ExifMetadataItem(0xB003, md::kAscii, "E", -1));
    // A Nikon type 3 note: ISO, white balance and lens.
    const uint8_t note[] = {'N', 'i', 'k', 'o', 'n', 0, 2, 0x10, 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8,
                            0, 3,                                               // three entries
                            0, 2, 0, 3, 0, 0, 0, 2, 0, 0, 1, 0x90,              // ISO 0, 400
                            0, 5, 0, 2, 0, 0, 0, 4, 'A', 'U', 'T', 0,           // white balance
                            0, 0x84, 0, 5, 0, 0, 0, 4, 0, 0, 0, 50,             // lens at 50
                            0, 0, 0, 0,                                         // next directory
                            0, 0, 0, 18, 0, 0, 0, 1, 0, 0, 0, 55, 0, 0, 0, 1,
                            0, 0, 0, 35, 0, 0, 0, 10, 0, 0, 0, 56, 0, 0, 0, 10};
    // Offsets inside the note count from its own "MM" header at byte 10, so they hold wherever the
    // writer places it. The lens entry's 50 means byte 60 of the array, where 18/1, 55/1, 35/10
    // and 56/10 begin.
    t.AddEntry(new ExifMetadataItem(37500, md::kUndefined, note, sizeof note));
    // The entries were added out of order (0xB002 before 0xB001, 37500 last), while the table is
    // meant to be sorted by tag.
    t.Sort();
    return t.BuildRawChain();
}

// The three keywords share one record, and the records are linked in rising key order; the caller
// frees the chain from its head.
inline IptcRawRecord* SampleIptc() {
    const char* keywords[] = {"harbour", "boats", "fog"};
    const char* byline[] = {"Ann Example"};
    const char* caption[] = {"Boats in the harbour at dawn"};
    IptcRawRecord* r = md::NewIptcRecord(md::IptcKey(2, 25), keywords, 3);
    r->next = md::NewIptcRecord(md::IptcKey(2, 80), byline, 1);
    r->next->next = md::NewIptcRecord(md::IptcKey(2, 120), caption, 1);
    return r;
}

// The 1600-character label brings the packet to its size, while the rating, caption and keywords
// give ReadVykFromPacket something to find.
inline std::string SamplePacket() {
    std::string filler(1600, 'x');
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\" xmlns:lumvue=\"" + std::string(md::kLumvueNamespace) +
           "\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" lumvue:rating=\"4\" lumvue:caption=\"Dawn\" xmp:Label=\"" +
           filler + "\"><lumvue:keywords><rdf:Bag><rdf:li>sea</rdf:li><rdf:li>sky</rdf:li></rdf:Bag></lumvue:keywords>"
           "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

inline const std::vector<std::string>& Files() {
    static const std::vector<std::string> files = [] {
        // Taken from the running program's path, so the set is found again from any working
        // directory.
        const fs::path dir = fs::canonical("/proc/self/exe").parent_path() / "metadata-bench";
        std::vector<std::string> names;
        for (int i = 0; i < kFiles; ++i) names.push_back((dir / ("f" + std::to_string(i) + ".jpg")).string());
        // The last name stands for the whole set because it is written last: a run broken off
        // earlier lacks f999.jpg and starts again. Existing files are reused as they are, so a
        // change to the samples shows only once the directory is deleted.
        if (fs::exists(names.back())) return names;
        fs::create_directories(dir);
        const fs::path pgm = dir / "in.pgm", plain = dir / "plain.jpeg";
        // A grey 8 by 8 picture. The temporary stream closes at the end of the statement, so the
        // bytes are on file before cjpeg opens it.
        std::ofstream(pgm, std::ios::binary) << "P5\n8 8\n255\n" << std::string(64, '\x80');
        if (std::system(("cjpeg -outfile '" + plain.string() + "' '" + pgm.string() + "'").c_str()) != 0) return names;
        std::ifstream in(plain, std::ios::binary);
        const std::vector<uint8_t> jpeg{std::istreambuf_iterator<char>(in), {}};
        ExifRawEntry* exif = SampleExif();
        IptcRawRecord* iptc = SampleIptc();
        const std::string packet = SamplePacket();
        std::vector<uint8_t> out = {0xFF, 0xD8};
        for (const auto& s : {Segment(0xE1, Prefixed("Exif\0\0", 6, md::WriteExifBlock(exif))),
                              Segment(0xE1, Prefixed("http://ns.adobe.com/xap/1.0/", 29,
                                                     std::vector<uint8_t>(packet.begin(), packet.end()))),
                              Segment(0xED, md::ReplaceIptcInPhotoshop(nullptr, 0, md::WriteIptcBlock(iptc)))})
            out.insert(out.end(), s.begin(), s.end());
        // The start marker is already in `out`, so the picture's own two bytes are skipped; the
        // metadata segments thus stand between the marker and the rest of the JPEG.
        out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
        md::FreeExifChain(exif);
        md::FreeIptcChain(iptc);
        for (const std::string& name : names)
            std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        return names;
    }();
    return files;
}

// One module shared by all threads and never deleted; later calls only read the pointer.
inline const ResourceModule* Strings() {
    static ResourceModule* module = [] {
        auto* m = new ResourceModule;
        AddMetadataStrings(*m);
        return m;
    }();
    return module;
}

// Everything we read of one file: the blocks, the tables, the maker note, the own fields and the
// display text of every tag.
inline size_t ReadOurs(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    size_t work = 0;
    // Begins behind the two-byte start marker and ends at the scan data (0xDA), at a byte that is
    // no marker, or when under four bytes remain. An empty file gives 0.
    for (size_t at = 2; at + 4 <= b.size() && b[at] == 0xFF && b[at + 1] != 0xDA;) {
        const size_t length = size_t(b[at + 2]) << 8 | b[at + 3];
        // A segment that claims more than the file holds ends the walk, keeping what was counted
        // so far.
        if (at + 2 + length > b.size()) break;
        const uint8_t* body = &b[at + 4];
        const size_t n = length - 2;
        if (b[at + 1] == 0xE1 && n > 6 && std::memcmp(body, "Exif\0\0", 6) == 0) {
            ExifRawEntry* chain = nullptr;
            md::ReadExifBlock(body, n, &chain);
            ExifMetadata table(chain);
            // The table holds its own copies of the entries, so the chain can go before they are
            // formatted.
            md::FreeExifChain(chain);
            for (size_t i = 0; i < table.GetCount(); ++i) work += table.GetAt(i)->FormatValue(Strings()).size();
            std::vector<std::wstring> labels, values;
            md::DecodeMakerNote(table, 0, labels, values, Strings(), true);
            work += labels.size();
        } else if (b[at + 1] == 0xE1 && n > 29 && std::memcmp(body, "http://ns.adobe.com/xap/1.0/", 29) == 0) {
            // The view starts behind the 29-byte identifier and points into the file's bytes
            // without copying the packet.
            if (CVykMetadataItem* own = md::ReadVykFromPacket(std::string_view(reinterpret_cast<const char*>(body + 29), n - 29))) {
                ++work;
                own->Release();
            }
        } else if (b[at + 1] == 0xED) {
            size_t iptcLength = 0;
            // The result points into `body`, so it is good only while the file's bytes live.
            if (const uint8_t* iptc = md::FindIptcInPhotoshop(body, n, &iptcLength)) {
                IptcRawRecord* chain = nullptr;
                md::ReadIptcBlock(iptc, iptcLength, &chain);
                work += chain ? 1 : 0;
                md::FreeIptcChain(chain);
            }
        }
        // The length leaves out the two marker bytes, so a length of 302 moves on by 304.
        at += 2 + length;
    }
    return work;
}

}  // namespace metadata_bench
