/*
 * Turns values into XML text and back, and builds an element tree from a document in memory. Read
 * feeds expat, whose callbacks in Reader grow the tree: Start hangs an element below the innermost
 * open one, Text collects its characters, and End decodes them and closes it. The callbacks share
 * one Reader on Read's stack, which also points at the input so that raw start tags can be cut out
 * of it. Once the root closes, End stops the parser and Read hands over the tree.
 */
#include "XmlBind/XmlBind.h"

#include <expat.h>

#include <charconv>
#include <cmath>

#include "Win/TextCodec.h"

namespace XmlBind {

using win::Utf16LEToWide;
using win::Utf8ToWide;
using win::WideToUtf16;

// One pass, so the "&" of an entity just written is not escaped again, while one already in the
// text is: "&lt;" becomes "&amp;lt;".
std::wstring Escape(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'\'': out += L"&apos;"; break;
        case L'"': out += L"&quot;"; break;
        // A raw CR would come back as a line feed (XML's line-end rule).
        case L'\r': out += L"&#13;"; break;
        default: out += c;
        }
    }
    return out;
}

const wchar_t* BoolText(bool value) { return value ? L"TRUE" : L"FALSE"; }

bool ParseBool(std::wstring_view text, bool& value) {
    if (text == L"TRUE") value = true;
    else if (text == L"FALSE") value = false;
    else return false;
    return true;
}

std::wstring DoubleText(double value) {
    char buffer[64];
    // The shortest text that reads back as the same double, which may have an exponent: 100000
    // becomes "1e+05", and the "e" in the search below keeps ".0" off it.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // Whole numbers keep one decimal, as "1.0".
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return std::wstring(text.begin(), text.end());
}

bool ParseDouble(std::wstring_view text, double& value) {
    std::string narrow;
    for (wchar_t c : text) {
        if (c > 0x7F) return false;
        narrow += static_cast<char>(c);
    }
    // from_chars takes no leading "+"; XML numbers may have one.
    const char* first = narrow.data();
    const char* last = first + narrow.size();
    if (first != last && *first == '+') ++first;
    if (first == last) return false;
    // For "1x" from_chars stores 1 and stops at the "x", so value can change although the result
    // is false. "1e999" is out of range and fails through ec.
    auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last;
}

Utf16Output& Utf16Output::operator<<(std::wstring_view text) {
    for (char16_t unit : WideToUtf16(text)) Unit(unit);
    return *this;
}

void Utf16Output::Unit(char16_t unit) {
    bytes_.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes_.push_back(static_cast<uint8_t>(unit >> 8));
}

bool Element::TextIsSpace() const {
    return text.find_first_not_of(L" \t\r\n") == std::wstring::npos;
}

namespace {

// Expat's UTF-8 as wide text; names and most texts are ASCII and need no decoding.
std::wstring Wide(std::string_view text) {
    // One byte from 0x80 up sends the whole text to the decoder. Without the cast such bytes would
    // be negative where char is signed.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return Utf8ToWide(text);
    return std::wstring(text.begin(), text.end());
}

// State of one Read call. open and texts grow and shrink together, innermost element last; open
// only borrows, as root and the children lists own the elements.
struct Reader {
    XML_Parser parser = nullptr;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    bool utf16 = false;
    std::unique_ptr<Element> root;
    std::vector<Element*> open;
    std::vector<std::string> texts;  // UTF-8 character data of each open element
    bool done = false;

    std::wstring Source(XML_Index index, int count) const {
        // index counts from the start of the whole input, not of the current piece. Expat reports
        // a count of 0 inside an internal entity, which gives an empty result.
        if (index < 0 || count <= 0 || static_cast<size_t>(index) + static_cast<size_t>(count) > size) return {};
        if (utf16) return Utf16LEToWide(bytes + index, static_cast<size_t>(count));
        return Utf8ToWide(std::string_view(reinterpret_cast<const char*>(bytes) + index, static_cast<size_t>(count)));
    }

