// "Kopier tillegg <assignment>": what belongs to an assignment copied to the assignment just made
// from it. Everything chosen is copied in one write transaction: all of it, or, when one row
// cannot be added, nothing (the table and the error are told and the window stays open).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "data/forms/shared.h"
#include "data/integrity/access.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvauxiliaries {

using namespace rvdb;
using rv::storage::Table;

namespace {

// Null means rows go through rvint::addWithFreshId. A function stored here by setCopyAdd takes
// over the adding of rows for every copied table, and stays in force until setCopyAdd is called
// again.
CopyAdd copyAdd = nullptr;

// Returns 0 when the row was added; add() takes any other value as failure. setId is handed on and
// not run here, so the function that adds the row decides when the new id is put in the record.
int addRow(Table& table, int idKey, const std::function<void()>& setId) {
    return copyAdd ? copyAdd(table, idKey, setId) : rvint::addWithFreshId(table, idKey, setId);
}

void tell(std::string_view text) { rv::ui::message(text, "MELDING", rv::ui::Icon::Exclamation); }

std::string assignmentTerm() { return rvint::termOf(rvint::AccessOwner::Assignment); }

// One budget version as the lists offer it.
struct Version {
    // Kept as a number for reading the version again; its toString() form is the value that links
    // a list row to this entry.
    rv::Dec id;
    // Compared by ok(): a copy needs both versions to agree in these two. The text, number and
    // year shown in the lists are not kept but read again by fill().
    std::string useAns, type;
};

constexpr int kTransactionWaitMs = 5000;

// The state of one window and of the copy it starts. target, source and readVersions() must come
// before run(), as the lists are filled from versions. The control pointers refer to parts of the
// window that is local to run(), so ok() and enableBudget() may use them only while run() is
// active.
struct AssignmentCopy {
    rv::Dec target, source;
    // Bound to the check boxes, which give 1 for ticked and 0 for not ticked. A part is copied
    // when its value is exactly 1.
    int copyOar = 0, copyObk = 0, copyTil = 0, copyOam = 0, copyMot = 0, copyBud = 0;
    // Empty until a row is picked, in which case version() gives null and ok() asks for a choice
    // if the budget is to be copied.
    std::string from, to;  // the lists' values: the versions' ids
    // Years added to each copied budget line: with 1, a line for 2024 becomes one for 2025; a
    // negative value moves it back. The spin box is set up with the limits -99 and 99.
    int shift = 1;
    std::vector<Version> versions;  // active, per assignment, in number order
    rv::ui::DropList *fromList = nullptr, *toList = nullptr;
    rv::ui::Field* shiftBox = nullptr;
    // Prompts are included with their fields, so that the labels are enabled and disabled together
    // with what they describe.
    std::vector<rv::ui::Control*> budgetControls;
    rv::ui::Sheet* sheet = nullptr;
    rv::ui::Control* first = nullptr;
    // Set by add() at the first row refused, or by copyAll() when the commit fails; it is what the
    // message to the user names.
    std::string failedTable;  // the table whose row could not be added

    // Matches on the id's text, the same form fill() gave the list as row value. The pointer leads
    // into versions and holds only as long as that vector is not changed; null means no choice or
    // an unknown id.
    const Version* version(const std::string& value) const {
        for (const Version& v : versions)
            if (v.id.toString() == value) return &v;
        return nullptr;
    }

    // Walks the whole version table in number order from a cleared buffer and keeps the rows where
    // both AKTIV and USEOPP are "1". The order they are pushed in is the order the lists show.
    void readVersions() {
        Table& t = BudVer.table();
        t.clearRecord();
        t.setFrom(BudVer_Fields::BUV_NrKey);
        while (t.next() == 0)
            if (BUV.AKTIV == "1" && BUV.USEOPP == "1") versions.push_back({rv::Dec(BUV.ID), BUV.USEANS.clip(), BUV.TYPE.clip()});
    }

