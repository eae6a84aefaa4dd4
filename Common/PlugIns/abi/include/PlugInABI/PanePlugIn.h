/* Pane-extension plug-ins: PXP_* entry points and their records. */
#ifndef PLUGINABI_PANEPLUGIN_H
#define PLUGINABI_PANEPLUGIN_H

#include "PlugInABI/PlugInCommon.h"

/* One pane a plug-in offers, pointer-free. */
typedef struct PXP_PaneInfo {
    uint32_t flags; /* placement: 0x30, 0x08 or none: 1; 0x04: 2; 0x01, 0x02: 1 */
    char name[40];
    int32_t iconIndex;
    uint32_t value; /* kept by the host with the pane */
} PXP_PaneInfo;
PI_STATIC_ASSERT(sizeof(PXP_PaneInfo) == 52, "PXP_PaneInfo is 52 bytes");

/* Plug-in information: the name stands one field later than in the other kinds. */
typedef struct PXP_PlugInInfo {
    uint32_t reserved;
    uint32_t version; /* PI_INFO_VERSION */
    uint32_t flags;
    char name[40];
    uint32_t paneCount;
    const PXP_PaneInfo* panes;
} PXP_PlugInInfo;

/* The fourteen host functions of the pane start record, in their fixed order. Each takes the
 * host context of the record first. */
typedef int32_t (*PXP_HostFn)(void* hostContext, void* a, void* b);
#define PXP_CALLBACK_SLOTS 14
typedef struct PXP_HostCallbacks {
    PXP_HostFn slots[PXP_CALLBACK_SLOTS];
} PXP_HostCallbacks;

/* Pane start record (108 bytes on the original machine). */
#define PXP_START_MAGIC 0x1FFF
typedef struct PXP_StartInfo {
    uint32_t reserved;
    uint32_t magic; /* one bit per provided function: PXP_START_MAGIC */
    int32_t pane;
    PI_HWND parent;
    uint32_t notifyMessage;
    PI_HWND window; /* filled by the plug-in */
    PXP_HostCallbacks callbacks;
    uint32_t reserved80[6];
    void* hostContext;
} PXP_StartInfo;

/* Notification record sent to a pane window: {8, code}. */
#define PXP_NOTIFY_ASK_BEFORE_CLOSE 1
#define PXP_NOTIFY_MAY_CLOSE 2
#define PXP_NOTIFY_REFRESH 3
typedef struct PXP_Notification {
    uint32_t size;
    uint32_t code;
} PXP_Notification;
PI_STATIC_ASSERT(sizeof(PXP_Notification) == 8, "PXP_Notification is 8 bytes");

#ifdef __cplusplus
extern "C" {
#endif
int32_t PXP_Init(const PI_InitInfo* init);
int32_t PXP_Free(void);
int32_t PXP_GetPlugInInfo(const PXP_PlugInInfo** info);
int32_t PXP_StartPane(PXP_StartInfo* start);
/* 1 when the message was handled. */
int32_t PXP_PreTranslateMessage(PI_HWND pane, const PI_Message* message);
int32_t PXP_ShowPlugInDialog(PI_HWND parent);
/* Optional: the icon of that index at that side (16 or 32 pixels) as PNG bytes owned by the
 * plug-in (valid while it is loaded), in place of an icon resource. */
int32_t PXP_GetIcon(int32_t index, int32_t side, const uint8_t** png, uint32_t* bytes);
int32_t PXP_Help(PI_HWND parent, int32_t command, int32_t data);
#ifdef __cplusplus
}
#endif

#endif
