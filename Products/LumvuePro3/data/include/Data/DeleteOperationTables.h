// The lists a delete sorts its items into: the request's own entries (the plain list and one
// group per archive) and file items (those an archive hands back, and companions). One
// interface lets the delete take items from either kind.
#pragma once

#include <cstdint>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"

struct FileOperationEntry;

class IDeleteOperationTable {
public:
    enum Kind : int32_t { kFileOperationEntries = 0, kDirEntries = 1 };

    explicit IDeleteOperationTable(int32_t kind) : m_kind(kind) {}
    virtual ~IDeleteOperationTable() = default;

    int32_t GetKind() const { return m_kind; }
    // The item of the element at `index` (an empty handle where there is none).
    virtual void GetEntry(DirEntryRefCountPtr& item, int index) const = 0;
    // The element as the table stores it: an entry pointer, or an item handle's node.
    virtual const void* GetElement(int index) const = 0;
    // Appends `source`'s element at `index`, unless `source` is this table; a source of
    // another kind adds nothing. Answers 1.
    int AppendFrom(const IDeleteOperationTable& source, int index);
    virtual int GetCount() const = 0;

protected:
    // Appends the element at `index` of `source`, a table of this kind.
    virtual void AppendElementOf(const IDeleteOperationTable& source, int index) = 0;

private:
    const int32_t m_kind;
};

// Pointers to a delete request's entries, which the table does not own.
class CFileOpFileDeleteOperationTable : public IDeleteOperationTable {
public:
    CFileOpFileDeleteOperationTable() : IDeleteOperationTable(kFileOperationEntries) {}

    void GetEntry(DirEntryRefCountPtr& item, int index) const override;
    const void* GetElement(int index) const override { return m_entries[size_t(index)]; }
    int GetCount() const override { return int(m_entries.size()); }
    void Add(FileOperationEntry* entry);  // null is ignored
    FileOperationEntry* GetAt(int index) const { return m_entries[size_t(index)]; }

protected:
    void AppendElementOf(const IDeleteOperationTable& source, int index) override;

private:
    std::vector<FileOperationEntry*> m_entries;
};

// File items, each held by a reference.
class CDirEntryDeleteOperationTable : public IDeleteOperationTable {
public:
    CDirEntryDeleteOperationTable() : IDeleteOperationTable(kDirEntries) {}

    void GetEntry(DirEntryRefCountPtr& item, int index) const override;
    const void* GetElement(int index) const override;
    int GetCount() const override { return m_items.GetCount(); }
    void Add(const DirEntryRefCountPtr& item);  // an empty handle is ignored
    // Appends every handle of `items` in order; 0 for a null table.
    int AddAll(const CDirRefTable* items);
    const CDirRefTable& Items() const { return m_items; }

protected:
    void AppendElementOf(const IDeleteOperationTable& source, int index) override;

private:
    CDirRefTable m_items;
};
