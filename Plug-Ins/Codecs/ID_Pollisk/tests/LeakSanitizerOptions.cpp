// LeakSanitizer's scan of thread-local storage crashes on a dynamic TLS block it records with
// bogus bounds once the row threads (OpenMP) have run inside the loaded plug-in, ending the run
// with "Tracer caught signal 11". These tests leave TLS out of the root set; glib's per-thread
// allocations, reachable only through TLS, are then not leaks of ours.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libglib-2.0.so"; }
