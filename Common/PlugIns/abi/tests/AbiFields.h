/* The records and fields whose layout host and plug-ins must agree on. Shared by the C
 * layout module and the C++ tests. */
#define ABI_STRUCTS(X)                                                                               \
    X(PI_GUID) X(PI_InitInfo) X(PI_Message) X(IDP_FormatInfo) X(IDP_PlugInInfo)                      \
    X(IDP_SourceDescriptorW) X(IDP_SourceDescriptorA) X(IDP_ImageInfo) X(IDP_PageInfo)               \
    X(IDP_DecodeRequest) X(IDP_DecodeResult) X(IDP_ExtraInfo) X(IDP_RawInfo) X(IDP_StripHeader)       \
    X(IDP_Strip) X(IDP_ColorProfileRequestW) X(IDP_ViewCreate) X(IEP_FormatInfo) X(IEP_PlugInInfo)    \
    X(IEP_TargetW) X(IEP_TargetA) X(IEP_EncodeInfo) X(IEP_PageW) X(IEP_PageA) X(IEP_Progress)          \
    X(IEP_ParamsHeader) X(CXP_CommandInfo) X(CXP_PlugInInfo) X(CXP_FileInfo) X(CXP_ImageFileInfo)     \
    X(CXP_ImageRequest) X(CXP_FieldRequest) X(CXP_HostCallbacks) X(CXP_InvokeInfo) X(PXP_PaneInfo)    \
    X(PXP_PlugInInfo) X(PXP_HostCallbacks) X(PXP_StartInfo) X(PXP_Notification) X(DCP_ModelInfo)      \
    X(DCP_PlugInInfo)

/* Each entry must name a record and one of its fields, because the users of this list pass the
   pair to offsetof and sizeof; a renamed field stops the build of both the C module and the C++
   tests. With their ROW_FIELD an entry becomes two table values, offset then size, so
   PI_InitInfo's maker yields 4 and 40. Order is free as long as both sides are rebuilt from the
   same list, since tables are compared by index. A field left out is not compared itself: changing
   it shows only if a listed field moves or the record's total size changes. Every line except the
   last needs its trailing backslash. */
