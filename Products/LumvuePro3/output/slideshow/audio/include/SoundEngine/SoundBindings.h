// The two process-wide bindings of the sound engine, each with a signed use count: the sound
// output and capture of the media layer (in place of the system's sound library) and our RIFF
// file code (in place of the system's multimedia file functions). Every Load is balanced by one
// Release; the Release that brings the count from 1 to 0 unbinds.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Media/CaptureDevice.h"
#include "Media/PcmPlayer.h"
#include "Win/WinTypes.h"

// The use count and the binding state both bindings share.
class CLibraryBinding {
public:
    virtual ~CLibraryBinding() = default;
    // Raises the count; binds when not bound yet. A failed bind leaves the count raised: the caller
    // still releases.
    bool Load();
    // Lowers the count; true when this call unbound the library.
    bool Release();
    LONG UseCount() const;
    bool IsBound() const;

protected:
    virtual bool Bind() = 0;
    virtual void Unbind() = 0;

private:
    mutable std::mutex mutex_;
    LONG uses_ = 0;
    bool bound_ = false;
};

// Fails to bind when the media layer cannot start or no audio sink can be made.
class CDSoundBinding : public CLibraryBinding {
public:
    static CDSoundBinding& Instance();

    // The entry points, null while unbound.
    using CreateBufferFn = std::unique_ptr<media::CPcmPlayer> (*)(const WAVEFORMATEX&, uint32_t, std::string*);
    using CaptureCreateFn = std::unique_ptr<media::CCaptureDevice> (*)(const std::string&, std::string*);
    using CaptureEnumerateFn = std::vector<media::CaptureDeviceInfo> (*)();
    CreateBufferFn CreateBuffer = nullptr;
    CaptureCreateFn CaptureCreate = nullptr;
    CaptureEnumerateFn CaptureEnumerate = nullptr;

protected:
    bool Bind() override;
    void Unbind() override;
};

// Our RIFF code is part of the program: binding always succeeds.
class CMmioBinding : public CLibraryBinding {
public:
    static CMmioBinding& Instance();

protected:
    bool Bind() override { return true; }
    void Unbind() override {}
};
