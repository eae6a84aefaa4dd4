/*
 * Offers the panes of loaded extension plug-ins as numbered commands and follows each pane's
 * window from opening to closing. CPaneExtensions::Build makes one CPaneInfo per pane, and later
 * calls find theirs by command number or window. Starting a pane hands the plug-in a copy of the
 * shared host callbacks and then takes a reference on it, which closing or destroying the
 * CPaneInfo gives back. New callbacks therefore reach only panes started after
 * SetPaneHostCallbacks.
 */
#include "PlugIns/PaneExtensions.h"

#include <mutex>

#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace {

std::mutex g_callbacksLock;
PXP_HostCallbacks g_callbacks{};

int32_t NotSupported(void*, void*, void*) { return PI_E_NOT_SUPPORTED; }

}  // namespace

void SetPaneHostCallbacks(const PXP_HostCallbacks& callbacks) {
    std::lock_guard<std::mutex> hold(g_callbacksLock);
    g_callbacks = callbacks;
}

// Registered window messages start at 0xC000; ours is the first the layer hands out.
uint32_t CPaneInfo::NotificationMessage() { return 0xC000u; }

// The order of the tests decides when several bits are set: 0x0C gives 1 because 0x08 is seen
// before 0x04, while 0x05 gives 2 because 0x04 is seen before 0x03. Flags with none of the tested
// bits, such as 0x40, give 0.
int CPaneInfo::PlacementFromFlags(uint32_t flags) {
    if (flags == 0 || (flags & 0x30) || (flags & 0x08)) return 1;
    if (flags & 0x04) return 2;
    if (flags & 0x03) return 1;
    return 0;
}

// Keeps a plain pointer without taking a reference, so the plug-in object must outlive this one.
// An index outside the pane table, negative ones included after the cast, leaves the header's
// defaults in place.
CPaneInfo::CPaneInfo(PX_PlugIn* plugIn, int paneIndex, uint16_t command)
    : plugIn_(plugIn), paneIndex_(paneIndex), command_(command) {
    const auto& panes = plugIn->GetPanes();
    if (size_t(paneIndex) < panes.size()) {
        placement_ = PlacementFromFlags(panes[size_t(paneIndex)].flags);
        iconIndex_ = panes[size_t(paneIndex)].iconIndex;
        value_ = panes[size_t(paneIndex)].value;
    }
}

CPaneInfo::~CPaneInfo() {
    if (window_) plugIn_->Release();
}

std::wstring CPaneInfo::GetPaneName() const {
    const auto& panes = plugIn_->GetPanes();
    return size_t(paneIndex_) < panes.size() ? win::Utf8ToWide(panes[size_t(paneIndex_)].name) : std::wstring();
}

// Starting an open pane again changes nothing and succeeds.
bool CPaneInfo::StartPane(void* hostContext, PI_HWND parent, IPaneWindowHost* host) {
    if (window_) return true;
    if (plugIn_->MakeReady() != 0) return false;
    PXP_StartInfo start{};
    start.magic = PXP_START_MAGIC;
    start.pane = paneIndex_;
    start.parent = parent;
    start.notifyMessage = NotificationMessage();
    {
        std::lock_guard<std::mutex> hold(g_callbacksLock);
        start.callbacks = g_callbacks;
    }
    // Empty slots get a stub, so the pane can call any slot without testing it for null.
    for (auto& slot : start.callbacks.slots)
        if (!slot) slot = NotSupported;
    start.hostContext = hostContext;
    // A success code without a window counts as failure, and no reference is taken, so there is
    // none to give back.
    if (plugIn_->StartPane(&start) != 0 || !start.window) return false;
    window_ = start.window;
    plugIn_->AddRef();
    if (host) host->FitToParent(window_, parent);
    return true;
}

// With no window or no host there is nobody to ask and the answer is yes. A first reply of 1 and a
// second of 0 keeps the pane open.
bool CPaneInfo::QueryClose(IPaneWindowHost* host) {
    if (!window_ || !host) return true;
    // 0 to "ask before closing?" lets the pane close; otherwise it decides.
    if (host->SendNotification(window_, NotificationMessage(), {8, PXP_NOTIFY_ASK_BEFORE_CLOSE}) == 0) return true;
    return host->SendNotification(window_, NotificationMessage(), {8, PXP_NOTIFY_MAY_CLOSE}) != 0;
}

bool CPaneInfo::ClosePane(IPaneWindowHost* host) {
    if (!window_ || !QueryClose(host)) return false;
    // The window goes first, because Release may unload the plug-in whose window it is. Clearing
    // window_ keeps the destructor from releasing a second time.
    if (host) host->DestroyWindow(window_);
    window_ = nullptr;
    plugIn_->Release();
    return true;
}

bool CPaneInfo::PreTranslateMessage(const PI_Message& message) {
    // Compared with exactly 1, so an error code from the call does not pass for a handled message.
    return window_ && plugIn_->PreTranslateMessage(window_, &message) == 1;
}

// Clearing the list destroys the old items, so pointers from GetAt or FindByCommand end here.
// Commands run on across plug-ins: with two panes in the first and one in the second they are
// kFirstCommand plus 0, 1 and 2.
void CPaneExtensions::Build(CPlugInManager& manager, void* hostContext) {
    items_.clear();
    hostContext_ = hostContext;
    for (int i = 0; i < manager.GetPaneCount(); ++i) {
        PX_PlugIn* p = manager.GetPane(i);
        if (!p || !p->IsLoaded()) continue;
        for (size_t pane = 0; pane < p->GetPanes().size(); ++pane)
            items_.push_back(std::make_unique<CPaneInfo>(p, int(pane), uint16_t(CPaneInfo::kFirstCommand + items_.size())));
    }
}

CPaneInfo* CPaneExtensions::GetAt(int index) const {
    return index >= 0 && size_t(index) < items_.size() ? items_[size_t(index)].get() : nullptr;
}

CPaneInfo* CPaneExtensions::FindByCommand(uint16_t command) const {
    for (const auto& item : items_)
        if (item->GetCommand() == command) return item.get();
    return nullptr;
}

bool CPaneExtensions::StartPaneByCommand(PI_HWND parent, uint16_t command) {
    CPaneInfo* item = FindByCommand(command);
    return item && item->StartPane(hostContext_, parent, host_);
}

PI_HWND CPaneExtensions::GetPaneWindowByCommand(uint16_t command) const {
    CPaneInfo* item = FindByCommand(command);
    return item ? item->GetPaneWindow() : nullptr;
}

bool CPaneExtensions::PreTranslatePaneMessage(const PI_Message& message) {
    for (const auto& item : items_)
        if (item->PreTranslateMessage(message)) return true;
    return false;
}

// Items that are not open hold a null window, so a null argument must match none of them.
bool CPaneExtensions::ClosePaneExtension(PI_HWND window) {
    for (const auto& item : items_)
        if (window && item->GetPaneWindow() == window) return item->ClosePane(host_);
    return false;
}

void CPaneExtensions::RefreshVisiblePanes() {
    if (!host_) return;
    for (const auto& item : items_)
        if (item->GetPaneWindow() && host_->IsWindowVisible(item->GetPaneWindow()))
            host_->SendNotification(item->GetPaneWindow(), CPaneInfo::NotificationMessage(), {8, PXP_NOTIFY_REFRESH});
}
