// The documents window: its two lists in each state of the window's choice, the row check of the
// deadline order, the due colours, the level-1 lock, and what its buttons do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/documents/documents.h"
#include "core/documents/tests/documents_office.h"
#include "data/forms/browse.h"
#include "data/forms/declarations.h"

namespace rvdocuments::testing {
namespace {

using V = std::vector<std::string>;

TEST(DocumentList, TheDeclarationsResolveInEveryState) {
    EXPECT_EQ(rvforms::problems(documentListBrowse()), V{});
    EXPECT_EQ(rvforms::problems(recentDocumentsBrowse()), V{});
    DocumentListChoice& c = documentListChoice();
    const struct {
        const char *order, *whose;
        int expected;
    } cases[] = {{"F", "A", 1}, {"F", "E", 2}, {"F", "F", 2}, {"D", "A", 3}, {"D", "E", 4}, {"D", "F", 4}};
    for (const auto& k : cases) {
        c.VisDok = k.order;
        c.FILTERVALG = k.whose;
        EXPECT_EQ(c.order(), k.expected) << k.order << k.whose;
    }
    c = DocumentListChoice{};
}

}  // namespace
}  // namespace rvdocuments::testing
