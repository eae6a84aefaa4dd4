// The import dialog's subfolder box without its window: the organise modes and their history
// values, the filter of what is typed, the check before an import starts, the normal form the
// box and the stored histories keep ("\" between folders), and the date preview.
//
// A subfolder text never leaves the destination: a part "." or ".." is refused here, and the
// importer refuses it again after the date is formatted.
#pragma once

#include <string>
#include <vector>

#include "Win/WinTypes.h"

namespace importsub {

// The organise modes, in the order of the mode box.
inline constexpr int kByName = 0, kOneByDate = 1, kManyByDate = 2, kManyByFileDate = 3, kSourceFolders = 4;
inline constexpr int kModeCount = 5;
// The source kind of a camera, which has no folders of its own to keep.
inline constexpr int kCameraSourceKind = 16;

// The modes' labels, the texts over the subfolder box and the preview, and the messages.
inline constexpr unsigned kModeLabels[kModeCount] = {21458, 21456, 229, 21457, 221};
inline constexpr unsigned kPreviewLabelOneDate = 21658, kPreviewLabelOther = 21659;
inline constexpr unsigned kSubfolderLabelName = 21464, kSubfolderLabelDate = 21463;
inline constexpr unsigned kNameRefused = 230, kDateRefused = 21461;
inline constexpr unsigned kOneDatePatterns = 21459, kManyDatePatterns = 21460;
// The longest text the subfolder box takes.
inline constexpr size_t kMaxSubfolderText = 260;

// The modes the box offers for a source kind (no mode 4 for a camera).
std::vector<int> OrganiseModesFor(int sourceKind);
// True for the modes whose text is a date pattern (1 to 3).
bool IsDateMode(int mode);
// The history value of a mode; empty for a mode without one.
std::wstring SubfolderHistoryValue(int mode);
// The predefined patterns' string of a mode (0 for none).
unsigned DefaultPatternsText(int mode);
// The parts of a ";"-separated list of patterns, empty parts skipped.
std::vector<std::wstring> SplitPatterns(const std::wstring& patterns);

// The box's text after an edit, with its caret.
struct FilteredText {
    std::wstring text;
    long caret = 0;
    bool operator==(const FilteredText&) const = default;
};
// Mode 0 drops \ / " * < > ? | :; the date modes keep y d M, space, \ / , . - and fold Y, D and m
// into y, d and M; mode 4 keeps everything. The caret stays where a dropped character was.
FilteredText FilterSubfolderText(int mode, const std::wstring& text, long caret);

// 0 when the text may start an import in `mode`, else the message to show: 230 for mode 0 and
// 21461 for the date modes, for an empty text, a character no file name takes, or a part "." or
// "..".
unsigned ValidateSubfolder(int mode, const std::wstring& text);

// The normal form: every "/" a "\"; a text with a space has each part trimmed, empty parts
// dropped and the parts joined by "\".
std::wstring NormaliseSubfolder(const std::wstring& text);

// The folder names of a date pattern for `day` (the preview and the importer's): every m read as M.
std::wstring FormatSubfolderDate(const std::wstring& pattern, const SYSTEMTIME& day);
// The subfolder text as a path below the destination: its "\" separators become "/".
std::wstring SubfolderPath(std::wstring text);

// The text with white space cut from both ends.
std::wstring TrimText(const std::wstring& text);

}  // namespace importsub
