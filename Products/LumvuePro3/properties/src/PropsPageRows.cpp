/*
 * Turns an item's metadata into rows for property pages, and facts about an image into display
 * texts. Three builders append to the caller's row array: one walks the field tree below group 4,
 * one follows a fixed table of IPTC fields, and one follows a custom page layout. They read values
 * through IRowSource with ValueText and ValueDate, which settle what counts as no value. Rows get
 * their group header as parent, so a header has to exist before the rows under it. BuildImageTexts
 * stands apart: it works from plain numbers and fills them into resource strings.
 */
#include "Properties/PropsPageRows.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <map>

#include "Data/DirEntry.h"
#include "Data/MetadataField.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "Data/Tree.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "Options/GenericOptions.h"
#include "Win/WinTime.h"

namespace props {

namespace {

constexpr int32_t kCommentField = 52;
constexpr int32_t kExifRoot = 4;
constexpr int32_t kIptcRowGroup = 21;
constexpr int kIptcTextLimit = 3072;
constexpr int32_t kCatalogTitleString = 17063;

std::wstring Str(int id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, unsigned(id), fallback); }

bool IsSummaryField(int32_t id) { return std::ranges::find(kSummaryFields, id) != std::end(kSummaryFields); }

// Gives null for a null node and for a node of another type, so callers must test the result
// before asking for its table.
const MetadataFieldTree::MetadataFieldTreeNode* AsTableNode(const CTree::Node* node) {
    return dynamic_cast<const MetadataFieldTree::MetadataFieldTreeNode*>(node);
}

// The node of group 4 among the top nodes of the tree, or below them.
const CTree::Node* FindExifNode(const CTree::Node* node) {
    // Depth first: everything below a child is searched before its next sibling, and the first
    // match wins. Nodes without a table are not a match but are still searched below.
    for (const CTree::Node* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
        const auto* table = AsTableNode(child);
        if (table && table->GetTable() && table->GetTable()->GetGroupID() == kExifRoot) return child;
        if (const CTree::Node* below = FindExifNode(child)) return below;
    }
    return nullptr;
}

// The rows of one group's table.
void AddGroupRows(CPropertyItemArray& rows, const MetadataFieldTable& table, const CMetadataHandler& handler,
                  IRowSource& item, bool summary, bool readOnly) {
    // Leaves before the header is allocated, so nothing has to be freed here.
    if (table.GetCount() == 0) return;
    const int32_t group = table.GetGroupID();
    // Only added once the table gives a row; the summary has no headers.
    CPropertyListItemHeader* header = summary ? nullptr : new CPropertyListItemHeader(table.GetName(), group);
    bool headerAdded = false;
    // The rows in this map belong to this function until they are passed to AddItem; whatever is
    // left at the end has to be deleted here.
    std::map<int32_t, CPropertyListItem*> heldBack;  // the summary's capture settings, by field
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const MetadataField* field = table.GetAt(i);
        if (!field) continue;
        const int32_t id = field->GetID();
        if (summary && !IsSummaryField(id)) continue;
        const std::wstring text = ValueText(item, id);
        // The text decides whether a field is listed at all, date fields included, although a date
        // row is then filled from ValueDate. The comment field has one more condition: when empty
        // it is shown only if the item can say that it has text metadata.
        if (text.empty()) {
            if (!field->ShowsWhenEmpty()) continue;
            if (id == kCommentField && !item.HasTextMetadata()) continue;
        }
        const std::wstring label = handler.GetFieldName(id);
        const bool editable = !field->IsReadOnly() && !readOnly;
        CPropertyListItem* row = nullptr;
        switch (field->GetEditorKind()) {
            case MetadataField::kEditText:
                row = new CPropertyListItem(header, id, label, text, editable, field->GetKind() == MetadataField::kInteger,
                                            group, 0);
                break;
            case MetadataField::kEditDate:
                row = new CPropertyListItemDate(header, group, id, label, ValueDate(item, id), editable);
                break;
            default: continue;  // lists have no row on these pages
        }
        // These rows are not added in table order but collected, so that the loop below can put
        // them in the order of kSummaryGroupOrder.
        if (summary && group == kSummaryGroup) {
            // If the table lists a field twice, the later row replaces the earlier one. On the
            // first visit the map creates a null entry, and deleting null does nothing.
            delete heldBack[id];
            heldBack[id] = row;
            continue;
        }
        // The header goes in just before its first row, which keeps it above its group and leaves
        // groups without rows out of the page.
        if (header && !headerAdded) {
            rows.AddItem(header);
            headerAdded = true;
        }
        rows.AddItem(row);
    }
    // Still owned here, and no row refers to it: each row created with a header was added after
    // that header.
    if (header && !headerAdded) delete header;
    if (heldBack.empty()) return;
    // 69 stands in for 80 and 70 for 81 when those have no row.
    auto take = [&](int32_t id) -> CPropertyListItem* {
        const auto it = heldBack.find(id);
        if (it == heldBack.end()) return nullptr;
        // Erasing the entry hands the row to the caller, which must add or delete it; left in the
        // map it would be deleted a second time by the final loop.
        CPropertyListItem* row = it->second;
        heldBack.erase(it);
        return row;
    };
    for (int32_t id : kSummaryGroupOrder) {
        CPropertyListItem* row = take(id);
        if (id == 80 || id == 81) {
            CPropertyListItem* fallback = take(id == 80 ? 69 : 70);
            if (row) delete fallback;
            else row = fallback;
        }
        if (row) rows.AddItem(row);
    }
    for (auto& [id, row] : heldBack) delete row;  // other fields of the group are not listed
}

