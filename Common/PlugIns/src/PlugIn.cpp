/*
 * Carries the life of a plug-in shared by all kinds: loading its library on first use, calling its
 * entries under guard and unloading it. EnsureLoaded moves the state to Loaded or Failed and
 * Unload takes it back to Registered, both under loadLock_. The kind classes supply BindAndInit
 * and FreeAndUnbind for the steps that differ. A call through Gate first makes the plug-in ready,
 * then checks that the entry exists, and last runs it in Guarded, which turns an exception into
 * the fault code.
 */
#include "PlugIns/PlugIn.h"

#include <dlfcn.h>

#include <cwctype>
#include <exception>
#include <string>

#include "Foundation/Trace.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace {

std::wstring LastComponent(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Compares character by character after lowering the case, so names of different length are never
// equal.
bool FileNameEquals(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(wint_t(a[i])) != std::towlower(wint_t(b[i]))) return false;
    return true;
}

bool IsRawDecoderPlugIn(const PlugIn* plugIn) {
    return plugIn && FileNameEquals(plugIn->GetFileName(), L"ID_Pollisk.apl");
}

bool IsDngEncoderPlugIn(const PlugIn* plugIn) {
    return plugIn && FileNameEquals(plugIn->GetFileName(), L"Dravelin.apl");
}

// The file name is cut from path_, since the parameter has already been moved from; path_ must
// therefore be declared before fileName_.
PlugIn::PlugIn(CPlugInManager* manager, int kind, std::wstring path)
    : manager_(manager), kind_(kind), path_(std::move(path)), fileName_(LastComponent(path_)) {}

PlugIn::~PlugIn() = default;

void* PlugIn::GetProcAddress(const char* name) const {
    return module_ ? ::dlsym(module_, name) : nullptr;
}

// Leaves module_ null while the state says Loaded. EnsureLoaded then succeeds at once,
// GetProcAddress finds nothing, and Unload leaves the plug-in as it is.
void PlugIn::MarkLoadedInMemory(std::string name) {
    name_ = std::move(name);
    state_ = PlugInState::Loaded;
}

int32_t PlugIn::EnsureLoaded() {
    std::lock_guard<std::mutex> hold(loadLock_);
    if (state_ == PlugInState::Loaded) return 0;
    // A file that failed to load is not tried again on every call; Unload resets it.
    if (!enabled_ || quarantined_ || state_ == PlugInState::Failed) return FaultCode();
    // RTLD_NODELETE: objects the plug-in made (metadata items) stay valid after unloading.
    const std::string path = win::WideToUtf8(path_);
    // The file may have changed since it was scanned, or have been named outside a scanned folder.
    if (const std::string why = PlugInFileRefusal(path); !why.empty()) {
        DebugTrace(L"[PlugIn.cpp] %ls is refused: %s\n", path_.c_str(), why.c_str());
        state_ = PlugInState::Failed;
        return FaultCode();
    }
    if (!IsLoadablePlugInFile(path)) {
        DebugTrace(L"[PlugIn.cpp] %ls is not a loadable plug-in library\n", path_.c_str());
        state_ = PlugInState::Failed;
        return FaultCode();
    }
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a later call;
    // RTLD_LOCAL keeps the library's symbols from serving other libraries.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module) {
        // Reading dlerror also clears it, so it is read once and kept; a null result must not
        // reach the format string.
        const char* why = ::dlerror();
        DebugTrace(L"[PlugIn.cpp] cannot load %ls: %s\n", path_.c_str(), why ? why : "?");
        state_ = PlugInState::Failed;
        return FaultCode();
    }
    // Set before BindAndInit, because GetProcAddress answers null without a module.
    module_ = module;
    const int32_t result = BindAndInit();
    if (result != 0) {
        DebugTrace(L"[PlugIn.cpp] %ls did not initialise (%d)\n", path_.c_str(), result);
        // Comes before dlclose, as the plug-in's own Free entry is looked up and called in here.
        FreeAndUnbind();
        ::dlclose(module_);
        module_ = nullptr;
        state_ = PlugInState::Failed;
        return FaultCode();
    }
    state_ = PlugInState::Loaded;
    return 0;
}

