#include "BatchClassicUI/FilterDialog.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "BatchClassicUI/PicturePreview.h"
#include "ControlsUI/PropertySheetWithHelp.h"
#include "Data/DirEntry.h"
#include "Edit/EditMaskBuffer.h"
#include "EditManager/EditSeams.h"
#include "EditUI/FilterGroupDialogs.h"
#include "Foundation/TestEvents.h"
#include "Foundation/ThreadLib.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/PixelFormat.h"

namespace {

constexpr uint32_t kTextFileLabel = 4184;
constexpr uint32_t kTextPositionLabel = 4194;
constexpr uint32_t kTextStart = 4083;
constexpr uint32_t kTextNextImage = 4092;
constexpr uint32_t kTextPreviousImage = 4093;

wxDEFINE_EVENT(EVT_FILTER_PREVIEW_RENDERED, wxThreadEvent);

// The filter dialogs work on 24-bit colour.
CDIBPtr AsColour(const CDIBPtr& picture) {
    if (picture.IsNull() || picture->GetBitCount() >= 24) return picture;
    return ConvertDIBFormat(picture, PF_RGB24);
}

// Until an item is shown: grey steps from dark to light, so that a change of the settings shows.
CDIBPtr SamplePicture(int width, int height) {
    const CDIBManagerPtr manager = GetDIBManager();
    CDIBPtr sample = manager ? manager->CreateDIB(std::max(width, 8), std::max(height, 8), 24) : CDIBPtr();
    if (sample.IsNull() || !sample->GetBits()) return {};
    for (int y = 0; y < sample->GetHeight(); ++y) {
        uint8_t* row = sample->GetScanLine(sample->MemoryRowOf(y));
        for (int x = 0; x < sample->GetWidth(); ++x) {
            const uint8_t grey = uint8_t(32 + 192 * x / sample->GetWidth());
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = grey;
        }
    }
    return sample;
}

std::wstring NameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

void CQuietFilterHost::FreeMaskBuffer(EditMaskBuffer* buffer) { delete buffer; }

std::unique_ptr<IFilterBase> MakeBatchFilterDialog(const std::wstring& filterId) {
    if (filterId != kExposureFilterId) return nullptr;
    FilterDialogRequest request;
    request.className = L"CExposureDlg";
    request.pixelFormat = PF_RGB24;
    request.second = FilterDialogArgument::Argument;
    request.argument = -1;  // every page
    return MakeFilterGroupDialog(request);
}

// The host of the dialog renders run: the copy of the preview it was given and that picture's
// histogram. Set on the user-interface thread while no render runs, read by the one render.
class CFilterDialog::RenderHost : public CQuietFilterHost {
public:
    void SetImage(const CDIBPtr& image) {
        m_image = image;
        m_histogram.Reset();
    }
    void GetDisplayImage(CDIBPtr* out, int) override {
        if (out) *out = m_image;
    }
    const void* GetHistogram(const CDIBPtr& image) override {
        return HistogramFor(m_histogram, image.IsNull() ? m_image : image);
    }

private:
    CDIBPtr m_image;
    ImageHistogram m_histogram;
};

struct CFilterDialog::RenderJob {
    CFilterDialog* page;
    unsigned generation;
    int index;
    CDIBPtr image;
    CThreadStore::QuitPtr quit;
};

// The thread the page's renders run on, one after the other: a thread of its own for each would
// cost its start, and the filters' OpenMP teams theirs, every time.
class CFilterDialog::RenderWorker {
public:
    RenderWorker() : m_thread([this] { Loop(); }) {
        std::unique_lock lock(m_lock);
        m_wake.wait(lock, [&] { return m_threadId != 0; });
    }
    ~RenderWorker() {
        {
            std::lock_guard lock(m_lock);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    uint32_t GetThreadId() const { return m_threadId; }
    // The page posts while no render runs.
    void Post(std::unique_ptr<RenderJob> job) {
        {
            std::lock_guard lock(m_lock);
            m_next = std::move(job);
        }
        m_wake.notify_all();
    }

private:
    void Loop() {
        std::unique_lock lock(m_lock);
        m_threadId = ThreadLib::GetCurrentThreadId();
        m_wake.notify_all();
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || m_next; });
            if (!m_next) return;
            std::unique_ptr<RenderJob> job = std::move(m_next);
            lock.unlock();
            Render(std::move(job));
            lock.lock();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::unique_ptr<RenderJob> m_next;
    bool m_stopping = false;
    uint32_t m_threadId = 0;
    std::thread m_thread;
};

CFilterDialog::CFilterDialog(CPropertySheetWithHelp* sheet, CBatchFilter& operation, BatchFilterDialogFactory factory)
    : wxWizardPageSimple(sheet), m_sheet(sheet), m_operation(operation), m_factory(std::move(factory)),
      m_timer(this, kRenderTimer) {
    SetName("BatchFilterDialog");
    auto* body = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The editor's pages are laid out in pixels for the width of its filter pane.
    auto* place = new wxPanel(this, kFilterPlace, wxDefaultPosition, wxSize(330, 400));
    place->SetMinSize(wxSize(330, 400));
    place->SetName("FilterPlace");
    place->SetSizer(new wxBoxSizer(wxVERTICAL));
    row->Add(place, 1, wxEXPAND | wxRIGHT, FromDIP(8));
    auto* views = new wxBoxSizer(wxVERTICAL);
    const wxSize viewSize = FromDIP(wxSize(280, 190));
    m_before = new CBatchPicturePreview(this, kBeforeView, viewSize, "BeforeView");
    m_after = new CBatchPicturePreview(this, kAfterView, viewSize, "AfterView");
    views->Add(new wxStaticText(this, wxID_ANY, L"Before:"), 0, wxBOTTOM, FromDIP(2));
    views->Add(m_before, 0, wxBOTTOM, FromDIP(6));
    views->Add(new wxStaticText(this, wxID_ANY, L"After:"), 0, wxBOTTOM, FromDIP(2));
    views->Add(m_after, 0);
    row->Add(views, 0);
    body->Add(row, 1, wxEXPAND | wxBOTTOM, FromDIP(6));
    m_fileName = new wxStaticText(this, kFileName, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_MIDDLE);
    m_position = new wxStaticText(this, kPosition, wxEmptyString);
    body->Add(m_fileName, 0, wxEXPAND | wxBOTTOM, FromDIP(2));
    body->Add(m_position, 0, wxBOTTOM, FromDIP(6));
    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    m_sameForAll = new wxCheckBox(this, kSameForAll, L"&Same settings for all the images");
    m_skip = new wxCheckBox(this, kSkip, L"S&kip this image");
    boxes->Add(m_sameForAll, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(12));
    boxes->Add(m_skip, 0, wxALIGN_CENTER_VERTICAL);
    boxes->AddStretchSpacer();
    boxes->Add(new wxButton(this, kOptions, L"&Options\u2026"), 0, wxALIGN_CENTER_VERTICAL);
    body->Add(boxes, 0, wxEXPAND);
    SetSizer(body);

    m_sameForAll->SetValue(m_operation.SameForAll != 0);
    if (m_operation.GetItemCount() <= 1) m_sameForAll->Disable();
    m_preview = SamplePicture(viewSize.x - 4, viewSize.y - 4);

    // The dialog's own notices while it is made are not the user's changes.
    m_suppressChanges = true;
    if ((m_filter = m_factory(m_operation.FilterId))) {
        m_filter->SetPixelFormat(PF_RGB24);
        FilterInfo info;
        m_filter->GetFilterInfo(&info, this);
        m_filter->CreateSheet(place, &m_filterWindow);
        if (m_filterWindow) place->GetSizer()->Add(m_filterWindow, 1, wxEXPAND);
        m_filter->SetSourceImage(m_preview);
        // The renders' dialog gets windows too (some pages keep their settings in their
        // controls), which never show.
        m_renderHost = std::make_unique<RenderHost>();
        if ((m_renderFilter = m_factory(m_operation.FilterId))) {
            // Of the place's size: the curves page reads its settings in its control's pixels.
            auto* hidden = new wxPanel(this, wxID_ANY, wxDefaultPosition, place->GetSize());
            hidden->Hide();
            m_renderFilter->SetPixelFormat(PF_RGB24);
            FilterInfo copyInfo;
            m_renderFilter->GetFilterInfo(&copyInfo, m_renderHost.get());
            wxWindow* copyWindow = nullptr;
            m_renderFilter->CreateSheet(hidden, &copyWindow);
        }
    }
    m_operation.Filter = m_filter.get();
    m_suppressChanges = false;

    m_sameForAll->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_operation.SameForAll = m_sameForAll->GetValue() ? 1 : 0;
        UpdateButtons();
        test_events::Event("batch filter same for all").Add("on", m_operation.SameForAll);
    });
    m_skip->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        test_events::Event("batch filter skip").Add("index", m_index).Add("on", m_skip->GetValue() ? 1 : 0);
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (m_filter) StartRender(false);
    }, kRenderTimer);
    Bind(EVT_FILTER_PREVIEW_RENDERED, [this](wxThreadEvent&) { OnRendered(); });
    Bind(wxEVT_WIZARD_PAGE_SHOWN, [this](wxWizardEvent& event) {
        event.Skip();
        if (event.GetPage() != this) return;
        UpdateButtons();
        test_events::Event("batch filter shown")
            .Add("files", m_operation.GetItemCount())
            .Add("dialog", m_filterWindow ? 1 : 0)
            .Add("sameForAll", m_operation.SameForAll);
    });
    Bind(wxEVT_WIZARD_PAGE_CHANGING, [this](wxWizardEvent& event) {
        if (event.GetPage() != this || !event.GetDirection()) return event.Skip();
        if (!Next()) return event.Veto();
        event.Skip();
    });
    Bind(wxEVT_WIZARD_CANCEL, [this](wxWizardEvent& event) {
        StopRenders();
        event.Skip();
    });
    // Back stays on this page: it steps to the previous image, before the sheet sees it.
    if (wxWindow* back = m_sheet ? m_sheet->GetBackButton() : nullptr)
        back->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            if (m_sheet->GetCurrentPage() != this) return event.Skip();
            Back();
        });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_BACK || dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus())) return event.Skip();
        Back();
    });
    RefreshForItem();
}

