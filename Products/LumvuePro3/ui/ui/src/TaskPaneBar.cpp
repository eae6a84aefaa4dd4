#include "ChromeUI/TaskPaneBar.h"

#include <wx/sizer.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/lists/TaskWnd.h"

CTaskPaneBar::CTaskPaneBar(wxWindow* parent, const std::filesystem::path& folder, const ResourceModule* module)
    : CLumvueDockingControlBar(parent, "TaskPane"),
      m_states(std::make_unique<CTaskPaneStates>(folder, module)),
      m_tasks(new CTaskWnd(module)) {
    m_states->Load();  // a failed load leaves the pane empty; the store has logged why
    m_tasks->Create(this);
    // A compact look: flat background, small gaps and headers.
    m_tasks->LockUpdate();
    m_tasks->SetSpacing(4);
    m_tasks->SetHeaderHeight(16);
    m_tasks->UnlockUpdate();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tasks, 1, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CTaskPaneBar::OnColoursChanged, this);
}

CTaskPaneBar::~CTaskPaneBar() {
    SaveCollapsedFlags();
    m_states.reset();
}

wxAuiPaneInfo CTaskPaneBar::MakeTaskPaneInfo(const wxString& caption) const {
    return MakePaneInfo(caption).BestSize(kReportedSize, kReportedSize);
}

void CTaskPaneBar::SaveCollapsedFlags() {
    const CTaskPaneState* state = m_states ? m_states->GetState(m_current) : nullptr;
    if (!state) return;
    for (int i = 0; i < state->GetGroupCount(); ++i) {
        CTaskPaneStateGroup* group = state->GetGroup(i);
        if (group->GetPaneIndex() > 0) group->SetCollapsed(!m_tasks->IsExpanded(group->GetPaneIndex()));
    }
}

void CTaskPaneBar::ShowState(int number) {
    if (!IsShownOnScreen() || number == m_current) return;
    SaveCollapsedFlags();
    Build(number);
}

void CTaskPaneBar::Build(int number) {
    m_current = number;
    m_tasks->LockUpdate();
    while (int id = m_tasks->GetFirstTopLevel()) m_tasks->Remove(id);

    // Captions and tasks in the scheme's colours, on the scheme's faces and caption shades that go
    // with them (the kit's own follow the system's light colours, where a dark scheme's light text
    // would not show).
    bool gradient, noBody;
    COLORREF background1, background2;
    TaskColorSet normal, special;
    m_tasks->GetColors(gradient, background1, background2, noBody, normal, special);
    normal.values[TaskColorSet::kCaptionText] = int(GetUiTaskPaneLabelColor());
    normal.values[TaskColorSet::kCaptionTextHot] = int(GetUiTreeHotTextColor());
    normal.values[TaskColorSet::kItemText] = int(GetUiTaskPaneTextColor());
    normal.values[TaskColorSet::kItemTextHot] = int(GetUiTreeHotTextColor());
    normal.values[TaskColorSet::kHeader1] = int(GetUiStyleShade1Color());
    normal.values[TaskColorSet::kHeader2] = int(GetUiStyleShade2Color());
    normal.values[TaskColorSet::kBody] = int(GetUiStyleFace1Color());
    m_tasks->SetColors(false, GetUiStyleFace2Color(), GetUiStyleFace2Color(), noBody, normal, special);

    if (const CTaskPaneState* state = m_states->GetState(number)) {
        for (int i = 0; i < state->GetGroupCount(); ++i) {
            CTaskPaneStateGroup* group = state->GetGroup(i);
            const int id = m_tasks->AddGroup(wxString(group->GetCaption()));
            group->SetPaneIndex(id);
            for (int c = 0; c < group->GetCommandCount(); ++c)
                m_tasks->AddButton(id, group->GetCommandId(c), wxString(group->GetCommandLabel(c)));
            if (group->GetCollapsed()) m_tasks->Expand(id, false);
        }
    }
    m_tasks->UnlockUpdate();  // lays out and repaints
    m_tasks->Update();
}

void CTaskPaneBar::OnColoursChanged(wxSysColourChangedEvent& event) {
    // Rebuilt in the new colours, whether on screen or not, keeping what the user collapsed.
    if (m_current >= 0) {
        SaveCollapsedFlags();
        Build(m_current);
    }
    event.Skip();
}
