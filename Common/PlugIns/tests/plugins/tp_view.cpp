// Test view plug-in: files starting with "TVW" are its format, shown in a window of its own.
// The view keeps what the host told it in its window name
// ("wide|narrow|views alive when the file came", then " pre:<message>:<key>" for each key offered
// to IDP_PreTranslateMessage and " key:<key>" for each key down the window itself saw) and
// reports a double-click through the notify callback. It takes F5 key downs before its window,
// keeps the mode the host sets (1234) and answers it (1235). Its files are also named ".ogv", a
// film's name, for the host's rules on sounds and films. Built with the toolkit, since its view is
// a child window of the host's.
#include <cstring>
#include <string>

#include <wx/window.h>

#include "PlugInABI/PlugInABI.h"

namespace {

const IDP_FormatInfo kFormats[] = {
    {IDP_CAP_FORMATS | IDP_FORMAT_VIEW, PI_FORMAT_ID('T', 'V', 'W', 0), "Test view", "TVW", "tvw\0ogv\0", -1, 0},
};
const IDP_PlugInInfo kInfo = {0, PI_INFO_VERSION, "Test view", IDP_CAP_FORMATS, 1, kFormats};

int g_alive = 0;

class View : public wxWindow {
public:
    View(wxWindow* parent, IDP_ViewNotify notify) : wxWindow(parent, wxID_ANY), notify_(notify) {
        ++g_alive;
        Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) {
            if (notify_) notify_(GetParent(), 1230);
        });
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { Note(" key:" + std::to_string(e.GetKeyCode())); });
    }
    void Note(const std::string& text) { SetName(GetName() + text); }
    ~View() override { --g_alive; }
    std::string wide, narrow;
    int aliveAtFile = 0;
    int32_t mode = 0;

private:
    IDP_ViewNotify notify_;
};

bool Starts(const IDP_SourceDescriptorW* s, const char* mark) {
    const size_t n = std::strlen(mark);
    return s && s->data && s->totalSize >= n && std::memcmp(s->data, mark, n) == 0;
}

struct Image {};

}  // namespace

PI_EXPORT int32_t IDP_Init(const PI_InitInfo* init) { return init && init->size == sizeof(PI_InitInfo) ? 0 : PI_E_WRONG_SIZE; }
PI_EXPORT int32_t IDP_Free(void) { return 0; }
PI_EXPORT int32_t IDP_GetPlugInInfo(const IDP_PlugInInfo** info) {
    *info = &kInfo;
    return 0;
}
PI_EXPORT int32_t IDP_OpenImageW(const IDP_SourceDescriptorW* source, IDP_Handle* handle) {
    if (!Starts(source, "TVW")) return PI_E_NOT_THIS_FORMAT;
    *handle = new Image;
    return 0;
}
PI_EXPORT int32_t IDP_CloseImage(IDP_Handle handle) {
    delete static_cast<Image*>(handle);
    return 0;
}
PI_EXPORT int32_t IDP_GetImageInfo(IDP_Handle, IDP_ImageInfo* info) {
    std::memset(info, 0, sizeof *info);
    info->formatId = kFormats[0].formatId;
    info->width = info->height = 1;
    info->pageCount = 1;
    return 0;
}
PI_EXPORT int32_t IDP_CreateView(IDP_ViewCreate* record) {
    if (!record || record->value != IDP_VIEW_RECORD_NOTIFY || !record->parent) return PI_E_WRONG_SIZE;
    record->view = new View(static_cast<wxWindow*>(record->parent), record->notify);
    return 0;
}
PI_EXPORT int32_t IDP_PreTranslateMessage(PI_HWND view, const PI_Message* message) {
    static_cast<View*>(view)->Note(" pre:" + std::to_string(message->message) + ":" + std::to_string(message->wParam));
    return message->message == 0x100 && message->wParam == WXK_F5 ? 1 : 0;
}
PI_EXPORT int32_t IDP_ViewMessage(PI_HWND view, const PI_Message* message) {
    auto* v = static_cast<View*>(view);
    switch (message->message) {
    case 1029: {
        const std::wstring path(reinterpret_cast<const wchar_t*>(message->lParam));
        v->wide = wxString(path).ToStdString(wxConvUTF8);
        v->aliveAtFile = g_alive;
        return 1;  // the narrow path too, please
    }
    case 1025:
        v->narrow = reinterpret_cast<const char*>(message->lParam);
        v->SetName(v->wide + "|" + v->narrow + "|" + std::to_string(v->aliveAtFile));
        return 1;
    case 1234: v->mode = int32_t(message->lParam); return 1;
    case 1235: *reinterpret_cast<int32_t*>(message->wParam) = v->mode; return 1;
    default:
        return 0;
    }
}
