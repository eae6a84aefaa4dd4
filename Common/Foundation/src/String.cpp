#include "Foundation/String.h"

#include "Foundation/DataRecord.h"
#include "Win/TextCodec.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char16_t LowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

std::u16string LoweredAscii(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out) c = LowerAscii(c);
    return out;
}

size_t UnitLength(const char16_t* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

}  // namespace

String::String(const char16_t* text) { Assign(text); }
String::String(const char16_t* text, uint32_t n) { Assign(text, n); }
String::String(const wchar_t* text) : text_(win::WideToUtf16(text ? text : L"")) {}
String::String(const std::wstring& text) : text_(win::WideToUtf16(text)) {}

String::String(const DataField& field) { *this = field; }

String& String::operator=(const char16_t* text) {
    Assign(text);
    return *this;
}

String& String::operator=(const DataField& field) {
    const uint32_t units = field.GetSize() / 2;
    std::u16string text(units, u'\0');
    if (units) std::memcpy(text.data(), field.GetData(), size_t(units) * 2);
    text_ = std::move(text);
    return *this;
}

String& String::operator=(char16_t c) {
    text_.assign(1, c);
    return *this;
}

void String::Assign(const char16_t* text) {
    if (!text)
        text_.clear();
    else
        text_.assign(text, UnitLength(text));
}

void String::Assign(const char16_t* text, uint32_t n) {
    if (!text)
        text_.clear();
    else
        text_.assign(text, n);
}

void String::AssignMultiByte(const char* text) { text_ = win::Utf8ToUtf16(text ? text : ""); }

int32_t String::ToMultiByte(char* buffer, uint32_t size) const {
    if (!buffer || uint64_t(size) < uint64_t(text_.size()) + 1) return 0;
    std::memset(buffer, 0, size);
    std::string utf8 = win::Utf16ToUtf8(text_);
    if (utf8.size() + 1 > size) return 0;
    std::memcpy(buffer, utf8.data(), utf8.size());
    return 1;
}

std::wstring String::ToWide() const { return win::Utf16ToWide(text_); }

bool String::EqualsNoCase(const String& other) const {
    return text_.size() == other.text_.size() &&
           std::equal(text_.begin(), text_.end(), other.text_.begin(),
                      [](char16_t a, char16_t b) { return LowerAscii(a) == LowerAscii(b); });
}

bool String::ContainsNoCase(const String& other) const {
    return LoweredAscii(text_).find(LoweredAscii(other.text_)) != std::u16string::npos;
}

int32_t String::Find(const String& other) const {
    size_t pos = text_.find(other.text_);
    if (pos == std::u16string::npos) return 0;
    return pos == 0 ? -1 : int32_t(pos);
}

String String::ToLower() const { return String(std::u16string_view(LoweredAscii(text_))); }

String String::Trim(char16_t c) const {
    size_t first = text_.find_first_not_of(c);
    if (first == std::u16string::npos) return String();
    size_t last = text_.find_last_not_of(c);
    return String(std::u16string_view(text_).substr(first, last - first + 1));
}

String String::TrimAny(const String& characters) const {
    size_t first = text_.find_first_not_of(characters.text_);
    if (first == std::u16string::npos) return String();
    size_t last = text_.find_last_not_of(characters.text_);
    return String(std::u16string_view(text_).substr(first, last - first + 1));
}

String String::Collapse(char16_t separator) const {
    std::u16string out;
    size_t start = 0;
    while (start <= text_.size()) {
        size_t end = text_.find(separator, start);
        if (end == std::u16string::npos) end = text_.size();
        if (end > start) {
            if (!out.empty()) out += separator;
            out.append(text_, start, end - start);
        }
        start = end + 1;
    }
    return String(std::u16string_view(out));
}

int32_t String::Replace(const String& find, const String& replacement) {
    if (find.text_.empty()) return 0;
    std::u16string out;
    int32_t count = 0;
    size_t start = 0;
    for (size_t pos; (pos = text_.find(find.text_, start)) != std::u16string::npos; start = pos + find.text_.size()) {
        out.append(text_, start, pos - start);
        out += replacement.text_;
        ++count;
    }
    if (count) {
        out.append(text_, start);
        text_ = std::move(out);
    }
    return count;
}

size_t String::Hash() const {
    // FNV-1a over the 16-bit units.
    uint64_t h = 1469598103934665603ull;
    for (char16_t c : text_) {
        h ^= uint64_t(c);
        h *= 1099511628211ull;
    }
    return size_t(h);
}
