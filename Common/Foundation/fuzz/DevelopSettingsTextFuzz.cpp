// libFuzzer target for the develop-settings text reader. The input is read twice:
// as a defaults file (UTF-16LE after its byte-order mark) and as UTF-8 settings
// text; each text is searched, a string value copied into a short buffer and
// the cropped size changed.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Foundation/DevelopSettingsText.h"
#include "FuzzCheck.h"
#include "Win/TextCodec.h"

namespace {

constexpr const wchar_t* kStringTag = L"<string id=\"Name\">";

void Exercise(const std::wstring& text, size_t bufferSize) {
    CDevelopSettingsText settings(text.c_str());
    int width = 0, height = 0;
    settings.GetCroppedSize(width, height);
    settings.GetIntFromText(text.c_str(), CDevelopSettingsText::kHeightTag);

    std::wstring value;
    const int found = settings.GetString(kStringTag, value);
    auto buffer = std::make_unique<wchar_t[]>(bufferSize);
    const int copied = settings.GetStringFromText(text.c_str(), kStringTag, buffer.get(), bufferSize);
    // Both read the same text, cut at its first null.
    FuzzCheck(copied ? value == buffer.get() : buffer[0] == 0, "copied string differs from the value");
    FuzzCheck(copied == (found && value.size() < bufferSize), "string copied although it does not fit, or refused");

    settings.SetCroppedSize(640, 480);
    settings.GetCroppedSize(width, height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t bufferSize = size ? data[0] % 16 + 1 : 1;
    Exercise(win::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size)), bufferSize);

    const int fd = memfd_create("defaults", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (write(fd, data, size) == static_cast<ssize_t>(size)) {
        CDevelopSettingsText settings;
        const std::wstring path = L"/proc/self/fd/" + std::to_wstring(fd);
        Exercise(settings.LoadDefaultsFile(path.c_str(), nullptr), bufferSize);
    }
    close(fd);
    return 0;
}
