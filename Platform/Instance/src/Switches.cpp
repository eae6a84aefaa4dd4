/*
 * Recognises the main program's switches and rewrites a command line so that its file arguments no
 * longer depend on the current folder. AbsoluteArguments asks MainProgramSwitchName about each
 * argument, passes switches through and sends the rest to AbsolutePath.
 */
#include <array>
#include <filesystem>

#include "Instance/Instance.h"
#include "Win/TextCodec.h"

namespace instance {

namespace {

using namespace std::string_view_literals;

// Switches taken whole; the leading "/" may also be "-".
constexpr std::array kPlain = {L"tray"sv, L"dde"sv,  L"kill"sv, L"p"sv,  L"p!"sv, L"sync"sv, L"fullscreen"sv,
                               L"ss"sv,   L"ee"sv,   L"si"sv,   L"s"sv,  L"V"sv,  L"v"sv,    L"seq:forward"sv,
                               L"seq:reverse"sv, L"seq:random"sv, L"add"sv, L"noadd"sv, L"viewall"sv,
                               L"noviewall"sv};
// Switches followed by a value.
constexpr std::array kValued = {L"detect:"sv, L"StiDevice:"sv, L"StiEvent:"sv, L"createnorrith:"sv};

}  // namespace

// Case matters, and the result is a view into the argument, so it lives no longer than that does.
// A valued switch comes back with its value: "/detect:cam" gives "detect:cam".
std::wstring_view MainProgramSwitchName(std::wstring_view arg) {
    if (arg.empty() || (arg[0] != L'/' && arg[0] != L'-')) return {};
    const std::wstring_view name = arg.substr(1);
    for (auto plain : kPlain)
        if (name == plain) return name;
    for (auto valued : kValued)
        if (name.starts_with(valued)) return name;
    return {};
}

bool IsMainProgramSwitch(std::wstring_view arg) {
    return !MainProgramSwitchName(arg).empty() || (arg.size() > 1 && arg[0] == L'-');
}

// Paths go through UTF-8: a wide path would be converted by the C library's locale, which
// throws on any non-ASCII name under the "C" locale.
std::wstring AbsolutePath(const std::wstring& path, const std::wstring& folder) {
    std::filesystem::path p(win::WideToUtf8(path));
    // Normalising works on the text alone, without the disk: "../b.jpg" in "/home/u" becomes
    // "/home/b.jpg".
    if (p.is_relative()) p = std::filesystem::path(win::WideToUtf8(folder)) / p;
    return win::Utf8ToWide(p.lexically_normal().string());
}

std::vector<std::wstring> AbsoluteArguments(const std::vector<std::wstring>& args, const std::wstring& folder) {
    std::vector<std::wstring> out;
    bool switchesEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        // After "--" nothing is looked up as a switch any more, so a later "-x.jpg" is made
        // absolute as a file name.
        const std::wstring_view name = switchesEnded ? std::wstring_view() : MainProgramSwitchName(arg);
        if (!name.empty() || arg.empty() || (!switchesEnded && (arg == L"--" || (arg.size() > 1 && arg[0] == L'-')))) {
            switchesEnded = switchesEnded || arg == L"--";
            out.push_back(arg);
            // The argument after "si" is a path even if it looks like a switch: "-x.jpg" in
            // "/home/u" becomes "/home/u/-x.jpg". An empty one is left for the next turn, which
            // copies it unchanged.
            if (name == L"si" && i + 1 < args.size() && !args[i + 1].empty())
                out.push_back(AbsolutePath(args[++i], folder));
            continue;
        }
        out.push_back(AbsolutePath(arg, folder));
    }
    return out;
}

}  // namespace instance
