/*
 * Runs a catalog scan as the last step of a wizard and shows its progress. When the page is shown,
 * Activate reserves the catalog and starts the first folder; folders are then scanned one at a
 * time, each end report starting the next. Reports arrive as thread events through a window id
 * registered with the application, and feed the count, the labels and the preview. The flags
 * m_started, m_folderEnded, m_done and m_reserved decide which reports count and what still has to
 * be undone. After the last folder the reservation is released and Finish is enabled, while the
 * destructor cleans up a scan that ends early.
 */
#include "BrowserUI/ScanProgressPage.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "AppInterface/ILumvueApp.h"
#include "Browser/IBrowser.h"
#include "Browser/ScanSettings.h"
#include "Browser/WorkerRules.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/ScanWizard.h"
#include "ControlsUI/EZSnakeCtrl.h"
#include "Data/AssetStore.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/BrowseParams.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "Foundation/BitmapHelpers.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageView.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Options/ThumbnailOptions.h"
#include "PlugIns/PlugInManager.h"
#include "Win/WidePath.h"

namespace {

wxString Text(int id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, unsigned(id));
    return text.empty() ? wxString(fallback) : wxString(text);
}

COLORREF Sys(wxSystemColour n) { return COLORREF(wxSystemSettings::GetColour(n).GetRGB()); }

// Null when there is no browser or no data manager, so callers check the result before using the
// store.
CAssetStore* StoreOf(ScanSettings* settings) {
    CDataManager* manager = settings->browser ? settings->browser->GetDataManager() : nullptr;
    return manager ? manager->GetAssetStore() : nullptr;
}

}  // namespace

CScanPage3::CScanPage3(CScanWizard* wizard, ScanSettings* settings)
    : wxWizardPageSimple(wizard), m_wizard(wizard), m_settings(settings), m_services(DefaultServices()),
      m_busyTimer(this, kBusyTimer) {
    SetName("ScanProgressPage");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(this, wxID_ANY, Text(kScanProgressPageTitle, L"Cataloging"));
    heading->SetFont(heading->GetFont().Bold());
    sizer->Add(heading, 0, wxBOTTOM, 4);
    auto* below = new wxStaticText(this, wxID_ANY, Text(kScanProgressPageSubtitle, L"The folders are being catalogued."));
    below->Wrap(460);
    sizer->Add(below, 0, wxBOTTOM, 10);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* frame = new wxStaticBox(this, kScanPreviewFrame, wxString(), wxDefaultPosition, wxSize(180, 150));
    auto* framed = new wxStaticBoxSizer(frame, wxVERTICAL);
    framed->Add(new wxWindow(frame, kScanPreviewPlaceholder, wxDefaultPosition, wxSize(160, 120)), 1, wxEXPAND | wxALL, 4);
    row->Add(framed, 0, wxRIGHT, 12);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(this, wxID_ANY, Text(0, L"Folder:")));
    // No autoresize: SetFitted shortens text to the label's present width, which must therefore
    // not follow the text.
    m_folderLabel = new wxStaticText(this, kScanFolderLabel, wxString(), wxDefaultPosition, wxSize(280, -1),
                                     wxST_NO_AUTORESIZE);
    texts->Add(m_folderLabel, 0, wxEXPAND | wxBOTTOM, 8);
    texts->Add(new wxStaticText(this, wxID_ANY, Text(0, L"File:")));
    m_fileLabel = new wxStaticText(this, kScanFileLabel, wxString(), wxDefaultPosition, wxSize(280, -1),
                                   wxST_NO_AUTORESIZE);
    texts->Add(m_fileLabel, 0, wxEXPAND | wxBOTTOM, 8);
    texts->Add(new wxStaticText(this, wxID_ANY, Text(0, L"Files catalogued:")));
    m_countLabel = new wxStaticText(this, kScanCountLabel, "0");
    texts->Add(m_countLabel, 0, wxBOTTOM, 8);
    row->Add(texts, 1, wxEXPAND);
    sizer->Add(row, 0, wxEXPAND);

    m_busy = new CEZSnakeCtrl(this, kScanBusyBar, wxDefaultPosition, wxSize(460, 14));
    m_busy->SetBkColor(Sys(wxSYS_COLOUR_BTNFACE));
    m_busy->SetSnakeColors(LightenColor(Sys(wxSYS_COLOUR_HIGHLIGHT), 0.5), Sys(wxSYS_COLOUR_HIGHLIGHT));
    m_busy->SetSize(20);
    m_busy->SetMax(75);
    sizer->Add(m_busy, 0, wxEXPAND | wxTOP, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kScanBackgroundButton, Text(0, L"Run in Back&ground")));
    sizer->Add(buttons, 0, wxEXPAND | wxTOP, 10);
    SetSizer(sizer);

    // The registered id, not a pointer to the page, is what the scan gets as its window. The
    // destructor unregisters it.
    if (ILumvueApp* app = GetLumvueApp()) m_windowId = app->RegisterWorkerWindow(this);
    m_window = reinterpret_cast<BrowseWindow>(uintptr_t(m_windowId));

    Bind(wxEVT_THREAD, &CScanPage3::OnThreadMessage, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_busy->StepIt(); }, kBusyTimer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Once done there is nothing left to run in the background: the wizard closes instead.
        if (m_done) Cancel();
        else m_wizard->SendToBackground();
    }, kScanBackgroundButton);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, [this](wxWizardEvent& event) {
        event.Skip();
        // The event also comes for other pages of the wizard, so the page is compared first.
        if (event.GetPage() == this) Activate();
    });
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &CScanPage3::OnPageChanging, this);
    Bind(wxEVT_WIZARD_CANCEL, [this](wxWizardEvent&) {
        // The sheet closes on its own after this.
        if (m_services.cancelAll) m_services.cancelAll();
        if (m_settings->browser) m_settings->browser->RefreshCategories(0);
    });
}

