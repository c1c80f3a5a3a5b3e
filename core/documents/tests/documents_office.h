#pragma once
// The office the document registers' tests run in: the login's office (a data folder with the
// system INI and the firm record) with user 12 logged in at access level 2, profile 1 and the right
// to change system data; handlers, templates, archive codes, their links and documents added on
// the test thread's own connection; the handlers' conversations recorded; the system's programs
// recorded; and a stand-in program (a script, a real second process) that records the arguments it
// was started with, standing in for the handlers' programs and for the desktop's opener.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/office/handlers.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvdocuments::testing {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
namespace button = rv::ui::button;
namespace key = rv::ui::key;
namespace fs = std::filesystem;

inline const std::string kNoRight = "Du har ikke tilgang til å endre systemopplysninger";

class DocumentsOffice {
public:
    DocumentsOffice() {
        rvframe::LOGANS = "12";
        GLO.LogAns = 12;
        rvframe::TILGSYST = 1;
        rvframe::LOGNIVA = 2;
        rvframe::Profil = 1;
        GLO.Bearkiv = "Arkivkoder";
        GLO.Bekunde = "&Klienter";
        GLO.Beoppdrag = "&Saker";
        GLO.ReadOnly = 0;
        GLOP.F.BRUK_SDOK = "1";
        GlobalRequest = 0;
        GlobalResponse = 0;
        rv::office::setHandlerPrograms(&handlers);
        rv::setLauncher(&programs);
        fs::remove(rv::iniPath(rv::office::kProgramsIni));
        // The stand-in: its arguments, one a line after their count, into its record file.
        stand_ = office_.path("stand-in");
        record_ = office_.path("started.txt");
        std::ofstream(stand_) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" << record_
                              << ".part'\nmv '" << record_ << ".part' '" << record_ << "'\n";
        fs::permissions(stand_, fs::perms::owner_all);
        rvint::ShellPrograms shell;
        shell.open = stand_;
        rvint::setShellPrograms(shell);
    }
    ~DocumentsOffice() {
        rvframe::TILGSYST = 0;
        rvframe::LOGNIVA = 0;
        rv::office::setHandlerPrograms(nullptr);
        rv::setLauncher(nullptr);
        rvint::resetShellPrograms();
        fs::remove(rv::iniPath(rv::office::kProgramsIni));
    }

    // A record of `table` made by `fill` from a cleared buffer.
    template <class Fill>
    void add(const rv::storage::TableRef& table, Fill fill) {
        rvframe::testing::addRow(table, fill);
    }
    void handler(const std::string& code, int profile, const std::string& program = "", const std::string& templates = "",
                 const std::string& documents = "") {
        add(PROGFIL, [&] {
            PRO.PROG = code;
            PRO.PROFIL = profile;
            PRO.PROGPATH = program;
            PRO.MALPATH = templates;
            PRO.DOKPATH = documents;
            PRO.MAKROGJENNOPPRETT = "AppRestore";
            PRO.MAKROAPNE = "FileOpen .Name=";
        });
    }
    void templ(const std::string& name, const std::string& text, const std::string& type, const std::string& handler = "",
               const std::string& code = "", bool supplier = false, const std::string& order = "") {
        add(MALFIL, [&] {
            MAL.FILNAVN = name;
            MAL.BESKRIVELSE = text;
            MAL.FILTYPE = type;
            MAL.PROG = handler;
            MAL.KAT_NR = code;
            MAL.EKSTERN = supplier ? "1" : "";
            MAL.REKKEF = order;
            MAL.MALTYPE = "G";
        });
    }
    void code(const std::string& nr, const std::string& text) {
        add(Kategori, [&] {
            KAT.NUMMER = nr;
            KAT.BESKRIVELSE = text;
        });
    }
    void link(const std::string& code, const std::string& templateName) {
        add(MalKatCr, [&] {
            MKC.KAT_NUMMER = code;
            MKC.MAL_FILNAVN = templateName;
        });
    }
    void document(long counter, const std::string& handler, const std::string& code, const std::string& file, long date = 80000) {
        add(DOKFIL, [&] {
            DOK.TELLER = counter;
            DOK.PROG = handler;
            DOK.KATEGORI = code;
            DOK.FILNAVN = file;
            DOK.DATO = date;
            DOK.BESKRIVELSE = "Dokument " + std::to_string(counter);
            DOK.ANSATT = 12;
        });
    }

