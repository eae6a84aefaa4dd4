// The entry wrappers of the six kinds: each resolves its entries at load and calls them
// through the gate.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "PlugIns/PlugInKinds.h"

#include "PlugIns/ExtensionList.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace {

// Records beyond these counts are not from a plug-in that works.
constexpr uint32_t kMaxFormats = 1024;
constexpr uint32_t kMaxCommands = 1024;
constexpr uint32_t kMaxPanes = 256;

// Reads a field that may be full and lack its NUL: strnlen stops at N, so a 4-byte field holding
// "abcd" gives four characters and no read beyond it.
template <size_t N>
std::string FixedText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// Makes a field safe to use as a C string at the cost of its last byte: a full 8-byte field
// "ABCDEFGH" becomes "ABCDEFG", while a shorter text is left as it was.
template <size_t N>
void Terminate(char (&field)[N]) {
    field[N - 1] = '\0';
}

// The casts to unsigned char are needed because tolower is undefined for negative values, which
// bytes above 0x7F would be where char is signed.
bool EqualsNoCase(const char* a, const std::string& b) {
    const size_t n = strlen(a);
    if (n != b.size()) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Walks a NUL-separated list ended by an empty name, never past the field.
template <size_t N>
bool ListHolds(const char (&list)[N], const std::string& extension) {
    // An empty name is the mark that ends the list, so it cannot be searched for.
    if (extension.empty()) return false;
    bool found = false;
    ForEachListedExtension(list, N, [&](std::string_view name) {
        // A true result has to end the walk, since found holds only the answer for the latest name
        // and a further name would overwrite it.
        return found = EqualsNoCase(std::string(name).c_str(), extension);
    });
    return found;
}

// The record for a plug-in without a manager is static, so a pointer to it stays valid after the
// load, and it carries nothing but its size.
const PI_InitInfo* InitRecord(PlugIn* p) {
    static const PI_InitInfo empty{sizeof(PI_InitInfo), {}, {}, {}, 0};
    return p->GetManager() ? &p->GetManager()->GetInitRecord() : &empty;
}

// An 8-bit copy of a wide source descriptor.
struct NarrowSource {
    // The descriptor's name points into this object's own string, so the object must stay in
    // place, uncopied, until the call that uses it is over. A null name stays null and does not
    // become an empty one. The other fields are passed on unchanged.
    explicit NarrowSource(const IDP_SourceDescriptorW& w) : name(w.name ? win::WideToUtf8(w.name) : std::string()) {
        a.flags = w.flags;
        a.name = w.name ? name.c_str() : nullptr;
        a.data = w.data;
        a.totalSize = w.totalSize;
        a.read = w.read;
        a.source = w.source;
    }
    std::string name;
    IDP_SourceDescriptorA a{};
};

// The pointer is taken from the text beside it, so text has to be declared first and the object
// must not be copied or moved while ptr is in use. Null in gives null out.
struct NarrowText {
    explicit NarrowText(const wchar_t* w) : text(w ? win::WideToUtf8(w) : std::string()), ptr(w ? text.c_str() : nullptr) {}
    std::string text;
    const char* ptr;
};

}  // namespace

// ---- ID_PlugIn --------------------------------------------------------------------------

ID_PlugIn::ID_PlugIn(CPlugInManager* manager, std::wstring path, const IDP_PlugInInfo& info)
    : PlugIn(manager, PI_KIND_DECODER, std::move(path)) {
    // Has to run before the next line, which reads the name from info_.
    TakeInfo(info);
    MarkLoadedInMemory(FixedText(info_.name));
}

// Takes over a record that belongs to someone else by copying it together with its format table,
// so nothing kept here depends on the caller's memory. A null table counts as no formats, and a
// count of 5000 is cut to 1024.
void ID_PlugIn::TakeInfo(const IDP_PlugInInfo& info) {
    info_ = info;
    const uint32_t count = info.formats ? std::min(info.formatCount, kMaxFormats) : 0;
    formats_.assign(info.formats, info.formats + count);
    // The terminators go into the copies; the source records are not written to.
    for (auto& f : formats_) Terminate(f.description), Terminate(f.shortName), Terminate(f.extensions);
    info_.formatCount = count;
    // The copied record still points at the source's table, so it is turned to the own copy. Any
    // later change in the size of formats_ would need this line again.
    info_.formats = formats_.data();
    Terminate(info_.name);
}

// Answers an index into formats_ and not a format number; with duplicates the first one wins, and
// -1 means none.
int ID_PlugIn::FindFormat(uint32_t formatId) const {
    for (size_t i = 0; i < formats_.size(); ++i)
        if (formats_[i].formatId == formatId) return int(i);
    return -1;
}

// Each format can list several names, and a whole name has to match: "JPG" finds a list with "jpg"
// and "jpeg", while "jp" does not. The first format that holds the name wins.
int ID_PlugIn::FindExtension(const std::string& extension) const {
    for (size_t i = 0; i < formats_.size(); ++i)
        if (ListHolds(formats_[i].extensions, extension)) return int(i);
    return -1;
}

