// Writing and reading a develop settings document with every group, full curves and both
// lighting curves, beside libxml2 parsing and writing the same text in the same run (the develop
// page writes the record on every undo snapshot and preset check).
#include "Develop/DevelopSettingsDocument.h"
#include "Win/TextCodec.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>

namespace {

// Measures how fast one fully filled develop record is written to and read from its XML text, with
// libxml2 doing the same on that text for comparison. FullRecord builds the record once, Text
// turns it into the document, and the benchmarks start from one or the other. Setup and the
// conversion to UTF-8 stay outside the timed loops.
CDevelopParams FullRecord() {
    CDevelopParams p;
    for (DevelopCurve* block : {p.toneCurves, p.cameraCurves})
        for (int c = 0; c < 4; ++c) {
            // The nodes follow y = x squared over 0 to 1: node 128 has x = 0.502 and y = 16384 /
            // 65025 = 0.252. Such fractions need many digits, which makes the text long.
            block[c].nodeCount = 256;
            for (int i = 0; i < 256; ++i) block[c].nodesX[i] = i / 255.0, block[c].nodesY[i] = (i * i) / 65025.0;
        }
    p.hslNumSaturationNodes = p.hslNumBrightnessNodes = p.hslNumHueNodes = 256;
    for (int i = 0; i < 256; ++i) {
        // Negative and positive values both occur: saturation runs from -128 to 127, hue from 0 to
        // 85 and brightness from 0 down to -255.
        p.hslSaturationCurve[i] = i - 128, p.hslHueCurve[i] = i / 3, p.hslBrightnessCurve[i] = -i;
        p.hslSaturationNodesX[i] = p.hslBrightnessNodesX[i] = p.hslHueNodesX[i] = i / 255.0;
        p.brighteningCurve[i] = 1.0 + i / 300.0, p.darkeningCurve[i] = 1.0 - i / 600.0;
    }
    p.storedCurves = 1;
    p.numEQPoints = 16;
    p.profileName = L"AdobeRGB1998.icc";
    return p;
}

const CDevelopParams g_record = FullRecord();

std::wstring Text() {
    std::wstring text;
    WriteDevelopSettingsXmlAll(g_record, text);
    return text;
}

void BM_WriteDevelopAll(benchmark::State& state) {
    std::wstring text;
    for (auto _ : state) {
        WriteDevelopSettingsXmlAll(g_record, text);
        benchmark::DoNotOptimize(text.data());
    }
    // Counts characters, not the bytes of wchar_t. For plain ASCII text that equals the UTF-8
    // length used by the libxml2 benchmarks, so the rates compare.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_WriteDevelopAll);

void BM_ReadDevelopAll(benchmark::State& state) {
    const std::wstring text = Text();
    for (auto _ : state) {
        // A new record for each pass, so that no pass reads into values left by the one before;
        // its construction is timed too.
        CDevelopParams p;
        benchmark::DoNotOptimize(ReadDevelopSettingsXmlAll(text.c_str(), p));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadDevelopAll);

// The peers on the same text as UTF-8.
void BM_LibXml2ReadMemory(benchmark::State& state) {
    const std::string text = win::WideToUtf8(Text());
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(text.data(), int(text.size()), "develop.xml", nullptr, 0);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LibXml2ReadMemory);

void BM_LibXml2DumpMemory(benchmark::State& state) {
    const std::string text = win::WideToUtf8(Text());
    // Parsed once ahead of the loop, so only the writing is timed.
    xmlDocPtr doc = xmlReadMemory(text.data(), int(text.size()), "develop.xml", nullptr, 0);
    for (auto _ : state) {
        xmlChar* out = nullptr;
        int size = 0;
        xmlDocDumpMemory(doc, &out, &size);
        benchmark::DoNotOptimize(out);
        // xmlDocDumpMemory allocates a new buffer on each call and leaves it to the caller to
        // free.
        xmlFree(out);
    }
    xmlFreeDoc(doc);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LibXml2DumpMemory);

void BM_LibXml2ReadAndDump(benchmark::State& state) {
    const std::string text = win::WideToUtf8(Text());
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(text.data(), int(text.size()), "develop.xml", nullptr, 0);
        xmlChar* out = nullptr;
        int size = 0;
        xmlDocDumpMemory(doc, &out, &size);
        benchmark::DoNotOptimize(out);
        xmlFree(out);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LibXml2ReadAndDump);

}  // namespace
