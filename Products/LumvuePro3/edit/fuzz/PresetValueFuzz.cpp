// libFuzzer target of a stored preset's value: any bytes that someone left in the registry store
// under a preset set. The decoder reads them as text (up to the first zero or the end, bad UTF-8
// as U+FFFD); what it gives must be stored again as bytes that read back to the same text, in the
// layout the writer promises (its UTF-8, a zero, zero padding).
#include "Edit/PresetList.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "Win/TextCodec.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring text = DecodePresetValue(std::span(data, size));
    Check(text.find(L'\0') == std::wstring::npos, "no zero inside a decoded text");
    const std::vector<uint8_t> stored = EncodePresetValue(text);
    const std::string utf8 = win::WideToUtf8(text);
    Check(stored.size() >= utf8.size() + 1, "room for the text and its zero");
    Check(stored.size() >= 2 * win::Utf16Length(text), "at least twice the units");
    Check(std::equal(utf8.begin(), utf8.end(), stored.begin(), [](char a, uint8_t b) { return uint8_t(a) == b; }),
          "the text's UTF-8 first");
    Check(std::all_of(stored.begin() + std::ptrdiff_t(utf8.size()), stored.end(), [](uint8_t b) { return b == 0; }),
          "zeros after it");
    Check(DecodePresetValue(stored) == text, "stored again, read back the same");
    return 0;
}