// One line of the IPTC page. The headerGroup is read only where header is not 0, and limit only
// for the line, multi-line and multi-value kinds.
struct IptcRowSpec {
    int header;     // string of a new group's header, 0: the row joins the group above
    int headerGroup;
    int32_t field;
    int label;
    enum Kind { kLine, kMultiLine, kMultiValue, kLookup, kDate } kind;
    int limit;
};

// The order here is the order on the page. The first entry must carry a header, since each row
// takes the latest header as its parent. A string may serve twice, as 17188 does for the header
// and the label of field 376.
constexpr IptcRowSpec kIptcRows[] = {
    {17188, 0, 376, 17188, IptcRowSpec::kMultiLine, kIptcTextLimit},
    {0, 0, 377, 17190, IptcRowSpec::kLine, 0},
    {0, 0, 372, 17184, IptcRowSpec::kLine, kIptcTextLimit},
    {0, 0, 360, 17172, IptcRowSpec::kMultiLine, kIptcTextLimit},
    {17170, 1, 358, 17170, IptcRowSpec::kMultiValue, 0},
    {17217, 2, 354, 17166, IptcRowSpec::kLookup, 0},
    {0, 2, 355, 17167, IptcRowSpec::kLookup, 0},
    {0, 2, 356, 17168, IptcRowSpec::kMultiValue, 0},
    {17185, 3, 375, 17187, IptcRowSpec::kLine, kIptcTextLimit},
    {0, 3, 364, 17176, IptcRowSpec::kLine, 0},
    {0, 3, 365, 17177, IptcRowSpec::kLine, 0},
    {0, 3, 373, 17185, IptcRowSpec::kLine, kIptcTextLimit},
    {0, 3, 374, 17186, IptcRowSpec::kLine, kIptcTextLimit},
    {74, 4, 352, 17164, IptcRowSpec::kLine, kIptcTextLimit},
    {0, 4, 361, 17173, IptcRowSpec::kDate, 0},
    {0, 4, 359, 17171, IptcRowSpec::kDate, 0},
    {0, 4, 366, 17178, IptcRowSpec::kLine, kIptcTextLimit},
    {0, 4, 367, 17179, IptcRowSpec::kLine, kIptcTextLimit},
    {0, 4, 368, 17180, IptcRowSpec::kLine, kIptcTextLimit},
    {0, 4, 369, 17181, IptcRowSpec::kLine, 3},
    {0, 4, 370, 17182, IptcRowSpec::kLine, kIptcTextLimit},
    {0, 4, 371, 17183, IptcRowSpec::kLine, kIptcTextLimit},
    {75, 5, 353, 17165, IptcRowSpec::kLine, kIptcTextLimit},
    {0, 5, 363, 17175, IptcRowSpec::kLookup, 0},
    {0, 5, 357, 17169, IptcRowSpec::kLine, kIptcTextLimit},
    {0, 5, 362, 17174, IptcRowSpec::kLine, kIptcTextLimit},
};

