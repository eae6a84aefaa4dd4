/*
 * Feeds the shared size slider from an owner's thumbnail options and reports slider changes to a
 * separate target window. The current size lives in m_width and m_height, read from the options at
 * construction. A slider change updates those fields and queues an event to the target; SetSize
 * does not write it back to the options.
 */
#include "FileListUI/OfflineThumbSizeCtrl.h"

#include <algorithm>

#include "Browser/IBrowser.h"
#include "Options/Options.h"
#include "Options/ThumbnailOptions.h"

wxDEFINE_EVENT(EVT_IMPORT_THUMBNAIL_SIZE_CHANGED, wxCommandEvent);

namespace {

// The owner's thumbnail options, or none (each use takes the lock for that access only).
COptions* OptionsOf(IBrowser* owner) { return owner ? owner->GetOptions() : nullptr; }

}  // namespace

COfflineThumbSizeCtrl::COfflineThumbSizeCtrl(wxWindow* parent, IBrowser* owner, wxWindow* target)
    : CBaseThumbSizeCtrl(parent, wxID_ANY, nullptr), m_owner(owner), m_target(target) {
    SetName("OfflineThumbSizeCtrl");
    // The fields must be filled before Init, which reads them back through GetSize.
    ReadSize(m_width, m_height);
    Init();
}

void COfflineThumbSizeCtrl::GetSize(int& width, int& height) {
    width = m_width;
    height = m_height;
}

void COfflineThumbSizeCtrl::SetSize(int width) {
    m_width = width;
    // Whole-number 4:3 height: a width of 101 gives 303 / 4 = 75.
    m_height = width * 3 / 4;
    if (!m_target) return;
    auto* event = new wxCommandEvent(EVT_IMPORT_THUMBNAIL_SIZE_CHANGED, GetId());
    event->SetEventObject(this);
    event->SetInt(m_width);
    event->SetExtraLong(m_height);
    wxQueueEvent(m_target, event);
}

int COfflineThumbSizeCtrl::GetMaxSize() {
    COptions* options = OptionsOf(m_owner);
    return options ? options->GetThumbnailOptions().Lock()->m_maxDisplayThumbSize : 320;
}

void COfflineThumbSizeCtrl::ReadSize(int& width, int& height) {
    ThumbSize size{100, 75};
    if (COptions* options = OptionsOf(m_owner)) size = options->GetThumbnailOptions().Lock()->GetThumbSize(0);
    width = size.cx;
    height = size.cy;
}

void COfflineThumbSizeCtrl::WriteSize(int width) {
    if (COptions* options = OptionsOf(m_owner)) options->GetThumbnailOptions().Lock()->m_thumbWidth = width;
}

// The fields keep the size as given, while the slider position is limited: with a maximum of 320,
// a width of 400 puts the slider at 320. No event goes to the target.
void COfflineThumbSizeCtrl::SetDisplayedSize(int width, int height) {
    m_width = width;
    m_height = height;
    ShowSize(std::min(std::max(width, GetMinSize()), GetMaxSize()));
}
