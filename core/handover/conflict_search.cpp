/*
 * Hands one record of a register to the conflict search through the GLO globals and records on
 * that record that the check was made. A fixed table maps each two-letter kind to its buffer, key
 * and field names; search, stamp and store look the kind up there first and do nothing for an
 * unknown one. The stamp does not ask how the search ended, so a caller stamps or stores only
 * after the search has returned true. Starting a new object uses no table entry, only the globals.
 */
#include "core/handover/conflict_search.h"

#include <array>
#include <string>

#include "data/forms/fieldvalue.h"
#include "data/integrity/by_name.h"
#include "data/integrity/field_write.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/storage/table.h"
#include "runtime/ui/threads.h"

namespace rvhandover {

using namespace rvdb;

namespace {

// Where each kind keeps what the search is handed: the fields (without their prefix) that go into
// GLO:TMP_ID, _ID_2, _S10, _S20, _S20_1, _S20_2, _S20_3, _S20_4, _S40 and _S60; "" hands a blank.
struct KindOfRecord {
    std::string_view kind;
    const rv::storage::TableRef* table;
    const char* prefix;
    int key;
    // Read by position in searchConflicts: the first two as numbers, the other eight as text. A
    // new kind must keep this order and fill all ten places.
    std::array<const char*, 10> fields;
};

const KindOfRecord kKinds[] = {
    {"OB", &Objekt, "OBJ", Objekt_Fields::IDKey,
     {"ID", "", "SORT", "TLF", "FAX", "MOBTLF", "ORGNR", "PERSNR", "NAVN", "EPOST"}},
    {"AN", &ANSKART, "ANS", ANSKART_Fields::ANSATT_KEY,
     {"OBJ_ID", "ANSATTNR", "ANSKORTNVN", "ANSTLF", "", "ANSMOB", "", "ANSPNR", "ANSATTNAVN", "ANSEMAIL"}},
    {"KU", &KUNKART, "KUN", KUNKART_Fields::KUNDENR_KEY,
     {"OBJ_ID", "KUNDENUMMER", "KUNDESORT", "KUNTLF", "KUNFAX", "KUNDLMOB", "KUNFORETAK", "KUNPERSNR", "KUNDENAVN", "KUNDLEM"}},
    {"KO", &Kontakt, "KON", Kontakt_Fields::Key_Id,
     {"OBJ_ID", "ID", "", "TELEFON", "FAX", "MOBIL", "", "", "NAVN", "EMAIL"}},
    {"MO", &MOTPART, "MOT", MOTPART_Fields::Key_Nr,
     {"OBJ_ID_MO", "NUMMER", "SORT", "TELEFON", "TELEFAX", "MOBTLF", "ORGNR", "ORGNR", "NAVN", "EMAIL"}},
};

// The comparison is exact, so "ob" finds nothing.
const KindOfRecord* kindOf(std::string_view kind) {
    for (const KindOfRecord& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// The "" must be caught before the field lookup, since it names no field. For "AN" the fifth entry
// is "", so GLO.TMP_S20_1 is emptied rather than left with an earlier record's fax.
std::string textOf(const rv::storage::Table& t, const char* field) {
    return *field ? rvforms::fieldText(t, rvforms::fieldIndex(t.def(), field)) : std::string();
}
rv::Dec numberOf(const rv::storage::Table& t, const char* field) {
    return *field ? rvforms::fieldNumber(t, rvforms::fieldIndex(t.def(), field)) : rv::Dec(0);
}

}  // namespace

bool searchConflicts(std::string_view kind, rv::storage::Table* from) {
    const KindOfRecord* k = kindOf(kind);
    if (!k) return false;
    // Fields are looked up by name in the definition of this buffer, so an alias must have the
    // same field names as the kind's table.
    const rv::storage::Table& t = from ? *from : k->table->table();
    const auto& f = k->fields;
    GLO.TMP_S2 = std::string(k->kind);
    GLO.TMP_ID = numberOf(t, f[0]);
    GLO.TMP_ID_2 = numberOf(t, f[1]);
    GLO.TMP_S10 = textOf(t, f[2]);
    GLO.TMP_S20 = textOf(t, f[3]);
    GLO.TMP_S20_1 = textOf(t, f[4]);
    GLO.TMP_S20_2 = textOf(t, f[5]);
    GLO.TMP_S20_3 = textOf(t, f[6]);
    GLO.TMP_S20_4 = textOf(t, f[7]);
    GLO.TMP_S40 = textOf(t, f[8]);
    GLO.TMP_S60 = textOf(t, f[9]);
    // Cleared first, so that a 1 left by an earlier call cannot pass for this search's answer.
    GlobalResponse = 0;
    return rvint::callByName("KONFLIKT_SOK_VIS") && GlobalResponse == 1;
}

void stampConflictCheck(std::string_view kind, rv::storage::Table* into) {
    const KindOfRecord* k = kindOf(kind);
    if (!k) return;
    rv::storage::Table& t = into ? *into : k->table->table();
    rvforms::setFieldNumber(t, rvforms::fieldIndex(t.def(), "KONFLIKT_AV"), rv::Dec(static_cast<long>(GLO.LogAns)));
    rvforms::setFieldNumber(t, rvforms::fieldIndex(t.def(), "KONFLIKT_DATO"), rv::Dec(rv::today()));
    rvforms::setFieldNumber(t, rvforms::fieldIndex(t.def(), "KONFLIKT_KL"), rv::Dec(rv::clockNow()));
}

void storeConflictCheck(std::string_view kind) {
    const KindOfRecord* k = kindOf(kind);
    if (!k) return;
    stampConflictCheck(kind);
    const std::string p(k->prefix);
    // The names carry the table's prefix here, as in "KUN:KONFLIKT_AV" for "KU", while the stamp
    // uses them bare.
    rvint::writeFieldsOver(k->table->table(), k->key, {p + ":KONFLIKT_AV", p + ":KONFLIKT_DATO", p + ":KONFLIKT_KL"});
}

void startNewObject(const char* kind, long own, int stack) {
    if (rv::Procedure form = rvint::procedureOrTell("FRMOBJEKT"))
        rv::ui::startThread(
            [form, kind, own] {
                // The lambda copies the pointer and not the text, so kind must stay valid until
                // the new thread has read it; a string literal does.
                GLO.TMP_S2 = kind;
                GLO.TMP_ID = own;
                form();
            },
            "FRMOBJEKT", stack);
}

}  // namespace rvhandover
