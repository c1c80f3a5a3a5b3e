#pragma once
// What the tests of the template windows share: a file's whole content, a saved selection's line.

#include <fstream>
#include <iterator>
#include <string>

#include "core/frame/tests/office.h"
#include "rvdb/dictionary.h"

namespace rvtemplates::testing {

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Adds a line of the selection naming the customer and the object (0 for none), with an id of its own.
inline void addSelectionLine(long selection, long customer, long object) {
    static long id = 0;
    rvframe::testing::addRow(rvdb::UTVLINJE, [&] {
        rvdb::UTL.UTL_ID = rv::Dec(++id);
        rvdb::UTL.UTH_ID = selection;
        rvdb::UTL.KUNDENUMMER = customer;
        rvdb::UTL.OBJ_ID = rv::Dec(object);
    });
}

}  // namespace rvtemplates::testing