// Runs inside EnsureLoaded with loadLock_ held. The entries are bound first, then Init runs, and
// only then is the plug-in asked for its record. A nonzero result makes EnsureLoaded undo the
// load.
int32_t ID_PlugIn::BindAndInit() {
    Bind(e_.init, "IDP_Init");
    Bind(e_.free, "IDP_Free");
    Bind(e_.getInfo, "IDP_GetPlugInInfo");
    Bind(e_.openImage, "IDP_OpenImage");
    Bind(e_.openImageW, "IDP_OpenImageW");
    Bind(e_.closeImage, "IDP_CloseImage");
    Bind(e_.getImageInfo, "IDP_GetImageInfo");
    Bind(e_.getPageInfo, "IDP_GetPageInfo");
    Bind(e_.isAutoRotated, "IDP_IsAutoRotated");
    Bind(e_.pageDecode, "IDP_PageDecode");
    Bind(e_.pageDecodeStart, "IDP_PageDecodeStart");
    Bind(e_.pageDecodeStep, "IDP_PageDecodeStep");
    Bind(e_.pageDecodeStop, "IDP_PageDecodeStop");
    Bind(e_.getMetadataList, "IDP_GetMetadataList");
    Bind(e_.getColorProfileW, "IDP_GetColorProfileW");
    Bind(e_.getSupportedMetadata, "IDP_GetSupportedMetadata");
    Bind(e_.getError, "IDP_GetError");
    Bind(e_.createView, "IDP_CreateView");
    Bind(e_.preTranslate, "IDP_PreTranslateMessage");
    Bind(e_.viewMessage, "IDP_ViewMessage");
    Bind(e_.reloadOptions, "ReloadOptions");
    const PI_InitInfo* init = InitRecord(this);
    // Needs its own way of calling: the state is not yet Loaded, so going through Gate would lead
    // back into EnsureLoaded, which would wait for the lock this thread already holds.
    if (int32_t r = CallDuringLoad(e_.init, "IDP_Init", [&](auto f) { return f(init); })) return r;
    const IDP_PlugInInfo* info = nullptr;
    if (int32_t r = CallDuringLoad(e_.getInfo, "IDP_GetPlugInInfo", [&](auto f) { return f(&info); })) return r;
    // Success without a record leaves nothing to describe the plug-in, so the load fails.
    if (!info) return FaultCode();
    TakeInfo(*info);
    // The flag says what the module exports, whatever the record claims.
    info_.flags = (info_.flags & ~uint32_t(IDP_CAP_PROGRESSIVE)) | (e_.pageDecodeStart ? IDP_CAP_PROGRESSIVE : 0);
    SetName(FixedText(info_.name));
    return 0;
}

// Free needs its bound pointer, so the entries are cleared after it. With the table empty, no
// stale pointer into the library is left once the module has been closed.
void ID_PlugIn::FreeAndUnbind() {
    CallDuringLoad(e_.free, "IDP_Free", [](auto f) { return f(); });
    e_ = Entries{};
}

// Makes sure the plug-in is usable, then offers the job to the worker, and uses the bound entries
// only if the worker did not take it. The last three parameters matter to the worker alone. A
// handle opened there is recognised later by FindWorkerImage, which is how the other calls find
// the right side.
int32_t ID_PlugIn::OpenImage(const IDP_SourceDescriptorW* source, IDP_Handle* handle, InfoNext next,
                             std::span<const NextCall> then, const AnnouncedDecode* decode) {
    if (int32_t r = Ready()) return r;
    bool ran = false;
    const int32_t isolated = OpenInWorker(source, handle, next, then, decode, ran);
    // Once the worker has run the job its result is final, errors included; the file is not opened
    // a second time in the program.
    if (ran) return isolated;
    // The wide entry is preferred, as it takes the descriptor without conversion.
    if (e_.openImageW) return Call(e_.openImageW, "IDP_OpenImageW", [&](auto f) { return f(source, handle); });
    // Null is passed on as null, since there is no descriptor to convert.
    if (!source) return Call(e_.openImage, "IDP_OpenImage", [&](auto f) { return f(nullptr, handle); });
    NarrowSource narrow(*source);
    return Call(e_.openImage, "IDP_OpenImage", [&](auto f) { return f(&narrow.a, handle); });
}

// Goes straight to the bound entry without asking the worker, so the handle it yields belongs to
// the program's side.
int32_t ID_PlugIn::OpenImageA(const IDP_SourceDescriptorA* source, IDP_Handle* handle) {
    return Call(e_.openImage, "IDP_OpenImage", [&](auto f) { return f(source, handle); });
}

// The handle alone decides where the call goes. One made by the worker means nothing to the
// library loaded here, so the lookup has to come first; the calls below that take an image handle
// do the same.
int32_t ID_PlugIn::CloseImage(IDP_Handle handle) {
    if (WorkerImage* image = FindWorkerImage(handle)) return CloseInWorker(image);
    return Call(e_.closeImage, "IDP_CloseImage", [&](auto f) { return f(handle); });
}

int32_t ID_PlugIn::GetImageInfo(IDP_Handle handle, IDP_ImageInfo* info) {
    if (WorkerImage* image = FindWorkerImage(handle)) return ImageInfoInWorker(*image, info);
    return Call(e_.getImageInfo, "IDP_GetImageInfo", [&](auto f) { return f(handle, info); });
}

int32_t ID_PlugIn::GetPageInfo(IDP_Handle handle, int32_t page, IDP_PageInfo* info) {
    if (WorkerImage* image = FindWorkerImage(handle)) return PageInfoInWorker(*image, page, info);
    return Call(e_.getPageInfo, "IDP_GetPageInfo", [&](auto f) { return f(handle, page, info); });
}

int32_t ID_PlugIn::IsAutoRotated(IDP_Handle handle) {
    if (WorkerImage* image = FindWorkerImage(handle)) return IsAutoRotatedInWorker(*image);
    // A plug-in without this entry gives -1 in place of the usual code for a missing entry.
    return CallWithMissing(e_.isAutoRotated, "IDP_IsAutoRotated", -1, [&](auto f) { return f(handle); });
}

