// libFuzzer target for the XML reader: the input is UTF-8 text. What parses is
// written, parsed again and written again; both texts must be the same, and so
// must the text of a copy of the tree.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Foundation/XMLParser.h"
#include "FuzzCheck.h"
#include "Win/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring text = win::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
    CXMLParser parser;
    if (parser.Parse(text.c_str()) != 1 || !parser.GetRoot()) return 0;

    std::wstring first;
    parser.GetXML(first);
    CXMLParser again;
    FuzzCheck(again.Parse(first.c_str()) == 1 && again.GetRoot(), "written text does not parse");
    std::wstring second;
    again.GetXML(second);
    FuzzCheck(second == first, "second write differs from the first");

    std::unique_ptr<CXMLNode> copy(parser.GetRoot()->Clone());
    std::wstring copied;
    parser.GetXML(copied, copy.get());
    FuzzCheck(copied == first, "copy writes differently");

    // A cut write is a terminated prefix.
    const size_t cut = first.size() / 2 + 1;
    auto buffer = std::make_unique<wchar_t[]>(cut);
    parser.GetXML(buffer.get(), cut);
    FuzzCheck(first.compare(0, cut - 1, buffer.get()) == 0, "cut write is not a prefix");
    return 0;
}
