/*
 * Finds a file's content type through GIO and opens the file with an application registered for
 * that type. RunShellVerb is the entry: it checks the path, picks the application by verb, and
 * turns the outcome into one of the kShellVerb codes. GRef drops the GObject references on every
 * return path.
 */
#include "Shell/ShellVerb.h"

#include <gio/gio.h>

#include <filesystem>
#include <memory>

#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace shell {

namespace {

template <class T>
struct GUnref {
    void operator()(T* p) const {
        if (p) g_object_unref(p);
    }
};
template <class T>
using GRef = std::unique_ptr<T, GUnref<T>>;

bool Launch(GAppInfo* app, const std::string& uri) {
    // A one-node list on the stack is enough for a single URI and needs no freeing; it borrows the
    // string for the length of the call.
    GList uris{const_cast<char*>(uri.c_str()), nullptr, nullptr};
    GError* error = nullptr;
    const bool done = g_app_info_launch_uris(app, &uris, nullptr, &error);
    if (error) g_error_free(error);
    return done;
}

// The first recommended application for the type that is not its default.
GAppInfo* SecondApplication(const std::string& type) {
    GRef<GAppInfo> chosen;
    GRef<GAppInfo> fallback(g_app_info_get_default_for_type(type.c_str(), FALSE));
    GList* list = g_app_info_get_recommended_for_type(type.c_str());
    for (GList* l = list; l; l = l->next) {
        auto* app = static_cast<GAppInfo*>(l->data);
        // The extra reference keeps the choice alive when the list is freed below; release then
        // hands it to the caller. With viewer and editor recommended and viewer the default,
        // editor is chosen; with no default, the first one is.
        if (!chosen && (!fallback || !g_app_info_equal(app, fallback.get()))) chosen.reset(G_APP_INFO(g_object_ref(app)));
    }
    g_list_free_full(list, g_object_unref);
    return chosen.release();
}

}  // namespace

std::string ContentTypeOf(const std::wstring& path) {
    const std::string bytes = win::WideToUtf8(path);
    GRef<GFile> file(g_file_new_for_path(bytes.c_str()));
    GError* error = nullptr;
    GRef<GFileInfo> info(g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE,
                                           nullptr, &error));
    if (error) g_error_free(error);
    const char* type = info ? g_file_info_get_content_type(info.get()) : nullptr;
    return type ? type : std::string();
}

int RunShellVerb(void*, const std::wstring& path, const std::wstring&, const std::wstring& verb) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(win::PathOfWide(path), ec)) return kShellVerbFailed;
    const std::string type = ContentTypeOf(path);
    if (type.empty()) return kShellVerbFailed;
    GRef<GAppInfo> app(verb == L"edit" ? SecondApplication(type) : g_app_info_get_default_for_type(type.c_str(), FALSE));
    // An edit also ends here when the default is the type's only application. A type that could be
    // run as a program is told apart from one that merely has no application.
    if (!app) return g_content_type_can_be_executable(type.c_str()) ? kShellVerbRefused : kShellVerbNoAssociation;
    GRef<GFile> file(g_file_new_for_path(win::WideToUtf8(path).c_str()));
    char* uri = g_file_get_uri(file.get());
    const bool done = Launch(app.get(), uri);
    g_free(uri);
    return done ? kShellVerbDone : kShellVerbFailed;
}

}  // namespace shell
