// The update of the objects linked to the outside register (UpdateFromDBOBJWin). A batch reads its
// objects and their outside rows first, then writes the objects and their free fields in one short
// transaction: an object another station changed after the read is skipped (left as it is), and an
// object that cannot be written is counted and left whole (the batch is then written object by
// object, each in a transaction of its own).

#include <optional>
#include <string>
#include <vector>

#include "core/lookups/ini_keys.h"
#include "data/access/messages.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "transfer/helpers.h"
#include "transfer/outside.h"
#include "transfer/program.h"

namespace rvtm {

using namespace rvdb;
using rv::ui::Icon;

namespace {

// The objects of the run in the order of the link's key, read once at the start.
struct RunState {
    // The update rewrites NR, REF1 and REF2, the columns this order comes from. A walk along the
    // key while writing could meet an object twice or miss it, so the ids are collected before the
    // first write.
    std::vector<rv::Dec> ids;
    size_t next = 0;
    int64_t freeId = 0;  // the free-field id counter
};
// One run per thread at a time: the first step of an ObjectUpdate resets this state, and freeField
// draws its new ids from it.
thread_local RunState run;

// An object read with its outside row.
struct Pending {
    rv::Dec id;
    // The object's row version at the time of reading; writeOne compares it to notice a change by
    // another station.
    int64_t version = 0;
    std::string navn, sort, adr1, adr2, adr3, postnr, poststed, lanKode, att, tlf, fax, mobtlf, epost, orgnr, persnr,
        kontonr, url, person, ref1, ref2;
    long nr = 0;
    // Kept as text, since a blank one means that the free field is deleted, which a converted
    // number could not tell.
    std::string fdato, mfdato, mtdato, avd, mtype, mnr2;  // the free fields' outside texts
};

// Copies the DBO record buffer, which the next lookup in the batch overwrites.
Pending fromOutside(const rv::Dec& id, int64_t version) {
    Pending p;
    p.id = id;
    p.version = version;
    p.nr = DBO.NR;
    p.navn = DBO.NAVN.clip();
    p.sort = DBO.SORT.clip();
    p.adr1 = DBO.ADR1.clip();
    p.adr2 = DBO.ADR2.clip();
    p.adr3 = DBO.ADR3.clip();
    p.postnr = DBO.POSTNR.clip();
    p.poststed = DBO.POSTSTED.clip();
    p.lanKode = DBO.LAN_KODE.clip();
    p.att = DBO.ATT.clip();
    p.tlf = DBO.TLF.clip();
    p.fax = DBO.FAX.clip();
    p.mobtlf = DBO.MOBTLF.clip();
    p.epost = DBO.EPOST.clip();
    p.orgnr = DBO.ORGNR.clip();
    p.persnr = DBO.PERSNR.clip();
    p.kontonr = DBO.KONTONR.clip();
    p.url = DBO.URL.clip();
    p.person = DBO.PERSON.clip();
    p.ref1 = DBO.REF1.clip();
    p.ref2 = DBO.REF2.clip();
    p.fdato = DBO.FDATO.clip();
    p.mfdato = DBO.MFDATO.clip();
    p.mtdato = DBO.MTDATO.clip();
    p.avd = DBO.AVD.clip();
    p.mtype = DBO.MTYPE.clip();
    p.mnr2 = DBO.MNR2.clip();
    return p;
}

// True for an empty text as well as for one of blanks only.
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// One free field: changed, deleted or added as the outside text is or is not blank. 0 or the
// table's error.
template <class Buffer, class Set>
int freeField(rv::storage::Table& t, Buffer& b, int key, int idKey, const rv::Dec& objectId, int32_t fid,
              const std::string& outside, Set setValue) {
    t.clearRecord();
    b.OBJID = objectId;
    b.FID = fid;
    const int found = t.get(key);
    // 35 is the answer for a field the object does not have yet, which leads to the add below; any
    // other error ends the object's update.
    if (found != 0 && found != 35) return found;
    if (found == 0) {
        // The record just read is the one erased, so the get above must come first.
        if (blank(outside)) return t.erase();
        setValue();
        return t.put();
    }
    if (blank(outside)) return 0;
    // The key fields are set again because the failed get need not have left them in the buffer.
    b.OBJID = objectId;
    b.FID = fid;
    setValue();
    // The id is assigned in a callback, so each call of it takes the next number of the run's
    // counter.
    return rvint::addWithFreshId(t, idKey, [&] { b.ID = rv::Dec(++run.freeId); });
}

enum class Written { Done, Skipped, Failed };

// Must run inside the transaction that writeBatch opens: a Failed result may come after the object
// itself and some of its free fields have been written, and only the rollback takes those back.
Written writeOne(const Pending& p) {
    rv::storage::Table& objects = Objekt.table();
    objects.clearRecord();
    OBJ.ID = p.id;
    if (objects.get(OBJ.IDKey) != 0) return Written::Skipped;  // deleted meanwhile
    // The row is read afresh here, so columns not assigned below keep their current values. A
    // version other than the one read with the outside row means that the object was changed in
    // between.
    if (objects.rowVersion() != p.version) return Written::Skipped;
    OBJ.NR = p.nr;
    OBJ.NAVN = p.navn;
    OBJ.SORT = p.sort;
    OBJ.ADR1 = p.adr1;
    OBJ.ADR2 = p.adr2;
    OBJ.ADR3 = p.adr3;
    OBJ.POSTNR = p.postnr;
    OBJ.POSTSTED = p.poststed;
    OBJ.LAN_KODE = p.lanKode;
    OBJ.ATT = p.att;
    OBJ.TLF = p.tlf;
    OBJ.FAX = p.fax;
    OBJ.MOBTLF = p.mobtlf;
    OBJ.EPOST = p.epost;
    OBJ.ORGNR = p.orgnr;
    OBJ.PERSNR = p.persnr;
    OBJ.KONTONR = p.kontonr;
    OBJ.URL = p.url;
    OBJ.PERSON = p.person;
    OBJ.REF1 = p.ref1;
    OBJ.REF2 = p.ref2;
    const int put = objects.put();
    // 89 means that the row changed between the get above and this put. The free fields come
    // later, so nothing of a skipped object has been written.
    if (put == 89) return Written::Skipped;
    if (put != 0) return Written::Failed;
    const rv::Dec id = p.id;
    auto number = [&](int32_t fid, const std::string& text) {
        // FVAL holds a day number. A text that is not blank but no valid date gives 0, and the
        // field is then stored with 0 rather than deleted.
        return freeField(ObjfldN.table(), OBN, OBN.OBJID_FIDKey, OBN.IDKey, id, fid, text, [&] { OBN.FVAL = dayNumberOf(text); });
    };
    // A braced list is evaluated from left to right, and all six calls run even when an early one
    // fails; the codes are looked at afterwards.
    const int codes[] = {
        number(20010, p.fdato),
        number(50010, p.mfdato),
        number(50020, p.mtdato),
        freeField(Objfld10.table(), OB10, OB10.OBJID_FIDKey, OB10.IDKey, id, 50110, p.avd, [&] { OB10.FVAL = p.avd; }),
        freeField(Objfld1.table(), OB1, OB1.OBJID_FIDKey, OB1.IDKey, id, 50210, p.mtype, [&] { OB1.FVAL = p.mtype; }),
        freeField(Objfld20.table(), OB20, OB20.OBJID_FIDKey, OB20.IDKey, id, 50310, p.mnr2, [&] { OB20.FVAL = p.mnr2; }),
    };
    for (int c : codes)
        if (c != 0) return Written::Failed;
    return Written::Done;
}

// Every table that writeOne writes to must be in this list, because the transaction is opened over
// it.
std::vector<rv::storage::Table*> writtenTables() {
    return {&Objekt.table(), &ObjfldN.table(), &Objfld10.table(), &Objfld1.table(), &Objfld20.table()};
}

// The batch in one transaction; nullopt when any object of it failed (nothing of it written).
struct BatchCounts {
    long updated = 0, skipped = 0, failed = 0;
};
// Skipped objects do not fail the batch. Three objects of which one was changed elsewhere give
// updated 2 and skipped 1, but one Failed among them discards the work on all three.
std::optional<BatchCounts> writeBatch(const std::vector<Pending>& batch) {
    const std::vector<rv::storage::Table*> tables = writtenTables();
    if (rv::storage::beginTransaction(tables) != 0) return std::nullopt;
    BatchCounts c;
    for (const Pending& p : batch) {
        const Written w = writeOne(p);
        if (w == Written::Failed) {
            rv::storage::rollbackTransaction();
            return std::nullopt;
        }
        (w == Written::Done ? c.updated : c.skipped) += 1;
    }
    if (rv::storage::commitTransaction() != 0) return std::nullopt;
    return c;
}

// Any value but 1 and 2 falls to the number key, so step checks validKey before it asks for the
// order.
int orderKey(long keyDbo) { return keyDbo == 1 ? OBJ.Ref1Key : keyDbo == 2 ? OBJ.Ref2Key : OBJ.NrKey; }

}  // namespace

ObjectUpdate::ObjectUpdate(long keyDbo) : key_(keyDbo) {}

// Handles up to `batch` objects and returns whether to call again. With batches of 25, 60 objects
// take three calls, the third handling 10 and returning false; 50 objects also take three, the
// third only finding the list used up.
bool ObjectUpdate::step(int batch) {
    if (ended_) return false;
    rv::storage::Table& objects = Objekt.table();
    if (!started_) {
        // Set before the key check, so that the preparation is not repeated by a later call.
        started_ = true;
        run = RunState{};
        run.freeId = std::stoll(rvint::SET_GUID());
        const int records = objects.records();
        // A negative count is an error answer and is shown as 0.
        result_.total = records < 0 ? 0 : records;
        if (!validKey()) {
            ended_ = true;
            return false;
        }
        objects.clearRecord();
        if (objects.set(orderKey(key_)) == 0) {
            objects.readAhead(500);
            while (objects.next() == 0) run.ids.push_back(OBJ.ID);
        }
    }
    std::vector<Pending> pending;
    rv::storage::Table& outside = DBOBJ.table();
    for (int n = 0; n < batch; ++n) {
        // Only the reading loop ends here; what this call has already collected is still written
        // below.
        if (run.next >= run.ids.size()) {
            ended_ = true;
            break;
        }
        const rv::Dec id = run.ids[run.next++];
        // Counted before any of the lookups, so objects without a link or an outside row move the
        // progress too.
        ++result_.processed;
        objects.clearRecord();
        OBJ.ID = id;
        if (objects.get(OBJ.IDKey) != 0) continue;
        // Taken before the outside lookup, so that a change made during the lookup is noticed as
        // well.
        const int64_t version = objects.rowVersion();
        outside.clearRecord();
        int lookup = 0;
        if (key_ == 1 && !OBJ.REF1.blank()) {
            DBO.REF1 = OBJ.REF1.clip();
            lookup = DBO.Ref1Key;
        } else if (key_ == 2 && !OBJ.REF2.blank()) {
            DBO.REF2 = OBJ.REF2.clip();
            lookup = DBO.Ref2Key;
        } else if (key_ == 3 && OBJ.NR != 0) {
            DBO.NR = static_cast<int32_t>(OBJ.NR);
            lookup = DBO.NrKey;
        } else {
            // An object whose link field is blank, or whose number is 0, has nothing to look up
            // and is left alone. Without this, objects with a blank reference could all match an
            // outside row with a blank one.
            continue;
        }
        if (outside.get(lookup) != 0) continue;  // no outside row: the object stays as it is
        pending.push_back(fromOutside(id, version));
    }
    // A hook that runs once per batch, after the last read and before the transaction opens; a row
    // it changes is then caught by the version check.
    if (!pending.empty() && betweenReadAndWrite) betweenReadAndWrite();
    if (!pending.empty()) {
        if (const std::optional<BatchCounts> c = writeBatch(pending)) {
            result_.updated += c->updated;
            result_.skipped += c->skipped;
        } else {
            // One object could not be written: each on its own, so that only it is left out.
            for (const Pending& p : pending) {
                // The versions from the first read still apply, so an object changed since then is
                // skipped here as well and not counted as failed.
                const std::optional<BatchCounts> one = writeBatch({p});
                if (!one) ++result_.failed;
                else {
                    result_.updated += one->updated;
                    result_.skipped += one->skipped;
                }
            }
        }
    }
    return !ended_;
}

void UpdateFromDBOBJWin() {
    const long keyDbo = rvlookup::numberOf(rvlookup::keyValue(rvlookup::syskey::DBO_Key_DBO));
    rvint::TableUse use{Objekt, ObjfldN, Objfld10, Objfld1, Objfld20};
    if (!use.ok()) return;
    rv::storage::Table& outside = DBOBJ.table();
    // DBOBJ is not among the tables of TableUse above, so it is opened here and closed by hand
    // after the window.
    if (openDbo(0x40) != 0) {
        rvaccess::reportMessage(rvaccess::msg::OpenFailed, "DBOBJ");
        return;
    }
    ObjectUpdate update(keyDbo);
    // Filled by the callbacks and shown only after the window has closed; it stays empty when
    // every object went through without a skip or failure.
    std::string told;
    runTickWindow(
        "Oppdaterer objekter fra eksternt kartotek", "UpdateFromDBOBJWin", "Alle aktuelle objekter oppdateres fra eksternt kartotek.",
        false,
        [&] {
            if (update.validKey()) return true;
            told = " Ugyldig kobling til eksternt kartotek (Key_DBO må være 1, 2 eller 3). Ingen objekter er oppdatert.";
            return false;
        },
        [&](TickProgress& p) {
            // One batch per timer event, so the window can redraw between batches.
            const bool more = update.step(25);
            const ObjectUpdateResult& r = update.result();
            p.total = r.total;
            p.done = r.processed;
            if (!more && (r.skipped || r.failed))
                told = " " + std::to_string(r.updated) + " objekter oppdatert.| " + std::to_string(r.skipped) +
                       " objekter ble endret av en annen arbeidsstasjon og er ikke oppdatert.| " + std::to_string(r.failed) +
                       " objekter kunne ikke lagres.";
            return more;
        });
    outside.close();
    if (!told.empty()) rv::ui::message(told, "MELDING", Icon::Exclamation);
}

}  // namespace rvtm
