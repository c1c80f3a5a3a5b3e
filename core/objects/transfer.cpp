// The transfer of approved drafts into the name register: a linked draft lays its values over its
// object, an unlinked one becomes a new object; each draft in one transaction with its postal
// place, its category links and its mark, so that a failure leaves everything as it was. And the
// clean-up of the transferred drafts.

#include <string>
#include <vector>

#include "core/objects/objects.h"
#include "data/forms/shared.h"
#include "data/integrity/batched_writes.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/collation.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvobjects {

using namespace rvdb;

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(rv::upperAnsi(static_cast<unsigned char>(c)));
    return s;
}

// The ids of the first objects that hold the draft's customer number, organisation number, personal
// number and external references (0 where the draft gives none or no object holds it).
std::vector<rv::Dec> keyHits() {
    rv::storage::Table& t = Objekt_Vis.table();
    std::vector<rv::Dec> ids;
    auto look = [&](bool given, int key, auto set) {
        rv::Dec id;
        if (given) {
            t.clearRecord();
            set();
            if (t.get(key) == 0) id = rv::Dec(OBJ2.ID);
        }
        ids.push_back(id);
    };
    look(OIK.NR != 0, Objekt_Vis_Record::NrKey, [] { OBJ2.NR = OIK.NR; });
    look(!OIK.ORGNR.clip().empty(), Objekt_Vis_Record::OrgNrKey, [] { OBJ2.ORGNR = OIK.ORGNR.clip(); });
    look(!OIK.PERSNR.clip().empty(), Objekt_Vis_Record::PersNrKey, [] { OBJ2.PERSNR = OIK.PERSNR.clip(); });
    look(!OIK.REF1.clip().empty(), Objekt_Vis_Record::Ref1Key, [] { OBJ2.REF1 = OIK.REF1.clip(); });
    look(!OIK.REF2.clip().empty(), Objekt_Vis_Record::Ref2Key, [] { OBJ2.REF2 = OIK.REF2.clip(); });
    return ids;
}

template <class To, class From>
void overlay(To& to, const From& from) {
    if (!from.clip().empty()) to = from.clip();
}

// How many of the draft's numbers an object holds, and how many pairs of them are held by two
// different objects (TELL_NOKKELTREFF of the hits).
int hitCount(const std::vector<rv::Dec>& ids) {
    int n = 0;
    for (const rv::Dec& id : ids) n = n || !id.isZero() ? 1 : 0;
    for (size_t i = 0; i < ids.size(); ++i)
        for (size_t j = i + 1; j < ids.size(); ++j)
            if (!ids[i].isZero() && !ids[j].isZero() && ids[i] != ids[j]) ++n;
    return n;
}

}  // namespace

int TELL_NOKKELTREFF() { return hitCount(keyHits()); }

void KLADD_TIL_OBJEKT(const DraftTransfer& run) {
    if (OIK.NR != 0) OBJ.NR = OIK.NR;
    overlay(OBJ.NAVN, OIK.NAVN);
    overlay(OBJ.SORT, OIK.SORT);
    overlay(OBJ.ADR1, OIK.ADR1);
    overlay(OBJ.ADR2, OIK.ADR2);
    overlay(OBJ.ADR3, OIK.ADR3);
    overlay(OBJ.POSTNR, OIK.POSTNR);
    overlay(OBJ.POSTSTED, OIK.POSTSTED);
    overlay(OBJ.LAN_KODE, OIK.LAN_KODE);
    overlay(OBJ.ATT, OIK.ATT);
    overlay(OBJ.TLF, OIK.TLF);
    overlay(OBJ.FAX, OIK.FAX);
    overlay(OBJ.MOBTLF, OIK.MOBTLF);
    overlay(OBJ.EPOST, OIK.EPOST);
    overlay(OBJ.ORGNR, OIK.ORGNR);
    overlay(OBJ.PERSNR, OIK.PERSNR);
    overlay(OBJ.URL, OIK.URL);
    overlay(OBJ.REF1, OIK.REF1);
    overlay(OBJ.REF2, OIK.REF2);
    if (OBJ.LAN_KODE.clip().empty()) OBJ.LAN_KODE = run.country;
    if (!OIK.PERSON.clip().empty()) OBJ.PERSON = OIK.PERSON.clip();
    else if (OBJ.PERSON.clip().empty() && run.person != "X") OBJ.PERSON = run.person;
}

int NYTT_POSTSTED() {
    const std::string code = OIK.POSTNR.clip(), place = OIK.POSTSTED.clip();
    if (code.empty()) return 0;
    rv::storage::Table& t = POSTSTED.table();
    t.clearRecord();
    POS.NUMMER = upper(code);
    if (t.get(POSTSTED_Fields::Key_Postnr) == 0 || place.empty()) return 0;
    t.clearRecord();
    POS.NUMMER = upper(code);
    POS.STED = upper(place);
    return t.add();
}