int32_t ID_PlugIn::PageDecode(IDP_Handle handle, const IDP_DecodeRequest* request, IDP_DecodeResult* result,
                              std::span<const NextCall> then) {
    // The follow-up calls in then reach only the worker; an image opened in the program ignores
    // them.
    if (WorkerImage* image = FindWorkerImage(handle)) return PageDecodeInWorker(*image, request, result, then);
    return Call(e_.pageDecode, "IDP_PageDecode", [&](auto f) { return f(handle, request, result); });
}

// Start, Step and Stop share the image handle and have no handle of their own for the decode, so
// all three take the same route. BindAndInit sets the progressive flag by whether this entry was
// found.
int32_t ID_PlugIn::PageDecodeStart(IDP_Handle handle, const IDP_DecodeRequest* request, IDP_StripHeader* header) {
    if (WorkerImage* image = FindWorkerImage(handle)) return StepStartInWorker(*image, request, header);
    return Call(e_.pageDecodeStart, "IDP_PageDecodeStart", [&](auto f) { return f(handle, request, header); });
}

int32_t ID_PlugIn::PageDecodeStep(IDP_Handle handle, IDP_Strip* strip) {
    if (WorkerImage* image = FindWorkerImage(handle)) return StepInWorker(*image, strip);
    return Call(e_.pageDecodeStep, "IDP_PageDecodeStep", [&](auto f) { return f(handle, strip); });
}

int32_t ID_PlugIn::PageDecodeStop(IDP_Handle handle) {
    if (WorkerImage* image = FindWorkerImage(handle)) return StepStopInWorker(*image);
    return Call(e_.pageDecodeStop, "IDP_PageDecodeStop", [&](auto f) { return f(handle); });
}

int32_t ID_PlugIn::GetMetadataList(IDP_Handle handle, int32_t page, PI_MetadataList* list) {
    if (WorkerImage* image = FindWorkerImage(handle)) return MetadataInWorker(*image, page, list);
    // The two arguments between page and list are fixed here at 0 and null and cannot be set by
    // the caller.
    return Call(e_.getMetadataList, "IDP_GetMetadataList",
                [&](auto f) { return f(handle, page, 0, nullptr, list); });
}

int32_t ID_PlugIn::GetColorProfileW(IDP_Handle handle, const IDP_ColorProfileRequestW* request) {
    if (WorkerImage* image = FindWorkerImage(handle)) return ColorProfileInWorker(*image, request);
    return Call(e_.getColorProfileW, "IDP_GetColorProfileW", [&](auto f) { return f(handle, request); });
}

// Asks about a format and not about an open image, so there is no handle that could lead to the
// worker. The same holds for the error text, view and option calls further down, which all run in
// the program.
int32_t ID_PlugIn::GetSupportedMetadata(uint32_t formatId, int32_t* count, const PI_GUID** kinds) {
    return Call(e_.getSupportedMetadata, "IDP_GetSupportedMetadata", [&](auto f) { return f(formatId, count, kinds); });
}

int32_t ID_PlugIn::GetError(int32_t code, char* buffer, int32_t size) {
    return Call(e_.getError, "IDP_GetError", [&](auto f) { return f(code, buffer, size); });
}

int32_t ID_PlugIn::CreateView(IDP_ViewCreate* record) {
    return Call(e_.createView, "IDP_CreateView", [&](auto f) { return f(record); });
}

int32_t ID_PlugIn::PreTranslateMessage(PI_HWND view, const PI_Message* message) {
    return Call(e_.preTranslate, "IDP_PreTranslateMessage", [&](auto f) { return f(view, message); });
}

int32_t ID_PlugIn::ViewMessage(PI_HWND view, const PI_Message* message) {
    return Call(e_.viewMessage, "IDP_ViewMessage", [&](auto f) { return f(view, message); });
}

int32_t ID_PlugIn::ReloadOptions() {
    return Call(e_.reloadOptions, "ReloadOptions", [](auto f) { return f(); });
}

// ---- IE_PlugIn --------------------------------------------------------------------------

IE_PlugIn::IE_PlugIn(CPlugInManager* manager, std::wstring path, const IEP_PlugInInfo& info)
    : PlugIn(manager, PI_KIND_ENCODER, std::move(path)) {
    // Fills info_ before the name is read from it, as in the decoder's constructor.
    TakeInfo(info);
    MarkLoadedInMemory(FixedText(info_.name));
}

// Works like the decoder's TakeInfo, with the same limit of 1024 formats and the same turn to the
// own table, but each format here has a single extension field and not a list.
void IE_PlugIn::TakeInfo(const IEP_PlugInInfo& info) {
    info_ = info;
    const uint32_t count = info.formats ? std::min(info.formatCount, kMaxFormats) : 0;
    formats_.assign(info.formats, info.formats + count);
    for (auto& f : formats_) Terminate(f.description), Terminate(f.shortName), Terminate(f.extension);
    info_.formatCount = count;
    info_.formats = formats_.data();
    Terminate(info_.name);
}

int IE_PlugIn::FindFormat(uint32_t formatId) const {
    for (size_t i = 0; i < formats_.size(); ++i)
        if (formats_[i].formatId == formatId) return int(i);
    return -1;
}

// A format matches by its extension or by its short name, both without regard to case. Both are
// tried on one format before the next, so an earlier format matching by short name wins over a
// later one matching by extension.
int IE_PlugIn::FindExtension(const std::string& extension) const {
    for (size_t i = 0; i < formats_.size(); ++i)
        if (EqualsNoCase(formats_[i].extension, extension) || EqualsNoCase(formats_[i].shortName, extension))
            return int(i);
    return -1;
}

