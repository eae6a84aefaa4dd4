// The properties pane: its opening tab, the states of the EXIF and IPTC metadata
// groups, label widths and the answers of the IPTC separator-conflict dialog.
#pragma once

#include <cstdint>

#include "Foundation/Table.h"
#include "Options/OptionsTemplate.h"

struct MetadataGroupPropertyState {
    int32_t id = 0;
    int32_t state = 0;
};
static_assert(sizeof(MetadataGroupPropertyState) == 8);

// Deletes its records when it owns them.
class GroupStateTable : public Table<MetadataGroupPropertyState, MetadataGroupPropertyState*> {
public:
    GroupStateTable() : Table(Delete) {}
    static void Delete(MetadataGroupPropertyState* item) { delete item; }
};

class CPropertiesOptions : public COptionsTemplate {
public:
    static constexpr int kExifGroups = 15;
    static constexpr int kIptcGroups = 6;
    // Table kinds of the accessors, and the two conflict kinds.
    static constexpr int kExif = 4, kIptc = 21, kCustom = -1;
    static constexpr int kKeywords = 358, kSuppCats = 356;

    explicit CPropertiesOptions(std::wstring keyPath);
    ~CPropertiesOptions() override;

    void Load() override;
    void Save() override;
    void SetDefaults() override;

    int GetDefaultPropertyTab() const { return m_defaultPropertyTab; }
    void SetDefaultPropertyTab(int tab) { m_defaultPropertyTab = tab; }
    int GetLabelWidth(int kind) const;
    void SetLabelWidth(int kind, int width);
    int GetSummaryLabelWidth(int kind) const { return kind == kExif ? m_exifSummaryLabelWidth : 0; }
    void SetSummaryLabelWidth(int kind, int width) {
        if (kind == kExif) m_exifSummaryLabelWidth = width;
    }
    // Empties `table` and appends new copies of the list's records (EXIF or IPTC).
    void GetGroupStates(GroupStateTable& table, int kind) const;
    // Takes id and state of the first 15 (EXIF) or 6 (IPTC) records of `table`.
    void SetGroupStates(const GroupStateTable& table, int kind);

    int GetConflictAction(int kind) const;
    void SetConflictAction(const int* kind, int action);
    int GetConflictDontAskAgain(int kind) const;
    void SetConflictDontAskAgain(const int* kind, int flag);
    wchar_t GetConflictReplaceChar(int kind) const;
    void SetConflictReplaceChar(const int* kind, wchar_t character);
    int GetConflictApplyToAll() const { return m_applyToAll; }
    void SetConflictApplyToAll(int flag) { m_applyToAll = flag; }

    int m_defaultPropertyTab = 0;
    int m_exifTableSize = 120;
    int m_iptcTableSize = 48;
    MetadataGroupPropertyState m_exifStates[kExifGroups] = {};
    MetadataGroupPropertyState m_iptcStates[kIptcGroups] = {};
    int m_exifLabelWidth = 0;
    int m_iptcLabelWidth = 0;
    int m_customLabelWidth = 0;
    int m_exifSummaryLabelWidth = 0;
    int m_keywordsAction = 0;
    int m_suppCatsAction = 0;
    int m_keywordsDontAskAgain = 0;
    int m_suppCatsDontAskAgain = 0;
    int m_applyToAll = 1;
    wchar_t m_keywordsReplaceChar = L'_';
    wchar_t m_suppCatsReplaceChar = L'_';
};
