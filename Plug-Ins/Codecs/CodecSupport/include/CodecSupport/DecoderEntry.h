// What every image decoder's entry points share: opening a handle over the host's source bytes,
// reaching the object behind a handle under the guard, closing it, and the plug-in record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "CodecSupport/Guard.h"
#include "CodecSupport/Source.h"
#include "PlugInABI/DecoderPlugIn.h"

namespace codec {

// The name the host gave the source (UTF-8); empty when none.
std::string SourceName(const IDP_SourceDescriptorW* source);
std::string SourceName(const IDP_SourceDescriptorA* source);

// IDP_OpenImage[W]: checks the arguments, reads the source's bytes and hands them to
// `make(const SourceBytes&, std::unique_ptr<Handle>&)`, which answers a code. The handle goes to
// the host only on success; nothing thrown leaves.
template <class Handle, class Descriptor, class Make>
int32_t OpenHandle(bool initialised, const Descriptor* source, IDP_Handle* handle, Make make) {
    return Guard([&]() -> int32_t {
        if (!initialised) return PI_E_NOT_INITIALISED;
        if (!source || !handle) return PI_E_BAD_ARGUMENT;
        *handle = nullptr;
        SourceBytes bytes;
        if (int32_t r = ReadSource(source, bytes); r) return r;
        std::unique_ptr<Handle> made;
        if (int32_t r = make(bytes, made); r) return r;
        if (!made) return PI_E_FAILED;
        *handle = made.release();
        return PI_OK;
    });
}

// Runs `body(Handle&)` for a handle the host holds: PI_E_BAD_ARGUMENT for a null one.
template <class Handle, class Body>
int32_t WithHandle(IDP_Handle handle, Body body) {
    if (!handle) return PI_E_BAD_ARGUMENT;
    return Guard([&]() -> int32_t { return body(*static_cast<Handle*>(handle)); });
}

// IDP_CloseImage.
template <class Handle>
int32_t CloseHandle(IDP_Handle handle) {
    delete static_cast<Handle*>(handle);
    return PI_OK;
}

// The plug-in record that IDP_GetPlugInInfo answers.
void FillDecoderInfo(IDP_PlugInInfo& info, const char* name, uint32_t flags, const IDP_FormatInfo* formats,
                     uint32_t count);

// APL_GetVersion: every argument may be null.
int32_t AnswerVersion(uint32_t* major, uint32_t* minor, uint32_t* build, uint32_t* revision);

}  // namespace codec
