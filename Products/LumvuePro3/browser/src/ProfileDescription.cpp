#include "Browser/ProfileDescription.h"

#include <vector>

#include <lcms2.h>

#include "Win/ByteCursor.h"

namespace {

// Profiles here are untrusted bytes: a malformed one is an ordinary answer, never a log line.
void Quiet(cmsContext, cmsUInt32Number, const char*) {}

struct QuietContext {
    cmsContext handle = cmsCreateContext(nullptr, nullptr);
    QuietContext() {
        if (handle) cmsSetLogErrorHandlerTHR(handle, Quiet);
    }
    ~QuietContext() {
        if (handle) cmsDeleteContext(handle);
    }
};

struct Profile {
    cmsHPROFILE handle;
    explicit Profile(cmsHPROFILE h) : handle(h) {}
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
    ~Profile() {
        if (handle) cmsCloseProfile(handle);
    }
};

}  // namespace

bool ReadProfileDescription(const uint8_t* bytes, size_t size, std::wstring& text) {
    text.clear();
    if (!bytes || size < 132 || size > kMaxDescribedProfileBytes) return false;  // header and tag count
    // The header's own size must fit the bytes: a cut file is malformed, not a shorter profile.
    win::ByteCursor header(bytes, size, win::ByteOrder::Big);
    const auto declared = header.u32();
    if (!declared || *declared < 132 || *declared > size) return false;
    QuietContext context;
    if (!context.handle) return false;
    Profile profile(cmsOpenProfileFromMemTHR(context.handle, bytes, cmsUInt32Number(*declared)));
    if (!profile.handle) return false;
    const cmsUInt32Number needed = cmsGetProfileInfo(profile.handle, cmsInfoDescription, "en", "US", nullptr, 0);
    if (needed < sizeof(wchar_t) || needed > (1u << 20)) return false;
    std::vector<wchar_t> buffer(needed / sizeof(wchar_t) + 1, L'\0');
    if (!cmsGetProfileInfo(profile.handle, cmsInfoDescription, "en", "US", buffer.data(),
                           cmsUInt32Number(buffer.size() * sizeof(wchar_t))))
        return false;
    text.assign(buffer.data());
    if (text.size() > kMaxProfileDescription) text.resize(kMaxProfileDescription);
    return !text.empty();
}
