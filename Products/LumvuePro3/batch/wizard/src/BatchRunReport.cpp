/*
 * Supplies the numbers and texts for the progress page, the finish page and the run log.
 * CBatchTimeEstimate is the one part with state: Reset starts a run, SetFilePixels delivers the
 * sizes, possibly after some files are done, and FileDone turns each finished file into a new
 * estimate. The finish functions count results by file name and decide whether the shown folder
 * needs a refresh. The log functions shape items into list rows or CSV text.
 */
#include "BatchWizard/BatchRunReport.h"

#include <algorithm>
#include <unordered_map>

#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"

// ---- The progress page

int BatchPercent(int64_t done, int64_t total) {
    if (total == 0) return 0;
    // The clamp holds the share within 0 to 1 even if done passes total. The cast cuts, so 999 of
    // 1000 is 99 percent.
    const double share = std::clamp(double(done) / double(total), 0.0, 1.0);
    return int(share * 100.0);
}

void CBatchTimeEstimate::Reset(int fileCount) {
    m_pixels.clear();
    m_done.assign(size_t(std::max(fileCount, 0)), false);
    m_remaining = -1.0;
}

void CBatchTimeEstimate::SetFilePixels(std::vector<uint64_t> pixels) {
    m_pixels = std::move(pixels);
    // The loop below reads m_done at each pixel index, so it must be at least as long; it is never
    // shortened here, which would lose files already done.
    if (m_done.size() < m_pixels.size()) m_done.resize(m_pixels.size(), false);
    // The files done while the sizes were read are work no longer left.
    m_remaining = 0.0;
    for (size_t i = 0; i < m_pixels.size(); ++i)
        if (!m_done[i]) m_remaining += double(m_pixels[i]);
}

BatchTimeText CBatchTimeEstimate::Current() const {
    if (!IsMeasured()) return {false, kBatchTimeUnknown};
    return {true};
}

BatchTimeText CBatchTimeEstimate::FileDone(int index, uint32_t milliseconds) {
    const bool known = index >= 0 && size_t(index) < m_done.size();
    const bool first = known && !m_done[size_t(index)];
    // Marked even before the sizes are known, so that SetFilePixels can leave this file out of the
    // remaining work.
    if (known) m_done[size_t(index)] = true;
    if (!IsMeasured()) return {false, kBatchTimeUnknown};
    if (index < 0) return {};
    const uint64_t pixels = size_t(index) < m_pixels.size() ? m_pixels[size_t(index)] : 0;
    // Only the first report of a file takes its pixels off; a repeated one would count the same
    // work twice.
    if (first) m_remaining = std::max(0.0, m_remaining - double(pixels));
    return Estimate(pixels, milliseconds);
}

BatchTimeText CBatchTimeEstimate::Estimate(uint64_t filePixels, uint32_t milliseconds) const {
    // A file under a second says nothing about the pace; the text stays as it was.
    if (milliseconds < 1000 && m_remaining > 0.0) return {true};
    // A file whose size is not known gives no pace either.
    if (filePixels == 0) return {};
    // The pace of this one file is applied to all pixels left, in whole seconds: 10 million pixels
    // in 5400 ms with 60 million left gives 60 * 5 / 10 = 30 seconds.
    const double seconds = m_remaining * double(milliseconds / 1000) / double(filePixels);
    if (seconds < 60.0) return {false, kBatchTimeSeconds, int(seconds)};
    const int minutes = int(seconds / 60.0);
    if (seconds < 3600.0) return {false, kBatchTimeMinutes, minutes};
    const int hours = int(seconds / 3600.0);
    // The minutes are what remains beyond the full hours: 7500 seconds are 125 minutes, shown as 2
    // hours and 5 minutes.
    return {false, kBatchTimeHours, hours, minutes - 60 * hours};
}

// The tighter side decides: a 4000 x 2000 image in an 800 x 600 place gets 20 percent. The zoom is
// at least 1, and an image without size gets 100.
int BatchFitZoom(int placeWidth, int placeHeight, int imageWidth, int imageHeight) {
    if (imageWidth <= 0 || imageHeight <= 0) return 100;
    const double fit = std::min(double(placeWidth) / imageWidth, double(placeHeight) / imageHeight);
    return std::max(1, int(fit * 100.0));
}

