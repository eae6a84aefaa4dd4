/*
 * Shows one item's metadata in a property list: EXIF fields, IPTC fields, or a layout the user
 * picks. CPropsListPage owns the common course: Refresh ends a running edit, empties the list,
 * asks the derived page through ShowsItem whether the item belongs there, has the file scanned,
 * and lets BuildRows add the rows. The derived constructors call CreateList, since each needs a
 * differently configured list. The pages share the remembered file version in EnsureScanned, so a
 * file shown on several of them is read once.
 */
#include "PropertiesUI/PropsMetadataPages.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include <wx/log.h>
#include <wx/statline.h>

#include "Browser/IBrowser.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/MetadataHandler.h"
#include "Data/Tree.h"
#include "ImageSaving/MetadataWriter.h"
#include "Metadata/MetadataKinds.h"
#include "Options/GenericOptions.h"
#include "Options/Options.h"
#include "Properties/PropsPageRows.h"
#include "PropertiesUI/PropertyBar2.h"
#include "PropertiesUI/PropertyList.h"
#include "PropertiesUI/PropertyPickers.h"
#include "Win/WidePath.h"

namespace {

constexpr int kExifListGroup = 4;
constexpr int kIptcListGroup = 21;
// The presentation flag of the fields the EXIF pages list.
constexpr uint32_t kExifFieldMask = 2;
constexpr int kSummaryRows = 10;

DirEntryRefCountPtr OnlyItem(const CDirRefTable& selection) {
    return selection.GetCount() == 1 ? selection.GetAt(0) : DirEntryRefCountPtr();
}

bool IsImage(const DirEntryRefCountPtr& item) {
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    return asset && asset->IsReadableImage();
}

// Two answers are needed: the call must succeed and the flag it fills must be true. A failed query
// therefore counts as no EXIF, and a null item or one that is not an image is never asked.
bool HoldsExif(const DirEntryRefCountPtr& item) {
    bool present = false;
    return IsImage(item) && item->HasExif(present, 0) && present;
}

bool HoldsIptc(const DirEntryRefCountPtr& item) {
    bool present = false;
    return IsImage(item) && item->HasIptc(present, 0) && present;
}

// The frame's data manager, else the pane's (a frame that does not answer it).
CDataManager* ManagerOf(IBrowser* frame, CPropertyBar2* pane) {
    CDataManager* manager = frame ? frame->GetDataManager() : nullptr;
    return manager ? manager : pane ? pane->GetDataManager() : nullptr;
}

// May return null; the EXIF page then has no field tree and stays empty, and the custom page
// builds no rows.
CMetadataHandler* HandlerOf(IBrowser* frame, CPropertyBar2* pane) {
    CDataManager* manager = ManagerOf(frame, pane);
    return manager ? manager->GetMetadataHandler() : nullptr;
}

// The file's metadata read into the item's values once per version of the file: the three pages
// refresh together, and a list that wrote a field changed the file, which is then read again.
void EnsureScanned(const DirEntryRefCountPtr& item) {
    struct Version {
        std::wstring path;
        std::filesystem::file_time_type time;
        uintmax_t size = 0;
        bool operator==(const Version&) const = default;
    };
    // One version is remembered, not one per file: going from file A to file B and back to A scans
    // A again.
    static Version last;  // the user-interface thread's
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    if (!asset) return;
    std::error_code error;
    const std::filesystem::path file = win::PathOfWide(item->GetPath());
    // Path, time and size together make the version, so a rewrite that keeps the time is still
    // noticed when the size differs.
    Version now{item->GetPath(), std::filesystem::last_write_time(file, error), 0};
    if (!error) now.size = std::filesystem::file_size(file, error);
    // If the file's time or size cannot be read, nothing is scanned and the rows are built from
    // the values the item already has.
    if (error || now == last) return;
    // A failed scan is not remembered, so the next refresh tries again.
    if (asset->ScanMetadata(-1)) last = now;
}

}  // namespace

bool ShowsExifOf(const CDirRefTable& selection) { return HoldsExif(OnlyItem(selection)); }
bool ShowsIptcOf(const CDirRefTable& selection) { return HoldsIptc(OnlyItem(selection)); }

// ---- CPropsListPage ----

CPropsListPage::CPropsListPage(CPropertyBar2* pane, IBrowser* frame, wxWindow* host)
    : CPropertyDialog(pane, host), m_frame(frame) {
    SetSize(wxSize(200, 200));
    // Sizes that arrive before CreateList find no list and are ignored; CreateList places the list
    // itself. Skip lets the normal size handling go on.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        PlaceList();
        e.Skip();
    });
    // The page has nothing to type into, so focus given to it is handed to the list.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) {
        if (m_list) m_list->SetFocus();
    });
}

