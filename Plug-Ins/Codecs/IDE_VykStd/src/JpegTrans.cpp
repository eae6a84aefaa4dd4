// Lossless JPEG transforms over TurboJPEG, markers kept.
#include <algorithm>
#include <cstring>
#include <cwchar>

#include <turbojpeg.h>

#include "Plugin.h"

namespace vyk {
namespace {

// Returns 1 on success, or 0 with a message in `error`. The source is read whole and transformed
// in memory before the target is replaced, so a failed read or transform leaves the target as it
// was.
int32_t Transform(const std::string& source, const std::string& target, int32_t code, std::string& error) {
    // Indexed directly by the caller's code, so the order is part of the interface: code 5 gives
    // TJXOP_ROT90.
    static const int ops[8] = {TJXOP_NONE, TJXOP_HFLIP, TJXOP_VFLIP, TJXOP_TRANSPOSE,
                               TJXOP_TRANSVERSE, TJXOP_ROT90, TJXOP_ROT180, TJXOP_ROT270};
    if (code < 0 || code > 7 || source.empty() || target.empty()) {
        error = "Bad argument.";
        return 0;
    }
    std::vector<uint8_t> in;
    if (ReadWholeFile(source, in) != PI_OK || in.empty()) {
        error = "The source file could not be read.";
        return 0;
    }
    tjhandle tj = tjInitTransform();
    if (!tj) {
        error = "Out of memory.";
        return 0;
    }
    tjtransform t;
    std::memset(&t, 0, sizeof t);
    t.op = ops[code];
    // With 16-pixel blocks, a picture 1001 pixels wide comes out 992 wide after a horizontal flip.
    t.options = TJXOPT_TRIM;  // edge blocks that cannot move losslessly are dropped, as jpegtran -trim does
    // Null with size 0 makes TurboJPEG allocate the output itself, hence tjFree below.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const int r = tjTransform(tj, in.data(), static_cast<unsigned long>(in.size()), 1, &out, &outSize, &t, 0);
    // The message belongs to the handle, so it is copied before tjDestroy.
    if (r != 0) error = tjGetErrorStr2(tj);
    std::vector<uint8_t> bytes;
    if (r == 0 && out) bytes.assign(out, out + outSize);
    tjFree(out);
    tjDestroy(tj);
    if (r != 0) return 0;
    if (ReplaceFile(target, bytes) != PI_OK) {
        error = "The target file could not be written.";
        return 0;
    }
    return 1;
}

}  // namespace
}  // namespace vyk

using namespace vyk;

PI_EXPORT int32_t JPEGTransW(const wchar_t* source, const wchar_t* target, int32_t code, PI_ProgressCallback, void*,
                             wchar_t* errorText) {
    std::string error;
    // These entry points answer 1 for success: a code from the guard is a failure.
    const int32_t r = Guard([&] { return Transform(WideToUtf8(source), WideToUtf8(target), code, error); }) == 1;
    // Covers a failure code from Guard itself, where Transform left no message.
    if (!r && error.empty()) error = "The transform failed.";
    if (!r && errorText) {
        const std::wstring text = Utf8ToWide(error.c_str());
        // wcsncpy adds no terminator when it cuts a long text, and zero-fills after a short one,
        // so the caller's buffer must hold all IEP_JPEGTRANS_ERROR_UNITS units.
        std::wcsncpy(errorText, text.c_str(), IEP_JPEGTRANS_ERROR_UNITS - 1);
        errorText[IEP_JPEGTRANS_ERROR_UNITS - 1] = 0;
    }
    return r;
}

PI_EXPORT int32_t JPEGTrans(const char* source, const char* target, int32_t code, PI_ProgressCallback, void*,
                            char* errorText) {
    std::string error;
    // Null paths become empty strings, which Transform rejects as "Bad argument."
    const int32_t r = Guard([&] { return Transform(source ? source : "", target ? target : "", code, error); }) == 1;
    if (!r && error.empty()) error = "The transform failed.";
    // On success the caller's buffer stays untouched.
    if (!r && errorText) {
        std::strncpy(errorText, error.c_str(), IEP_JPEGTRANS_ERROR_UNITS - 1);
        errorText[IEP_JPEGTRANS_ERROR_UNITS - 1] = 0;
    }
    return r;
}
