// The common part of a loaded plug-in of any kind, and the one guarded call gate through
// which every call into a plug-in passes.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "PlugInABI/PlugInCommon.h"

class CDIBPtr;
class CPlugInManager;

// Result of a call that never reached the plug-in.
enum class PlugInState : uint8_t { Registered, Loaded, Failed };

class PlugIn {
public:
    PlugIn(CPlugInManager* manager, int kind, std::wstring path);
    virtual ~PlugIn();
    PlugIn(const PlugIn&) = delete;
    PlugIn& operator=(const PlugIn&) = delete;

    int GetKind() const { return kind_; }
    const std::wstring& GetFilePath() const { return path_; }
    // The last path component.
    const std::wstring& GetFileName() const { return fileName_; }
    // The name from the plug-in's information record (UTF-8).
    const std::string& GetName() const { return name_; }
    bool IsLoaded() const { return state_ == PlugInState::Loaded; }
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsQuarantined() const { return quarantined_; }
    void SetQuarantined(bool quarantined) { quarantined_ = quarantined; }
    // Loaded, enabled and not quarantined.
    bool IsUsable() const { return IsLoaded() && enabled_ && !quarantined_; }
    // The module handle of the loaded file (null when not loaded or held in memory only).
    void* GetModuleHandle() const { return module_; }
    // An export of the loaded module by name; null when missing.
    void* GetProcAddress(const char* name) const;
    CPlugInManager* GetManager() const { return manager_; }

    // Loads the file (dlopen, Init, information records copied) when not loaded yet.
    // 0 on success, the kind's fault code otherwise.
    int32_t EnsureLoaded();
    // Frees the plug-in (its Free entry) and forgets its entry points. The module stays
    // mapped (RTLD_NODELETE) so objects it made stay valid.
    void Unload();

    // The kind's code for "not loaded, disabled, quarantined or faulted".
    virtual int32_t FaultCode() const = 0;
    // The kind's code for a missing entry point.
    virtual int32_t MissingCode() const { return PI_E_NOT_SUPPORTED; }
    // Help (parent, 1, 0), as every kind offers it.
    int32_t Help(PI_HWND parent, int32_t command = 1, int32_t data = 0);
    int32_t ShowPlugInDialog(PI_HWND parent);

    // The gate: every call into the plug-in's code passes here. Checks that the plug-in
    // is usable (loading it first when needed) and that the entry exists, runs the call,
    // and turns an escaping exception into the fault code and a quarantine mark.
    // `entryName` names the entry for the fault report.
    using Thunk = int32_t (*)(void* context);
    using HasEntry = bool (*)(void* context);
    int32_t Gate(const char* entryName, int32_t missing, HasEntry hasEntry, Thunk thunk, void* context);

    // Calls through the gate; `entry` is the field that holds the entry point, read after
    // the plug-in is loaded.
    template <class Fn, class C>
    int32_t Call(Fn& entry, const char* entryName, C&& call) {
        return CallWithMissing(entry, entryName, MissingCode(), static_cast<C&&>(call));
    }
    template <class Fn, class C>
    int32_t CallWithMissing(Fn& entry, const char* entryName, int32_t missing, C&& call) {
        struct Ctx {
            Fn* entry;
            C* call;
        };
        Ctx ctx{&entry, &call};
        return Gate(
            entryName, missing, [](void* c) -> bool { return *static_cast<Ctx*>(c)->entry != nullptr; },
            [](void* c) -> int32_t {
                auto* x = static_cast<Ctx*>(c);
                return (*x->call)(*x->entry);
            },
            &ctx);
    }
    // 0 when the plug-in is usable (loaded now if needed), else the fault code.
    int32_t Ready();

    // A plug-in whose information is held in memory (no module): built-in plug-ins and
    // tables of records. It counts as loaded; every entry is missing.
    void MarkLoadedInMemory(std::string name);

    // Opens an image held in memory and decodes its page 0 into `picture`. The size callback
    // (optional) answers whether that many bytes of the block are there yet. The image document
    // library installs the implementation; 0, or a negative code (-4 without it).
    using SizeCallback = int32_t (*)(void* context, uint32_t size, uint32_t* available);
    using OpenFromMemoryFn = int32_t (*)(const void* data, uint32_t size, SizeCallback sizeCallback, void* context,
                                         CDIBPtr& picture);
    static int32_t OpenFromMemory(const void* data, uint32_t size, SizeCallback sizeCallback, void* context,
                                  CDIBPtr& picture);
    static void SetOpenFromMemory(OpenFromMemoryFn fn);

    // The number of calls that reached the plug-in's code.
    uint64_t CallCount() const { return calls_.load(std::memory_order_relaxed); }

protected:
    // Resolves the kind's entries, calls its Init and copies its information.
    // 0 on success; otherwise the kind's fault code.
    virtual int32_t BindAndInit() = 0;
    // Calls the kind's Free entry and clears the entries.
    virtual void FreeAndUnbind() = 0;
    void SetName(std::string name) { name_ = std::move(name); }
    template <class F>
    void Bind(F& field, const char* name) {
        field = reinterpret_cast<F>(GetProcAddress(name));
    }
    // Calls an entry that reads the plug-in's information while it is being loaded.
    template <class Fn, class C>
    int32_t CallDuringLoad(Fn entry, const char* entryName, C&& call) {
        if (!entry) return FaultCode();
        struct Ctx {
            Fn entry;
            C* call;
        };
        Ctx ctx{entry, &call};
        return Guarded(entryName, [](void* c) -> int32_t {
            auto* x = static_cast<Ctx*>(c);
            return (*x->call)(x->entry);
        }, &ctx);
    }
    virtual const char* Prefix() const = 0;
    // Counts a call that reached the plug-in's code in a worker process.
    void CountCall() { calls_.fetch_add(1, std::memory_order_relaxed); }

    // Runs code of the plug-in outside the usability check (Init, information records),
    // still under the exception guard.
    int32_t Guarded(const char* entryName, Thunk thunk, void* context);

private:
    CPlugInManager* manager_;
    int kind_;
    std::wstring path_;
    std::wstring fileName_;
    std::string name_;
    void* module_ = nullptr;
    // Read by the gate without the load lock: calls come from several threads.
    std::atomic<PlugInState> state_{PlugInState::Registered};
    std::atomic<bool> enabled_{true};
    std::atomic<bool> quarantined_{false};
    std::mutex loadLock_;
    std::atomic<uint64_t> calls_{0};
};

// Whether a file name equals another, ignoring case (ASCII letters and beyond).
bool FileNameEquals(const std::wstring& a, const std::wstring& b);
// True for the RAW decoder's file "ID_Pollisk.apl" and the DNG writer "Dravelin.apl".
bool IsRawDecoderPlugIn(const PlugIn* plugIn);
bool IsDngEncoderPlugIn(const PlugIn* plugIn);