// Meant to be called once, from the derived constructor: the list is placed at its end through
// ListPlace, which must already be able to use the derived page's members.
void CPropsListPage::CreateList(bool custom, bool summary, int group, const std::vector<int32_t>* listButtons,
                                bool multiValueEditor) {
    m_list = new lumvue::CPropertyList(custom, m_frame, summary, group, listButtons, multiValueEditor);
    m_list->Create(this, kListID);
    // No edge of its own: the page is the frame.
    m_list->SetWindowStyleFlag((m_list->GetWindowStyleFlag() & ~wxBORDER_MASK) | wxBORDER_NONE);
    // The list takes the wheel itself; Escape goes nowhere.
    m_list->Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
        if (e.GetKeyCode() != WXK_ESCAPE) e.Skip();
    });
    PlaceList();
}

wxRect CPropsListPage::ListPlace() const { return wxRect(wxPoint(0, 0), GetClientSize()); }

void CPropsListPage::PlaceList() {
    if (m_list) m_list->SetSize(ListPlace());
}

// Writes a value still being typed, without rebuilding the rows as Refresh does.
void CPropsListPage::Commit() {
    if (m_list) m_list->EndEdit();
}

void CPropsListPage::Refresh() {
    if (!m_list) return;
    // A typed value is written before the rows go.
    m_list->EndEdit();
    DirEntryRefCountPtr item;
    // The item stays null unless exactly one is selected, and the page is then emptied.
    if (CPropertyBar2* pane = GetPane(); pane && pane->GetSelectionCount() == 1) pane->GetFirstSelected(item);
    m_list->m_items->DeleteAllItems();
    bool shown = false;
    // A damaged file must not take the pane down: its page stays empty.
    try {
        if (item && ShowsItem(item)) {
            // The scan must come before BuildRows, which reads the values the scan puts into the
            // item.
            EnsureScanned(item);
            BuildRows(item);
            shown = true;
        }
    } catch (const std::exception& error) {
        wxLogDebug("properties page: %s", error.what());
        // An exception may come halfway through BuildRows, so the rows added so far are taken out
        // again.
        m_list->m_items->DeleteAllItems();
        shown = false;
    }
    // The list gets a null entry when nothing is shown, so that it does not hold on to the
    // previous item behind an empty page.
    m_list->SetDirEntry(shown ? item : DirEntryRefCountPtr());
    if (shown) m_list->ReloadHeaderStates();
    m_list->Refresh();
}

// ---- CPropsExifDlg ----

CPropsExifDlg::CPropsExifDlg(CPropertyBar2* pane, IBrowser* frame, wxWindow* host, bool summary)
    : CPropsListPage(pane, frame, host), m_summary(summary) {
    // The line is made before CreateList, because placing the list also stretches the line to the
    // page's width.
    if (m_summary) m_line = new wxStaticLine(this, 3620, wxPoint(0, 2), wxSize(200, 2));
    CreateList(false, summary, kExifListGroup, nullptr, false);
    if (CMetadataHandler* handler = HandlerOf(frame, pane)) {
        // The tree describes the fields, not a file, so it is built once and serves every later
        // refresh.
        m_tree = std::make_unique<MetadataFieldTree>();
        handler->BuildFieldTree(*m_tree, kExifFieldMask, 0, nullptr);
    }
    ApplyPageColours();
}

CPropsExifDlg::~CPropsExifDlg() = default;

bool CPropsExifDlg::IsApplicable(const CDirRefTable& selection) { return ShowsExifOf(selection); }

// The summary page asks for the height of ten rows below the line. With a row pitch of 18 that is
// kSummaryListTop + 180; the full page takes whatever height is left.
int CPropsExifDlg::GetPageHeight() {
    if (!m_summary) return kFillHeight;
    return m_list ? kSummaryListTop + kSummaryRows * m_list->GetLinePitch() : kFillHeight;
}

wxRect CPropsExifDlg::ListPlace() const {
    const wxSize client = GetClientSize();
    if (!m_summary) return wxRect(wxPoint(0, 0), client);
    if (m_line) m_line->SetSize(client.x, 2);
    // Leaves 5 pixels free on both sides: a page 200 wide gives a list 190 wide. The clamp to zero
    // covers a page that is narrower than its margins or shorter than the list's top.
    return wxRect(5, kSummaryListTop, std::max(0, client.x - 10), std::max(0, client.y - kSummaryListTop));
}

bool CPropsExifDlg::ShowsItem(const DirEntryRefCountPtr& item) { return m_tree && HoldsExif(item); }

