// What the batch wizard's last two pages decide without a window: the progress page's bars and
// its remaining-time estimate, the zooms at which it shows a file's source and result side by
// side; the finish page's counts, whether the frame must refresh, and the run log as the log
// viewer shows it and as the comma-separated file it saves.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "BatchOperations/BatchOutputOption.h"
#include "Win/WinTypes.h"

// ---- The progress page

// Texts of the progress page: files done and left, the file, the operation, the time left (not
// known yet, hours and minutes, minutes, seconds), the run's end, and the question before a stop.
inline constexpr UINT kBatchFilesFormat = 11065, kBatchFileFormat = 11066, kBatchOperationFormat = 11067,
                      kBatchTimeUnknown = 11153, kBatchTimeHours = 11154, kBatchTimeMinutes = 11155,
                      kBatchTimeSeconds = 11156, kBatchRunEnded = 11157, kBatchStopQuestion = 11163;

// done / total clamped to 0..1, times 100, truncated; 0 when total is 0.
int BatchPercent(int64_t done, int64_t total);

// What the time text shows: nothing new (the text stays), an empty text, or one of the texts
// above with its numbers (seconds; minutes; hours and the minutes left over).
struct BatchTimeText {
    bool keep = false;
    UINT id = 0;  // 0: the empty text
    int first = 0, second = 0;
    bool operator==(const BatchTimeText&) const = default;
};

// The remaining time from the pixels still to process and how long the last file took. The
// files are measured on a worker, so the sizes may come after the first files are done: those
// count as processed when they do.
class CBatchTimeEstimate {
public:
    // A new run: nothing measured, no file done.
    void Reset(int fileCount);
    // The pixel count of every file (0 where a size could not be read), in file order.
    void SetFilePixels(std::vector<uint64_t> pixels);
    bool IsMeasured() const { return m_remaining >= 0.0; }
    // Pixels still to process; -1.0 until measured.
    double GetRemaining() const { return m_remaining; }

    // The text while nothing is known (11153 until measured).
    BatchTimeText Current() const;
    // File `index` is done and took `milliseconds`: its pixels leave the remaining work, and the
    // text follows from what is left at the pace of that file.
    BatchTimeText FileDone(int index, uint32_t milliseconds);

private:
    BatchTimeText Estimate(uint64_t filePixels, uint32_t milliseconds) const;

    std::vector<uint64_t> m_pixels;
    std::vector<bool> m_done;
    double m_remaining = -1.0;
};

// The zoom (percent) that fits an image into a view's place: the smaller of the two ratios,
// truncated; 100 for an empty image.
int BatchFitZoom(int placeWidth, int placeHeight, int imageWidth, int imageHeight);

// The zooms of the source and final views. Both are fitted into their places; the image of the
// smaller area is then shown smaller by the ratio of the areas (integer division), so that the
// two show the same scale: a result of twice the source's area is shown fitted, the source at
// half of its own fit.
struct BatchViewZooms {
    int source = 100, final = 100;
};
BatchViewZooms BatchSideBySideZooms(SIZE place, SIZE source, SIZE final);

// ---- The finish page

// The counts of the finish page: files in the engine's list, and of the wizard's files those
// done, those whose output name existed (status 4) and those that failed (status 5). A file with
// no record counts as done, as the engine only leaves out records of files it never reached.
struct BatchRunCounts {
    int files = 0, done = 0, existing = 0, failed = 0;
    bool operator==(const BatchRunCounts&) const = default;
};
BatchRunCounts CountBatchResults(int engineFiles, const std::vector<std::wstring>& wizardFiles,
                                 const std::vector<CBatchOutputOption::iRecordItem>& records);

// Whether the frame shows a folder the run wrote into: the folder of the first item it lists
// against the folder of each output (exact, as paths compare here). False when it lists nothing.
bool BatchNeedsRefresh(const std::wstring& firstListedPath, const std::vector<std::wstring>& outputPaths);

// The folder part of a path, its last separator included; empty without a separator.
std::wstring BatchFolderOf(const std::wstring& path);

// ---- The run log

// Texts of the log viewer and its file: its title, the five column titles, the save dialog's
// extension, name and filter, and the message of a file that could not be written.
inline constexpr UINT kBatchLogTitle = 21037, kBatchLogColumnFirst = 21038, kBatchLogColumnCount = 5,
                      kBatchLogExtension = 21043, kBatchLogFileName = 21044, kBatchLogFilter = 21045,
                      kBatchLogNotSaved = 21047;

// The five texts a row of the log viewer shows: the time of day (the stamp trimmed, up to its
// first blank dropped; a stamp without a blank whole), the result, the file name of the path
// (after its last separator), and the last two texts as they are.
std::vector<std::wstring> BatchLogRow(const CBatchOutputOption::_LogItem& item);

// The log as a comma-separated file (RFC 4180): UTF-8, CRLF after every line, the titles first
// even without entries; a field holding a comma, a quote, CR or LF is quoted with its quotes
// doubled. Every entry's five texts whole.
std::string BatchLogCsv(const std::vector<std::wstring>& titles, const std::vector<CBatchOutputOption::_LogItem>& items);
// Writes it through the atomic writer: the old file stays whole when the new one fails.
bool SaveBatchLogCsv(const std::filesystem::path& file, const std::vector<std::wstring>& titles,
                     const std::vector<CBatchOutputOption::_LogItem>& items, std::error_code& error);
