// Glimvex, the fast viewer: one picture given on the command line, shown here or handed to the
// main program or to a fast viewer that runs already (docs/glimvex.md).
#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/FileVersion.h"
#include "GlimvexAppUI/SnapvuApp.h"
#include "Instance/Instance.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

const LumvueVersionString kStrings[] = {
    {L"CompanyName", L"Vyk Systems"},   {L"ProductName", L"Glimvex"},
    {L"InternalName", L"Glimvex"},      {L"FileDescription", L"Lumvue Pro fast viewer"},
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
    // Files are made absolute against the caller's folder: the main program runs in its own.
    std::error_code ec;
    const std::wstring folder = win::Utf8ToWide(fs::current_path(ec).string());
    std::vector<std::wstring> raw;
    for (int i = 1; i < argc; ++i) raw.push_back(win::Utf8ToWide(argv[i]));
    int toolkitArgc = 1;
    return RunGlimvex(instance::AbsoluteArguments(raw, folder), ProgramPath(argv[0]), toolkitArgc, argv);
}
