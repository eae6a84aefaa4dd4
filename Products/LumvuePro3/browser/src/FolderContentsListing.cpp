// The folder contents listing's table.
#include "Browser/FolderContentsListing.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "Foundation/NumberFormat.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"

namespace {

// A cell stays on its row: tabs and line breaks become spaces.
std::wstring OneLine(std::wstring text) {
    std::replace_if(text.begin(), text.end(), [](wchar_t c) { return c == L'\t' || c == L'\n' || c == L'\r'; }, L' ');
    return text;
}

}  // namespace

FolderContentsTable::FolderContentsTable(IListingSource& source, std::vector<std::wstring> columnTitles)
    : source_(source), titles_(std::move(columnTitles)), widths_(titles_.size(), 0) {
    // One pass gathers each item once, by its identifier, and counts what the summary adds up.
    std::unordered_set<int64_t> seen;
    for (int group = 0; group < source_.GroupCount(); ++group)
        for (int index = 0; index < source_.GroupItemCount(group); ++index) {
            const ListedItem item = source_.Item(group, index);
            // An item listed in two groups is kept where it first appears: one of 5 MB adds 5 MB
            // to the total, not 10. Items with the identifier -1 are left out of both rows and
            // counts.
            if (item.id == -1 || !seen.insert(item.id).second) continue;
            entries_.push_back({group, index});
            ++itemCount_;
            if (item.folder) ++folderCount_;
            totalSize_ += item.size;
        }
}

// Measuring and writing both take their text from here, so the brackets count in the width: a
// folder "Trip" is 6 wide.
std::wstring FolderContentsTable::Cell(const Entry& entry, int column) {
    std::wstring text = OneLine(source_.CellText(entry.group, entry.index, column));
    if (column == 0 && source_.Item(entry.group, entry.index).folder) text = L"[" + text + L"]";
    return text;
}

// Has to run before titles, separator and rows are written, as they all use these widths. A false
// result means that the user's progress callback stopped it, with the widths only partly measured.
bool FolderContentsTable::MeasureColumns(const Progress& progress) {
    for (size_t c = 0; c < titles_.size(); ++c) widths_[c] = int(titles_[c].size());
    const int total = int(entries_.size());
    for (int i = 0; i < total; ++i) {
        // The callback is asked at row 0 and then at every kProgressStep rows; without one the
        // pass cannot be stopped.
        if (i % kProgressStep == 0 && progress && !progress(i, total)) return false;
        // The cap limits cells, not titles: one very long cell cannot stretch the column beyond
        // kMaxMeasuredWidth, but a longer title still can.
        for (size_t c = 0; c < titles_.size(); ++c)
            widths_[c] = std::max(widths_[c], std::min(int(Cell(entries_[size_t(i)], int(c)).size()), kMaxMeasuredWidth));
    }
    return true;
}

void FolderContentsTable::AppendPadded(std::wstring& out, const std::wstring& text, int width) const {
    // "%-*s   ": left-aligned in its width, a longer text whole, then three spaces.
    out += text;
    // The comparison also guards the subtraction, which is unsigned and would wrap for a longer
    // text. A text of 5 in a width of 8 gets 3 spaces here and 3 more below.
    if (int(text.size()) < width) out.append(size_t(width) - text.size(), L' ');
    out += L"   ";
}

void FolderContentsTable::WriteHeader(const ListingTexts& t, std::wstring& out) const {
    out += t.title + L' ' + t.folder + L' ' + t.at + L' ' + t.time + L' ' + t.on + L' ' + t.date + L'\n';
}

void FolderContentsTable::WriteSummary(const ListingTexts& t, std::wstring& out) const {
    out += std::to_wstring(FileCount()) + L' ' + t.files + L"    " + std::to_wstring(FolderCount()) + L' ' + t.folders +
           L"    " + FormatByteSize(nullptr, int64_t(totalSize_)) + L" (" + FormatNumber64(int64_t(totalSize_)) + L' ' +
           t.bytes + L")\n\n";
}

void FolderContentsTable::WriteColumnTitles(std::wstring& out) const {
    for (size_t c = 0; c < titles_.size(); ++c) AppendPadded(out, titles_[c], widths_[c]);
    out += L'\n';
}

void FolderContentsTable::WriteSeparator(std::wstring& out) const {
    for (int width : widths_) {
        // A column wider than kMaxSeparatorWidth gets a shorter run of dashes; the width used for
        // its rows is not changed by this.
        out.append(size_t(std::clamp(width, 0, kMaxSeparatorWidth)), L'-');
        out += L"   ";
    }
    out += L'\n';
}

// The cells are read from the source a second time, so the source must not change after measuring,
// or texts may no longer fit their widths.
bool FolderContentsTable::WriteRows(std::wstring& out, const Progress& progress) {
    const int total = int(entries_.size());
    for (int i = 0; i < total; ++i) {
        if (i % kProgressStep == 0 && progress && !progress(i, total)) return false;
        for (size_t c = 0; c < titles_.size(); ++c) AppendPadded(out, Cell(entries_[size_t(i)], int(c)), widths_[c]);
        out += L'\n';
    }
    return true;
}

// The progress runs from 0 to the total twice, once for measuring and once for the rows. Stopping
// either pass discards the text, so a caller never gets half a listing.
std::optional<std::wstring> FolderContentsTable::Generate(const ListingTexts& texts, const Progress& progress) {
    if (!MeasureColumns(progress)) return std::nullopt;
    std::wstring out;
    WriteHeader(texts, out);
    WriteSummary(texts, out);
    WriteColumnTitles(out);
    WriteSeparator(out);
    if (!WriteRows(out, progress)) return std::nullopt;
    return out;
}

std::vector<uint8_t> EncodeListing(const std::wstring& text) {
    // These two bytes are the byte order mark of little-endian UTF-16, by which a reader
    // recognises the encoding.
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    const std::vector<uint8_t> body = win::WideToUtf16LE(text, false);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// The file name is fixed, so a folder holds one listing at a time. On failure the path is empty
// and error tells why.
std::optional<std::filesystem::path> SaveListing(const std::filesystem::path& folder, const std::wstring& text,
                                                 std::error_code& error) {
    const std::filesystem::path path = folder / kListingFileName;
    const std::vector<uint8_t> bytes = EncodeListing(text);
    // The view only borrows the bytes, which must stay alive until the write returns.
    if (!WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error))
        return std::nullopt;
    return path;
}