    // Each version is fetched again by id, because versions holds no display text. One that can no
    // longer be read is skipped and so cannot be picked. Year 0 is shown as blank instead of "0".
    void fill(rv::ui::DropList& list) {
        Table& t = BudVer.table();
        for (const Version& v : versions) {
            t.clearRecord();
            BUV.ID = v.id;
            if (t.get(BudVer_Fields::BUV_IDKey) != 0) continue;
            list.row({BUV.TEKST.clip(), BUV.NR.clip(), BUV.AAR == 0 ? std::string() : std::to_string(BUV.AAR)}, v.id.toString());
        }
    }

    // The rows of `table` read in `key` order from the buffer `seek` primes, while `ours` holds.
    template <class Record>
    static std::vector<std::pair<Record, std::string>> gather(Table& t, Record& buffer, int key, const std::function<void()>& seek,
                                                              const std::function<bool()>& ours, bool memo = false) {
        std::vector<std::pair<Record, std::string>> rows;
        // Cleared before seek() so that leftovers from an earlier read do not take part in the
        // start position. The loop stops at the first row that is not ours, so ours() must test
        // the field that leads the key. All rows are held in memory before the caller adds
        // anything, so the walk never meets its own copies and add() is free to reuse the same
        // buffer.
        t.clearRecord();
        seek();
        t.setFrom(key);
        while (t.next() == 0 && ours()) rows.emplace_back(buffer, memo ? t.memo(0) : std::string());
        return rows;
    }

    // Adds the gathered rows, each changed by `retarget` and given a fresh id; false (the table
    // named) when one cannot be added.
    template <class Record>
    bool add(Table& t, Record& buffer, const char* name, const std::vector<std::pair<Record, std::string>>& rows, int idKey,
             const std::function<void()>& retarget, const std::function<void()>& setId, bool memo = false) {
        // The order matters: the old row is put in the buffer first and retarget() then changes
        // it; the other way round the old assignment number would come back. No rows counts as
        // success, so a ticked part without content does not stop the copy.
        for (const auto& [row, note] : rows) {
            t.clearRecord();
            buffer = row;
            // The memo is gathered beside the record and has to be put back by itself.
            if (memo) t.memo(0) = note;
            retarget();
            if (addRow(t, idKey, setId) != 0) {
                failedTable = name;
                return false;
            }
        }
        return true;
    }

