/*
 * Checks writing paths as a list of file URIs and reading such a list back into local paths and
 * other URIs.
 */
#include "Win/UriList.h"

#include <gtest/gtest.h>

namespace UriListTest_cpp {
namespace {

using namespace win;

TEST(UriList, WritesPercentEncodedFileUris) {
    // The empty path gets no line.
    EXPECT_EQ(WriteUriList({L"/tmp/a b.jpg", L"", L"/tmp/\U0001F600.png"}),
              "file:///tmp/a%20b.jpg\r\nfile:///tmp/%F0%9F%98%80.png\r\n");
    EXPECT_EQ(FileUri(L"/x/100%.txt"), "file:///x/100%25.txt");
}

// Another host, a broken escape and an encoded null drop the line from both lists; CRLF and bare
// LF both end lines.
TEST(UriList, ReadsLocalPathsAndKeepsOtherUris) {
    const UriListEntries entries = ReadUriList(
        "# comment\r\nfile:///tmp/a%20b.jpg\r\nfile://localhost/tmp/c\nfile:/tmp/d\n"
        "file://otherhost/tmp/e\nfile:///bad%2\nfile:///nul%00x\nsftp://host/f.jpg\n\nnot a uri\n");
    EXPECT_EQ(entries.files, (std::vector<std::wstring>{L"/tmp/a b.jpg", L"/tmp/c", L"/tmp/d"}));
    EXPECT_EQ(entries.others, (std::vector<std::string>{"sftp://host/f.jpg"}));
}

TEST(UriList, RoundTripsPathsWithBlanksAndWideCharacters) {
    // Unescaped, '#' and '?' would start a fragment or query.
    const std::vector<std::wstring> paths = {L"/home/u/My Pictures/x.jpg", L"/t/\U0001F600 \u00e9.tif", L"/a#b?c"};
    EXPECT_EQ(ReadUriList(WriteUriList(paths)).files, paths);
}

}  // namespace
}  // namespace UriListTest_cpp