// English texts of the IPTC page's labels and headers, for a bundle that lacks them.
const wchar_t* IptcFallback(int id) {
    // An id used in kIptcRows but missing here has only an empty text to fall back on.
    switch (id) {
        case 17188: return L"Caption";
        case 17190: return L"Caption Writer";
        case 17184: return L"Headline";
        case 17172: return L"Special Instructions";
        case 17170: return L"Keywords";
        case 17217: return L"Categories";
        case 17166: return L"Urgency";
        case 17167: return L"Category";
        case 17168: return L"Supplemental Categories";
        case 17185: return L"Credit";
        case 17187: return L"Copyright Notice";
        case 17176: return L"Byline";
        case 17177: return L"Byline Title";
        case 17186: return L"Source";
        case 74: return L"Origin";
        case 17164: return L"Object Name";
        case 17173: return L"Date Created";
        case 17171: return L"Release Date";
        case 17178: return L"City";
        case 17179: return L"Sublocation";
        case 17180: return L"Province/State";
        case 17181: return L"Country Code";
        case 17182: return L"Country";
        case 17183: return L"Transmission Reference";
        case 75: return L"Status";
        case 17165: return L"Edit Status";
        case 17175: return L"Object Cycle";
        case 17169: return L"Fixture Identifier";
        case 17174: return L"Originating Program";
        default: return L"";
    }
}

// The custom page's row for one field, or null for a field it does not list.
CPropertyListItem* CustomFieldRow(CPropertyListItem* parent, int32_t id, const CMetadataHandler& handler,
                                  IRowSource& item, const CustomRowRules& rules) {
    const MetadataField* field = handler.GetField(id);
    if (!field) return nullptr;
    const bool exif = CMetadataHandler::IsExifField(id), iptc = CMetadataHandler::IsIptcField(id);
    // For an item that is not an image only ids up to 14 and 17 to 26 pass: 14 and 17 are kept,
    // while 15, 16 and 27 give no row.
    if (!rules.isImage && id > 14 && (id < 17 || id > 26)) return nullptr;
    if (exif && !rules.exifSupported) return nullptr;
    if (iptc && !rules.iptcSupported) return nullptr;
    const std::wstring label = handler.GetFieldName(id);
    // Rights only narrow from here: an IPTC or EXIF field needs both an editable page and a file
    // that can take that kind of data. The catalog fields below are the exception.
    bool editable = rules.pageEditable;
    if (iptc) editable = editable && rules.iptcWritable;
    if (exif) editable = editable && rules.exifWritable;
    // Catalog values are the catalog's, whatever the file allows.
    const bool catalog = id >= 17 && id <= 22;
    if (catalog) editable = true;
    // The value is read inside these helpers, so a field that ends up without a row costs no read.
    auto text = [&] { return ValueText(item, id); };
    auto line = [&](int limit, bool canEdit) {
        return new CPropertyListItem(parent, id, label, text(), canEdit, false, -1, limit);
    };
    auto multiValue = [&](bool canEdit) {
        return new CPropertyListItemMultiline(parent, -1, id, label, text(), canEdit, true, 0);
    };
    auto date = [&](bool canEdit) { return new CPropertyListItemDate(parent, -1, id, label, ValueDate(item, id), canEdit); };
    auto lookup = [&](bool canEdit) { return new CPropertyListItemSingleLookupList(parent, 1, id, label, text(), canEdit); };
    // Fields with a fixed kind of row are settled by id first; the rest fall through to the choice
    // by editor kind further down. The checkbox fields and field 4 are passed false and so cannot
    // be edited, whatever the rules say.
    switch (id) {
        case 4: return line(field->GetMaxLength(), false);
        case 13: case 14: case 15: case 24: case 26:
            return new CPropertyListItemCheckBox(parent, 1, id, label, text(), false);
        case 16: case 25: case 29: case 30: case 32: case 33: case 34: case 35: case 36: case 37: case 38:
            return nullptr;
        case 22: return multiValue(editable);
        case 352: case 353: case 357: case 362: case 366: case 367: case 368: case 370: case 371: case 372: case 373:
        case 374: case 375:
            return line(0, editable);
        case 369: return line(3, editable);
        case 360: case 376: return new CPropertyListItemMultiline(parent, -1, id, label, text(), editable, false, 0);
        case 354: case 355: case 363: return lookup(editable);
        case 356: case 358: return multiValue(editable);
        case 364: case 365: case 377: return new CPropertyListItem(parent, id, label, text(), editable, false, 21, 0);
        case 359: case 361: return date(editable);
        default: break;
    }
    // Catalog fields skip this test as well, so a read-only mark on the field does not lock them.
    if (!catalog) editable = editable && !field->IsReadOnly();
    switch (field->GetEditorKind()) {
        case MetadataField::kEditText: return line(field->GetMaxLength(), editable);
        case MetadataField::kEditDate: return date(editable);
        // Choice fields do get a row on the custom page, unlike in AddGroupRows, which passes over
        // them.
        case MetadataField::kEditChoice: return lookup(editable);
        case MetadataField::kEditMultiLine: return new CPropertyListItem(parent, id, label, text(), editable, false, 21, 0);
        default: return nullptr;
    }
}

}  // namespace

