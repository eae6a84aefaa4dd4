/*
 * Holds a tree's expansion, selection, caret and highlighting, with a bit mask for the parts
 * present and a separate valid flag. Setting a part adds its bit and makes the record valid, while
 * discarding the last part makes it invalid. A record can be valid with no parts after Reset, and
 * Begin declares parts before their entries exist.
 */
#include "BrowserTrees/FolderTreeStateRecord.h"

void FolderTreeStateRecord::SetExpandedEntries(const CDirRefTable& items) {
    m_expanded = items;
    m_parts |= kExpansionPart;
    m_valid = true;
}

void FolderTreeStateRecord::SetSelectionEntries(const CDirRefTable* selected, const DirEntryRefCountPtr* caret,
                                                const CDirRefTable* highlighted) {
    // A null argument leaves that piece as it was; the selection counts as present if at least one
    // was given.
    if (selected) m_selected = *selected;
    if (caret) m_caret = *caret;
    if (highlighted) m_highlighted = *highlighted;
    if (selected || caret || highlighted) {
        m_parts |= kSelectionPart;
        m_valid = true;
    }
}

void FolderTreeStateRecord::Clear() {
    m_valid = false;
    m_expanded.RemoveAll();
    m_highlighted.RemoveAll();
    m_selected.RemoveAll();
    m_caret = {};
    m_parts = 0;
}

void FolderTreeStateRecord::Reset() {
    Clear();
    m_valid = true;
}

void FolderTreeStateRecord::Begin(int parts) {
    Clear();
    m_valid = true;
    m_parts = parts & kAllParts;
}

bool FolderTreeStateRecord::Discard(int parts) {
    if (parts & kSelectionPart) {
        m_selected.RemoveAll();
        m_highlighted.RemoveAll();
        m_caret = {};
        m_parts &= ~kSelectionPart;
    }
    if (parts & kExpansionPart) {
        m_expanded.RemoveAll();
        m_parts &= ~kExpansionPart;
    }
    m_valid = m_parts != 0;
    return m_valid;
}
