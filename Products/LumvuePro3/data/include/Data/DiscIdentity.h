// Disc ids, catalogued-disc names and the paths of pictures on discs.
//
// A disc's id is its volume serial as "%08X" with "-" before the fifth digit ("0012-ABCD").
// A Picture CD writes its own form: the serial in hexadecimal without leading zeros, its
// first four digits, "-" and the rest ("12AB-CD").
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Catalog/records/EntityRecords.h"

constexpr const wchar_t* kNorrithRootType = L"Norrith";
constexpr size_t kNorrithNameField = 80;  // 79 characters and the terminator
constexpr size_t kMaxNorrithNameTrimmed = 78;

// Text ids of the naming checks.
constexpr int kTextNameLength = 17109;
constexpr int kTextNameCharacters = 17114;

std::wstring FormatDiscID(uint32_t serial);
std::wstring FormatPictureCDID(uint32_t serial);
// An imported id in the FormatDiscID form: the parts around "-" joined, padded with zeros to
// eight digits, then the first four, "-" and the last four. A text without "-" is taken as
// one hexadecimal number (its other characters ignored) and formatted the same way.
std::wstring NormaliseDiscID(std::wstring_view id);

// How a disc in a drive is matched with a catalogued disc: 0 by label, 1 by id, 2 by both.
void SetNorrithIdMode(int mode);
int GetNorrithIdMode();
// The first record (in the given order) that the id and label match under the mode.
const CDBFolderRootRec* MatchNorrithRoot(const std::vector<CDBFolderRootRec>& roots, const std::wstring& discID,
                                         const std::wstring& label, int mode);

// 0 when the text typed into the naming dialog may name a disc, else the text id to show:
// 1 to 78 characters once trimmed, none of \ / : * ? " < > |.
int CheckNorrithName(std::wstring_view typed);
// "_2" appended each time the name equals a root's NAME, in list order; the base is cut
// (never inside a surrogate pair) so that the result keeps within 79 characters.
std::wstring MakeUniqueNorrithName(std::wstring name, const std::vector<CDBFolderRootRec>& roots);

// The child of `folder` named `name` without regard to case (plain ISO 9660 names show in
// lower case on Linux); an exact match wins. Nothing when there is none.
std::optional<std::filesystem::path> FindChildNoCase(const std::filesystem::path& folder, std::wstring_view name);
// A relative path found component by component with FindChildNoCase.
std::optional<std::filesystem::path> FindPathNoCase(const std::filesystem::path& root, std::wstring_view relative);

// The value of `key` in a "key = value" text file such as Info.cd. A line's key is the
// text before the blank in front of its "="; its value starts after the blank that follows.
// False when the file cannot be read; nothing is stored when the key is absent.
bool ReadInfoValue(const std::filesystem::path& file, std::string_view key, size_t maxLength, std::wstring& value);

// Where a picture recorded for a disc lies now: a relative path ("\" or "/" separated) is
// joined below the mount point, an absolute one must already lie below it. Paths with ".."
// or any other root give nothing, so a catalogued or imported path never leaves the disc.
std::optional<std::filesystem::path> ResolveDiscPicturePath(const std::filesystem::path& mountPoint,
                                                            std::wstring_view stored);

// A recorded picture path split for the catalog: the folder path ("\" for the root, else
// "\a\b") and the file name. A generic disc's absolute path loses its mount point first.
struct DiscPicturePath {
    std::wstring folder;
    std::wstring name;
};
std::optional<DiscPicturePath> SplitDiscPicturePath(std::wstring_view stored, const std::wstring& mountPoint);
