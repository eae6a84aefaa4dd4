#include "Foundation/DevelopSettingsText.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Win/TextCodec.h"
#include "Win/WinTypes.h"

namespace {

constexpr const wchar_t* kIntEnd = L"</int>";
constexpr const wchar_t* kStringEnd = L"</string>";
constexpr const wchar_t* kParametersEnd = L"</parameters>";
// Develop-settings files are a few kilobytes; anything far larger is not one.
constexpr std::streamoff kMaxDefaultsFileBytes = 16 * 1024 * 1024;

// The text between `tag` and the next `end`, when the tag starts at position 2
// or later (a document begins with its own opening element).
bool FindValue(const std::wstring& text, const wchar_t* tag, const wchar_t* end, std::wstring& value) {
    if (!tag || text.size() < 2) return false;
    const size_t tagPos = text.find(tag);
    if (tagPos == std::wstring::npos) return false;
    const size_t endPos = text.find(end, tagPos);
    const size_t valuePos = tagPos + std::char_traits<wchar_t>::length(tag);
    if (tagPos < 2 || endPos == std::wstring::npos || endPos < valuePos) return false;
    value = text.substr(valuePos, endPos - valuePos);
    return true;
}

// Leading blanks, an optional sign, digits; 0 without digits; clamped to int.
int ParseInt(const std::wstring& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == L' ' || s[i] == L'\t' || s[i] == L'\n' || s[i] == L'\r')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) negative = s[i++] == L'-';
    int64_t v = 0;
    for (; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i) {
        v = v * 10 + (s[i] - L'0');
        if (v > int64_t(INT_MAX) + 1) v = int64_t(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    return int(v);
}

}  // namespace

CDevelopSettingsText::CDevelopSettingsText(const wchar_t* settings) : m_settings(settings ? settings : L"") {}

int CDevelopSettingsText::GetInt(const wchar_t* tag) const {
    std::wstring value;
    return FindValue(m_settings, tag, kIntEnd, value) ? ParseInt(value) : 0;
}

int CDevelopSettingsText::GetIntFromText(const wchar_t* settings, const wchar_t* tag) const {
    std::wstring value;
    return FindValue(settings ? settings : L"", tag, kIntEnd, value) ? ParseInt(value) : 0;
}

int CDevelopSettingsText::InsertInt(const wchar_t* tag, int value) {
    if (!tag || m_settings.size() <= 1) return 0;
    const size_t at = m_settings.find(kParametersEnd);
    if (at == std::wstring::npos || at <= 1) return 0;
    m_settings.insert(at, L"\t\t" + std::wstring(tag) + std::to_wstring(value) + kIntEnd + L"\n");
    return 1;
}

int CDevelopSettingsText::ReplaceInt(const wchar_t* tag, int value) {
    if (!tag || m_settings.size() <= 1) return 0;
    const size_t tagPos = m_settings.find(tag);
    if (tagPos == std::wstring::npos) return 0;
    const size_t endPos = m_settings.find(kIntEnd, tagPos);
    if (endPos == std::wstring::npos) return 0;
    m_settings.replace(tagPos, endPos - tagPos, std::wstring(tag) + std::to_wstring(value));
    return 1;
}

int CDevelopSettingsText::GetString(const wchar_t* tag, std::wstring& out) const {
    std::wstring value;
    if (!FindValue(m_settings, tag, kStringEnd, value)) return 0;
    out = value;
    return 1;
}

int CDevelopSettingsText::GetStringFromText(const wchar_t* settings, const wchar_t* tag, wchar_t* buffer,
                                            size_t bufferSize) const {
    if (!buffer || bufferSize == 0) return 0;
    buffer[0] = 0;
    std::wstring value;
    if (!FindValue(settings ? settings : L"", tag, kStringEnd, value) || value.size() + 1 > bufferSize) return 0;
    value.copy(buffer, value.size());
    buffer[value.size()] = 0;
    return 1;
}

int CDevelopSettingsText::GetCroppedSize(int& width, int& height) const {
    width = GetInt(kWidthTag);
    height = GetInt(kHeightTag);
    return (width != 0 && height != 0) ? 1 : 0;
}

void CDevelopSettingsText::SetCroppedSize(int width, int height) {
    if (!ReplaceInt(kWidthTag, width)) InsertInt(kWidthTag, width);
    if (!ReplaceInt(kHeightTag, height)) InsertInt(kHeightTag, height);
}

const std::wstring& CDevelopSettingsText::LoadDefaultsFile(const wchar_t* fileName, const wchar_t* folder,
                                                           const wchar_t* userFolder) {
    m_loaded.clear();
    if (!fileName || !*fileName) return m_loaded;
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path defaults = fs::path(win::WideToUtf8(folder ? folder : L"")) / "RAW Defaults";
    const fs::path named(win::WideToUtf8(fileName));
    const fs::path wanted = named.is_absolute() ? named : defaults / named;
    const fs::path path = fs::canonical(wanted, error);
    if (error) return m_loaded;
    // Inside one of the two folders, after every link and ".." is resolved.
    auto inside = [&](const fs::path& root) {
        std::error_code rootError;
        const fs::path base = fs::canonical(root, rootError);
        if (rootError || root.empty()) return false;
        const auto [end, rest] = std::mismatch(base.begin(), base.end(), path.begin(), path.end());
        return end == base.end() && rest != path.end();
    };
    if (!(folder && *folder && inside(defaults)) && !(userFolder && *userFolder && inside(fs::path(win::WideToUtf8(userFolder)))))
        return m_loaded;
    if (!fs::is_regular_file(path, error)) return m_loaded;

    std::ifstream file(path, std::ios::binary);
    if (!file) return m_loaded;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size <= 0 || size > kMaxDefaultsFileBytes) return m_loaded;
    file.seekg(0, std::ios::beg);
    std::string bytes(size_t(size), '\0');
    if (!file.read(bytes.data(), size)) return m_loaded;

    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8));
    // The first unit is the file's byte-order mark.
    if (!units.empty()) units.erase(0, 1);
    m_loaded = win::Utf16ToWide(units);
    return m_loaded;
}
