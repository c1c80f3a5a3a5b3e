#pragma once
// The register's own exchange format, one object a line of 700 characters, and what every import
// of persons and companies shares: the run over a line file, the cleaned telephone numbers of a
// draft, the link a new draft finds among the objects, the searches by the identifying numbers.
//
// Positions are 1-based and inclusive, text left-aligned and padded with blanks:
//   2-14 number (right-aligned)   15-54 name      55-64 sort name (capitals)   65-104 postal address
//   105-144 visiting address      145-184 postal address 2   185-194 postal code   195-229 place
//   230-232 country code          233-272 attention   273-292 telephone   293-312 fax
//   313-332 mobile                333-392 e-mail      393-401 organisation number
//   402-412 personal number       469-488 external reference 1   489-508 external reference 2
// Everything else is blank.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/integrity/batched_writes.h"
#include "runtime/base/collation.h"
#include "runtime/base/decimal.h"
#include "runtime/storage/table.h"

namespace rvobjects {

constexpr size_t kObjectLineLength = 700;

// The positions of a line (Windows-1252 bytes); blank where the line does not reach.
std::string_view linePart(std::string_view line, size_t from, size_t width);
// A whole number of a line: its digits, a minus before them counting; blank or none is 0, a value
// beyond a LONG stops at its limit.
long lineNumber(std::string_view text);

// A value read as a whole number (a cell, a contact's customer id): its whole part, 0 for what is
// no number; beyond a LONG it stops at its limit.
long wholeNumber(std::string_view text);

// The text fields of the format with their first positions, over an object's or a draft's buffer.
template <class R, class F>
void eachLineField(R& r, F f) {
    f(15, r.NAVN), f(55, r.SORT), f(65, r.ADR1), f(105, r.ADR2), f(145, r.ADR3), f(185, r.POSTNR), f(195, r.POSTSTED);
    f(230, r.LAN_KODE), f(233, r.ATT), f(273, r.TLF), f(293, r.FAX), f(313, r.MOBTLF), f(333, r.EPOST);
    f(393, r.ORGNR), f(402, r.PERSNR), f(469, r.REF1), f(489, r.REF2);
}

// The line of an object (or draft): its number and text fields, the sort name in capitals.
template <class R>
std::string objectLine(R& r) {
    std::string line(kObjectLineLength, ' ');
    const std::string number = std::to_string(static_cast<long>(r.NR));
    line.replace(14 - number.size(), number.size(), number);
    eachLineField(r, [&](size_t from, auto& field) { line.replace(from - 1, field.size(), field.ansi()); });
    rv::upperAnsiInPlace(line.data() + 54, 10);
    return line;
}

// The fields of the format from a line, blank values included; the others stay as they are.
template <class R>
void fromObjectLine(R& r, std::string_view line) {
    r.NR = lineNumber(linePart(line, 2, 13));
    eachLineField(r, [&](size_t from, auto& field) { field.setAnsi(linePart(line, from, field.size())); });
    rv::upperAnsiInPlace(r.SORT.data(), r.SORT.size());
}

// The identifying values an object or a draft is found by, each under its own key.
enum class MatchKey { Nr, OrgNr, PersNr, Ref1, Ref2 };
struct MatchValues {
    long nr = 0;
    std::string orgNr, persNr, ref1, ref2;  // Windows-1252

    template <class R>
    static MatchValues of(const R& r) {
        return {static_cast<long>(r.NR), std::string(r.ORGNR.ansi()), std::string(r.PERSNR.ansi()), std::string(r.REF1.ansi()),
                std::string(r.REF2.ansi())};
    }
};

// The id of the first record under that key (any letter case) holding the value; nothing for a
// blank value or number 0, or when none holds it. The table's buffer is left as the search left it.
template <class R>
std::optional<rv::Dec> firstHolding(rv::storage::Table& t, R& buffer, MatchKey key, const MatchValues& v) {
    auto text = [&](auto& field, const std::string& value, int k) -> std::optional<rv::Dec> {
        if (value.find_first_not_of(' ') == std::string::npos) return std::nullopt;
        t.clearRecord();
        field.setAnsi(value);
        if (t.get(k) != 0) return std::nullopt;
        return rv::Dec(buffer.ID);
    };
    switch (key) {
    case MatchKey::Nr:
        if (v.nr == 0) return std::nullopt;
        t.clearRecord();
        buffer.NR = v.nr;
        if (t.get(R::NrKey) != 0) return std::nullopt;
        return rv::Dec(buffer.ID);
    case MatchKey::OrgNr: return text(buffer.ORGNR, v.orgNr, R::OrgNrKey);
    case MatchKey::PersNr: return text(buffer.PERSNR, v.persNr, R::PersNrKey);
    case MatchKey::Ref1: return text(buffer.REF1, v.ref1, R::Ref1Key);
    case MatchKey::Ref2: return text(buffer.REF2, v.ref2, R::Ref2Key);
    }
    return std::nullopt;
}

// The buffer emptied and, with an id, the record of that id read into it (the record a search
// found, read whole); false when it is gone.
template <class R>
bool readAgain(rv::storage::Table& t, R& buffer, const std::optional<rv::Dec>& id) {
    t.clearRecord();
    if (!id) return true;
    buffer.ID = *id;
    return t.get(R::IDKey) == 0;
}

// readAgain of the record a search has just found: when the buffer still holds it as the search
// read it (whole, the table's current record: no search after it read or cleared the buffer) it is
// not read a second time.
template <class R>
bool readFound(rv::storage::Table& t, R& buffer, const std::optional<rv::Dec>& id) {
    if (id && !id->isZero() && t.rowId() != 0 && rv::Dec(buffer.ID) == *id) return true;
    return readAgain(t, buffer, id);
}

// What the searches under the keys given found: nothing, one record (each search that found
// something found it), or records that differ.
struct Matched {
    std::optional<rv::Dec> id;
    bool conflicting = false;
};
template <class R>
Matched matchAll(rv::storage::Table& t, R& buffer, std::initializer_list<MatchKey> keys, const MatchValues& v) {
    Matched m;
    for (MatchKey k : keys) {
        const auto id = firstHolding(t, buffer, k, v);
        if (!id) continue;
        if (m.id && *m.id != *id) m.conflicting = true;
        if (!m.id) m.id = id;
    }
    return m;
}

// A telephone number as the drafts keep it for comparing: its digits (VASK_TLFNR), blank when
// they are only "0".
std::string cleanedPhone(std::string_view number);
// The draft's cleaned telephone, fax and mobile numbers from the ones it holds.
void cleanDraftPhones();
// An unlinked draft linked to the first object that one of its values finds, tried in that
// order through the register's alias Objekt_Vis; a linked draft is left as it is.
void lookUpDraftLink(std::initializer_list<MatchKey> order);

// The run of a text import over the line file GLO:EXT_Filnavn (open on the thread): read in code
// page 865 (`oem`) or Windows-1252, the lines in file order under the progress window, about 1000
// bytes a timer tick; `line` gets each one padded to 700 characters. The writes are committed in
// their batches (a tick commits one that has been open long: rvint::BatchedWrites::tick) and at the end
// of the run; those that failed are told once at the end.
void runLineImport(rvint::BatchedWrites& writes, bool oem, const std::function<void(std::string_view line)>& line);
// The one message of a run's failed writes (none when there were none).
void tellFailedWrites(long failed);
// The read-only user told so; true when the user may import.
bool mayImport();

}  // namespace rvobjects
