// Reading all metadata of 1,000 JPEGs (EXIF with GPS and a maker note, IPTC, a 2 KB XMP packet),
// beside libexiv2 in-process and exiftool over the same files; and an XMP merge beside raw
// exempi calls that set the same properties.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <exempi/xmp.h>
#include <exempi/xmpconsts.h>
#include <exiv2/exiv2.hpp>

#include "Foundation/ResourceModule.h"
#include "Metadata/ExifBlock.h"
#include "Metadata/IptcBlock.h"
#include "Metadata/MakerNote.h"
#include "Metadata/MetadataList.h"
#include "Metadata/MetadataStrings.h"
#include "Metadata/XmpMapping.h"
#include "PlugInABI/PlugInCommon.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 1000;

std::vector<uint8_t> Segment(uint8_t marker, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> s = {0xFF, marker, uint8_t((body.size() + 2) >> 8), uint8_t(body.size() + 2)};
    s.insert(s.end(), body.begin(), body.end());
    return s;
}

std::vector<uint8_t> Prefixed(const char* prefix, size_t n, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out(prefix, prefix + n);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

ExifRawEntry* SampleExif() {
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
    t.AddEntry(new ExifMetadataItem(37500, md::kUndefined, note, sizeof note));
    t.Sort();
    return t.BuildRawChain();
}

IptcRawRecord* SampleIptc() {
    const char* keywords[] = {"harbour", "boats", "fog"};
    const char* byline[] = {"Ann Example"};
    const char* caption[] = {"Boats in the harbour at dawn"};
    IptcRawRecord* r = md::NewIptcRecord(md::IptcKey(2, 25), keywords, 3);
    r->next = md::NewIptcRecord(md::IptcKey(2, 80), byline, 1);
    r->next->next = md::NewIptcRecord(md::IptcKey(2, 120), caption, 1);
    return r;
}

std::string SamplePacket() {
    std::string filler(1600, 'x');
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\" xmlns:lumvue=\"" + std::string(md::kLumvueNamespace) +
           "\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" lumvue:rating=\"4\" lumvue:caption=\"Dawn\" xmp:Label=\"" +
           filler + "\"><lumvue:keywords><rdf:Bag><rdf:li>sea</rdf:li><rdf:li>sky</rdf:li></rdf:Bag></lumvue:keywords>"
           "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

const std::vector<std::string>& Files() {
    static const std::vector<std::string> files = [] {
        const fs::path dir = fs::canonical("/proc/self/exe").parent_path() / "metadata-bench";
        std::vector<std::string> names;
        for (int i = 0; i < kFiles; ++i) names.push_back((dir / ("f" + std::to_string(i) + ".jpg")).string());
        if (fs::exists(names.back())) return names;
        fs::create_directories(dir);
        const fs::path pgm = dir / "in.pgm", plain = dir / "plain.jpeg";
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
        out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
        md::FreeExifChain(exif);
        md::FreeIptcChain(iptc);
        for (const std::string& name : names)
            std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        return names;
    }();
    return files;
}

const ResourceModule* Strings() {
    static ResourceModule* module = [] {
        auto* m = new ResourceModule;
        AddMetadataStrings(*m);
        return m;
    }();
    return module;
}

// Everything we read of one file: the blocks, the tables, the maker note, the own fields and the
// display text of every tag.
size_t ReadOurs(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    size_t work = 0;
    for (size_t at = 2; at + 4 <= b.size() && b[at] == 0xFF && b[at + 1] != 0xDA;) {
        const size_t length = size_t(b[at + 2]) << 8 | b[at + 3];
        if (at + 2 + length > b.size()) break;
        const uint8_t* body = &b[at + 4];
        const size_t n = length - 2;
        if (b[at + 1] == 0xE1 && n > 6 && std::memcmp(body, "Exif\0\0", 6) == 0) {
            ExifRawEntry* chain = nullptr;
            md::ReadExifBlock(body, n, &chain);
            ExifMetadata table(chain);
            md::FreeExifChain(chain);
            for (size_t i = 0; i < table.GetCount(); ++i) work += table.GetAt(i)->FormatValue(Strings()).size();
            std::vector<std::wstring> labels, values;
            md::DecodeMakerNote(table, 0, labels, values, Strings(), true);
            work += labels.size();
        } else if (b[at + 1] == 0xE1 && n > 29 && std::memcmp(body, "http://ns.adobe.com/xap/1.0/", 29) == 0) {
            if (CVykMetadataItem* own = md::ReadVykFromPacket(std::string_view(reinterpret_cast<const char*>(body + 29), n - 29))) {
                ++work;
                own->Release();
            }
        } else if (b[at + 1] == 0xED) {
            size_t iptcLength = 0;
            if (const uint8_t* iptc = md::FindIptcInPhotoshop(body, n, &iptcLength)) {
                IptcRawRecord* chain = nullptr;
                md::ReadIptcBlock(iptc, iptcLength, &chain);
                work += chain ? 1 : 0;
                md::FreeIptcChain(chain);
            }
        }
        at += 2 + length;
    }
    return work;
}

size_t ReadExiv2(const std::string& path) {
    auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    size_t work = 0;
    for (const auto& d : image->exifData()) work += d.toString().size();
    for (const auto& d : image->iptcData()) work += d.toString().size();
    for (const auto& d : image->xmpData()) work += d.toString().size();
    return work;
}

template <size_t (*Read)(const std::string&)>
void BM_ReadFiles(benchmark::State& state) {
    const std::vector<std::string>& files = Files();
    md::RegisterXmpNamespaces();
    static const bool exiv2Ready = Exiv2::XmpParser::initialize();
    benchmark::DoNotOptimize(exiv2Ready);
    Strings();
    for (auto _ : state) {
        for (size_t i = size_t(state.thread_index()); i < files.size(); i += size_t(state.threads()))
            benchmark::DoNotOptimize(Read(files[i]));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(files.size()) / state.threads());
}
BENCHMARK_TEMPLATE(BM_ReadFiles, ReadOurs)->Name("ReadMetadata/Lumvue")->Threads(1)->Threads(15)->UseRealTime();
BENCHMARK_TEMPLATE(BM_ReadFiles, ReadExiv2)->Name("ReadMetadata/libexiv2")->Threads(1)->Threads(15)->UseRealTime();

void BM_ExifTool(benchmark::State& state) {
    const std::vector<std::string>& files = Files();
    const std::string dir = fs::path(files.front()).parent_path().string();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(std::system(("exiftool -fast2 -j -q -ext jpg '" + dir + "' > /dev/null 2>&1").c_str()));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(files.size()));
}
BENCHMARK(BM_ExifTool)->Name("ReadMetadata/exiftool -fast2")->UseManualTime()->Iterations(2);

// The XMP merge of IPTC, own fields and EXIF, beside exempi setting the same properties itself.
void BM_MergeOurs(benchmark::State& state) {
    md::RegisterXmpNamespaces();
    auto* list = new CMetadataList;
    auto add = [list](CMetadataItem* item) {
        list->AddItem(item);
        item->Release();
    };
    add(new CExifMetadataItem(SampleExif()));
    add(new CIptcMetadataItem(SampleIptc()));
    const char* rating[] = {"4"};
    add(new CVykMetadataItem(md::NewIptcRecord(5, rating, 1)));
    for (auto _ : state) {
        char* packet = nullptr;
        md::MergeMetadataIntoXmp(list, nullptr, &packet);
        benchmark::DoNotOptimize(packet);
        std::free(packet);
    }
    list->Release();
}
BENCHMARK(BM_MergeOurs)->Name("XmpMerge/Lumvue");

void BM_MergeRawExempi(benchmark::State& state) {
    md::RegisterXmpNamespaces();
    for (auto _ : state) {
        XmpPtr xmp = xmp_new_empty();
        for (const char* k : {"harbour", "boats", "fog"}) xmp_append_array_item(xmp, NS_DC, "subject", XMP_PROP_VALUE_IS_ARRAY, k, 0);
        xmp_append_array_item(xmp, NS_DC, "creator", XMP_PROP_ARRAY_IS_ORDERED, "Ann Example", 0);
        xmp_set_localized_text(xmp, NS_DC, "description", "", "x-default", "Boats in the harbour at dawn", 0);
        xmp_set_property(xmp, md::kLumvueNamespace, "rating", "4", 0);
        xmp_set_property(xmp, NS_TIFF, "Make", "NIKON CORPORATION", 0);
        xmp_set_property(xmp, NS_TIFF, "Model", "NIKON D70", 0);
        xmp_set_property(xmp, NS_EXIF, "ExposureTime", "1/250", 0);
        xmp_set_property(xmp, NS_EXIF, "FNumber", "28/10", 0);
        xmp_set_property(xmp, NS_EXIF, "FocalLength", "35/1", 0);
        for (const char* f : {"Flash/exif:Fired", "Flash/exif:Return", "Flash/exif:Mode", "Flash/exif:Function", "Flash/exif:RedEyeMode"})
            xmp_set_property(xmp, NS_EXIF, f, "True", 0);
        xmp_set_property(xmp, NS_EXIF, "GPSLatitude", "48,51.230000000000N", 0);
        xmp_set_property(xmp, NS_EXIF, "GPSLongitude", "2,17.670000000000E", 0);
        xmp_set_property(xmp, NS_EXIF, "DateTimeOriginal", "2008-01-15T14:30:00+01:00", 0);
        XmpStringPtr out = xmp_string_new();
        xmp_serialize_and_format(xmp, out, XMP_SERIAL_OMITPACKETWRAPPER, 0, "\n", " ", 0);
        benchmark::DoNotOptimize(xmp_string_cstr(out));
        xmp_string_free(out);
        xmp_free(xmp);
    }
}
BENCHMARK(BM_MergeRawExempi)->Name("XmpMerge/exempi");

}  // namespace
