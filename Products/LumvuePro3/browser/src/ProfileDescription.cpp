#include "Browser/ProfileDescription.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cwchar>
#include <vector>

#include <lcms2.h>

#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"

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

// Opens `bytes` when the header's own size fits them: a cut file is malformed, not a shorter
// profile. Null otherwise.
cmsHPROFILE OpenChecked(cmsContext context, const uint8_t* bytes, size_t size) {
    if (!context || !bytes || size < 132 || size > kMaxDescribedProfileBytes) return nullptr;  // header and tag count
    win::ByteCursor header(bytes, size, win::ByteOrder::Big);
    const auto declared = header.u32();
    if (!declared || *declared < 132 || *declared > size) return nullptr;
    return cmsOpenProfileFromMemTHR(context, bytes, cmsUInt32Number(*declared));
}

// One text of the tag table, English first; false when the profile has no such tag. Most texts
// fit the first buffer; a longer one is asked for its size.
bool InfoText(cmsHPROFILE profile, cmsInfoType type, std::wstring& text) {
    text.clear();
    wchar_t small[256];
    const cmsUInt32Number got = cmsGetProfileInfo(profile, type, "en", "US", small, sizeof small);
    if (got < sizeof(wchar_t)) return false;
    if (got < sizeof small) {
        text.assign(small, wcsnlen(small, got / sizeof(wchar_t)));
        return true;
    }
    const cmsUInt32Number needed = cmsGetProfileInfo(profile, type, "en", "US", nullptr, 0);
    if (needed < sizeof(wchar_t) || needed > (1u << 20)) return false;
    std::vector<wchar_t> buffer(needed / sizeof(wchar_t) + 1, L'\0');
    if (!cmsGetProfileInfo(profile, type, "en", "US", buffer.data(), cmsUInt32Number(buffer.size() * sizeof(wchar_t))))
        return false;
    text.assign(buffer.data());
    return true;
}

}  // namespace

bool ReadProfileDescription(const uint8_t* bytes, size_t size, std::wstring& text) {
    text.clear();
    QuietContext context;
    Profile profile(OpenChecked(context.handle, bytes, size));
    if (!profile.handle || !InfoText(profile.handle, cmsInfoDescription, text)) return false;
    if (text.size() > kMaxProfileDescription) text.resize(kMaxProfileDescription);
    return !text.empty();
}

namespace {

void FillInfo(cmsHPROFILE profile, ProfileInfo& info) {
    info.hasDescription = InfoText(profile, cmsInfoDescription, info.description);
    info.hasManufacturer = InfoText(profile, cmsInfoManufacturer, info.manufacturer);
    info.hasModel = InfoText(profile, cmsInfoModel, info.model);
    info.intent = cmsGetHeaderRenderingIntent(profile);
    info.deviceClass = uint32_t(cmsGetDeviceClass(profile));
    info.colorSpace = uint32_t(cmsGetColorSpace(profile));
}

}  // namespace

bool ReadProfileInfo(const uint8_t* bytes, size_t size, ProfileInfo& info) {
    info = ProfileInfo{};
    QuietContext context;
    Profile profile(OpenChecked(context.handle, bytes, size));
    if (!profile.handle) return false;
    FillInfo(profile.handle, info);
    return true;
}

bool ReadProfileFile(const std::wstring& path, std::vector<uint8_t>& bytes, size_t cap) {
    bytes.clear();
    const int fd = ::open(win::WideToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && uint64_t(info.st_size) <= cap;
    if (ok) {
        bytes.resize(size_t(info.st_size));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            ok = got > 0;
            if (ok) done += size_t(got);
        }
    }
    ::close(fd);
    if (!ok) bytes.clear();
    return ok;
}

bool ReadProfileInfo(const std::wstring& path, ProfileInfo& info) {
    info = ProfileInfo{};
    // The same checks as for bytes, on the file's header and size: Little CMS then reads the tag
    // table and the few tags asked for from the same stream, not the whole file (a page lists
    // every profile). Never a FIFO or a device.
    static thread_local QuietContext context;
    if (!context.handle) return false;
    const int fd = ::open(win::WideToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    uint8_t header[4];
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 132 &&
              uint64_t(st.st_size) <= kMaxDescribedProfileBytes && ::pread(fd, header, sizeof header, 0) == 4;
    if (ok) {
        win::ByteCursor cursor(header, sizeof header, win::ByteOrder::Big);
        const auto declared = cursor.u32();
        ok = declared && *declared >= 132 && *declared <= uint64_t(st.st_size);
    }
    FILE* stream = ok ? ::fdopen(fd, "rb") : nullptr;
    if (!stream) {
        ::close(fd);
        return false;
    }
    // The profile owns the stream from here and closes it with itself.
    Profile profile(cmsOpenProfileFromStreamTHR(context.handle, stream, "r"));
    if (!profile.handle) return false;
    FillInfo(profile.handle, info);
    return true;
}
