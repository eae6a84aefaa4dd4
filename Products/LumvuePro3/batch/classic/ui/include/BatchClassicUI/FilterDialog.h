// The filter page of the batch filter's wizard: it hosts the editor's filter dialog of the
// operation's filter id, shows the current image before and after the filter, and lets the user
// set the filter once for all images or step through them (each may be skipped).
//
// The previews render on worker threads, and never on what the page's window reads: a render
// gets a copy of the preview image and the dialog's settings, taken on the user-interface
// thread, and runs a second dialog of the same id (without a window of its own) loaded with
// them; it hands its result over under a lock and posts; the page shows it only when it is the
// result of the latest render of the image still shown. Renders are stopped and joined before a
// new one loads the second dialog, before the page steps to another image, and before the run
// starts or the page goes.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <wx/timer.h>
#include <wx/wizard.h>

#include "BatchClassic/BatchFilter.h"
#include "BatchClassicUI/QuietFilterHost.h"
#include "BrowserTrees/Interlocked.h"
#include "Edit/FilterBase.h"
#include "Foundation/ThreadStore.h"

class CPropertySheetWithHelp;
class wxCheckBox;
class wxStaticText;

// Makes the filter dialog of a filter id; null for an id without one.
using BatchFilterDialogFactory = std::function<std::unique_ptr<IFilterBase>(const std::wstring& filterId)>;
// The program's: the editor's exposure dialog (24-bit RGB, every page) for "EXPOSURE".
std::unique_ptr<IFilterBase> MakeBatchFilterDialog(const std::wstring& filterId);

class CBatchPicturePreview;

class CFilterDialog : public wxWizardPageSimple, public CQuietFilterHost {
public:
    enum : int {
        kTemplate = 4596, kFilterPlace = 4326, kAfterView = 4328, kBeforeView = 4329, kSameForAll = 4501,
        kSkip = 4461, kOptions = 4325, kFileName = 4302, kPosition = 4319
    };
    // The timer between a settings change and its render, and its delay.
    static constexpr int kRenderTimer = 1, kPreviewDelayMs = 10;

    CFilterDialog(CPropertySheetWithHelp* sheet, CBatchFilter& operation,
                  BatchFilterDialogFactory factory = MakeBatchFilterDialog);
    ~CFilterDialog() override;

    // Shows the current item: its settings in the dialog (quietly), its skip box, the buttons,
    // and a render with its before view.
    void RefreshForItem();
    // The wizard's buttons and their texts by the all-images box and the position.
    void UpdateButtons();
    // The current item's picture at the preview's size as the preview image (kept when it
    // cannot be read); the histogram is emptied.
    void LoadItemPreview();
    // Starts a render of the preview with the dialog's settings, after the running ones ended.
    void StartRender(bool showBefore);
    // Asks every render to quit and waits until all have ended.
    void StopRenders();
    // Next and Back as the wizard's buttons do them: false when the page stays.
    bool Next();
    void Back();

    int GetCurrentIndex() const { return m_index; }
    IFilterBase* GetFilter() const { return m_filter.get(); }
    const CDIBPtr& GetPreviewImage() const { return m_preview; }
    // What the views show, and the item the after view's result was made for (-1 for none).
    CDIBPtr GetBeforeImage() const;
    CDIBPtr GetAfterImage() const;
    int GetAfterIndex() const { return m_afterIndex; }
    int GetRunningRenders() const { return m_running.Get(); }
    bool AreFilterChangesSuppressed() const { return m_suppressChanges; }

    // ---- IFilterCB: what the hosted dialog asks ------------------------------------------
    // A settings change: the render timer restarts (nothing while the page loads settings).
    int UpdatePreview(int restart) override;
    void GetDisplayImage(CDIBPtr* out, int convert) override;
    const void* GetHistogram(const CDIBPtr& image) override;
    void* GetOwnerFrame() override { return static_cast<wxWindow*>(this); }

private:
    struct RenderJob;
    struct RenderResult {
        unsigned generation = 0;
        int index = -1;
        CDIBPtr image;
    };
    class RenderHost;
    class RenderWorker;

    void OnInit();
    void OnRendered();
    void ShowLabels();
    void StoreItemSettings(bool withSkip);
    bool Stepping() const;
    // One render, on the worker's thread.
    static void Render(std::unique_ptr<RenderJob> job);

    CPropertySheetWithHelp* m_sheet;
    CBatchFilter& m_operation;
    BatchFilterDialogFactory m_factory;
    // The dialog the user edits (the operation's Filter), and the one renders run.
    std::unique_ptr<IFilterBase> m_filter;
    std::unique_ptr<IFilterBase> m_renderFilter;
    std::unique_ptr<RenderHost> m_renderHost;
    wxWindow* m_filterWindow = nullptr;
    CBatchPicturePreview* m_before = nullptr;
    CBatchPicturePreview* m_after = nullptr;
    wxCheckBox* m_sameForAll = nullptr;
    wxCheckBox* m_skip = nullptr;
    wxStaticText* m_fileName = nullptr;
    wxStaticText* m_position = nullptr;
    wxTimer m_timer;
    int m_index = 0;
    int m_shownIndex = -1;
    int m_afterIndex = -1;
    bool m_skipNextChange = true;
    // The page's own: a second wizard's page has its own.
    bool m_suppressChanges = false;
    // Read and written on the user-interface thread only.
    CDIBPtr m_preview;
    // The renders' copy of the preview (of `m_renderSourceOf`) and the settings their dialog holds.
    CDIBPtr m_renderSource;
    const CDIB* m_renderSourceOf = nullptr;
    FilterParameterSet m_renderSettings;
    unsigned m_generation = 0;
    // A render asked to quit ends at its filter's next progress report: the wait polls often.
    CThreadStore m_renders{[] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }};
    CWhenZero<unsigned char> m_running{0, true};
    std::unique_ptr<RenderWorker> m_worker;
    // The latest render's result, handed over from its thread.
    std::mutex m_resultLock;
    std::shared_ptr<RenderResult> m_result;
};
