// The foundation library's own wide string: UTF-16 text with its length.
//
// It counts 16-bit units: a character outside the BMP is two units, and
// comparisons and hashes go over the units as unsigned numbers. There are no
// locale-aware operations; case changes touch the ASCII letters only.
// Program text (wchar_t) converts at the boundary (FromWide / ToWide).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class DataField;

class String {
public:
    String() = default;
    String(const char16_t* text);  // null gives the empty string
    String(const char16_t* text, uint32_t n);
    String(std::u16string_view text) : text_(text) {}
    String(const wchar_t* text);  // converted to UTF-16
    String(const std::wstring& text);
    explicit String(const DataField& field);  // its bytes as units, size / 2 of them

    String(const String&) = default;
    String(String&&) noexcept = default;
    String& operator=(const String&) = default;
    String& operator=(String&&) noexcept = default;
    String& operator=(const char16_t* text);
    String& operator=(const DataField& field);
    String& operator=(char16_t c);

    void Assign(const char16_t* text);
    void Assign(const char16_t* text, uint32_t n);
    // From 8-bit text in the system code page (UTF-8 here).
    void AssignMultiByte(const char* text);

    uint32_t GetLength() const { return uint32_t(text_.size()); }
    uint32_t GetByteLength() const { return 2 * GetLength(); }
    const char16_t* GetBuffer() const { return text_.c_str(); }
    // The unit at index; index may be the length (the terminator). Null beyond.
    const char16_t* At(uint32_t index) const { return index <= text_.size() ? text_.c_str() + index : nullptr; }
    // UTF-8 with its terminator into buffer; 1, or 0 when it does not fit.
    int32_t ToMultiByte(char* buffer, uint32_t size) const;

    std::u16string_view View() const { return text_; }
    std::wstring ToWide() const;

    bool Equals(const String& other) const { return text_ == other.text_; }
    bool EqualsNoCase(const String& other) const;
    bool Contains(const String& other) const { return text_.find(other.text_) != std::u16string::npos; }
    bool ContainsNoCase(const String& other) const;
    // 0 when other does not occur; otherwise the index of its first
    // occurrence, with -1 meaning index 0.
    int32_t Find(const String& other) const;

    String ToLower() const;
    String Trim(char16_t c) const;
    String TrimAny(const String& characters) const;
    String Collapse(char16_t separator) const;
    // Replaces every occurrence of find, left to right without overlaps, in
    // place. Returns the number of replacements; an empty find returns 0.
    int32_t Replace(const String& find, const String& replacement);

    String& operator+=(const String& other) {
        text_ += other.text_;
        return *this;
    }
    String& operator+=(const char16_t* text) { return *this += String(text); }
    String& operator+=(char16_t c) {
        text_ += c;
        return *this;
    }

    friend bool operator==(const String& a, const String& b) { return a.text_ == b.text_; }
    friend bool operator<(const String& a, const String& b) { return a.text_ < b.text_; }
    friend bool operator>(const String& a, const String& b) { return b.text_ < a.text_; }
    friend bool operator==(const String& a, const char16_t* b) { return a == String(b); }
    friend bool operator<(const String& a, const char16_t* b) { return a < String(b); }
    friend bool operator>(const String& a, const char16_t* b) { return a > String(b); }

    friend String operator+(const String& a, const String& b) { return String(a) += b; }
    friend String operator+(const String& a, const char16_t* b) { return String(a) += b; }
    friend String operator+(const String& a, char16_t c) { return String(a) += c; }
    friend String operator+(const char16_t* a, const String& b) { return String(a) += b; }
    friend String operator+(char16_t c, const String& b) { return String(&c, 1) += b; }

    size_t Hash() const;

private:
    std::u16string text_;
};

template <>
struct std::hash<String> {
    size_t operator()(const String& s) const noexcept { return s.Hash(); }
};
