// "Erfaringsarkiv": the experience archive's criteria window, its twelve lists and its two
// searches, each opening its result list by name.

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "core/documents/archive_search.h"
#include "core/documents/documents.h"
#include "core/frame/session.h"
#include "core/lookups/ini_keys.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/strings.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvdocuments {

using namespace rvdb;
using rv::ui::Button;
using rv::ui::Control;
using rv::ui::Container;
using rv::ui::DropList;
using rv::ui::DropRow;
using rv::ui::Event;
using rv::ui::EventKind;

namespace {

// The three responsible persons, kept from one opening of any criteria window to the next.
struct Persons {
    // 0 means no person yet; numberText() turns it into an empty text, which firstEntry() then
    // replaces with the list's first row.
    long customer = 0, assignment = 0, document = 0;
};
// Held for each read and write of lastPersons, which all criteria windows share, so that the three
// numbers are taken and stored together.
std::mutex personsLock;
Persons lastPersons;

// The lists hold their values as text and the criteria hold numbers, with 0 for "not used". This
// pair translates between them: 0 becomes an empty text, and an empty text becomes 0 again.
std::string numberText(long n) { return n == 0 ? std::string() : std::to_string(n); }
long numberOf(const std::string& s) { return s.empty() ? 0 : std::stol(s); }

// The employees of a list's filter, by name (or short name), each showing its name.
std::vector<DropRow> employeeList(const char* condition, bool byName) {
    std::vector<rvforms::Employee> staff;
    // When the reading fails the list is simply empty, and firstEntry() then leaves its criterion
    // blank.
    if (!rvforms::readEmployees(ANSKART, ANSKART_Fields::KORTNVN_KEY, condition, byName, staff))
        return {};
    return rvforms::employeeRows(staff);
}

// A code table's rows, sorted by their shown text when `sorted`.
std::vector<DropRow> codeRows(const rv::storage::TableRef& table, int key, const std::function<DropRow()>& row, bool sorted) {
    // `row` is called with no argument: it builds its row from the table's record buffer, so it
    // must name the buffer of the same table.
    std::vector<DropRow> rows;
    (void)rvforms::codeTableRows(table, key, rows, row);
    // The sort is stable, so rows with the same text stay in the order of the key. It compares the
    // first column, which each row must therefore have, byte by byte and not by the rules of a
    // language.
    if (sorted) std::stable_sort(rows.begin(), rows.end(), [](const DropRow& a, const DropRow& b) { return a.columns[0] < b.columns[0]; });
    return rows;
}

// Reads all subgroups with the value "main/sub", keeps those of the main group and cuts the prefix
// off. For group 2, "2/5" becomes "5", while "21/5" and "12/5" drop out because the slash is part
// of the prefix. For group 0 only subgroups filed under a main group 0 are left, which is how the
// window empties the list.
std::vector<DropRow> subgroupRows(const rv::Dec& group) {
    std::vector<DropRow> all = codeRows(OPDUGRP, OPDUGRP_Fields::GRPNR_KEY,
                                        [] {
                                            return DropRow{{UGR.UGRPTEKST.clip(), rv::Dec(UGR.UGRPNR).toString()},
                                                           rv::Dec(UGR.HGRPNR).toString() + "/" + rv::Dec(UGR.UGRPNR).toString()};
                                        },
                                        false);
    std::vector<DropRow> rows;
    const std::string prefix = group.toString() + "/";
    for (DropRow& r : all)
        if (r.value.rfind(prefix, 0) == 0) rows.push_back({r.columns, r.value.substr(prefix.size())});
    return rows;
}

// A combo's text taken: a row's value, or a row's shown text made its value; false when neither.
bool takeTyped(DropList& d, std::string& value) {
    // A blank criterion is allowed, and a row picked from the list has already set its value.
    if (value.empty() || d.current() != 0) return true;
    for (const DropRow& r : d.rows())
        if (!r.columns.empty() && r.columns[0] == value) {
            // A typed description becomes the code behind it, since the search compares codes.
            // When two rows show the same text, the first one wins.
            value = r.value;
            return true;
        }
    return false;
}

// A list whose criterion is blank takes its first row ("first entry").
void firstEntry(DropList& d, std::string& value) {
    // A person remembered from an earlier window is kept. Filling in a person does not restrict
    // the search, because its number is used only when the option beside it is "F".
    if (value.empty() && !d.rows().empty()) value = d.rows().front().value;
}

// An "Ansvarlig" option ("Alle"/"En") with its employee list beside it.
struct PersonLine {
    // References to controls that the window owns, to be used only while the window lives.
    rv::ui::Option& option;
    DropList& person;
};
// The controls are tied to the two strings passed in, so these must outlive the window. With
// `typed` the list is a combo that also takes text; without it only a row can be picked.
PersonLine personLine(Container& where, std::string& choice, std::string& person, bool typed) {
    Container& line = where.group("").sideBySide();
    rv::ui::Option& option = rvforms::addChoices(line.option("Ansvarlig", choice), {{"Alle", "A"}, {"En", "F"}});
    DropList& list = typed ? line.combo(person) : line.dropList(person);
    list.setDropRows(10);
    return {option, list};
}

// A labelled code list with its clear button.
struct CodeLine {
    // The label is returned too, so that the window can hide it together with its list.
    Control& label;
    DropList& list;
    Button& clear;
};
CodeLine codeLine(Container& where, std::string label, std::string& value, bool typed = true) {
    Container& line = where.group("").sideBySide();
    Control& prompt = line.prompt(std::move(label));
    DropList& list = typed ? line.combo(value) : line.dropList(value);
    return {prompt, list, line.button("X")};
}

}  // namespace

