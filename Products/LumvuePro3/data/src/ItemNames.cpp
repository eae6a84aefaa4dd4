#include "Data/ItemNames.h"

#include <limits.h>
#include <sys/stat.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "ImageOps/GeometryOps.h"
#include "Win/TextCodec.h"

namespace {

// Enough for every name a folder can hold; the loop must end for any path.
constexpr int kMaxTries = 100000;

bool PathExists(const std::wstring& path) {
    struct stat info;
    return lstat(win::WideToUtf8(path).c_str(), &info) == 0;
}

}  // namespace

bool IsValidFileName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    return std::all_of(name.begin(), name.end(), IsValidNameChar);
}

bool MakeUniqueItemPath(const std::wstring& path, std::wstring& out, wchar_t separator, CDataManager* manager) {
    if (!manager) return false;
    if (separator == 0) separator = L'_';
    const size_t nameStart = path.find_last_of(L'/') == std::wstring::npos ? 0 : path.find_last_of(L'/') + 1;
    const size_t dot = path.find_last_of(L'.');
    const bool hasExtension = dot != std::wstring::npos && dot >= nameStart;
    const std::wstring extension = hasExtension ? path.substr(dot) : std::wstring();
    std::wstring work = path;
    for (int tries = 0; tries < kMaxTries; ++tries) {
        if (win::WideToUtf8(work).size() >= PATH_MAX) return false;
        if (!PathExists(work)) {
            out = work;
            return true;
        }
        const size_t workDot = work.find_last_of(L'.');
        const size_t end = workDot != std::wstring::npos && workDot >= nameStart ? workDot : work.size();
        size_t digits = end;
        while (digits > nameStart && std::iswdigit(work[digits - 1])) --digits;
        size_t cut = end;
        long long n = 1;
        if (digits < end && digits > nameStart && work[digits - 1] == separator && end - digits < 10) {
            cut = digits - 1;
            n = std::stoll(work.substr(digits, end - digits));
        }
        work = work.substr(0, cut) + separator + std::to_wstring(n + 1) + extension;
    }
    return false;
}

bool FitImageInBox(const CDIBPtr& image, int32_t width, int32_t height, int32_t box, bool square, CDIBPtr& out) {
    if (image.IsNull() || image->GetWidth() <= 0 || image->GetHeight() <= 0) return false;
    const float boxWidth = float(square ? box : width);
    const float boxHeight = float(square ? box : height);
    const float scale = std::min(boxWidth / float(image->GetWidth()), boxHeight / float(image->GetHeight()));
    if (scale > 1.0f) {
        out = image;
        return true;
    }
    const int newWidth = std::max(1, int(float(image->GetWidth()) * scale + 0.5f));
    const int newHeight = std::max(1, int(float(image->GetHeight()) * scale + 0.5f));
    CImagePtr resized;
    ResizeDIB(resized, image, newWidth, newHeight, 1);
    if (resized.IsNull()) return false;
    out = resized.GetDIB();
    return true;
}
