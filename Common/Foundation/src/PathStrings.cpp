#include "Foundation/PathStrings.h"

#include <string>
#include <vector>

#include "Foundation/TextHelpers.h"
#include "Win/WinTypes.h"

namespace {

template <class C>
using Str = std::basic_string<C>;

template <class C>
constexpr bool IsSep(C c) {
#ifdef _WIN32
    return c == C('\\') || c == C('/');
#else
    return c == C('/');
#endif
}

template <class C>
constexpr C kSep = IsSep(C('\\')) ? C('\\') : C('/');

template <class C>
Str<C> Text(const C* s) {
    return s ? Str<C>(s) : Str<C>();
}

// Copies into a MAX_PATH buffer; false (out untouched) when it does not fit.
template <class C>
bool Store(C* out, const Str<C>& text) {
    if (!out || text.size() + 1 > MAX_PATH) return false;
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = 0;
    return true;
}

// Copies as much as fits into a MAX_PATH buffer.
template <class C>
void StoreCut(C* out, const Str<C>& text) {
    if (!out) return;
    Store(out, text.size() < MAX_PATH ? text : text.substr(0, MAX_PATH - 1));
}

// Length of the root prefix, separator included: "/" on POSIX; "X:\", "X:",
// "\\server\share\" or "\" on Windows; 0 for a relative path.
template <class C>
size_t RootLength(const Str<C>& p) {
#ifdef _WIN32
    if (p.size() >= 2 && p[1] == C(':')) return (p.size() >= 3 && IsSep(p[2])) ? 3 : 2;
    if (p.size() >= 2 && IsSep(p[0]) && IsSep(p[1])) {
        size_t seps = 2, i = 2;
        for (; i < p.size() && seps < 4; ++i)
            if (IsSep(p[i])) ++seps;
        return i;
    }
#endif
    return (!p.empty() && IsSep(p[0])) ? 1 : 0;
}

template <class C>
size_t LastSep(const Str<C>& p) {
    for (size_t i = p.size(); i-- > 0;)
        if (IsSep(p[i])) return i;
    return Str<C>::npos;
}

// Resolves "." and ".." (never above the root) and collapses repeated separators.
template <class C>
Str<C> Canonicalize(const Str<C>& path) {
    const size_t rootLen = RootLength(path);
    Str<C> root = path.substr(0, rootLen);
    std::vector<Str<C>> parts;
    Str<C> part;
    auto flush = [&] {
        if (part == Str<C>(1, C('.')) || part.empty()) {
        } else if (part == Str<C>(2, C('.'))) {
            if (!parts.empty()) parts.pop_back();
        } else {
            parts.push_back(part);
        }
        part.clear();
    };
    for (size_t i = rootLen; i < path.size(); ++i) {
        if (IsSep(path[i])) flush(); else part += path[i];
    }
    flush();
    Str<C> result = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) result += kSep<C>;
        result += parts[i];
    }
    if (!parts.empty() && path.size() > rootLen && IsSep(path.back())) result += kSep<C>;
    return result;
}

template <class C>
int SetTrailingSlashT(C* path, bool add) {
    if (!path) return 0;
    Str<C> p = path;
    if (add) {
        if (!p.empty() && IsSep(p.back())) return 1;
        return Store(path, p + kSep<C>) ? 1 : 0;
    }
    if (!p.empty() && IsSep(p.back())) path[p.size() - 1] = 0;
    return int(p.size());
}

template <class C>
int CombinePathT(C* out, const C* folder, const C* more) {
    if (!out || !folder) return 0;
    Str<C> base = folder;
    if (!Store(out, base)) {
        out[0] = 0;
        return 0;
    }
    if (!more) return 0;
    Str<C> tail = more;
    size_t skip = 0;
    while (skip < tail.size() && IsSep(tail[skip])) ++skip;
    Str<C> joined = base;
    if (!joined.empty() && !IsSep(joined.back()) && skip < tail.size()) joined += kSep<C>;
    joined += tail.substr(skip);
    return Store(out, Canonicalize(joined)) ? 1 : 0;
}

