// Our own TWAIN source manager. One entry, DSM_Entry, takes every request of the acquire
// connection; its data sources are the SANE scanners and, when a test installs one, the scripted
// test source. The manager and its sources are called on the user-interface thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Twain/TwainTypes.h"

extern "C" TW_UINT16 DSM_Entry(TW_IDENTITY* origin, TW_IDENTITY* dest, TW_UINT32 group, TW_UINT16 dat,
                               TW_UINT16 msg, TW_MEMREF data);

namespace twain {

class DataSource;
class SaneSource;

// The entry of the manager linked into the program.
DSMENTRYPROC LinkedEntry();

// A manager loaded from a shared library by path; the library stays loaded while this lives.
class LoadedManager {
public:
    // Empty (Entry() null) when the library or its DSM_Entry is missing.
    static LoadedManager Load(const std::filesystem::path& path);
    LoadedManager() = default;
    LoadedManager(LoadedManager&& other) noexcept;
    LoadedManager& operator=(LoadedManager&& other) noexcept;
    ~LoadedManager();
    DSMENTRYPROC Entry() const { return m_entry; }

private:
    void* m_module = nullptr;
    DSMENTRYPROC m_entry = nullptr;
};

// How the source's events reach the application window given at MSG_OPENDSM: the poster queues
// an event of `eventType` carrying the token on that window (from any thread). The window's event
// filter hands every event to MSG_PROCESSEVENT as a TW_WINMSG.
using EventPoster = void (*)(void* parent, uint32_t token);
void SetEventPoster(EventPoster poster, int32_t eventType);
int32_t SourceEventType();

// The dialog a SANE source shows for ShowUI 1; destroyed at MSG_DISABLEDS.
class ISourceDialog {
public:
    virtual ~ISourceDialog() = default;
};
using SourceDialogFactory = std::unique_ptr<ISourceDialog> (*)(SaneSource& source, void* parent);
void SetSourceDialogFactory(SourceDialogFactory factory);
SourceDialogFactory GetSourceDialogFactory();

// Sources besides SANE's: a test installs the scripted source through this (null removes it).
using SourceFactory = std::function<std::unique_ptr<DataSource>(const TW_IDENTITY& identity)>;
void SetExtraSource(const TW_IDENTITY& identity, SourceFactory factory);
// Whether the listing asks SANE for its scanners (on by default).
void UseSaneSources(bool use);

// The manager's state for tests: 1 closed, 3 opened.
int ManagerState();
// Closes every source and the manager whatever their states (tests end with it).
void ResetManager();

}  // namespace twain
