#pragma once
// A login-like sample procedure that the tests of every backend drive: an employee number and a
// password checked on OK, a message on a wrong pair, a halt on Cancel. The ids of its controls and
// its window's serial are kept so that a backend's test can find the widgets.

#include <cstdint>

#include "runtime/base/strings.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rv::ui::samples {

struct Login {
    String<4> number;
    String<7> password;
    String<40> name;
    bool loggedIn = false;
    bool done = false;
    int numberId = 0, passwordId = 0, nameId = 0, okId = 0, cancelId = 0;
    uint64_t serial = 0;
};

// Touched by the procedure, and by tests after the threads settled or under the runtime lock.
inline Login login;

inline void loginWindow() {
    {
        Window w("Pålogging");
        auto& nr = w.field("Brukernr:", login.number, "@s4");
        w.prompt("Passord:");
        auto& pw = w.password(login.password, "@s7");
        auto& name = w.entry(login.name, "@s40").setReadOnly();
        auto& ok = w.button("&OK").isDefault();
        auto& cancel = w.button("&Avbryt");
        login.numberId = nr.id();
        login.passwordId = pw.id();
        login.nameId = name.id();
        login.okId = ok.id();
        login.cancelId = cancel.id();
        login.serial = w.serial();
        for (const Event& e : w.events()) {
            if (e.accepted(nr)) {
                login.name = login.number == "12" ? "Kari Nordmann" : "*** UKJENT BRUKER ***";
            } else if (e.accepted(ok)) {
                if (login.number == "12" && login.password == "hemmeli") {
                    login.loggedIn = true;
                    break;
                }
                message(" Feil brukernr eller passord!", "MELDING", Icon::Exclamation);
                login.number = "";
                login.password = "";
                login.name = "";
                w.select(nr);
            } else if (e.accepted(cancel)) {
                halt(1);
            }
        }
    }
    login.done = true;
}

}  // namespace rv::ui::samples
