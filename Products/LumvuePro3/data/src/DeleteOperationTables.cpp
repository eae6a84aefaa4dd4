/*
 * Two tables list what a delete works on, one by file operation entries and one by items, behind a
 * shared interface. AppendFrom checks the request, then leaves the copying to the table's own
 * AppendElementOf, which goes through Add, so that null elements stay out.
 */
#include "Data/DeleteOperationTables.h"

#include "Data/FileOperation.h"

int IDeleteOperationTable::AppendFrom(const IDeleteOperationTable& source, int index) {
    // The kind test is what makes the static_cast in the file operation table's AppendElementOf
    // valid.
    if (&source != this && source.GetKind() == m_kind && index >= 0 && index < source.GetCount())
        AppendElementOf(source, index);
    return 1;
}

void CFileOpFileDeleteOperationTable::GetEntry(DirEntryRefCountPtr& item, int index) const {
    const FileOperationEntry* entry = m_entries[size_t(index)];
    item = entry ? entry->item : DirEntryRefCountPtr();
}

void CFileOpFileDeleteOperationTable::Add(FileOperationEntry* entry) {
    if (entry) m_entries.push_back(entry);
}

void CFileOpFileDeleteOperationTable::AppendElementOf(const IDeleteOperationTable& source, int index) {
    Add(static_cast<const CFileOpFileDeleteOperationTable&>(source).GetAt(index));
}

void CDirEntryDeleteOperationTable::GetEntry(DirEntryRefCountPtr& item, int index) const {
    item = m_items.GetAt(index);
}

const void* CDirEntryDeleteOperationTable::GetElement(int index) const {
    return m_items.GetAt(index).GetNode();
}

void CDirEntryDeleteOperationTable::Add(const DirEntryRefCountPtr& item) {
    if (!item.IsNull()) m_items.Add(item);
}

// Add drops null items, so the table can grow by less than the source's count; 0 means a null
// source.
int CDirEntryDeleteOperationTable::AddAll(const CDirRefTable* items) {
    if (!items) return 0;
    for (int i = 0; i < items->GetCount(); ++i) Add(items->GetAt(i));
    return 1;
}

void CDirEntryDeleteOperationTable::AppendElementOf(const IDeleteOperationTable& source, int index) {
    DirEntryRefCountPtr item;
    source.GetEntry(item, index);
    Add(item);
}
