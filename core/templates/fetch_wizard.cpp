// "Hent inn dokumenter": the five pages that gather where documents are fetched from and the
// document information every draft gets, then the scan step, the mail step and the folder pass.

#include <memory>
#include <string>

#include "core/lookups/ini_keys.h"
#include "core/templates/draft_panel.h"
#include "core/templates/fetch.h"
#include "core/templates/mail_fetch.h"
#include "core/templates/templates.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvtemplates {

using namespace rvdb;
using namespace rv::ui;

namespace {

namespace ek = rvlookup::empkey;

// show swaps Neste for Fullfør on this page, and run never calls leave on it. A sixth page needs
// its own tab in declare as well as a new number here.
constexpr int kPages = 5;

// Removes trailing blanks only. For a string of nothing but blanks the search gives npos, and npos
// + 1 wraps to 0, so the whole string is erased: "C:\Inn  " becomes "C:\Inn", "   " becomes "".
std::string clipped(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// A page's heading on a line of its own.
void heading(Container& page, const char* text) { page.group("").sideBySide().prompt(text).setFont({{}, 0, true}); }

// The window's controls write straight into these fields and into the DIK record buffer, so no
// values are gathered per page. run calls start to fill both, then declare to bind them to
// controls; show and leave move between the pages, and choice turns everything into one
// FetchChoice when fetch runs.
struct Wizard {
    // Page 2.
    std::string folder, scanFolder;
    // Each tick holds "1" or "", the two values its check is given in declare, which is why the
    // code compares with "1".
    std::string scan, mail, mailFolder = "6", attachments, deleteMail;
    long mailFrom = 0;
    DraftPanel panel{DraftPanel::Use::Wizard};

    // Null until declare has run, as are the control pointers below, which refer to controls
    // inside this window. show and stop use them unchecked, so declare must come first.
    std::unique_ptr<Window> w;
    Sheet* pages = nullptr;
    Button *back = nullptr, *next = nullptr, *finish = nullptr, *cancel = nullptr;
    Field *folderField = nullptr, *mailDate = nullptr;
    Button *folderButton = nullptr, *calendar = nullptr;
    Check *scanCheck = nullptr, *mailCheck = nullptr;
    Container* mailGroup = nullptr;

    // The start values: the user's settings, and the start assignment with its customer.
    void start() {
        folder = rvlookup::keyValue(ek::Dokimp_Folder);
        scanFolder = rvlookup::keyValueFor(ek::Scan_Folder, GLO.LogAns);
        // Scanning is preselected when the user has a scan folder. Without one the tick stays
        // empty and show hides its check, so it cannot be set by hand.
        scan = clipped(scanFolder).empty() ? "" : "1";
        mailFrom = rv::today();
        // Clears what an earlier use left in the draft buffer; fields not set below would
        // otherwise reach every new draft through choice.
        DokKladd.table().clearRecord();
        DIK.DOKUMENT_KODE = "I";
        DIK.DOK_TYPE = "X";
        DIK.ANSATT = GLO.LogAns;
        DIK.KATEGORI = rvlookup::keyValue(ek::Dokimp_Kategori).substr(0, 3);
        DIK.AKTIV_ANSATT = rvlookup::keyValue(ek::Aktiv_InnDok) == "1" ? long(GLO.LogAns) : 0L;
        DIK.SLETT_KILDE = "1";
        // The user's own start assignment replaces the standard one only if it exists and has
        // status "A". Otherwise the user is told and the standard assignment stands; 0 means none
        // is set and gives no message.
        const long wanted = rvlookup::keyNumber(ek::Dokimp_OPP);
        long startAssignment = GLOP.F.STD_OPPNR;
        if (wanted != 0) {
            OPPDRAG.table().clearRecord();
            OPP.OPPDRAGNR = wanted;
            if (OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) == 0 && OPP.OPPSTATUS.clip() == "A")
                startAssignment = wanted;
            else
                message(rv::shownTerm(GLO.Beoppdrag) + " angitt under Brukerinnstillinger kan ikke benyttes. |Sjekk dette.", "MELDING",
                        Icon::Information, button::Ok);
        }
        DIK.OPPDRAG = rv::Dec(startAssignment);
        // Read afresh, since the buffer may still hold a refused assignment from the check above.
        // With assignment 0, or one that is not found, the customer becomes 0.
        OPPDRAG.table().clearRecord();
        OPP.OPPDRAGNR = startAssignment;
        DIK.KUNDE = startAssignment != 0 && OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) == 0 ? long(OPP.OPPDRKND) : 0L;
    }

