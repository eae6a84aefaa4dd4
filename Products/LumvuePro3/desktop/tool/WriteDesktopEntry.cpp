// lumvue-desktop-entry <plug-in folder> <source entry> <written entry> <program>: writes the
// desktop entry of an installed program: Exec and TryExec name the program by its absolute path
// (the prefix's bin/ need not be on the path), and, when the program opens files (its Exec has a
// field code for them), the MimeType line holds the source's own types (folders, say) and the type
// of every extension the decoder plug-ins' format records list, as the desktop's MIME database
// names it; a program that opens none (the photo frame) lists no types. The entry is replaced only once the new one is complete.
// Exit status 0 on success.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gio/gio.h>

#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// The MIME type the shared database gives a file of that extension; empty when it only guesses.
std::string TypeOfExtension(const std::string& extension) {
    gboolean uncertain = FALSE;
    gchar* type = g_content_type_guess(("picture." + extension).c_str(), nullptr, 0, &uncertain);
    std::string mime;
    if (type && !uncertain && !g_content_type_is_unknown(type)) {
        gchar* asMime = g_content_type_get_mime_type(type);
        if (asMime) mime = asMime;
        g_free(asMime);
    }
    g_free(type);
    return mime;
}

std::set<std::string> DecoderTypes(const fs::path& plugInFolder) {
    CPlugInManager manager;
    PlugInHostInfo host;
    host.maker = L"Vyk Systems";
    host.defaultFolders = false;
    std::set<std::string> types;
    if (!manager.Init(host, 1)) return types;
    manager.SetQuietMode();
    manager.AddPlugInFolder(win::Utf8ToWide(plugInFolder.string()).c_str());
    manager.LoadPlugIns();
    for (int d = 0; d < manager.GetDecoderCount(); ++d)
        for (const IDP_FormatInfo& format : manager.GetDecoder(d)->GetFormats())
            for (const char* ext = format.extensions; *ext && ext < format.extensions + sizeof format.extensions;
                 ext += std::strlen(ext) + 1)
                if (std::string mime = TypeOfExtension(ext); !mime.empty()) types.insert(mime);
    return types;
}

// A string value of an entry: a backslash is written as two.
std::string EscapedValue(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

// The program as the first word of Exec: quoted when it holds a blank or a reserved character,
// with '"', '`', '$' and '\\' escaped inside the quotes; '%' doubled (field codes); then escaped
// as a string value.
std::string QuotedForExec(const std::string& path) {
    std::string program;
    for (char c : path) program += c == '%' ? std::string("%%") : std::string(1, c);
    if (program.find_first_of(" \t\n\"'\\><~|&;$*?#()`") == std::string::npos) return EscapedValue(program);
    std::string quoted = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return EscapedValue(quoted + '"');
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: lumvue-desktop-entry <plug-in folder> <source entry> <written entry> <program>\n");
        return 2;
    }
    // The plug-in manager keeps its records in the settings store: a private one, thrown away.
    char scratch[] = "/tmp/lumvue-entry-XXXXXX";
    if (!::mkdtemp(scratch)) return 3;
    ::setenv("LUMVUE_REGISTRY_DIR", scratch, 1);
    const std::set<std::string> decoded = DecoderTypes(argv[1]);
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    const std::string program = argv[4];
    if (decoded.empty()) {
        std::fprintf(stderr, "lumvue-desktop-entry: the plug-ins in %s open no known file type\n", argv[1]);
        return 4;
    }

    std::ifstream in(argv[2]);
    if (!in) {
        std::fprintf(stderr, "lumvue-desktop-entry: cannot read %s\n", argv[2]);
        return 5;
    }
    std::ostringstream out;
    std::string line, own;
    bool opensFiles = false;
    while (std::getline(in, line)) {
        if (line.rfind("MimeType=", 0) == 0) {
            own = line.substr(9);
            continue;
        }
        if (line.rfind("Exec=", 0) == 0) {
            const size_t arguments = line.find(' ');
            for (const char* code : {"%f", "%F", "%u", "%U"})
                if (arguments != std::string::npos && line.find(code, arguments) != std::string::npos) opensFiles = true;
            out << "Exec=" << QuotedForExec(program) << (arguments == std::string::npos ? "" : line.substr(arguments)) << '\n';
            out << "TryExec=" << EscapedValue(program) << '\n';
            continue;
        }
        if (line.rfind("TryExec=", 0) == 0) continue;
        out << line << '\n';
    }
    if (opensFiles) {
        std::set<std::string> types = decoded;
        std::istringstream listed(own);
        for (std::string type; std::getline(listed, type, ';');)
            if (!type.empty()) types.insert(type);
        out << "MimeType=";
        for (const std::string& type : types) out << type << ';';
        out << '\n';
    }

    const fs::path target = argv[3];
    fs::create_directories(target.parent_path(), ignored);
    std::error_code written;
    return WriteFileAtomically(target, out.str(), written) ? 0 : 6;
}