// Prepares the tables and the criteria, builds the window and then serves its events until it
// closes. The lists work on local strings and the text, date and limit fields directly on `c`;
// criteria() brings both together before a search and once more at the end.
void TBLOPPDRAG_ERFA() {
    // Set before the first return, so that a window that could not open leaves the same response
    // as one that was closed.
    GlobalResponse = 2;
    // Covers the lists' tables and those the searches read. It is declared before `tables` and the
    // window, so it is released after them.
    rvint::TableUse use{ANSKART, BRANSJE, DOKFIL, KUNKART, KUNTYP, Kaku, Kakuxref, Kategori, OPDHGRP, OPDUGRP, OPPDRAG, PROGFIL, STIKKORD, Stikart};
    if (!use.ok()) return;
    // Must live until the event loop ends: the searches fill these tables and the result lists are
    // opened while the window still holds them.
    ArchiveTables tables;  // this window's results, its own
    if (!tables.ok()) {
        rv::ui::message("Erfaringsarkivet kan ikke åpnes: ingen plass for søkeresultatet.", "Erfaringsarkiv", rv::ui::Icon::Exclamation);
        return;
    }
    ArchiveCriteria c;
    {
        std::lock_guard<std::mutex> hold(personsLock);
        // Taken before reset(), which keeps the persons and sets everything else to its opening
        // value.
        c.KUNDEANSV_NR = lastPersons.customer, c.OPPANSV_NR = lastPersons.assignment, c.DOKANSV_NR = lastPersons.document;
    }
    c.reset(rv::today());
    const bool levelOne = rvframe::LOGNIVA == 1;
    // Comes after the remembered persons and replaces all three. The options are locked further
    // down for this level.
    if (levelOne) c.KUNDEANSV_NR = c.OPPANSV_NR = c.DOKANSV_NR = static_cast<long>(GLO.LogAns);
    // From here on the strings hold the persons; the numbers in `c` are stale until criteria()
    // sets them again.
    std::string customerPerson = numberText(c.KUNDEANSV_NR), assignmentPerson = numberText(c.OPPANSV_NR),
                documentPerson = numberText(c.DOKANSV_NR);
    std::string type, trade, archive, customerKeyword, assignmentKeyword, documentKeyword, category, group, subgroup;
    std::string customerChoice = "A", assignmentChoice = "A", documentChoice = "A";

    using rvlookup::keyOn;
    namespace key = rvlookup::syskey;
    // Declared after `c` and the strings its controls write to, so it is destroyed before them.
    rv::ui::Window w("Erfaringsarkiv");
    w.mdiChild(false);

    // The customer.
    Container& customers = w.group(rv::shownTerm(GLO.Bekunde)).sideBySide();
    Container& cLeft = customers.group("");
    // Tied to `c` itself, so the text needs no copying in criteria(); the same goes for the other
    // entries and the dates.
    rv::ui::Field& customerName = cLeft.entry(c.KUNDENAVN_FILTER, "@s30");
    const PersonLine cPerson = personLine(cLeft, customerChoice, customerPerson, true);
    rv::ui::Option& customerOption = cPerson.option;
    DropList& kanavn = cPerson.person;
    cLeft.prompt("Stikkord:");
    DropList& customerKeywords = cLeft.combo(customerKeyword);
    Container& cRight = customers.group("");
    const CodeLine typeLine = codeLine(cRight, "Type:", type), tradeLine = codeLine(cRight, "Bransje:", trade),
                   categoryLine = codeLine(cRight, "Kategori:", category);
    Control &typeLabel = typeLine.label, &tradeLabel = tradeLine.label, &categoryLabel = categoryLine.label;
    DropList &types = typeLine.list, &trades = tradeLine.list, &categories = categoryLine.list;
    Button &clearType = typeLine.clear, &clearTrade = tradeLine.clear, &clearCategory = categoryLine.clear;

    // The assignment.
    Container& assignments = w.group(rv::shownTerm(GLO.Beoppdrag)).sideBySide();
    Container& aLeft = assignments.group("");
    rv::ui::Field& assignmentText = aLeft.entry(c.OPPDRAGSNAVN_FILTER, "@s30");
    const PersonLine aPerson = personLine(aLeft, assignmentChoice, assignmentPerson, true);
    rv::ui::Option& assignmentOption = aPerson.option;
    DropList& anavn = aPerson.person;
    aLeft.prompt("Stikkord:");
    DropList& assignmentKeywords = aLeft.combo(assignmentKeyword);
    Container& aRight = assignments.group("");
    // A plain drop list: the subgroups depend on the main group, so only an existing row can be
    // chosen.
    const CodeLine groupLine = codeLine(aRight, "Hovedgruppe:", group, false);
    DropList& groups = groupLine.list;
    Button& clearGroup = groupLine.clear;
    Container& subLine = aRight.group("").sideBySide();
    subLine.prompt("Undegruppe:");
    DropList& subgroups = subLine.dropList(subgroup);
    Container& freeLine = aRight.group("").sideBySide();
    Control& freeLabel = freeLine.prompt("Frie felt:");
    rv::ui::Field& freeFields = freeLine.entry(c.FSTIKKORD, "@s10");
    Button& searchAssignments = assignments.button("Start søk");

    // The document.
    Container& documents = w.group("Dokument").sideBySide();
    Container& dLeft = documents.group("");
    const PersonLine dPerson = personLine(dLeft, documentChoice, documentPerson, false);
    rv::ui::Option& documentOption = dPerson.option;
    DropList& dokansvnavn = dPerson.person;
    dLeft.prompt("Stikkord:");
    DropList& documentKeywords = dLeft.combo(documentKeyword);
    Container& dRight = documents.group("");
    rv::ui::Field& description = dRight.field("Dok.info.:", c.DOKUMENTBESKRIVELSE_FILTER, "@s30");
    const CodeLine archiveLine = codeLine(dRight, rv::shownTerm(GLO.Bearkiv), archive);
    DropList& archives = archiveLine.list;
    Button& clearArchive = archiveLine.clear;
    Container& dates = dRight.group("").sideBySide();
    dates.prompt("Dato fra - til:");
    // The dates as wide as a date, the calendar buttons narrow, so that neither squeezes the other.
    rv::ui::Field& from = dates.entry(c.DOKDATOFRA_FILTER, "@d6.B");
    from.setSize(52, 0);
    Button& fromCalendar = dates.button("...");
    fromCalendar.setSize(14, 0);
    rv::ui::Field& to = dates.entry(c.DOKDATOTIL_FILTER, "@d6.B");
    to.setSize(52, 0);
    Button& toCalendar = dates.button("...");
    toCalendar.setSize(14, 0);
    Button& searchDocuments = documents.button("Start søk");
    // One limit for both searches; 0 leaves them unlimited.
    w.field("Vis maks. antall:", c.MAX_VIS, "@n_8B");

    // The office's settings hide the controls it does not use (their clear buttons stay).
    const bool tradeOn = keyOn(key::KUN_Bransje), typeOn = keyOn(key::KUN_Type), categoryOn = keyOn(key::KUN_Kategori),
               freeOn = keyOn(key::OPP_FrieFelt);
    // A hidden list is still filled by load(), but its criterion starts blank and nobody can
    // choose a row in it, so it takes no part in the search.
    tradeLabel.hide(!tradeOn), trades.hide(!tradeOn);
    typeLabel.hide(!typeOn), types.hide(!typeOn);
    categoryLabel.hide(!categoryOn), categories.hide(!categoryOn);
    freeLabel.hide(!freeOn), freeFields.hide(!freeOn);
    // All three options start as "A", so the lists beside them start closed; the event loop opens
    // one when its option becomes "F".
    for (DropList* d : {&kanavn, &anavn, &dokansvnavn}) d->disable();
    if (levelOne)
        for (rv::ui::Option* o : {&customerOption, &assignmentOption, &documentOption}) o->disable();

    // The twelve lists, in their loading order.
    auto load = [&] {
        // COALESCE and TRIM make a missing role and a blank one the same, so employees without a
        // role are listed as well.
        anavn.fill(employeeList("\"ANSAKTIV\" = 'A' AND COALESCE(TRIM(\"ANSVROLLE\"), '') IN ('K', 'O', '')", true), [](const DropRow& r) { return r; });
        // Has to follow the fill, since the first row is taken from the list itself.
        firstEntry(anavn, assignmentPerson);
        types.fill(codeRows(KUNTYP, KUNTYP_Fields::Key_Typenr,
                            [] { return DropRow{{KTYP.TYPEBESKRIVELSE.clip()}, std::to_string(static_cast<int>(KTYP.TYPENR))}; }, true),
                   [](const DropRow& r) { return r; });
        trades.fill(codeRows(BRANSJE, BRANSJE_Fields::Key_Bransje,
                             [] { return DropRow{{BRA.BRANSJENAVN.clip()}, std::to_string(static_cast<int>(BRA.BRANSJENR))}; }, true),
                    [](const DropRow& r) { return r; });
        archives.fill(codeRows(Kategori, Kategori_Fields::Key_nr, [] { return DropRow{{KAT.BESKRIVELSE.clip()}, KAT.NUMMER.clip()}; }, true),
                      [](const DropRow& r) { return r; });
        kanavn.fill(employeeList("\"ANSAKTIV\" = 'A' AND COALESCE(TRIM(\"ANSVROLLE\"), '') IN ('K', '')", true), [](const DropRow& r) { return r; });
        firstEntry(kanavn, customerPerson);
        // Read once and given to three lists: those of the assignment, the document and the
        // customer.
        const std::vector<DropRow> keywords =
            codeRows(Stikart, Stikart_Fields::Key_Stikkord, [] { return DropRow{{STK.STIKKORD.clip()}, STK.STIKKORD.clip()}; }, false);
        for (DropList* d : {&assignmentKeywords, &documentKeywords}) d->fill(keywords, [](const DropRow& r) { return r; });
        categories.fill(codeRows(Kaku, Kaku_Fields::Key_Kategori, [] { return DropRow{{KAK.KATEGORI.clip()}, KAK.KATEGORI.clip()}; }, false),
                        [](const DropRow& r) { return r; });
        customerKeywords.fill(keywords, [](const DropRow& r) { return r; });
        groups.fill(codeRows(OPDHGRP, OPDHGRP_Fields::HGRPNR_KEY,
                             [] { return DropRow{{HGR.HGRPTEKST.clip(), rv::Dec(HGR.HGRPNR).toString()}, rv::Dec(HGR.HGRPNR).toString()}; },
                             false),
                    [](const DropRow& r) { return r; });
        subgroups.fill(subgroupRows(rv::Dec(0)), [](const DropRow& r) { return r; });
        dokansvnavn.fill(employeeList("\"ANSAKTIV\" = 'A'", false), [](const DropRow& r) { return r; });
        firstEntry(dokansvnavn, documentPerson);
    };
    // The criteria as the controls hold them, the persons kept for the next opening.
    auto criteria = [&] {
        // Copies the strings into `c`, with the choices as they are and the codes as numbers,
        // where a blank list becomes 0 or a blank text and so an unused criterion.
        c.KUNDEANSV_FILTER = customerChoice, c.TESTFILTER = assignmentChoice, c.DOKANSV_VALG = documentChoice;
        c.KUNDEANSV_NR = numberOf(customerPerson), c.OPPANSV_NR = numberOf(assignmentPerson), c.DOKANSV_NR = numberOf(documentPerson);
        c.KUNTYPE_NR = rv::Dec(numberOf(type)), c.BRANSJE_NR = numberOf(trade), c.ARKIVKODE = archive;
        c.STIKKORD_KUNDE = customerKeyword, c.STIKKORD_OPPDRAG = assignmentKeyword, c.STIKKORD_DOK = documentKeyword;
        c.KATEGORI_KUNDE = category, c.Hovegruppe_nummer = rv::Dec(numberOf(group)), c.UNDERGRUPPE_NR = rv::Dec(numberOf(subgroup));
        // Locked only after the conversions and held until the return, so another window sees
        // either the old three persons or the new three.
        std::lock_guard<std::mutex> hold(personsLock);
        lastPersons = {c.KUNDEANSV_NR, c.OPPANSV_NR, c.DOKANSV_NR};
        // Returned as a copy, so a search works on fixed criteria apart from the window's own
        // fields.
        return c;
    };
    // The combos that take typed text, each with the string it fills. The main group, the subgroup
    // and the document's person are left out because their lists accept only rows.
    const std::vector<std::pair<DropList*, std::string*>> typed = {
        {&kanavn, &customerPerson},      {&anavn, &assignmentPerson},      {&types, &type},
        {&trades, &trade},               {&archives, &archive},            {&customerKeywords, &customerKeyword},
        {&assignmentKeywords, &assignmentKeyword}, {&documentKeywords, &documentKeyword}, {&categories, &category}};

    w.open();
    for (const Event& e : w.events()) {
        if (e.is(EventKind::OpenWindow)) {
            load();
            w.select(customerName);
            w.display();
        } else if (e.accepted(customerOption) || e.accepted(assignmentOption) || e.accepted(documentOption)) {
            // All three are set at each change, each from its own choice, so it does not matter
            // which option was accepted.
            kanavn.enable(customerChoice == "F"), anavn.enable(assignmentChoice == "F"), dokansvnavn.enable(documentChoice == "F");
        } else if (e.accepted(customerName) || e.accepted(assignmentText) || e.accepted(freeFields) || e.accepted(description)) {
            // The search turns only the register's fields to upper case, so the criteria must be
            // raised here to match. All four are done whichever field was left; a text already in
            // upper case does not change.
            c.KUNDENAVN_FILTER = c.KUNDENAVN_FILTER.upper(), c.OPPDRAGSNAVN_FILTER = c.OPPDRAGSNAVN_FILTER.upper();
            c.FSTIKKORD = c.FSTIKKORD.upper(), c.DOKUMENTBESKRIVELSE_FILTER = c.DOKUMENTBESKRIVELSE_FILTER.upper();
            w.display();
        } else if (e.accepted(groups)) {
            // A subgroup number means something only within its main group: a 5 chosen under group
            // 2 would otherwise be searched for as subgroup 5 of group 3.
            subgroup.clear();
            subgroups.fill(subgroupRows(rv::Dec(numberOf(group))), [](const DropRow& r) { return r; });
            w.display();
        } else if (e.accepted(clearType) || e.accepted(clearTrade) || e.accepted(clearCategory) || e.accepted(clearArchive) ||
                   e.accepted(clearGroup)) {
            // The last case needs no test of its own, because the branch is entered only for these
            // five buttons.
            std::string& cleared = e.accepted(clearType)       ? type
                                   : e.accepted(clearTrade)    ? trade
                                   : e.accepted(clearCategory) ? category
                                   : e.accepted(clearArchive)  ? archive
                                                               : group;
            cleared.clear();
            // Without a main group the subgroup has no meaning, so its value and its rows go too.
            if (e.accepted(clearGroup)) {
                subgroup.clear();
                subgroups.fill(subgroupRows(rv::Dec(0)), [](const DropRow& r) { return r; });
            }
            w.select(e.accepted(clearType) ? static_cast<rv::ui::Control&>(types)
                     : e.accepted(clearTrade) ? trades
                     : e.accepted(clearCategory) ? categories
                     : e.accepted(clearArchive) ? archives
                                                : groups);
            w.display();
        } else if (e.accepted(fromCalendar) || e.accepted(toCalendar)) {
            long& bound = e.accepted(fromCalendar) ? c.DOKDATOFRA_FILTER : c.DOKDATOTIL_FILTER;
            // GLO.RetVal carries the date both ways: the calendar gets the present limit in it and
            // leaves the chosen day there.
            GLO.RetVal = bound;
            // The limit stays as it was when the calendar could not be called or left 0. A limit
            // is therefore removed in the date field, not through the calendar.
            if (rvint::callByName("CALENDAR") && GLO.RetVal != 0) bound = static_cast<long>(GLO.RetVal);
            w.select(e.accepted(fromCalendar) ? from : to);
            w.display();
        } else if (e.accepted(searchAssignments) || e.accepted(searchDocuments)) {
            const bool documentsToo = e.accepted(searchDocuments);
            const ArchiveCriteria now = criteria();
            // The result list opens only after a search that succeeded, also when it found
            // nothing. After a failure the search has already shown its message, and the window
            // stays open with its criteria.
            if (documentsToo ? ERFA_DOK2_SRC(now) : ERFA_OPP2_SRC(now)) rvint::callByName(documentsToo ? "ERFA_DOKUMENT2" : "ERFA_OPPDRAG2");
            w.display();
        } else {
            // Reached for events that no branch above has taken, among them a combo being left. At
            // most one list can be the event's control, so the loop stops at the first text that
            // fits no row.
            for (const auto& [d, value] : typed)
                if (e.accepted(*d) && !takeTyped(*d, *value)) {
                    // Sends the user back to the list, with the typed text left as it was.
                    w.select(*d);
                    break;
                }
        }
    }
    (void)criteria();
    // Set again because the calendar and the result lists ran in between and share this global.
    GlobalResponse = 2;
}

}  // namespace rvdocuments
