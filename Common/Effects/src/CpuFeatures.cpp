#include "Effects/CpuFeatures.h"

void GetCpuFeatures(CpuFeatures& features) {
    features = {};
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("mmx"))
        features.present |= kCpuMmx;
    if (__builtin_cpu_supports("sse"))
        features.present |= kCpuSse;
    if (__builtin_cpu_supports("sse2"))
        features.present |= kCpuSse2;
    // 3DNow! is not reported: no processor that runs this build has it. A 64-bit system always
    // saves the SSE state, so what is present is enabled.
    features.enabled = features.present;
#endif
}

bool HasCpuFeatures(uint32_t flags) {
    CpuFeatures f;
    GetCpuFeatures(f);
    return (f.present & flags) == flags && (f.enabled & flags) == flags;
}
