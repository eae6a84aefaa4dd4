// libFuzzer target for the develop-settings text reader. The input is read twice:
// as a defaults file (UTF-16LE after its byte-order mark) and as UTF-8 settings
// text; every getter runs over each text, a string value is copied into a short
// buffer, and values (one of them taken from the input) are written and read back.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/DevelopSettingsText.h"
#include "FuzzCheck.h"
#include "Win/TextCodec.h"

namespace {

constexpr const wchar_t* kStringTag = L"<string id=\"Name\">";

void Exercise(const std::wstring& text, size_t bufferSize) {
    CDevelopSettingsText settings(text.c_str());
    int width = 0, height = 0;
    settings.GetCroppedRotatedSize(width, height);
    settings.GetIntFromText(text.c_str(), CDevelopSettingsText::kHeightTag);
    settings.GetFloat(L"<float id=\"RedGamma\">");
    settings.GetFloatFromText(text.c_str(), L"<float id=\"Point0_X\">");
    std::vector<double> curve(CDevelopSettingsText::kResponseCurveSize);
    for (int expected : {1, 255, 256})
        settings.GetFloatArray(L"<float-array id=\"LCE-BrighteningResponseCurve\">", curve.data(), expected);
    settings.GetFloatArrayFromText(text.c_str(), L"<float-array id=\"A\">", curve.data(), 256);
    int temperature = 0, tint = 0, use = 0;
    settings.GetWhiteBalance(temperature, tint);
    settings.GetUseMultipliers();
    const std::wstring colorSpace = settings.GetColorSpace(use);
    int32_t curveSize[2] = {};
    settings.GetCurveControlSizeEx(curveSize);
    auto nodes = std::make_unique<DevelopCurveNodes>();
    settings.GetCurveNodesEx(*nodes);
    for (int32_t count : nodes->counts)
        FuzzCheck(count >= 0 && count <= DevelopCurveNodes::kMaxNodes, "curve node count outside its table");

    std::wstring value;
    const int found = settings.GetString(kStringTag, value);
    auto buffer = std::make_unique<wchar_t[]>(bufferSize);
    const int copied = settings.GetStringFromText(text.c_str(), kStringTag, buffer.get(), bufferSize);
    // Both read the same text, cut at its first null.
    FuzzCheck(copied ? value == buffer.get() : buffer[0] == 0, "copied string differs from the value");
    FuzzCheck(copied == (found && value.size() < bufferSize), "string copied although it does not fit, or refused");

    settings.SetCroppedRotatedSize(640, 480);
    settings.GetCroppedRotatedSize(width, height);
    // A value taken from the input, written as a new element, reads back as it was and leaves
    // the elements after it alone.
    std::wstring written = text.substr(0, std::min<size_t>(text.size(), 64));
    written = written.substr(0, written.find(L'\0'));
    const std::wstring before = settings.GetSettingsText();
    if (settings.AppendString(L"<string id=\"FuzzValue\">", written.c_str()) &&
        before.find(L"<string id=\"FuzzValue\">") == std::wstring::npos) {
        std::wstring back;
        FuzzCheck(settings.GetString(L"<string id=\"FuzzValue\">", back) == 1, "written string not found");
        FuzzCheck(back == (written.empty() ? L"(null)" : written), "written string reads back changed");
        FuzzCheck(settings.GetSettingsText().size() >= before.size(), "a write lost text");
    }
    settings.ResetGeometry();
    settings.SetCurveNodesEx(*nodes);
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
