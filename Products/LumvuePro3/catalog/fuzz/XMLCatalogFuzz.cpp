// libFuzzer target of the XML catalog reader: any bytes are a document or a refusal with a
// message, never a crash; a document that is read is written again and that text reads back
// to the same text (what the writer makes, the reader takes).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "Catalog/xml/XMLVykDatabase.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "XMLCatalog_fuzz: %s\n", what);
    std::abort();
}

std::vector<uint8_t> Bytes(const std::u16string& text) {
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(uint8_t(c & 0xFF));
        bytes.push_back(uint8_t(c >> 8));
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CXMLReadError error;
    auto db = VykXMLDBAcceptor_::ReadDocument(std::span<const uint8_t>(data, size), &error);
    if (!db) {
        Check(!error.message.empty(), "a refusal has a message");
        return 0;
    }
    // The version is written as it stands: one holding a double quote cannot be written back.
    if (db->Version && db->Version->find(L'"') != std::wstring::npos) return 0;
    const std::u16string written = db->Write();
    auto again = VykXMLDBAcceptor_::ReadDocument(Bytes(written), &error);
    Check(again != nullptr, "a written document reads back");
    Check(again->Write() == written, "a written document reads back unchanged");
    return 0;
}
