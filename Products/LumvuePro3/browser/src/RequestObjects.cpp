#include "Browser/RequestObjects.h"

#include <cstring>

bool SameGuid(const PI_GUID& a, const PI_GUID& b) {
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
           std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}
