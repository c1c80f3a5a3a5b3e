/*
 * Starts and ends the two mail programs and holds the values their windows share. Each program
 * checks [Mail] Folder, takes the handed-over start through takeUser and then runs a mail window:
 * mapipost directly, rv-mail on a second thread beneath its frame. The frame and that thread talk
 * through posted events, so the frame outlives the mail window. Windows are reached by registered
 * name and pass their data through the static hand-over structures.
 */
#include "mail/programs/mapi/mapi.h"

#include <string>

#include "core/handover/handover.h"
#include "core/handover/start_token.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "mail/programs/mail_user.h"
#include "mail/programs/mapi/simple_mapi.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/ini.h"
#include "runtime/base/procedures.h"
#include "runtime/base/text.h"
#include "runtime/report/printer.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvmapi {

using namespace rvdb;

// One instance serves the whole program. takeUser and MAILFRAME fill in the user and folder before
// the mail thread starts, so the windows on that thread find them set.
ProgramValues& program() {
    static ProgramValues values;
    return values;
}
// Procedures called by name take no arguments, so the caller fills this structure before
// NYTTDOKWIN runs and reads the result from it afterwards.
NewDocumentHandOver& NYDOK() {
    static NewDocumentHandOver values;
    return values;
}
MailFields& MM() {
    static MailFields values;
    return values;
}

// MAPIPOSTMAIN calls this at the start, the inbox when it closes.
void writeFolderNone() { rv::putIni(kSection, "Folder", "None", rvhandover::kFile); }

// With size 5, "abcdef" and a closing CR LF becomes "abcd". Only one CR LF goes, so a blank line
// before it stays. The size must be at least 1, as size - 1 is unsigned.
std::string shownText(const std::string& text, size_t size) {
    std::string t = text;
    if (t.size() >= 2 && t.compare(t.size() - 2, 2, "\r\n") == 0) t.resize(t.size() - 2);
    return rv::firstCharacters(t, size - 1);
}

void tell(const std::string& text) { rv::ui::message(text); }
void tellMelding(const std::string& text) { rv::ui::message(text, "Melding"); }

namespace {

// A missing key reads as empty, which matches neither folder name and so refuses the start.
std::string folderAtStart() { return rv::clipped(rv::getIni(kSection, "Folder", "", rvhandover::kFile).substr(0, 10)); }

void refuseStart() {
    rv::ui::message("Programmet er ikke startet på riktig måte, og vil avslutte.", "MELDING", rv::ui::Icon::Exclamation);
    rv::ui::halt(1);
}

// The start of the handed-over user: the user's tables and folders, the firm's terms.
void takeUser() {
    const rvhandover::StartGrant grant = rvhandover::takeStart("Mail");
    rvhandover::setStartGrant(grant);
    // User 0 means that no start was handed over. The program halts before any name or folder is
    // derived from the number.
    if (grant.user == 0) {
        rv::ui::message(" Feil med INI-fil, kontakt systemkonsulent !");
        rv::ui::halt(1);
    }
    program().user = grant.user;
    rvmail::enterMailUser(grant.user, true);
    rvint::TableUse use{Opplysn};
    OPL.NR = "1";
    if (Opplysn.get(OPL.Nr_Key) != 0) {
        rv::ui::message(rv::errorText(), "Stop", rv::ui::Icon::Stop);
        rv::ui::halt(1);
    }
    GLOP.F = OPL;
    // These terms become headings later: OPPDRAGSOVERSIKT builds its title and column names from
    // Bekunde and Beoppdrag.
    GLO.Bekunde = OPL.BEKUNDE;
    GLO.Beoppdrag = OPL.BEOPPDRAG;
    GLO.Bearkiv = OPL.BEARKIV;
}

constexpr int kMailWindowEnded = 1;

}  // namespace

void MAPIPOSTMAIN() {
    program().program = Program::Mapipost;
    program().folder = folderAtStart();
    // The hand-over is consumed before anything else: a second start finds "None".
    writeFolderNone();
    if (program().folder != "Outbox") refuseStart();
    takeUser();
    SENDEPOSTWIN();
}