    // An employee (active unless said), with the test's own values.
    void employee(long nr, const char* name, bool active = true, const std::function<void()>& more = {}) {
        add(ANSKART, [&] {
            ANS.ANSATTNR = nr;
            ANS.ANSATTNAVN = name;
            ANS.ANSAKTIV = active ? "A" : "P";
            if (more) more();
        });
    }
    // The customer 100 (sort name "Fjord") and its active assignment 10234 "Årsoppgjør", each with
    // the test's own values.
    void fjord(const std::function<void()>& customer = {}, const std::function<void()>& assignment = {}) {
        add(KUNKART, [&] {
            KUN.KUNDENUMMER = 100;
            KUN.KUNDENAVN = "Fjord Bygg AS";
            KUN.KUNDESORT = "Fjord";
            if (customer) customer();
        });
        add(OPPDRAG, [&] {
            OPP.OPPDRAGNR = rv::Dec(10234);
            OPP.OPPDRKND = 100;
            OPP.OPPDRAGTXT = "Årsoppgjør";
            OPP.OPPSTATUS = "A";
            if (assignment) assignment();
        });
    }

    // The stored record of `table` by `key` from the values `set` puts in the buffer; false when
    // there is none. The record stays in the test thread's buffer.
    template <class Set>
    bool stored(const rv::storage::TableRef& table, int key, Set set) {
        return rvframe::testing::storedRecord(table, key, set);
    }
    // One text per record of a table in a key's order.
    template <class Text>
    std::vector<std::string> all(const rv::storage::TableRef& table, int key, Text text) {
        return rvframe::testing::records<std::string>(table, key, text);
    }

    std::string path(const std::string& name) const { return office_.path(name); }
    const std::string& standIn() const { return stand_; }
    // What the stand-in recorded once it has run (it is not waited for); empty when it did not.
    std::vector<std::string> started(int waitMs = 5000) {
        for (int i = 0; i < waitMs / 10 && !fs::exists(record_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> lines;
        std::ifstream in(record_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        fs::remove(record_);
        return lines;
    }

    rv::office::RecordingHandlers handlers;
    rv::RecordingLauncher programs;

private:
    rvframe::testing::Office office_;
    std::string stand_, record_;
};

// The names of the files in a folder (none when it does not exist).
inline std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> out;
    if (fs::exists(folder))
        for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    return out;
}

inline std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The nth list of a window, its cells of a column, its selected row's.
inline rv::ui::Control* listOf(const Robot::WindowRef& w, int nth = 1) { return w.findKind(ControlKind::List, nth); }

// The button of a window with this tip (the icon buttons have no caption).
inline rv::ui::Control* buttonWithTip(const Robot::WindowRef& w, const std::string& tip) {
    rv::RuntimeLock::Hold lock;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->kind() == ControlKind::Button && c->tip() == tip) return c;
    return nullptr;
}

// A tab of a window by its caption.
inline rv::ui::Control* tabOf(const Robot::WindowRef& w, const std::string& caption) {
    rv::RuntimeLock::Hold lock;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->kind() == ControlKind::Tab && c->text() == caption) return c;
    return nullptr;
}

inline bool shownTab(const Robot::WindowRef& w, const std::string& caption) {
    rv::ui::Control* t = tabOf(w, caption);
    rv::RuntimeLock::Hold lock;
    return t && !t->hidden();
}

// Answers the next message box with `answer` and gives its text ("<none>" when none came).
inline std::string answered(Robot& r, int answer = button::Ok) {
    const std::vector<rv::ui::testing::Told> told = rv::ui::testing::answer(r, {answer});
    return told.empty() ? "<none>" : told.front().text;
}

inline std::string refusedDelete(const std::string& table) {
    return "Denne posten har en referanse fra filen " + table + ".  Denne posten kan ikke slettes så lenge denne referansen finnes.";
}

}  // namespace rvdocuments::testing
