/*
 * Gathers what is known of two files that compete for one name and puts their differences into
 * words. DescribeComparedFile takes a snapshot of size, write time and, for an image that opens,
 * format, dimensions and EXIF values. CompareFiles then works on two such snapshots without
 * touching the disk, and returns label colours, descriptions and a verdict made of short
 * sentences. File bytes and pixels are never compared, so a verdict of "the same" speaks only of
 * these properties.
 */
#include "Data/FileComparison.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "Metadata/ExifMetadata.h"
#include "Win/TextCodec.h"

namespace {

enum : UINT {
    kTextSmallerNew = 1144,
    kTextOlderNew = 1145,
    kTextSameImages = 1146,
    kTextSameFiles = 1147,
    kTextExifCountFirst = 1148,
    kTextExifCountPage = 1149,
    kTextExifItemPage = 1150,
    kTextExifItemFirst = 1151,
    kTextSizeAndDate = 1152,
    kTextNewIsLarger = 1153,
    kTextLargerNew = 1154,
    kTextNewerNew = 1155,
    kTextOtherFormat = 1156,
    kTextSizeOnly = 1157,
    kTextExistingIsLarger = 1143,
};

std::wstring Text(UINT id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

// The text with each "%s" (or "%d") in turn taking the next argument.
std::wstring Formatted(std::wstring text, std::initializer_list<std::wstring> arguments) {
    // The search resumes behind each inserted argument, so a "%s" inside an argument is not filled
    // in. Arguments go in by position, so a translated text must keep their order; those without a
    // placeholder are dropped.
    size_t from = 0;
    for (const std::wstring& argument : arguments) {
        size_t at = text.find(L'%', from);
        while (at != std::wstring::npos && at + 1 < text.size() && !wcschr(L"sd", text[at + 1])) at = text.find(L'%', at + 1);
        if (at == std::wstring::npos || at + 1 >= text.size()) break;
        text.replace(at, 2, argument);
        from = at + argument.size();
    }
    return text;
}

std::wstring SizeAndDate(const ComparedFile& file) {
    const std::wstring size = FormatNumber64(int64_t(file.size));
    if (file.dateText.empty()) return Formatted(Text(kTextSizeOnly, L"%s bytes"), {size});
    return Formatted(Text(kTextSizeAndDate, L"%s bytes, modified %s"), {size, file.dateText});
}

std::wstring Description(const ComparedFile& file) {
    std::wstring text = file.formatName.empty() ? std::wstring() : file.formatName + L", ";
    text += std::to_wstring(file.width) + L" x " + std::to_wstring(file.height) + L", " + std::to_wstring(file.depth) + L" bits";
    if (file.pages > 1) text += L", " + std::to_wstring(file.pages) + L" pages";
    return text;
}

// The first EXIF difference of the pages both files have, or nothing.
std::wstring ExifDifference(const ComparedFile& a, const ComparedFile& b, UINT& id) {
    const int pages = std::min(a.pages, b.pages);
    // The same limit as in DescribeComparedFile, which stores no EXIF values outside 1 to 99
    // pages.
    if (pages < 1 || pages > 99) return {};
    for (int page = 0; page < pages; ++page) {
        // Mixing an element with nullopt yields a temporary optional, so x and y are copies kept
        // alive by the references. A page beyond the stored ones counts as one without EXIF.
        const auto& x = size_t(page) < a.exif.size() ? a.exif[size_t(page)] : std::nullopt;
        const auto& y = size_t(page) < b.exif.size() ? b.exif[size_t(page)] : std::nullopt;
        if (!x && !y) continue;
        // EXIF on one side only is not reported, and it ends the search: later pages are not
        // looked at and `id` stays as it was.
        if (!x || !y) return {};
        const std::wstring number = std::to_wstring(page + 1);
        if (x->size() != y->size()) {
            id = page == 0 ? kTextExifCountFirst : kTextExifCountPage;
            return page == 0 ? Text(kTextExifCountFirst, L"The EXIF data differ.")
                             : Formatted(Text(kTextExifCountPage, L"The EXIF data of page %d differ."), {number});
        }
        // Values are compared only for pages with 2 to 99 of them; a lone value that differs goes
        // unmentioned.
        if (x->size() < 2 || x->size() > 99) continue;
        for (size_t item = 0; item < x->size(); ++item) {
            if ((*x)[item] == (*y)[item]) continue;
            const std::wstring which = std::to_wstring(item + 1);
            id = page == 0 ? kTextExifItemFirst : kTextExifItemPage;
            return page == 0 ? Formatted(Text(kTextExifItemFirst, L"EXIF item %d differs."), {which})
                             : Formatted(Text(kTextExifItemPage, L"EXIF item %d of page %d differs."), {which, number});
        }
    }
    return {};
}

std::wstring FileDateText(const std::filesystem::file_time_type& time) {
    const auto system = std::filesystem::file_time_type::clock::to_sys(time);
    const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
    // FILETIME counts 100 ns steps from 1601, Unix time seconds from 1970. Unix second 0 becomes
    // 116444736000000000 ticks, split below into two 32-bit halves.
    const uint64_t ticks = uint64_t(seconds + 11644473600LL) * 10000000ULL;
    FILETIME fileTime;
    fileTime.dwLowDateTime = DWORD(ticks & 0xFFFFFFFFu);
    fileTime.dwHighDateTime = DWORD(ticks >> 32);
    wchar_t buffer[128] = {};
    // An empty result makes SizeAndDate use the text without a date.
    return FormatFileTime(fileTime, buffer, 128, TRUE, TRUE) > 0 ? std::wstring(buffer) : std::wstring();
}

}  // namespace

ComparedFile DescribeComparedFile(const std::wstring& path, Image* image) {
    ComparedFile file;
    std::error_code error;
    const std::filesystem::path native(win::WideToUtf8(path));
    file.size = std::filesystem::file_size(native, error);
    // On failure file_size returns the largest value of its type, which would otherwise be shown
    // as a huge file.
    if (error) file.size = 0;
    const auto written = std::filesystem::last_write_time(native, error);
    if (!error) {
        file.dateText = FileDateText(written);
        // Whole seconds only: files written at 12:00:00.2 and 12:00:00.9 count as equally old.
        file.writeTime = std::chrono::duration_cast<std::chrono::seconds>(
                             std::filesystem::file_time_type::clock::to_sys(written).time_since_epoch())
                             .count();
    }
    // Without an image that opens, the snapshot ends here with `isImage` unset, and CompareFiles
    // leaves out the image part.
    if (!image || !image->CanOpen()) return file;
    file.isImage = true;
    image->ReadAllPageInfo();
    file.format = image->GetFormatID();
    wchar_t name[128] = {};
    image->GetFormatName(name, 128);
    file.formatName = name;
    file.pages = image->GetPageCount();
    file.width = image->GetFileWidth(0);
    file.height = image->GetFileHeight(0);
    file.depth = image->GetPageBitDepth(0);
    if (file.pages >= 1 && file.pages <= 99) {
        for (int page = 0; page < file.pages; ++page) {
            ExifMetadata* exif = image->GetExifMetadata(page);
            if (!exif) {
                // An empty entry keeps the index equal to the page number, and differs from a page
                // whose EXIF holds zero values.
                file.exif.emplace_back();
                continue;
            }
            std::vector<std::wstring> values;
            for (size_t i = 0; i < exif->GetCount(); ++i) {
                std::wstring value = exif->GetAt(i)->FormatValue();
                // Both files' values are cut alike, so a difference beyond the first 260
                // characters is not seen.
                if (value.size() > 260) value.resize(260);
                values.push_back(std::move(value));
            }
            file.exif.emplace_back(std::move(values));
        }
    }
    return file;
}

// With `imageTemplate` false only size and date are compared, even for two images.
FileComparison CompareFiles(const ComparedFile& incoming, const ComparedFile& existing, bool imageTemplate) {
    FileComparison result;
    result.newSizeText = SizeAndDate(incoming);
    result.existingSizeText = SizeAndDate(existing);
    if (imageTemplate && incoming.isImage) result.newDescription = Description(incoming);
    if (imageTemplate && existing.isImage) result.existingDescription = Description(existing);

    std::vector<std::wstring> parts;
    // Id and sentence are added together, so `verdictTexts` lists the sentences of the verdict in
    // order.
    const auto add = [&](UINT id, std::wstring text) {
        result.verdictTexts.push_back(id);
        parts.push_back(std::move(text));
    };
    if (incoming.size != existing.size) {
        if (incoming.size > existing.size) add(kTextLargerNew, Text(kTextLargerNew, L"The new file is larger."));
        else add(kTextSmallerNew, Text(kTextSmallerNew, L"The new file is smaller."));
        result.sizeLabels = kCompareGreen;
    }
    if (incoming.writeTime != existing.writeTime) {
        if (existing.writeTime < incoming.writeTime) add(kTextNewerNew, Text(kTextNewerNew, L"The new file is newer."));
        else add(kTextOlderNew, Text(kTextOlderNew, L"The new file is older."));
        // Replaces the green set for a size difference: when both differ, the date decides the
        // colour.
        result.sizeLabels = kCompareRed;
    }
    const bool bothImages = imageTemplate && incoming.isImage && existing.isImage;
    if (bothImages) {
        if (incoming.format != existing.format || incoming.depth != existing.depth || incoming.pages != existing.pages) {
            add(kTextOtherFormat, Text(kTextOtherFormat, L"The formats differ."));
            result.descriptionLabels = kCompareGreen;
        }
        const bool same = incoming.width == existing.width && incoming.height == existing.height;
        // The existing image must be at least as large both ways: 1024 x 768 against a new 800 x
        // 600. In a mixed case, such as a new 1000 x 500 against 800 x 600, the branch below calls
        // the new one larger. Either way the colour for a format difference is replaced.
        if (!same && existing.width >= incoming.width && existing.height >= incoming.height) {
            add(kTextExistingIsLarger, Text(kTextExistingIsLarger, L"The existing image is larger."));
            result.descriptionLabels = kCompareDimension;
        } else if (incoming.width > existing.width || incoming.height > existing.height) {
            add(kTextNewIsLarger, Text(kTextNewIsLarger, L"The new image is larger."));
            result.descriptionLabels = kCompareDimension;
        }
        UINT id = 0;
        // An EXIF difference adds a sentence but leaves the label colours alone.
        if (std::wstring exif = ExifDifference(incoming, existing, id); !exif.empty()) add(id, std::move(exif));
    }
    for (const std::wstring& part : parts) result.verdict += (result.verdict.empty() ? L"" : L" ") + part;
    // Nothing was added, so the verdict gets one closing sentence and its id.
    if (result.verdict.empty()) {
        result.verdictTexts.push_back(bothImages ? kTextSameImages : kTextSameFiles);
        result.verdict = bothImages ? Text(kTextSameImages, L"The two images look the same.")
                                    : Text(kTextSameFiles, L"The two files look the same.");
    }
    return result;
}
