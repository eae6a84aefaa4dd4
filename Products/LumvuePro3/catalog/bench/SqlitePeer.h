// The SQLite peer of the catalog benchmarks: a query's rows with every column read, as the
// catalog reads the columns it answers.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace benchutil {

inline int64_t ReadAllRows(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    int64_t n = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(s); ++c) benchmark::DoNotOptimize(sqlite3_column_text(s, c));
        ++n;
    }
    sqlite3_finalize(s);
    return n;
}

}  // namespace benchutil
