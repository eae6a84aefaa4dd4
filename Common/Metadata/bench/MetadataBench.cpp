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

#include "MetadataBenchFiles.h"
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

using namespace metadata_bench;

// Turning each value into text makes libexiv2 format everything it parsed, as ReadOurs does for
// the EXIF tags; the summed lengths give the caller a result that depends on that work.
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
    // The first call may have to write the whole file set, so it stands before the loop, where it
    // is not timed; other threads wait at the static inside it.
    const std::vector<std::string>& files = Files();
    md::RegisterXmpNamespaces();
    // A function static runs the set-up of libexiv2's XMP parser once, even when 15 threads arrive
    // together.
    static const bool exiv2Ready = Exiv2::XmpParser::initialize();
    benchmark::DoNotOptimize(exiv2Ready);
    Strings();
    for (auto _ : state) {
        // Each thread takes every threads()-th file from its own index, so one iteration over all
        // threads reads each file once. With 15 threads, thread 0 reads files 0, 15, up to 990.
        for (size_t i = size_t(state.thread_index()); i < files.size(); i += size_t(state.threads()))
            benchmark::DoNotOptimize(Read(files[i]));
    }
    // The library adds up the threads' counts, so each reports its share; without the division 15
    // threads would claim 15 times the files.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(files.size()) / state.threads());
}
BENCHMARK_TEMPLATE(BM_ReadFiles, ReadOurs)->Name("ReadMetadata/Lumvue")->Threads(1)->Threads(15)->UseRealTime();
BENCHMARK_TEMPLATE(BM_ReadFiles, ReadExiv2)->Name("ReadMetadata/libexiv2")->Threads(1)->Threads(15)->UseRealTime();

void BM_ExifTool(benchmark::State& state) {
    const std::vector<std::string>& files = Files();
    const std::string dir = fs::path(files.front()).parent_path().string();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The measured time includes starting the shell and exiftool, once for the whole directory
        // and not once per file. The extension filter passes over in.pgm, which lies beside the
        // pictures.
        benchmark::DoNotOptimize(std::system(("exiftool -fast2 -j -q -ext jpg '" + dir + "' > /dev/null 2>&1").c_str()));
        // The work happens in a child process, whose CPU time this process's clock would miss, so
        // the wall time is handed over by hand.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(files.size()));
}
BENCHMARK(BM_ExifTool)->Name("ReadMetadata/exiftool -fast2")->UseManualTime()->Iterations(2);

// The XMP merge of IPTC, own fields and EXIF, beside exempi setting the same properties itself.
void BM_MergeOurs(benchmark::State& state) {
    md::RegisterXmpNamespaces();
    auto* list = new CMetadataList;
    // Release gives up the creator's reference, after which the list alone keeps the item alive
    // until the list itself is released below.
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
        // The packet is the caller's and comes from the C heap, so each pass must free its own.
        std::free(packet);
    }
    list->Release();
}
BENCHMARK(BM_MergeOurs)->Name("XmpMerge/Lumvue");

void BM_MergeRawExempi(benchmark::State& state) {
    // Needed here too, since a benchmark filter can run this one alone and the XMP toolkit rejects
    // properties in a namespace it does not know.
    md::RegisterXmpNamespaces();
    for (auto _ : state) {
        XmpPtr xmp = xmp_new_empty();
        // The first append creates the array with the kind given: an unordered bag for the
        // subjects, an ordered list for the creator below.
        for (const char* k : {"harbour", "boats", "fog"}) xmp_append_array_item(xmp, NS_DC, "subject", XMP_PROP_VALUE_IS_ARRAY, k, 0);
        xmp_append_array_item(xmp, NS_DC, "creator", XMP_PROP_ARRAY_IS_ORDERED, "Ann Example", 0);
        xmp_set_localized_text(xmp, NS_DC, "description", "", "x-default", "Boats in the harbour at dawn", 0);
        xmp_set_property(xmp, md::kLumvueNamespace, "rating", "4", 0);
        xmp_set_property(xmp, NS_TIFF, "Make", "NIKON CORPORATION", 0);
        xmp_set_property(xmp, NS_TIFF, "Model", "NIKON D70", 0);
        xmp_set_property(xmp, NS_EXIF, "ExposureTime", "1/250", 0);
        xmp_set_property(xmp, NS_EXIF, "FNumber", "28/10", 0);
        xmp_set_property(xmp, NS_EXIF, "FocalLength", "35/1", 0);
        // The single flash tag of the EXIF sample spreads over five fields of one structure, so it
        // costs five calls here.
        for (const char* f : {"Flash/exif:Fired", "Flash/exif:Return", "Flash/exif:Mode", "Flash/exif:Function", "Flash/exif:RedEyeMode"})
            xmp_set_property(xmp, NS_EXIF, f, "True", 0);
        // The sample's 48 degrees and 5123/100 minutes in XMP form: degrees, a comma, decimal
        // minutes and the reference letter.
        xmp_set_property(xmp, NS_EXIF, "GPSLatitude", "48,51.230000000000N", 0);
        xmp_set_property(xmp, NS_EXIF, "GPSLongitude", "2,17.670000000000E", 0);
        xmp_set_property(xmp, NS_EXIF, "DateTimeOriginal", "2008-01-15T14:30:00+01:00", 0);
        XmpStringPtr out = xmp_string_new();
        xmp_serialize_and_format(xmp, out, XMP_SERIAL_OMITPACKETWRAPPER, 0, "\n", " ", 0);
        // The text belongs to the string object, so it is used before that is freed.
        benchmark::DoNotOptimize(xmp_string_cstr(out));
        xmp_string_free(out);
        xmp_free(xmp);
    }
}
BENCHMARK(BM_MergeRawExempi)->Name("XmpMerge/exempi");

}  // namespace
