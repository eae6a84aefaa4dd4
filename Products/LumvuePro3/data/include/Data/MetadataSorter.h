// The one ordering of file items: by a metadata field or an image-size order, ties broken
// by the file name. The parameters travel in the sorter object, so sorts on several threads
// never share them.
#pragma once

#include <cstdint>
#include <string_view>

#include "Data/DirEntryRefCountPtr.h"

class MetadataField;

struct CMetadataSortParams {
    int32_t leading = -1;      // not read by the comparison
    int32_t sortField = -1;    // a metadata field, or 4 (name), 45, 46, 48 (image sizes)
    int32_t descending = 0;
    int32_t groupFirst = 0;    // order by the items' group values instead
    int32_t groupSelector = 0; // 0: the first grouping, else the second
    int32_t attribute = 0;     // asked of each item when attributeFirst is set
    int32_t attributeFirst = 0;
    int32_t logicalNames = 1;  // texts compare as CompareLogical does, else without case
    int32_t valueKind = 0;     // the sort field's value kind
    int32_t loadMode = 3;      // handed to every item question that reads data
};

class CMetadataSorter {
public:
    enum : int32_t { kSortByName = 4, kSortByImageData = 45, kSortByDepth = 46, kSortByPixels = 48 };

    CMetadataSorter() = default;
    explicit CMetadataSorter(const CMetadataSortParams& params) : m_params(params) {}
    virtual ~CMetadataSorter() = default;

    // Sort field 9 is kept as field 8 with value kind 2.
    void SetSortParameters(int32_t sortField, int32_t descending, int32_t groupFirst, int32_t groupSelector,
                           int32_t attribute, int32_t attributeFirst, int32_t logicalNames, int32_t valueKind,
                           int32_t loadMode);
    const CMetadataSortParams& GetParams() const { return m_params; }
    // The field object of a metadata sort field (from the items' metadata handler); without
    // one, items are asked for no metadata value and order by name.
    void SetField(const MetadataField* field) { m_field = field; }

    // Negative: a before b; positive: a after b; 0 only for equal names.
    int Compare(const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) const;
    static int Compare(const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b, const CMetadataSortParams& params,
                       const MetadataField* field);

    // True when the file names alone decide (the name sort, no groups or attribute first): a
    // sort may then read each item's name once and order those.
    bool ComparesNamesOnly() const;
    // The order of two file names as Compare gives it to such items.
    int CompareNames(std::wstring_view a, std::wstring_view b) const;
    // The part of a path the names compare: what follows its last "/".
    static std::wstring_view NameOf(const std::wstring& path);

private:
    CMetadataSortParams m_params;
    const MetadataField* m_field = nullptr;
};

// Texts as people read them: runs of digits compare by their number ("file2" before
// "file10"), other characters without regard to case.
int CompareLogical(std::wstring_view a, std::wstring_view b);