    void declare() {
        w = std::make_unique<Window>("Hent inn dokumenter");
        w->image("wiz22.bmp");
        w->setSize(440, 330);  // the third page whole
        pages = &w->sheet().wizard();

        Container& p1 = pages->tab("1");
        p1.prompt("Velkommen til veiviser for å hente dokumenter").setFont({{}, 14, true});
        p1.prompt("Denne veiviseren hjelper deg med å hente dokumenter fra ulike kilder.");
        p1.prompt("Dokumentene hentes til en kladdeliste, hvor du kan justere dokumentinformasjonen ");
        p1.prompt("før du foretar en endelig oppdatering.");
        p1.prompt("Velg Neste for å fortsette.");

        Container& p2 = pages->tab("2");
        heading(p2, "Angi hvor dokumenter skal hentes fra");
        Container& f = p2.group("").sideBySide();
        f.prompt("Hent dokumenter fra mappe:");
        folderField = &f.entry(folder, "@s255");
        folderButton = &f.button("...");
        scanCheck = &p2.check("Hent scannede dokumenter", scan);
        scanCheck->values("1", "");
        mailCheck = &p2.check("Hent e-post fra Outlook", mail);
        mailCheck->values("1", "");
        mailGroup = &p2.group("");
        Option& from = mailGroup->option("Hent fra", mailFolder);
        from.choice("Innboks", "6");
        from.choice("Sendte elementer", "5");
        Container& d = mailGroup->group("").sideBySide();
        d.prompt("Fra og med dato:");
        mailDate = &d.entry(mailFrom, "@d6.B");
        calendar = &d.button("...");
        calendar->setTip("Kalender");
        mailGroup->check("Hent vedlegg som egne dokumenter", attachments).values("1", "");
        mailGroup->check("Slett i Outlook etter henting", deleteMail).values("1", "");

        Container& p3 = pages->tab("3");
        heading(p3, "Angi dokumentinformasjon som skal benyttes (kan endres senere)");
        panel.declare(p3, {nullptr, [this](Control& c) { w->select(c); }, nullptr});

        Container& p4 = pages->tab("4");
        heading(p4, "Angi hva som skal skje etter opprettelse nytt dokument (kan endres senere)");
        // Bound directly to the draft buffer; start sets it to "1", so sources are deleted at
        // registration unless the user clears this tick.
        p4.check("Slett kilde (filen det kopieres fra)", DIK.SLETT_KILDE).values("1", "");

        Container& p5 = pages->tab("5");
        p5.prompt("Fullfører veiviseren for å hente dokumenter").setFont({{}, 14, true});
        p5.prompt("Du har fullført veiviseren, og kan starte henting av dokumenter.");
        p5.prompt("Vær oppmerksom på at denne prosessen kan ta tid, avhengig av");
        p5.prompt("type, antall og størrelse på dokumenter du har valgt.");
        p5.prompt("Velg Fullfør for å gjennomføre handlingen og avslutte veiviseren.");

        Container& buttons = w->group("").sideBySide();
        back = &buttons.button("<<&Tilbake");
        next = &buttons.button("&Neste>>");
        next->isDefault();
        finish = &buttons.button("&Fullfør");
        cancel = &buttons.button("&Avbryt");
    }

    // Every page change goes through here, because what is shown depends on values changed on
    // other pages as well as on the page number.
    void show(int page) {
        pages->select(page);
        back->enable(page > 1);
        next->hide(page == kPages);
        finish->hide(page != kPages);
        scanCheck->hide(clipped(scanFolder).empty());
        mailGroup->hide(mail != "1");
        panel.applyRules();
    }

    // Returns false in every case, so that leave can tell the user, move the focus and refuse the
    // page in one statement.
    bool stop(const std::string& text, Control& c) {
        rv::ui::beep();
        message(text, "MELDING", Icon::Information, button::Ok);
        w->select(c);
        return false;
    }

    // The checks on leaving the page; false (told) keeps the wizard there.
    bool leave(int page) {
        if (page == 2) {
            // Tested before the folder is listed, so a blank entry gets its own message instead of
            // the one for an unusable folder.
            if (clipped(folder).empty()) return stop("Mappe må velges", *folderField);
            if (mail == "1" && mailFrom == 0) return stop("Dato må angis", *mailDate);
            // An empty folder is accepted when scans or mails are to be fetched, since those steps
            // put files there before the folder pass.
            switch (checkImportFolder(folder, scan == "1" || mail == "1")) {
                case FolderCheck::Unusable: return stop("Angitt mappe kan ikke benyttes.", *folderField);
                case FolderCheck::Empty: return stop("Angitt mappe inneholder ingen dokumenter.", *folderField);
                case FolderCheck::Ok: break;
            }
        }
        if (page == 3) return panel.check();
        return true;
    }

