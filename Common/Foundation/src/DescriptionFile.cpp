#include "Foundation/DescriptionFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <memory>
#include <sstream>
#include <vector>

#include "Win/AtomicFile.h"
#include "Foundation/TextHelpers.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOemCodePage = "CP850";

std::string Convert(const std::string& text, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) return text;
    std::string out;
    out.reserve(text.size());
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buffer[256];
    while (inLeft > 0) {
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buffer, size_t(o - buffer));
        if (r == size_t(-1) && errno != E2BIG) {
            // A character the target lacks, or a broken sequence: one '?' for it.
            out += '?';
            ++in, --inLeft;
            while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80 && std::strcmp(from, "UTF-8") == 0)
                ++in, --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

char* Dup(const std::string& s) { return DuplicateStringA(s.c_str()); }

struct Entry {
    std::string name;
    std::string description;
    std::string raw;  // a line that is no entry, kept as it stands
};

// One line of a description file: a quoted name (to the next quote) or a bare
// name (to the first space), then the description. false for a malformed line.
bool ParseLine(const std::string& line, Entry& e, bool skipAllSpaces) {
    size_t pos;
    if (!line.empty() && line[0] == '"') {
        size_t close = line.find('"', 1);
        if (close == std::string::npos) return false;
        e.name = line.substr(1, close - 1);
        pos = close + 1;
        if (!skipAllSpaces && pos < line.size() && line[pos] == ' ') ++pos;
    } else {
        size_t space = line.find(' ');
        if (space == std::string::npos) return false;
        e.name = line.substr(0, space);
        pos = space + 1;
    }
    if (skipAllSpaces)
        while (pos < line.size() && line[pos] == ' ') ++pos;
    e.description = pos < line.size() ? line.substr(pos) : std::string();
    return true;
}

// Lines of the file, without their CR LF or bare LF; false when it cannot be opened.
bool ReadLines(const fs::path& file, std::vector<std::string>& lines) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return true;
}

void AppendEntry(std::string& out, const char* name, const char* description) {
    bool quote = std::strchr(name, ' ') != nullptr;
    if (quote) out += '"';
    out += name;
    if (quote) out += '"';
    out += ' ';
    if (description) out += description;
    out += "\r\n";
}

// Wide paths reach the file system as UTF-8 whatever the locale (a wide path converts through
// the locale otherwise, and throws for a name beyond ASCII in the C locale).
fs::path PathOf(const std::wstring& path) { return fs::path(win::WideToUtf8(path)); }

fs::path DescriptionPathOf(const wchar_t* path, std::string& fileName) {
    fs::path p = PathOf(path ? path : L"");
    fileName = p.filename().string();
    return p.parent_path() / "descript.ion";
}

// There is no hidden attribute on this system: a file is hidden by a leading
// dot, which a description file cannot have. The flag is accepted and kept.
void ApplyHidden(const fs::path&, int) {}

}  // namespace

int CompareNamesNoCase(const char* a, const char* b) {
    a = a ? a : "";
    b = b ? b : "";
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}

std::string AnsiToOem(const std::string& text) { return Convert(text, kOemCodePage, "UTF-8"); }
std::string OemToAnsi(const std::string& text) { return Convert(text, "UTF-8", kOemCodePage); }

int DescriptionFile::CompareNames(Pair* const* a, Pair* const* b) {
    return -CompareNamesNoCase((*a)->name, (*b)->name);
}

bool DescriptionFile::NamesEqual(const Pair* a, const Pair* b) { return CompareNamesNoCase(a->name, b->name) == 0; }
bool DescriptionFile::NameGreater(const Pair* a, const Pair* b) { return CompareNamesNoCase(a->name, b->name) > 0; }

void DescriptionFile::ReleasePair(Pair* pair) {
    if (!pair) return;
    delete[] pair->name;
    delete[] pair->description;
    delete pair;
}

