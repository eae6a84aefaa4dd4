// libFuzzer target for the path-string functions that take outside names. The input
// is two texts split at the first null byte: a path and a second argument (extension,
// appended path or wildcard pattern). The 8-bit forms take the bytes as they are, the
// wide forms their UTF-8 reading. Every output buffer is a heap block of exactly its
// size, so that a write past it is caught.
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <string_view>

#include "Foundation/PathStrings.h"
#include "FuzzCheck.h"
#include "Win/TextCodec.h"
#include "Win/WinTypes.h"

namespace {

// The 8-bit and wide forms under one name, so that one template drives both.
const char* Split(const char* p, char* f, char* n, int m) { return SplitPathA(p, f, n, m); }
const wchar_t* Split(const wchar_t* p, wchar_t* f, wchar_t* n, int m) { return SplitPath(p, f, n, m); }
int Replace(const char* p, const char* e, char* o) { return ReplaceExtensionA(p, e, o); }
int Replace(const wchar_t* p, const wchar_t* e, wchar_t* o) { return ReplaceExtension(p, e, o); }
int Add(const char* p, const char* e, char* o, int s) { return AddExtensionA(p, e, o, s); }
int Add(const wchar_t* p, const wchar_t* e, wchar_t* o, int s) { return AddExtension(p, e, o, s); }
int Parent(const char* p, char* o) { return GetParentFolderA(p, o); }
int Parent(const wchar_t* p, wchar_t* o) { return GetParentFolder(p, o); }
int Root(char* p) { return GetPathRootA(p); }
int Root(wchar_t* p) { return GetPathRoot(p); }
int Trailing(char* p, bool add) { return SetTrailingSlashA(p, add); }
int Trailing(wchar_t* p, bool add) { return SetTrailingSlash(p, add); }
void Combine(char* o, const char* f, const char* m) { CombinePathA(o, f, m); }
void Combine(wchar_t* o, const wchar_t* f, const wchar_t* m) { CombinePath(o, f, m); }

// A MAX_PATH block, empty or holding as much of `text` as fits.
template <class C>
std::unique_ptr<C[]> PathBuffer(const std::basic_string<C>& text = {}) {
    auto buffer = std::make_unique<C[]>(MAX_PATH);
    const size_t n = text.size() < MAX_PATH ? text.size() : MAX_PATH - 1;
    std::memcpy(buffer.get(), text.data(), n * sizeof(C));
    buffer[n] = 0;
    return buffer;
}

template <class C>
void CheckPath(const std::unique_ptr<C[]>& buffer, const char* what) {
    size_t n = 0;
    while (n < MAX_PATH && buffer[n]) ++n;
    FuzzCheck(n < MAX_PATH, what);
}

template <class C>
void Exercise(const std::basic_string<C>& path, const std::basic_string<C>& more, size_t outSize) {
    auto folder = PathBuffer<C>(), name = PathBuffer<C>(), out = PathBuffer<C>();
    for (int mode : {-1, 0}) {
        FuzzCheck(Split(path.c_str(), folder.get(), name.get(), mode) == path.c_str() + path.size(),
                  "split returned the wrong end");
        CheckPath(folder, "split folder not terminated");
        CheckPath(name, "split name not terminated");
    }

    Replace(path.c_str(), more.c_str(), out.get());
    CheckPath(out, "replaced extension not terminated");
    auto inPlace = PathBuffer(path);
    Replace(inPlace.get(), more.c_str(), inPlace.get());
    CheckPath(inPlace, "extension replaced in place not terminated");

    auto sized = std::make_unique<C[]>(outSize);
    if (Add(path.c_str(), more.c_str(), sized.get(), int(outSize)))
        FuzzCheck(std::char_traits<C>::length(sized.get()) < outSize, "added extension past its buffer");

    Parent(path.c_str(), out.get());
    CheckPath(out, "parent folder not terminated");

    auto root = PathBuffer(path);
    Root(root.get());
    CheckPath(root, "root not terminated");

    auto slash = PathBuffer(path);
    Trailing(slash.get(), true);
    CheckPath(slash, "added separator not terminated");
    Trailing(slash.get(), false);

    Combine(out.get(), path.c_str(), more.c_str());
    CheckPath(out, "combined path not terminated");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\0');
    const std::string path(input.substr(0, cut));
    // The second text ends at the next null.
    const std::string_view rest = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
    const std::string moreText(rest.substr(0, rest.find('\0')));
    const size_t outSize = (path.size() + moreText.size()) % (2 * MAX_PATH) + 1;

    Exercise(path, moreText, outSize);
    const std::wstring widePath = win::Utf8ToWide(path), wideMore = win::Utf8ToWide(moreText);
    Exercise(widePath, wideMore, outSize);

    // Combining resolves "." and ".."; a combined path combines to itself.
    auto combined = PathBuffer<wchar_t>(), again = PathBuffer<wchar_t>();
    if (CombinePath(combined.get(), widePath.c_str(), wideMore.c_str())) {
        FuzzCheck(CombinePath(again.get(), combined.get(), L"") == 1, "a combined path does not combine again");
        FuzzCheck(std::wcscmp(combined.get(), again.get()) == 0, "a combined path changes when combined again");
    }

    HasExtension(widePath.c_str(), wideMore.c_str());
    IsRootPath(widePath.c_str());
    auto keepRoot = PathBuffer(widePath);
    GetParentFolderKeepRoot(keepRoot.get());
    CheckPath(keepRoot, "parent folder keeping the root not terminated");
    auto withRoot = PathBuffer(widePath), withoutRoot = PathBuffer<wchar_t>();
    GetPathWithoutRoot(withRoot.get(), withoutRoot.get());
    CheckPath(withoutRoot, "path without root not terminated");
    auto expanded = PathBuffer<wchar_t>();
    ExpandShortPath(widePath.c_str(), expanded.get());
    CheckPath(expanded, "expanded path not terminated");
    WildcardMatch(widePath.c_str(), wideMore.c_str());
    WildcardMatchEx(widePath.c_str(), wideMore.c_str());
    return 0;
}