bool DirEntryRowSource::GetValue(int32_t field, MetadataValue& value) {
    return m_item && m_item->GetMetadataValue(field, value, 0, true);
}

bool DirEntryRowSource::HasTextMetadata() {
    bool present = false;
    // Both are needed: the call has to succeed and it has to report that text is present.
    return m_item && m_item->HasTextMetadata(present, 0) && present;
}

// An empty result stands for a failed read, a missing value and a date of zero alike. AddGroupRows
// relies on this to leave out fields that have nothing to show.
std::wstring ValueText(IRowSource& item, int32_t field) {
    MetadataValue value;
    if (!item.GetValue(field, value) || !value.HasValue()) return {};
    std::wstring text;
    // Dates are recognised by the kind of the value, not by the field id, and are formatted here
    // instead of through GetText.
    if (value.GetKind() == MetadataField::kDateTime) {
        uint64_t ticks = 0;
        SYSTEMTIME time{};
        if (!value.GetInt64(&ticks)) return {};
        const FILETIME when = U64ToFileTime(ticks);
        if (ticks == 0 || !FileTimeToSystemTime(&when, &time)) return {};
        return FormatDateTime(time, TRUE, TRUE);
    }
    if (!value.GetText(text)) return {};
    return text;
}

// Fails to an all-zero SYSTEMTIME, which is no valid date because its month is 0; callers get no
// other sign that the value is missing.
SYSTEMTIME ValueDate(IRowSource& item, int32_t field) {
    SYSTEMTIME time{};
    MetadataValue value;
    uint64_t ticks = 0;
    if (!item.GetValue(field, value) || !value.GetInt64(&ticks) || ticks == 0) return time;
    const FILETIME when = U64ToFileTime(ticks);
    // Cleared again so that a failed conversion cannot leave a partly filled time behind.
    if (!FileTimeToSystemTime(&when, &time)) time = SYSTEMTIME{};
    return time;
}

void BuildExifRows(CPropertyItemArray& rows, const MetadataFieldTree& tree, const CMetadataHandler& handler,
                   IRowSource& item, bool summary, bool readOnly) {
    const CTree::Node* exif = FindExifNode(tree.GetRoot());
    if (!exif) return;
    // Only the tables of the direct children are listed, in tree order; tables deeper down are not
    // visited. A tree without a group 4 node adds no rows.
    for (const CTree::Node* child = exif->GetFirstChild(); child; child = child->GetNextSibling())
        if (const auto* node = AsTableNode(child); node && node->GetTable())
            AddGroupRows(rows, *node->GetTable(), handler, item, summary, readOnly);
}

