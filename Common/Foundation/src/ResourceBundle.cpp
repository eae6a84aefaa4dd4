#include "Foundation/ResourceBundle.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

#include "Foundation/RegistryKey.h"
#include "Win/TextCodec.h"

namespace {

std::wstring LineError(const std::string& fileName, size_t line, const wchar_t* why) {
    return win::Utf8ToWide(fileName) + L":" + std::to_wstring(line) + L": " + why;
}

bool Unescape(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (++i >= in.size()) return false;
        switch (in[i]) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case '\\': out += '\\'; break;
        default: return false;
        }
    }
    return true;
}

}  // namespace

bool LoadStringTable(std::string_view text, const std::string& fileName, ResourceModule& module, std::wstring& error) {
    std::map<UINT, std::wstring> strings;
    size_t lineNumber = 0;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return error = LineError(fileName, lineNumber, L"no tab after the id"), false;
        unsigned id = 0;
        const auto idText = line.substr(0, tab);
        const auto [ptr, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        if (idText.empty() || ec != std::errc() || ptr != idText.data() + idText.size() || id > 0xFFFF)
            return error = LineError(fileName, lineNumber, L"the id is not a number from 0 to 65535"), false;
        std::string value;
        if (!win::IsValidUtf8(line.substr(tab + 1)))
            return error = LineError(fileName, lineNumber, L"the text is not UTF-8"), false;
        if (!Unescape(line.substr(tab + 1), value))
            return error = LineError(fileName, lineNumber, L"unknown escape"), false;
        if (!strings.emplace(id, win::Utf8ToWide(value)).second)
            return error = LineError(fileName, lineNumber, L"the id is repeated"), false;
    }
    for (auto& [id, value] : strings) module.SetString(id, std::move(value));
    return true;
}

bool LoadStringTableFile(const std::filesystem::path& file, ResourceModule& module, std::wstring& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return error = win::Utf8ToWide(file.string()) + L": cannot be read", false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return error = win::Utf8ToWide(file.string()) + L": cannot be read", false;
    return LoadStringTable(bytes.str(), file.string(), module, error);
}

unsigned ReadResourceLanguage(const std::wstring& programPath) {
    RegistryKey key;
    if (key.OpenReadKey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vyk Systems\\ResourceLangID") != ERROR_SUCCESS)
        return kDefaultLanguage;
    DWORD type = 0, value = 0, size = sizeof value;
    if (key.QueryValue(programPath.c_str(), &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value || value == 0 || value > 0xFFFF)
        return kDefaultLanguage;
    return value;
}

BundleResult LoadResourceBundle(const std::filesystem::path& resourcesFolder, unsigned language,
                                void (*log)(const std::wstring& line), std::wstring& error,
                                const std::filesystem::path& program) {
    BundleResult result;
    auto load = [&](unsigned id) {
        auto module = std::make_unique<ResourceModule>();
        const std::filesystem::path folder = resourcesFolder / std::to_string(id) / program;
        // The strings and the artwork (icons, bitmaps, cursors, ...) of one language load together.
        if (!LoadStringTableFile(folder / "strings.txt", *module, error) || !LoadResourceFiles(folder, *module, error))
            return false;
        result.module = std::move(module);
        result.language = id;
        return true;
    };
    if (language != kDefaultLanguage) {
        if (load(language)) return result;
        if (log) log(L"language " + std::to_wstring(language) + L" falls back to 1033: " + error);
    }
    if (!load(kDefaultLanguage)) result.module.reset();
    return result;
}
