// "Dokumenter": the documents the user opened last and the document register, side by side on two
// tabs, with the buttons that act on the chosen row of the tab that shows: open or print its file,
// mail it, register time on it, make a new document; on "Alle" change its information or mark its
// deadline done, on "Sist åpnet" show who opened it.
//
// Before every button both lists read their chosen rows again, so the buffers hold the documents
// as stored now. The lists are read again when the window regains the focus or is resized, after
// a choice of order or person, and after opening a file, a new document, a change of one and a
// deadline marked done; a time line or the open history only redisplays them.

#include <memory>
#include <string>
#include <vector>

#include "core/documents/documents.h"
#include "core/documents/new_document.h"
#include "core/frame/session.h"
#include "core/handover/mail_handoff.h"
#include "core/lookups/ini_keys.h"
#include "data/forms/browse.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/ri_routines.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvdocuments {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Button;
using rv::ui::Container;
using rv::ui::Event;
using rv::ui::EventKind;
using rv::ui::Icon;

namespace {

constexpr int kWindowOpens = 1031, kWindowCloses = 1032;  // to the frame: its documents menu item

// The responsibles of the person drop list, by number.
constexpr const char* kResponsibles = "\"ANSAKTIV\" = 'A' AND \"ANSVROLLE\" IN ('K', 'O', '')";

void tell(const std::string& text) { rv::ui::message(text, "MELDING", Icon::Exclamation); }

// The values of the chosen row that the buttons hand on, from the list that shows.
struct Row {
    std::string file, description, archiveCode;
    rv::Dec counter, assignment;  // the assignment as the row's document names it (the time line's)
    rv::Dec assignmentNr;         // the assignment found for it (the mail's)
    long customer = 0;
};

class DocumentsWindow {
public:
    void run();

private:
    rv::ui::Window w{"Dokumenter"};
    DocumentListChoice& choice = documentListChoice();
    BrowseDecl recentDecl = recentDocumentsBrowse(), allDecl = documentListBrowse();
    std::unique_ptr<BrowseList> recent, all;
    rv::ui::Sheet* sheet = nullptr;
    Button *timeButton = nullptr, *newButton = nullptr, *showButton = nullptr, *printButton = nullptr,
           *sendButton = nullptr, *historyButton = nullptr, *deadlineButton = nullptr;
    rv::ui::Option *order = nullptr, *whose = nullptr;
    rv::ui::DropList* person = nullptr;
    std::string personText;  // the chosen person's number, as the drop list stores it
    std::vector<Employee> staff;
    bool formCalled = false;

    bool onRecent() const { return sheet->selected() == 1; }
    BrowseList& showing() { return onRecent() ? *recent : *all; }
    Row chosenRow();
    void declare();
    void reload();
    void rereadRows();
    void choosePerson();

