#include "Win/IniFile.h"

#include "Win/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "Win/AtomicFile.h"
#include "Win/CaseFold.h"
#include "Win/FileStamp.h"
#include "Win/LastError.h"
#include "Win/TextCodec.h"
#include "Win/WinError.h"

namespace {

// Larger files are not settings files; refusing them keeps memory bounded.
constexpr size_t kMaxFileBytes = 64u << 20;

enum class Encoding { Utf8, Utf8Bom, Utf16LE };

struct Line {
    enum Kind { Blank, Comment, Section, Entry } kind = Blank;
    std::wstring text;   // the line as stored
    std::wstring name;   // section name or key, trimmed
    std::wstring value;  // entry value, trimmed
    bool hasEquals = false;
};

struct Document {
    std::vector<Line> lines;
    Encoding encoding = Encoding::Utf8;
    bool crlf = true;
};

// One lock for every file: each call reads, changes and replaces a file whole.
std::mutex& IniMutex() {
    static std::mutex m;
    return m;
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring Trim(std::wstring_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return std::wstring(s.substr(b, e - b));
}

Line ParseLine(std::wstring text) {
    Line line;
    line.text = std::move(text);
    std::wstring t = Trim(line.text);
    if (t.empty()) {
        line.kind = Line::Blank;
    } else if (t[0] == L';') {
        line.kind = Line::Comment;
    } else if (t[0] == L'[') {
        line.kind = Line::Section;
        size_t close = t.find(L']');
        line.name = Trim(std::wstring_view(t).substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
    } else {
        line.kind = Line::Entry;
        size_t eq = t.find(L'=');
        if (eq == std::wstring::npos) {
            line.name = t;
        } else {
            line.hasEquals = true;
            line.name = Trim(std::wstring_view(t).substr(0, eq));
            line.value = Trim(std::wstring_view(t).substr(eq + 1));
        }
    }
    return line;
}

Line MakeEntry(std::wstring_view key, std::wstring_view value) {
    return ParseLine(std::wstring(key) + L"=" + std::wstring(value));
}

std::string PathOf(const wchar_t* fileName) { return win::WideToUtf8(fileName); }

// Reads the file; a missing file is an empty document and sets ERROR_FILE_NOT_FOUND.
DWORD Load(const std::string& path, Document& doc, bool& exists) {
    exists = false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (errno == ENOENT) return ERROR_SUCCESS;
        return win::ErrorFromErrno(errno);
    }
    exists = true;
    std::string bytes;
    char chunk[16384];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (bytes.size() + n > kMaxFileBytes) {
            std::fclose(f);
            return ERROR_INVALID_DATA;
        }
        bytes.append(chunk, n);
    }
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return ERROR_READ_FAULT;

    std::wstring text;
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
        doc.encoding = Encoding::Utf16LE;
        text = win::Utf16ToWide(win::Utf16FromLEBytes(bytes.data() + 2, bytes.size() - 2));
    } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        doc.encoding = Encoding::Utf8Bom;
        text = win::Utf8ToWide(std::string_view(bytes).substr(3));
    } else {
        doc.encoding = Encoding::Utf8;
        text = win::Utf8ToWide(bytes);
    }

    doc.crlf = text.find(L'\n') == std::wstring::npos || text.find(L"\r\n") != std::wstring::npos;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        size_t stop = end == std::wstring::npos ? text.size() : end;
        size_t len = stop - start;
        // Every carriage return before the break belongs to the line end ("\r\r\n" from a
        // doubled conversion, a last line ending in "\r"): a name kept with one would lose it
        // when the file is written back with plain line ends and read again.
        while (len > 0 && text[start + len - 1] == L'\r') --len;
        doc.lines.push_back(ParseLine(text.substr(start, len)));
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return ERROR_SUCCESS;
}

std::string Encode(const Document& doc) {
    std::wstring text;
    for (const auto& line : doc.lines) {
        text += line.text;
        text += doc.crlf ? L"\r\n" : L"\n";
    }
    std::string out;
    switch (doc.encoding) {
        case Encoding::Utf16LE: {
            out = "\xFF\xFE";
            auto bytes = win::WideToUtf16LE(text, false);
            out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            break;
        }
        case Encoding::Utf8Bom: out = "\xEF\xBB\xBF" + win::WideToUtf8(text); break;
        case Encoding::Utf8: out = win::WideToUtf8(text); break;
    }
    return out;
}
// The files read last, parsed, each with what stat() said of it then. Reading a theme or a
// settings file asks for one value a call; each call would otherwise open, read and parse the
// whole file again. A file replaced (as every writer here does it) or changed in place has a new
// stamp, and is read again.
struct CachedFile {
    std::string path;
    win::FileStamp key;
    Document doc;
};