int LEGG_TIL_KATEGORIER(const DraftTransfer& run) {
    rv::storage::Table& t = Obakobl.table();
    const rv::Dec object = rv::Dec(OBJ.ID);
    for (const std::string& code : run.categories) {
        t.clearRecord();
        OBB.OBJ_ID = object;
        OBB.OBA_SORT = code;
        const int rc = rvint::addWithFreshId(t, Obakobl_Fields::OBB_IDKey, [] { OBB.ID = rvforms::newGuid(); });
        if (rc != 0 && rc != rv::err::DuplicateKey) return rc;  // a category the object has is passed over
    }
    return 0;
}

namespace {

// The draft's object written, with its postal place, its categories and the draft's mark: 0, or
// the failure's code ('1' or '2') with nothing written.
char transferInTransaction(DraftTransfer& run) {
    const bool linkedDraft = !rv::Dec(OIK.OBJ_ID).isZero();
    const char failure = linkedDraft ? '1' : '2';
    const std::vector<rv::Dec> hits = keyHits();
    const int n = hitCount(hits);
    if (linkedDraft) {
        if (n >= 2) return failure;
        // Numbers that all belong to another object: writing them here would make two objects one.
        for (const rv::Dec& id : hits)
            if (!id.isZero() && id != rv::Dec(OIK.OBJ_ID)) return failure;
    } else if (n >= 1) {
        return failure;
    }
    rv::storage::Table& objects = Objekt.table();
    rv::storage::Table& drafts = Objkladd.table();
    rv::storage::Table* tables[] = {&objects, &drafts, &Obakobl.table(), &POSTSTED.table()};
    if (rv::storage::beginTransaction(tables) != 0) return failure;
    int rc = 0;
    objects.clearRecord();
    if (linkedDraft) {
        OBJ.ID = rv::Dec(OIK.OBJ_ID);
        rc = objects.get(Objekt_Fields::IDKey);
        if (rc == 0) {
            const Objekt_Fields before = OBJ;  // as stored: only what the draft changes is written
            KLADD_TIL_OBJEKT(run);
            rc = objects.putChanged(reinterpret_cast<const unsigned char*>(&before));
        }
    } else {
        KLADD_TIL_OBJEKT(run);
        rc = rvint::addWithFreshId(objects, Objekt_Fields::IDKey, [] { OBJ.ID = rvforms::newGuid(); });
    }
    if (rc == 0) NYTT_POSTSTED();  // a postal place that cannot be added is passed over
    if (rc == 0) rc = LEGG_TIL_KATEGORIER(run);
    if (rc == 0) {
        // The mark alone: the draft's other keys (it has nineteen) stay as they are.
        static const int mark = drafts.def().fieldIndex("MRK");
        OIK.MRK = "D";
        rc = drafts.putFields({mark});
    }
    if (rc != 0) {
        rv::storage::rollbackTransaction();
        OIK.MRK = "";
        return failure;
    }
    if (rv::storage::commitTransaction() != 0) {
        OIK.MRK = "";
        return failure;
    }
    return 0;
}

}  // namespace

bool OVERFOR_KLADD(DraftTransfer& run) {
    // A draft marked "D" is transferred (or given up) already; its clean-up has not run yet.
    if (OIK.MRK.clip() == "D") return false;
    if (OIK.GODKJENT_AV == 0) {
        if (run.single) rv::ui::message("Post er ikke godkjent", "MELDING", rv::ui::Icon::Information);
        return false;
    }
    const char failure = transferInTransaction(run);
    if (failure) {
        run.result = failure;
        return false;
    }
    // The records that copy the object follow it (after the commit: it works on tables of its own).
    if (GLOP.F.OBJ_OPPDAT.clip() == "A") {
        if (!run.carried) run.carried = rvint::procedureOrTell("OBJ_OPPDATSRC");
        if (*run.carried) {
            GLO.TMP_ID = rv::Dec(OBJ.ID);
            (*run.carried)();
        }
    }
    return true;
}

void tellTransferResult(char result) {
    if (result == '1') rv::ui::message(" Koblet objekt lot seg ikke oppdatere. Sjekk dette", "MELDING", rv::ui::Icon::Information);
    if (result == '2')
        rv::ui::message(" Opprettelse av ikke-koblet objekt lot seg ikke gjøre.| Sjekk om objekt finnes fra før.", "MELDING",
                        rv::ui::Icon::Information);
}

void OBJKLADDDELETE() {
    rvint::TableUse use{Objkladd};
    if (!use.ok()) return;
    rv::ui::Window w("Rydder i objektkladd");
    w.prompt("Oppdaterer objektkladd.");
    w.prompt("Vennligst vent...");
    rv::ui::Button& go = w.button("OK");
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if (e.is(rv::ui::EventKind::OpenWindow)) w.post(rv::ui::EventKind::Accepted, &go);
        else if (e.accepted(go)) {
            go.hide();
            rv::ui::BusyCursor busy;
            rv::storage::Table& t = Objkladd.table();
            rvint::BatchedWrites writes(t);
            t.clearRecord();
            OIK.MRK = "D";
            t.setFrom(Objkladd_Fields::MrkKey);
            while (t.next() == 0 && OIK.MRK.clip() == "D") writes.erase();
            writes.flush();
            w.close();
        }
    }
}

}  // namespace rvobjects