CFilterDialog::~CFilterDialog() {
    m_timer.Stop();
    StopRenders();
    m_worker.reset();
    m_operation.Filter = nullptr;
    // The dialogs are windows of this page: they go before it does.
    m_renderFilter.reset();
    m_filter.reset();
}

bool CFilterDialog::Stepping() const { return !m_sameForAll->GetValue(); }

void CFilterDialog::UpdateButtons() {
    auto* back = dynamic_cast<wxButton*>(m_sheet ? m_sheet->GetBackButton() : nullptr);
    auto* next = dynamic_cast<wxButton*>(m_sheet ? m_sheet->GetNextButton() : nullptr);
    const bool atLast = m_index + 1 >= m_operation.GetItemCount();
    m_skip->SetValue(false);
    m_skip->Enable(Stepping());
    if (!back || !next) return;
    back->SetLabel(BatchText(kTextPreviousImage, L"< &Previous Image"));
    back->Enable(Stepping() && m_index > 0);
    next->SetLabel(!Stepping() || atLast ? BatchText(kTextStart, L"&Start") : BatchText(kTextNextImage, L"&Next Image >"));
    // Each button as wide as its text.
    for (wxButton* button : {back, next}) {
        button->SetMinSize(wxDefaultSize);
        button->InvalidateBestSize();
        button->SetMinSize(button->GetBestSize());
    }
    next->GetParent()->Layout();
}

