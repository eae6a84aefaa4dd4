// The excluded-folders dialog without its window: the folders the catalog leaves out as the list
// shows them, and the operations on them. Add, remove, reset and the two drive boxes change the
// catalog at once through the opener's frame; only the two drive options wait for Save.
#pragma once

#include <string>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"

class CDataManager;
class COptions;
class IBrowser;
class wxWindow;

class CExclusionListValues {
public:
    // Reads the two drive options. `frame` answers the exclusion calls; its data manager gives
    // the catalog and the file items (none: every operation changes nothing).
    CExclusionListValues(COptions* options, IBrowser* frame);

    // The suite's own data folder: folders inside it are never listed.
    static std::wstring ProgramDataFolder();

    // Lists the stored exclusion paths of every catalog root, leaving out what the user cannot
    // take back here: folders without an item, archives, folders inside `dataFolder`, items
    // that cannot carry the state, originals and developed folders. The list is also the
    // reference a later save compares with.
    void Fill(const std::wstring& dataFolder);
    // Sets the item's state through the frame; when excluding, the entries that now lie inside
    // an excluded folder leave the list. 1 when done.
    int ExcludeFolder(wxWindow* owner, const DirEntryRefCountPtr& item, int exclude);
    // Excludes a picked folder and lists it (the root keeps its "/", other paths lose a trailing
    // one). The index of the new entry, or -1 when nothing was added.
    int Add(wxWindow* owner, const DirEntryRefCountPtr& item);
    // Takes the entry's folder back into the catalog and removes the entry. The entry to select
    // afterwards (the one before, or the first; -1 for an empty list), or `index` when refused.
    int Remove(wxWindow* owner, int index);
    // Includes every listed folder again, then excludes the default folders and lists them.
    // False when including failed (the list stays).
    bool Reset(wxWindow* owner);
    // Excludes or includes every catalog root of the kind ("Removable", "CD/DVD"; case ignored).
    void SetDrivesExcluded(wxWindow* owner, const std::wstring& kind, int exclude);
    // Writes the drive options that differ from their loaded values; true when something was
    // written or the list differs from the reference (paths compared exactly).
    bool Save();

    const std::vector<std::wstring>& List() const { return m_list; }
    CDataManager* DataManager() const;
    const std::vector<std::wstring>& Reference() const { return m_reference; }

    int m_excludeRemovable = 1;
    int m_excludeCD = 1;

private:
    DirEntryRefCountPtr ItemOf(const std::wstring& path);

    COptions* m_options;
    IBrowser* m_frame;
    int m_loadedRemovable = 1;
    int m_loadedCD = 1;
    std::vector<std::wstring> m_list;
    std::vector<std::wstring> m_reference;
};
