// NYTTDOKWIN, "Dokumentinformasjon nytt dokument": a mail of the older mail programs, or one of its
// attachments, registered as a document of the archive, on the mail library's document-information
// form and the archive's naming. The file is a new file of the archive (naming.h): the caller's
// content is written onto it first, then the transaction that adds its record registers it, so that
// a record never names a file without its content, whatever moment the process ends at.
#include <functional>
#include <string>
#include <utility>

#include "core/lookups/document_responsible.h"
#include "core/lookups/naming.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "mail/client/document_info.h"
#include "mail/programs/mapi/mapi.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvmapi {

using namespace rvdb;

namespace {

// The taken or unusable path of the one probe (76 characters, the backslash its last).
constexpr const char* kTakenOrBadPath = "Dette dokumentet finnes fra før, eller path-styringer er feil.  SJEKK DETTE \\";

// The new document's defaults by the direction of the mail.
void defaults(const std::string& kind, NewDocumentHandOver& d) {
    const long user = program().user;
    DOKFIL.clearRecord();
    OPPDRAG.clearRecord();
    if (kind == "MD") DOK.OPPDRAG = d.assignment;
    ANSKART.clearRecord();
    ANS.ANSATTNR = user;
    const bool card = ANSKART.get(ANS.ANSATT_KEY) == 0;
    const std::string userName = card ? ANS.ANSATTNAVN.clip() : std::string();
    const rv::Dec userObject = card ? rv::Dec(ANS.OBJ_ID) : rv::Dec(0);
    if (d.direction == 1) {
        DOK.DOKUMENT_KODE = "I";
        if (!d.senderObject.isZero()) {
            DOK.A_OBJ_ID = d.senderObject;
            d.senderObject = rv::Dec(0);
            DOK.AVSENDER = rv::firstCharacters(rvmail::documentObjectName(rv::Dec(DOK.A_OBJ_ID)), 35);
        }
        DOK.MOTTAKER = rv::firstCharacters(userName, 35);
        if (!userObject.isZero()) DOK.M_OBJ_ID = userObject;
    } else if (d.direction == 2) {
        DOK.DOKUMENT_KODE = "U";
        DOK.M_OBJ_ID = d.recipientObject;
        d.recipientObject = rv::Dec(0);
        DOK.MOTTAKER = rv::firstCharacters(rvmail::documentObjectName(rv::Dec(DOK.M_OBJ_ID)), 35);
        DOK.AVSENDER = rv::firstCharacters(userName, 35);
        if (!userObject.isZero()) DOK.A_OBJ_ID = userObject;
    }
    DOK.DOK_TYPE = "M";
    DOK.REGAV = user;
    DOK.REGDATO = rv::today();
    DOK.DATO = rv::today();
    DOK.ANSATT = user;
    DOK.BESKRIVELSE = rv::firstCharacters(MM().subject, 100);
    OPP.OPPDRAGNR = DOK.OPPDRAG;
    if (!rv::Dec(DOK.OPPDRAG).isZero() && OPPDRAG.get(OPP.OPPDRAG_KEY) == 0) DOK.KUNDE = OPP.OPPDRKND;
}

// OK: the name by the naming mode, its one probe in the half-year folder (made when missing), the
// content written onto the new file, then the record and the file's registration in one
// transaction. 0 registered, or the content could not be written (`unwritten` names the file, now
// gone: the window closes, then tells it); kAddTold: told (or error 43), the window stays, the file
// gone.
int registerDocument(const std::string& kind, const std::string& extension, std::string& active,
                     const std::function<int(rv::storage::NewFile&)>& write, std::string& unwritten) {
    OPL.NR = "1";
    if (Opplysn.get(OPL.Nr_Key) != 0) {
        rv::ui::message(rv::errorText(), "Stop", rv::ui::Icon::Stop);
        rv::ui::halt(1);
    }
    OPP.OPPDRAGNR = DOK.OPPDRAG;
    if (OPPDRAG.get(OPP.OPPDRAG_KEY) == 0) {
        KUN.KUNDENUMMER = OPP.OPPDRKND;
        if (KUNKART.get(KUN.KUNDENR_KEY) == 0) DOK.KUNDE = KUN.KUNDENUMMER;
    }
    const bool text = kind == "ME" || kind == "MD";
    const std::string prefix = rvdocuments::namePrefix(long(DOK.KUNDE), rv::Dec(DOK.OPPDRAG));
    if (!rv::Dec(DOK.FRISTDATO).isZero()) active = "J";
    DOK.AKTIV_ANSATT = active.empty() ? 0 : program().user;
    rvdocuments::NamingOptions naming;
    naming.tries = 1;
    naming.badPath = kTakenOrBadPath;
    naming.handed = true;  // the attachment's extension as the mail hands it, cut to 5: ".tar.gz" .tar.
    auto file = rvdocuments::reserveArchiveFile(OPL.FILMAPPE.clip(), prefix, text ? ".txt" : extension, naming);
    if (!file) return rvforms::kAddTold;
    if (write && write(file->file) != 0) {
        unwritten = file->path;
        file->file.abandon();
        return 0;
    }
    DOK.FILNAVN = file->path;
    DOK.TELLER = *rv::Dec::parse(rvint::SET_GUID());
    const int added = rvdocuments::registerNewFile(&file->file, {&DOKFIL.table()}, [] { return DOKFIL.add(); });
    if (added != 0) {
        if (added != 43) rv::ui::message(rv::errorText() + " Feil i Dokumenter", "Stop", rv::ui::Icon::Stop);
        return rvforms::kAddTold;
    }
    NYDOK().type = "1d";
    NYDOK().fileName = file->path;
    return 0;
}

}  // namespace

