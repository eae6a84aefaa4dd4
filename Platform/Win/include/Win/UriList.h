// The desktop's file lists: "text/uri-list" (file: URIs, percent-encoded, CRLF after each) and
// the plain percent-encoding of a path. The one writer and reader of these lists: clipboard,
// drag and drop and shortcut files all go through here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win {

// Every byte but the unreserved ones and '/' as %XX (upper-case hex).
std::string PercentEncode(std::string_view bytes);
// The bytes of a percent-encoded text; false for a broken escape or a decoded NUL (which would
// cut a path short and name another file).
bool PercentDecode(std::string_view text, std::string& bytes);

// "file://" and the path's UTF-8 bytes percent-encoded.
std::string FileUri(std::wstring_view path);
// One URI per path, each followed by CRLF; empty paths are left out.
std::string WriteUriList(const std::vector<std::wstring>& paths);

struct UriListEntries {
    std::vector<std::wstring> files;  // local paths of the file: URIs, whole and decoded
    std::vector<std::string> others;  // every other URI as it stands (virtual contents)
};
// Comments and blank lines are skipped; a file: URI of another host, a relative one or one with a
// broken escape is left out.
UriListEntries ReadUriList(std::string_view text);

}  // namespace win
