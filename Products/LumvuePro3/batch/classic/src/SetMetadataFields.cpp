/*
 * Holds one constant row per field that the batch can set and turns a row into the item object
 * that edits, stores and applies that field. The row's kind alone picks the item class; the IDs
 * and the setting name go to the constructor unchanged. Text, number, list and category items
 * start from "*", the mark that leaves a field as it is, and take both registry keys for their
 * lists of texts. Date and choice items keep no such lists and start from the given time or from
 * the field's "(Leave unchanged)" entry.
 */
#include "BatchClassic/SetMetadataFields.h"

namespace BatchSetMetadata {

namespace {

using K = FieldKind;

// The maximum lengths are those IPTC IIM sets for the datasets.
constexpr FieldRow kRows[] = {
    {L"BatchSetMetadataCaption", K::Text, 2, 19, 4616, 4350, 0, -1},
    {L"BatchSetMetadataDBAuthor", K::Text, 2, 17, 4616, 4364, 0, -1},
    {L"BatchSetMetadataNotes", K::Text, 2, 20, 4616, 4438, 0, -1},
    {L"BatchSetMetadataKeywords", K::List, 2, 22, 4616, 4430, 0, -1},
    {L"BatchSetMetadataDBRating", K::Choice, 2, 21, 4616, 4369, 4371, -1},
    {L"BatchSetMetadataDBDateTime", K::Date, 2, 18, 4616, 4366, 4368, -1},
    {L"BatchSetMetadataCategories", K::Categories, 2, 23, 4616, 4432, 0, -1},
    {L"BatchSetMetadataImageDescription", K::Text, 4, 53, 4617, 4372, 0, -1},
    {L"BatchSetMetadataArtist", K::Text, 4, 62, 4617, 4348, 0, -1},
    {L"BatchSetMetadataCopyright", K::Text, 4, 68, 4617, 4353, 0, -1},
    {L"BatchSetMetadataUserComment", K::Text, 4, 91, 4617, 4457, 0, -1},
    {L"BatchSetMetadataMake", K::Text, 4, 54, 4617, 4434, 0, -1},
    {L"BatchSetMetadataModel", K::Text, 4, 55, 4617, 4436, 0, -1},
    {L"BatchSetMetadataPixelX", K::Number, 4, 97, 4617, 4441, 4443, -1},
    {L"BatchSetMetadataPixelY", K::Number, 4, 98, 4617, 4444, 4446, -1},
    {L"BatchSetMetadataDateTime", K::Date, 4, 61, 4617, 4355, 4360, -1},
    {L"BatchSetMetadataDateTimeOriginal", K::Date, 4, 76, 4617, 4361, 4363, -1},
    {L"BatchSetMetadataDateTimeDigitized", K::Date, 4, 77, 4617, 4357, 4359, -1},
    {L"BatchSetMetadataIptcCaption", K::Text, 21, 376, 4619, 4378, 0, 2000},
    {L"BatchSetMetadataIptcWriter", K::Text, 21, 377, 4619, 4428, 0, 32},
    {L"BatchSetMetadataIptcHeadline", K::Text, 21, 372, 4619, 4399, 0, 256},
    {L"BatchSetMetadataIptcInstructions", K::Text, 21, 360, 4619, 4419, 0, 256},
    {L"BatchSetMetadataIptcKeywords", K::List, 21, 358, 4634, 4401, 0, -1},
    {L"BatchSetMetadataIptcSupplementalCategories", K::List, 21, 356, 4634, 4423, 0, -1},
    {L"BatchSetMetadataIptcCategory", K::Choice, 21, 355, 4634, 4380, 4421, -1},
    {L"BatchSetMetadataIptcUrgency", K::Choice, 21, 354, 4634, 4426, 4440, -1},
    {L"BatchSetMetadataIptcCopyrightNotice", K::Text, 21, 375, 4635, 4384, 0, 128},
    {L"BatchSetMetadataIptcByline", K::Text, 21, 364, 4635, 4374, 0, 32},
    {L"BatchSetMetadataIptcBylineTitle", K::Text, 21, 365, 4635, 4376, 0, 32},
    {L"BatchSetMetadataIptcCredit", K::Text, 21, 373, 4635, 4390, 0, 32},
    {L"BatchSetMetadataIptcSource", K::Text, 21, 374, 4635, 4417, 0, 32},
    {L"BatchSetMetadataIptcObjectName", K::Text, 21, 352, 4620, 4405, 0, 64},
    {L"BatchSetMetadataIptcCity", K::Text, 21, 366, 4620, 4382, 0, 32},
    {L"BatchSetMetadataIptcSublocation", K::Text, 21, 367, 4620, 4651, 0, 32},
    {L"BatchSetMetadataIptcProvinceState", K::Text, 21, 368, 4620, 4412, 0, 32},
    {L"BatchSetMetadataIptcCountryName", K::Text, 21, 370, 4620, 4388, 0, 64},
    {L"BatchSetMetadataIptcCountryCode", K::Text, 21, 369, 4620, 4386, 0, 3},
    {L"BatchSetMetadataIptcOriginalTransmission", K::Text, 21, 371, 4620, 4408, 0, 32},
    {L"BatchSetMetadataIptcEditStatus", K::Text, 21, 353, 4620, 4395, 0, 64},
    {L"BatchSetMetadataIptcFixtureIdentifier", K::Text, 21, 357, 4620, 4397, 0, 32},
    {L"BatchSetMetadataIptcOriginatingProgram", K::Text, 21, 362, 4620, 4410, 0, 32},
    {L"BatchSetMetadataIptcObjectCycle", K::Choice, 21, 363, 4620, 4403, 4407, -1},
    {L"BatchSetMetadataIptcDateCreated", K::Date, 21, 361, 4620, 4392, 4394, -1},
    {L"BatchSetMetadataIptcReleaseDate", K::Date, 21, 359, 4620, 4414, 4416, -1},
};

}  // namespace

// The span points at a constant array with static storage, so callers may keep the span and
// references to its rows for as long as the program runs.
std::span<const FieldRow> FieldTable() { return kRows; }

// Makes a new item for one row and hands its ownership to the caller. The manager is passed on as
// a plain pointer, which the item keeps and uses later, so it has to outlive the item.
std::unique_ptr<CItem> MakeFieldItem(const FieldRow& row, const RegistryKey& recentKey, const RegistryKey& storedKey,
                                     uint64_t now, CDataManager* manager) {
    switch (row.kind) {
        // Text is the only kind that passes on the row's maximum length. With 32, an expanded text
        // of 40 characters is cut to 32 when applied; -1 turns the limit off.
        case K::Text:
            return std::make_unique<CStringItem>(recentKey, storedKey, row.group, row.fieldID, row.tabID, row.controlID,
                                                 row.settingName, L"*", manager, row.maxLength);
        // A number has a second control ID, the label used when the value comes from another
        // field. No length goes along: the class gives its base -1.
        case K::Number:
            return std::make_unique<CNumericStringItem>(recentKey, storedKey, row.group, row.fieldID, row.tabID,
                                                        row.controlID, row.referenceLabelID, row.settingName, L"*",
                                                        manager);
        // A list is split at separators when it is applied, so one text can become several values.
        case K::List:
            return std::make_unique<CMultiValueStringItem>(recentKey, storedKey, row.group, row.fieldID, row.tabID,
                                                           row.controlID, row.settingName, L"*", manager);
        case K::Categories:
            return std::make_unique<CCategoryItem>(recentKey, storedKey, row.group, row.fieldID, row.tabID,
                                                   row.controlID, row.settingName, L"*", manager);
        // The time passed in is both the item's first value and the one Reset returns to, so items
        // made with the same time share one default.
        case K::Date:
            return std::make_unique<CDateItem>(row.group, row.fieldID, row.tabID, row.controlID, row.referenceLabelID,
                                               row.settingName, now, manager);
        // The default index is the position of "(Leave unchanged)", for example 6 for field 21. A
        // choice row therefore needs a case in ComboSpecialIndex; without one its default would be
        // -1.
        case K::Choice:
            return std::make_unique<CComboItem>(row.group, row.fieldID, row.tabID, row.controlID, row.referenceLabelID,
                                                row.settingName, ComboSpecialIndex(row.fieldID), manager);
    }
    // Reached only when the kind matches no case above. The caller then gets a null pointer, so a
    // new kind needs its own case here.
    return nullptr;
}

}  // namespace BatchSetMetadata
