// The names of a multi-page file's pages, for the page view's labels.
#pragma once

#include <string>
#include <vector>

// The page names (TIFF tag 285) of the file's first `pageCount` pages, 8-bit text widened byte by
// byte; a page without a name, or a file that is not a readable TIFF, gives empty names.
std::vector<std::wstring> ReadTiffPageNames(const std::wstring& path, int pageCount);