    // The pattern the other parts follow: gather the source's rows, point them at the target, give
    // new ids. Fields that neither lambda touches keep the source's values.
    bool copyActivities() {
        auto rows = gather(OPPART.table(), OAR, OPPART_Fields::KEY_OPPDRAG, [&] { OAR.OPPDRAG = source; },
                           [&] { return rv::Dec(OAR.OPPDRAG) == source; });
        return add(OPPART.table(), OAR, "OPPART", rows, OPPART_Fields::OAR_IDKey, [&] { OAR.OPPDRAG = target; },
                   [] { OAR.ID = rvforms::newGuid(); });
    }
    bool copyRates() {
        auto rows = gather(OAMATRIS.table(), OAM, OAMATRIS_Fields::KEY_OPPDRAG, [&] { OAM.OPPDRAG = source; },
                           [&] { return rv::Dec(OAM.OPPDRAG) == source; });
        return add(OAMATRIS.table(), OAM, "OAMATRIS", rows, OAMATRIS_Fields::OAM_IDKey, [&] { OAM.OPPDRAG = target; },
                   [] { OAM.ID = rvforms::newGuid(); });
    }
    bool copyParties() {
        // TILKUNDE holds the assignment number as a long, unlike the decimals of the other tables.
        // ok() has turned away a target above 2147483647 before this conversion is reached.
        const long from = static_cast<long>(source.toInt()), into = static_cast<long>(target.toInt());
        auto rows = gather(TILKUNDE.table(), TIL, TILKUNDE_Fields::Key_Oppdrag, [&] { TIL.OPPDRAGNR = from; },
                           [&] { return TIL.OPPDRAGNR == from; });
        return add(TILKUNDE.table(), TIL, "TILKUNDE", rows, TILKUNDE_Fields::TIL_IDKey, [&] { TIL.OPPDRAGNR = into; },
                   [] { TIL.ID = rvforms::newGuid(); });
    }
    // Numbered on from the highest number, read inside the transaction, so that no other station
    // numbers a counterparty meanwhile.
    bool copyCounterparties() {
        Table& t = MOTPART.table();
        rv::Dec highest(0);
        // Positioned on the number key with no start value, then one step back, which gives the
        // last row and so the highest number. An empty table leaves 0, and the first copy gets
        // number 1.
        t.set(MOTPART_Fields::Key_Nr);
        if (t.previous() == 0) highest = rv::Dec(MOT.NUMMER);
        auto rows = gather(t, MOT, MOTPART_Fields::Key_Oppdrag, [&] { MOT.OPPDRAG = source; }, [&] { return rv::Dec(MOT.OPPDRAG) == source; });
        // The number is itself the id here, so there is no new guid. Each call of setId takes the
        // next number: with 57 as the highest, two counterparties become 58 and 59. A repeated
        // call gives a further number, not the same one.
        return add(t, MOT, "MOTPART", rows, MOTPART_Fields::Key_Nr, [&] { MOT.OPPDRAG = target; }, [&] {
            highest += rv::Dec(1);
            MOT.NUMMER = highest;
        });
    }
    // These rows carry a memo, so the flag is true for both gather() and add(); with it missing in
    // either, the note would not be carried over.
    bool copyObjects() {
        auto rows = gather(Objkobl.table(), OBK, Objkobl_Fields::OPP_NrKey2, [&] { OBK.OPP_NR = source; },
                           [&] { return rv::Dec(OBK.OPP_NR) == source; }, true);
        return add(Objkobl.table(), OBK, "OBJKOBL", rows, Objkobl_Fields::OBK_IDKey, [&] { OBK.OPP_NR = target; },
                   [] { OBK.ID = rvforms::newGuid(); }, true);
    }
    // The source's lines of the "from" version, gathered before any is added, so that with one
    // version as both the copies are not copied again.
    bool copyBudget() {
        // Both lookups are dereferenced unchecked. That rests on ok() having refused a ticked
        // budget without two valid versions, and on copyAll() calling this only when copyBud is 1.
        const rv::Dec fromId = version(from)->id, toId = version(to)->id;
        auto rows = gather(BudLin.table(), BUL, BudLin_Fields::BUL_BUV_IDKey, [&] { BUL.BUV_ID = fromId; },
                           [&] { return rv::Dec(BUL.BUV_ID) == fromId; });
        // The key used follows the version, not the assignment, so the gathered rows include the
        // lines other assignments have in that version. These are dropped here.
        std::erase_if(rows, [&](const auto& r) { return rv::Dec(r.first.OPP_ID) != source; });
        const bool ok = add(BudLin.table(), BUL, "BUDLIN", rows, BudLin_Fields::BUL_IDKey, [&] {
            BUL.BUV_ID = toId;
            BUL.AAR = static_cast<int16_t>(BUL.AAR + shift);
            // The customer is the target's, not the source's. It comes from the record ok() read
            // into OPP1, which must therefore stay loaded until the copying is over.
            BUL.KUN_ID = OPP1.OPPDRKND;
            BUL.OPP_ID = target;
            // The copy counts as a new registration by the current user today, so the stamps of
            // the last change are set to zero.
            BUL.REGAV = GLO.LogAns;
            BUL.REGDATO = rv::today();
            BUL.ENDRETAV = 0;
            BUL.ENDRETDATO = 0;
        }, [] { BUL.ID = rvforms::newGuid(); });
        BudLin.table().clearRecord();
        return ok;
    }

