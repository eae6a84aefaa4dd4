// The error log of the embedding of catalog information in files: one record per file that
// could not be written (its name, the problem's code, its folder), the problem texts, and the
// log saved as text or CSV. Both forms are UTF-16 little-endian with lines ending in "\r\n"; the
// text form starts with the byte-order mark and pads its columns to the widest entry, the CSV
// form has no mark and quotes a field only when it holds a comma, a double quote or a line break.
#pragma once

#include <string>
#include <system_error>
#include <vector>

// Texts of the log.
inline constexpr unsigned kEmbedLogFileNameHeader = 21821;
inline constexpr unsigned kEmbedLogProblemHeader = 21822;
inline constexpr unsigned kEmbedLogFolderHeader = 21816;
inline constexpr unsigned kEmbedLogNotSaved = 21825;

// The problems' codes.
enum EmbedErrorCode : int {
    kEmbedWriteFailed = 1,
    kEmbedFileMissing = 2,
    kEmbedVolumeMissing = 3,
    kEmbedEncoderCannotWrite = 4,
    kEmbedIsSidecar = 5,
    kEmbedNoSidecarAllowed = 6,
    kEmbedFileReadOnly = 7,
    kEmbedSidecarReadOnly = 8,
    kEmbedEditorDocument = 9,
};

struct EmbedErrorRecord {
    std::wstring fileName;
    int code = 0;
    std::wstring folder;
};

// The text of a code (1 to 9), in English when the language bundle lacks it; empty for others.
std::wstring EmbedErrorMessage(int code);

// The save dialog's two filters.
enum class EmbedLogFilter : int { text = 1, csv = 2 };
// The chosen name with ".txt" or ".csv" by the filter when it has no extension and is shorter
// than 255 characters; a name with an extension keeps it whatever the form.
std::wstring EmbedLogFileName(const std::wstring& chosen, EmbedLogFilter filter);

// The two forms as text, without the byte-order mark.
std::wstring FormatEmbedLogText(const std::vector<EmbedErrorRecord>& records);
std::wstring FormatEmbedLogCsv(const std::vector<EmbedErrorRecord>& records);

// Writes the form of `filter` to `path`, which is replaced only by a complete file. False with
// the reason in `error`.
bool SaveEmbedErrorLog(const std::wstring& path, const std::vector<EmbedErrorRecord>& records, EmbedLogFilter filter,
                       std::error_code& error);
