// Metadata helpers that dialogs, batch work and file operations call on file items: text
// templates with field references written <Group:Field>, expanded for one item.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"

class CMetadataHandler;

class CMetadataUtility {
public:
    virtual ~CMetadataUtility() = default;

    // One piece of an expanded template. `separator` may be null.
    struct TemplatePiece {
        const std::wstring& fieldName;
        const std::wstring& text;
        std::wstring& out;
        const wchar_t* separator = nullptr;
        bool withNames = false;
    };
    // With names: the field name, ":" and the separator; then the text and the separator.
    static void AppendTemplatePiece(const TemplatePiece& piece);

    // Expands `text` for `item`: literal text is copied, a reference to a field the item can
    // answer becomes its value (dates in the user's short date and time, or in the given
    // patterns with `customFormats`; a zero date adds nothing), any other reference stays as
    // written. A "<" or ">" without its partner is dropped.
    static void ExpandMetadataTemplate(CMetadataHandler& handler, const std::wstring& text, std::wstring& out,
                                       const DirEntryRefCountPtr& item, const wchar_t* separator, bool withNames,
                                       bool customFormats, const std::wstring& dateFormat,
                                       const std::wstring& timeFormat);
    // "<Group:Field>" of a group index and a field ID.
    static void FormatFieldToken(std::wstring& out, CMetadataHandler& handler, int32_t group, int32_t field);
    // The tokens of the pairs, in order, with nothing between them.
    static void FormatMetadataConditionList(std::wstring& out, CMetadataHandler& handler,
                                            const std::vector<int32_t>& groups, const std::vector<int32_t>& fields);
};
