// The image lists the file lists take per view kind: each kind has a normal and a small list
// and an integer of its own. The table owns its thumbnail list (kind 0); kinds 1 to 3 show the
// system's file icons; the lists of kinds 4 and 5 belong to the process and every table hands
// out the same ones, so replacing one in a table replaces it in all.
//
// Lists travel as counted handles: a list stays alive while a table or a holder of an entry
// (a list control showing it) keeps it, so no table frees a list that another still shows. The
// last table lets the shared lists go; the application drops what is left in its OnExit
// (ReleaseSharedLists), while the toolkit still runs.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include <wx/imaglist.h>

class CFileListImageLists {
public:
    static constexpr int kEntryCount = 6;

    class Entry {
    public:
        int32_t GetKind() const { return m_kind; }
        int32_t GetValue() const { return m_value; }
        // The normal list when `normal` is set, the small one otherwise; null while none is set.
        wxImageList* GetList(bool normal) const { return (normal ? m_normal : m_small).get(); }
        // The same, held: keep it while a control shows the list.
        std::shared_ptr<wxImageList> ShareList(bool normal) const { return normal ? m_normal : m_small; }

    private:
        friend class CFileListImageLists;
        int32_t m_kind = 0;
        int32_t m_value = 0;
        std::shared_ptr<wxImageList> m_normal, m_small;
    };

    CFileListImageLists();
    ~CFileListImageLists();
    CFileListImageLists(const CFileListImageLists&) = delete;
    CFileListImageLists& operator=(const CFileListImageLists&) = delete;

    // The entry of view kind `kind`; none for a kind outside 0..5.
    std::optional<Entry> Find(int32_t kind) const;

    // Replace the list of kind 0 (this table's), 4 or 5 (the process's) in both columns.
    void SetThumbnailList(std::unique_ptr<wxImageList> list);
    void SetList4(std::unique_ptr<wxImageList> list);
    void SetList5(std::unique_ptr<wxImageList> list);

    // Drops the process's lists of kinds 4 and 5 and the system lists fetched; for the
    // application's shut-down.
    static void ReleaseSharedLists();
    // How many tables live (for tests).
    static int LiveTables();

private:
    std::shared_ptr<wxImageList> m_thumbnails;
};
