#include "SlideShowRunUI/SlideShowRun.h"

#include <memory>

#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "SlideShow/SlideShowItem.h"
#include "Foundation/RegistryKey.h"
#include "SlideShowUI/D3DSlideShow.h"
#include "SlideShowUI/OldSlideShow.h"
#include "SlideShowUI/SlideShowEngine.h"

namespace {

bool ForcesCpuEngine(const std::wstring& applicationKey) {
    RegistryKey key;
    return key.Open(HKEY_CURRENT_USER, applicationKey.c_str()) == ERROR_SUCCESS &&
           key.GetDWORD(kForceCpuSlideShowValue, 0) != 0;
}

}  // namespace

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

std::vector<std::wstring> SlideFilesOf(const CDirRefTable& entries) {
    std::vector<std::wstring> files;
    for (int i = 0; i < entries.GetCount(); ++i) {
        const DirEntryRefCountPtr entry = entries.GetAt(i);
        if (entry.IsNull() || entry->IsFolder()) continue;
        files.push_back(entry->GetPath());
    }
    return files;
}

int AddSlideItems(CSlideShow& engine, const CSlideShowOptions& options, const std::vector<std::wstring>& files) {
    int added = 0;
    for (const std::wstring& file : files) {
        auto item = std::make_unique<CD3DSlideShowItem>(file);
        item->SetDisplayTime(options.GetDelayMs());
        item->SetBackgroundColor(options.GetBGColor());
        if (engine.AddItem(item.get())) {
            item.release();
            ++added;
        }
    }
    return added;
}

bool RunSlideShow(CSlideShow& engine, const CSlideShowOptions& options, const CDirRefTable& entries, wxWindow* frame) {
    AddSlideItems(engine, options, SlideFilesOf(entries));
    if (engine.GetItemCount() < 2) {
        MessageBoxIDs(nullptr, frame, kTooFewSlideItemsText, kSlideShowCaption, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    engine.SetDisplayTime(options.GetDelayMs());
    engine.SetTransitionTime(750);
    engine.SetSequence(options.GetDirection());
    engine.SetRepeat(options.GetRepeat());
    engine.SetStretchImages(options.GetStretchImages());
    engine.SetStretchVideo(options.GetStretchVideo());
    engine.SetAutoHide(options.GetAutoHide());
    engine.SetCacheSize(options.GetCacheCount());
    engine.SetOptionsKey(options.GetKeyPath().c_str());
    if (!engine.CreateFullScreen(nullptr, FALSE) || !engine.Start()) return false;
    test_events::Event("slide show started").Add("items", engine.GetItemCount()).Add("cache", engine.GetMaxCacheSize());
    return true;
}

bool StartSlideShow(std::unique_ptr<CSlideShow>& engine, const CDirRefTable& entries, const std::wstring& applicationKey,
                    wxWindow* frame, UINT notice) {
    engine.reset();
    engine = ChooseSlideShowEngine(frame, notice);
    if (!engine) return false;
    CSlideShowOptions options(applicationKey.c_str(), kSlideShowValuePrefix);
    return RunSlideShow(*engine, options, entries, frame);
}
