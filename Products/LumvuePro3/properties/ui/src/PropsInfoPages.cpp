/*
 * Shows facts about the pane's selection as fixed rows of a label and a value: for one image, for
 * one audio or video item, or, with nothing selected, the number of folders and files in the
 * frame. A page's constructor adds its rows with AddLine and ends with FinishLines, which sizes
 * the page. Refresh then blanks the values, reads the selection from the pane, and stops there if
 * the page does not apply, so old texts never stay behind. New texts are written by control id
 * through SetValue, and the labels themselves are the one place where they are kept.
 */
#include "PropertiesUI/PropsInfoPages.h"

#include <wx/sizer.h>
#include <wx/statline.h>

#include "Browser/IBrowser.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "Metadata/MetadataKinds.h"
#include "Properties/PropsPageRows.h"
#include "PropertiesUI/PropertyBar2.h"

namespace {

constexpr int32_t kXResolutionField = 57, kYResolutionField = 58;

// The fallback stands in when the string table has no text for the id, so a label is not left
// blank for want of resources.
wxString Str(int id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, UINT(id));
    return text.empty() ? wxString(fallback) : wxString(text);
}

// Yields null for an empty selection and for two or more items. AssetOf passes that null on, so
// the checks built on it answer false instead of failing.
DirEntryRefCountPtr OnlyItem(const CDirRefTable& selection) {
    return selection.GetCount() == 1 ? selection.GetAt(0) : DirEntryRefCountPtr();
}

std::shared_ptr<CAsset> AssetOf(const DirEntryRefCountPtr& item) { return item ? item->GetAsset() : nullptr; }

bool IsAudio(const DirEntryRefCountPtr& item) {
    const std::shared_ptr<CAsset> asset = AssetOf(item);
    return asset && asset->HasFormatFlag8();
}

bool IsVideo(const DirEntryRefCountPtr& item) {
    const std::shared_ptr<CAsset> asset = AssetOf(item);
    return asset && asset->HasFormatFlag4();
}

// Any link in the chain may be null, and the result is then null too. The pane's own data manager
// is asked when the frame is absent or has none.
CMetadataHandler* HandlerOf(CPropertyBar2* pane) {
    IBrowser* frame = pane ? pane->GetFrame() : nullptr;
    CDataManager* manager = frame ? frame->GetDataManager() : nullptr;
    if (!manager && pane) manager = pane->GetDataManager();
    return manager ? manager->GetMetadataHandler() : nullptr;
}

// Returns 0 for a resolution that is missing or not usable, which CPropsImageDlg::Refresh takes as
// its cue to ask the image. The item must not be null.
int32_t ResolutionField(const DirEntryRefCountPtr& item, int32_t field) {
    MetadataValue value;
    MetadataRational rational;
    if (!item->GetMetadataValue(field, value, 0, true) || !value.GetRational(&rational)) return 0;
    // The signs are checked before the casts below: a numerator of -1 would turn into 4294967295
    // as uint32_t.
    if (rational.numerator <= 0 || rational.denominator < 0) return 0;
    return props::ResolutionFromRational(uint32_t(rational.numerator), uint32_t(rational.denominator));
}

}  // namespace

bool IsAudioItem(const CDirRefTable& selection) { return IsAudio(OnlyItem(selection)); }
bool IsVideoItem(const CDirRefTable& selection) { return IsVideo(OnlyItem(selection)); }

// ---- CPropsFactsPage ----

CPropsFactsPage::CPropsFactsPage(CPropertyBar2* pane, wxWindow* host) : CPropertyDialog(pane, host) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticLine(this, 3620), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2);
    m_grid = new wxFlexGridSizer(2, 4, 8);
    m_grid->AddGrowableCol(1, 1);
    sizer->Add(m_grid, 0, wxEXPAND | wxALL, 6);
    SetSizer(sizer);
}

