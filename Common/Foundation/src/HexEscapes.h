// Decoding of two-digit hexadecimal escapes such as "%20" (URLs) or "\x20"
// (device link names).
#pragma once

#include <cctype>
#include <string>
#include <string_view>

inline std::string DecodeHexEscapes(const std::string& s, std::string_view prefix) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        size_t digits = i + prefix.size();
        if (s.compare(i, prefix.size(), prefix) == 0 && digits + 1 < s.size() &&
            std::isxdigit(static_cast<unsigned char>(s[digits])) && std::isxdigit(static_cast<unsigned char>(s[digits + 1]))) {
            out += char(std::stoi(s.substr(digits, 2), nullptr, 16));
            i = digits + 1;
        } else {
            out += s[i];
        }
    }
    return out;
}
