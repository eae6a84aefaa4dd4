// An image list (".ais"): a text file naming one picture per line, taken in as a new category
// under the default category with the listed files that exist. The file is outside input: UTF-8
// (with or without its mark) or UTF-16 with its mark, lines ended by LF or CR/LF; lines naming
// no file here (another system's paths, missing files) are skipped and counted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BrowserTrees/CategoryTree.h"

class CDataManager;

namespace ImageListFile {

// The largest list read; a bigger file is refused unread.
inline constexpr uint64_t kMaxBytes = 64ull << 20;

// The non-empty lines of the file's text, trimmed. False for a text that cannot be decoded
// (an odd UTF-16 length, a broken UTF-16 pair).
bool ReadLines(std::string_view bytes, std::vector<std::wstring>& lines);
// A path of another system: a drive letter, a backslash or a UNC start.
bool IsForeignPath(const std::wstring& path);

}  // namespace ImageListFile

// What an import did; `message` says what went wrong in the user's words.
struct ImageListImport {
    enum Outcome { kDone, kUnreadable, kNoFiles, kRefused } outcome = kUnreadable;
    int listed = 0;   // lines naming a file
    int found = 0;    // existing files assigned
    int skipped = 0;  // foreign or missing paths
    CCategoryTree::CCategoryTreeNode* node = nullptr;
};

// Reads `path`, makes the category named after its base name (made unique) below the default
// category (made when missing) and assigns the existing files to it. The node, or null with the
// outcome saying why (nothing is created then).
CCategoryTree::CCategoryTreeNode* ImportImageListFile(CCategoryTree& tree, CDataManager* manager,
                                                      const std::wstring& path, ImageListImport& result);
