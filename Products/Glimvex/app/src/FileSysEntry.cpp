/*
 * Keeps one file's path together with what is worked out from it on demand: the picture, the RAW
 * answer and the status texts. Each is made at the first request and then kept; the reload flag
 * makes the next GetImage build a new picture. Comparison and sorting use only the file name part,
 * found once in the constructor. The text module is shared by all entries and has to be set before
 * the texts are first filled for its strings to appear in them.
 */
#include "GlimvexApp/FileSysEntry.h"

#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <cwchar>

#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "GlimvexApp/FileKinds.h"
#include "ImageDocument/Image.h"
#include "Win/CaseFold.h"
#include "Win/LogicalOrder.h"
#include "Win/TextCodec.h"

namespace glimvex {

namespace {

// Not owned: the module must outlive every use of the entries' texts. While it is null, the unit
// is "KB" and the date has no label.
const ResourceModule* g_textModule = nullptr;

std::wstring Limited(std::wstring text, size_t characters) {
    if (text.size() > characters) text.resize(characters);
    return text;
}

}  // namespace

std::wstring FileNameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

CFileSysEntry::CFileSysEntry(const wchar_t* path) : path_(path ? path : L"") {
    const size_t slash = path_.find_last_of(L"/\\");
    // For "/a/b.jpg" the last separator is at 2, so the name starts at 3. A path ending in a
    // separator gives an empty name.
    nameStart_ = slash == std::wstring::npos ? 0 : slash + 1;
}

CFileSysEntry::~CFileSysEntry() = default;

void CFileSysEntry::SetTextModule(const ResourceModule* module) { g_textModule = module; }

Image* CFileSysEntry::GetImage() {
    if (!image_ || reload_) {
        // Replacing the picture destroys the previous one, so pointers handed out earlier end
        // here. The entry keeps ownership of the one it returns.
        image_ = std::make_unique<Image>(path_.c_str());
        reload_ = 0;
    }
    return image_.get();
}

int CFileSysEntry::SetImage(Image* image) {
    // A picture that no longer matches the file is replaced only by the entry itself.
    if (image_ && reload_) return 0;
    // From here the entry owns the picture and deletes it later; the caller must not. A picture
    // held before is deleted now.
    image_.reset(image);
    return 1;
}

int CFileSysEntry::IsRawFile() {
    if (path_.empty()) return 0;
    // -1 means not asked yet. The probe may open the file, so its 0 or 1 is kept, also through a
    // reload.
    if (raw_ < 0) raw_ = IsRawDecoderFile(path_.c_str());
    return raw_;
}

bool CFileSysEntry::IsRawExtension() const {
    const size_t dot = path_.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    // The dot stays in the text, to match the list below.
    const std::wstring extension = path_.substr(dot);
    if (extension.size() > 9) return false;
    for (const wchar_t* raw : {L".NEF", L".CR2", L".DNG"})
        if (win::EqualsNoCase(extension, raw)) return true;
    return false;
}

const std::wstring& CFileSysEntry::GetSizeText() {
    // Empty stands for not read yet, so a file whose status could not be read is tried again at
    // each call. One fill writes all three texts, which also changes what earlier returned
    // references show.
    if (sizeText_.empty()) FillInfoTexts();
    return sizeText_;
}

const std::wstring& CFileSysEntry::GetDateText() {
    if (dateText_.empty()) FillInfoTexts();
    return dateText_;
}

const std::wstring& CFileSysEntry::GetDisplayName() {
    if (displayName_.empty()) FillInfoTexts();
    return displayName_;
}

void CFileSysEntry::FillInfoTexts() { GetFileInfoTexts(path_, dateText_, sizeText_, displayName_, g_textModule); }

bool CFileSysEntry::HasSameName(const CFileSysEntry& other) const {
    // Folders play no part: "/a/x.jpg" and "/b/x.jpg" have the same name here.
    return std::wcscmp(GetFileName(), other.GetFileName()) == 0;
}

bool CFileSysEntry::IsBefore(const CFileSysEntry& other) const {
    return StrCmpLogicalW(GetFileName(), other.GetFileName()) < 0;
}

int CompareEntries(const CFileSysEntry& a, const CFileSysEntry& b) {
    return StrCmpLogicalW(a.GetFileName(), b.GetFileName());
}

void SortEntries(std::vector<CFileSysEntry*>& entries) {
    if (entries.size() < 2) return;
    // Only the pointers are moved; none may be null. Entries that compare equal may end up in
    // either order.
    std::sort(entries.begin(), entries.end(),
              [](const CFileSysEntry* a, const CFileSysEntry* b) { return a->IsBefore(*b); });
}

void GetFileInfoTexts(const std::wstring& path, std::wstring& dateText, std::wstring& sizeText,
                      std::wstring& displayName, const ResourceModule* module) {
    const std::string file = win::WideToUtf8(path);
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0) {
        // "%.1f" with a point whatever the process locale.
        char number[64];
        // 1536 bytes give "1.5". Even the largest 64-bit size needs fewer than 20 characters here,
        // so the buffer suffices and the error code is not looked at.
        const auto end = std::to_chars(number, number + sizeof number, double(status.st_size) / 1024,
                                       std::chars_format::fixed, 1).ptr;
        std::wstring unit = module ? Limited(LoadResourceString(module, 151), 99) : std::wstring();
        if (unit.empty()) unit = L"KB";
        sizeText = Limited(std::wstring(number, end) + L" " + unit, 127);

        std::tm local{};
        const time_t seconds = status.st_mtime;
        ::localtime_r(&seconds, &local);
        SYSTEMTIME time;
        // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
        // Weekdays start with Sunday as 0 in both structures and are copied as they are.
        time.wYear = WORD(local.tm_year + 1900);
        time.wMonth = WORD(local.tm_mon + 1);
        time.wDayOfWeek = WORD(local.tm_wday);
        time.wDay = WORD(local.tm_mday);
        time.wHour = WORD(local.tm_hour);
        time.wMinute = WORD(local.tm_min);
        time.wSecond = WORD(local.tm_sec);
        std::wstring label = module ? Limited(LoadResourceString(module, 141), 127) : std::wstring();
        // A bundle's text loses its trailing blank in some editors; the date never touches it.
        if (!label.empty() && label.back() != L' ') label += L' ';
        dateText = Limited(label + Limited(FormatDateTime(time, TRUE, FALSE), 511) + L" " +
                               Limited(FormatDateTime(time, FALSE, TRUE), 511),
                           127);
    }
    // Made outside the status check, so a file that cannot be read still gets a name. GLib
    // allocates the text, so it is released with g_free after the copy.
    char* shown = ::g_filename_display_basename(file.c_str());
    displayName = Limited(win::Utf8ToWide(shown ? shown : ""), 260);
    ::g_free(shown);
}

}  // namespace glimvex
