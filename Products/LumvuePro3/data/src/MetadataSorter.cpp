#include "Data/MetadataSorter.h"

#include <cwctype>

#include "Data/DirEntry.h"
#include "Data/MetadataValue.h"
#include "Win/CaseFold.h"

namespace {

int Sign(auto a, auto b) { return a < b ? -1 : a > b ? 1 : 0; }

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

int CompareNoCase(std::wstring_view a, std::wstring_view b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (int c = Sign(win::UpperChar(a[i]), win::UpperChar(b[i]))) return c;
    return Sign(a.size(), b.size());
}

int CompareTexts(std::wstring_view a, std::wstring_view b, const CMetadataSortParams& params) {
    return params.logicalNames ? CompareLogical(a, b) : CompareNoCase(a, b);
}

std::wstring_view NamePart(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring_view(path) : std::wstring_view(path).substr(slash + 1);
}

// Which of two items has a value: 0 when both do or neither does, else the order that puts
// the one with a value first (whatever the direction).
int PresenceOrder(bool a, bool b) { return a == b ? 0 : a ? -1 : 1; }

struct ImageNumbers {
    bool available = false;
    int32_t width = 0, height = 0, bits = 0, pages = 0;
    bool hasWidth = false, hasHeight = false, hasBits = false, hasPages = false;
};

ImageNumbers ReadImageNumbers(CDirEntry& item, int32_t mode) {
    ImageNumbers n;
    n.available = item.HasImageRecord(mode);
    n.hasWidth = item.GetWidth(n.width, mode);
    n.hasHeight = item.GetHeight(n.height, mode);
    n.hasBits = item.GetBitDepth(n.bits, mode);
    n.hasPages = item.GetPageCount(n.pages, mode);
    return n;
}

// The value kinds compared as numbers, flags, dates or texts. Both values are present.
int CompareValues(const MetadataValue& a, const MetadataValue& b, const CMetadataSortParams& params) {
    switch (params.valueKind) {
    case MetadataField::kInteger: {
        int32_t x = 0, y = 0;
        a.GetInt(&x);
        b.GetInt(&y);
        return Sign(x, y);
    }
    case MetadataField::kHeapValue:
        return 0;
    case MetadataField::kDouble:
    case MetadataField::kRational: {
        double x = 0, y = 0;
        a.GetDouble(&x);
        b.GetDouble(&y);
        return Sign(x, y);
    }
    case MetadataField::kYesNo: {
        int32_t x = 0, y = 0;
        a.GetInt(&x);
        b.GetInt(&y);
        return Sign(y != 0, x != 0);  // a set flag first
    }
    case MetadataField::kDateTime: {
        // A time past the calendar's end (the top bit set) is no valid time: it counts as the
        // largest.
        constexpr uint64_t kLargest = ~uint64_t(0);
        uint64_t x = kLargest, y = kLargest;
        if (!a.GetInt64(&x) || x >> 63) x = kLargest;
        if (!b.GetInt64(&y) || y >> 63) y = kLargest;
        return Sign(x, y);
    }
    default: {
        std::wstring x, y;
        a.GetText(x);
        b.GetText(y);
        return CompareTexts(x, y, params);
    }
    }
}

// Step 3: the sort field; 0 when it does not decide. `directed` tells whether the answer
// follows the direction (presence never does).
int CompareSortField(CDirEntry& a, CDirEntry& b, const CMetadataSortParams& params, const MetadataField* field,
                     bool& directed) {
    directed = false;
    const int32_t mode = params.loadMode;
    switch (params.sortField) {
    case CMetadataSorter::kSortByName:
        return 0;
    case CMetadataSorter::kSortByImageData: {
        const ImageNumbers x = ReadImageNumbers(a, mode), y = ReadImageNumbers(b, mode);
        if (int c = PresenceOrder(x.available, y.available)) return c;
        if (!x.available) return 0;
        directed = true;
        return Sign(int64_t(x.width) * x.height * x.bits * x.pages, int64_t(y.width) * y.height * y.bits * y.pages);
    }
    case CMetadataSorter::kSortByDepth: {
        const ImageNumbers x = ReadImageNumbers(a, mode), y = ReadImageNumbers(b, mode);
        if (int c = PresenceOrder(x.hasBits, y.hasBits)) return c;
        if (!x.hasBits) return 0;
        directed = true;
        if (int c = Sign(x.bits, y.bits)) return c;
        if (int c = Sign(int64_t(x.width) * x.height, int64_t(y.width) * y.height)) return c;
        return Sign(x.width, y.width);
    }
    case CMetadataSorter::kSortByPixels: {
        const ImageNumbers x = ReadImageNumbers(a, mode), y = ReadImageNumbers(b, mode);
        const bool xSize = x.hasWidth && x.hasHeight, ySize = y.hasWidth && y.hasHeight;
        if (int c = PresenceOrder(xSize, ySize)) return c;
        if (!xSize) return 0;
        directed = true;
        return Sign(int64_t(x.width) * x.height, int64_t(y.width) * y.height);
    }
    default: {
        if (!field) return 0;
        MetadataValue x, y;
        const bool hasX = a.GetMetadataValue(params.sortField, x, mode, true) && x.HasValue();
        const bool hasY = b.GetMetadataValue(params.sortField, y, mode, true) && y.HasValue();
        if (int c = PresenceOrder(hasX, hasY)) return c;
        if (!hasX) return 0;
        directed = true;
        return CompareValues(x, y, params);
    }
    }
}

}  // namespace

