/*
 * Supplies the behaviour that filter pages share: storing settings as text in a preset item,
 * passing preset calls on to the preset controls, releasing the view tool and remembering the last
 * render request. The preset calls answer 0 when the page has no presets or no controls.
 */
#include "Edit/FilterPageBase.h"

#include "Edit/EditMaskBuffer.h"
#include "Edit/FilterCB.h"

CFilterPageBase::~CFilterPageBase() { ReleaseViewTool(); }

int CFilterPageBase::StoreSettings(CPresetItem* item, int flag) {
    std::wstring text;
    if (flag)
        GetSettingsText(text, flag);
    else
        GetSettings(text);
    if (item) {
        // The text is stored with a closing zero, so the data is one element longer than the text.
        item->data.assign(text.begin(), text.end());
        item->data.push_back(0);
    }
    return 1;
}

void CFilterPageBase::ClearPresetSelection() {
    if (HasPresets() && m_presets && !m_presets->HasCurrentEntry()) m_presets->ClearSelection();
}

// Takes ownership: the base has no use for a mask and deletes it, so the caller must not touch it
// afterwards.
void CFilterPageBase::SetSelectionMask(EditMaskBuffer* mask) { delete mask; }

// The destructor calls this too, so a host that is still set must be alive then. The page detaches
// before DeleteTool, while the tool still exists.
void CFilterPageBase::ReleaseViewTool() {
    if (!m_host) return;
    // The host's tool pointer is the tool's subject part.
    if (auto* tool = static_cast<CSubject*>(m_host->GetTool())) {
        tool->Detach(this);
        m_host->DeleteTool();
    }
    m_tool = nullptr;
    m_host->DeleteFilterGrid();
}

int CFilterPageBase::LoadPresetSet(const std::wstring& setName) {
    return HasPresets() && m_presets ? m_presets->LoadPresets(setName) : 0;
}
int CFilterPageBase::SavePresetSet() { return HasPresets() && m_presets ? m_presets->SavePresets() : 0; }
int CFilterPageBase::AddDefaultPresetsToControls() {
    return HasPresets() && m_presets ? m_presets->AddDefaultPresets() : 0;
}
int CFilterPageBase::StoreLastUsedPreset() { return HasPresets() && m_presets ? m_presets->StoreLastUsed() : 0; }
int CFilterPageBase::SelectLastUsedPreset() { return HasPresets() && m_presets ? m_presets->SelectLastUsed() : 0; }

int CFilterPageBase::AnswerRender(const CDIBPtr& result, int numerator, int denominator, const RECT& rect,
                                  int sourceKey) {
    if (result.IsNull()) {
        // Refused or cancelled: whatever comes next is a new request.
        m_lastRender = {};
        return 0;
    }
    RememberRenderRequest(numerator, denominator, rect, sourceKey);
    return 1;
}