// Binds 8-bit and wide forms of several entries side by side, as a plug-in may export just one of
// them; the calls below choose between the two. The order of Init, record and name is that of the
// decoder.
int32_t IE_PlugIn::BindAndInit() {
    Bind(e_.init, "IEP_Init");
    Bind(e_.free, "IEP_Free");
    Bind(e_.getInfo, "IEP_GetPlugInInfo");
    Bind(e_.defaults, "IEP_GetDefaultEncodeParams");
    Bind(e_.showParams, "IEP_ShowEncodeParamsDialog");
    Bind(e_.pixelFormats, "IEP_GetValidPixelFormats");
    Bind(e_.encode, "IEP_ImageEncode");
    Bind(e_.encodeW, "IEP_ImageEncodeW");
    Bind(e_.start, "IEP_ImageEncodeStart");
    Bind(e_.startW, "IEP_ImageEncodeStartW");
    Bind(e_.page, "IEP_ImageEncodePage");
    Bind(e_.pageW, "IEP_ImageEncodePageW");
    Bind(e_.finish, "IEP_ImageEncodeFinish");
    Bind(e_.setMetadata, "IEP_SetMetadataList");
    Bind(e_.setMetadataW, "IEP_SetMetadataListW");
    Bind(e_.supported, "IEP_GetSupportedMetadata");
    Bind(e_.encodingInfo, "IEP_SetEncodingInfo");
    Bind(e_.getError, "IEP_GetError");
    Bind(e_.jpegTrans, "JPEGTrans");
    Bind(e_.jpegTransW, "JPEGTransW");
    const PI_InitInfo* init = InitRecord(this);
    if (int32_t r = CallDuringLoad(e_.init, "IEP_Init", [&](auto f) { return f(init); })) return r;
    const IEP_PlugInInfo* info = nullptr;
    if (int32_t r = CallDuringLoad(e_.getInfo, "IEP_GetPlugInInfo", [&](auto f) { return f(&info); })) return r;
    // The record stays the plug-in's property, so without one there is nothing for TakeInfo to
    // copy and the load fails.
    if (!info) return FaultCode();
    TakeInfo(*info);
    SetName(FixedText(info_.name));
    return 0;
}

// Calls Free while its pointer is still bound, then forgets all entries.
void IE_PlugIn::FreeAndUnbind() {
    CallDuringLoad(e_.free, "IEP_Free", [](auto f) { return f(); });
    e_ = Entries{};
}

int32_t IE_PlugIn::GetDefaultEncodeParams(uint32_t formatId, uint32_t* size, void* block) {
    return Call(e_.defaults, "IEP_GetDefaultEncodeParams", [&](auto f) { return f(formatId, size, block); });
}

int32_t IE_PlugIn::ShowEncodeParamsDialog(uint32_t formatId, PI_HWND parent, void* block) {
    return Call(e_.showParams, "IEP_ShowEncodeParamsDialog", [&](auto f) { return f(formatId, parent, block); });
}

int32_t IE_PlugIn::GetValidPixelFormats(uint32_t formatId, const void* block, int32_t* count, int32_t* formats) {
    return Call(e_.pixelFormats, "IEP_GetValidPixelFormats", [&](auto f) { return f(formatId, block, count, formats); });
}

// Tries the worker first, then the wide entry, then the 8-bit one. For the last, target and page
// are rebuilt with converted strings, while the block, the encode info and the progress record go
// through untouched.
int32_t IE_PlugIn::ImageEncode(const IEP_TargetW* target, const void* block, const IEP_EncodeInfo* info,
                               const IEP_PageW* page, const IEP_Progress* progress) {
    // Must precede the tests of e_ below: before the load both pointers are null, and the choice
    // between them would say nothing.
    if (int32_t r = Ready()) return r;
    bool ran = false;
    const int32_t isolated = EncodeInWorker(target, block, info, page, progress, ran);
    if (ran) return isolated;
    // With neither entry bound the wide call is still made, so that Call reports the missing
    // entry.
    if (e_.encodeW || !e_.encode)
        return Call(e_.encodeW, "IEP_ImageEncodeW", [&](auto f) { return f(target, block, info, page, progress); });
    // These strings back the pointers in the two structures below and so have to live until the
    // call has returned.
    NarrowText path(target ? target->path : nullptr), t36(page ? page->text36 : nullptr),
        t44(page ? page->text44 : nullptr);
    IEP_TargetA a{};
    if (target) a = IEP_TargetA{target->reserved, target->formatId, path.ptr};
    // Filled by position below, so the order must follow the declaration of IEP_PageA; only the
    // two text fields differ from the wide page.
    IEP_PageA p{};
    if (page)
        p = IEP_PageA{page->flags,      page->header,     page->bits,       page->pixelFormat, page->reserved16,
                      page->reserved20, page->reserved24, page->reserved28, page->reserved32,  t36.ptr,
                      page->reserved40, t44.ptr,          page->metadata};
    return Call(e_.encode, "IEP_ImageEncode",
                [&](auto f) { return f(target ? &a : nullptr, block, info, page ? &p : nullptr, progress); });
}

