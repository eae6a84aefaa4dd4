// The run time of our XML bindings: the writer side (escaping, value texts, a UTF-16LE output
// buffer) and the reader side (an element tree read by expat, which the bindings then check
// against their own strict grammars).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace XmlBind {

// "&", "<", ">", "'" and '"' as entities, CR as "&#13;" (else it would read back as a line feed);
// every other character unchanged.
std::wstring Escape(std::wstring_view text);
// "TRUE" / "FALSE".
const wchar_t* BoolText(bool value);
// True for exactly "TRUE" or "FALSE".
bool ParseBool(std::wstring_view text, bool& value);
// A number in the C locale ("1.0" for 1), whatever the process locale is.
std::wstring DoubleText(double value);
// A whole C-locale number (sign, digits, fraction, exponent); nothing else around it.
bool ParseDouble(std::wstring_view text, double& value);

// Collects text as UTF-16 little-endian: each 16-bit unit becomes two bytes, nothing converted.
class Utf16Output {
public:
    void Bom() { Unit(0xFEFF); }
    Utf16Output& operator<<(std::wstring_view text);
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    void Unit(char16_t unit);
    std::vector<uint8_t> bytes_;
};

// One element as read. `text` is the element's character data between its children, entities
// decoded, CDATA taken as it is and white space kept; `startTag` is the start tag's raw source
// ("<Name a='1'>"), for grammars stricter than XML about blanks.
struct Element {
    std::wstring name;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    std::wstring startTag;
    std::wstring text;
    std::vector<std::unique_ptr<Element>> children;

    // True when `text` holds only XML white space (what may stand between child elements).
    bool TextIsSpace() const;
};

enum class ReadError { None, Syntax, NoRoot };

// Reads a document from its bytes: UTF-16LE with a byte-order mark, or UTF-8 (with or without).
// Comments, processing instructions and a document type may stand between elements; reading
// stops after the root's end tag, so whatever follows is not looked at. Expat's limits on entity
// amplification apply. On failure `root` is empty and `message` says where.
ReadError Read(const uint8_t* bytes, size_t size, std::unique_ptr<Element>& root, std::wstring& message);

}  // namespace XmlBind
