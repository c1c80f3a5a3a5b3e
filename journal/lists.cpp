/*
 * Turns ids into display names and fills drop lists. A table lookup opens its table through a
 * TableUse for the length of the call, puts the key in the global record buffer and reads by that
 * key, so it overwrites that buffer for its callers. The table-backed lists share one walk,
 * each(), and the media functions go through the GLO.GEMQ queue instead. Rows carry their id as
 * text beside the shown name.
 */
#include "journal/lists.h"

#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/ui/control.h"

namespace rvjournal {

using namespace rvdb;

std::string objectName(const rv::Dec& id) {
    if (id.isZero()) return {};
    rvint::TableUse use{Objekt_Vis};
    OBJ2.ID = id;
    return Objekt_Vis.table().get(Objekt_Vis_Record::IDKey) == 0 ? OBJ2.NAVN.clip() : std::string();
}

namespace {

// On true the customer stays in the KUN1 buffer, where customerObject and customerName pick up
// their field; customer 0 is refused without opening the table.
bool readCustomer(long customer) {
    if (customer == 0) return false;
    rvint::TableUse use{Kun_oppslag};
    KUN1.KUNDENUMMER = customer;
    return Kun_oppslag.table().get(Kun_oppslag_Record::KUNDENR_KEY) == 0;
}

// Every record of `table` in the order of `key` through `row`; false after a read error (told).
template <class Row>
bool each(const rv::storage::TableRef& table, int key, const char* label, Row row) {
    rvint::TableUse use{table};
    rv::storage::Table& t = table.table();
    t.set(key);
    int rc;
    while ((rc = t.next()) == 0) row();
    // Running off the end of the table is the one code that counts as success. After any other,
    // the rows already added stay in the list.
    if (rc == rv::err::RecordNotAvailable) return true;
    rvint::STANDARDWARNING(35, label);
    return false;
}

}  // namespace

rv::Dec customerObject(long customer) { return readCustomer(customer) ? rv::Dec(KUN1.OBJ_ID) : rv::Dec(); }
std::string customerName(long customer) { return readCustomer(customer) ? KUN1.KUNDENAVN.clip() : std::string(); }

std::string employeeName(long number) {
    rvint::TableUse use{Tansatt};
    TAN.ANSATTNR = number;
    return Tansatt.table().get(Tansatt_Record::ANSATT_KEY) == 0 ? TAN.ANSATTNAVN.clip() : std::string();
}

bool fillCategories(rv::ui::DropList& list, int key) {
    list.clearRows();
    return each(JouKat, key, "JouKat", [&] { list.row({JKA.NAVN.clip()}, std::to_string(JKA.ID)); });
}

bool fillReceivers(rv::ui::DropList& list) {
    list.clearRows();
    return each(Tansatt, Tansatt_Record::KORTNVN_KEY, "Tansatt", [&] {
        if (TAN.ANSAKTIV.clip() == "A") list.row({TAN.ANSATTNAVN.clip()}, std::to_string(TAN.ANSATTNR));
    });
}

bool fillMain(rv::ui::DropList& list) {
    list.clearRows();
    return each(JIHGRP, JIHGRP_Fields::NrKey, "JIHGRP", [&] { list.row({JIH.NAME.clip(), std::to_string(JIH.NR)}, std::to_string(JIH.NR)); });
}

bool fillSub(rv::ui::DropList& list, long mainGroup) {
    list.clearRows();
    // The key only gives the order; no range is set, so the whole table is read and rows of other
    // main groups are skipped.
    return each(JIUGRP, JIUGRP_Fields::JIH_NrKey, "JIUGRP", [&] {
        if (JIU.JIH_NR == mainGroup) list.row({JIU.NAME.clip(), std::to_string(JIU.NR)}, std::to_string(JIU.NR));
    });
}

void fillMedia(rv::ui::DropList& list) {
    list.clearRows();
    for (const auto& e : GLO.GEMQ) list.row({e.GEMQ_NAME.clip()}, std::to_string(static_cast<int>(e.GEMQ_ID)));
}

std::string mediumName(int id) {
    for (const auto& e : GLO.GEMQ)
        if (static_cast<int>(e.GEMQ_ID) == id) return e.GEMQ_NAME.clip();
    return {};
}

// The inputs are bound to the JIC buffer, so the inquiry must be loaded there by the caller; both
// lists come back without rows.
std::pair<rv::ui::DropList*, rv::ui::DropList*> declareInquiryDetails(rv::ui::Container& group, std::string& response) {
    group.prompt("Hovedgrp:");
    rv::ui::DropList& main = group.dropList(JIC.JIH_NR);
    group.prompt("Undergrp:");
    rv::ui::DropList& sub = group.dropList(JIC.JIU_NR);
    group.prompt("Prioritet:");
    group.spin(JIC.PRIORITY, "@n1", rv::Dec(1), rv::Dec(9));
    group.check("Betalbar", JIC.PAYABLE);
    group.prompt("Respons:");
    group.textBox(response);
    return {&main, &sub};
}

}  // namespace rvjournal
