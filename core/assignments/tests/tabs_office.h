#pragma once
// The office the tests of the assignment form's tabs run in: assignment 7 of customer 1010 (the
// neighbours' office) with the tabs of parties, counterparties and object links in use, rows added
// for its lists, the tabs' child forms under their names, and the lists of the form's window.

#include <string>
#include <vector>

#include "core/assignments/assignments.h"
#include "core/assignments/tests/neighbours_office.h"
#include "runtime/ui/window.h"

namespace rvassignments::testing {

// The lists of the assignment form in the order they are made.
enum FormList { kDocuments = 1, kCounterparties, kParties, kKeywords, kObjectLinks, kArchive, kFiles };

class TabsOffice : public ActionsOffice {
public:
    TabsOffice() {
        GLO.Use_OBJ = 1;
        GLO.Bearkiv = "Arkivkode";
        firm([] {
            OPL.BRUKPART = "1";
            OPL.BRUKMOTPART = "1";
        });
        customer(2020, "Andersen AS", "ANDERS");
        customer(3030, "Berg og Co", "BERG");
        employee({30, "Ola Berg", "OLA"});
    }
    void party(long id, long customer, long assignment = 7, bool main = false, long responsible = 0) {
        add(TILKUNDE, [&] {
            TIL.ID = id;
            TIL.KUNDENUMMER = customer;
            TIL.OPPDRAGNR = assignment;
            TIL.HOVED = main ? "1" : "";
            TIL.ANSVNR = responsible;
        });
    }
    void counterparty(long number, const std::string& name, bool main = false, const std::string& email = {},
                      const std::string& lawyerEmail = {}, long assignment = 7) {
        add(MOTPART, [&] {
            MOT.NUMMER = number;
            MOT.OPPDRAG = assignment;
            MOT.KUNDE = 1010;
            MOT.NAVN = name;
            MOT.SORT = name.substr(0, 4);
            MOT.HOVED = main ? "1" : "";
            MOT.EMAIL = email;
            MOT.ASVEMAIL = lawyerEmail;
            MOT.OBJ_ID_MO = 500 + number;
            MOT.OBJ_ID_MA = 600 + number;
        });
    }
    void object(long id, const std::string& name, const std::string& email = {}) {
        add(Objekt, [&] {
            OBJ.ID = id;
            OBJ.NAVN = name;
            OBJ.EPOST = email;
        });
    }
    void link(long id, long object, long assignment, long customer = 1010) {
        add(Objkobl, [&] {
            OBK.ID = id;
            OBK.OBJ_ID = object;
            OBK.KUN_NR = customer;
            OBK.OPP_NR = assignment;
        });
    }
    void archiveObject(long id, long type, const std::string& location, long assignment = 7) {
        add(Arkobj, [&] {
            AOB.ID = id;
            AOB.OPPDRAGNR = assignment;
            AOB.TYPE = type;
            AOB.LOKASJON = location;
            AOB.NAVN = "Perm " + std::to_string(id);
        });
    }
    void keyword(long id, const std::string& word, long assignment = 7, long customer = 0) {
        add(STIKKORD, [&] {
            STI.ID = id;
            STI.OPPDRAG = assignment;
            STI.KUNDE = customer;
            STI.STIKKORD = word;
        });
    }
    struct Doc {
        long counter;
        std::string code = "U";
        long number = 0, deadline = 0, active = 0;
        std::string category = {}, file = {};
        long assignment = 7;
    };
    void document(const Doc& d) {
        add(DOKFIL, [&] {
            DOK.TELLER = d.counter;
            DOK.OPPDRAG = d.assignment;
            DOK.KUNDE = 1010;
            DOK.DATO = 80000 + d.counter;
            DOK.DOKUMENT_KODE = d.code;
            DOK.DOKNR = d.number;
            DOK.FRISTDATO = d.deadline;
            DOK.AKTIV_ANSATT = d.active;
            DOK.KATEGORI = d.category;
            DOK.FILNAVN = d.file.empty() ? "C:\\DOK\\" + std::to_string(d.counter) + ".DOC" : d.file;
            DOK.BESKRIVELSE = "Dokument " + std::to_string(d.counter);
        });
    }
    rv::testing::StandIn parties_{"UPDTILKUNDE", UPDTILKUNDE}, counterparties_{"UPDMOTPART", UPDMOTPART},
        recipients_{"MOTPART_MOTTAKWIN", MOTPART_MOTTAKWIN}, people_{"VELGANSATT1", [] {
            GlobalRequest = 0;
            GlobalResponse = 2;
        }};
};

inline ShownList formList(const Robot::WindowRef& w, FormList which) { return listOf(w, which); }

// The nth control of the window with that caption (the tabs' lists each have their own Ny and Slett).
inline rv::ui::Control* nthCaption(const Robot::WindowRef& w, const std::string& caption, int n) {
    rv::RuntimeLock::Hold gui;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->text() == caption && --n == 0) return c;
    return nullptr;
}

// The control with that caption inside the tab of that caption.
inline rv::ui::Control* onTab(const Robot::WindowRef& w, const std::string& tab, const std::string& caption, bool byTip = false) {
    rv::RuntimeLock::Hold gui;
    for (rv::ui::Control* c : w.get()->allControls()) {
        if ((byTip ? c->tip() : c->text()) != caption) continue;
        for (const rv::ui::Control* p = c->parent(); p; p = p->parent())
            if (p->kind() == rv::ui::ControlKind::Tab && p->text() == tab) return c;
    }
    return nullptr;
}

}  // namespace rvassignments::testing
