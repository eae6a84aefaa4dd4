// What an in-place edit of a property row does without its windows: the metadata value an
// editor's content makes for the row's field, the write of that value into the current file item
// with the notices the frame gets, and the value picker's title.
#pragma once

#include <cstdint>
#include <string>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/MetadataValue.h"
#include "Properties/PropertyListItem.h"
#include "Win/WinTypes.h"

class CDataManager;

// String ids of the editors: the entry that clears a lookup value, the write-failure message
// (one argument, the group's name), the two entries of a two-choice row (1222 is entry 1), and
// the refusal of a text that is no whole number in the field's range.
inline constexpr int32_t kClearLookupEntryString = 110;
inline constexpr int32_t kWriteFailedString = 870;
inline constexpr int32_t kChoiceYesString = 1222;
inline constexpr int32_t kChoiceNoString = 1223;
inline constexpr int32_t kInvalidNumberString = 871;
// The rating, whose lookup row writes the entry's number instead of an item ID.
inline constexpr int32_t kRatingField = 21;

// An editor's content when it closes with a commit.
struct EditContent {
    std::wstring text;       // text rows (and the drop-down's text for the other kinds)
    bool hasDate = false;    // date rows: false when the check box is cleared
    SYSTEMTIME date{};       // the shown local date and time
    int32_t entry = -1;      // drop-down rows: the selected entry, -1 without a selection
};

enum class EditBuild {
    kValue,          // `value` holds what to write
    kNothing,        // nothing is written (no field definition, no lookup items, no selection)
    kInvalidNumber,  // the text is no whole number the field holds: the editor stays open
};

// Whole numbers only: an optional sign and digits, spaces around allowed, within 32 bits.
bool ParseWholeNumber(const std::wstring& text, int32_t& value);

// The value `content` gives for `row` (its edit kind, field and, for lists, its owner's values;
// new names are added to the catalog through `manager`). `field` null writes nothing. A date
// row also stores the date it writes (`SetDate`).
EditBuild BuildEditValue(CPropertyListItem& row, const MetadataField* field, const EditContent& content,
                         CDataManager* manager, const DirEntryRefCountPtr& file, MetadataValue& value);

// The item a row's value is written into.
class IWriteBackItem {
public:
    virtual ~IWriteBackItem() = default;
    virtual bool IsRawFile() = 0;
    virtual bool HasSidecar() = 0;
    // Into the file or the catalog, by the field; false when nothing changed.
    virtual bool SetValue(int32_t field, const MetadataValue& value) = 0;
    // The folder that holds the item; empty without one.
    virtual std::wstring GetParentPath() = 0;
    // The file's new date into the record and the record into the catalog.
    virtual void RefreshFileDate() = 0;
    // The same for the item of the ".xmp" sidecar; false when there is no such item.
    virtual bool RefreshSidecarFileDate() = 0;
};

// What the frame hears of a write.
class IWriteBackFrame {
public:
    virtual ~IWriteBackFrame() = default;
    virtual void SuspendFolderWatch() = 0;
    virtual void ResumeFolderWatch() = 0;
    // A changed folder, for the frame to list again (its watchers were quiet).
    virtual void PostChangedPath(const std::wstring& path) = 0;
    // The written item's data changed.
    virtual void OnItemChanged() = 0;
    virtual void ShowWriteFailure() = 0;
};

// Writes `value` of `field` into `item` with the frame's watchers quiet; true on success.
bool WriteBack(IWriteBackItem& item, IWriteBackFrame& frame, int32_t field, const MetadataValue& value);

// A file item through its asset: the catalog for catalog fields, the file (then the record) for
// fields kept in the file.
class DirEntryWriteBackItem : public IWriteBackItem {
public:
    explicit DirEntryWriteBackItem(DirEntryRefCountPtr item) : m_item(std::move(item)) {}
    bool IsRawFile() override;
    bool HasSidecar() override;
    bool SetValue(int32_t field, const MetadataValue& value) override;
    std::wstring GetParentPath() override;
    void RefreshFileDate() override;
    bool RefreshSidecarFileDate() override;

private:
    DirEntryRefCountPtr m_item;
};

// The value picker's title: the group's name, a space and the field's name (the field's name
// alone without a group); every word after the first starts in upper case.
std::wstring ValuePickerTitle(const std::wstring& groupName, const std::wstring& fieldName);