void CPropsFactsPage::AddLine(int control, const wxString& label) {
    m_grid->Add(new wxStaticText(this, wxID_ANY, label + ":"), 0, wxALIGN_LEFT);
    // The fixed size keeps a long value from widening the page; text that does not fit ends in an
    // ellipsis.
    auto* value = new wxStaticText(this, control, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    m_grid->Add(value, 1, wxEXPAND);
    // The page's window owns the control; m_values merely points at it for the lookups by id.
    m_values.push_back(value);
}

// Call this after the last AddLine, because the height is measured from the rows that exist at
// that moment.
void CPropsFactsPage::FinishLines() {
    SetSize(GetSizer()->GetMinSize().x, GetSizer()->GetMinSize().y);
    ApplyPageColours();
}

// An unknown id gives the same empty string as a blank row.
wxString CPropsFactsPage::GetValue(int control) const {
    for (const wxStaticText* value : m_values)
        if (value->GetId() == control) return value->GetLabel();
    return {};
}

// A text equal to the shown one is left alone, which spares a repaint. An id without a row changes
// nothing.
void CPropsFactsPage::SetValue(int control, const wxString& text) {
    for (wxStaticText* value : m_values)
        if (value->GetId() == control && value->GetLabel() != text) {
            value->SetLabel(text);
            // A label that does not resize itself keeps the best size of its first text otherwise.
            value->InvalidateBestSize();
        }
}

void CPropsFactsPage::ClearValues() {
    for (wxStaticText* value : m_values)
        if (!value->GetLabel().empty()) value->SetLabel(wxEmptyString);
}

// ---- CPropsImageDlg ----

// The labels are the page layout's own texts.
CPropsImageDlg::CPropsImageDlg(CPropertyBar2* pane, wxWindow* host) : CPropsFactsPage(pane, host) {
    AddLine(kDimensions, wxString(L"Dimensions"));
    AddLine(kColourDepth, wxString(L"Colour depth"));
    AddLine(kMemorySize, wxString(L"Memory size"));
    AddLine(kPages, wxString(L"Pages"));
    AddLine(kProfile, wxString(L"Colour profile"));
    AddLine(kResolution, wxString(L"Resolution"));
    AddLine(kPrintSize, wxString(L"Print size"));
    FinishLines();
}

// An asset can count as a readable image and still carry an audio or video flag; such an item is
// left to CPropsMediaDlg.
bool CPropsImageDlg::IsApplicable(const CDirRefTable& selection) {
    const DirEntryRefCountPtr item = OnlyItem(selection);
    const std::shared_ptr<CAsset> asset = AssetOf(item);
    return asset && asset->IsReadableImage() && !IsAudio(item) && !IsVideo(item);
}

void CPropsImageDlg::Refresh() {
    ClearValues();
    CDirRefTable selection;
    if (GetPane()) GetPane()->GetSelection(selection);
    if (!IsApplicable(selection)) return;
    // IsApplicable has established that there is exactly one item and that it has an asset, so
    // neither needs a null check here.
    const DirEntryRefCountPtr item = selection.GetAt(0);
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    props::ImageFacts facts;
    asset->GetWidth(facts.width, 0);
    asset->GetHeight(facts.height, 0);
    asset->GetBitsPerPixel(facts.bitsPerPixel, 0);
    asset->GetPageCount(facts.pages, 0);
    facts.xResolution = ResolutionField(item, kXResolutionField);
    facts.yResolution = ResolutionField(item, kYResolutionField);
    // The image itself answers greyscale, its profile and a resolution the metadata lacks.
    bool profile = false;
    // Without an image the profile row reads as not available and the resolution stays as the
    // metadata gave it.
    if (std::shared_ptr<Image> image = asset->GetImage(true)) {
        facts.greyscale = image->IsPageGrayscale();
        profile = image->HasICCProfile();
        // The image's record is used when both axes are missing. If the metadata gives 300 for x
        // and 0 for y, the pair is kept as it is and not mixed with the image's numbers.
        if (facts.xResolution <= 0 && facts.yResolution <= 0)
            if (const md::ResolutionRecord* record = image->GetResolution()) {
                facts.xResolution = record->xDpi;
                facts.yResolution = record->yDpi;
            }
    }
    const props::ImageTexts texts = props::BuildImageTexts(facts);
    SetValue(kDimensions, texts.dimensions);
    SetValue(kColourDepth, texts.colourDepth);
    SetValue(kMemorySize, texts.memorySize);
    SetValue(kPages, texts.pages);
    SetValue(kProfile, profile ? Str(17082, L"Embedded profile") : Str(860, L"Not available"));
    SetValue(kResolution, texts.resolution);
    SetValue(kPrintSize, texts.printSize);
}

// ---- CPropsMediaDlg ----

CPropsMediaDlg::CPropsMediaDlg(CPropertyBar2* pane, wxWindow* host, bool video)
    : CPropsFactsPage(pane, host), m_video(video) {
    // The table decides which rows exist and in which order. It must be filled before the loop
    // below, and Refresh walks it again to fill the same rows.
    if (video) m_lines = {{158, 3357}, {160, 3358}, {159, 3359}, {161, 3361}, {162, 3363}};
    else m_lines = {{158, 3357}, {160, 3358}, {161, 3361}, {162, 3367}, {163, 3364}, {165, 3368}, {164, 3619}, {166, 3369}};
    const CMetadataHandler* handler = HandlerOf(pane);
    for (const Line& line : m_lines) {
        // Field names are fetched once, when the page is built. Without a handler or a name the
        // row is labelled with the field's number.
        const std::wstring name = handler ? handler->GetFieldName(line.field) : std::wstring();
        AddLine(line.control, name.empty() ? wxString::Format("Field %d", line.field) : wxString(name));
    }
    FinishLines();
}

bool CPropsMediaDlg::IsApplicable(const CDirRefTable& selection) {
    return m_video ? IsVideoItem(selection) : IsAudioItem(selection);
}

void CPropsMediaDlg::Refresh() {
    ClearValues();
    CDirRefTable selection;
    if (GetPane()) GetPane()->GetSelection(selection);
    if (!IsApplicable(selection)) return;
    const DirEntryRefCountPtr item = selection.GetAt(0);
    for (const Line& line : m_lines) {
        MetadataValue value;
        std::wstring text;
        // A field the item lacks leaves the text empty, so its row stays blank but keeps its
        // place.
        if (item->GetMetadataValue(line.field, value, 0, true)) value.GetText(text);
        SetValue(line.control, text);
    }
}

// ---- CPropsNoSel ----

CPropsNoSel::CPropsNoSel(CPropertyBar2* pane, wxWindow* host) : CPropsFactsPage(pane, host) {
    AddLine(kFolders, wxString(L"Folders"));
    AddLine(kFiles, wxString(L"Files"));
    FinishLines();
}

void CPropsNoSel::Refresh() {
    ClearValues();
    CPropertyBar2* pane = GetPane();
    // One selected item is enough to leave both counts blank; other pages describe a selection.
    if (!pane || pane->GetSelectionCount() != 0) return;
    CDirRefTable items;
    pane->GetFrameItems(items);
    int folders = 0, files = 0;
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        // Null entries count as neither. Three folders, five files and one null entry give 3 and
        // 5.
        if (!item) continue;
        if (item->IsFolder(false, true)) ++folders;
        else ++files;
    }
    SetValue(kFolders, wxString::Format("%d", folders));
    SetValue(kFiles, wxString::Format("%d", files));
}
