// What a folder-kind tree keeps across a rebuild of its pane: the folders that were expanded and
// the ones that were selected, held as file items (never rows, which go with the old tree), with
// the rules for dropping one part or the other. The windows' half, which captures and restores
// them on a tree control, is in the ui library.
#pragma once

#include <cstdint>

#include "Data/DataManager.h"
#include "Data/DirRefTable.h"
#include "Foundation/Observer.h"
#include "Notify/UpdateKinds.h"

class IBrowser;

class FolderTreeStateRecord {
public:
    // The parts a record holds.
    enum : int { kSelectionPart = 1, kExpansionPart = 2, kAllParts = kSelectionPart | kExpansionPart };

    FolderTreeStateRecord() = default;
    FolderTreeStateRecord(const FolderTreeStateRecord&) = default;
    FolderTreeStateRecord& operator=(const FolderTreeStateRecord&) = default;
    virtual ~FolderTreeStateRecord() = default;

    void SetExpandedEntries(const CDirRefTable& items);
    // Each given argument replaces its part of the selection; none given changes nothing.
    void SetSelectionEntries(const CDirRefTable* selected, const DirEntryRefCountPtr* caret,
                             const CDirRefTable* highlighted);
    bool IsValid() const { return m_valid; }
    // No record at all.
    void Clear();
    // A recorded "nothing": a restore collapses and deselects everything.
    void Reset();
    // Drops the parts of `parts`; the record stays valid while a part is left (the result).
    bool Discard(int parts);
    bool IsEmptyAndValid() const { return m_valid && m_parts == 0; }
    int GetParts() const { return m_parts; }

    const CDirRefTable& GetExpandedEntries() const { return m_expanded; }
    const CDirRefTable& GetHighlightedEntries() const { return m_highlighted; }
    const CDirRefTable& GetSelectedEntries() const { return m_selected; }
    const DirEntryRefCountPtr& GetCaretEntry() const { return m_caret; }

protected:
    void Begin(int parts);
    CDirRefTable& Expanded() { return m_expanded; }
    CDirRefTable& Highlighted() { return m_highlighted; }
    CDirRefTable& Selected() { return m_selected; }
    void SetCaret(const DirEntryRefCountPtr& caret) { m_caret = caret; }

private:
    bool m_valid = false;
    CDirRefTable m_expanded;
    CDirRefTable m_highlighted;
    CDirRefTable m_selected;
    DirEntryRefCountPtr m_caret;
    int m_parts = 0;
};

// Kind 63: a folder was expanded or collapsed in the folder tree of `source`; the folder trees
// of the other frames of the same catalog follow where they have the folder loaded.
class FolderTreeExpansionSyncUT : public CrossModeUpdate {
public:
    FolderTreeExpansionSyncUT(IBrowser* source, CDataManager* catalog, DirEntryRefCountPtr entry, bool expanded)
        : source(source), catalog(catalog), entry(std::move(entry)), expanded(expanded ? 1 : 0) {
        kind = kUpdateFolderTreeExpansionSync;
    }
    CrossModeUpdate* Clone() const override {
        return new FolderTreeExpansionSyncUT(source, catalog, entry, expanded != 0);
    }

    IBrowser* source;
    // Which catalog the folder belongs to: the trees of another catalog leave it alone.
    CDataManager* catalog;
    DirEntryRefCountPtr entry;
    uint8_t expanded;
};
