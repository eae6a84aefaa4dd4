#include "ViewerUI/ViewerEditor.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Edit/FilterGroupKeys.h"
#include "Foundation/ResourceModule.h"
#include "Viewer/HostCallbacks.h"

namespace {

constexpr unsigned kEditTitle = 22115, kDevelopTitle = 22116, kDoneDevelopingLabel = 22114;
constexpr unsigned kButtonLabels[] = {22110, 22111, 22112, 22113};

wxString Text(unsigned id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, id);
    return text.empty() ? wxString(fallback) : wxString(text);
}

}  // namespace

void CViewerEditor::Prepare(IHostAppCB* host, bool) {
    m_host = host;
    m_developOpen = false;
    BuildPage();
    ShowPage();
}

void CViewerEditor::BuildPage() {
    wxWindow* parent = m_surface.EditPage();
    if (m_page || !parent) return;
    m_page = parent;
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_title = new wxStaticText(parent, wxID_ANY, wxString());
    m_title->SetFont(m_title->GetFont().Bold());
    column->Add(m_title, 0, wxALL, 8);
    static const wchar_t* const fallbacks[] = {L"Greyscale", L"Auto Levels", L"Undo", L"Done Editing"};
    for (size_t i = 0; i < std::size(kPageCommands); ++i) {
        m_buttons[i] = new wxButton(parent, kPageCommands[i], Text(kButtonLabels[i], fallbacks[i]));
        // The frame runs the command as from its menu, with the menu's own enable rule.
        m_buttons[i]->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { m_surface.RunCommand(event.GetId()); });
        column->Add(m_buttons[i], 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 8);
    }
    parent->SetSizer(column);
}

void CViewerEditor::ShowPage() {
    if (!m_page) return;
    m_title->SetLabel(m_developOpen ? Text(kDevelopTitle, L"Develop") : Text(kEditTitle, L"Edit"));
    // The develop page keeps only the way back; the quick edits belong to edit mode.
    for (size_t i = 0; i + 1 < std::size(kPageCommands); ++i) m_buttons[i]->Show(!m_developOpen);
    wxButton* done = m_buttons[std::size(kPageCommands) - 1];
    done->SetLabel(m_developOpen ? Text(kDoneDevelopingLabel, L"Done Developing") : Text(kButtonLabels[3], L"Done Editing"));
    m_page->Layout();
}

bool CViewerEditor::OpenFilterGroup(const std::wstring& group, int, int, int) {
    if (group != TypeToKey(kGroupDevelop)) return false;
    m_developOpen = true;
    ShowPage();
    return true;
}

void CViewerEditor::CloseOpenFilter(int, int) {
    if (!m_developOpen) {
        if (m_host) m_host->OnFilterClosed();
        return;
    }
    // Develop mode ends with its result: the source, its settings as they were.
    m_developOpen = false;
    DevelopDoneResult result;
    result.image = m_source;
    result.closing = 1;
    if (m_host) m_host->OnDoneDevelopMode(result);
    m_source.Release();
    ShowPage();
}

void CViewerEditor::HoldRedraw(bool hold) {
    m_holdRedraw = hold;
    if (!hold) Show(m_developOpen ? m_source : m_working);
}

void CViewerEditor::SetWorkingImage(const CImagePtr& image) {
    m_working = image;
    if (!m_developOpen) Show(image);
}

void CViewerEditor::DevelopModeSetSourceDIB(const CImagePtr& image, bool) {
    m_source = image;
    if (m_developOpen) Show(image);
}

void CViewerEditor::Show(const CImagePtr& picture) {
    if (picture.IsNull() || m_holdRedraw) return;
    m_surface.ShowPicture(picture);
}

void CViewerEditor::ClearImages() {
    m_working.Release();
    m_source.Release();
    // The image window is view mode's again: it shows the item's own picture (the frame's quick
    // edits show theirs in it too).
    m_surface.ShowItemPicture();
}

void CViewerEditor::ApplyEditViewFit(int mode) {
    const wxSize area = m_surface.PictureArea(), size = m_surface.PictureSize();
    if (size.x <= 0 || size.y <= 0 || area.x <= 0 || area.y <= 0 || mode < 1 || mode > 3) return;
    const double across = double(area.x) / size.x, down = double(area.y) / size.y;
    // A fit shrinks a large picture and leaves a small one at its own size.
    const double zoom = mode == 1 ? across : mode == 2 ? down : std::min(across, down);
    m_surface.SetPictureZoom(std::min(zoom, 1.0));
}

void CViewerEditor::Refresh() {
    if (!m_developOpen && !m_working.IsNull()) Show(m_working);
}
