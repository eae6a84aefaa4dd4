// LumvuePro3's command line: the switches it knows, its file arguments, and the text a second
// start hands over to the first ("[cmd-line(...)]").
#pragma once

#include <string>
#include <vector>

#include "Instance/Instance.h"

struct CCommandLine {
    bool tray = false, dde = false, kill = false, print = false, printNow = false, sync = false;
    bool fullscreen = false, slideShow = false, ee = false, s = false, upperV = false, lowerV = false;
    std::wstring sequence;  // "forward", "reverse" or "random" of "/seq:"
    std::wstring detect, stiDevice, stiEvent, createNorrith;
    bool showItem = false;         // "/si"
    std::wstring showItemPath;     // its file, absolute
    std::vector<std::wstring> files;  // absolute
    int add = -1, viewAll = -1;    // "-add"/"-noadd", "-viewall"/"-noviewall"; -1 when not given
    std::vector<std::wstring> switches;  // every switch met, in order (for the log)
    std::vector<std::wstring> unknown;   // unknown switches (logged, otherwise ignored)
};

// Parses `args` (without the program name). A relative file is made absolute against `folder`.
CCommandLine ParseCommandLine(const std::vector<std::wstring>& args, const std::wstring& folder);

using instance::AbsoluteArguments;

// "[cmd-line(<text>)]": switches as they stand, every other argument quoted.
std::wstring BuildHandOverPayload(const std::vector<std::wstring>& args);
// The arguments of a payload; false when it is not "[cmd-line(...)]" or its quoting is broken.
bool SplitHandOverPayload(const std::wstring& payload, std::vector<std::wstring>& args);
