/*
 * Hosts a window that a viewing plug-in makes for one file, and passes messages to it. ShowEntry
 * opens the entry's path as an Image and hands it to ShowItem, which finds a decoder by format,
 * asks it for a view, drops the old view and sends the new one its path. CanShow answers
 * beforehand from the extension, without making a window. m_plugIn, m_view and m_format are set
 * together in ShowItem and reset together in Clear. Keys reach the plug-in through an event
 * filter, and its clicks come back through Notify.
 */
#include "ViewerPanesUI/PlugInView.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <filesystem>

#include "Data/DirEntry.h"
#include "ImageDocument/Image.h"
#include "Options/BrowserOptions.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace {

// The media plug-in that takes the presentation messages.
constexpr const wchar_t* kMediaPlugIn = L"ID_Plendor.apl";

bool IsMediaPlugIn(const ID_PlugIn* plugIn) {
    const std::wstring name = std::filesystem::path(plugIn->GetFileName()).filename().wstring();
    // The lengths are compared first because std::equal reads as many characters from kMediaPlugIn
    // as name holds, and a longer name would run past its end.
    return name.size() == std::wcslen(kMediaPlugIn) &&
           std::equal(name.begin(), name.end(), kMediaPlugIn, [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

}  // namespace

CPlugInView::CPlugInView(wxWindow* parent, CBrowserOptions* options, bool previewMode)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN), m_options(options),
      m_previewMode(previewMode) {
    // The filter is offered the events of the whole application, so PreTranslate has to pick out
    // the keys that belong to this view.
    wxEvtHandler::AddFilter(&m_keyFilter);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        Resize();
    });
}

CPlugInView::~CPlugInView() {
    // wx holds a plain pointer to the filter, so it must come off the chain before m_keyFilter is
    // destroyed.
    wxEvtHandler::RemoveFilter(&m_keyFilter);
    Clear();
}

int CPlugInView::KeyFilter::FilterEvent(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    // These three types are sent as wxKeyEvent, which makes the cast below valid. Event_Processed
    // ends the handling, so a key the plug-in takes does not reach the focused window.
    if (type != wxEVT_KEY_DOWN && type != wxEVT_KEY_UP && type != wxEVT_CHAR) return Event_Skip;
    return m_view->PreTranslate(static_cast<wxKeyEvent&>(event)) ? Event_Processed : Event_Skip;
}

bool CPlugInView::PreTranslate(const wxKeyEvent& event) {
    if (!m_plugIn || !m_view || m_format < 0) return false;
    // Climbs from the window that got the key, so a key in a child of the plug-in's window counts
    // too. A key from elsewhere climbs to null and is left alone.
    auto* target = dynamic_cast<wxWindow*>(event.GetEventObject());
    while (target && target != m_view) target = target->GetParent();
    if (!target) return false;
    const wxEventType type = event.GetEventType();
    const uint32_t message = type == wxEVT_KEY_DOWN ? 0x100 : type == wxEVT_KEY_UP ? 0x101 : 0x102;
    const PI_Message record{m_view, message, uintptr_t(event.GetKeyCode()), intptr_t(event.GetModifiers())};
    return m_plugIn->PreTranslateMessage(m_view, &record) == 1;
}

int32_t CPlugInView::Notify(void* host, uint32_t message) {
    // ShowItem passed the host as a wxWindow pointer, so the void pointer must be turned back into
    // that type before the cast down.
    auto* self = dynamic_cast<CPlugInView*>(static_cast<wxWindow*>(host));
    wxWindow* parent = self ? self->GetParent() : nullptr;
    if (!parent || (message != 1230 && message != 1232)) return 0;
    auto* click = new wxMouseEvent(message == 1230 ? wxEVT_LEFT_DCLICK : wxEVT_MIDDLE_DCLICK);
    click->SetEventObject(parent);
    // The click is queued, so the parent handles it after the plug-in's call has returned and may
    // replace the view then. The queue takes ownership of the event.
    parent->GetEventHandler()->QueueEvent(click);
    return 1;
}

int32_t CPlugInView::Send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!m_plugIn || !m_view || !m_plugIn->HasViewMessage()) return 0;
    const PI_Message record{m_view, message, wParam, lParam};
    return m_plugIn->ViewMessage(m_view, &record);
}

