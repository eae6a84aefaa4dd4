// The desktop's content-type database keeps the type descriptions it parsed for the rest of the
// process (GIO allocates them itself, from its own code); strings GIO hands to us are freed with
// g_free, which a leak would show in glib, not here.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgio-2.0.so\n"; }
