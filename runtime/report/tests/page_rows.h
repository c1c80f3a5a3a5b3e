#pragma once
// Reading a document's pages in tests: each page's texts as lines (the texts of one height, left to
// right, trimmed and joined by " | ", blank ones left out).

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "runtime/report/page.h"

namespace rv::report::testing {

// The lines of every page between `top` and `bottom` (thousandths of an inch), in order.
inline std::vector<std::string> pageRows(const Document& doc, int top = 0, int bottom = 1 << 30) {
    std::vector<std::string> out;
    for (const auto& page : doc.pages) {
        std::map<int, std::vector<const Item*>> rows;
        for (const auto& i : page.items)
            if (i.kind == Item::Kind::Text && i.text.find_first_not_of(' ') != std::string::npos && i.rect.y >= top && i.rect.y < bottom)
                rows[i.rect.y].push_back(&i);
        for (auto& [y, items] : rows) {
            std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->rect.x < b->rect.x; });
            std::string line;
            for (const auto* i : items) {
                std::string t = i->text;
                t.erase(0, t.find_first_not_of(' '));
                t.erase(t.find_last_not_of(' ') + 1);
                line += (line.empty() ? "" : " | ") + t;
            }
            out.push_back(line);
        }
    }
    return out;
}

}  // namespace rv::report::testing
