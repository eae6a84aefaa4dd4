// libzip is loaded when the first archive is opened or made, not with the plug-in: a process that
// loads every plug-in and never touches an archive does not map libzip and the libraries it pulls
// in (libcrypto among them), about 4 ms of its start. The libzip functions the plug-in calls are
// defined here and forward to the library's own; the version script keeps them inside the module.
#include "LazyZip.h"

#include <dlfcn.h>
#include <zip.h>

#include <mutex>

// Each function the plug-in calls: name, return type, parameters, arguments.
#define ZIP_FUNCTIONS(X)                                                                                             \
    X(zip_close, int, (zip_t * a), (a))                                                                              \
    X(zip_delete, int, (zip_t * a, zip_uint64_t b), (a, b))                                                          \
    X(zip_dir_add, zip_int64_t, (zip_t * a, const char* b, zip_flags_t c), (a, b, c))                                \
    X(zip_discard, void, (zip_t * a), (a))                                                                           \
    X(zip_encryption_method_supported, int, (zip_uint16_t a, int b), (a, b))                                         \
    X(zip_error_code_system, int, (const zip_error_t* a), (a))                                                       \
    X(zip_error_code_zip, int, (const zip_error_t* a), (a))                                                          \
    X(zip_error_fini, void, (zip_error_t * a), (a))                                                                  \
    X(zip_error_init, void, (zip_error_t * a), (a))                                                                  \
    X(zip_error_set, void, (zip_error_t * a, int b, int c), (a, b, c))                                               \
    X(zip_error_to_data, zip_int64_t, (const zip_error_t* a, void* b, zip_uint64_t c), (a, b, c))                    \
    X(zip_fclose, int, (zip_file_t * a), (a))                                                                        \
    X(zip_file_add, zip_int64_t, (zip_t * a, const char* b, zip_source_t* c, zip_flags_t d), (a, b, c, d))           \
    X(zip_file_get_error, zip_error_t*, (zip_file_t * a), (a))                                                       \
    X(zip_file_get_external_attributes, int,                                                                         \
      (zip_t * a, zip_uint64_t b, zip_flags_t c, zip_uint8_t* d, zip_uint32_t* e), (a, b, c, d, e))                  \
    X(zip_file_rename, int, (zip_t * a, zip_uint64_t b, const char* c, zip_flags_t d), (a, b, c, d))                 \
    X(zip_file_set_encryption, int, (zip_t * a, zip_uint64_t b, zip_uint16_t c, const char* d), (a, b, c, d))        \
    X(zip_fopen_index, zip_file_t*, (zip_t * a, zip_uint64_t b, zip_flags_t c), (a, b, c))                           \
    X(zip_fopen_index_encrypted, zip_file_t*, (zip_t * a, zip_uint64_t b, zip_flags_t c, const char* d),             \
      (a, b, c, d))                                                                                                  \
    X(zip_fread, zip_int64_t, (zip_file_t * a, void* b, zip_uint64_t c), (a, b, c))                                 \
    X(zip_get_error, zip_error_t*, (zip_t * a), (a))                                                                 \
    X(zip_get_name, const char*, (zip_t * a, zip_uint64_t b, zip_flags_t c), (a, b, c))                              \
    X(zip_get_num_entries, zip_int64_t, (zip_t * a, zip_flags_t b), (a, b))                                          \
    X(zip_open, zip_t*, (const char* a, int b, int* c), (a, b, c))                                                   \
    X(zip_open_from_source, zip_t*, (zip_source_t * a, int b, zip_error_t* c), (a, b, c))                            \
    X(zip_register_cancel_callback_with_state, int,                                                                  \
      (zip_t * a, zip_cancel_callback b, void (*c)(void*), void* d), (a, b, c, d))                                   \
    X(zip_register_progress_callback_with_state, int,                                                                \
      (zip_t * a, double b, zip_progress_callback c, void (*d)(void*), void* e), (a, b, c, d, e))                    \
    X(zip_set_file_compression, int, (zip_t * a, zip_uint64_t b, zip_int32_t c, zip_uint32_t d), (a, b, c, d))       \
    X(zip_source_file, zip_source_t*, (zip_t * a, const char* b, zip_uint64_t c, zip_int64_t d), (a, b, c, d))       \
    X(zip_source_free, void, (zip_source_t * a), (a))                                                                \
    X(zip_source_function_create, zip_source_t*, (zip_source_callback a, void* b, zip_error_t* c), (a, b, c))        \
    X(zip_source_seek_compute_offset, zip_int64_t,                                                                   \
      (zip_uint64_t a, zip_uint64_t b, void* c, zip_uint64_t d, zip_error_t* e), (a, b, c, d, e))                    \
    X(zip_stat_index, int, (zip_t * a, zip_uint64_t b, zip_flags_t c, zip_stat_t* d), (a, b, c, d))                  \
    X(zip_stat_init, void, (zip_stat_t * a), (a))

namespace {

// One enumerator per entry of ZIP_FUNCTIONS, in list order: k_zip_close is 0, k_zip_delete is 1,
// k_zip_dir_add is 2. The value is the function's slot in g_functions. kFunctionCount comes last
// and so equals the length of the list; adding an entry to the list needs no other edit here.
enum Function {
#define ZIP_INDEX(name, ret, params, args) k_##name,
    ZIP_FUNCTIONS(ZIP_INDEX)
#undef ZIP_INDEX
    kFunctionCount
};

// Addresses inside libzip, indexed by Function. Load writes them once and the forwarders read them
// without a lock or a null check, so a forwarder may run only after LibzipReady() has returned
// true.
void* g_functions[kFunctionCount] = {};
// Set as the last step of Load. A plain bool is enough because it is written inside std::call_once
// and read after it, which orders the two across threads.
bool g_ready = false;

// Fills g_functions and reports success only through g_ready; each early return leaves that false.
// It runs under call_once, so a failure is final for the life of the process: installing libzip
// later has no effect until a restart.
void Load() {
    // RTLD_NOW makes unresolved symbols fail here, where failure can be reported, and not at a
    // later call. RTLD_LOCAL keeps the library's symbols out of the lookup for other modules.
    // RTLD_NODELETE keeps it mapped, so the stored addresses stay valid; the handle is not closed
    // either.
    void* module = ::dlopen("libzip.so.4", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module) return;
    // Built from the same list as the enum, so names[i] belongs to slot i. A list written by hand
    // could drift and send a call to a function of another type.
    const char* const names[] = {
#define ZIP_NAME(name, ret, params, args) #name,
        ZIP_FUNCTIONS(ZIP_NAME)
#undef ZIP_NAME
    };
    // The lookup starts at the libzip handle, so it finds the library's own zip_close and not the
    // forwarder of the same name defined below. After a missing name the table stays partly
    // filled, which does no harm because g_ready is still false.
    for (int i = 0; i < kFunctionCount; ++i) {
        g_functions[i] = ::dlsym(module, names[i]);
        if (!g_functions[i]) return;  // a libzip without one of them is not used at all
    }
    g_ready = true;
}

}  // namespace

namespace amzip {

// The first caller performs the load, and callers on other threads wait inside call_once until it
// has finished. Later calls only return the stored answer.
bool LibzipReady() {
    static std::once_flag once;
    std::call_once(once, Load);
    return g_ready;
}

}  // namespace amzip

// Reached only through an archive, which exists only once LibzipReady() answered true.
#define ZIP_FORWARD(name, ret, params, args) \
    extern "C" ret name params { return reinterpret_cast<decltype(&::name)>(g_functions[k_##name]) args; }
ZIP_FUNCTIONS(ZIP_FORWARD)
#undef ZIP_FORWARD