// The side that starts a session keeps it: ImageEncodePage and ImageEncodeFinish look the session
// up and follow it to the worker or to the bound entries.
int32_t IE_PlugIn::ImageEncodeStart(int32_t mode, const IEP_TargetW* target, const IEP_EncodeInfo* info,
                                    IEP_Session* session) {
    if (int32_t r = Ready()) return r;
    bool ran = false;
    const int32_t isolated = StartInWorker(mode, target, info, session, ran);
    if (ran) return isolated;
    if (e_.startW || !e_.start)
        return Call(e_.startW, "IEP_ImageEncodeStartW", [&](auto f) { return f(mode, target, info, session); });
    // Only the target holds a path, so it is the one argument rebuilt for the 8-bit entry; a null
    // target is passed on as null.
    NarrowText path(target ? target->path : nullptr);
    IEP_TargetA a{};
    if (target) a = IEP_TargetA{target->reserved, target->formatId, path.ptr};
    return Call(e_.start, "IEP_ImageEncodeStart", [&](auto f) { return f(mode, target ? &a : nullptr, info, session); });
}

int32_t IE_PlugIn::ImageEncodePage(IEP_Session session, int32_t pageIndex, const void* block, const IEP_PageW* page,
                                   const IEP_Progress* progress) {
    // A session of the worker is settled before Ready, because the entries bound in the program
    // play no part in it.
    if (WorkerSession* s = FindWorkerSession(session)) return PageInWorker(*s, pageIndex, block, page, progress);
    // Loads the plug-in if need be before the entries are compared; otherwise two null pointers
    // would pick the wide form even for a plug-in that exports just the 8-bit one.
    if (int32_t r = Ready()) return r;
    if (e_.pageW || !e_.page)
        return Call(e_.pageW, "IEP_ImageEncodePageW", [&](auto f) { return f(session, pageIndex, block, page, progress); });
    NarrowText t36(page ? page->text36 : nullptr), t44(page ? page->text44 : nullptr);
    IEP_PageA p{};
    if (page)
        p = IEP_PageA{page->flags,      page->header,     page->bits,       page->pixelFormat, page->reserved16,
                      page->reserved20, page->reserved24, page->reserved28, page->reserved32,  t36.ptr,
                      page->reserved40, t44.ptr,          page->metadata};
    return Call(e_.page, "IEP_ImageEncodePage",
                [&](auto f) { return f(session, pageIndex, block, page ? &p : nullptr, progress); });
}

int32_t IE_PlugIn::ImageEncodeFinish(IEP_Session session, const IEP_Progress* progress) {
    if (WorkerSession* s = FindWorkerSession(session)) return FinishInWorker(s, progress);
    return Call(e_.finish, "IEP_ImageEncodeFinish", [&](auto f) { return f(session, progress); });
}

// Works on a file path and not on a session, so the worker is asked on each call. A null path
// reaches the 8-bit entry as null too.
int32_t IE_PlugIn::SetMetadataList(const wchar_t* path, int32_t value, PI_MetadataList* list,
                                   const IEP_Progress* progress) {
    if (int32_t r = Ready()) return r;
    bool ran = false;
    const int32_t isolated = SetMetadataInWorker(path, value, list, progress, ran);
    if (ran) return isolated;
    if (e_.setMetadataW || !e_.setMetadata)
        return Call(e_.setMetadataW, "IEP_SetMetadataListW", [&](auto f) { return f(path, value, list, progress); });
    NarrowText narrow(path);
    return Call(e_.setMetadata, "IEP_SetMetadataList", [&](auto f) { return f(narrow.ptr, value, list, progress); });
}

// Answers 1 or 0 and never an error code: a failed call, a missing entry and a record that makes
// no sense all count as not supported.
int32_t IE_PlugIn::SupportsMetadata(uint32_t formatId, const PI_GUID& kind) {
    int32_t count = 0;
    const PI_GUID* kinds = nullptr;
    if (Call(e_.supported, "IEP_GetSupportedMetadata", [&](auto f) { return f(formatId, &count, &kinds); }) != 0)
        return 0;
    // The count comes from the plug-in and drives the loop below, so only 1 to 4096 is accepted.
    if (!kinds || count <= 0 || count > 4096) return 0;
    for (int32_t i = 0; i < count; ++i)
        if (std::memcmp(&kinds[i], &kind, sizeof kind) == 0) return 1;
    return 0;
}

int32_t IE_PlugIn::SetEncodingInfo(void* block) {
    return Call(e_.encodingInfo, "IEP_SetEncodingInfo", [&](auto f) { return f(block); });
}

int32_t IE_PlugIn::GetError(int32_t code, char* buffer, int32_t size) {
    return Call(e_.getError, "IEP_GetError", [&](auto f) { return f(code, buffer, size); });
}

// The error text is converted back after an 8-bit call, so errorText must have room for
// IEP_JPEGTRANS_ERROR_UNITS wide characters. Progress callback and context are handed on as they
// are.
int32_t IE_PlugIn::JPEGTrans(const wchar_t* source, const wchar_t* target, int32_t code, PI_ProgressCallback progress,
                             void* context, wchar_t* errorText) {
    if (int32_t r = Ready()) return r;
    bool ran = false;
    const int32_t isolated = JpegTransInWorker(source, target, code, progress, context, errorText, ran);
    if (ran) return isolated;
    if (e_.jpegTransW || !e_.jpegTrans)
        return Call(e_.jpegTransW, "JPEGTransW",
                    [&](auto f) { return f(source, target, code, progress, context, errorText); });
    NarrowText s(source), t(target);
    // Starts zeroed, so a call that writes no message, or that never reaches the plug-in, gives
    // the caller an empty text.
    char narrowError[IEP_JPEGTRANS_ERROR_UNITS] = {};
    const int32_t r = Call(e_.jpegTrans, "JPEGTrans", [&](auto f) {
        return f(s.ptr, t.ptr, code, progress, context, errorText ? narrowError : nullptr);
    });
    if (errorText) {
        // The plug-in may have filled the whole buffer, and the conversion needs an end to stop
        // at.
        narrowError[sizeof narrowError - 1] = '\0';
        std::wstring w = win::Utf8ToWide(narrowError);
        // Cut to one less than the buffer holds, which leaves room for the NUL that wcscpy adds.
        w.resize(std::min<size_t>(w.size(), IEP_JPEGTRANS_ERROR_UNITS - 1));
        std::wcscpy(errorText, w.c_str());
    }
    return r;
}