void CFilterDialog::RefreshForItem() {
    UpdateButtons();
    if (m_index >= 0 && size_t(m_index) < m_operation.ItemSettings.size() && m_filter) {
        CBatchFilter::ItemSetting& item = m_operation.ItemSettings[size_t(m_index)];
        if (item.parameters) {
            m_suppressChanges = true;
            LoadFilterParameters(*m_filter, *item.parameters);
            m_skip->SetValue(item.skip != 0);
            m_suppressChanges = false;
        } else {
            // An image seen for the first time starts from the settings on show.
            item.parameters = std::make_unique<FilterParameterSet>(StoreFilterParameters(*m_filter));
        }
    }
    StartRender(true);
    test_events::Event("batch filter item")
        .Add("index", m_index)
        .Add("skip", m_skip->GetValue() ? 1 : 0)
        .Add("sameForAll", m_sameForAll->GetValue() ? 1 : 0);
}

void CFilterDialog::ShowLabels() {
    const DirEntryRefCountPtr item = m_operation.GetItem(m_index);
    const std::wstring name = item.IsNull() ? std::wstring() : NameOf(item->GetPath());
    m_fileName->SetLabel(BatchText(kTextFileLabel, L"File:") + L" " + name);
    m_position->SetLabel(BatchText(kTextPositionLabel, L"Picture") +
                         wxString::Format(L" %d/%d", m_index + 1, m_operation.GetItemCount()));
}

