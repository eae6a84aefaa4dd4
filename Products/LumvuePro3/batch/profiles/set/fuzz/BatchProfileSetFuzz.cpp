// libFuzzer target of whole batch profiles: any bytes are parsed and walked into an operation set
// by the real readers of all fourteen elements, the set is copied as a run copies it, and the copy
// is written as a profile. Nothing may crash or throw out of a reader, and the written profile
// must parse again: a value that breaks the document would lose the user's whole set.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "BatchProfileSet/BatchProfile.h"
#include "Win/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = RegisterBatchProfileReaders();
    (void)registered;
    const xmldom::DocumentPtr document =
        ParseProfileBytes(std::string_view(reinterpret_cast<const char*>(data), size), L"fuzz.xml");
    if (!document) return 0;
    CBatchProfile set;
    BatchParser(&set).Parse(document->getDocumentElement(), 0);
    CBatchProfile copy;
    copy.CopyFrom(&set);
    const std::string written = win::WideToUtf8(copy.GetXML());
    if (!ParseProfileBytes(written, L"written.xml")) __builtin_trap();
    return 0;
}