// The order matters: the timer and the incoming reports are cut off first, then the scan is told
// to stop, and the catalog reservation is given up last.
CScanPage3::~CScanPage3() {
    m_busyTimer.Stop();
    // Nothing the manager still posts reaches the page from here on.
    if (ILumvueApp* app = GetLumvueApp(); app && m_windowId) app->UnregisterWorkerWindow(m_windowId);
    if (m_started && !m_done && m_services.cancelAll) m_services.cancelAll();
    if (m_quiet)
        if (CPlugInManager* plugIns = GetImagePlugInManager()) plugIns->ClearQuietMode();
    // The view lets go of its picture before it is destroyed itself, and both happen while its
    // host window still exists; the base class deletes child windows later.
    if (m_preview) m_preview->SetImage(nullptr, ImageView::kNoRepaint, -1);
    m_preview.reset();
    ReleaseReservation();
}

// The functions capture only the page and look up the browser at each call, so they can be made
// while the page is still being constructed. Without a browser, start, cancel and release do
// nothing and reserve returns false.
CScanPage3::Services CScanPage3::DefaultServices() {
    Services s;
    s.start = [this](const CBrowseParam& browse, const CScanParam& scan, const BrowseWindow* window) {
        if (CBrowseAndScanManager* manager = m_settings->browser ? m_settings->browser->GetBrowseManager() : nullptr)
            manager->StartBrowseAndScan(browse, &scan, window);
    };
    s.cancelAll = [this] {
        if (CBrowseAndScanManager* manager = m_settings->browser ? m_settings->browser->GetBrowseManager() : nullptr)
            manager->CancelAll();
    };
    s.reserve = [this] {
        CAssetStore* store = StoreOf(m_settings);
        return store && store->ReserveCatalog(kReserveMode);
    };
    s.release = [this] {
        if (CAssetStore* store = StoreOf(m_settings)) store->ReleaseCatalog();
    };
    return s;
}

// The flag is cleared first, so the call made at the end of the scan and the one in the destructor
// release the catalog once between them.
void CScanPage3::ReleaseReservation() {
    if (!m_reserved) return;
    m_reserved = false;
    if (m_services.release) m_services.release();
}

