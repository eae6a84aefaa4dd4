// libFuzzer target for the INI reader: the input is the file. Every section, key and
// value is read (also into short buffers), then a value is written and read back, and
// everything read before must read the same after the write and after its removal.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Win/CaseFold.h"
#include "Win/IniFile.h"
#include "Win/TextCodec.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "IniFile_fuzz: %s\n", what);
    std::abort();
}

// The scratch folder, in memory when possible: every write is flushed to disk.
const std::wstring& FilePath() {
    static const std::wstring path = [] {
        std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string dir = base + "/lumvue-ini-fuzz-XXXXXX";
        Check(mkdtemp(dir.data()) != nullptr, "no scratch folder");
        static const std::string removeAtExit = dir;
        std::atexit([] { std::filesystem::remove_all(removeAtExit); });
        return win::Utf8ToWide(dir + "/fuzz.ini");
    }();
    return path;
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The entries of a null-separated list of `n` units.
std::vector<std::wstring> SplitList(const wchar_t* buffer, DWORD n) {
    std::vector<std::wstring> out;
    for (DWORD i = 0; i < n;) {
        std::wstring s(buffer + i);
        out.push_back(s);
        i += DWORD(s.size()) + 1;
    }
    return out;
}

// Lists are cut to size - 2 and values to size - 1; a cut result is read again into a
// larger buffer. Buffers are heap blocks of exactly their size, so that a write past
// them is caught.
template <class Read>
std::wstring ReadWhole(Read read, DWORD cutBy) {
    for (DWORD size = 256;; size *= 4) {
        auto buffer = std::make_unique<wchar_t[]>(size);
        DWORD n = read(buffer.get(), size);
        Check(n < size, "result not below the buffer size");
        if (n < size - cutBy) return std::wstring(buffer.get(), n);
        Check(size < (1u << 24), "result keeps growing");
    }
}

struct Section {
    std::map<std::wstring, std::wstring> values;
    std::wstring lines;  // GetPrivateProfileSectionW's list
    bool operator==(const Section&) const = default;
};
using Snapshot = std::map<std::wstring, Section>;

// Everything readable; false when the lists are longer than `limit` sections or
// 2 * `limit` keys (a write adds one: it reads back with twice the limit).
bool Read(const wchar_t* file, DWORD shortSize, Snapshot& snap, size_t limit = 32) {
    snap.clear();
    auto sections = ReadWhole([&](wchar_t* b, DWORD s) { return GetPrivateProfileSectionNamesW(b, s, file); }, 2);
    const auto names = SplitList(sections.c_str(), DWORD(sections.size()));
    if (names.size() > limit) return false;
    for (const auto& name : names) {
        Section& section = snap[name];
        auto list = ReadWhole(
            [&](wchar_t* b, DWORD s) { return GetPrivateProfileStringW(name.c_str(), nullptr, L"", b, s, file); }, 2);
        const auto keys = SplitList(list.c_str(), DWORD(list.size()));
        if (keys.size() > 2 * limit) return false;
        for (const auto& key : keys) {
            section.values[key] = ReadWhole(
                [&](wchar_t* b, DWORD s) { return GetPrivateProfileStringW(name.c_str(), key.c_str(), L"-", b, s, file); },
                1);
            GetPrivateProfileIntW(name.c_str(), key.c_str(), 7, file);
            // A short buffer: the value cut to size - 1 and terminated.
            auto cut = std::make_unique<wchar_t[]>(shortSize);
            DWORD n = GetPrivateProfileStringW(name.c_str(), key.c_str(), L"-", cut.get(), shortSize, file);
            Check(n < shortSize && cut[n] == 0, "short value not terminated");
            Check(section.values[key].compare(0, n, cut.get(), n) == 0, "short value is not a prefix");
        }
        section.lines = ReadWhole(
            [&](wchar_t* b, DWORD s) { return GetPrivateProfileSectionW(name.c_str(), b, s, file); }, 2);
        // A short list: cut, ended by two nulls.
        auto cut = std::make_unique<wchar_t[]>(shortSize + 1);
        DWORD n = GetPrivateProfileSectionW(name.c_str(), cut.get(), shortSize + 1, file);
        Check(n < shortSize + 1 && cut[n] == 0, "short list not terminated");
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring& path = FilePath();
    const std::string file = win::WideToUtf8(path);
    FILE* f = std::fopen(file.c_str(), "wb");
    Check(f != nullptr, "cannot write the input file");
    Check(std::fwrite(data, 1, size, f) == size, "cannot write the input file");
    std::fclose(f);

    const DWORD shortSize = size ? DWORD(data[0] % 8 + 1) : 1;
    Snapshot before;
    if (!Read(path.c_str(), shortSize, before)) return 0;

    // A null inside a name cuts it in the lists, and the pieces can carry blanks or
    // match other names, which a snapshot keyed by name cannot follow: such files
    // are only read.
    for (auto a = before.begin(); a != before.end(); ++a) {
        if (!a->first.empty() && (IsBlank(a->first.front()) || IsBlank(a->first.back()))) return 0;
        for (auto b = std::next(a); b != before.end(); ++b)
            if (win::EqualsNoCase(a->first, b->first)) return 0;
    }

    // A new key in the first named section (or a new section) reads back; nothing else changes.
    std::wstring section = L"fuzz";
    for (const auto& entry : before)
        if (!entry.first.empty()) {
            section = entry.first;
            break;
        }
    const std::wstring key = L"fuzzkey";
    Snapshot unchanged = before;
    for (const auto& [name, value] : unchanged[section].values)  // a new section stays, empty
        if (win::EqualsNoCase(name, key)) return 0;
    const std::wstring value = L"v " + std::to_wstring(size);
    if (!WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path.c_str())) return 0;
    Snapshot expected = unchanged;
    expected[section].values[key] = value;
    expected[section].lines += key + L"=" + value + L'\0';
    Snapshot after;
    Check(Read(path.c_str(), shortSize, after, 64) && after == expected, "a write changed other values");

    Check(WritePrivateProfileStringW(section.c_str(), key.c_str(), nullptr, path.c_str()), "delete failed");
    Check(Read(path.c_str(), shortSize, after, 64) && after == unchanged, "write and delete changed the file's values");
    return 0;
}