int CompareLogical(std::wstring_view a, std::wstring_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Numbers of any length: skip leading zeros, then the longer run is the larger.
            size_t x = i, y = j;
            while (x < a.size() && a[x] == L'0') ++x;
            while (y < b.size() && b[y] == L'0') ++y;
            size_t xEnd = x, yEnd = y;
            while (xEnd < a.size() && IsDigit(a[xEnd])) ++xEnd;
            while (yEnd < b.size() && IsDigit(b[yEnd])) ++yEnd;
            if (int c = Sign(xEnd - x, yEnd - y)) return c;
            if (int c = a.substr(x, xEnd - x).compare(b.substr(y, yEnd - y))) return c < 0 ? -1 : 1;
            i = xEnd;
            j = yEnd;
            continue;
        }
        if (int c = Sign(win::UpperChar(a[i]), win::UpperChar(b[j]))) return c;
        ++i;
        ++j;
    }
    return Sign(a.size() - i, b.size() - j);
}

void CMetadataSorter::SetSortParameters(int32_t sortField, int32_t descending, int32_t groupFirst,
                                        int32_t groupSelector, int32_t attribute, int32_t attributeFirst,
                                        int32_t logicalNames, int32_t valueKind, int32_t loadMode) {
    if (sortField == 9) {
        sortField = 8;
        valueKind = MetadataField::kDouble;
    }
    m_params = {-1, sortField, descending, groupFirst, groupSelector, attribute, attributeFirst, logicalNames,
                valueKind, loadMode};
}

bool CMetadataSorter::ComparesNamesOnly() const {
    return m_params.sortField == kSortByName && !m_params.groupFirst && !m_params.attributeFirst;
}

int CMetadataSorter::CompareNames(std::wstring_view a, std::wstring_view b) const {
    const int c = CompareTexts(a, b, m_params);
    return m_params.descending ? -c : c;
}

std::wstring_view CMetadataSorter::NameOf(const std::wstring& path) { return NamePart(path); }

int CMetadataSorter::Compare(const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) const {
    return Compare(a, b, m_params, m_field);
}

int CMetadataSorter::Compare(const DirEntryRefCountPtr& first, const DirEntryRefCountPtr& second,
                             const CMetadataSortParams& params, const MetadataField* field) {
    CDirEntry& a = *first.GetPointer();
    CDirEntry& b = *second.GetPointer();
    const auto byName = [&] {
        const int c = CompareTexts(NamePart(a.GetPath()), NamePart(b.GetPath()), params);
        return params.descending ? -c : c;
    };
    if (params.groupFirst) {
        const int32_t x = a.GetGroupValue(params.groupSelector != 0);
        const int32_t y = b.GetGroupValue(params.groupSelector != 0);
        if (x == -1 || y == -1) return x == y ? byName() : x == -1 ? 1 : -1;
        return x != y ? Sign(x, y) : byName();
    }
    if (params.attributeFirst)
        if (int c = PresenceOrder(a.TestAttribute(params.attribute), b.TestAttribute(params.attribute))) return c;
    bool directed = false;
    if (int c = CompareSortField(a, b, params, field, directed)) return directed && params.descending ? -c : c;
    return byName();
}
