// The rows of the properties pane's metadata pages (EXIF, EXIF summary, IPTC, custom) and the
// facts of its image page, worked out without a window: which fields get rows, of which kind,
// editable or not, under which header, and the texts of an image's size, depth and resolution.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "Properties/PropertyListItem.h"
#include "Win/WinTypes.h"

class CMetadataHandler;
class CPropertyPaneInfoTable;
class MetadataFieldTree;
class MetadataValue;

namespace props {

// What the row builders read of the one item a page shows.
class IRowSource {
public:
    virtual ~IRowSource() = default;
    // The field's value; false when the item has none or it cannot be read.
    virtual bool GetValue(int32_t field, MetadataValue& value) = 0;
    // Whether the item's file holds a plain text comment.
    virtual bool HasTextMetadata() = 0;
};

// The pane's item as a row source: values as the item holds them (kept values first).
class DirEntryRowSource : public IRowSource {
public:
    explicit DirEntryRowSource(DirEntryRefCountPtr item) : m_item(std::move(item)) {}
    bool GetValue(int32_t field, MetadataValue& value) override;
    bool HasTextMetadata() override;

private:
    DirEntryRefCountPtr m_item;
};

// A field's value as a row shows it: a FILETIME as date and time, other kinds as the value's
// text; empty without a value.
std::wstring ValueText(IRowSource& item, int32_t field);
// A FILETIME value as a SYSTEMTIME (no zone applied); zeros without one.
SYSTEMTIME ValueDate(IRowSource& item, int32_t field);

// The fields of the summary on the file tab, and the order of its capture-settings group.
inline constexpr int32_t kSummaryFields[] = {55, 80, 81, 73, 86, 83, 89, 88, 76, 203, 215, 220, 245, 264, 309, 115, 69, 70};
inline constexpr int32_t kSummaryGroup = 8;
inline constexpr int32_t kSummaryGroupOrder[] = {76, 80, 81, 73, 83, 86, 88, 89, 115};

// The EXIF page's rows (or the summary's): the groups below group 4 of `tree`, a header per group
// that gets rows (never on the summary), rows by the field's edit kind (text, date; other kinds get
// none). `readOnly`: the file cannot take EXIF.
void BuildExifRows(CPropertyItemArray& rows, const MetadataFieldTree& tree, const CMetadataHandler& handler,
                   IRowSource& item, bool summary, bool readOnly);

// The IPTC page's fixed layout of 26 fields in six groups; every row editable or none.
void BuildIptcRows(CPropertyItemArray& rows, IRowSource& item, bool editable);
inline constexpr int32_t kIptcKeywordsField = 358;
inline constexpr int32_t kIptcSupplementalCategoryField = 356;

// What the custom page knows of its item before it builds the rows.
struct CustomRowRules {
    bool isImage = false;
    bool pageEditable = false;     // the file is not read-only
    bool iptcWritable = false;
    bool exifWritable = false;
    bool iptcSupported = false;    // the file's type takes IPTC at all
    bool exifSupported = false;
    bool readOnlyLocation = false; // the catalog group and title are left out
};
// The custom page's rows from the user's layout, in its order.
void BuildCustomRows(CPropertyItemArray& rows, const CPropertyPaneInfoTable& layout, const CMetadataHandler& handler,
                     IRowSource& item, const CustomRowRules& rules);

// The image page's facts and texts.
struct ImageFacts {
    int32_t width = 0, height = 0, bitsPerPixel = 0, pages = 0;
    bool greyscale = false;
    // From metadata fields 57 and 58, else the image's own resolution record (0: unknown).
    int32_t xResolution = 0, yResolution = 0;
};
struct ImageTexts {
    std::wstring dimensions, memorySize, colourDepth, pages, resolution, printSize;
};
// Bytes of all pages at the first page's size and depth (64-bit: large multi-page files pass 4 GB).
uint64_t ImageMemorySize(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t pages);
// A resolution field's rational as a whole number: rounded up when the denominator is above 1.
int32_t ResolutionFromRational(uint32_t numerator, uint32_t denominator);
ImageTexts BuildImageTexts(const ImageFacts& facts);

// A loaded text with its printf directives ("%d", "%.1f", "%s") replaced in order by `values`;
// a directive without a value is dropped, so a damaged string table never reads past them.
std::wstring FillDirectives(const std::wstring& format, const std::vector<std::wstring>& values);

}  // namespace props
