// libFuzzer target of a kernel text: any bytes, as UTF-16 units, that a preset, a catalog or the
// clipboard may hand the user-defined convolution page. The strict check and the lenient reader
// must never read past the text or the record; a text the check passes reads into a record whose
// written text passes again and reads back to the same record; the page's settings reader takes
// the text only when the check does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Develop/CommandListDocument.h"
#include "Edit/UserConvolutionPage.h"
#include "ImageLib/ConvolutionPreset.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

bool SameRecord(const ConvolutionPreset& a, const ConvolutionPreset& b) {
    return std::memcmp(a.name, b.name, sizeof a.name) == 0 && a.size == b.size && a.divisor == b.divisor &&
           a.offset == b.offset && std::memcmp(a.kernel, b.kernel, sizeof(int32_t) * size_t(a.size * a.size)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    text = text.substr(0, text.find(u'\0'));

    ConvolutionPreset lenient;
    Check(ParseConvolutionPreset(text.c_str(), &lenient) == 1, "the reader takes any text");
    Check(lenient.size >= 0 && lenient.size <= 7, "the lenient size fits the record");

    const bool wellFormed = IsWellFormedConvolutionText(text.c_str());
    if (wellFormed) {
        char16_t written[1024];
        Check(FormatConvolutionPreset(written, lenient) == 1, "written");
        Check(IsWellFormedConvolutionText(written), "the written text passes the check");
        ConvolutionPreset again;
        ParseConvolutionPreset(written, &again);
        Check(SameRecord(lenient, again), "written and read back, the same record");
    }

    // The same text as the "Filter" of a settings document: a refused one leaves the page's kernel.
    CEITCCXMLParser doc;
    doc.CreateCommand(L"UserDefinedConvolution");
    doc.SetString(L"Filter", std::wstring(text.begin(), text.end()).c_str());
    std::wstring document;
    doc.GetXML(document);
    ConvolutionPreset kernel;
    GetConvolutionPreset(&kernel, 3);
    const ConvolutionPreset before = kernel;
    if (!ReadUserConvolutionSettings(document, kernel)) Check(SameRecord(kernel, before), "a refused text leaves the kernel");
    else Check(kernel.size >= 0 && kernel.size <= 7, "a taken text fits the grid");
    return 0;
}