// Fits both images, then lowers the zoom of the one with the smaller area by the ratio of the
// areas. In a 500 x 500 place, a 1000 x 1000 source and a 2000 x 2000 final start at 50 and 25;
// the ratio is 4, so the source drops to 12. The ratio is a whole number, so areas less than twice
// apart change nothing.
BatchViewZooms BatchSideBySideZooms(SIZE place, SIZE source, SIZE final) {
    BatchViewZooms zooms{BatchFitZoom(place.cx, place.cy, source.cx, source.cy),
                         BatchFitZoom(place.cx, place.cy, final.cx, final.cy)};
    const int64_t sourceArea = int64_t(std::max(source.cx, 0)) * std::max(source.cy, 0);
    const int64_t finalArea = int64_t(std::max(final.cx, 0)) * std::max(final.cy, 0);
    // Keeps an empty image from becoming a divisor below.
    if (sourceArea <= 0 || finalArea <= 0) return zooms;
    if (sourceArea < finalArea)
        zooms.source = std::max<int64_t>(1, zooms.source * 100 / (finalArea / sourceArea * 100));
    else if (finalArea < sourceArea)
        zooms.final = std::max<int64_t>(1, zooms.final * 100 / (sourceArea / finalArea * 100));
    return zooms;
}

// ---- The finish page

BatchRunCounts CountBatchResults(int engineFiles, const std::vector<std::wstring>& wizardFiles,
                                 const std::vector<CBatchOutputOption::iRecordItem>& records) {
    std::unordered_map<std::wstring, int32_t> statusOf;
    // emplace keeps the first record of a name; later records with the same name are ignored.
    for (const auto& record : records) statusOf.emplace(record.name, record.status);
    BatchRunCounts counts;
    counts.files = engineFiles;
    for (const std::wstring& file : wizardFiles) {
        const auto found = statusOf.find(file);
        // A file without a record counts as done, since status 0 falls through to the last branch.
        const int32_t status = found == statusOf.end() ? 0 : found->second;
        if (status == CBatchOutputOption::kRecordFailed)
            ++counts.failed;
        else if (status == 4)
            ++counts.existing;
        else
            ++counts.done;
    }
    return counts;
}

std::wstring BatchFolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'/');
    // The slash stays on the folder, so "/a/b.jpg" gives "/a/"; a bare name gives an empty string.
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// Only an output directly in the shown folder matters; one in a subfolder has a different folder
// text and does not match.
bool BatchNeedsRefresh(const std::wstring& firstListedPath, const std::vector<std::wstring>& outputPaths) {
    if (firstListedPath.empty()) return false;
    const std::wstring shown = BatchFolderOf(firstListedPath);
    return std::any_of(outputPaths.begin(), outputPaths.end(),
                       [&](const std::wstring& output) { return !output.empty() && BatchFolderOf(output) == shown; });
}

// ---- The run log

namespace {

std::wstring Trim(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

void AppendField(std::string& out, const std::wstring& text) {
    const std::string bytes = win::WideToUtf8(text);
    // Searching the UTF-8 bytes works because a character outside ASCII never contains these byte
    // values.
    if (bytes.find_first_of(",\"\r\n") == std::string::npos) {
        out += bytes;
        return;
    }
    out += '"';
    for (const char c : bytes) {
        // A quote inside a quoted field is doubled: a"b is written as "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendLine(std::string& out, const std::vector<std::wstring>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        AppendField(out, fields[i]);
    }
    out += "\r\n";
}

}  // namespace

std::vector<std::wstring> BatchLogRow(const CBatchOutputOption::_LogItem& item) {
    std::wstring time = Trim(item.time);
    // Drops everything up to the first blank and so leaves the time of day. The trim above has to
    // come first, or a leading blank would be taken for the separator.
    if (const size_t blank = time.find(L' '); blank != std::wstring::npos) time.erase(0, blank + 1);
    const size_t slash = item.path.find_last_of(L'/');
    return {time, item.kind, slash == std::wstring::npos ? item.path : item.path.substr(slash + 1), item.title,
            item.message};
}

std::string BatchLogCsv(const std::vector<std::wstring>& titles, const std::vector<CBatchOutputOption::_LogItem>& items) {
    std::string out;
    AppendLine(out, titles);
    // Unlike BatchLogRow, the CSV keeps the time and the path in full.
    for (const auto& item : items) AppendLine(out, {item.time, item.kind, item.path, item.title, item.message});
    return out;
}

bool SaveBatchLogCsv(const std::filesystem::path& file, const std::vector<std::wstring>& titles,
                     const std::vector<CBatchOutputOption::_LogItem>& items, std::error_code& error) {
    return WriteFileAtomically(file, BatchLogCsv(titles, items), error);
}
