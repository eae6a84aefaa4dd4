/* Camera plug-ins: DCP_* entry points and their records. */
#ifndef PLUGINABI_CAMERAPLUGIN_H
#define PLUGINABI_CAMERAPLUGIN_H

#include "PlugInABI/PlugInCommon.h"

/* One camera model the plug-in serves, pointer-free. */
typedef struct DCP_ModelInfo {
    uint32_t flags;
    uint32_t formatId;
    char model[64]; /* compared as UTF-8 text with the EXIF model */
} DCP_ModelInfo;
PI_STATIC_ASSERT(sizeof(DCP_ModelInfo) == 72, "DCP_ModelInfo is 72 bytes");

typedef struct DCP_PlugInInfo {
    uint32_t reserved;
    uint32_t version; /* PI_INFO_VERSION */
    char name[40];
    uint32_t flags;
    uint32_t modelCount;
    const DCP_ModelInfo* models;
} DCP_PlugInInfo;

#ifdef __cplusplus
extern "C" {
#endif
int32_t DCP_Init(const PI_InitInfo* init);
int32_t DCP_Free(void);
int32_t DCP_GetPlugInInfo(const DCP_PlugInInfo** info);
int32_t DCP_ShowPlugInDialog(PI_HWND parent);
int32_t DCP_Help(PI_HWND parent, int32_t command, int32_t data);
#ifdef __cplusplus
}
#endif

#endif
