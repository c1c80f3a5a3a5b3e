/*
 * Keeps two constant tables, the codes that certain text fields may hold and the values that new
 * records start with, and applies them to raw record buffers. Entries name their table and field
 * by text; the field name is looked up in the table definition, whose offset and size then locate
 * the bytes. Checking only reads the record, while priming overwrites the listed fields and leaves
 * the others as they were. Callers must pass the base table's definition, since entries are
 * matched on its label, and a record of the same layout.
 */
#include "data/access/fieldrules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/integrity/linkvalues.h"
#include "runtime/storage/schema.h"

namespace rvaccess {
namespace {

using rv::storage::FieldDef;
using rv::storage::FieldType;
using rv::storage::TableDef;

constexpr const char* kPersonCodes = "]J[]K[]M[";
constexpr const char* kPersonPrompt = "Juridisk person/Mann/Kvinne";
constexpr const char* kPersonList = "'Juridisk person','Kvinne','Mann'";

const ValidationRule kRules[] = {
    {"Objekt", "OBJ:PERSON", kPersonCodes, kPersonPrompt, kPersonList},
    {"Objkladd", "OIK:PERSON", kPersonCodes, kPersonPrompt, kPersonList},
    {"TraUt", "TRU:BRUK", "]U[]M[", "Utbetaling/motregning", "'Utbetaling','Motregning'"},
    {"ANSKART", "ANS:ANSEAKID", "]Nei[]Ja[", "J/N om ansatt bruker OCR/KID", "'Nei','Ja'"},
    {"Task", "TAS:PRIORITET", "]H[]M[]L[", "Oppgavens prioritet (høy - middels - lav)", "'Høy','Middels','Lav'"},
    {"Objkat", "OBA:STATUS", "]A[]P[", "Aktiv/passiv - ikke i bruk", "'Aktiv','Passiv'"},
    {"OK_Trans", "OKT:POST", "]D[]K[", "Postering (debet/kredit)", "'Krav','Betaling'"},
    {"DBOBJ", "DBO:PERSON", kPersonCodes, kPersonPrompt, kPersonList},
};

const InitialValue kInitial[] = {
    {"KUNKART", "KUN:KUNSTATUS", "Kontakt"},
    {"ARTKART", "ART:ARTSFAKTBAR", "J"},
    {"ARTKART", "ART:ARTVURD", "V"},
    {"ARTKART", "ART:ARTSTYPE", "T"},
    {"Seakart", "SEA:TYPE", "Personlig"},
    {"Seaarkart", "SEAA:TYPE", "Personlig"},
    {"Opplysn", "OPL:NUMMERTILDEL", "L"},
    {"OpdUser", "OPD:TILGANG", "1"},
    {"KunUser", "KUD:TILGANG", "1"},
    {"EasyExp", "EAS:TYPE", "2"},
    {"EasyExp", "EAS:DUM1", "0 0     0"},
    {"EasyExp", "EAS:DUM2", "      0     0 0     0     0"},
    {"EasyExp", "EAS:DUM3", "           .00                0 0 0"},
};

// A name in the rules that the definition does not know is a fault of these tables: stop at once.
int fieldOf(const TableDef& def, const char* field) {
    const int f = def.fieldIndex(field);
    if (f < 0) {
        std::fprintf(stderr, "field rule of %s: unknown field %s\n", def.label.c_str(), field);
        std::abort();
    }
    return f;
}

bool isText(FieldType t) { return t == FieldType::String || t == FieldType::CString; }

}  // namespace

std::span<const ValidationRule> validationRules() { return kRules; }
std::span<const InitialValue> initialValues() { return kInitial; }

const ValidationRule* ruleOf(const TableDef& base, int field) {
    // The label is compared first because fieldOf aborts on a name the definition lacks; && keeps
    // it from being asked about another table's field.
    for (const ValidationRule& r : kRules)
        if (base.label == r.table && fieldOf(base, r.field) == field) return &r;
    return nullptr;
}

int firstDisallowedField(const TableDef& base, const unsigned char* record) {
    int first = -1;
    for (const ValidationRule& r : kRules) {
        if (base.label != r.table) continue;
        const int f = fieldOf(base, r.field);
        // The rules do not stand in field order, so the lowest failing index is kept: failures at
        // 7 and then 3 give 3. Comparing with ruleOf lets only the first rule listed for a field
        // count.
        if ((first < 0 || f < first) && ruleOf(base, f) == &r && !allowed(r, base, record)) first = f;
    }
    return first;
}

bool allowed(const ValidationRule& rule, const TableDef& def, const unsigned char* record) {
    const FieldDef& f = def.fields[fieldOf(def, rule.field)];
    std::string value(reinterpret_cast<const char*>(record + f.offset), f.size);
    if (f.type == FieldType::CString) value.resize(strnlen(value.data(), f.size));
    // For an all-blank value find_last_not_of gives npos, and npos + 1 is 0, so the whole text is
    // erased.
    value.erase(value.find_last_not_of(' ') + 1);
    // The brackets stop partial matches: "N" looks for "]N[", which "]Nei[]Ja[" does not hold. An
    // empty value looks for "][", found in no rule's codes, so a blank field fails.
    return std::strstr(rule.codes, ("]" + value + "[").c_str()) != nullptr;
}

void prime(const TableDef& base, unsigned char* record) {
    for (const InitialValue& v : kInitial) {
        if (base.label != v.table) continue;
        const FieldDef& f = base.fields[fieldOf(base, v.field)];
        if (isText(f.type)) {
            // A CString keeps its last byte for the terminator, so one of size 10 takes at most 9
            // characters; longer texts are cut.
            const size_t room = f.type == FieldType::CString ? f.size - 1 : f.size;
            const size_t n = std::min(room, std::strlen(v.value));
            rvint::clearValue(f, record);
            std::memcpy(record + f.offset, v.value, n);
        } else {
            rvint::setWholeNumber(f, record, std::atoll(v.value));
        }
    }
}

}  // namespace rvaccess
