// Test command extension with several commands; it remembers the last invoke record. Built once
// more with TP_COMMAND_ACQUIRE, it also places a command in the Acquire menu.
#include <cstring>
#include <string>
#include <vector>

#include "PlugInABI/PlugInABI.h"

namespace {

// Builds a static command table, publishes it through g_info in CXP_Init, and records each
// invocation in g_seen for TP_LastInvoke to read back. CXP_Init must run before the information
// query is of use, since g_info is all zero until then. The globals have no locking, so calls must
// not overlap.
CXP_CommandInfo Command(uint32_t flags, const char* name, uint32_t placement, uint32_t hostValue) {
    CXP_CommandInfo c{};
    c.flags = flags;
    c.availability = 0x5;
    c.formatTags[0] = PI_FORMAT_ID('J', 'P', 'G', 0);
    std::strncpy(c.menuText, name, sizeof c.menuText - 1);
    std::strncpy(c.name, name, sizeof c.name - 1);
    c.hostValue = hostValue;
    std::strncpy(c.shortName, "short", sizeof c.shortName - 1);
    c.placement = placement;
    return c;
}

// CXP_Init reaches "Short" by index 2, so new commands belong after it.
std::vector<CXP_CommandInfo> g_commands = {
    Command(CXP_COMMAND_FULL, "First", 0x40, 11),
    Command(CXP_COMMAND_FULL, "Second", 0x4, 12),
    Command(0, "Short", 0x8, 13),  // short form: the host must not read the tail
    Command(CXP_COMMAND_FULL, "Fourth", 0, 14),
#ifdef TP_COMMAND_ACQUIRE
    Command(CXP_COMMAND_FULL, "From &Test Device", 0x1, 15),
#endif
};
CXP_PlugInInfo g_info{};

// The results start at 1 and command at -1, so a callback that returned 0 differs from one that
// never ran.
struct Seen {
    uint32_t magic = 0;
    int32_t command = -1;
    std::vector<std::string> paths;
    std::vector<uint32_t> tags;
    int32_t fileInfoResult = 1, unsupportedResult = 1, width = 0;
} g_seen;

}  // namespace

PI_EXPORT int32_t CXP_Init(const CXP_InitInfo*) {
    g_commands[2].placement = 0xDEAD;  // in the part a short record does not have
    g_info = CXP_PlugInInfo{0, PI_INFO_VERSION, "Test commands", 0, uint32_t(g_commands.size()), g_commands.data()};
    return 0;
}
PI_EXPORT int32_t CXP_Free(void) { return 0; }
PI_EXPORT int32_t CXP_GetPlugInInfo(const CXP_PlugInInfo** info) {
    *info = &g_info;
    return 0;
}
PI_EXPORT int32_t CXP_InvokeCommand(CXP_InvokeInfo* invoke, int32_t* result) {
    // Drops the previous call's paths and tags, which would otherwise pile up; a firstPath pointer
    // handed out earlier dies here.
    g_seen = Seen{};
    g_seen.magic = invoke->magic;
    g_seen.command = invoke->command;
    for (int32_t i = 0; i < invoke->fileCount; ++i) {
        // The path is copied into a string, so it stays readable once the invoke record is gone.
        g_seen.paths.emplace_back(invoke->files[i].path);
        g_seen.tags.push_back(invoke->files[i].formatTag);
    }
    if (invoke->fileCount > 0) {
        CXP_ImageFileInfo info{};
        g_seen.fileInfoResult = invoke->callbacks.fileInfo(invoke->files[0].path, &info);
        g_seen.width = info.width;
    }
    // Runs even with no files, unlike fileInfo above.
    g_seen.unsupportedResult = invoke->callbacks.slot0(nullptr, nullptr, nullptr);
    *result = 1;
    // Derived from the command so a test can match it: command 2 returns 102.
    return invoke->command + 100;
}
// firstPath points into g_seen and holds only until the next CXP_InvokeCommand; without files it
// is "" and firstTag is 0.
PI_EXPORT int32_t TP_LastInvoke(uint32_t* magic, int32_t* fileInfoResult, int32_t* unsupported, int32_t* width,
                                const char** firstPath, uint32_t* firstTag) {
    *magic = g_seen.magic;
    *fileInfoResult = g_seen.fileInfoResult;
    *unsupported = g_seen.unsupportedResult;
    *width = g_seen.width;
    *firstPath = g_seen.paths.empty() ? "" : g_seen.paths[0].c_str();
    *firstTag = g_seen.tags.empty() ? 0 : g_seen.tags[0];
    return g_seen.command;
}
