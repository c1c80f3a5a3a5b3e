#pragma once
// The office the settings tests run in: the login's office with employee 12 logged in with the
// right to change system data, the login terms "Klient", "Sak" and "Mappe", and a robot.

#include <functional>
#include <string>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/ini.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"

namespace rvframe::testing {

class SettingsOffice {
public:
    explicit SettingsOffice(const std::string& firm = "Testkontoret AS") : office(firm) {
        using namespace rvdb;
        LOGANS = "12";
        GLO.LogAns = 12;
        TILGSYST = 1;
        BEKUNDE = "Klient";
        BEOPPDRAG = "Sak";
        BEARKIV = "Mappe";
        GLO.Beoppdrag = "Sak";
        GLO.Bearkiv = "Mappe";
        GLO.UserINI = office.path("RV12.INI");
    }
    // A key of the system INI or the per-user INI as the file holds it ("<none>" when absent).
    std::string system(const char* section, const char* key) const {
        return rv::getIni(section, key, "<none>", office.systemIni());
    }
    std::string user(const char* section, const char* key) const {
        return rv::getIni(section, key, "<none>", rvdb::GLO.UserINI.str());
    }
    // The stored firm record, changed by `change` when one is given.
    rvdb::Opplysn_Fields firm(const std::function<void()>& change = {}) const {
        using namespace rvdb;
        rvint::TableUse use{Opplysn};
        Opplysn.clearRecord();
        OPL.NR = "1";
        if (Opplysn.get(OPL.Nr_Key) != 0) return {};
        if (change) {
            change();
            Opplysn.put();
        }
        return OPL;
    }
    // The nth control (1-based) whose text is `label`, or the control after the nth such prompt.
    static rv::ui::Control* nth(const rv::ui::Robot::WindowRef& w, const std::string& label, int n) {
        rv::RuntimeLock::Hold hold;
        const auto& all = w.get()->allControls();
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i]->text() != label || --n > 0) continue;
            if (all[i]->kind() != rv::ui::ControlKind::Prompt) return all[i];
            for (size_t j = i + 1; j < all.size(); ++j)
                if (all[j]->kind() != rv::ui::ControlKind::Prompt) return all[j];
        }
        return nullptr;
    }
    // The first control of `kind` declared after `c`.
    static rv::ui::Control* after(const rv::ui::Robot::WindowRef& w, const rv::ui::Control* c, rv::ui::ControlKind kind) {
        rv::RuntimeLock::Hold hold;
        const auto& all = w.get()->allControls();
        bool past = false;
        for (rv::ui::Control* x : all) {
            if (past && x->kind() == kind) return x;
            past = past || x == c;
        }
        return nullptr;
    }

    Office office;
    rv::ui::Robot robot;
};

}  // namespace rvframe::testing
