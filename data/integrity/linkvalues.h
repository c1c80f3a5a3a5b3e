#pragma once
// Field values of records by definition, and the steps over the records that a relation links,
// shared by the update and delete routines (ri_routines.cpp) and the relation managers of the
// class-based programs (data/access).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/integrity/relation_rules.h"
#include "runtime/storage/schema.h"
#include "runtime/storage/table.h"

namespace rvint {

// Texts compare over the field's whole length, numbers by value (also between two number types).
bool sameValue(const rv::storage::FieldDef& a, const unsigned char* ra, const rv::storage::FieldDef& b,
               const unsigned char* rb);
// Copies by value: a text cut or blank-filled to the target's length, a number into another type.
void copyValue(const rv::storage::FieldDef& from, const unsigned char* rf, const rv::storage::FieldDef& to,
               unsigned char* rt);
// The field's empty value: blanks, NULs or zero.
void clearValue(const rv::storage::FieldDef& f, unsigned char* rec);
// A whole number into a numeric field of any type.
void setWholeNumber(const rv::storage::FieldDef& f, unsigned char* rec, int64_t value);

// The records of a rule: `values` is a record of the owner's layout, `childRec` one of the related
// table's. positionChildren places the related table before the first record whose linked fields
// hold the owner's values, in the rule's key.
void positionChildren(const ResolvedRule& rr, rv::storage::Table& child, const unsigned char* values);
bool linked(const ResolvedRule& rr, const unsigned char* values, const unsigned char* childRec);
// Reads the next record of the rule's related table after positionChildren: 0 with `found` when it
// holds the owner's values exactly, 0 without when no more do (the end of the table included), else
// the read's error. A key that ignores case keeps the records whose text differs from the owner's
// only in case among those that match (in row order): they are passed over, not taken for the end.
int nextLinked(const ResolvedRule& rr, rv::storage::Table& child, const unsigned char* values, bool& found);
void copyLinks(const ResolvedRule& rr, const unsigned char* values, unsigned char* childRec);
// Whether the owner's linked fields of the rule differ between the two records.
bool linksChanged(const ResolvedRule& rr, const unsigned char* old, const unsigned char* rec);

// A copy of a table's current record, kept before a change so that the change can tell which
// linked fields changed (the key snapshot of the update routines, the save of a relation manager).
// It stands for the record only while the table's current record is the one copied, as read then:
// the same row at the same version.
struct KeptRecord {
    std::string image;
    int64_t row = 0;
    int64_t version = 0;

    void keep(const rv::storage::Table& t);
    bool isOf(const rv::storage::Table& t) const;
};

// The table's current record before the change: the kept copy when it is of that record, else the
// record as stored now (read by its row; the buffer and the change check stay as they were). With
// no copy of its own the change still knows the key that the related records hold. 0, or the
// read's error (33 when the record is gone).
int recordBefore(rv::storage::Table& t, const KeptRecord* kept, std::string& before);

// A key's or field's name without its prefix: "KUN:KUNDENR_KEY" gives "KUNDENR_KEY".
std::string_view unqualified(std::string_view name);

}  // namespace rvint
