/*
 * Lets an editor filter page work as a tab that fills its parent window in the batch wizard.
 * GetTabInfo keeps the host that GetPreviewScale later asks for the displayed picture, so the
 * scale is 1.0 until then. Rendering passes the source on as a plain copy, while size and key
 * events tie the tab to its parent.
 */
#include "BatchUI/TabFilterPageEx.h"

#include "BatchProfiles/BatchProOperation.h"
#include "Edit/FilterCB.h"
#include "ImageLib/DIBManager.h"

CTabFilterPageEx::CTabFilterPageEx(int templateId) : CTabFilterPage(templateId) {
    // Bound after the editor page's own key handler, so it runs first and ends the key there.
    Bind(wxEVT_CHAR_HOOK, &CTabFilterPageEx::OnCharHook, this);
}

CTabFilterPageEx::~CTabFilterPageEx() = default;

int CTabFilterPageEx::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    m_host = host;
    if (info) {
        info->flags = 0;
        info->runFlags = 7;
        SetTabTitle(*info, LimitTitle(LoadTitle(0)));
    }
    return 1;
}

int CTabFilterPageEx::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT, int, int,
                                          PixelProgressFunc, void*, int) {
    if (destination) *destination = GetDIBManager()->CopyDIB(source);
    return 1;
}

void CTabFilterPageEx::StoreToOperation(CBatchProOperation* operation) {
    if (operation && ready) operation->SetEnabled(1);
}

double CTabFilterPageEx::GetPreviewScale() {
    if (!m_batchHost || !m_host) return 1.0;
    CDIBPtr preview;
    m_host->GetDisplayImage(&preview, 0);
    if (preview.IsNull()) return 1.0;
    SIZE input{0, 0};
    m_batchHost->GetInputSize(input);
    if (input.cx <= 0 || input.cy <= 0) return 1.0;
    // Measured along the longer side: a 4000 x 3000 input shown 400 wide gives 0.1. A square input
    // takes the height.
    return input.cx > input.cy ? double(preview->GetWidth()) / input.cx : double(preview->GetHeight()) / input.cy;
}

// The first entry with this data wins; without a match the selection stays as it was and 0 is
// returned.
int CTabFilterPageEx::SelectComboByData(wxItemContainer* combo, intptr_t data) {
    if (!combo) return 0;
    for (unsigned i = 0; i < combo->GetCount(); ++i)
        if (reinterpret_cast<intptr_t>(combo->GetClientData(i)) == data) {
            combo->SetSelection(int(i));
            return 1;
        }
    return 0;
}

// 0 also stands for no selection, so an entry whose data is 0 can't be told from none.
intptr_t CTabFilterPageEx::GetComboSelectedData(wxItemContainer* combo) {
    if (!combo || combo->GetSelection() == wxNOT_FOUND) return 0;
    return reinterpret_cast<intptr_t>(combo->GetClientData(unsigned(combo->GetSelection())));
}

int CTabFilterPageEx::CreateFillingPanel(wxWindow* parent) {
    // The panel must exist before it can be sized to its parent.
    if (!parent || !CreatePanel(parent)) return 0;
    SetSize(parent->GetClientSize());
    // Bound with the tab as the handler, so that the binding goes with the tab.
    parent->Bind(wxEVT_SIZE, &CTabFilterPageEx::OnParentSize, this);
    return 1;
}

void CTabFilterPageEx::OnParentSize(wxSizeEvent& event) {
    // The event belongs to the parent, whose own size handling must still run.
    event.Skip();
    if (wxWindow* parent = GetParent()) SetSize(parent->GetClientSize());
}

void CTabFilterPageEx::OnCharHook(wxKeyEvent& event) {
    // Not skipped: the editor page's handler would route the key its own way.
    if (wxWindow* parent = GetParent()) parent->GetEventHandler()->ProcessEvent(event);
}