// ---- AM_PlugIn --------------------------------------------------------------------------

AM_PlugIn::AM_PlugIn(CPlugInManager* manager, std::wstring path, const AMP_PlugInInfo& info,
                     std::vector<AMP_FormatInfo> formats)
    : PlugIn(manager, PI_KIND_ARCHIVE, std::move(path)) {
    // The formats passed beside the record replace whatever table it names. The pointer into the
    // parameter lasts only for this constructor, which is enough, as TakeInfo copies the table and
    // turns info_ to the copy.
    AMP_PlugInInfo copy = info;
    copy.formatCount = uint32_t(formats.size());
    copy.formats = formats.data();
    TakeInfo(copy);
    MarkLoadedInMemory(FixedText(info_.name));
}

// Same copying and limit as in the decoder, with a list of extensions for each archive format.
void AM_PlugIn::TakeInfo(const AMP_PlugInInfo& info) {
    info_ = info;
    const uint32_t count = info.formats ? std::min(info.formatCount, kMaxFormats) : 0;
    formats_.assign(info.formats, info.formats + count);
    for (auto& f : formats_) Terminate(f.description), Terminate(f.name), Terminate(f.extensions);
    info_.formatCount = count;
    info_.formats = formats_.data();
    Terminate(info_.name);
}

// Gives the index of the first format that lists the extension, or -1; an empty extension matches
// none.
int AM_PlugIn::FindExtension(const std::string& extension) const {
    for (size_t i = 0; i < formats_.size(); ++i)
        if (ListHolds(formats_[i].extensions, extension)) return int(i);
    return -1;
}

int32_t AM_PlugIn::BindAndInit() {
    Bind(e_.init, "AMP_Init");
    Bind(e_.getInfo, "AMP_GetPlugInInfo");
    Bind(e_.getError, "AMP_GetError");
    Bind(e_.open, "AMP_OpenArchive");
    Bind(e_.create, "AMP_CreateArchive");
    Bind(e_.close, "AMP_CloseArchive");
    Bind(e_.archiveInfo, "AMP_GetArchiveInfo");
    Bind(e_.decode, "AMP_FileDecode");
    Bind(e_.decodeStart, "AMP_FileDecodeStart");
    Bind(e_.decodeStep, "AMP_FileDecodeStep");
    Bind(e_.decodeStop, "AMP_FileDecodeStop");
    Bind(e_.addParams, "AMP_GetDefaultAddParams");
    Bind(e_.add, "AMP_AddFiles");
    Bind(e_.remove, "AMP_DeleteFiles");
    Bind(e_.rename, "AMP_RenameFiles");
    const PI_InitInfo* init = InitRecord(this);
    if (int32_t r = CallDuringLoad(e_.init, "AMP_Init", [&](auto f) { return f(init); })) return r;
    // Unlike the decoder's call, this one fills a record owned by the caller, so there is no null
    // pointer to test. The size is set beforehand to tell the plug-in how large the record is, and
    // fields it leaves alone stay zero. The format table still belongs to the plug-in until
    // TakeInfo has copied it.
    AMP_PlugInInfo info{};
    info.size = sizeof info;
    if (int32_t r = CallDuringLoad(e_.getInfo, "AMP_GetPlugInInfo", [&](auto f) { return f(&info); })) return r;
    TakeInfo(info);
    SetName(FixedText(info_.name));
    return 0;
}

void AM_PlugIn::FreeAndUnbind() {
    // Archive plug-ins have no Free entry: they keep their state until the process ends.
    e_ = Entries{};
}

