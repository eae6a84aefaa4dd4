// libFuzzer target for the develop-settings text reader. The input is read twice:
// as a defaults file (UTF-16LE after its byte-order mark) and as UTF-8 settings
// text; each text is searched, a string value copied into a short buffer and
// the cropped size changed.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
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

    // The reader takes only files inside a profile folder: the input goes into one of its own.
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made =
            std::filesystem::temp_directory_path() / ("develop-settings-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made / "RAW Defaults");
        return made;
    }();
    {
        std::ofstream out(folder / "RAW Defaults" / "input.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    CDevelopSettingsText settings;
    Exercise(settings.LoadDefaultsFile(L"input.xml", folder.wstring().c_str()), bufferSize);
    return 0;
}