    FetchChoice choice() const {
        FetchChoice c;
        c.importFolder = clipped(folder);
        // FetchChoice wants the folder with its closing separator. One that ends in "/" is kept as
        // it is; any other goes through withBackslash.
        if (!c.importFolder.empty() && c.importFolder.back() != '/') c.importFolder = rvforms::withBackslash(c.importFolder);
        c.scan = scan == "1" && !clipped(scanFolder).empty();
        c.scanFolder = clipped(scanFolder);
        c.mail = mail == "1";
        c.mailFolder = mailFolder == "5" ? 5 : 6;
        c.mailFrom = static_cast<int32_t>(mailFrom);
        c.attachments = attachments == "1";
        c.deleteMail = deleteMail == "1";
        // Only the first character counts, and an empty rule falls back to the file's date, 'F'.
        c.dateRule = panel.dateRule.empty() ? 'F' : panel.dateRule[0];
        c.fixedDate = static_cast<int32_t>(rv::Dec(DIK.DATO).toInt());
        c.descriptionFromName = panel.fromName == "1";
        DraftValues& v = c.values;
        // Only a starting value: fetchFolder sets the date anew for each file by the date rule,
        // and replaces the description with the file name when descriptionFromName is set.
        v.date = c.fixedDate;
        v.description = DIK.BESKRIVELSE.clip();
        v.customer = DIK.KUNDE;
        v.employee = DIK.ANSATT;
        v.assignment = DIK.OPPDRAG;
        v.category = DIK.KATEGORI.clip();
        v.deadline = static_cast<int32_t>(rv::Dec(DIK.FRISTDATO).toInt());
        v.note = DIK.NOTAT.clip();
        v.senderObject = DIK.A_OBJ_ID;
        v.sender = DIK.AVSENDER.clip();
        v.recipientObject = DIK.M_OBJ_ID;
        v.recipient = DIK.MOTTAKER.clip();
        v.documentCode = DIK.DOKUMENT_KODE.clip();
        v.kind = DIK.DOK_TYPE.clip();
        v.activeFor = DIK.AKTIV_ANSATT;
        v.deleteSource = DIK.SLETT_KILDE.clip() == "1";
        return c;
    }

    // The steps in their order: the scans, the mails, then a draft for every file of the folder.
    void fetch() {
        // Copied out of the window fields and the DIK buffer once, before any step runs, so all
        // three steps work from the same values.
        const FetchChoice c = choice();
        BusyCursor busy;
        if (c.scan) fetchScans(c);
        if (c.mail) HENT_FRA_OUTLOOK(c);
        // Runs last and whatever was ticked, so that files the scan step has just moved in also
        // get drafts. A path that already has a draft is skipped.
        fetchFolder(c);
    }

    void chooseFolder() {
        if (auto chosen = rvforms::chooseFileOrFolder(folder, nullptr, true, "Velg mappe")) folder = *chosen;
    }

    void pickDate() {
        // GLO.RetVal carries the date both ways: the current one in, the picked one out. It is
        // read back only when the call reports success, so otherwise mailFrom stays.
        GLO.RetVal = mailFrom;
        if (rvint::callByName("CALENDAR")) mailFrom = GLO.RetVal;
    }

    void run() {
        // The tables must be open before start, which reads OPPDRAG and fills the DokKladd buffer.
        // If they cannot be opened, no window is shown.
        rvint::TableUse use{ANSKART, Tansatt, DokKladd, KUNKART, Kun_oppslag, Kategori, OPPDRAG, Oppdrag_Vis, Objekt_Vis};
        if (!use.ok()) return;
        start();
        declare();
        w->open();
        for (const Event& e : w->events()) {
            if (e.is(EventKind::OpenWindow)) {
                show(1);
                // The wizard closes at once when the panel cannot fill its assignments.
                if (!panel.fillAssignments()) w->close();
            } else if (e.accepted(*next)) {
                const int page = pages->selected();
                // leave is asked only on the way forward; Tilbake skips the checks. A user who
                // goes back and changes page 2 must still pass its check again to reach Fullfør.
                if (page < kPages && leave(page)) show(page + 1);
            } else if (e.accepted(*back)) {
                if (pages->selected() > 1) show(pages->selected() - 1);
            } else if (e.accepted(*finish)) {
                fetch();
                w->close();
            } else if (e.accepted(*cancel)) {
                w->close();
            } else if (e.accepted(*folderButton)) {
                chooseFolder();
            } else if (e.accepted(*calendar)) {
                pickDate();
                w->select(*mailDate);
            } else if (e.accepted(*mailCheck)) {
                // Shows or hides the mail choices as soon as the tick changes, without waiting for
                // the next page change.
                mailGroup->hide(mail != "1");
            } else {
                // Whatever the wizard does not handle itself is passed on to the panel, whose
                // controls are on page 3.
                panel.handle(e);
            }
        }
    }
};

}  // namespace

// The response is 2 however the wizard ended: fetched, cancelled, or never opened because a table
// was unavailable. Callers cannot tell these apart by it.
void HENTDOKKLADD() {
    Wizard wizard;
    wizard.run();
    GlobalResponse = 2;
}

}  // namespace rvtemplates
