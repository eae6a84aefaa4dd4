/*
 * Turns starting at login on and off by writing or removing a desktop entry in the autostart
 * folder, and reads the command back from it. The file is the only state: each query parses it
 * anew. Writing quotes each argument and then escapes the whole value; reading must undo this in
 * reverse, first the escapes and then the quotes.
 */
#include "Shell/Autostart.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Shell/Folders.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace shell {
namespace {

// One of these in an argument forces quotes around it. The percent sign is not among them, as
// doubling alone covers it.
constexpr const char* kReserved = " \t\n\"'\\><~|&;$*?#()`";
constexpr size_t kMaxEntryBytes = 64 * 1024;

fs::path EntryFile(const AutostartEntry& entry) { return fs::path(win::WideToUtf8(AutostartEntryPath(entry))); }

// The string escapes of desktop-entry values.
std::string EscapeValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    // ReadEntry strips blanks after the equals sign, so a leading one must be written as an
    // escape. One is enough, since the stripping stops at the backslash.
    if (!out.empty() && out[0] == ' ') out.replace(0, 1, "\\s");
    return out;
}

std::string UnescapeValue(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and stays as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            // An unknown escape keeps both of its characters.
            default: out += '\\', out += text[i];
        }
    }
    return out;
}

// The keys of the [Desktop Entry] group that we use; false when the file is missing.
bool ReadEntry(const AutostartEntry& entry, std::string& exec, bool& hidden) {
    std::ifstream in(EntryFile(entry), std::ios::binary);
    if (!in) return false;
    std::string line;
    bool inGroup = false;
    size_t total = 0;
    exec.clear();
    hidden = false;
    while (std::getline(in, line)) {
        total += line.size() + 1;
        // Reading stops at the limit without failing; keys found up to there still count.
        if (total > kMaxEntryBytes) break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // Any other group header switches the keys off again, so an Exec of a later group
            // cannot replace ours.
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inGroup) continue;
        // Only the first equals sign divides, so Exec=app --a=b yields the value app --a=b.
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        while (!value.empty() && value[0] == ' ') value.erase(0, 1);
        if (key == "Exec") exec = UnescapeValue(value);
        else if (key == "Hidden") hidden = value == "true";
    }
    return true;
}

}  // namespace

std::wstring AutostartEntryPath(const AutostartEntry& entry) {
    return ConfigHome() + L"/autostart/" + win::Utf8ToWide(entry.file);
}

// The argument 50% $x first becomes 50%% $x and then, for its blank and dollar sign, "50%% \$x".
// An empty argument becomes a pair of quotes, or it would vanish when the line is split.
std::string QuoteExecArgument(const std::string& argument) {
    std::string doubled;
    for (char c : argument) {
        doubled += c;
        if (c == '%') doubled += '%';
    }
    if (!doubled.empty() && doubled.find_first_of(kReserved) == std::string::npos) return doubled;
    std::string out = "\"";
    for (char c : doubled) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

bool SplitExec(const std::string& exec, std::vector<std::string>& argv) {
    argv.clear();
    std::string current;
    // inArgument is kept apart from the text so that an empty pair of quotes still yields an
    // argument: a "b c" "" splits into a, b c and an empty string.
    bool inArgument = false, quoted = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        if (quoted) {
            // Within quotes a backslash escapes only these four characters; before others it is an
            // ordinary character.
            if (c == '\\' && i + 1 < exec.size() && std::strchr("\"`$\\", exec[i + 1])) {
                current += exec[++i];
            } else if (c == '"') {
                quoted = false;
            } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
                current += exec[++i];
            } else {
                current += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inArgument) argv.push_back(std::move(current));
            current.clear();
            inArgument = false;
        } else {
            inArgument = true;
            if (c == '"') quoted = true;
            else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') current += exec[++i];
            else current += c;
        }
    }
    // An unclosed quote fails the split, though argv may already hold the arguments before it.
    if (quoted) return false;
    if (inArgument) argv.push_back(std::move(current));
    return true;
}

bool ReadAutostartCommand(std::vector<std::wstring>& argv, const AutostartEntry& entry) {
    argv.clear();
    std::string exec;
    bool hidden = false;
    std::vector<std::string> parts;
    // On false argv is left empty, because the parts are copied over only after all the tests have
    // passed.
    if (!ReadEntry(entry, exec, hidden) || hidden || !SplitExec(exec, parts) || parts.empty()) return false;
    for (const std::string& p : parts) argv.push_back(win::Utf8ToWide(p));
    return true;
}

// Any entry that is not hidden and has a usable command counts, whichever program it names.
bool IsAutostartEnabled(const AutostartEntry& entry) {
    std::vector<std::wstring> argv;
    return ReadAutostartCommand(argv, entry);
}

bool EnableAutostart(const std::wstring& program, const std::vector<std::wstring>& arguments,
                     const AutostartEntry& entry) {
    std::string exec = QuoteExecArgument(win::WideToUtf8(program));
    for (const std::wstring& a : arguments) exec += " " + QuoteExecArgument(win::WideToUtf8(a));
    // The escaping comes after the quoting, so a backslash added by the quoting is doubled in the
    // file and comes back single before SplitExec sees it.
    std::string text = "[Desktop Entry]\nType=Application\nName=" + EscapeValue(entry.name) + "\nExec=" + EscapeValue(exec) +
                       "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
    std::error_code ec;
    fs::create_directories(EntryFile(entry).parent_path(), ec);
    return WriteFileAtomically(EntryFile(entry), text, ec);
}

bool DisableAutostart(const AutostartEntry& entry) {
    std::error_code ec;
    fs::remove(EntryFile(entry), ec);
    // Removing a file that is not there sets no error, so disabling twice also answers true.
    return !ec && !fs::exists(EntryFile(entry), ec);
}

}  // namespace shell