void CPropsExifDlg::BuildRows(const DirEntryRefCountPtr& item) {
    const CMetadataHandler* handler = HandlerOf(m_frame, GetPane());
    if (!handler) return;
    const std::wstring path = item->GetPath();
    // Any answer other than 1 from CanWriteExif makes the rows read-only, as does a read-only
    // item.
    const bool readOnly = item->IsReadOnly() || CanWriteExif(path.c_str()) != 1;
    props::DirEntryRowSource source(item);
    props::BuildExifRows(*m_list->m_items, *m_tree, *handler, source, m_summary, readOnly);
}

// ---- CPropsIptcDlg ----

CPropsIptcDlg::CPropsIptcDlg(CPropertyBar2* pane, IBrowser* frame, wxWindow* host) : CPropsListPage(pane, frame, host) {
    const std::vector<int32_t> buttons = {props::kIptcKeywordsField, props::kIptcSupplementalCategoryField};
    CreateList(false, false, kIptcListGroup, &buttons, true);
    ApplyPageColours();
}

bool CPropsIptcDlg::IsApplicable(const CDirRefTable& selection) { return ShowsIptcOf(selection); }

bool CPropsIptcDlg::ShowsItem(const DirEntryRefCountPtr& item) { return HoldsIptc(item); }

void CPropsIptcDlg::BuildRows(const DirEntryRefCountPtr& item) {
    const std::wstring path = item->GetPath();
    const bool editable = !item->IsReadOnly() && CanWriteIptc(path.c_str()) == 1;
    props::DirEntryRowSource source(item);
    props::BuildIptcRows(*m_list->m_items, source, editable);
}

// ---- CPropsCustomDlg ----

CPropsCustomDlg::CPropsCustomDlg(CPropertyBar2* pane, IBrowser* frame, wxWindow* host)
    : CPropsListPage(pane, frame, host), m_handler(HandlerOf(frame, pane)) {
    // Besides the two IPTC fields of the IPTC page, this list gives a button to the keyword list
    // field.
    const std::vector<int32_t> buttons = {props::kIptcKeywordsField, props::kIptcSupplementalCategoryField,
                                          CMetadataHandler::kKeywordListField};
    CreateList(true, false, -1, &buttons, true);
    ApplyPageColours();
}

// Unlike the other pages this one does not look at the item: one selected entry and the user's
// option suffice, so a file without metadata gets the page too.
bool CPropsCustomDlg::IsApplicable(const CDirRefTable& selection) {
    if (selection.GetCount() != 1 || !m_frame || !m_frame->GetOptions()) return false;
    return m_frame->GetOptions()->GetGenericOptions().Lock()->m_showCustomPropertyPane != 0;
}

void CPropsCustomDlg::BuildRows(const DirEntryRefCountPtr& item) {
    if (!m_handler || !m_frame || !m_frame->GetOptions()) return;
    props::CustomRowRules rules;
    const std::wstring path = item->GetPath();
    rules.isImage = IsImage(item);
    // Whether the item may be edited and whether its format can be written are kept as separate
    // rules, so BuildCustomRows can weigh them for each kind of row.
    rules.pageEditable = !item->IsReadOnly();
    rules.iptcWritable = CanWriteIptc(path.c_str()) == 1;
    rules.exifWritable = CanWriteExif(path.c_str()) == 1;
    // The type takes a kind when the handler lists it for the type; a handler that was given no
    // plug-in formats knows none, so a file that holds the kind or whose encoder writes it counts too.
    if (const std::shared_ptr<CAsset> asset = item->GetAsset()) {
        bool present = false;
        rules.iptcSupported = asset->SupportsMetadataKind(md::kIptc) || rules.iptcWritable ||
                              (item->HasIptc(present, 0) && present);
        // Cleared between the two questions, so that a yes for IPTC cannot be taken for a yes for
        // EXIF.
        present = false;
        rules.exifSupported = asset->SupportsMetadataKind(md::kExif) || rules.exifWritable ||
                              (item->HasExif(present, 0) && present);
    }
    rules.readOnlyLocation = item->IsReadOnlyLocation(0, true);
    // One copy of the layout per refresh, taken under the options' lock.
    CPropertyPaneInfoTable layout;
    m_frame->GetOptions()->GetGenericOptions().Lock()->GetPropertyPaneInfo(layout);
    props::DirEntryRowSource source(item);
    props::BuildCustomRows(*m_list->m_items, layout, *m_handler, source, rules);
}

// Opens the picker over the frame. The page is rebuilt after OK alone; the new layout is then read
// from the options by BuildRows.
void CPropsCustomDlg::ChooseLayout() {
    CDataManager* manager = ManagerOf(m_frame, GetPane());
    if (!manager || !m_frame || !m_frame->GetOptions()) return;
    CCustomPropsPickerDlg picker(manager, m_frame->GetOptions()->GetGenericOptions(),
                                 m_frame->GetFrameWnd());
    if (picker.ShowModal() == wxID_OK) Refresh();
}