void PlugIn::Unload() {
    std::lock_guard<std::mutex> hold(loadLock_);
    if (!module_) {
        // Only the failed state is reset, which lets the next EnsureLoaded try again; a quarantine
        // stays.
        if (state_ == PlugInState::Failed) state_ = PlugInState::Registered;
        return;  // plug-ins held in memory stay
    }
    if (state_ == PlugInState::Loaded) FreeAndUnbind();
    ::dlclose(module_);
    module_ = nullptr;
    state_ = PlugInState::Registered;
}

int32_t PlugIn::Guarded(const char* entryName, Thunk thunk, void* context) {
    calls_.fetch_add(1, std::memory_order_relaxed);
    // When the manager does not handle exceptions, they pass on to the caller and the journal gets
    // no mark.
    if (manager_ && !manager_->HandlesExceptions()) return thunk(context);
    // The call runs in the program: a crash in it leaves the plug-in's name in the journal.
    struct JournalMark {
        CrashJournal* journal;
        int slot;
        // Runs on a normal return and after a caught exception, once the fault has been reported.
        // A crash of the process skips it, so the entry stays behind.
        ~JournalMark() {
            if (journal) journal->Leave(slot);
        }
    } mark{manager_ ? &manager_->GetCrashJournal() : nullptr, -1};
    if (mark.journal) mark.slot = mark.journal->Enter(fileName_, FaultCode());
    try {
        return thunk(context);
    } catch (const std::exception& e) {
        if (manager_) manager_->ReportFault(this, entryName, e.what());
        else quarantined_ = true;
    } catch (...) {
        if (manager_) manager_->ReportFault(this, entryName, "unknown exception");
        else quarantined_ = true;
    }
    return FaultCode();
}

int32_t PlugIn::Ready() {
    if (!enabled_ || quarantined_) return FaultCode();
    if (state_ != PlugInState::Loaded && EnsureLoaded() != 0) return FaultCode();
    return 0;
}

// Ready must come before hasEntry, as entries are bound only while loading. The caller chooses the
// code for a missing entry, so it can be told apart from a fault.
int32_t PlugIn::Gate(const char* entryName, int32_t missing, HasEntry hasEntry, Thunk thunk, void* context) {
    if (int32_t r = Ready()) return r;
    if (!hasEntry(context)) return missing;
    return Guarded(entryName, thunk, context);
}

int32_t PlugIn::Help(PI_HWND parent, int32_t command, int32_t data) {
    using Fn = int32_t (*)(PI_HWND, int32_t, int32_t);
    // The entry is looked up by name on each call, which needs the module open, so loading cannot
    // be left to Call.
    if (int32_t r = Ready()) return r;
    auto fn = reinterpret_cast<Fn>(GetProcAddress((std::string(Prefix()) + "Help").c_str()));
    return Call(fn, "Help", [&](Fn f) { return f(parent, command, data); });
}

int32_t PlugIn::ShowPlugInDialog(PI_HWND parent) {
    using Fn = int32_t (*)(PI_HWND);
    if (int32_t r = Ready()) return r;
    auto fn = reinterpret_cast<Fn>(GetProcAddress((std::string(Prefix()) + "ShowPlugInDialog").c_str()));
    return Call(fn, "ShowPlugInDialog", [&](Fn f) { return f(parent); });
}

namespace {
std::atomic<PlugIn::OpenFromMemoryFn> g_openFromMemory{nullptr};
}

int32_t PlugIn::OpenFromMemory(const void* data, uint32_t size, SizeCallback sizeCallback, void* context,
                               CDIBPtr& picture) {
    // Read once, so the test and the call use the same pointer even if another thread sets a new
    // one in between.
    OpenFromMemoryFn fn = g_openFromMemory;
    return fn ? fn(data, size, sizeCallback, context, picture) : PI_E_NOT_SUPPORTED;
}

void PlugIn::SetOpenFromMemory(OpenFromMemoryFn fn) { g_openFromMemory = fn; }