#define ABI_FIELDS(X)                                                                                \
    X(PI_InitInfo, size) X(PI_InitInfo, maker) X(PI_InitInfo, product) X(PI_InitInfo, hostVersion)   \
    X(PI_InitInfo, errorHandlerMode) X(PI_Message, window) X(PI_Message, message)                     \
    X(PI_Message, wParam) X(PI_Message, lParam)                                                      \
    X(IDP_FormatInfo, flags) X(IDP_FormatInfo, formatId) X(IDP_FormatInfo, description)               \
    X(IDP_FormatInfo, shortName) X(IDP_FormatInfo, extensions) X(IDP_FormatInfo, colour)              \
    X(IDP_FormatInfo, iconIndex) X(IDP_PlugInInfo, version) X(IDP_PlugInInfo, name)                   \
    X(IDP_PlugInInfo, flags) X(IDP_PlugInInfo, formatCount) X(IDP_PlugInInfo, formats)                \
    X(IDP_SourceDescriptorW, flags) X(IDP_SourceDescriptorW, name) X(IDP_SourceDescriptorW, data)     \
    X(IDP_SourceDescriptorW, totalSize) X(IDP_SourceDescriptorW, read)                                \
    X(IDP_SourceDescriptorW, source) X(IDP_ImageInfo, flags) X(IDP_ImageInfo, formatId)               \
    X(IDP_ImageInfo, width) X(IDP_ImageInfo, height) X(IDP_ImageInfo, bitsPerSample)                  \
    X(IDP_ImageInfo, samplesPerPixel) X(IDP_ImageInfo, pageCount) X(IDP_ImageInfo, kindCount)          \
    X(IDP_ImageInfo, kinds) X(IDP_PageInfo, flags) X(IDP_PageInfo, width) X(IDP_PageInfo, height)     \
    X(IDP_PageInfo, bitsPerSample) X(IDP_PageInfo, samplesPerPixel) X(IDP_PageInfo, frameDelay)       \
    X(IDP_PageInfo, decoderFields) X(IDP_PageInfo, kindCount) X(IDP_PageInfo, kinds)                   \
    X(IDP_DecodeRequest, flags) X(IDP_DecodeRequest, page) X(IDP_DecodeRequest, targetWidth)          \
    X(IDP_DecodeRequest, targetHeight) X(IDP_DecodeRequest, decodeMode)                               \
    X(IDP_DecodeRequest, progress) X(IDP_DecodeRequest, progressContext)                              \
    X(IDP_DecodeRequest, developSettings) X(IDP_DecodeResult, flags) X(IDP_DecodeResult, dib)         \
    X(IDP_DecodeResult, metafile) X(IDP_DecodeResult, extra) X(IDP_ExtraInfo, developText)            \
    X(IDP_ExtraInfo, factors) X(IDP_ExtraInfo, matrix) X(IDP_ExtraInfo, runs)                         \
    X(IDP_ExtraInfo, values) X(IDP_ExtraInfo, cameraValues) X(IDP_ExtraInfo, texts)                   \
    X(IDP_ExtraInfo, doubles) X(IDP_ExtraInfo, cameraValue) X(IDP_ExtraInfo, levels)                  \
    X(IDP_ExtraInfo, more) X(IDP_ExtraInfo, orientationAngle) X(IDP_ExtraInfo, verticalFlip)        \
    X(IDP_ExtraInfo, asShot) X(IDP_RawInfo, matrix) X(IDP_RawInfo, runs) X(IDP_RawInfo, values)         \
    X(IDP_RawInfo, levels) X(IDP_RawInfo, cameraValues) X(IDP_RawInfo, texts)                         \
    X(IDP_RawInfo, doubles) X(IDP_RawInfo, cameraValue) X(IDP_RawInfo, more)                          \
    X(IDP_RawInfo, orientationAngle) X(IDP_RawInfo, verticalFlip) X(IDP_RawInfo, asShot)              \
    X(IDP_StripHeader, flags) X(IDP_StripHeader, width) X(IDP_StripHeader, height)                    \
    X(IDP_StripHeader, bitsPerPixel) X(IDP_StripHeader, paletteCount) X(IDP_StripHeader, palette)     \
    X(IDP_Strip, left) X(IDP_Strip, top) X(IDP_Strip, right) X(IDP_Strip, bottom) X(IDP_Strip, data)  \
    X(IDP_Strip, rowsDone) X(IDP_Strip, rowsTotal) X(IDP_Strip, progressNumerator)                    \
    X(IDP_Strip, progressDenominator) X(IDP_ColorProfileRequestW, path) X(IDP_ViewCreate, value)      \
    X(IDP_ViewCreate, formatId) X(IDP_ViewCreate, parent) X(IDP_ViewCreate, view) X(IDP_ViewCreate, notify) \
    X(IEP_FormatInfo, flags) X(IEP_FormatInfo, formatId) X(IEP_FormatInfo, description)               \
    X(IEP_FormatInfo, shortName) X(IEP_FormatInfo, extension) X(IEP_FormatInfo, iconIndex)            \
    X(IEP_PlugInInfo, name) X(IEP_PlugInInfo, formatCount) X(IEP_PlugInInfo, formats)                 \
    X(IEP_TargetW, formatId) X(IEP_TargetW, path) X(IEP_TargetA, path) X(IEP_EncodeInfo, value)       \
    X(IEP_PageW, flags) X(IEP_PageW, header) X(IEP_PageW, bits) X(IEP_PageW, pixelFormat)             \
    X(IEP_PageW, reserved28) X(IEP_PageW, text36) X(IEP_PageW, text44) X(IEP_PageW, metadata)         \
    X(IEP_PageA, text36) X(IEP_PageA, metadata) X(IEP_Progress, staged) X(IEP_Progress, stage)        \
    X(CXP_CommandInfo, flags) X(CXP_CommandInfo, availability) X(CXP_CommandInfo, formatTags)         \
    X(CXP_CommandInfo, menuText) X(CXP_CommandInfo, name) X(CXP_CommandInfo, description)             \
    X(CXP_CommandInfo, hostValue) X(CXP_CommandInfo, shortName) X(CXP_CommandInfo, placement)         \
    X(CXP_PlugInInfo, name) X(CXP_PlugInInfo, commandCount) X(CXP_PlugInInfo, commands)               \
    X(CXP_FileInfo, path) X(CXP_FileInfo, formatTag) X(CXP_ImageFileInfo, width)                      \
    X(CXP_ImageFileInfo, height) X(CXP_ImageFileInfo, formatTag) X(CXP_ImageFileInfo, pageCount)      \
    X(CXP_ImageRequest, maxWidth) X(CXP_ImageRequest, image) X(CXP_FieldRequest, field)               \
    X(CXP_FieldRequest, value) X(CXP_FieldRequest, present) X(CXP_FieldRequest, type)                 \
    X(CXP_HostCallbacks, fileInfo) X(CXP_HostCallbacks, image) X(CXP_HostCallbacks, page)             \
    X(CXP_HostCallbacks, field) X(CXP_InvokeInfo, magic) X(CXP_InvokeInfo, command)                   \
    X(CXP_InvokeInfo, fileCount) X(CXP_InvokeInfo, files) X(CXP_InvokeInfo, parent)                   \
    X(CXP_InvokeInfo, callbacks) X(CXP_InvokeInfo, reserved) X(PXP_PaneInfo, name)                    \
    X(PXP_PaneInfo, iconIndex) X(PXP_PaneInfo, value) X(PXP_PlugInInfo, name)                         \
    X(PXP_PlugInInfo, paneCount) X(PXP_PlugInInfo, panes) X(PXP_StartInfo, magic)                     \
    X(PXP_StartInfo, pane) X(PXP_StartInfo, parent) X(PXP_StartInfo, notifyMessage)                   \
    X(PXP_StartInfo, window) X(PXP_StartInfo, callbacks) X(PXP_StartInfo, hostContext)                \
    X(DCP_ModelInfo, formatId) X(DCP_ModelInfo, model) X(DCP_PlugInInfo, name)                        \
    X(DCP_PlugInInfo, modelCount) X(DCP_PlugInInfo, models)
