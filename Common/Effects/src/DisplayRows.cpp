#include "Effects/DisplayRows.h"

#include "ImageLib/RowThreads.h"

void TransformRows(ScaledRows& rows, const DisplayTransform& transform) {
    if (rows.width <= 0 || rows.rows <= 0)
        return;
    ForEachRow(rows.rows, int64_t(rows.width) * rows.rows >= 65536, [&](int j, bool) {
        transform.Apply(rows.Row(j), rows.width);
        return true;
    });
}
