// What the sources reach of the manager's settings.
#pragma once

#include "Twain/SourceManager.h"

namespace twain {

EventPoster CurrentEventPoster();

}  // namespace twain
