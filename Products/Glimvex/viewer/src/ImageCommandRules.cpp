/*
 * Small stateless rules turn an index, a code or an angle into the next value.
 */
#include "GlimvexViewer/ImageCommandRules.h"

namespace glimvex {

int IndexAfterDelete(int index, int countBefore) {
    if (countBefore <= 1) return -1;
    // Deleting index 4 of 5 gives 3; deleting index 2 keeps 2, where the following item now sits.
    return index >= countBefore - 1 ? countBefore - 2 : index;
}

UINT StartFailureText(int code) {
    switch (code) {
    case 0: return 113;
    case 3: return 116;
    case 11: return 114;
    default: return 115;
    }
}

int AddRotation(int sum, int angle) { return (sum + angle) % 360; }

}  // namespace glimvex