// Can run more than once, as it follows each showing of the page; m_started lets the scan begin
// only once. If the reservation fails, m_started stays false and the next showing tries again.
void CScanPage3::Activate() {
    // Finish only, and not before the last folder.
    if (wxWindow* back = m_wizard->FindWindow(wxID_BACKWARD)) back->Hide();
    if (wxWindow* finish = m_wizard->FindWindow(wxID_FORWARD)) finish->Disable();
    if (m_started) return;
    if (COptions* options = m_settings->browser ? m_settings->browser->GetOptions() : nullptr)
        m_settings->Save(options->GetScannerOptions());
    if (!m_reserved) {
        // Someone else holds the catalog: nothing starts, Cancel is the way out.
        if (!m_services.reserve || !m_services.reserve()) return;
        m_reserved = true;
    }
    if (CPlugInManager* plugIns = GetImagePlugInManager()) {
        plugIns->SetQuietMode();
        // Remembers that this page asked for quiet mode, so the destructor clears it only then.
        // Quiet mode lasts for the life of the page, not just of the scan.
        m_quiet = true;
    }
    // Set before the first request, because OnThreadMessage ignores end reports while it is false.
    m_started = true;
    StartFolder(m_folderIndex);
    m_busyTimer.Start(kBusyTimerMs);
    if (wxWindow* placeholder = FindWindow(kScanPreviewPlaceholder)) {
        // In page coordinates, through its parents (the page may not be on screen yet).
        wxPoint at = placeholder->GetPosition();
        // Each position is relative to its own parent, so they are added up to the page: a
        // placeholder at (8, 20) in a frame at (0, 50) lies at (8, 70).
        for (wxWindow* up = placeholder->GetParent(); up && up != this; up = up->GetParent()) at += up->GetPosition();
        m_previewRect = wxRect(at, placeholder->GetSize());
        // Its room stays, so the frame around the preview keeps its size.
        if (wxSizer* sizer = placeholder->GetContainingSizer()) {
            // Detached before Destroy so the sizer does not keep an item for a window that is
            // gone.
            sizer->Detach(placeholder);
            sizer->Add(placeholder->GetSize().x, placeholder->GetSize().y, 1, wxEXPAND | wxALL, 4);
        }
        placeholder->Destroy();
    }
    if (m_settings->buildThumbnails) {
        // The view fills its parent: a window of its own on the preview's box, never the page.
        m_previewHost = new wxWindow(this, wxID_ANY, m_previewRect.GetPosition(), m_previewRect.GetSize());
        // Hidden until ShowPreview has a picture to put in it.
        m_previewHost->Hide();
        m_preview = std::make_unique<ImageView>(m_previewHost);
    } else if (wxWindow* frame = FindWindow(kScanPreviewFrame)) {
        frame->Destroy();
    }
}

// Sends one request for the folder at the index, with the options read afresh for each folder. It
// returns at once; the end is reported through OnThreadMessage.
void CScanPage3::StartFolder(int index) {
    const ScanSettings::ScanFolder* folder = m_settings->folders.GetAt(index);
    if (!folder) return;
    // Lets the end report of this folder count.
    m_folderEnded = false;
    CBrowseParam browse;
    if (CDataManager* manager = m_settings->browser ? m_settings->browser->GetDataManager() : nullptr)
        if (DirEntryRefCountPtr entry = manager->GetDirEntry(GetPathFromItemIdList(folder->folder)))
            browse.folders.Add(entry);
    browse.hasFolders = 1;
    browse.browseKind = kBrowseFolderScan;
    browse.recursive = folder->includeSubfolders;
    browse.archives = m_settings->includeArchives;
    browse.imagesOnly = m_settings->imagesOnly;
    browse.extensionFilter = 0;

    CScanParam scan;
    scan.importExifMetadata = m_settings->importExifMetadata;
    scan.thumbnailsForFolders = 0;
    scan.thumbnailsShown = m_settings->buildThumbnails;
    scan.catalogOption = m_settings->importOrganizerInfo;
    scan.embeddedData = m_settings->createRip;
    if (COptions* options = m_settings->browser ? m_settings->browser->GetOptions() : nullptr) {
        if (auto list = options->GetFileListOptions(); !!list) {
            auto locked = list.Lock();
            scan.catalogDateMode = locked->m_dbDateMode;
            const FILETIME& when = locked->m_specificDateTime;
            // Joins the two 32-bit halves. The high half is widened first, since shifting a 32-bit
            // value by 32 is undefined; high 1 and low 5 give 4294967301.
            scan.specificDate = int64_t((uint64_t(when.dwHighDateTime) << 32) | when.dwLowDateTime);
        }
        SetScanThumbnailSizes(*options, scan);
    }
    scan.imageCache = m_settings->browser ? m_settings->browser->GetImageCache() : nullptr;
    scan.window = m_window;
    if (m_services.start) m_services.start(browse, scan, &m_window);
}

