/*
 * Reads an argument list into switches and absolute file paths, and turns such a list into one
 * line of text and back for the hand-over between two starts. Building and splitting are a pair:
 * what one quotes or escapes, the other must undo, so that the receiving side parses the same
 * arguments. A change to the quoting in one needs the matching change in the other.
 */
#include "LumvueApp/CommandLine.h"

#include <string_view>

#include "Instance/Instance.h"
#include "Win/TextCodec.h"

namespace {

// The switch's name without its leading character, or empty when `arg` is no known switch.
std::wstring_view KnownName(const std::wstring& arg) { return instance::MainProgramSwitchName(arg); }

std::wstring Absolute(const std::wstring& path, const std::wstring& folder) { return instance::AbsolutePath(path, folder); }

// Escapes only the quote and the backslash, the two characters the splitter treats specially
// inside quotes: a"b becomes "a\"b".
std::wstring Quote(const std::wstring& arg) {
    std::wstring out = L"\"";
    for (wchar_t c : arg) {
        if (c == L'"' || c == L'\\') out += L'\\';
        out += c;
    }
    return out + L'"';
}

}  // namespace

CCommandLine ParseCommandLine(const std::vector<std::wstring>& args, const std::wstring& folder) {
    CCommandLine cl;
    bool switchesEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        // After "--" no name is looked up, so a file called like a switch can still be given.
        const std::wstring_view name = switchesEnded ? std::wstring_view() : KnownName(arg);
        // Not a known switch: it ends the switches, is noted as unknown, or is a file. Empty
        // arguments are dropped, and a lone "-" is too short to be an unknown switch.
        if (name.empty()) {
            if (!switchesEnded && arg == L"--") {
                switchesEnded = true;
            } else if (!switchesEnded && arg.size() > 1 && arg[0] == L'-') {
                cl.unknown.push_back(arg);  // "/" begins a path here, so only "-" marks an unknown switch
            } else if (!arg.empty()) {
                cl.files.push_back(Absolute(arg, folder));
            }
            continue;
        }
        cl.switches.push_back(arg);
        // The part after the prefix: "seq:random" gives "random", and "seq:" gives an empty text.
        auto valueOf = [&](std::wstring_view prefix) { return std::wstring(name.substr(prefix.size())); };
        // Names are compared with their case, since "V" and "v" set different fields.
        if (name == L"tray") cl.tray = true;
        else if (name == L"dde") cl.dde = true;
        else if (name == L"kill") cl.kill = true;
        else if (name == L"p") cl.print = true;
        else if (name == L"p!") cl.printNow = true;
        else if (name == L"sync") cl.sync = true;
        else if (name == L"fullscreen") cl.fullscreen = true;
        else if (name == L"ss") cl.slideShow = true;
        else if (name == L"ee") cl.ee = true;
        else if (name == L"s") cl.s = true;
        else if (name == L"V") cl.upperV = true;
        else if (name == L"v") cl.lowerV = true;
        else if (name.starts_with(L"seq:")) cl.sequence = valueOf(L"seq:");
        else if (name == L"add" || name == L"noadd") cl.add = name == L"add";
        else if (name == L"viewall" || name == L"noviewall") cl.viewAll = name == L"viewall";
        else if (name.starts_with(L"detect:")) cl.detect = valueOf(L"detect:");
        else if (name.starts_with(L"StiDevice:")) cl.stiDevice = valueOf(L"StiDevice:");
        else if (name.starts_with(L"StiEvent:")) cl.stiEvent = valueOf(L"StiEvent:");
        else if (name.starts_with(L"createnorrith:")) cl.createNorrith = valueOf(L"createnorrith:");
        else if (name == L"si") {
            // Set even when no file follows; the path then stays empty.
            cl.showItem = true;
            // Its file is the next argument, even one that looks like a switch.
            if (i + 1 < args.size() && !args[i + 1].empty()) cl.showItemPath = Absolute(args[++i], folder);
        }
    }
    return cl;
}

std::wstring BuildHandOverPayload(const std::vector<std::wstring>& args) {
    std::wstring text;
    bool previousWasSi = false;
    for (const auto& arg : args) {
        if (!text.empty()) text += L' ';
        const bool switchLike = instance::IsMainProgramSwitch(arg);
        // A switch goes unquoted only if it has no space, quote or backslash. The argument after
        // "si" is quoted in any case, because it is a file even when it looks like a switch.
        const bool plain = !previousWasSi && switchLike && arg.find_first_of(L" \"\\") == std::wstring::npos;
        text += plain ? arg : Quote(arg);
        previousWasSi = KnownName(arg) == L"si";
    }
    return L"[cmd-line(" + text + L")]";
}

bool SplitHandOverPayload(const std::wstring& payload, std::vector<std::wstring>& args) {
    constexpr std::wstring_view kHead = L"[cmd-line(", kTail = L")]";
    args.clear();
    // The length test also keeps the subtraction below from wrapping around.
    if (payload.size() < kHead.size() + kTail.size() || !payload.starts_with(kHead) || !payload.ends_with(kTail))
        return false;
    const std::wstring_view text =
        std::wstring_view(payload).substr(kHead.size(), payload.size() - kHead.size() - kTail.size());
    std::wstring current;
    // inToken is kept apart from the text so that "" yields an empty argument instead of nothing.
    bool inToken = false, quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (quoted) {
            if (c == L'\\') {
                // A backslash may only stand before a quote or another backslash; any other use,
                // or one at the end, rejects the payload.
                if (i + 1 >= text.size() || (text[i + 1] != L'"' && text[i + 1] != L'\\')) return false;
                current += text[++i];
            } else if (c == L'"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == L' ') {
            if (inToken) args.push_back(std::move(current));
            current.clear();
            inToken = false;
        } else {
            inToken = true;
            // Quotes may open in the middle of an argument: a"b c"d gives the single argument ab
            // cd.
            if (c == L'"') quoted = true;
            else current += c;
        }
    }
    // An unclosed quote fails the whole payload, though args may already hold the arguments before
    // it.
    if (quoted) return false;
    if (inToken) args.push_back(std::move(current));
    return true;
}