void CFilterDialog::LoadItemPreview() {
    m_operation.GetHistogram().Reset();
    const DirEntryRefCountPtr item = m_operation.GetItem(m_index);
    if (item.IsNull()) return;
    Image image(item->GetPath().c_str());
    if (image.GetFormatID() == 0 || image.ReadAllPageInfo() != 0) return;
    const wxSize box = m_before->GetClientSize();
    ImageLoadOptions options;
    options.width = std::max(box.x - 4, 8);
    options.height = std::max(box.y, 8);
    options.bitsPerPixel = 24;
    if (!image.Decode(options)) return;
    if (const CDIBPtr picture = AsColour(image.GetPageDIB()); !picture.IsNull()) m_preview = picture;
}

void CFilterDialog::StopRenders() {
    m_renders.StopAllThreads(1);
    // The count is read under its lock: once it reads 0 the last render has left it too.
    while (m_running.Get() != 0) m_running.GetZeroEvent().WaitFor(std::chrono::milliseconds(100));
}

void CFilterDialog::StartRender(bool showBefore) {
    if (m_index < 0 || m_index >= std::max(1, m_operation.GetItemCount())) return;
    StopRenders();
    if (m_shownIndex != m_index) {
        LoadItemPreview();
        m_shownIndex = m_index;
        ShowLabels();
        if (m_filter) m_filter->SetSourceImage(m_preview);
        // The previous image's result is no result of this one.
        m_after->SetPicture({});
        m_afterIndex = -1;
    }
    if (showBefore) m_before->SetPicture(m_preview);
    if (!m_filter || !m_renderFilter || m_preview.IsNull()) return;
    // What the render works on is its own: a copy of the picture (made once a preview, and only
    // ever read), the settings loaded into the second dialog while no render runs (when they
    // changed).
    if (m_renderSourceOf != m_preview.Get()) {
        const CDIBManagerPtr manager = GetDIBManager();
        m_renderSource = manager ? manager->CopyDIB(m_preview) : CDIBPtr();
        m_renderSourceOf = m_preview.Get();
        m_renderHost->SetImage(m_renderSource);
        m_renderFilter->SetSourceImage(m_renderSource);
    }
    if (m_renderSource.IsNull()) return;
    if (FilterParameterSet settings = StoreFilterParameters(*m_filter); !(settings == m_renderSettings)) {
        LoadFilterParameters(*m_renderFilter, settings);
        m_renderSettings = std::move(settings);
    }
    auto job = std::make_unique<RenderJob>(
        RenderJob{this, ++m_generation, m_index, m_renderSource, CThreadStore::QuitPtr(new CThreadStore::CQuitThread)});
    if (!m_worker) m_worker = std::make_unique<RenderWorker>();
    ++m_running;
    m_renders.AddThread(job->quit, m_worker->GetThreadId());
    m_worker->Post(std::move(job));
}