template <class C>
const C* SplitPathT(const C* path, C* folder, C* name, int mode) {
    Str<C> p = Text(path);
    size_t at = Str<C>::npos;
    if (mode == -1) {
#ifdef _WIN32
        size_t start = (p.size() >= 2 && IsSep(p[0]) && IsSep(p[1])) ? 2 : 0;
#else
        size_t start = (!p.empty() && IsSep(p[0])) ? 1 : 0;
#endif
        for (size_t i = start; i < p.size(); ++i)
            if (IsSep(p[i])) {
                at = i;
                break;
            }
    } else {
        at = LastSep(p);
    }
    if (at == Str<C>::npos) {
        StoreCut(folder, mode == -1 ? p : Str<C>());
        StoreCut(name, mode == -1 ? Str<C>() : p);
    } else {
        StoreCut(folder, p.substr(0, at));
        StoreCut(name, p.substr(at + 1));
    }
    return path ? path + p.size() : path;
}

// Position of the extension's dot, or npos when the file name has none.
template <class C>
size_t ExtensionDot(const Str<C>& p) {
    size_t dot = p.rfind(C('.'));
    size_t sep = LastSep(p);
    if (dot == Str<C>::npos || (sep != Str<C>::npos && dot < sep)) return Str<C>::npos;
    return dot;
}

template <class C>
int ReplaceExtensionT(const C* path, const C* extension, C* out) {
    if (!out) return 0;
    Str<C> p = Text(path);
    if (out != path) StoreCut(out, p);
    p = out;
    Str<C> ext = Text(extension);
    size_t dot = ExtensionDot(p);
    if (dot == Str<C>::npos) {
        if (ext.empty()) return 1;
        return Store(out, p + C('.') + ext) ? 1 : 0;
    }
    if (ext.empty()) {
        out[dot] = 0;
        return 1;
    }
    return Store(out, p.substr(0, dot + 1) + ext) ? 1 : 0;
}

template <class C>
int AddExtensionT(const C* path, const C* extension, C* out, int outSize) {
    Str<C> p = Text(path), ext = Text(extension);
    if (!out || p.empty() || ext.empty() || int64_t(p.size()) + int64_t(ext.size()) + 1 >= outSize) return 0;
    if (ext[0] == C('.')) ext.erase(0, 1);
    if (p.back() != C('.')) p += C('.');
    p += ext;
    std::copy(p.begin(), p.end(), out);
    out[p.size()] = 0;
    return 1;
}

template <class C>
int GetParentFolderT(const C* path, C* out) {
    if (!out) return 0;
    Str<C> p = Text(path);
    if (!Store(out, p)) return 0;
    const size_t rootLen = RootLength(p);
    size_t sep = LastSep(p);
    if (sep != Str<C>::npos && sep >= rootLen) {
        out[sep] = 0;
        return 1;
    }
    if (p.size() > rootLen) {
        out[rootLen] = 0;
        return 1;
    }
    return 0;
}

template <class C>
int GetPathRootT(C* path) {
    if (!path || !path[0]) return 0;
    Str<C> p = path;
    size_t rootLen = RootLength(p);
    if (rootLen == 0) return 0;
    Str<C> root = p.substr(0, rootLen);
    if (!IsSep(root.back())) root += kSep<C>;
    return Store(path, root) ? 1 : 0;
}

// One pattern token matching one name character: '?', a set, a quoted or a
// plain character. `next` receives the position after the token.
bool MatchToken(const wchar_t* p, wchar_t c, bool extended, const wchar_t*& next) {
    if (*p == L'?') {
        next = p + 1;
        return true;
    }
    if (extended && *p == L'\\') {
        if (p[1] == 0) {
            next = p + 1;
            return c == L'\\';
        }
        next = p + 2;
        return c == p[1];
    }
    if (extended && *p == L'[') {
        const wchar_t* q = p + 1;
        bool negate = *q == L'!';
        if (negate) ++q;
        const wchar_t* end = q;
        while (*end && *end != L']') ++end;
        if (!*end) {
            next = end;
            return false;
        }
        next = end + 1;
        bool in = false;
        for (const wchar_t* m = q; m < end;) {
            // x-y is a range unless the hyphen is last or follows '\' or '['.
            if (m + 2 < end && m[1] == L'-' && *m != L'\\' && *m != L'[') {
                if (c >= m[0] && c <= m[2]) in = true;
                m += 3;
            } else {
                if (c == *m) in = true;
                ++m;
            }
        }
        return in != negate;
    }
    next = p + 1;
    return c == *p;
}

bool Wildcard(const wchar_t* name, const wchar_t* pattern, bool extended) {
    if (!name) name = L"";
    if (!pattern) pattern = L"";
    const wchar_t* n = name;
    const wchar_t* p = pattern;
    const wchar_t* starP = nullptr;  // pattern just after the last star
    const wchar_t* starN = nullptr;  // name position that star is tried from
    for (;;) {
        if (*p == L'*') {
            if (p[1] == 0 || *n == 0) return true;
            starP = ++p;
            starN = n;
            continue;
        }
        if (*n == 0 && *p == 0) return true;
        const wchar_t* next = p;
        if (*n != 0 && *p != 0 && MatchToken(p, *n, extended, next)) {
            ++n;
            p = next;
            continue;
        }
        // Mismatch: let the last star take one more character.
        if (!starP || *starN == 0) return false;
        n = ++starN;
        p = starP;
    }
}

}  // namespace

