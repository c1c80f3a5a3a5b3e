#pragma once
// The office the assignment list, form, selections and numbering tests run in: the register's
// office (user 12 logged in) with the terms "Kunde" and "Oppdrag", employees, customers and
// assignments added on the test thread, the firm record's numbering switches, settings keys, and
// stand-ins for the selections of the libraries this one calls by name (the customer, district,
// object and postal place selections), which count their calls and choose what the test says.

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "core/assignments/assignments.h"
#include "core/assignments/tests/assignments_office.h"
#include "core/lookups/ini_keys.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/tests/stand_in.h"

namespace rvassignments::testing {

struct AssignmentRow {
    long number = 0;
    long customer = 0;
    std::string text = {}, sort = {};
    long responsible = 12, second = 0;
    std::string status = "A";
    int deadline = 0;  // days from today, 0 none
    long done = 0;     // OPP.OPPUTF
    std::string altNr = {}, former = {}, external = {};
    long archive = 0;
    int main = 0, sub = 0;
    std::string district = {};
};

struct EmployeeRow {
    long number;
    std::string name, shortName;
    bool active = true;
    std::string role = "K";
};

// A selection of another library stood in for by its name while the office lives: `called`
// counts its calls, `choose` sets the buffer and answers true (chosen) or false (cancelled).
struct Selection {
    explicit Selection(const char* name)
        : standIn(name, [this] {
              ++called;
              GlobalRequest = 0;
              GlobalResponse = choose() ? 1 : 2;
          }) {}
    std::atomic<int> called{0};
    std::function<bool()> choose = [] { return true; };
    rv::testing::StandIn standIn;
};

class RegisterOffice : public AssignmentsOffice {
public:
    RegisterOffice() {
        GLO.Bekunde = "&Kunde";
        GLO.Beoppdrag = "&Oppdrag";
        GLO.LogAns = 12;
        GLO.UserINI = ini("RV12.INI");
        GLO.ReadOnly = 0;
        GLO.TMP_S20 = "";
        GLO.TMP_GUID = 0;
        GLOP.F.SLETT_OPP = "";
        rvframe::GLO_OppLaasKunde = "";
        rvframe::GLO_OppRetur = "";
        rvframe::GLO_Kunde = 0;
        firm([] {
            OPL.REGNSYST = "";
            OPL.NUMMERTILDEL = "L";
            OPL.SISTEOPPDRAG = 1;
        });
        for (const EmployeeRow& e : std::initializer_list<EmployeeRow>{{12, "Kari Nordmann", "KARI"}, {20, "Per Hansen", "PER"}})
            employee(e);
    }

    std::string ini(const std::string& name) const { return rv::joinPath(rv::workingFolder(), name); }
    // A key of the system INI's [OPP] (or another) section, or of the logged-in user's own.
    void option(const std::string& section, const std::string& key, const std::string& value) {
        rv::putIni(section, key, value, GLO.SystemINI.clip());
    }
    void userOption(const std::string& key, const std::string& value) { option("12", key, value); }

    // The firm record as `change` leaves it.
    template <class Change>
    void firm(Change change) {
        rvint::TableUse use{Opplysn};
        Opplysn.table().clearRecord();
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.table().get(Opplysn_Fields::Nr_Key), 0);
        change();
        ASSERT_EQ(Opplysn.table().put(), 0);
    }
    long firmCounter() {
        return stored(Opplysn, Opplysn_Fields::Nr_Key, [] { OPL.NR = "1"; }) ? static_cast<long>(OPL.SISTEOPPDRAG) : -1;
    }
    long firmArchive() {
        return stored(Opplysn, Opplysn_Fields::Nr_Key, [] { OPL.NR = "1"; }) ? static_cast<long>(OPL.ARKIVNR) : -1;
    }
    long customerCounter(long customer) {
        return stored(KunOppNr, KunOppNr_Fields::Kunde_Key, [&] { KOP.KUNDENUMMER = customer; }) ? static_cast<long>(KOP.TELLER)
                                                                                                : -1;
    }