// Adds a row for each entry of the table even when the item has no value for it, so the page has
// the same rows for every item and empty fields can be filled in.
void BuildIptcRows(CPropertyItemArray& rows, IRowSource& item, bool editable) {
    CPropertyListItem* header = nullptr;
    for (const IptcRowSpec& spec : kIptcRows) {
        if (spec.header) {
            // Stays the parent for the entries that follow with header 0, until the next entry
            // that brings its own.
            header = new CPropertyListItemHeader(Str(spec.header, IptcFallback(spec.header)), spec.headerGroup);
            rows.AddItem(header);
        }
        const std::wstring label = Str(spec.label, IptcFallback(spec.label));
        switch (spec.kind) {
            case IptcRowSpec::kLine:
                rows.AddItem(new CPropertyListItem(header, spec.field, label, ValueText(item, spec.field), editable,
                                                   false, kIptcRowGroup, spec.limit));
                break;
            case IptcRowSpec::kMultiLine:
            case IptcRowSpec::kMultiValue:
                rows.AddItem(new CPropertyListItemMultiline(header, kIptcRowGroup, spec.field, label,
                                                            ValueText(item, spec.field), editable,
                                                            spec.kind == IptcRowSpec::kMultiValue, spec.limit));
                break;
            case IptcRowSpec::kLookup:
                rows.AddItem(new CPropertyListItemSingleLookupList(header, kIptcRowGroup, spec.field, label,
                                                                   ValueText(item, spec.field), editable));
                break;
            case IptcRowSpec::kDate:
                rows.AddItem(new CPropertyListItemDate(header, kIptcRowGroup, spec.field, label,
                                                       ValueDate(item, spec.field), editable));
                break;
        }
    }
}

void BuildCustomRows(CPropertyItemArray& rows, const CPropertyPaneInfoTable& layout, const CMetadataHandler& handler,
                     IRowSource& item, const CustomRowRules& rules) {
    const std::wstring catalogTitle = Str(kCatalogTitleString, L"Catalog");
    // Null until the layout brings a title, so fields placed before the first title get rows
    // without a parent.
    CPropertyListItem* header = nullptr;
    for (int i = 0; i < layout.GetCount(); ++i) {
        const CCustomPropertyData* entry = layout.GetAt(i);
        if (!entry) continue;
        // The title and the entries of group 2 have to go together: a skipped title leaves header
        // at the previous one, and remaining entries would be listed under that.
        if (rules.readOnlyLocation && (entry->group == 2 || (entry->isTitle && entry->title == catalogTitle))) continue;
        if (entry->isTitle) {
            header = new CPropertyListItemHeader(entry->title, 0);
            if (entry->isCollapsed) header->ToggleCollapsed();
            rows.AddItem(header);
            continue;
        }
        // A field that gives no row is passed over silently. Its header is already in the list and
        // stays there even if no row follows.
        if (CPropertyListItem* row = CustomFieldRow(header, entry->fieldId, handler, item, rules)) rows.AddItem(row);
    }
}

// Bytes for the unpacked pixels, without padding of lines. 4000 x 3000 at 24 bits gives
// 36,000,000, and two pages give 72,000,000. Any factor of zero or less gives 0.
uint64_t ImageMemorySize(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t pages) {
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0 || pages <= 0) return 0;
    // Widened before multiplying, as the number of bits soon exceeds 32 bits. The division comes
    // before the pages, so each page is rounded down to whole bytes: 3 x 3 at 1 bit is 1 byte a
    // page.
    return uint64_t(bitsPerPixel) * uint64_t(height) * uint64_t(width) / 8 * uint64_t(pages);
}

int32_t ResolutionFromRational(uint32_t numerator, uint32_t denominator) {
    // Rounds up: 72009/1000 gives 73, while 72000/1000 stays 72. The sum is made in 64 bits so
    // that a large numerator does not wrap.
    if (denominator > 1) return int32_t((uint64_t(numerator) + denominator - 1) / denominator);
    // A denominator of 0 or 1 returns the numerator itself, so 300/0 is taken as 300 and no
    // division by zero can occur.
    return int32_t(std::min<uint32_t>(numerator, INT32_MAX));
}