void NYTTDOKWIN() {
    NewDocumentHandOver& d = NYDOK();
    const std::string kind = d.type;
    const std::string extension = rv::firstCharacters(rv::clipped(d.ext), 5);
    d.type.clear();
    const std::function<int(rv::storage::NewFile&)> write = std::exchange(d.write, nullptr);
    std::string unwritten;
    rvint::TableUse use{ANSKART, DOKFIL, KUNKART, Kategori, OPPDRAG, Objekt_Vis, Opplysn};
    defaults(kind, d);
    std::string active = "J";

    rvmail::DocumentInfoOptions o(DOKFIL);
    o.name = "NYTTDOKWIN";
    o.title = kind == "DO" ? "Oppretter vedlegg som nytt dokument"
              : kind == "ME" || kind == "MD" ? "Oppretter melding som nytt dokument"
                                             : "Dokumentinformasjon nytt dokument";
    o.fields = {"DOK:DATO", "DOK:BESKRIVELSE", "DOK:KUNDE", "DOK:OPPDRAG", "DOK:ANSATT", "DOK:KATEGORI", "DOK:FRISTDATO",
                "DOK:M_OBJ_ID", "DOK:A_OBJ_ID", ""};
    o.texts = rvmail::DocumentInfoTexts::NewDocument;
    o.assignmentSelection = "OPPDRAGSOVERSIKT";
    o.objectSelection = "VELGOBJEKT";
    // The responsible person of the assignment's document, by the user's choice of whom.
    o.assignmentChosen = [](rvforms::FormWindow& fw) {
        KUN.KUNDENUMMER = OPP.OPPDRKND;
        const bool customer = KUNKART.get(KUN.KUNDENR_KEY) == 0;
        DOK.ANSATT = rvlookup::documentResponsible({customer ? long(KUN.KUNANSVAR) : 0, customer ? long(KUN.KUNREGNSKAPF) : 0,
                                                    long(OPP.OPPANSVAR), long(OPP.OPPSAKBEH)});
        fw.refresh(true);
    };
    rv::ui::Field* note = nullptr;
    rv::ui::Button *fetchText = nullptr, *copyCode = nullptr;
    o.more = [&](rv::ui::Window& w, rvforms::FormWindow& f) {
        w.prompt("Fristnotat:");
        note = &f.entry(w, "DOK:NOTAT", "@s35");
        note->disable();
        w.check(" Aktivt dokument", active).values("J", "");
        auto& direction = w.option("Retning", DOK.DOKUMENT_KODE);
        direction.choice("Inngående", "I");
        direction.choice("Internt", "A");
        direction.choice("Utgående", "U");
        f.own(direction);
        fetchText = &w.button("Hent tekst e-post");
        copyCode = &w.button("Kopier");
        copyCode->setTip("Kopier til dokumentinfo");
    };
    o.event = [&](rvforms::FormWindow& fw, const rv::ui::Event& e) {
        if (fetchText && e.accepted(*fetchText)) {
            DOK.BESKRIVELSE = rv::firstCharacters(MM().messageText, 100);
            fw.refresh(true);
        } else if (copyCode && e.accepted(*copyCode)) {
            KAT.NUMMER = DOK.KATEGORI;
            const std::string code = Kategori.get(KAT.Key_nr) == 0 ? KAT.BESKRIVELSE.clip() : std::string();
            DOK.BESKRIVELSE = rv::firstCharacters(DOK.BESKRIVELSE.clip() + " " + code, 100);
            fw.refresh(true);
        } else if (note && e.is(rv::ui::EventKind::Accepted) && !rv::Dec(DOK.FRISTDATO).isZero() && !note->enabled()) {
            note->enable();
        }
    };
    o.save = [&] { return registerDocument(kind, extension, active, write, unwritten); };
    GlobalRequest = 2;
    rvforms::runForm(rvmail::documentInfoForm(o));
    if (d.type != "1d") d.type.clear();
    if (!unwritten.empty())
        rv::ui::message("Dokumentet kan ikke skrives: " + unwritten + "|Dokumentet er ikke registrert.", "Melding", rv::ui::Icon::Stop);
}

}  // namespace rvmapi