    void employee(const EmployeeRow& e) {
        add(ANSKART, [&] {
            ANS.ANSATTNR = e.number;
            ANS.ANSATTNAVN = e.name;
            ANS.ANSKORTNVN = e.shortName;
            ANS.ANSAKTIV = e.active ? "A" : "P";
            ANS.ANSVROLLE = e.role;
        });
    }
    void customer(long number, const std::string& name, const std::string& sort = {}, long responsible = 0,
                  const std::string& district = {}, int second = 0) {
        add(KUNKART, [&] {
            KUN.KUNDENUMMER = number;
            KUN.KUNDENAVN = name;
            KUN.KUNDESORT = sort;
            KUN.KUNANSVAR = responsible;
            KUN.KUNREGNSKAPF = second;
            KUN.DIS_NR = district;
            KUN.KUNPOSTNR = "0101";
            KUN.KUNPOSSTED = "OSLO";
        });
    }
    void assignment(const AssignmentRow& a) {
        add(OPPDRAG, [&] {
            OPP.OPPDRAGNR = a.number;
            OPP.OPPDRKND = a.customer;
            OPP.OPPDRAGTXT = a.text.empty() ? "Oppdrag " + std::to_string(a.number) : a.text;
            OPP.OPPKORT = a.sort.empty() ? "SORT" : a.sort;
            OPP.OPPANSVAR = a.responsible;
            OPP.OPPSAKBEH = a.second;
            OPP.OPPSTATUS = a.status;
            OPP.OPPFRIST = a.deadline ? rv::today() + a.deadline : 0;
            OPP.OPPUTF = a.done;
            OPP.ALT_NR = a.altNr;
            OPP.OPPGMLNR = a.former;
            OPP.OPPEKS_REFNR = a.external;
            OPP.OPPARKIVNR = a.archive;
            OPP.OPPHGRPNR = a.main;
            OPP.OPPUGRPNR = a.sub;
            OPP.DIS_NR = a.district;
        });
    }
    // The stored assignment in the test thread's buffer; false when there is none.
    bool storedAssignment(long number) {
        return stored(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [&] { OPP.OPPDRAGNR = number; });
    }
    std::vector<long> assignmentNumbers() {
        std::vector<long> out;
        each(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [&] { out.push_back(static_cast<long>(rv::Dec(OPP.OPPDRAGNR).toInt())); });
        return out;
    }
    // The stored assignment changed by `change` on the test thread's own connection (another station).
    template <class Change>
    void changeAssignment(long number, Change change) {
        rvint::TableUse use{OPPDRAG};
        OPPDRAG.table().clearRecord();
        OPP.OPPDRAGNR = number;
        ASSERT_EQ(OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY), 0);
        change();
        ASSERT_EQ(OPPDRAG.table().put(), 0);
    }
    template <class Fill>
    int count(const rv::storage::TableRef& table, int key, Fill keep) {
        int n = 0;
        each(table, key, [&] { n += keep() ? 1 : 0; });
        return n;
    }

    Selection customers_{"SELECTKUNDE"}, districts_{"TBLDISTRIKT"}, objects_{"SELECTOBJEKT2"}, places_{"TPLPOSTSTED"};
};

// The form on its own thread: for a new assignment (the buffer cleared, `prime` may fill it), or
// for the stored assignment `number` with a request; the answer comes back in `response`.
struct FormRun {
    std::atomic<int> response{-1};
    std::atomic<long> number{-1};
    std::atomic<long> guid{-1};
};

// Starts the form on a thread of its own, which it returns.
inline int startForm(Robot& r, FormRun& run, int request, long number = 0, std::function<void()> prime = {}) {
    return r.start([&run, request, number, prime] {
        rvint::TableUse use{OPPDRAG, KUNKART};
        OPPDRAG.table().clearRecord();
        OPPDRAG.table().memo(0).clear();
        KUNKART.table().clearRecord();
        if (number) {
            OPP.OPPDRAGNR = number;
            OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY);
            KUN.KUNDENUMMER = OPP.OPPDRKND;
            KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY);
        }
        if (prime) prime();
        GlobalRequest = request;
        UPDOPPDRAG();
        run.response = GlobalResponse;
        run.number = static_cast<long>(rv::Dec(OPP.OPPDRAGNR).toInt());
        run.guid = static_cast<long>(rv::Dec(GLO.TMP_GUID).toInt());
    });
}

// The form started as startForm does, and its window.
inline Robot::WindowRef openForm(Robot& r, FormRun& run, int request, long number = 0, std::function<void()> prime = {}) {
    startForm(r, run, request, number, std::move(prime));
    return r.window("Oppdrag");
}

inline std::string yearText() { return std::to_string(rv::yearOf(rv::today())); }

}  // namespace rvassignments::testing