// Puts ready-made texts in place of printf directives, by position. "%d x %d pixels (%.1f MP)"
// with 4000, 3000 and 12.0 gives "4000 x 3000 pixels (12.0 MP)". As no printf runs on the format,
// a resource string with more directives than values only leaves gaps.
std::wstring FillDirectives(const std::wstring& format, const std::vector<std::wstring>& values) {
    std::wstring out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%') {
            out += format[i];
            continue;
        }
        // A doubled sign is a literal percent and uses up no value.
        if (i + 1 < format.size() && format[i + 1] == L'%') {
            out += L'%';
            ++i;
            continue;
        }
        // Flags, width, precision and length, then the conversion letter.
        size_t j = i + 1;
        while (j < format.size() && std::wcschr(L"-+ #0123456789.lhL", format[j])) ++j;
        // A sign with no conversion letter before the end of the text is dropped, and no value is
        // used for it.
        if (j < format.size()) {
            if (next < values.size()) out += values[next];
            ++next;
        }
        // Moves to the conversion letter; the loop's own step then goes past it.
        i = j;
    }
    return out;
}

ImageTexts BuildImageTexts(const ImageFacts& facts) {
    ImageTexts texts;
    auto number = [](int64_t value) { return std::to_wstring(value); };
    // The number of digits is fixed by the caller here, since FillDirectives ignores the precision
    // written in the string: "%.3f" would still show 12.0 for a value made with one digit.
    auto decimal = [](double value, int digits) {
        wchar_t buffer[64];
        std::swprintf(buffer, std::size(buffer), L"%.*f", digits, value);
        return std::wstring(buffer);
    };
    // Converted before multiplying, so that a very large image cannot overflow an integer product.
    // 4000 x 3000 gives 12.0.
    const double megapixels = double(facts.width) * double(facts.height) / 1000000.0;
    texts.dimensions = FillDirectives(Str(745, L"%d x %d pixels (%.1f MP)"),
                                      {number(facts.width), number(facts.height), decimal(megapixels, 1)});
    // Both conditions count: one bit without greyscale is still described as 1-bit colour.
    if (facts.bitsPerPixel == 1 && facts.greyscale) texts.colourDepth = Str(1059, L"Black and white");
    else
        texts.colourDepth = FillDirectives(facts.greyscale ? Str(1058, L"%d-bit greyscale") : Str(746, L"%d-bit colour"),
                                           {number(facts.bitsPerPixel)});
    texts.pages = FillDirectives(Str(747, L"%d"), {number(facts.pages)});
    // The size is capped before it becomes signed, or a huge value would turn negative.
    texts.memorySize = FormatByteSize(nullptr, int64_t(std::min<uint64_t>(
                                                   ImageMemorySize(facts.width, facts.height, facts.bitsPerPixel, facts.pages),
                                                   uint64_t(INT64_MAX))));
    int32_t x = facts.xResolution, y = facts.yResolution;
    if (x <= 0 && y > 0) x = y;  // only the vertical value known: it serves both
    const std::wstring none = Str(860, L"Not available");
    // One number is enough when the vertical value is missing or the same. With x 300 and y 0, an
    // image of 4000 x 3000 shows 300 dpi and 13.33 x 10.00 inches.
    if (x > 0 && (y < 1 || y == x)) {
        texts.resolution = FillDirectives(Str(69, L"%d dpi"), {number(x)});
        texts.printSize = FillDirectives(Str(55, L"%.2f x %.2f inches"),
                                         {decimal(double(facts.width) / x, 2), decimal(double(facts.height) / x, 2)});
    } else if (x > 0) {
        // With two different values each side is divided by its own: 4000 x 3000 at 300 x 150 dpi
        // prints at 13.33 x 20.00 inches.
        texts.resolution = FillDirectives(Str(84, L"%d x %d dpi"), {number(x), number(y)});
        texts.printSize = FillDirectives(Str(55, L"%.2f x %.2f inches"),
                                         {decimal(double(facts.width) / x, 2), decimal(double(facts.height) / y, 2)});
    } else {
        // Reached only when neither value is above zero, so the divisions above never see a zero
        // resolution.
        texts.resolution = texts.printSize = none;
    }
    return texts;
}

}  // namespace props
