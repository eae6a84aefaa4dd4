/*
 * Lists a folder's images and hands each complete list to the sink. Start does this once on the
 * caller's thread, then the watch's callback repeats it after changes, reading the lister and
 * folder that Start set while no watch was running.
 */
#include "ViewerHelpers/FolderWatcher.h"

#include "Data/BrowseAndScanManager.h"
#include "Data/BrowseParams.h"
#include "ImageDocument/Image.h"
#include "Win/TextCodec.h"

void CDataFolderLister::ListFolder(const std::wstring& folder, CDirRefTable& out,
                                   const std::function<bool()>& stopRequested) {
    if (stopRequested()) return;
    CBrowseParam options;
    options.acceptEverything = 1;
    CBrowseAndScanManager::BrowsePath(m_manager, folder, &out, {}, options, true);
}

// The watch's callback holds `this`, so it must end first.
CFolderWatcher::~CFolderWatcher() { Stop(); }

std::unique_ptr<CDirRefTable> CFolderWatcher::ListImages(const std::function<bool()>& stop) {
    auto table = std::make_unique<CDirRefTable>();
    if (!m_pLister) return table;
    m_pLister->ListFolder(m_watched, *table, stop);
    // Goes from the back so that a removal does not shift entries still to be checked.
    for (int i = table->GetCount() - 1; i >= 0 && !stop(); --i) {
        const DirEntryRefCountPtr item = table->GetAt(i);
        if (item.IsNull() || item->IsFolder() || !Image::IsSupportedImageFile(item->GetPath().c_str()))
            table->RemoveAt(i);
    }
    return table;
}

void CFolderWatcher::HandOver(bool watching) {
    // Start's own listing runs before the watch does, so it never asks for a stop.
    const auto stop = [this, watching] { return watching && m_watch.StopRequested(); };
    std::unique_ptr<CDirRefTable> list = ListImages(stop);
    if (stop()) return;  // a cut-short listing is no list
    if (m_pSink) m_pSink->OnFolderList(m_nNotifyMsg, std::move(list));
}

int CFolderWatcher::Start(IFolderLister* lister) {
    // Stops the old watch before the members its thread reads are replaced.
    Stop();
    m_pLister = lister;
    m_watched = m_szFolder.substr(0, kFolderChars - 1);
    HandOver(false);
    m_watch.Start(win::WideToUtf8(m_watched), [this](folderwatch::Event event) {
        // When the folder goes the watch ends and the viewer keeps its last list.
        if (event == folderwatch::Event::Changed) HandOver(true);
    });
    return 1;
}

int CFolderWatcher::Stop() {
    m_watch.Stop();
    return 1;
}
