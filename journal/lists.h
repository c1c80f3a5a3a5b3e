#pragma once
// What the journal's forms look up and the drop lists they fill.

#include <string>

#include "runtime/base/decimal.h"

#include <utility>

namespace rv::ui {
class Container;
class DropList;
}

namespace rvjournal {

std::string objectName(const rv::Dec& id);  // the clipped OBJ:NAVN, "" when none
rv::Dec customerObject(long customer);      // the customer's own object (KUN:OBJ_ID), 0 when none
std::string customerName(long customer);
std::string employeeName(long number);      // the clipped ANS:ANSATTNAVN, "" when none

// The lists, each false after a read error (warning 35 naming the table; the form closes).
bool fillCategories(rv::ui::DropList& list, int key);  // JouKat in the order of `key`
bool fillReceivers(rv::ui::DropList& list);            // the active employees by short name
bool fillMain(rv::ui::DropList& list);                 // JIHGRP by number
bool fillSub(rv::ui::DropList& list, long mainGroup);  // JIUGRP of the main group by number
void fillMedia(rv::ui::DropList& list);                // GLO:GEMQ, which nothing fills
std::string mediumName(int id);                        // the GEMQ name of the id, "" when none

// The inquiry's main and sub group (their lists, filled by fillMain and fillSub), priority,
// "Betalbar" and the response (kept in `response` while the form runs), as both forms show them.
std::pair<rv::ui::DropList*, rv::ui::DropList*> declareInquiryDetails(rv::ui::Container& group, std::string& response);

}  // namespace rvjournal
