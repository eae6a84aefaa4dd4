#include "Catalog/util/SimpleLower.h"

#include <unordered_map>

#include "Win/CaseMapping.h"

namespace catalog {

namespace {

// Capital -> small letter, derived once from the upper-casing over the planes it covers.
const std::unordered_map<char32_t, char32_t>& LowerTable() {
    static const std::unordered_map<char32_t, char32_t> table = [] {
        std::unordered_map<char32_t, char32_t> out;
        auto distance = [](char32_t a, char32_t b) { return a > b ? a - b : b - a; };
        for (char32_t c = 0; c < 0x20000; ++c) {
            char32_t upper = win::SimpleUpper(c);
            if (upper == c) continue;
            auto [it, added] = out.emplace(upper, c);
            if (!added && distance(c, upper) < distance(it->second, upper)) it->second = c;
        }
        out[U'\u03A3'] = U'\u03C3';  // Σ -> σ, never the final form
        return out;
    }();
    return table;
}

}  // namespace

char32_t SimpleLower(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    const auto& table = LowerTable();
    auto it = table.find(win::SimpleUpper(c));
    return it == table.end() ? c : it->second;
}

std::wstring SimpleLowerWide(std::wstring_view text) {
    std::wstring out(text);
    if constexpr (sizeof(wchar_t) == 4) {
        for (auto& ch : out) ch = static_cast<wchar_t>(SimpleLower(static_cast<char32_t>(ch)));
    } else {
        for (auto& ch : out) {
            char32_t c = static_cast<char32_t>(ch) & 0xFFFF;
            if (c < 0xD800 || c > 0xDFFF) ch = static_cast<wchar_t>(SimpleLower(c));
        }
    }
    return out;
}

}  // namespace catalog
