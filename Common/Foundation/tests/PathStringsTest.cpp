// Behaviour of the path functions on POSIX paths ('/' the separator and the
// only root). docs/foundation.md shows the same table.
#include "Foundation/PathStrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Win/WinTypes.h"

namespace PathStringsTest_cpp {
namespace {
namespace {

// Starts out all zeros and copies at most MAX_PATH - 1 characters, so the text is terminated
// however long the source is. Most functions tested here get no buffer size, which is why full
// MAX_PATH buffers are passed.
struct Buffer {
    wchar_t text[MAX_PATH] = {};
    explicit Buffer(const wchar_t* s = L"") { std::wcsncpy(text, s, MAX_PATH - 1); }
    std::wstring str() const { return text; }
};

TEST(PathStrings, SetTrailingSlash) {
    // The result means different things in the two directions. Adding gives 1 for success, also
    // when the slash was there already. Removing gives the length the path had on entry, so
    // "/home/dir/" returns 10 although nine characters remain. The root has no special protection:
    // removing its slash leaves an empty string.
    struct Case {
        const wchar_t* path;
        bool add;
        const wchar_t* expected;
        int result;
    } cases[] = {
        {L"/home/dir", true, L"/home/dir/", 1},
        {L"/home/dir/", true, L"/home/dir/", 1},
        {L"", true, L"/", 1},
        {L"/home/dir/", false, L"/home/dir", 10},
        {L"/home/dir", false, L"/home/dir", 9},
        {L"a\\", false, L"a\\", 2},  // a backslash is a name character here
        {L"", false, L"", 0},
        {L"/", false, L"", 1},
    };
    for (const auto& c : cases) {
        Buffer b(c.path);
        EXPECT_EQ(SetTrailingSlash(b.text, c.add), c.result) << c.path;
        EXPECT_EQ(b.str(), c.expected) << c.path;
    }
    char a[MAX_PATH] = "dir";
    EXPECT_NE(SetTrailingSlashA(a, true), 0);
    EXPECT_STREQ(a, "dir/");

    // A full buffer is not overrun: adding fails.
    Buffer full;
    // The last element keeps its zero from the initialiser, so the string is terminated and there
    // is no room for a slash.
    std::wmemset(full.text, L'x', MAX_PATH - 1);
    EXPECT_EQ(SetTrailingSlash(full.text, true), 0);
    EXPECT_EQ(full.str().size(), MAX_PATH - 1);
}

TEST(PathStrings, CombinePath) {
    // The second part is appended even when it begins with a slash; it does not replace the
    // folder. Dot parts are resolved in the joined path: "/home/u/./x/../a.jpg" becomes
    // "/home/u/a.jpg". Without a second part the folder is still copied out, but the result is 0.
    struct Case {
        const wchar_t* folder;
        const wchar_t* more;
        const wchar_t* expected;
        int result;
    } cases[] = {
        {L"/home/u", L"pics/a.jpg", L"/home/u/pics/a.jpg", 1},
        {L"/home/u/", L"a.jpg", L"/home/u/a.jpg", 1},
        {L"/home/u", L"/a.jpg", L"/home/u/a.jpg", 1},
        {L"/home/u", L"./x/../a.jpg", L"/home/u/a.jpg", 1},
        {L"/home/u", L"../../../a", L"/a", 1},  // never above the root
        {L"", L"a", L"a", 1},
        {L"/home/u", L"sub/", L"/home/u/sub/", 1},
        {L"/home/u", nullptr, L"/home/u", 0},
    };
    for (const auto& c : cases) {
        Buffer out;
        EXPECT_EQ(CombinePath(out.text, c.folder, c.more), c.result) << c.folder;
        EXPECT_EQ(out.str(), c.expected) << c.folder;
    }
    Buffer out;
    EXPECT_EQ(CombinePath(out.text, nullptr, L"a"), 0);
    EXPECT_EQ(CombinePath(nullptr, L"/a", L"b"), 0);
    // The name alone fills MAX_PATH, so the joined path cannot fit. The call fails and the buffer
    // holds just the folder, not a cut-off path, so callers must look at the result before using
    // it.
    std::wstring longName(MAX_PATH, L'n');
    EXPECT_EQ(CombinePath(out.text, L"/home", longName.c_str()), 0);
    EXPECT_EQ(out.str(), L"/home");

    char a[MAX_PATH];
    CombinePathA(a, "/home", "x.jpg");
    EXPECT_STREQ(a, "/home/x.jpg");
}

TEST(PathStrings, SplitPath) {
    // Mode -1 cuts after the first part of the path, not counting a leading slash; mode 0 cuts at
    // the last slash. Without a slash to cut at, -1 takes the whole text as the folder and 0 takes
    // it as the name. In mode 0 "/f.jpg" and "f.jpg" give the same two strings, so the root is
    // lost.
    struct Case {
        const wchar_t* path;
        int mode;
        const wchar_t* folder;
        const wchar_t* name;
    } cases[] = {
        {L"/srv/share/f.jpg", -1, L"/srv", L"share/f.jpg"},
        {L"/srv/share/f.jpg", 0, L"/srv/share", L"f.jpg"},
        {L"srv/share", -1, L"srv", L"share"},
        {L"f.jpg", -1, L"f.jpg", L""},
        {L"f.jpg", 0, L"", L"f.jpg"},
        {L"/f.jpg", 0, L"", L"f.jpg"},
        {L"", 0, L"", L""},
    };
    for (const auto& c : cases) {
        // Filled with junk so that an output the function fails to write, even an empty one, is
        // noticed.
        Buffer folder(L"junk"), name(L"junk");
        const wchar_t* end = SplitPath(c.path, folder.text, name.text, c.mode);
        // The return value points at the terminator of the input path.
        EXPECT_EQ(end, c.path + std::wcslen(c.path));
        EXPECT_EQ(folder.str(), c.folder) << c.path << " " << c.mode;
        EXPECT_EQ(name.str(), c.name) << c.path << " " << c.mode;
    }
    char folder[MAX_PATH], name[MAX_PATH];
    SplitPathA("/a/b.jpg", folder, name, 0);
    EXPECT_STREQ(folder, "/a");
    EXPECT_STREQ(name, "b.jpg");
}

TEST(PathStrings, ReplaceAndAddExtension) {
    // Only a dot after the last slash starts an extension, so the one in "/a.b/file" stays and the
    // new extension is appended. Of "archive.tar.gz" only the last part is replaced. An empty or
    // null extension removes the old one.
    struct Case {
        const wchar_t* path;
        const wchar_t* ext;
        const wchar_t* expected;
    } replace[] = {
        {L"/a.b/file", L"jpg", L"/a.b/file.jpg"},
        {L"x.tif", L"", L"x"},
        {L"x.tif", nullptr, L"x"},
        {L"x.tif", L"jpg", L"x.jpg"},
        {L"/a.b/file", L"", L"/a.b/file"},
        {L"archive.tar.gz", L"zip", L"archive.tar.zip"},
    };
    for (const auto& c : replace) {
        Buffer out;
        EXPECT_EQ(ReplaceExtension(c.path, c.ext, out.text), 1);
        EXPECT_EQ(out.str(), c.expected) << c.path;
        // Source and target may be the same buffer, and callers rely on that to change a path in
        // place.
        Buffer inPlace(c.path);
        ReplaceExtension(inPlace.text, c.ext, inPlace.text);
        EXPECT_EQ(inPlace.str(), c.expected) << c.path;
    }
    char a[MAX_PATH] = "x.tif";
    ReplaceExtensionA(a, "png", a);
    EXPECT_STREQ(a, "x.png");

    // A dot at the end of the name and one at the start of the extension do not add up: "photo."
    // and ".jpg" give a single dot. The size counts the terminator: "photo.jpg" has nine
    // characters, so 10 is enough and 9 is not. A failed call leaves the output empty.
    struct AddCase {
        const wchar_t* path;
        const wchar_t* ext;
        int outSize;
        const wchar_t* expected;
        int result;
    } add[] = {
        {L"photo.", L".jpg", MAX_PATH, L"photo.jpg", 1},
        {L"photo", L"jpg", MAX_PATH, L"photo.jpg", 1},
        {L"photo", L"", MAX_PATH, L"", 0},
        {L"", L"jpg", MAX_PATH, L"", 0},
        {L"photo", L"jpg", 10, L"photo.jpg", 1},  // 5 + 3 + 1 < 10
        {L"photo", L"jpg", 9, L"", 0},
    };
    for (const auto& c : add) {
        Buffer out;
        EXPECT_EQ(AddExtension(c.path, c.ext, out.text, c.outSize), c.result) << c.path << c.outSize;
        EXPECT_EQ(out.str(), c.expected) << c.path;
    }
    char outA[16] = "";
    EXPECT_EQ(AddExtensionA("a", "png", outA, 16), 1);
    EXPECT_STREQ(outA, "a.png");
}

TEST(PathStrings, HasExtension) {
    // An empty or null extension asks whether the name has none. Case is ignored, a leading dot in
    // the question is optional, and a dot in a folder name does not count.
    struct Case {
        const wchar_t* path;
        const wchar_t* ext;
        bool expected;
    } cases[] = {
        {L"a.JPG", L"jpg", true}, {L"a.jpg", L".JPG", true}, {L"a", L"", true},    {L"a", nullptr, true},
        {L"a", L"jpg", false},    {L"a.jpg", L"", false},    {L"/d.jpg/a", L"jpg", false},
        {L"a.jpeg", L"jpg", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HasExtension(c.path, c.ext), c.expected) << c.path << " " << (c.ext ? c.ext : L"(null)");
}

TEST(PathStrings, ParentFoldersAndRoots) {
    // The two functions differ on a closing slash. GetParentFolder only takes the slash off, so
    // "/dir/sub/" gives "/dir/sub", while GetParentFolderKeepRoot goes up to "/dir". Both leave
    // "/" as it is and return 0, which lets a loop that climbs upwards stop. A bare name has the
    // empty string as its parent and still returns 1.
    struct Case {
        const wchar_t* path;
        const wchar_t* parent;
        int parentResult;
        const wchar_t* keepRoot;
        int keepRootResult;
    } cases[] = {
        {L"/dir", L"/", 1, L"/", 1},
        {L"/dir/sub", L"/dir", 1, L"/dir", 1},
        {L"/dir/sub/", L"/dir/sub", 1, L"/dir", 1},
        {L"/", L"/", 0, L"/", 0},
        {L"dir", L"", 1, L"", 1},
        {L"a/b", L"a", 1, L"a", 1},
    };
    for (const auto& c : cases) {
        Buffer out;
        EXPECT_EQ(GetParentFolder(c.path, out.text), c.parentResult) << c.path;
        EXPECT_EQ(out.str(), c.parent) << c.path;
        Buffer inPlace(c.path);
        EXPECT_EQ(GetParentFolderKeepRoot(inPlace.text), c.keepRootResult) << c.path;
        EXPECT_EQ(inPlace.str(), c.keepRoot) << c.path;
    }
    char a[MAX_PATH];
    EXPECT_EQ(GetParentFolderA("/x/y", a), 1);
    EXPECT_STREQ(a, "/x");

    // "//" has the root "/" without being one itself. A relative path has no root: the result is 0
    // and the buffer keeps its text.
    struct RootCase {
        const wchar_t* path;
        bool isRoot;
        const wchar_t* root;
        int rootResult;
    } roots[] = {
        {L"/", true, L"/", 1},       {L"/home/u", false, L"/", 1}, {L"//", false, L"/", 1},
        {L"home", false, L"home", 0}, {L"", false, L"", 0},
    };
    for (const auto& c : roots) {
        EXPECT_EQ(IsRootPath(c.path), c.isRoot) << c.path;
        Buffer b(c.path);
        EXPECT_EQ(GetPathRoot(b.text), c.rootResult) << c.path;
        EXPECT_EQ(b.str(), c.root) << c.path;
    }
    char ra[MAX_PATH] = "/usr/lib";
    EXPECT_EQ(GetPathRootA(ra), 1);
    EXPECT_STREQ(ra, "/");
}

TEST(PathStrings, GetPathWithoutRootAndExpandShortPath) {
    // The function also changes its input: a closing slash is added, even for "rel/x", where the
    // result is 0 and the output empty. The path buffer therefore needs room for one more
    // character. Only the empty path is left alone.
    struct Case {
        const wchar_t* path;
        const wchar_t* pathAfter;
        const wchar_t* out;
        int result;
    } cases[] = {
        {L"/home/u", L"/home/u/", L"/home/u/", 1},
        {L"/", L"/", L"/", 1},
        {L"rel/x", L"rel/x/", L"", 0},
        {L"", L"", L"", 0},
    };
    for (const auto& c : cases) {
        Buffer p(c.path), out;
        EXPECT_EQ(GetPathWithoutRoot(p.text, out.text), c.result) << c.path;
        EXPECT_EQ(p.str(), c.pathAfter) << c.path;
        EXPECT_EQ(out.str(), c.out) << c.path;
    }
    // No short names on POSIX: the path comes back as it is, existing or not.
    for (const wchar_t* path : {L"/no/such/PROGRA~1/file", L"/tmp", L"rel"}) {
        Buffer out;
        EXPECT_EQ(ExpandShortPath(path, out.text), 1);
        EXPECT_EQ(out.str(), path);
    }
}

TEST(PathStrings, WildcardMatch) {
    // Each pair goes through both matchers. The simple one knows only star and question mark; the
    // extended one adds bracket sets and the backslash escape, so the last rows differ. In "abc"
    // against "abc*xyz" the name is used up at the star, which counts as a match, though "xyz" was
    // never found. "abcd" still has a character left there, so the rest of the pattern is required
    // and fails.
    struct Case {
        const wchar_t* name;
        const wchar_t* pattern;
        bool simple;
        bool extended;
    } cases[] = {
        {L"abc", L"abc*xyz", true, true},  // a star reached with the name used up matches
        {L"abcd", L"abc*xyz", false, false},
        {L"abcxyz", L"abc*xyz", true, true},
        {L"abc", L"a?c", true, true},
        {L"ac", L"a?c", false, false},
        {L"photo.jpg", L"*.jpg", true, true},
        {L"photo.JPG", L"*.jpg", false, false},  // case-sensitive
        {L"a.b.jpg", L"*.*", true, true},
        {L"", L"*", true, true},
        {L"", L"", true, true},
        {L"a", L"", false, false},
        {L"aaab", L"*a*b", true, true},
        {L"b.jpg", L"[a-c].jpg", false, true},
        {L"d.jpg", L"[!a-c].jpg", false, true},
        {L"b.jpg", L"[!a-c].jpg", false, false},
        {L"-", L"[a-]", false, true},      // a final hyphen is a member
        {L"b", L"[a-]", false, false},
        {L"b", L"[a", false, false},       // no closing bracket: no match
        {L"*", L"\\*", false, true},
        {L"x", L"\\*", false, false},
        {L"[a-c]", L"[a-c]", true, false},  // plain characters for the simple matcher
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WildcardMatch(c.name, c.pattern), c.simple) << c.name << " ~ " << c.pattern;
        EXPECT_EQ(WildcardMatchEx(c.name, c.pattern), c.extended) << c.name << " ~ " << c.pattern;
    }
}

TEST(PathStrings, WildcardMatchStaysFastOnManyStars) {
    // The name has no b, so the match must fail, but a matcher that retries every star at every
    // position would try a huge number of combinations first. No time is measured: such a matcher
    // would show up as a test that does not finish.
    std::wstring name(2000, L'a');
    EXPECT_FALSE(WildcardMatch(name.c_str(), L"*a*a*a*a*a*a*a*a*b"));
}

}  // namespace
}  // namespace
}  // namespace PathStringsTest_cpp