// Shares OpenInWorker with CreateArchive: the argument that is not null says whether to open or to
// create. As with images, a worker that ran the job has the last word.
int32_t AM_PlugIn::OpenArchive(const AMP_OpenInfo* info, int32_t* archive) {
    if (int32_t r = Ready()) return r;
    bool ran = false;
    const int32_t isolated = OpenInWorker(info, nullptr, archive, ran);
    if (ran) return isolated;
    return Call(e_.open, "AMP_OpenArchive", [&](auto f) { return f(info, archive); });
}
int32_t AM_PlugIn::CreateArchive(const AMP_CreateInfo* info, int32_t* archive) {
    if (int32_t r = Ready()) return r;
    bool ran = false;
    const int32_t isolated = OpenInWorker(nullptr, info, archive, ran);
    if (ran) return isolated;
    return Call(e_.create, "AMP_CreateArchive", [&](auto f) { return f(info, archive); });
}
// The archive number decides the side, so a number given out by the worker never reaches the
// library loaded here. The calls on archives below follow the same rule.
int32_t AM_PlugIn::CloseArchive(int32_t archive, const AMP_CloseInfo* info) {
    if (FindWorkerArchive(archive)) return CloseInWorker(archive);
    return Call(e_.close, "AMP_CloseArchive", [&](auto f) { return f(archive, info); });
}
int32_t AM_PlugIn::GetArchiveInfo(int32_t archive, AMP_ArchiveInfo* info) {
    if (auto a = FindWorkerArchive(archive)) return InfoInWorker(*a, info);
    return Call(e_.archiveInfo, "AMP_GetArchiveInfo", [&](auto f) { return f(archive, info); });
}
int32_t AM_PlugIn::FileDecode(int32_t archive, const AMP_FileInfo* member, const AMP_DecodeInfo* info) {
    if (auto a = FindWorkerArchive(archive)) return DecodeInWorker(*a, member, info);
    return Call(e_.decode, "AMP_FileDecode", [&](auto f) { return f(archive, member, info); });
}
// Routed by archive number, but it yields a decode number, and Step and Stop are routed by that
// one. A caller must not mix up the two numbers, as each has its own lookup.
int32_t AM_PlugIn::FileDecodeStart(int32_t archive, int32_t* decode, const AMP_FileInfo* member,
                                   const AMP_DecodeInfo* info) {
    if (auto a = FindWorkerArchive(archive)) return StepStartInWorker(a, decode, member, info);
    return Call(e_.decodeStart, "AMP_FileDecodeStart", [&](auto f) { return f(archive, decode, member, info); });
}
int32_t AM_PlugIn::FileDecodeStep(int32_t decode, AMP_DecodeProgress* progress) {
    if (auto d = FindWorkerDecode(decode)) return StepInWorker(*d, progress);
    return Call(e_.decodeStep, "AMP_FileDecodeStep", [&](auto f) { return f(decode, progress); });
}
int32_t AM_PlugIn::FileDecodeStop(int32_t decode) {
    if (FindWorkerDecode(decode)) return StepStopInWorker(decode);
    return Call(e_.decodeStop, "AMP_FileDecodeStop", [&](auto f) { return f(decode); });
}
// Depends on the format alone, so it runs in the program even if archives are open in the worker.
int32_t AM_PlugIn::GetDefaultAddParams(uint32_t formatId, uint32_t* size, void* buffer) {
    return Call(e_.addParams, "AMP_GetDefaultAddParams", [&](auto f) { return f(formatId, size, buffer); });
}
int32_t AM_PlugIn::AddFiles(int32_t archive, const AMP_AddParams* params, const AMP_AddInfo* info, int32_t* added) {
    if (auto a = FindWorkerArchive(archive)) return AddInWorker(*a, params, info, added);
    return Call(e_.add, "AMP_AddFiles", [&](auto f) { return f(archive, params, info, added); });
}
int32_t AM_PlugIn::DeleteFiles(int32_t archive, const AMP_DeleteInfo* info) {
    if (auto a = FindWorkerArchive(archive)) return DeleteInWorker(*a, info);
    return Call(e_.remove, "AMP_DeleteFiles", [&](auto f) { return f(archive, info); });
}
int32_t AM_PlugIn::RenameFiles(int32_t archive, const AMP_RenameInfo* info) {
    if (auto a = FindWorkerArchive(archive)) return RenameInWorker(*a, info);
    return Call(e_.rename, "AMP_RenameFiles", [&](auto f) { return f(archive, info); });
}
int32_t AM_PlugIn::GetError(int32_t code, char* buffer, uint32_t size) {
    return Call(e_.getError, "AMP_GetError", [&](auto f) { return f(code, buffer, size); });
}

// ---- DC_PlugIn --------------------------------------------------------------------------

int DC_PlugIn::FindModel(const std::string& model) const {
    for (size_t i = 0; i < models_.size(); ++i)
        if (FixedText(models_[i].model) == model) return int(i);
    return -1;
}

// The entries live in local variables, as they serve just for the load; what remains afterwards is
// the copied model table and the name.
int32_t DC_PlugIn::BindAndInit() {
    decltype(&DCP_Init) init = nullptr;
    decltype(&DCP_GetPlugInInfo) getInfo = nullptr;
    Bind(init, "DCP_Init");
    Bind(getInfo, "DCP_GetPlugInInfo");
    const PI_InitInfo* record = InitRecord(this);
    if (int32_t r = CallDuringLoad(init, "DCP_Init", [&](auto f) { return f(record); })) return r;
    const DCP_PlugInInfo* info = nullptr;
    if (int32_t r = CallDuringLoad(getInfo, "DCP_GetPlugInInfo", [&](auto f) { return f(&info); })) return r;
    if (!info) return FaultCode();
    // Models share the limit of the format tables, and a null table gives an empty list whatever
    // the count says.
    const uint32_t count = info->models ? std::min(info->modelCount, kMaxFormats) : 0;
    models_.assign(info->models, info->models + count);
    for (auto& m : models_) Terminate(m.model);
    // The name is read from the plug-in's own record, which has not been terminated, so FixedText
    // bounds the read.
    SetName(FixedText(info->name));
    return 0;
}

// No pointer was kept from the load, so Free is looked up anew, which works only while the module
// is still open.
void DC_PlugIn::FreeAndUnbind() {
    decltype(&DCP_Free) free = nullptr;
    Bind(free, "DCP_Free");
    CallDuringLoad(free, "DCP_Free", [](auto f) { return f(); });
}

// ---- PX_PlugIn --------------------------------------------------------------------------

int32_t PX_PlugIn::Release() {
    // The last reference unloads the library: from 2 it drops to 1 and stays loaded, from 1 to 0
    // it goes. The test for a positive count keeps a surplus call from driving it below zero or
    // unloading again. CPaneInfo gives its reference back here when its window closes.
    if (refs_ > 0 && --refs_ == 0) Unload();
    return refs_;
}

