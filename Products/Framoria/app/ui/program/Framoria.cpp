// Framoria, the photo frame: pictures of a folder in translucent frames on the desktop, one
// running instance per user (docs/framoria.md).
#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/FileVersion.h"
#include "FramoriaAppUI/VitrelleApp.h"
#include "FramoriaWindowsUI/HideWnd.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

const LumvueVersionString kStrings[] = {
    {L"CompanyName", L"Vyk Systems"},   {L"ProductName", L"Lumvue Promavo"},
    {L"InternalName", L"Framoria"},     {L"FileDescription", L"Lumvue Pro photo frame"},
    {L"FileVersion", L"3.0.0.0"},       {L"ProductVersion", L"3.0.0.0"},
};
const LumvueVersionTranslation kTranslations[] = {{0x0409, 1200, kStrings, DWORD(std::size(kStrings))}};
const LumvueVersionData kVersion = {
    sizeof(LumvueVersionData),
    {VS_FFI_SIGNATURE, 0x10000, 0x00030000, 0, 0x00030000, 0, 0x3F, 0, 0x40004, 1, 0, 0, 0},
    kTranslations,
    1};

fs::path ProgramPath(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::absolute(argv0) : self;
}

}  // namespace

LUMVUE_EXPORT_VERSION(kVersion)

int main(int argc, char** argv) {
    std::vector<std::wstring> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(win::Utf8ToWide(argv[i]));
    // The toolkit sees no argument: "/kill" and the others are ours.
    int toolkitArgc = 1;
    RegisterFramoriaWindows();
    return RunFramoria(arguments, ProgramPath(argv[0]), toolkitArgc, argv);
}
