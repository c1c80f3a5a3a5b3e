#pragma once
// The floor of a list paged down: its first page by one prepared query, then each next page by a
// keyed query from the last row of the page before, as raw SQLite reads the pages a list shows.
//
//   rvbench::KeyedPages p{first, next, {3, 6, 7}, 1};   // key columns, first key parameter
//   const int rows = p.read(10);                        // the first page and ten more

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rvbench {

struct KeyedPages {
    sqlite3_stmt* first = nullptr;
    sqlite3_stmt* next = nullptr;
    std::vector<int> keyColumns;  // the order's columns of a row, bound into `next` in this order
    int firstKeyParameter = 1;    // `next`'s parameter of the first key column
    int textColumn = 0;           // a text column each row's value is taken of
    std::function<void(sqlite3_stmt*)> bindFixed = {};  // parameters of both queries besides the keys

    // The first page and `pages` more; the rows read.
    int read(int pages) {
        std::vector<int64_t> last(keyColumns.size());
        int rows = 0;
        auto page = [&](sqlite3_stmt* s) {
            std::vector<std::string> shown;
            if (bindFixed) bindFixed(s);
            while (sqlite3_step(s) == SQLITE_ROW) {
                for (size_t k = 0; k < keyColumns.size(); ++k) last[k] = sqlite3_column_int64(s, keyColumns[k]);
                shown.push_back(reinterpret_cast<const char*>(sqlite3_column_text(s, textColumn)));
                ++rows;
            }
            sqlite3_reset(s);
            benchmark::DoNotOptimize(shown.data());
        };
        page(first);
        for (int i = 0; i < pages; ++i) {
            for (size_t k = 0; k < last.size(); ++k) sqlite3_bind_int64(next, firstKeyParameter + static_cast<int>(k), last[k]);
            page(next);
        }
        return rows;
    }
};

}  // namespace rvbench