    void showFile();
    void printFile();
    void newDocument();
    void deadlineDone();
    void sendDocument();
    void registerTime();
    void openHistory();
};

Row DocumentsWindow::chosenRow() {
    Row r;
    if (onRecent()) {
        r.file = DOK1.FILNAVN.clip();
        r.counter = rv::Dec(DOP.DOKTELLER);
        r.customer = KUN1.KUNDENUMMER;
        r.assignment = r.assignmentNr = rv::Dec(OPP1.OPPDRAGNR);
        r.description = DOK1.BESKRIVELSE.clip();
        r.archiveCode = DOK1.KATEGORI.clip();
    } else {
        r.file = DOK.FILNAVN.clip();
        r.counter = rv::Dec(DOK.TELLER);
        r.customer = KUN.KUNDENUMMER;
        r.assignment = rv::Dec(DOK.OPPDRAG);
        r.assignmentNr = rv::Dec(OPP.OPPDRAGNR);
        r.description = DOK.BESKRIVELSE.clip();
        r.archiveCode = DOK.KATEGORI.clip();
    }
    return r;
}

void DocumentsWindow::declare() {
    w.mdiChild();
    w.setIcon("dok1.ico");
    // The buttons that act on the row of either tab, above the tabs.
    Container& strip = w.group("").sideBySide();
    timeButton = &strip.button("");
    timeButton->setIcon("time22.ico");
    timeButton->setTip("Registrere ny time via dokument");
    auto stripButton = [&](const char* caption, const char* icon, const char* tip = nullptr) {
        Button& b = strip.button(caption);
        b.setIcon(icon);
        if (tip) b.setTip(tip);
        return &b;
    };
    newButton = stripButton("&Ny", "newx.ico");
    showButton = stripButton("&Vis dok.", "gotox.ico");
    printButton = stripButton("Sk&riv ut", "Printx.ico");
    sendButton = stripButton("S&end", "sendx.ico", "Send dokument som e-post");

    sheet = &w.sheet();
    Container& recentTab = sheet->tab("Sist åpnet");
    recent = std::make_unique<BrowseList>(recentDecl, w, recentTab);
    historyButton = &recentTab.button("");
    historyButton->setIcon("viewwin1.ico");
    historyButton->setTip("Viser alle som har åpnet dokumentet (sist åpnet)");
    recentTab.textBox(DOK1.BESKRIVELSE).setReadOnly().setSize(0, 24);
    const rv::ui::Font bold{"", 0, true};
    Container& customer = recentTab.group("").sideBySide();
    customer.prompt(rv::shownTerm(GLO.Bekunde)).setFont(bold);
    customer.entry(KUN1.KUNDENAVN, "@s40").setReadOnly();
    Container& assignment = recentTab.group("").sideBySide();
    assignment.prompt(rv::shownTerm(GLO.Beoppdrag)).setFont(bold);
    assignment.entry(OPP1.OPPDRAGTXT, "@s40").setReadOnly();

    Container& allTab = sheet->tab("Alle");
    all = std::make_unique<BrowseList>(allDecl, w, allTab);
    deadlineButton = &allTab.button("&Frist OK");
    deadlineButton->setIcon("accbluex.ico");
    deadlineButton->setTip("Markerer frist på dokument som utført");
    Container& choices = allTab.group("").sideBySide();
    order = &addChoices(choices.option("Vis dokumenter", choice.VisDok), {{"Med frister", "F"}, {"Etter dokumentdato", "D"}});
    whose = &addChoices(choices.option("Ansvarlig dokument", choice.FILTERVALG),
                        {{"Egne", "E"}, {"Alle", "A"}, {"For èn ansv.:", "F"}});
    person = &choices.dropList(personText).fill(employeeRows(staff), [](const rv::ui::DropRow& r) { return r; });
    person->disable();
    // A user of the level-1 password sees only the own documents.
    if (rvframe::LOGNIVA == 1) whose->disable();
}

void DocumentsWindow::reload() {
    recent->refresh(true);
    all->refresh(true);
}

void DocumentsWindow::rereadRows() {
    recent->current();
    all->current();
}

void DocumentsWindow::choosePerson() {
    person->enable(choice.FILTERVALG == "F");
    choice.ResultatAnsatt = personText.empty() ? 0 : std::stol(personText);
}

// ---- the buttons -----------------------------------------------------------------------------------

void DocumentsWindow::showFile() {
    rereadRows();
    const Row r = chosenRow();
    GLO.RetVal = rvint::RV_OPENFILE(r.file);
    if (GLO.RetVal == 1) SET_DOKOPEN(r.counter);
    reload();
}

void DocumentsWindow::printFile() {
    rereadRows();
    GLO.RetVal = rvint::RV_PRINTFILE(chosenRow().file);
}

// A new document of the firm's assignment for new documents, on a window of its own.
void DocumentsWindow::newDocument() {
    rereadRows();
    const std::string term = rv::shownTerm(GLO.Beoppdrag);
    if (GLOP.F.STD_OPPNR == 0) return tell(term + " for nytt dokument ikke angitt|i Systemopplysninger");
    NewDocumentContext context;
    if (!firmContext(context)) return;  // told: no such assignment
    if (OPP1.OPPSTATUS == "F") return tell("Arkivert " + term + " angitt for nytt dokument|i Systemopplysninger.");
    startNewDocument(context);
    reload();
}

// The deadline done: who and when, the old deadline kept, written over the record as the button
// read it, so that another station's change since then is told (message 15) and not overwritten.
void DocumentsWindow::deadlineDone() {
    if (GLO.ReadOnly == 1) return rvint::READONLYMESSAGE();
    recent->current();
    if (all->rows() > 0 && !all->current()) return tell("Feilnummer : " + std::to_string(rv::errorCode()));
    if (rv::Dec(DOK.FRISTDATO).isZero()) return tell("Dokument har ikke frist");
    if (rv::ui::message("  Er frist OK?", "Advarsel", Icon::Question, rv::ui::button::Yes | rv::ui::button::No,
                        rv::ui::button::No) != rv::ui::button::Yes)
        return;
    DOK.UTFORTAV = static_cast<long>(GLO.LogAns);
    DOK.DATOUTFORT = rv::today();
    DOK.FRISTDATOOLD = DOK.FRISTDATO;
    DOK.FRISTDATO = 0;
    DOK.NOTAT = "";
    rvint::RIUPDATE_DOKFIL(0);
    reload();
}

void DocumentsWindow::sendDocument() {
    auto clearScratch = [] {
        GLO.TMP_CS255 = "";
        GLO.TMP_ID = GLO.TMP_ID_1 = GLO.TMP_ID_2 = 0;
        GLO.TMP_S100_1 = "";
        GLO.TMP_S5_1 = "";
    };
    clearScratch();
    rereadRows();
    if (showing().rows() == 0) return;
    const Row r = chosenRow();
    if (r.file.empty() || r.counter.isZero()) return;
    GLO.TMP_CS255 = r.file;
    GLO.TMP_ID = r.counter;
    GLO.TMP_ID_1 = r.customer;
    GLO.TMP_ID_2 = r.assignmentNr;
    GLO.TMP_S100_1 = r.description;
    GLO.TMP_S5_1 = r.archiveCode;
    rvhandover::NewMail m;
    m.mailLibrary = rvlookup::keyValue(rvlookup::syskey::MAIL_UseExtendedMail) == "1";
    m.details = {{"To_KUN", std::to_string(r.customer)},
                 {"To_OPP", r.assignmentNr.toString()},
                 {"AttachFile", r.file},
                 {"AttachType", "D"},
                 {"AttachTeller", r.counter.toString()},
                 {"AttachText", r.description},
                 {"AttachKAT", r.archiveCode}};
    m.attachment = r.file;
    m.assignment = static_cast<long>(r.assignmentNr.toInt());
    rvhandover::startNewMail(m);
    clearScratch();
}

void DocumentsWindow::registerTime() {
    rereadRows();
    if (showing().rows() == 0) return tell("Dokument ikke angitt");
    const Row r = chosenRow();
    GLO.TMP_ID = r.customer;
    GLO.TMP_ID_1 = r.assignment;
    GLO.TMP_ID_2 = r.counter;
    GLO.TMP_S2 = "DO";
    GlobalRequest = 1;
    rvint::callByName("FRMDOKTIM");
    w.display();
}

void DocumentsWindow::openHistory() {
    rereadRows();
    GLO.TMP_ID = DOP.DOKTELLER;
    rvint::callByName("DOKHIST");
    w.display();
}

void DocumentsWindow::run() {
    const rvint::TableUse use{DOKFIL, DOK_Oppslag, DOKOPEN, ANSKART, Tansatt, KUNKART, Kun_oppslag, OPPDRAG, Oppdrag_Vis};
    if (!use.ok()) return;
    if (!readEmployees(ANSKART, ANSKART_Fields::ANSATT_KEY, kResponsibles, false, staff)) return;
    choice = DocumentListChoice{};
    // The office's terms over the customer and assignment columns.
    const std::string assignments = rv::shownTerm(GLO.Beoppdrag), customers = rv::shownTerm(GLO.Bekunde);
    allDecl.columns[6].heading = assignments;
    allDecl.columns[7].heading = "Nr " + assignments;
    allDecl.columns[8].heading = customers;
    allDecl.columns[9].heading = "Nr " + customers;
    allDecl.form = [this] {
        formCalled = true;
        recent->current();
        UPDDOK();
    };
    declare();
    w.open();
    for (const Event& e : w.events()) {
        switch (e.kind()) {
            case EventKind::OpenWindow:
                recent->refresh();
                all->refresh();
                w.select(recent->list());
                break;
            case EventKind::GainFocus:
            case EventKind::Sized: reload(); break;
            default: {
                if (e.accepted(*order)) {
                    all->refresh(true);
                } else if (e.accepted(*whose) || e.accepted(*person)) {
                    choosePerson();
                    all->refresh(true);
                } else if (e.accepted(*showButton)) {
                    showFile();
                } else if (e.accepted(*printButton)) {
                    printFile();
                } else if (e.accepted(*newButton)) {
                    newDocument();
                } else if (e.accepted(*sendButton)) {
                    sendDocument();
                } else if (e.accepted(*timeButton)) {
                    registerTime();
                } else if (e.accepted(*historyButton)) {
                    openHistory();
                } else if (e.accepted(*deadlineButton)) {
                    deadlineDone();
                } else {
                    formCalled = false;
                    if (all->handle(e)) {
                        if (formCalled) recent->refresh(true);
                    } else {
                        recent->handle(e);
                    }
                }
                w.display();
                break;
            }
        }
    }
    choice = DocumentListChoice{};
}

}  // namespace

void TBLDOK() {
    rv::ui::postEvent(GLO.MainThreadNo, kWindowOpens);
    GlobalResponse = 2;
    {
        DocumentsWindow window;
        window.run();
    }
    rv::ui::postEvent(GLO.MainThreadNo, kWindowCloses);
}

}  // namespace rvdocuments