constexpr size_t kCachedFiles = 8;

// Guarded by IniMutex.
std::vector<CachedFile>& Cache() {
    static std::vector<CachedFile> files;
    return files;
}

void Forget(const std::string& path) {
    auto& files = Cache();
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i].path == path) {
            files.erase(files.begin() + ptrdiff_t(i));
            return;
        }
}

// The file's document for a reader (the caller holds IniMutex): the parsed copy while stat()
// says the file is the one read, else the file read again. `err` and `exists` as Load sets them.
const Document& ReadCached(const std::string& path, DWORD& err, bool& exists) {
    static const Document kEmpty;
    // What is read but not kept: valid until the next call (the caller holds IniMutex).
    static Document uncached;
    const auto readUncached = [&]() -> const Document& {
        uncached = Document();
        err = Load(path, uncached, exists);
        return uncached;
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // Missing, or not a file: Load says which, and nothing is kept.
        Forget(path);
        return readUncached();
    }
    const win::FileStamp key = win::FileStamp::Of(st);
    auto& files = Cache();
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].path != path) continue;
        if (files[i].key == key) {
            err = ERROR_SUCCESS;
            exists = true;
            return files[i].doc;
        }
        files.erase(files.begin() + ptrdiff_t(i));
        break;
    }
    // A file changed within the last seconds is read on every call (FileStamp.h).
    if (!key.Settled()) return readUncached();
    Document doc;
    err = Load(path, doc, exists);
    if (err != ERROR_SUCCESS || !exists) return kEmpty;
    if (files.size() == kCachedFiles) files.erase(files.begin());
    files.push_back({path, key, std::move(doc)});
    return files.back().doc;
}

// A reader sees either the old or the new file, never a part. A link is followed, so
// the file it names is replaced rather than the link.
DWORD Save(const std::string& path, const Document& doc) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = path;
    if (fs::is_symlink(target, ec)) {
        target = fs::canonical(target, ec);
        if (ec) return win::ErrorFromErrno(ec.value());
    }
    if (WriteFileAtomically(target, Encode(doc), ec)) return ERROR_SUCCESS;
    return ec.value() == ENOENT ? ERROR_PATH_NOT_FOUND : win::ErrorFromErrno(ec.value());
}

// Index of the first section of that name, or -1. Names are stored trimmed, so a
// name asked for is trimmed too: else a write under " x " would add a new section
// on every call and no read would find it.
ptrdiff_t FindSection(const Document& doc, std::wstring_view name) {
    const std::wstring trimmed = Trim(name);
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        if (doc.lines[i].kind == Line::Section && win::EqualsNoCase(doc.lines[i].name, trimmed)) return ptrdiff_t(i);
    }
    return -1;
}

// One past the last line of the section that starts at `header`.
size_t SectionEnd(const Document& doc, size_t header) {
    size_t i = header + 1;
    while (i < doc.lines.size() && doc.lines[i].kind != Line::Section) ++i;
    return i;
}

ptrdiff_t FindKey(const Document& doc, size_t header, std::wstring_view key) {
    const std::wstring trimmed = Trim(key);
    for (size_t i = header + 1, end = SectionEnd(doc, header); i < end; ++i) {
        if (doc.lines[i].kind == Line::Entry && win::EqualsNoCase(doc.lines[i].name, trimmed)) return ptrdiff_t(i);
    }
    return -1;
}

// Copies a string list (each entry null-terminated, then one more null) into the
// buffer; cut lists end in two nulls and give size - 2.
DWORD CopyList(const std::vector<std::wstring>& items, wchar_t* buffer, DWORD size) {
    if (size == 0) return 0;
    uint64_t needed = 1;
    for (const auto& s : items) needed += s.size() + 1;
    if (needed <= size) {
        size_t pos = 0;
        for (const auto& s : items) {
            std::memcpy(buffer + pos, s.data(), s.size() * sizeof(wchar_t));
            pos += s.size();
            buffer[pos++] = 0;
        }
        buffer[pos] = 0;
        if (items.empty() && size > 1) buffer[1] = 0;
        return DWORD(pos);
    }
    if (size < 2) {
        buffer[0] = 0;
        return 0;
    }
    size_t pos = 0;
    const size_t limit = size - 2;
    for (const auto& s : items) {
        if (pos >= limit) break;
        size_t n = std::min(s.size(), limit - pos);
        std::memcpy(buffer + pos, s.data(), n * sizeof(wchar_t));
        pos += n;
        if (pos < limit) buffer[pos++] = 0;
    }
    buffer[size - 2] = 0;
    buffer[size - 1] = 0;
    return size - 2;
}

