// glibc's tzset frees and copies the zone name under a lock of its own that ThreadSanitizer cannot
// see (glibc is not instrumented); libzip reaches it through localtime while it reads archives, so
// two threads opening archives look like a race.
#if defined(LUMVUE_THREAD_SANITIZER)
extern "C" const char* __tsan_default_suppressions() { return "race:tzset_internal\n"; }
#endif