int SetTrailingSlash(wchar_t* path, bool add) { return SetTrailingSlashT(path, add); }
int SetTrailingSlashA(char* path, bool add) { return SetTrailingSlashT(path, add); }

int CombinePath(wchar_t* out, const wchar_t* folder, const wchar_t* more) {
    return CombinePathT(out, folder, more);
}
void CombinePathA(char* out, const char* folder, const char* more) { CombinePathT(out, folder, more); }

const wchar_t* SplitPath(const wchar_t* path, wchar_t* folder, wchar_t* name, int mode) {
    return SplitPathT(path, folder, name, mode);
}
const char* SplitPathA(const char* path, char* folder, char* name, int mode) {
    return SplitPathT(path, folder, name, mode);
}

int ReplaceExtension(const wchar_t* path, const wchar_t* extension, wchar_t* out) {
    return ReplaceExtensionT(path, extension, out);
}
int ReplaceExtensionA(const char* path, const char* extension, char* out) {
    return ReplaceExtensionT(path, extension, out);
}

int AddExtension(const wchar_t* path, const wchar_t* extension, wchar_t* out, int outSize) {
    return AddExtensionT(path, extension, out, outSize);
}
int AddExtensionA(const char* path, const char* extension, char* out, int outSize) {
    return AddExtensionT(path, extension, out, outSize);
}

bool HasExtension(const wchar_t* path, const wchar_t* extension) {
    Str<wchar_t> p = Text(path), ext = Text(extension);
    size_t dot = ExtensionDot(p);
    if (dot == Str<wchar_t>::npos) return ext.empty();
    if (!ext.empty() && ext[0] == L'.') ext.erase(0, 1);
    return CompareUtf16Order(p.c_str() + dot + 1, ext.c_str(), true) == 0;
}

int GetParentFolder(const wchar_t* path, wchar_t* out) { return GetParentFolderT(path, out); }
int GetParentFolderA(const char* path, char* out) { return GetParentFolderT(path, out); }

int GetParentFolderKeepRoot(wchar_t* path) {
    if (!path || IsRootPath(path)) return 0;
    Str<wchar_t> p = path;
    const size_t rootLen = RootLength(p);
    while (p.size() > rootLen && IsSep(p.back())) p.pop_back();
    size_t sep = LastSep(p);
    if (sep == Str<wchar_t>::npos) p.clear();
    else p.resize(sep < rootLen ? rootLen : sep);
    Store(path, p);
    return 1;
}

int GetPathRoot(wchar_t* path) { return GetPathRootT(path); }
int GetPathRootA(char* path) { return GetPathRootT(path); }

bool IsRootPath(const wchar_t* path) {
    Str<wchar_t> p = Text(path);
    if (p.empty()) return false;
#ifdef _WIN32
    if (p.size() >= 2 && p[1] == L':') return p.size() == 3 && IsSep(p[2]);
    int seps = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        if (IsSep(p[i]) && ++seps == 4) return i + 1 == p.size();
    }
    return false;
#else
    return p.size() == 1 && IsSep(p[0]);
#endif
}

int GetPathWithoutRoot(wchar_t* path, wchar_t* out) {
    if (!path || !path[0] || !out) return 0;
    if (!SetTrailingSlash(path, true)) return 0;
    Str<wchar_t> p = path;
#ifdef _WIN32
    if (p.size() >= 2 && p[1] == L':') return Store(out, p.substr(2)) ? 1 : 0;
    int seps = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        if (IsSep(p[i]) && ++seps == 3) return Store(out, p.substr(i + 1)) ? 1 : 0;
    }
    return 0;
#else
    if (!IsSep(p[0])) return 0;
    return Store(out, p) ? 1 : 0;
#endif
}

int ExpandShortPath(const wchar_t* path, wchar_t* out) {
    return Store(out, Text(path)) ? 1 : 0;
}

bool WildcardMatch(const wchar_t* name, const wchar_t* pattern) { return Wildcard(name, pattern, false); }
bool WildcardMatchEx(const wchar_t* name, const wchar_t* pattern) { return Wildcard(name, pattern, true); }
