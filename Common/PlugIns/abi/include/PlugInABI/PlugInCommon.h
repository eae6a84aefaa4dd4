/* Types, codes and the init record shared by every kind of plug-in.
 *
 * This header is C so that any plug-in can be written against it. The host and every plug-in
 * are built for the same 64-bit machine from this one header: records that hold no pointer keep
 * their exact byte size (checked below); records with pointers keep their field order only.
 * Text conventions: "ANSI" fields are UTF-8; fixed wide fields are UTF-16LE (PI_CHAR16); wide
 * pointers are wchar_t*. Memory handed from a plug-in to the host for the host to free (packed
 * DIBs, metadata-kind lists) comes from the C heap (malloc) and is released with free(). */
#ifndef PLUGINABI_PLUGINCOMMON_H
#define PLUGINABI_PLUGINCOMMON_H

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
#define PI_EXTERN_C extern "C"
#define PI_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
typedef char16_t PI_CHAR16;
class CMetadataList;
typedef CMetadataList PI_MetadataList;
#else
#define PI_EXTERN_C extern
#define PI_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
typedef uint16_t PI_CHAR16;
typedef struct CMetadataList PI_MetadataList;
#endif

/* A plug-in marks its entry points with PI_EXPORT; everything else in it stays hidden. */
#define PI_EXPORT PI_EXTERN_C __attribute__((visibility("default")))

/* Window-system handles are opaque to the records. */
typedef void* PI_HWND;
typedef void* PI_HINSTANCE;
typedef void* PI_HENHMETAFILE;
/* A block from the C heap whose ownership moves to the receiver (freed with free()). */
typedef void* PI_HGLOBAL;

/* Format ids pack up to four ASCII letters, the first in the lowest byte ("JPG" = 0x0047504A). */
#define PI_FORMAT_ID(a, b, c, d) \
    ((uint32_t)(uint8_t)(a) | ((uint32_t)(uint8_t)(b) << 8) | ((uint32_t)(uint8_t)(c) << 16) | \
     ((uint32_t)(uint8_t)(d) << 24))
#define PI_FORMAT_UNKNOWN 1u

/* A 16-byte kind identifier (metadata kinds), laid out as a Windows GUID. */
typedef struct PI_GUID {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
} PI_GUID;
PI_STATIC_ASSERT(sizeof(PI_GUID) == 16, "PI_GUID is 16 bytes");

/* Status codes every kind shares (kinds add their own below -999). */
#define PI_OK 0
#define PI_E_NOT_INITIALISED (-1)
#define PI_E_FAILED (-2)
#define PI_E_BAD_ARGUMENT (-3)
#define PI_E_NOT_SUPPORTED (-4)
#define PI_E_BUFFER_SIZE (-5)
#define PI_E_NOT_THIS_FORMAT (-6)
#define PI_E_CANCELLED (-7)
#define PI_E_NO_PAGE (-9)
#define PI_E_WRONG_SIZE (-11)
#define PI_E_MISSING_FILE (-14)
/* Codes of our own plug-ins, each with a text from the kind's GetError entry. */
#define PI_E_CORRUPT (-1000)
#define PI_E_NOTHING_DECODABLE (-1001)
#define PI_E_LIMITS (-1002)
#define PI_E_OUT_OF_MEMORY (-1003)
#define PI_E_UNSUPPORTED_VARIANT (-1004)
#define PI_E_IO (-1005)

/* Plug-in kinds as load masks. */
#define PI_KIND_ARCHIVE 1
#define PI_KIND_CAMERA 2
#define PI_KIND_DECODER 4
#define PI_KIND_ENCODER 8
#define PI_KIND_COMMAND 16
#define PI_KIND_PANE 32

/* The plug-in information records carry this version at offset 4. */
#define PI_INFO_VERSION 100

/* The usual progress callback: (context, position, range); 0 asks to stop. */
typedef int32_t (*PI_ProgressCallback)(void* context, int32_t position, int32_t range);

/* Init record: handed to every xxP_Init and kept by the host for its whole run.
 * Pointer-free, 104 bytes: +0 size of the record, +4 maker's name (40, UTF-8), +44 host
 * product's name (40, UTF-8), +84 host version text "%d.%d" (16), +100 error-handler mode. */
typedef struct PI_InitInfo {
    uint32_t size;
    char maker[40];
    char product[40];
    char hostVersion[16];
    uint32_t errorHandlerMode;
} PI_InitInfo;
PI_STATIC_ASSERT(sizeof(PI_InitInfo) == 104, "PI_InitInfo is 104 bytes");

/* A window message handed to the pre-translate entries. */
typedef struct PI_Message {
    PI_HWND window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
} PI_Message;

/* Every kind exports Init, Free and Help with its own prefix:
 *   int32_t xxP_Init(const PI_InitInfo*);  int32_t xxP_Free(void);
 *   int32_t xxP_Help(PI_HWND parent, int32_t, int32_t);
 * Our plug-ins also export their file version, in place of a version resource. */
#ifdef __cplusplus
extern "C" {
#endif
int32_t APL_GetVersion(uint32_t* major, uint32_t* minor, uint32_t* build, uint32_t* revision);
#ifdef __cplusplus
}
#endif

#endif