void CScanPage3::OnThreadMessage(wxThreadEvent& event) {
    // The payload belongs to the event: it goes with it whatever the page does.
    switch (event.GetId()) {
    case kItemUpdatedMessage: {
        const BrowseItemPayload item = event.GetPayload<BrowseItemPayload>();
        // Both the payload and the entry it holds may be empty; such a report is not counted.
        if (item && *item) OnItemScanned(*item);
        break;
    }
    case kScanResultsMessage:
    case kBrowseFinishedMessage:
        // A folder request ends with one of the two; the first counts.
        if (m_started && !m_done && !m_folderEnded) {
            // Set before OnFolderDone, which may start the next folder and clear it again. Set
            // afterwards, it would block that folder's own end report.
            m_folderEnded = true;
            OnFolderDone();
        }
        break;
    case kScanProgressMessage:
    default: break;
    }
}

// Cuts the middle, so both the start of a path and its last part stay readable. SetLabelText shows
// an ampersand in a name as it is instead of taking it for a shortcut mark.
void CScanPage3::SetFitted(wxStaticText* label, const std::wstring& text) {
    wxClientDC dc(label);
    dc.SetFont(GetFont());
    label->SetLabelText(wxControl::Ellipsize(text, dc, wxELLIPSIZE_MIDDLE, std::max(1, label->GetSize().x - 5)));
}

// Shows the item's picture scaled to the preview box and centred in it. Without a cache, a view or
// a cached picture, the previous preview stays as it is.
void CScanPage3::ShowPreview(const DirEntryRefCountPtr& item) {
    CImageCache* cache = m_settings->browser ? m_settings->browser->GetImageCache() : nullptr;
    wxWindow* view = m_preview ? m_preview->GetWindow() : nullptr;
    if (!cache || !view || !m_previewHost) return;
    int width = 0, height = 0;
    if (COptions* options = m_settings->browser->GetOptions())
        if (auto thumbs = options->GetThumbnailOptions(); !!thumbs) {
            const ThumbSize size = thumbs.Lock()->GetThumbSize(0);
            width = size.cx;
            height = size.cy;
        }
    CDIBPtr picture;
    // The cache's picture, or the thumbnail the scan stored: the page never decodes a file.
    if (!cache->Lookup(item, width, height, picture, false) || picture.IsNull()) return;
    auto* image = new Image();
    if (!image->SetFromDIB(picture)) {
        // Until SetImage takes it with kOwnsImage, the image belongs to this method, so a failure
        // has to delete it here.
        delete image;
        return;
    }
    ++m_previewUpdates;
    m_preview->SetImage(image, ImageView::kNoRepaint | ImageView::kOwnsImage, -1);
    const int areaW = std::max(1, m_previewRect.width), areaH = std::max(1, m_previewRect.height);
    // The zoom read next depends on this fit size, so the order must stay.
    m_preview->SetFitSize(areaW, areaH);
    const double zoom = m_preview->GetZoom();
    const int imageW = picture->GetWidth(), imageH = picture->GetHeight();
    // At a zoom of 0.5 a 300 x 200 picture measures 150 x 100; in a 160 x 120 box it is set in by
    // 5 and 10. The host window gets just this size, so no empty border shows around the picture.
    int shownW = std::min(areaW, int(std::lround(imageW * zoom)));
    int shownH = std::min(areaH, int(std::lround(imageH * zoom)));
    const int left = m_previewRect.x + (areaW - shownW) / 2, top = m_previewRect.y + (areaH - shownH) / 2;
    // A rounding that leaves one row short of the picture shows the picture's own height.
    if (imageH == shownH - 1) shownH = imageH;
    m_previewHost->SetSize(left, top, std::max(1, shownW), std::max(1, shownH));
    m_previewHost->Show();
    view->SetSize(m_previewHost->GetClientSize());
    view->Show();
    m_preview->DecodeNow();
    view->Refresh();
    // Paints now instead of waiting for the event queue to run dry, which can take long while
    // reports keep coming.
    Update();
}