    static void Start(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* self = static_cast<Reader*>(data);
        auto element = std::make_unique<Element>();
        element->name = Wide(name);
        for (const XML_Char** a = attributes; *a; a += 2)
            element->attributes.emplace_back(Wide(a[0]), Wide(a[1]));
        // Most tags are plain "<Name>": their source needs no decoding.
        const int count = XML_GetCurrentByteCount(self->parser);
        // "<T>" is the name plus two brackets: 3 bytes, or 6 in UTF-16. "<T/>" and "<T >" are
        // longer and go through Source.
        const size_t unit = self->utf16 ? 2 : 1;
        if (element->attributes.empty() && size_t(count) == (element->name.size() + 2) * unit)
            element->startTag = L"<" + element->name + L">";
        else
            element->startTag = self->Source(XML_GetCurrentByteIndex(self->parser), count);
        // Stays valid when a children list reallocates, because only the owning pointers move.
        Element* raw = element.get();
        if (self->open.empty()) self->root = std::move(element);
        else self->open.back()->children.push_back(std::move(element));
        self->open.push_back(raw);
        self->texts.emplace_back();
    }

    static void End(void* data, const XML_Char*) {
        auto* self = static_cast<Reader*>(data);
        self->open.back()->text = Wide(self->texts.back());
        self->open.pop_back();
        self->texts.pop_back();
        if (self->open.empty()) {
            // The document ends with its root: what follows is not read.
            self->done = true;
            XML_StopParser(self->parser, XML_FALSE);
        }
    }

    // Expat may split one run over several calls, hence the append. In "<R>a<T/>b</R>" the "b"
    // comes after T's entry is popped, so R's text is "ab".
    static void Text(void* data, const XML_Char* text, int length) {
        auto* self = static_cast<Reader*>(data);
        if (!self->texts.empty()) self->texts.back().append(text, static_cast<size_t>(length));
    }
};

}  // namespace

ReadError Read(const uint8_t* bytes, size_t size, std::unique_ptr<Element>& root, std::wstring& message) {
    root.reset();
    message.clear();
    Reader reader;
    reader.bytes = bytes;
    reader.size = size;
    reader.utf16 = size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
    reader.parser = XML_ParserCreate(nullptr);
    if (!reader.parser) {
        message = L"out of memory";
        return ReadError::Syntax;
    }
    XML_SetUserData(reader.parser, &reader);
    XML_SetElementHandler(reader.parser, &Reader::Start, &Reader::End);
    XML_SetCharacterDataHandler(reader.parser, &Reader::Text);

    ReadError result = ReadError::None;
    // Expat takes an int length; larger documents are fed in pieces.
    size_t offset = 0;
    // Fits an int. 2.5 GiB goes in as 1, 1 and 0.5 GiB, with last set on the third; empty input
    // still makes one call.
    constexpr size_t kPiece = 1u << 30;
    for (;;) {
        const size_t piece = std::min(kPiece, size - offset);
        const bool last = offset + piece == size;
        const XML_Status status =
            XML_Parse(reader.parser, reinterpret_cast<const char*>(bytes + offset), static_cast<int>(piece), last);
        // Must precede the status test: XML_StopParser makes XML_Parse return an error status
        // although the root was read completely.
        if (reader.done) break;
        if (status != XML_STATUS_OK) {
            message = L"line " + std::to_wstring(XML_GetCurrentLineNumber(reader.parser)) + L": " +
                      Utf8ToWide(XML_ErrorString(XML_GetErrorCode(reader.parser)));
            result = ReadError::Syntax;
            break;
        }
        offset += piece;
        if (last) {
            message = L"no root element";
            result = ReadError::NoRoot;
            break;
        }
    }
    XML_ParserFree(reader.parser);
    if (result == ReadError::None) root = std::move(reader.root);
    return result;
}

}  // namespace XmlBind
