#include "CodecSupport/DecoderEntry.h"

#include <cstring>

#include "Win/TextCodec.h"

namespace codec {

std::string SourceName(const IDP_SourceDescriptorW* source) {
    return source && source->name ? win::WideToUtf8(source->name) : std::string();
}

std::string SourceName(const IDP_SourceDescriptorA* source) {
    return source && source->name ? std::string(source->name) : std::string();
}

void FillDecoderInfo(IDP_PlugInInfo& info, const char* name, uint32_t flags, const IDP_FormatInfo* formats,
                     uint32_t count) {
    std::memset(&info, 0, sizeof info);
    info.version = PI_INFO_VERSION;
    std::strncpy(info.name, name, sizeof info.name - 1);
    info.flags = flags;
    info.formatCount = count;
    info.formats = formats;
}

int32_t AnswerVersion(uint32_t* major, uint32_t* minor, uint32_t* build, uint32_t* revision) {
    if (major) *major = 1;
    if (minor) *minor = 0;
    if (build) *build = 0;
    if (revision) *revision = 0;
    return PI_OK;
}

}  // namespace codec
