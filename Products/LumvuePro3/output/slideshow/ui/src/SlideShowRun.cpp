/*
 * Sets up the slide show engines and carries a request through to a running show. StartSlideShow
 * picks and places an engine, fills the dialog object from the request, shows it if the request
 * calls for that, and then runs the show from its values.
 */
#include "SlideShowRunUI/SlideShowRun.h"

#include <memory>
#include <vector>

#include <wx/display.h>

#include "Data/DirEntry.h"
#include "Data/Originals.h"
#include "Foundation/RegistryKey.h"
#include "FoundationUI/WindowHelpers.h"
#include "Options/DisplayOptions.h"
#include "Options/Options.h"
#include "SlideShow/SlideShowOptions.h"
#include "SlideShowRunUI/SlideShowDlg.h"
#include "SlideShowUI/D3DSlideShow.h"
#include "SlideShowUI/OldSlideShow.h"
#include "SlideShowUI/SlideShowEngine.h"

namespace {

// A key that cannot be opened or a missing value counts as not forced.
bool ForcesCpuEngine(const std::wstring& applicationKey) {
    RegistryKey key;
    return key.Open(HKEY_CURRENT_USER, applicationKey.c_str()) == ERROR_SUCCESS &&
           key.GetDWORD(kForceCpuSlideShowValue, 0) != 0;
}

// The browser never plays its originals folders, whatever the choice expands.
void DropOriginalsFolders(CDirRefTable& items) {
    // Entries are flagged first and removed together, so the indexes stay valid during the loop.
    // Null entries are kept.
    std::vector<bool> drop(size_t(items.GetCount()));
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        drop[size_t(i)] = !item.IsNull() && item->IsFolder() && COriginalsController::IsOriginalsFolder(item->GetPath());
    }
    items.RemoveFlagged(drop);
}

}  // namespace

// The key is captured by value because the factory outlives this call. The registry is read each
// time an engine is asked for, and the first factory answers null while the CPU engine is forced.
void RegisterSlideShowEngines(const std::wstring& applicationKey) {
    SlideShowEngines engines;
    engines.gl = [applicationKey]() -> std::unique_ptr<CSlideShow> {
        if (ForcesCpuEngine(applicationKey)) return nullptr;
        return std::make_unique<CD3DSlideShow>();
    };
    engines.cpu = [] { return std::unique_ptr<CSlideShow>(std::make_unique<COldSlideShow>(0)); };
    engines.optionsKey = applicationKey;
    InstallSlideShowEngines(std::move(engines));
}

// Without a frame, or with one on no display, the monitor is -1. Gamma stays 1.0 unless the
// display options turn it on.
void PlaceSlideShowEngine(CSlideShow& engine, wxWindow* frame, COptions* appOptions) {
    const int display = frame ? wxDisplay::GetFromWindow(frame) : wxNOT_FOUND;
    engine.SetMonitor(MonitorRef{display == wxNOT_FOUND ? -1 : display});
    double gamma = 1.0;
    if (appOptions) {
        auto lock = appOptions->GetDisplayOptions().Lock();
        if (lock->m_useGamma) gamma = lock->m_gammaVal;
    }
    engine.SetGamma(gamma);
}

bool StartSlideShow(std::unique_ptr<CSlideShow>& engine, SlideShowRequest request) {
    // The old engine is destroyed before the next one is chosen, so the two never exist side by
    // side.
    engine.reset();
    engine = ChooseSlideShowEngine(request.frame, request.notice);
    if (!engine) return false;
    PlaceSlideShowEngine(*engine, request.frame, request.appOptions);
    // Declared before the dialog, which keeps a pointer to it, so it is destroyed after the
    // dialog.
    CSlideShowOptions options(request.applicationKey.c_str(), kSlideShowValuePrefix);
    if (!request.fromViewer) {
        DropOriginalsFolders(request.selection);
        DropOriginalsFolders(request.browsed);
        DropOriginalsFolders(request.basket);
    }
    CSlideShowDlg dialog(request.frame);
    dialog.SetOptions(&options, request.appOptions);
    dialog.SetDataManager(request.dataManager);
    dialog.SetShow(engine.get(), dynamic_cast<CD3DSlideShow*>(engine.get()) != nullptr);
    dialog.SetApplicationKey(request.applicationKey);
    dialog.SetSelection(request.selection, request.fromViewer);
    if (request.fromViewer) {
        dialog.HideSourcePage();
    } else {
        dialog.SetBrowsedItems(request.browsed);
        dialog.SetBasketItems(request.basket);
    }
    // Stays true when no dialog is called for, and the show then starts straight from the loaded
    // settings. A cancelled dialog makes it false and RunShow is not called.
    bool show = true;
    if (request.ask == SlideShowAsk::always) {
        show = dialog.DoModal() == IDOK;
    } else if (request.ask == SlideShowAsk::whenAsked && dialog.AskForSource()) {
        dialog.StartOnSourcePage();
        show = dialog.DoModal() == IDOK;
    }
    return show && dialog.RunShow();
}