void CFilterDialog::Render(std::unique_ptr<RenderJob> job) {
    CFilterDialog& page = *job->page;
    const PixelProgressFunc progress = [](void* context, int, int) -> int {
        return static_cast<RenderJob*>(context)->quit->IsQuitRequested() ? 0 : 1;
    };
    CDIBPtr result;
    const RECT whole{0, 0, LONG(job->image->GetWidth()), LONG(job->image->GetHeight())};
    const int done =
        page.m_renderFilter->Run(job->image, &result, whole, 1, 1, progress, job.get(), CBatchFilter::kFinalRender);
    const bool shown = done && !result.IsNull() && !job->quit->IsQuitRequested();
    // Detached before the page hears of the result, so that the next render's start finds the
    // store empty instead of polling for this render's end.
    job->quit->Detach();
    if (shown) {
        {
            std::lock_guard lock(page.m_resultLock);
            page.m_result = std::make_shared<RenderResult>(RenderResult{job->generation, job->index, result});
        }
        wxQueueEvent(&page, new wxThreadEvent(EVT_FILTER_PREVIEW_RENDERED));
    }
    CWhenZero<unsigned char>& running = page.m_running;
    job.reset();
    // The last touch of the page: once the count is 0 it may go.
    --running;
}

void CFilterDialog::OnRendered() {
    std::shared_ptr<RenderResult> result;
    {
        std::lock_guard lock(m_resultLock);
        result = std::move(m_result);
    }
    // A result of an older render, or of an image the page has left, is dropped.
    if (!result || result->generation != m_generation || result->index != m_index) return;
    m_after->SetPicture(result->image);
    m_afterIndex = result->index;
    if (test_events::Enabled()) {
        // The mean of the picture's bytes, so that a test sees a change of the settings.
        const CDIBPtr& image = result->image;
        uint64_t sum = 0;
        for (int y = 0; y < image->GetHeight(); ++y) {
            const uint8_t* row = image->GetScanLine(y);
            for (int x = 0; x < 3 * image->GetWidth(); ++x) sum += row[x];
        }
        test_events::Event("batch filter preview")
            .Add("index", m_afterIndex)
            .Add("generation", int(result->generation))
            .Add("mean", int(sum / std::max<uint64_t>(1, uint64_t(3) * image->GetWidth() * image->GetHeight())));
    }
}

CDIBPtr CFilterDialog::GetBeforeImage() const { return m_before->GetPicture(); }
CDIBPtr CFilterDialog::GetAfterImage() const { return m_after->GetPicture(); }

void CFilterDialog::StoreItemSettings(bool withSkip) {
    if (!m_filter || m_index < 0 || size_t(m_index) >= m_operation.ItemSettings.size()) return;
    CBatchFilter::ItemSetting& item = m_operation.ItemSettings[size_t(m_index)];
    item.parameters = std::make_unique<FilterParameterSet>(StoreFilterParameters(*m_filter));
    if (withSkip) item.skip = m_skip->GetValue() ? 1 : 0;
}

bool CFilterDialog::Next() {
    // No render runs from here until the settings are stored and the next image or the run begins.
    m_timer.Stop();
    StopRenders();
    m_operation.SameForAll = m_sameForAll->GetValue() ? 1 : 0;
    StoreItemSettings(true);
    if (m_operation.SameForAll && m_filter) m_operation.CommonSettings = StoreFilterParameters(*m_filter);
    if (!m_operation.SameForAll && m_index + 1 < m_operation.GetItemCount()) {
        ++m_index;
        RefreshForItem();
        return false;
    }
    // The run uses the dialog from here on; its notices start no more renders.
    m_suppressChanges = true;
    test_events::Event("batch filter start").Add("sameForAll", m_operation.SameForAll).Add("renders", GetRunningRenders());
    return true;
}

void CFilterDialog::Back() {
    if (!Stepping() || m_index == 0) return;
    m_timer.Stop();
    StopRenders();
    StoreItemSettings(false);
    --m_index;
    RefreshForItem();
}

int CFilterDialog::UpdatePreview(int) {
    // The dialog's first notice comes from its own start, while the page makes it.
    if (m_suppressChanges || m_skipNextChange) {
        m_skipNextChange = false;
        return 1;
    }
    m_timer.Start(kPreviewDelayMs, wxTIMER_ONE_SHOT);
    return 1;
}

void CFilterDialog::GetDisplayImage(CDIBPtr* out, int) {
    if (out) *out = m_preview;
}

const void* CFilterDialog::GetHistogram(const CDIBPtr& image) {
    return HistogramFor(m_operation.GetHistogram(), image.IsNull() ? m_preview : image);
}