DWORD CopyValue(std::wstring_view value, wchar_t* buffer, DWORD size) {
    if (size == 0) return 0;
    size_t n = std::min<size_t>(value.size(), size - 1);
    std::memcpy(buffer, value.data(), n * sizeof(wchar_t));
    buffer[n] = 0;
    return DWORD(n);
}

std::wstring Unquote(const std::wstring& v) {
    if (v.size() >= 2 && (v.front() == L'"' || v.front() == L'\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool HasLineBreak(std::wstring_view s) { return s.find_first_of(L"\r\n") != std::wstring_view::npos; }

bool ValidSectionName(std::wstring_view s) { return !HasLineBreak(s) && s.find(L']') == std::wstring_view::npos; }

bool ValidKey(std::wstring_view s) {
    std::wstring t = Trim(s);
    return !t.empty() && !HasLineBreak(t) && t.find(L'=') == std::wstring::npos && t[0] != L'[' && t[0] != L';';
}

DWORD Fail(DWORD code) {
    SetLastError(code);
    return code;
}

// Loads the file, lets `change` edit it (false: nothing to write) and replaces the
// file with the result.
// Writers in other processes are kept out by a lock on the file's folder (the file
// itself is replaced, so a lock on it would not hold).
template <typename Change>
BOOL ModifyFile(const wchar_t* fileName, Change change) {
    std::lock_guard lock(IniMutex());
    const std::string path = PathOf(fileName);
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        while (flock(dirFd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    Document doc;
    bool exists = false;
    DWORD err = Load(path, doc, exists);
    if (err == ERROR_SUCCESS && change(doc)) err = Save(path, doc);
    Forget(path);
    if (dirFd >= 0) ::close(dirFd);
    if (err != ERROR_SUCCESS) {
        Fail(err);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

}  // namespace

DWORD GetPrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue,
                               wchar_t* buffer, DWORD size, const wchar_t* fileName) {
    if (!buffer || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring fallback = defaultValue ? defaultValue : L"";
    while (!fallback.empty() && fallback.back() == L' ') fallback.pop_back();
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return CopyValue(fallback, buffer, size);
    }

    std::lock_guard lock(IniMutex());
    DWORD err = ERROR_SUCCESS;
    bool exists = false;
    const Document& doc = ReadCached(PathOf(fileName), err, exists);
    SetLastError(err != ERROR_SUCCESS ? err : exists ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);

    if (!section) {
        std::vector<std::wstring> names;
        for (const auto& line : doc.lines) {
            if (line.kind != Line::Section) continue;
            bool seen = false;
            for (const auto& n : names) seen = seen || win::EqualsNoCase(n, line.name);
            if (!seen) names.push_back(line.name);
        }
        return CopyList(names, buffer, size);
    }
    ptrdiff_t header = FindSection(doc, section);
    if (!key) {
        std::vector<std::wstring> keys;
        if (header >= 0) {
            for (size_t i = size_t(header) + 1, end = SectionEnd(doc, size_t(header)); i < end; ++i)
                if (doc.lines[i].kind == Line::Entry) keys.push_back(doc.lines[i].name);
        }
        return CopyList(keys, buffer, size);
    }
    ptrdiff_t at = header >= 0 ? FindKey(doc, size_t(header), key) : -1;
    if (at < 0) {
        if (exists && err == ERROR_SUCCESS) SetLastError(ERROR_FILE_NOT_FOUND);
        return CopyValue(fallback, buffer, size);
    }
    std::wstring value = Unquote(doc.lines[size_t(at)].value);
    DWORD n = CopyValue(value, buffer, size);
    if (value.size() >= size) SetLastError(ERROR_MORE_DATA);
    return n;
}

UINT GetPrivateProfileIntW(const wchar_t* section, const wchar_t* key, INT defaultValue, const wchar_t* fileName) {
    wchar_t text[64];
    if (!section || !key || GetPrivateProfileStringW(section, key, L"", text, 64, fileName) == 0)
        return UINT(defaultValue);
    const wchar_t* p = text;
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == L'-' || *p == L'+') negative = *p++ == L'-';
    uint32_t base = 10;
    if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X')) {
        base = 16;
        p += 2;
    }
    uint32_t result = 0;  // wraps modulo 2^32, as a 32-bit conversion does
    for (;; ++p) {
        uint32_t digit;
        if (*p >= L'0' && *p <= L'9') digit = uint32_t(*p - L'0');
        else if (base == 16 && *p >= L'a' && *p <= L'f') digit = uint32_t(*p - L'a' + 10);
        else if (base == 16 && *p >= L'A' && *p <= L'F') digit = uint32_t(*p - L'A' + 10);
        else break;
        result = result * base + digit;
    }
    return negative ? UINT(0u - result) : UINT(result);
}

BOOL WritePrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                                const wchar_t* fileName) {
    if (!section && !key && !value) return TRUE;  // a flush request: nothing is cached
    if (!section || !fileName || !ValidSectionName(section) || (key && !ValidKey(key)) ||
        (value && HasLineBreak(value))) {
        Fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ModifyFile(fileName, [&](Document& doc) {
        ptrdiff_t header = FindSection(doc, section);
        if (!key) {
            if (header < 0) return false;
            // Every section of that name goes, with its lines.
            for (ptrdiff_t h = header; h >= 0; h = FindSection(doc, section))
                doc.lines.erase(doc.lines.begin() + h, doc.lines.begin() + ptrdiff_t(SectionEnd(doc, size_t(h))));
            return true;
        }
        if (!value) {
            ptrdiff_t at = header >= 0 ? FindKey(doc, size_t(header), key) : -1;
            if (at < 0) return false;
            doc.lines.erase(doc.lines.begin() + at);
            return true;
        }
        const std::wstring k = Trim(key);
        if (header < 0) {
            doc.lines.push_back(ParseLine(L"[" + std::wstring(section) + L"]"));
            doc.lines.push_back(MakeEntry(k, value));
        } else if (ptrdiff_t at = FindKey(doc, size_t(header), k); at >= 0) {
            Line& line = doc.lines[size_t(at)];
            if (line.hasEquals && line.value == Trim(value)) return false;
            line = MakeEntry(line.name, value);
        } else {
            // After the section's last non-blank line, so blank separators stay below it.
            size_t pos = SectionEnd(doc, size_t(header));
            while (pos > size_t(header) + 1 && doc.lines[pos - 1].kind == Line::Blank) --pos;
            doc.lines.insert(doc.lines.begin() + ptrdiff_t(pos), MakeEntry(k, value));
        }
        return true;
    });
}

DWORD GetPrivateProfileSectionW(const wchar_t* section, wchar_t* buffer, DWORD size, const wchar_t* fileName) {
    if (!section || !buffer || size == 0 || !fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard lock(IniMutex());
    DWORD err = ERROR_SUCCESS;
    bool exists = false;
    const Document& doc = ReadCached(PathOf(fileName), err, exists);
    SetLastError(err != ERROR_SUCCESS ? err : exists ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    std::vector<std::wstring> lines;
    if (ptrdiff_t header = FindSection(doc, section); header >= 0) {
        for (size_t i = size_t(header) + 1, end = SectionEnd(doc, size_t(header)); i < end; ++i) {
            const Line& line = doc.lines[i];
            if (line.kind == Line::Entry) lines.push_back(line.hasEquals ? line.name + L"=" + line.value : line.name);
        }
    }
    return CopyList(lines, buffer, size);
}

DWORD GetPrivateProfileSectionNamesW(wchar_t* buffer, DWORD size, const wchar_t* fileName) {
    return GetPrivateProfileStringW(nullptr, nullptr, nullptr, buffer, size, fileName);
}

BOOL WritePrivateProfileSectionW(const wchar_t* section, const wchar_t* lines, const wchar_t* fileName) {
    if (!lines) return WritePrivateProfileStringW(section, nullptr, nullptr, fileName);
    if (!section || !fileName || !ValidSectionName(section)) {
        Fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<Line> body;
    for (const wchar_t* p = lines; *p; p += std::wcslen(p) + 1) {
        Line line = ParseLine(p);
        // A line that would read back as a section header or break the file is refused.
        if (HasLineBreak(p) || line.kind == Line::Section) {
            Fail(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (line.kind != Line::Blank) body.push_back(std::move(line));
    }
    return ModifyFile(fileName, [&](Document& doc) {
        ptrdiff_t header = FindSection(doc, section);
        if (header < 0) {
            doc.lines.push_back(ParseLine(L"[" + std::wstring(section) + L"]"));
            doc.lines.insert(doc.lines.end(), body.begin(), body.end());
            return true;
        }
        size_t end = SectionEnd(doc, size_t(header));
        // Keep the blank lines that separate this section from the next.
        while (end > size_t(header) + 1 && doc.lines[end - 1].kind == Line::Blank) --end;
        doc.lines.erase(doc.lines.begin() + header + 1, doc.lines.begin() + ptrdiff_t(end));
        doc.lines.insert(doc.lines.begin() + header + 1, body.begin(), body.end());
        return true;
    });
}
