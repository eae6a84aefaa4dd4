/*
 * Compares the desktop's default applications with a list of MIME types and desktop entries read
 * from an XML file, and sets them through GIO once the user agrees. Both entry points follow the
 * same path: check the arguments and the viewer, read the list, ask once for all types, then write
 * the defaults. The automatic one asks only about types that currently open with something else,
 * while the requested one offers the whole list.
 */
#include "Shell/Associations.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "Win/TextCodec.h"
#include "XmlBind/XmlBind.h"

namespace shell {

// Elements other than Type are skipped, but one incomplete Type fails the whole read. Entries
// found before it are still in out then, so the list counts only when the answer is true.
bool ReadAssociationDescription(const std::filesystem::path& file, AssociationDescription& out, std::wstring& error) {
    out.types.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) return error = win::Utf8ToWide(file.string()) + L": cannot be opened", false;
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::unique_ptr<XmlBind::Element> root;
    if (XmlBind::Read(bytes.data(), bytes.size(), root, error) != XmlBind::ReadError::None) return false;
    if (root->name != L"Associations") return error = L"the root is not Associations", false;
    for (const auto& type : root->children) {
        if (type->name != L"Type") continue;
        std::string mime, desktop;
        for (const auto& [name, value] : type->attributes) {
            if (name == L"mime") mime = win::WideToUtf8(value);
            if (name == L"desktop") desktop = win::WideToUtf8(value);
        }
        if (mime.empty() || desktop.empty()) return error = L"a Type without mime or desktop", false;
        out.types.emplace_back(std::move(mime), std::move(desktop));
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> FindForeignDefaults(const AssociationDescription& description) {
    std::vector<std::pair<std::string, std::string>> foreign;
    for (const auto& [mime, desktop] : description.types) {
        GAppInfo* current = g_app_info_get_default_for_type(mime.c_str(), FALSE);
        const char* id = current ? g_app_info_get_id(current) : nullptr;
        // A type without a default counts as foreign too. The id belongs to current, so it is
        // compared before the unref.
        if (!id || desktop != id) foreign.emplace_back(mime, desktop);
        if (current) g_object_unref(current);
    }
    return foreign;
}

namespace {

// Asks about `types` once and, on a yes, makes each one's desktop entry its default. 0 with `*flag`
// as the user left it; 1 when the question was cancelled.
int AskAndSetDefaults(const std::vector<std::pair<std::string, std::string>>& types, int* flag,
                      const AssociationQuestion& ask) {
    std::vector<std::string> mimeTypes;
    for (const auto& entry : types) mimeTypes.push_back(entry.first);
    bool keepChecking = *flag != 0;
    const AssociationAnswer answer = ask(mimeTypes, keepChecking);
    // Leaves before the flag is written, so a cancelled question changes neither the defaults nor
    // the setting.
    if (answer == AssociationAnswer::Cancel) return 1;
    if (answer == AssociationAnswer::Yes) {
        for (const auto& [mime, desktop] : types) {
            GDesktopAppInfo* app = g_desktop_app_info_new(desktop.c_str());
            if (!app) continue;  // our entry is not installed: that type stays as it is
            GError* setError = nullptr;
            g_app_info_set_as_default_for_type(G_APP_INFO(app), mime.c_str(), &setError);
            // An error for one type is dropped and the loop goes on: 0 means that the question was
            // answered, not that each default was set.
            g_clear_error(&setError);
            g_object_unref(app);
        }
    }
    *flag = keepChecking ? 1 : 0;
    return 0;
}

bool ViewerRuns(const std::filesystem::path& viewerPath) {
    std::error_code ec;
    // The regular file test is needed because a folder can pass X_OK as well.
    return std::filesystem::is_regular_file(viewerPath, ec) && access(viewerPath.c_str(), X_OK) == 0;
}

}  // namespace

// Answers 0 after a yes or no, 1 when there was nothing to ask or the user cancelled, and 2 when
// the description cannot be read.
int VerifyAssociations(const std::filesystem::path& descriptionFile, int /*mode*/,
                       const std::filesystem::path& viewerPath, int* flag, const AssociationQuestion& ask) {
    if (!flag || !*flag || !ask) return 1;
    if (!ViewerRuns(viewerPath)) return 1;
    AssociationDescription description;
    std::wstring error;
    if (!ReadAssociationDescription(descriptionFile, description, error)) return 2;
    const auto foreign = FindForeignDefaults(description);
    if (foreign.empty()) return 1;
    return AskAndSetDefaults(foreign, flag, ask);
}

int PerformAssociations(const std::filesystem::path& descriptionFile, int /*mode*/,
                        const std::filesystem::path& viewerPath, int* flag, const AssociationQuestion& ask) {
    // A zero in the flag does not stop this one; it only becomes the initial state of the
    // keep-checking choice.
    if (!flag || !ask || !ViewerRuns(viewerPath)) return 1;
    AssociationDescription description;
    std::wstring error;
    if (!ReadAssociationDescription(descriptionFile, description, error)) return 2;
    if (description.types.empty()) return 1;
    // Asked for by the user: every type of the description, also those already ours.
    return AskAndSetDefaults(description.types, flag, ask);
}

}  // namespace shell