// Returns 0 on success, a negative code of its own, or whatever non-zero result CreateView gave.
// The failures all return before Clear, so the previous view stays up.
int CPlugInView::ShowItem(Image& image) {
    CPlugInManager* manager = GetImagePlugInManager();
    const uint32_t format = image.GetFormatID();
    int index = -1;
    ID_PlugIn* plugIn = manager && format ? manager->FindDecoderByFormat(format, &index) : nullptr;
    if (!plugIn || index < 0) return -6;
    if (!(plugIn->GetFormats()[size_t(index)].flags & IDP_FORMAT_VIEW)) return -2;
    const IDP_SourceDescriptorW* source = image.GetSourceDescriptor();
    const std::wstring path = source && source->name ? source->name : L"";
    if (path.empty()) return -1;
    IDP_ViewCreate record{IDP_VIEW_RECORD_NOTIFY, format, static_cast<wxWindow*>(this), nullptr,
                          &CPlugInView::Notify};
    if (int32_t result = plugIn->CreateView(&record)) return result;
    if (!record.view) return -4;
    // The previous view goes before the new one is given its file.
    Clear();
    // These must be set after Clear, which would wipe them, and before the first Send, which
    // returns 0 without them.
    m_plugIn = plugIn;
    m_format = index;
    m_view = static_cast<wxWindow*>(record.view);
    m_path = path;
    if (IsMediaPlugIn(plugIn)) {
        Send(1229, 0, m_previewMode ? 0 : 1);
        // A pending reset outlives views of other plug-ins and is sent once, to the next media
        // view.
        if (m_resetPending) {
            m_resetPending = false;
            Send(1231, 0, 0);
        }
    }
    // A non-zero answer to the wide path makes the view get the path again as UTF-8. m_path is a
    // member, so its pointer outlasts the call, while narrow lives just until the end of this
    // block.
    if (Send(1029, 0, reinterpret_cast<intptr_t>(m_path.c_str()))) {
        const std::string narrow = win::WideToUtf8(m_path);
        Send(1025, 0, reinterpret_cast<intptr_t>(narrow.c_str()));
    }
    Resize();
    return 0;
}

int CPlugInView::ShowEntry(const DirEntryRefCountPtr& item) {
    if (!item) return -3;
    Image image(item->GetPath().c_str());
    const int result = ShowItem(image);
    // Set after ShowItem, because the Clear inside it empties m_item.
    if (result == 0) m_item = item;
    return result;
}

void CPlugInView::Clear() {
    if (m_view) m_view->Destroy();
    m_view = nullptr;
    m_plugIn = nullptr;
    m_format = -1;
    m_item = DirEntryRefCountPtr();
    m_path.clear();
}

bool CPlugInView::CanShowEntry(const DirEntryRefCountPtr& item) const {
    return item && CanShow(item->GetPath());
}

bool CPlugInView::CanShow(const std::wstring& path) const {
    if (m_previewMode && m_options && m_options->m_previewMCI == 0) return false;
    CPlugInManager* manager = GetImagePlugInManager();
    if (path.empty() || !manager) return false;
    // A folder (or a shortcut to one) is never a view's file, whatever its name says. The name
    // reaches the file system as UTF-8: a wide path would go through the locale, which cannot
    // always convert it.
    const std::filesystem::path file(win::WideToUtf8(path));
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as no
    // folder and goes on to the extension test.
    if (std::filesystem::is_directory(file, error)) return false;
    const std::wstring extension = win::Utf8ToWide(file.extension().string());
    // The extension includes its dot: ".tif" passes "tif" on, while a lone "." has length 1 and is
    // refused.
    if (extension.size() < 2) return false;
    const uint32_t format = manager->GetFormatByExtension(extension.c_str() + 1);
    int index = -1;
    ID_PlugIn* plugIn = format ? manager->FindDecoderByFormat(format, &index) : nullptr;
    return plugIn && index >= 0 && (plugIn->GetFormats()[size_t(index)].flags & IDP_FORMAT_VIEW);
}

void CPlugInView::Resize() {
    if (!m_view) return;
    const wxSize size = GetClientSize();
    int32_t client[2] = {size.x, size.y};
    int32_t rect[4] = {0, 0, 0, 0};
    // The plug-in gets the client size and a rectangle to fill in. If it answers non-zero, the
    // rectangle goes back to it after the window has its new size.
    const int32_t more = Send(1026, reinterpret_cast<uintptr_t>(client), reinterpret_cast<intptr_t>(rect));
    m_view->SetSize(0, 0, size.x, size.y);
    m_view->Show();
    if (more) Send(1027, 0, reinterpret_cast<intptr_t>(rect));
}