    // Every chosen part in the order of the window's promise, in one transaction.
    bool copyAll() {
        std::vector<Table*> tables{&OPPART.table(), &OAMATRIS.table(), &TILKUNDE.table(), &MOTPART.table(), &Objkobl.table(), &BudLin.table()};
        // All six tables are named whatever was ticked. When the transaction cannot begin, nothing
        // has been written, so this path returns with a warning and no rollback.
        if (rv::storage::beginTransaction(tables, kTransactionWaitMs) != 0) {
            rvint::STANDARDWARNING(34, "Insert", "OPPART");
            return false;
        }
        failedTable.clear();
        // A part that is not chosen counts as done. The && chain stops at the first part that
        // fails, so later parts are not tried and failedTable still names the one at fault.
        bool ok = (copyOar != 1 || copyActivities()) && (copyOam != 1 || copyRates()) && (copyTil != 1 || copyParties()) &&
                  (copyMot != 1 || copyCounterparties()) && (copyObk != 1 || copyObjects()) && (copyBud != 1 || copyBudget());
        if (ok && rv::storage::commitTransaction() != 0) {
            // A failed commit belongs to no single table; the first one in the list stands for it
            // in the message.
            failedTable = "OPPART";
            ok = false;
        }
        if (!ok) {
            // The error is put into text before the rollback, since that is a new storage call and
            // the message must tell of the add or commit that failed.
            const std::string error = std::to_string(rv::errorCode()) + " " + rv::errorText();
            rv::storage::rollbackTransaction();
            tell(" Kopieringen stoppet i " + failedTable + " (feil " + error + ").|Ingenting er kopiert.");
        }
        return ok;
    }

    // OK: false keeps the window open.
    bool ok(rv::ui::Window& w) {
        if (copyOar != 1 && copyObk != 1 && copyTil != 1 && copyOam != 1 && copyMot != 1 && copyBud != 1) {
            tell(" Ingenting å kopiere...");
            return false;
        }
        // Tab 2 is the "please wait" page. Each refusal below goes back to tab 1, where the user
        // can correct the choice.
        sheet->select(2);
        const Version* f = version(from);
        const Version* t = version(to);
        if (copyBud == 1 && (!f || !t)) {
            tell(" Vennligst velg budsjett som det skal kopieres fra og til.");
            sheet->select(1);
            // The focus goes to the first list that lacks a choice: "from" if it is empty,
            // otherwise "to".
            w.select(f ? *toList : *fromList);
            return false;
        }
        // The same version chosen as both from and to passes this test, as it agrees with itself;
        // the lines are then copied within that version.
        if (f && t && (f->useAns != t->useAns || f->type != t->type)) {
            tell(" Valgte budsjetter fra/til er ikke på samme nivå eller av samme type.");
            sheet->select(1);
            w.select(*toList);
            return false;
        }
        // The parties keep the assignment's number in a LONG.
        if (copyTil == 1 && target > rv::Dec(static_cast<int64_t>(INT32_MAX))) {
            tell(" Parter kan ikke kopieres: nummeret " + target.toString() + " er for stort.");
            sheet->select(1);
            return false;
        }
        // Reading the target shows that it exists and also loads OPP1 for copyBudget(). The record
        // is cleared again only after copyAll() has returned.
        Oppdrag_Vis.table().clearRecord();
        OPP1.OPPDRAGNR = target;
        if (Oppdrag_Vis.table().get(Oppdrag_Vis_Record::OPPDRAG_KEY) != 0) {
            rvint::STANDARDWARNING(35, "OPPDRAG");
            sheet->select(1);
            return false;
        }
        rv::ui::BusyCursor busy;
        const bool copied = copyAll();
        Oppdrag_Vis.table().clearRecord();
        if (!copied) sheet->select(1);
        return copied;
    }

    // Run once before the window opens, to match the starting value 0, and again whenever the
    // budget box is changed.
    void enableBudget() {
        for (rv::ui::Control* c : budgetControls) c->enable(copyBud == 1);
    }

