// The texts that describe a compared picture: the strip under each slot (RTF with the fields
// that differ from another shown picture in bold) and the properties panel's label/value rows.
// Everything here works on fields already formatted, so it needs no item and no window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Compare/ComparePropsRecords.h"

// A picture's five basic fields as shown, and its metadata text (fields separated by tabs).
struct ComparedItemFields {
    std::wstring name, dimensions, type, size, date, metadata;
};

// The labels of the panel's rows, and the word a type text ends with ("JPEG Image").
struct PropertyTextWords {
    std::wstring name = L"Name:", size = L"Size:", dimensions = L"Dimensions:", type = L"Type:",
                 date = L"Date:", typeSuffix = L"Image";
};

// "Lumvue JPEG Image" keeps its format word: the first "Lumvue ", the first " " + suffix and
// the first suffix + " " are deleted, in that order.
std::wstring CleanTypeText(std::wstring type, const std::wstring& suffix);

// The five fields joined by tabs (each followed by one, switched-off fields empty), then the
// metadata text when the record shows it; at most 1024 characters.
std::wstring PlainItemText(const ComparedItemFields& fields, const ComparePropsRecord& record);

// The tokens of `own` (empty ones skipped) each set between spaces, escaped for RTF; a token that
// differs, at its position, from the token of at least one of `others` is bold when `boldValue`
// is 1 (with 0 the equal ones are).
std::wstring HighlightedText(const std::wstring& own, const std::vector<std::wstring>& others, wchar_t separator,
                             int boldValue);

// The strip under a slot: "{\rtf1 " + the highlighted plain text + " }".
std::wstring RichItemText(const ComparedItemFields& own, const std::vector<ComparedItemFields>& others,
                          const ComparePropsRecord& record);

// The lines under a cell's name in the thumbnail strip: the size in kilobytes rounded up and
// `kilobytes`, the date, the dimensions and the type, each when `group` shows it, then the metadata
// caption (`fields.metadata`, its fields separated by blanks) trimmed of blanks and cut to 254
// characters, when it shows metadata and the caption is not empty.
std::vector<std::wstring> StripCellTexts(const ComparedItemFields& fields, uint64_t fileSize,
                                         const ComparePropsRecord& group, const std::wstring& kilobytes);

// The panel's first group: label, tab, value, tab for each shown field (name, size, dimensions,
// type, date), at most 1024 characters.
std::wstring PanelBasicText(const ComparedItemFields& fields, const ComparePropsRecord& record,
                            const PropertyTextWords& words);

// A panel group's text read back as rows. A token ending in ":" is a label; a label after a
// label leaves the earlier one a row with an empty value; a text that ends with a label gives it
// an empty row that is highlighted.
struct PropertyPanelRow {
    std::wstring label, value;
    bool highlighted = false;
    bool operator==(const PropertyPanelRow&) const = default;
};
std::vector<PropertyPanelRow> ParsePanelGroup(const std::wstring& text);

// The registry key of a docked pane's own values: the profile, "BCGPControlBar-" and the pane's
// id in decimal, then the index in hexadecimal unless it is -1.
std::wstring PaneStateKey(const std::wstring& profile, int id, int index);