DescriptionFile::DescriptionFile(const wchar_t* path, int hidden, int oem, int load)
    : STable(32, &DescriptionFile::CompareNames, &DescriptionFile::ReleasePair),
      hidden_(hidden),
      oem_(oem),
      path_(path ? path : L"") {
    m_owner = 1;
    if (!load) return;
    std::vector<std::string> lines;
    if (!ReadLines(PathOf(path_), lines)) {
        loaded_ = 0;
        return;
    }
    for (const std::string& line : lines) {
        Entry e;
        if (!ParseLine(line, e, false) || e.name.empty() || e.description.empty()) continue;
        auto* pair = new Pair{Dup(e.name), Dup(e.description)};
        Add(pair);
    }
    if (GetCount() > 1) Sort();
}

DescriptionFile::~DescriptionFile() { Save(); }

bool DescriptionFile::Save() {
    if (!modified_) return true;
    std::string text;
    for (int i = 0; i < GetCount(); ++i) AppendEntry(text, GetAt(i)->name, GetAt(i)->description);
    std::error_code error;
    if (!WriteFileAtomically(PathOf(path_), text, error)) return false;
    ApplyHidden(PathOf(path_), hidden_);
    modified_ = 0;
    return true;
}

int DescriptionFile::FindName(const char* name) const {
    Pair key{const_cast<char*>(name), nullptr};
    return FindIndex(&key);
}

const char* DescriptionFile::GetDescription(const char* name) const {
    if (!name) return nullptr;
    int index = FindName(name);
    return index < 0 ? nullptr : GetAt(index)->description;
}

int DescriptionFile::SetDescription(const char* name, const char* description) {
    std::string desc = description ? (oem_ ? AnsiToOem(description) : std::string(description)) : std::string();
    auto* pair = new Pair{DuplicateStringA(name ? name : ""), description ? Dup(desc) : nullptr};
    int existing = FindName(pair->name);
    if (existing >= 0) DeleteAt(existing);
    modified_ = 1;
    return InsertSorted(pair);
}

void DescriptionFile::RemoveDescription(const char* name) {
    if (!name) return;
    int index = FindName(name);
    if (index < 0) return;
    DeleteAt(index);
    modified_ = 1;
}

char* GetFileDescription(const wchar_t* path, int oem) {
    std::string fileName;
    fs::path file = DescriptionPathOf(path, fileName);
    std::vector<std::string> lines;
    if (!ReadLines(file, lines)) return nullptr;
    for (const std::string& line : lines) {
        Entry e;
        if (!ParseLine(line, e, true) || e.description.empty()) continue;
        if (CompareNamesNoCase(fileName.c_str(), e.name.c_str()) != 0) continue;
        std::string text = e.description.substr(0, e.description.find('\x04'));
        return Dup(oem ? OemToAnsi(text) : text);
    }
    return nullptr;
}

int SetFileDescription(const wchar_t* path, const char* description, int hidden, int oem) {
    std::string fileName;
    fs::path file = DescriptionPathOf(path, fileName);
    std::vector<std::string> lines;
    ReadLines(file, lines);
    std::vector<Entry> entries;
    for (const std::string& line : lines) {
        Entry e;
        if (ParseLine(line, e, true)) entries.push_back(std::move(e));
        else if (!line.empty()) entries.push_back(Entry{{}, {}, line});  // other programs' lines stay
    }
    bool remove = !description || !*description;
    std::string stored = description ? (oem ? AnsiToOem(description) : std::string(description)) : std::string();
    bool matched = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].raw.empty()) continue;
        if (CompareNamesNoCase(entries[i].name.c_str(), fileName.c_str()) != 0) continue;
        matched = true;
        if (remove) entries.erase(entries.begin() + long(i));
        else entries[i].description = stored;
        break;
    }
    if (!matched && description) entries.push_back({fileName, stored, {}});

    if (entries.empty()) {
        std::error_code ec;
        fs::remove(file, ec);
        return 1;
    }
    std::string text;
    for (const Entry& e : entries) {
        if (e.raw.empty()) AppendEntry(text, e.name.c_str(), e.description.c_str());
        else text += e.raw + "\r\n";
    }
    std::error_code error;
    if (!WriteFileAtomically(file, text, error)) return 0;
    ApplyHidden(file, hidden);
    return 1;
}