void MAPIMAIN() {
    program().program = Program::RvMail;
    Session session = 0;
    // A logon message is told but does not stop the program. The inbox logs on with a session of
    // its own, so this one only spans the life of the frame.
    for (const std::string& m : logonMessages(MAPILogon(flag::NewSession, session))) tell(m);
    MAILFRAME();
    if (const std::string m = logoffMessage(MAPILogoff(session)); !m.empty()) tell(m);
}

void MAILFRAME() {
    rvint::TableUse use{ANSKART, CCFFG, Opplysn};
    takeUser();
    program().folder = folderAtStart();
    rv::ui::Window w("Revikon E-post ");
    w.applicationFrame();
    w.setIcon("mailapp1.ico");
    w.setWallpaper("Bakbla.gif");
    w.setStatusZones({100, 100, 100, 100});
    auto& file = w.menuBar().menu("&Fil");
    auto& printer = file.item("&Skriver oppsett....");
    auto& quit = file.item("A&vslutt");
    auto& edit = w.menuBar().menu("&Rediger");
    edit.item("K&lipp").setStandard(rv::ui::StandardAction::Cut);
    edit.item("&Kopier").setStandard(rv::ui::StandardAction::Copy);
    edit.item("&Lim inn").setStandard(rv::ui::StandardAction::Paste);
    auto& windows = w.menuBar().menu("&Vindu");
    windows.item("&Side ved side").setStandard(rv::ui::StandardAction::Tile);
    windows.item("O&verlappet").setStandard(rv::ui::StandardAction::Cascade);
    windows.item("&Ordne ikoner").setStandard(rv::ui::StandardAction::ArrangeIcons);
    auto& help = w.menuBar().menu("&Hjelp");
    auto& about = help.item("Om...");
    GLO.EXT_Filnavn = "TMPFil";
    w.open();
    const std::string folder = program().folder;
    // This check must stay ahead of the thread, which opens the send window for anything other
    // than "Inbox".
    if (folder != "Inbox" && folder != "Outbox") refuseStart();
    const int frameThread = rv::ui::thisThread();
    const int mail = rv::ui::startThread(
        [folder, frameThread] {
            rvint::callByName(folder == "Inbox" ? "INNBOKSWIN" : "SENDEPOSTWIN");
            // Posted once the window procedure has returned, however the user closed it, and this
            // ends the frame's event loop.
            rv::ui::postEvent(frameThread, kMailWindowEnded);
        },
        "mail", 25000);
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(about)) {
            MAILOMWIN();
        } else if (e.accepted(printer)) {
            rv::report::printService().choosePrinter(rv::report::Document{});
        } else if (e.is(rv::ui::EventKind::User) && e.number() == kMailWindowEnded) {
            break;
        } else if (e.accepted(quit) || e.is(rv::ui::EventKind::CloseWindow)) {
            // The mail window closes first, and its close ends the program.
            if (rv::ui::threadRunning(mail) && rv::ui::postToThread(mail, rv::ui::EventKind::CloseWindow)) {
                // The frame stays open until kMailWindowEnded arrives and breaks the loop. When
                // the mail thread has already ended, or the close cannot be posted to it, the
                // frame closes at once.
                w.keepOpen();
                continue;
            }
            break;
        }
    }
}

void MAILOMWIN() {
    rv::ui::Window w("Om");
    w.prompt("Revikon E-post");
    w.prompt("Versjon 1.0");
    w.prompt("Desember 2026");
    w.prompt("Alle rettigheter forbeholdt");
    auto& ok = w.button("OK").isDefault();
    for (const rv::ui::Event& e : w.events())
        if (e.accepted(ok)) break;
}

// The strings must match those given to callByName and to the selection options of NYTTDOKWIN; the
// compiler does not check them.
void registerProcedures() {
    rv::registerProcedure("SENDEPOSTWIN", SENDEPOSTWIN);
    rv::registerProcedure("INNBOKSWIN", INNBOKSWIN);
    rv::registerProcedure("MAILFRAME", MAILFRAME);
    rv::registerProcedure("MAILOMWIN", MAILOMWIN);
    rv::registerProcedure("NYTTDOKWIN", NYTTDOKWIN);
    rv::registerProcedure("OPPDRAGSOVERSIKT", OPPDRAGSOVERSIKT);
    rv::registerProcedure("VELGOBJEKT", VELGOBJEKT);
}

}  // namespace rvmapi