    void run() {
        rv::ui::Window w("KOPIER OPPDRAG");
        w.setTitle("Kopier tillegg " + assignmentTerm());
        sheet = &w.sheet();
        // Tabs are selected by number in the order made: this is 1, the waiting page is 2.
        rv::ui::Container& choices = sheet->tab("Kopier");
        first = &choices.check("Aktiviteter", copyOar).values("1", "0");
        choices.check("Andre objekter", copyObk).values("1", "0");
        auto& parties = choices.check("Parter", copyTil).values("1", "0");
        choices.check("Timesatser", copyOam).values("1", "0");
        auto& counterparties = choices.check("Motparter", copyMot).values("1", "0");
        auto& budget = choices.check("Budsjett", copyBud).values("1", "0");
        budgetControls.push_back(&choices.prompt("Fra:"));
        fromList = &choices.dropList(from);
        budgetControls.push_back(fromList);
        budgetControls.push_back(&choices.prompt("Til:"));
        toList = &choices.dropList(to);
        budgetControls.push_back(toList);
        budgetControls.push_back(&choices.prompt("Forskyv år i budsjettlinjer med"));
        shiftBox = &choices.spin(shift, "@n-3", rv::Dec(-99), rv::Dec(99));
        budgetControls.push_back(shiftBox);
        rv::ui::Container& waiting = sheet->tab("Kopierer");
        waiting.prompt("Kopiering pågår. Vent litt...");
        auto& okButton = w.button("OK").isDefault();
        auto& cancel = w.button("Avbryt");
        fill(*toList);
        fill(*fromList);
        // A hidden box can't be ticked, so its value stays 0 and the part is left out of the copy.
        if (GLOP.F.BRUKPART != "1") parties.hide();
        if (GLOP.F.BRUKMOTPART != "1") counterparties.hide();
        enableBudget();
        w.open();
        w.select(*first);
        for (const rv::ui::Event& e : w.events()) {
            if (e.accepted(budget)) {
                enableBudget();
            } else if (e.accepted(okButton)) {
                // The window closes only after a completed copy. After a refusal or a rollback it
                // stays open with the choices as they were.
                if (ok(w)) w.close();
            } else if (e.accepted(cancel)) {
                w.close();
            }
        }
    }
};

}  // namespace

void setCopyAdd(CopyAdd add) { copyAdd = add; }

// Access is tested on the source, the assignment whose content is read: its responsible is looked
// up first, since openOrTell() needs it. GlobalResponse ends as 2 on every path, so a caller
// cannot tell from it whether anything was copied.
void KOPIEROPPWIN(const rv::Dec& target, const rv::Dec& source) {
    GlobalRequest = 0;
    GlobalResponse = 0;
    long responsible = 0;
    if (!rvint::storedResponsible(rvint::AccessOwner::Assignment, source, responsible) ||
        !rvint::openOrTell(rvint::AccessOwner::Assignment, source, responsible)) {
        GlobalResponse = 2;
        return;
    }
    // Must outlive run(), as the lists and the copying both use these tables. If they cannot be
    // taken into use, no window is shown.
    rvint::TableUse use{OPPART, OAMATRIS, TILKUNDE, MOTPART, Objkobl, BudVer, BudLin, Oppdrag_Vis};
    if (use.ok()) {
        AssignmentCopy state;
        state.target = target;
        state.source = source;
        state.readVersions();
        state.run();
    }
    GlobalResponse = 2;
}

// Entry for callers that pass the numbers in globals: TMP_GUID carries the target and TMP_ID the
// source. Both are copied out and then zeroed before the window opens, so that no later user of
// the globals finds them.
void KOPIEROPPWIN() {
    const rv::Dec target = rv::Dec(GLO.TMP_GUID), source = rv::Dec(GLO.TMP_ID);
    GLO.TMP_GUID = 0;
    GLO.TMP_ID = 0;
    KOPIEROPPWIN(target, source);
}

}  // namespace rvauxiliaries
