// Test encoder for the document tests' scriptable format ("fak"): it writes only the recording
// kind, and a list without a recording takes the recording out of the file's script, so the
// document tests can remove a recording without a real picture format.
#include <cstdio>
#include <cstring>

#include "FakeScript.h"
#include "Metadata/MetadataKinds.h"
#include "Metadata/MetadataList.h"
#include "PlugInABI/PlugInABI.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const IEP_FormatInfo kFormats[] = {{0, PI_FORMAT_ID('F', 'A', 'K', 0), "Fake document image", "FAK", "fak", 0}};
const IEP_PlugInInfo kInfo = {0, PI_INFO_VERSION, "Fake sound encoder", 0, 1, kFormats};
const PI_GUID kKinds[] = {md::kAudio};

// Changes the script at the start of the file in place. The "r+b" mode needs an existing file and
// keeps its contents; a file shorter than the script counts as corrupt. A list that has a
// recording leaves the file untouched.
int32_t Rewrite(const char* path, PI_MetadataList* list) {
    FILE* file = std::fopen(path, "r+b");
    if (!file) return PI_E_MISSING_FILE;
    FakeScript script;
    int32_t r = std::fread(&script, sizeof script, 1, file) == 1 ? PI_OK : PI_E_CORRUPT;
    if (r == PI_OK && !(list && FindAudioBlob(list))) {
        // Clears one bit and keeps the other kinds: 0x21 becomes 0x01.
        script.kinds &= ~32u;
        script.audioLength = script.audioBytes = 0;
        // Reading left the position behind the script, and C also demands a seek between reading
        // and writing the same stream.
        if (std::fseek(file, 0, SEEK_SET) != 0 || std::fwrite(&script, sizeof script, 1, file) != 1) r = PI_E_IO;
    }
    // Buffered bytes may be written only on closing, so a failure here counts too, unless an
    // earlier error is already set.
    if (std::fclose(file) != 0 && r == PI_OK) r = PI_E_IO;
    return r;
}

}  // namespace

EXPORT int32_t IEP_Init(const PI_InitInfo*) { return PI_OK; }
EXPORT int32_t IEP_Free(void) { return PI_OK; }
EXPORT int32_t IEP_GetPlugInInfo(const IEP_PlugInInfo** out) {
    if (!out) return PI_E_BAD_ARGUMENT;
    *out = &kInfo;
    return PI_OK;
}
// A null list is allowed and acts like one without a recording.
EXPORT int32_t IEP_SetMetadataList(const char* path, int32_t, PI_MetadataList* list, const IEP_Progress*) {
    return path ? Rewrite(path, list) : PI_E_BAD_ARGUMENT;
}
EXPORT int32_t IEP_SetMetadataListW(const wchar_t* path, int32_t, PI_MetadataList* list, const IEP_Progress*) {
    if (!path) return PI_E_BAD_ARGUMENT;
    char narrow[4096];
    // One test catches two cases: a character that cannot be converted gives size_t(-1), and a
    // result of 4096 means no room was left for the terminator.
    if (std::wcstombs(narrow, path, sizeof narrow) >= sizeof narrow) return PI_E_BAD_ARGUMENT;
    return Rewrite(narrow, list);
}
EXPORT int32_t IEP_GetSupportedMetadata(uint32_t formatId, int32_t* count, const PI_GUID** kinds) {
    if (!count || !kinds) return PI_E_BAD_ARGUMENT;
    const bool ours = formatId == kFormats[0].formatId;
    *count = ours ? 1 : 0;
    *kinds = ours ? kKinds : nullptr;
    return ours ? PI_OK : PI_E_NOT_THIS_FORMAT;
}
EXPORT int32_t IEP_GetError(int32_t, char* buffer, int32_t size) {
    // Cuts the text to fit and terminates it: a size of 5 gives "fake".
    if (buffer && size > 0) std::snprintf(buffer, size_t(size), "fake sound encoder error");
    return PI_OK;
}
