/*
 * Turns the records of failed writes into a three-column log, as padded text or as CSV, and saves
 * it as UTF-16LE through an atomic file write. Both formats draw on the same headers and rows, so
 * their columns agree.
 */
#include "Browser/EmbedErrorLog.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "Foundation/CsvText.h"
#include "Foundation/ResourceModule.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"

namespace {

// The order must match that of Row, since headers and cells are paired by index.
std::array<std::wstring, 3> Headers() {
    return {LoadResourceStringOr(nullptr, kEmbedLogFileNameHeader, L"File Name"), LoadResourceStringOr(nullptr, kEmbedLogProblemHeader, L"Problem"),
            LoadResourceStringOr(nullptr, kEmbedLogFolderHeader, L"Folder")};
}

std::array<std::wstring, 3> Row(const EmbedErrorRecord& record) {
    return {record.fileName, EmbedErrorMessage(record.code), record.folder};
}

// Padding counts UTF-16 units, as the columns' widths do.
std::wstring Padded(const std::wstring& text, size_t width) {
    // A text at or over the width comes back whole, not cut. A character outside the basic plane
    // counts as two units and so gets one space less.
    const size_t length = win::Utf16Length(text);
    return length >= width ? text : text + std::wstring(width - length, L' ');
}

}  // namespace

// Codes 1 to 9 index the table, so the order of its entries must stay. Code 3 takes the third
// entry, 21828. The ids jump after 21833, so they cannot be computed from the code. Other codes
// give an empty text.
std::wstring EmbedErrorMessage(int code) {
    static const struct {
        unsigned id;
        const wchar_t* fallback;
    } kMessages[] = {
        {21826, L"The information could not be written."},
        {21827, L"The file does not exist."},
        {21828, L"The volume of the file is not there."},
        {21829, L"The file format cannot hold this information."},
        {21830, L"The file is an XMP sidecar file."},
        {21831, L"The format cannot hold the information and sidecar files are not allowed."},
        {21832, L"The file is read-only."},
        {21833, L"The XMP sidecar file is read-only."},
        {21838, L"The file is a photo-editor document."},
    };
    if (code < 1 || code > 9) return {};
    return LoadResourceStringOr(nullptr, kMessages[code - 1].id, kMessages[code - 1].fallback);
}

std::wstring EmbedLogFileName(const std::wstring& chosen, EmbedLogFilter filter) {
    const std::filesystem::path path(win::WideToUtf8(chosen));
    // Any extension is kept, even one that does not fit the filter: "log.v2" stays, while "log"
    // becomes "log.txt" or "log.csv".
    if (path.has_extension() || chosen.size() >= 255) return chosen;
    return chosen + (filter == EmbedLogFilter::text ? L".txt" : L".csv");
}

std::wstring FormatEmbedLogText(const std::vector<EmbedErrorRecord>& records) {
    const std::array<std::wstring, 3> headers = Headers();
    std::array<size_t, 3> widths{};
    for (size_t c = 0; c < 3; ++c) widths[c] = win::Utf16Length(headers[c]);
    // The widths need a full pass over the records before the first line can be padded.
    for (const EmbedErrorRecord& record : records) {
        const std::array<std::wstring, 3> row = Row(record);
        for (size_t c = 0; c < 3; ++c) widths[c] = std::max(widths[c], win::Utf16Length(row[c]));
    }
    const auto line = [&](const std::array<std::wstring, 3>& row) {
        return Padded(row[0], widths[0] + 1) + Padded(row[1], widths[1] + 1) + Padded(row[2], widths[2]) + L"\r\n";
    };
    std::wstring text = line(headers);
    // The 2 stands for the gaps after the first two columns: widths of 10, 20 and 30 give 62
    // signs, the length of a padded line.
    text += std::wstring(widths[0] + widths[1] + widths[2] + 2, L'=') + L"\r\n\r\n";
    for (const EmbedErrorRecord& record : records) text += line(Row(record));
    return text;
}

std::wstring FormatEmbedLogCsv(const std::vector<EmbedErrorRecord>& records) {
    const auto line = [](const std::array<std::wstring, 3>& row) {
        return CsvLine({row[0], row[1], row[2]});
    };
    std::wstring text = line(Headers());
    for (const EmbedErrorRecord& record : records) text += line(Row(record));
    return text;
}

bool SaveEmbedErrorLog(const std::wstring& path, const std::vector<EmbedErrorRecord>& records, EmbedLogFilter filter,
                       std::error_code& error) {
    std::vector<uint8_t> bytes;
    // The byte order mark goes before the text format alone; the CSV begins directly with its
    // headers.
    if (filter == EmbedLogFilter::text) bytes = {0xFF, 0xFE};
    const std::vector<uint8_t> body = win::WideToUtf16LE(
        filter == EmbedLogFilter::text ? FormatEmbedLogText(records) : FormatEmbedLogCsv(records), false);
    bytes.insert(bytes.end(), body.begin(), body.end());
    // The view borrows `bytes`, which must stay alive and unchanged until the write returns.
    return WriteFileAtomically(win::WideToUtf8(path),
                               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}
