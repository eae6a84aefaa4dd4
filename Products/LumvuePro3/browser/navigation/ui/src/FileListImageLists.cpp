#include "BrowserNavigationUI/FileListImageLists.h"

#include "FoundationUI/SystemUI.h"

namespace {

// What all tables share. Made once and never destroyed with the statics: by then the toolkit is
// gone, and the lists are let go earlier (the last table, or the application's shut-down).
struct SharedLists {
    int tables = 0;
    bool fetched = false;
    std::shared_ptr<wxImageList> systemLarge, systemSmall;
    std::shared_ptr<wxImageList> list4, list5;
};

SharedLists& Shared() {
    static SharedLists* const shared = new SharedLists;
    return *shared;
}

// The system lists belong to the system look; the table only refers to them.
std::shared_ptr<wxImageList> Borrowed(wxImageList* list) {
    return std::shared_ptr<wxImageList>(list, [](wxImageList*) {});
}

struct Layout {
    int32_t kind, value;
};
// Entry order and per-kind integers; kinds 1 to 3 take the system lists.
constexpr std::array<Layout, CFileListImageLists::kEntryCount> kLayout{{{0, 0}, {2, 3}, {1, 1}, {3, 0}, {4, 0}, {5, 1}}};

}  // namespace

CFileListImageLists::CFileListImageLists() {
    SharedLists& shared = Shared();
    ++shared.tables;
    if (!shared.fetched) {
        shared.systemLarge = Borrowed(GetSystemImageList(false));
        shared.systemSmall = Borrowed(GetSystemImageList(true));
        shared.fetched = true;
    }
}

CFileListImageLists::~CFileListImageLists() {
    SharedLists& shared = Shared();
    if (--shared.tables == 0) {
        shared.list4.reset();
        shared.list5.reset();
    }
}

std::optional<CFileListImageLists::Entry> CFileListImageLists::Find(int32_t kind) const {
    const SharedLists& shared = Shared();
    for (const Layout& layout : kLayout) {
        if (layout.kind != kind) continue;
        Entry entry;
        entry.m_kind = layout.kind;
        entry.m_value = layout.value;
        switch (kind) {
        case 0: entry.m_normal = entry.m_small = m_thumbnails; break;
        case 4: entry.m_normal = entry.m_small = shared.list4; break;
        case 5: entry.m_normal = entry.m_small = shared.list5; break;
        default:
            entry.m_normal = shared.systemLarge;
            entry.m_small = shared.systemSmall;
            break;
        }
        return entry;
    }
    return std::nullopt;
}

void CFileListImageLists::SetThumbnailList(std::unique_ptr<wxImageList> list) { m_thumbnails = std::move(list); }
void CFileListImageLists::SetList4(std::unique_ptr<wxImageList> list) { Shared().list4 = std::move(list); }
void CFileListImageLists::SetList5(std::unique_ptr<wxImageList> list) { Shared().list5 = std::move(list); }

void CFileListImageLists::ReleaseSharedLists() {
    SharedLists& shared = Shared();
    shared.list4.reset();
    shared.list5.reset();
    shared.systemLarge.reset();
    shared.systemSmall.reset();
    shared.fetched = false;
}

int CFileListImageLists::LiveTables() { return Shared().tables; }