// Counts each item but limits the costly drawing by two timers, so a fast scan is not slowed by
// its own display.
void CScanPage3::OnItemScanned(const DirEntryRefCountPtr& item) {
    // The clock first: asking the toolkit whether the page shows costs more than a report.
    if (m_preview && m_previewTimer.ElapsedMs() > kPreviewPeriodMs && IsShownOnScreen()) {
        // Restarted before the lookup, so an item without a cached picture also uses up its turn.
        m_previewTimer.Restart();
        ShowPreview(item);
    }
    ++m_processed;
    if (m_labelTimer.ElapsedMs() > kLabelPeriodMs) {
        ++m_labelUpdates;
        const std::wstring path = item->GetPath();
        const std::wstring folder = win::WideOfPath(win::PathOfWide(path).parent_path());
        // The folder is measured and drawn again only when it changes, as many files in a row tend
        // to share one.
        if (folder != m_lastFolderPath) {
            SetFitted(m_folderLabel, folder);
            m_lastFolderPath = folder;
        }
        SetFitted(m_fileLabel, item->GetDisplayName());
        m_labelTimer.Restart();
        m_countLabel->SetLabel(wxString::Format("%d", m_processed));
    }
}

// Moves on to the next folder or ends the scan. With three folders the index goes to 1 and 2,
// starting a folder each time, and at 3 the scan is done.
void CScanPage3::OnFolderDone() {
    ++m_folderIndex;
    if (m_folderIndex < m_settings->folders.GetCount()) {
        StartFolder(m_folderIndex);
        return;
    }
    // From here on Finish and the background button close the wizard, and the destructor no longer
    // cancels.
    m_done = true;
    ReleaseReservation();
    if (wxWindow* cancel = m_wizard->FindWindow(wxID_CANCEL)) cancel->Hide();
    if (wxWindow* finish = m_wizard->FindWindow(wxID_FORWARD)) finish->Enable();
    // Written once more because OnItemScanned updates the label only now and then and may have
    // left out the last items.
    m_countLabel->SetLabel(wxString::Format("%d", m_processed));
    m_folderLabel->SetLabel(Text(kScanDoneText, L"Cataloging is complete."));
    m_fileLabel->SetLabel(wxString());
    m_busyTimer.Stop();
    m_busy->Reset();
    m_busy->Disable();
    m_busy->Refresh();
    // Sent to the background: nobody is left to press Finish.
    if (m_wizard->IsInBackground()) m_wizard->Destroy();
}

void CScanPage3::OnPageChanging(wxWizardEvent& event) {
    // Going back is let through; only the forward direction, which is Finish on this page, is held
    // up.
    if (!event.GetDirection()) return;
    // Finish never closes the sheet by itself: done, it closes through Cancel; running, the
    // wizard goes to the background.
    event.Veto();
    if (m_done) Cancel();
    else m_wizard->SendToBackground();
}

// Closes the wizard from the page's own buttons once the scan is done. The wizard's cancel event
// has its own handler, which leaves the closing to the wizard.
void CScanPage3::Cancel() {
    if (m_services.cancelAll) m_services.cancelAll();
    if (m_settings->browser) m_settings->browser->RefreshCategories(0);
    m_wizard->CloseSheet();
}
