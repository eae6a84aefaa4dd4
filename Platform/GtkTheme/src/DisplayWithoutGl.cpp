/*
 * Sets GDK_GL for the guard's lifetime; set_ records whether the destructor has anything to undo.
 */
#include "GtkTheme/DisplayWithoutGl.h"

#include <cstdlib>

DisplayWithoutGl::DisplayWithoutGl() {
    if (std::getenv("GDK_GL")) return;  // the user's own choice stands
    set_ = ::setenv("GDK_GL", "disable", 1) == 0;
}

DisplayWithoutGl::~DisplayWithoutGl() {
    if (set_) ::unsetenv("GDK_GL");
}