// Init, record and Free are needed just once, but the three entries bound to members are called as
// long as the plug-in is loaded.
int32_t PX_PlugIn::BindAndInit() {
    decltype(&PXP_Init) init = nullptr;
    decltype(&PXP_GetPlugInInfo) getInfo = nullptr;
    Bind(init, "PXP_Init");
    Bind(getInfo, "PXP_GetPlugInInfo");
    Bind(start_, "PXP_StartPane");
    Bind(preTranslate_, "PXP_PreTranslateMessage");
    Bind(getIcon_, "PXP_GetIcon");
    const PI_InitInfo* record = InitRecord(this);
    if (int32_t r = CallDuringLoad(init, "PXP_Init", [&](auto f) { return f(record); })) return r;
    const PXP_PlugInInfo* info = nullptr;
    if (int32_t r = CallDuringLoad(getInfo, "PXP_GetPlugInInfo", [&](auto f) { return f(&info); })) return r;
    if (!info) return FaultCode();
    const uint32_t count = info->panes ? std::min(info->paneCount, kMaxPanes) : 0;
    // A pane's position in this table is the index CPaneInfo stores and later passes back in its
    // start record, so the order has to be kept.
    panes_.assign(info->panes, info->panes + count);
    for (auto& p : panes_) Terminate(p.name);
    SetName(FixedText(info->name));
    return 0;
}

void PX_PlugIn::FreeAndUnbind() {
    decltype(&PXP_Free) free = nullptr;
    Bind(free, "PXP_Free");
    CallDuringLoad(free, "PXP_Free", [](auto f) { return f(); });
    // Only the entries are cleared. The pane table stays filled after unloading, so CPaneInfo can
    // still read names from it.
    start_ = nullptr;
    preTranslate_ = nullptr;
    getIcon_ = nullptr;
}

int32_t PX_PlugIn::GetIcon(int32_t index, int32_t side, std::vector<uint8_t>& png) {
    // An icon is small; a larger block is not one.
    constexpr uint32_t kMaxIcon = 1 << 20;
    const uint8_t* data = nullptr;
    uint32_t bytes = 0;
    // Emptied before the call, so a failure never leaves the bytes of an earlier icon behind.
    png.clear();
    if (int32_t r = Call(getIcon_, "PXP_GetIcon", [&](auto f) { return f(index, side, &data, &bytes); })) return r;
    // A call can succeed and still bring no usable data; no pointer, no bytes or more than 1048576
    // bytes are all reported as not supported.
    if (!data || bytes == 0 || bytes > kMaxIcon) return PI_E_NOT_SUPPORTED;
    // The bytes belong to the plug-in, so they are copied and the caller keeps no pointer into it.
    png.assign(data, data + bytes);
    return 0;
}

int32_t PX_PlugIn::StartPane(PXP_StartInfo* start) {
    return Call(start_, "PXP_StartPane", [&](auto f) { return f(start); });
}

int32_t PX_PlugIn::PreTranslateMessage(PI_HWND pane, const PI_Message* message) {
    return Call(preTranslate_, "PXP_PreTranslateMessage", [&](auto f) { return f(pane, message); });
}

// ---- ZO_DidiVa --------------------------------------------------------------------------

int32_t ZO_DidiVa::BindAndInit() {
    decltype(&CXP_Init) init = nullptr;
    decltype(&CXP_GetPlugInInfo) getInfo = nullptr;
    Bind(init, "CXP_Init");
    Bind(getInfo, "CXP_GetPlugInInfo");
    Bind(invoke_, "CXP_InvokeCommand");
    const PI_InitInfo* record = InitRecord(this);
    if (int32_t r = CallDuringLoad(init, "CXP_Init", [&](auto f) { return f(record); })) return r;
    const CXP_PlugInInfo* info = nullptr;
    if (int32_t r = CallDuringLoad(getInfo, "CXP_GetPlugInInfo", [&](auto f) { return f(&info); })) return r;
    if (!info) return FaultCode();
    const uint32_t count = info->commands ? std::min(info->commandCount, kMaxCommands) : 0;
    // Zeroed first, since the copy below may fill just the front part of a record.
    commands_.assign(count, CXP_CommandInfo{});
    for (uint32_t i = 0; i < count; ++i) {
        // A record without the full flag is only 236 bytes long: the tail stays zero.
        const auto* src = reinterpret_cast<const uint8_t*>(info->commands) + size_t(i) * sizeof(CXP_CommandInfo);
        // Records lie a full record apart even when they are short: only the number of bytes
        // copied changes with the flag, not the step to the next one.
        std::memcpy(&commands_[i], src, (info->commands[i].flags & CXP_COMMAND_FULL) ? sizeof(CXP_CommandInfo)
                                                                                     : size_t(CXP_COMMAND_SHORT_SIZE));
        Terminate(commands_[i].menuText), Terminate(commands_[i].name), Terminate(commands_[i].description),
            Terminate(commands_[i].shortName);
    }
    SetName(FixedText(info->name));
    return 0;
}

// Free runs before invoke_ is cleared and while the module is open, since its address is looked up
// here.
void ZO_DidiVa::FreeAndUnbind() {
    decltype(&CXP_Free) free = nullptr;
    Bind(free, "CXP_Free");
    CallDuringLoad(free, "CXP_Free", [](auto f) { return f(); });
    invoke_ = nullptr;
}

int32_t ZO_DidiVa::InvokeCommand(CXP_InvokeInfo* invoke, int32_t* result) {
    // Set before the call, so the caller reads 0 and not a leftover value if the plug-in is
    // refused or lacks the entry.
    if (result) *result = 0;
    return Call(invoke_, "CXP_InvokeCommand", [&](auto f) { return f(invoke, result); });
}
