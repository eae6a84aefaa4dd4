// The per-file writer of the set-metadata operation: for one file item and one field it applies
// the leave-alone rule and stores a value either as the item's pending file metadata (written
// into the file once per file by the run, CAsset::WriteMetadataToFile) or into its catalog
// record. The preview uses the same context to show what a field would become, writing nothing.
// Built on the stack for one call; user-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/MetadataValue.h"
#include "Options/BrowserOptions.h"
#include "Options/OptionsPtr.h"

class CCategoryTree;
class CMultiValueOwner;
class MetadataField;

// Texts the preview shows for a field the run cannot write.
constexpr uint32_t kTextCatalogReadOnly = 4020;
constexpr uint32_t kTextNotForFolders = 4021;
constexpr uint32_t kTextNoExif = 4029;
constexpr uint32_t kTextNoIptc = 4030;

class MetadataWriteContext {
public:
    // The groups of the field items: catalog, EXIF and IPTC. EXIF, IPTC and the groups the
    // metadata handler nests under EXIF are file fields; any other group is a catalog field.
    static constexpr int32_t kCatalogGroup = 2, kExifGroup = 4, kIptcGroup = 21;
    static constexpr int32_t kRatingField = 21, kCategoriesField = 23;
    // Categories the writer makes at the top of the tree carry this value.
    static constexpr int32_t kCreatedCategoryValue = 17216;

    // `changedFileFields` and `categoriesCreated` belong to the run; both are null in the preview.
    MetadataWriteContext(DirEntryRefCountPtr item, int onlyEmpty, OptionsPtr<CBrowserOptions> browserOptions,
                         std::vector<int32_t>* changedFileFields, int* categoriesCreated);

    static bool IsFileGroup(int32_t group);

    // The item's current value of the field; false when it has none.
    bool GetFieldValue(int32_t fieldID, MetadataValue& value) const;
    // True, with the text to show, when the preview shows it instead of a new value: the file
    // cannot hold the group, the catalog cannot be changed or does not take the field for a
    // folder, or (with only-empty) the field already holds a value.
    bool GetSkipReason(int32_t group, int32_t fieldID, std::wstring& text) const;
    // "*" becomes the field's current text (a backslash keeps a "*"), then the metadata tokens
    // their values for the item, in the browser options' output formats. Always true.
    bool ExpandValue(int32_t fieldID, std::wstring& text) const;

    // Each answers true when the field was written, left alone or already held the value; false
    // when storing failed, for a file field the file cannot hold, for a catalog field of a
    // catalog that cannot be changed and for the rating of a folder.
    bool SetText(int32_t group, int32_t fieldID, const std::wstring& text);
    bool SetDateTime(int32_t group, int32_t fieldID, uint64_t value);
    bool SetInteger(int32_t group, int32_t fieldID, int32_t value);
    bool SetList(int32_t group, int32_t fieldID, const MetadataValueArray& items);
    // The text's values become the field's lookup values (`owner` made by the caller for the
    // field); with `split` "," and ";" separate them, else the whole text is one value.
    bool SetMultiValue(int32_t group, int32_t fieldID, const std::wstring& text, CMultiValueOwner& owner, bool split);
    // Replaces the item's categories by the named ones as one change, each found in `tree`
    // without case (depth first) or made at its top; false for a folder, without a tree, or when
    // the catalog refused (the old categories then stay).
    bool AssignCategories(const std::vector<std::wstring>& names, CCategoryTree* tree);

    DirEntryRefCountPtr Item;
    int OnlyEmpty;
    OptionsPtr<CBrowserOptions> BrowserOptions;
    std::vector<int32_t>* ChangedFileFields;
    int* CategoriesCreated;

private:
    const MetadataField* Field(int32_t fieldID) const;
    // Whether the file can hold the fields of an EXIF or IPTC group: its type lists the kind, its
    // encoder writes it, or its fields go to a RAW file's sidecar. True for the other groups.
    bool FileTakes(int32_t group) const;
    // Stores the value by the group's write path.
    bool Write(int32_t group, int32_t fieldID, const MetadataValue& value);
    // Whether the leave-alone rule keeps the field as it is, given the current value's state.
    bool LeaveAlone(bool currentNotEmpty, bool unchanged) const { return (OnlyEmpty && currentNotEmpty) || unchanged; }
};
