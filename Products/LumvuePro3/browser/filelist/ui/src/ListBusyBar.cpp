#include "FileListUI/ListBusyBar.h"

#include <wx/settings.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/EZSnakeCtrl.h"
#include "Foundation/BitmapHelpers.h"

CListBusyBar::CListBusyBar(wxWindow* list, std::function<int()> rowsTop) : m_list(list), m_rowsTop(std::move(rowsTop)) {
    m_list->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (IsShown()) Centre();
    });
}

CListBusyBar::~CListBusyBar() { m_timer.Stop(); }

void CListBusyBar::StepTimer::Notify() {
    if (m_bar.m_bar) m_bar.m_bar->StepIt();
}

void CListBusyBar::Show(bool show) {
    if (!show) {
        if (m_bar) m_bar->Hide();
        m_timer.Stop();
        return;
    }
    if (!m_bar) {
        m_bar = new CEZSnakeCtrl(m_list, wxID_ANY, wxDefaultPosition, wxSize(kWidth, kHeight));
        m_bar->SetWindowStyleFlag(m_bar->GetWindowStyleFlag() | wxBORDER_SIMPLE);
        m_bar->SetBkColor(GetUiSystemColor(kSysBtnFace));
        const wxColour h = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        const COLORREF highlight = RGB(h.Red(), h.Green(), h.Blue());
        m_bar->SetSnakeColors(highlight, LightenColor(highlight, 0.5));
    }
    Centre();
    m_bar->Reset();
    m_bar->Show();
    m_timer.Start(kStepMs);
}

bool CListBusyBar::IsShown() const { return m_bar && m_bar->IsShown(); }

wxRect CListBusyBar::Place() const { return m_bar ? m_bar->GetRect() : wxRect(); }

void CListBusyBar::Centre() {
    m_bar->SetSize((m_list->GetClientSize().x - kWidth) / 2, m_rowsTop() + kBelowTop, kWidth, kHeight);
}
