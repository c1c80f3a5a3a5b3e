/*
 * Drives an eight-page sheet from one event loop. run builds the window through declare, then
 * sends each accepted button either to show, which changes page and sets which buttons may be
 * used, or to work, which does the page's step and then calls show for the next page.
 * FAKT.FaktOppdatert is the state shared with the print window: run clears it at the start, and
 * once it is 1 the pages before printing are closed off.
 */
#include "invoicing/start/wizard.h"

#include <array>
#include <map>

#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "invoicing/start/frame.h"
#include "core/handover/start_token.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/base/launcher.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;

// The lookup is exact: "Uni" gives "RVUNI", while "uni" or a blank name gives "", which work takes
// as the sign to open OVERFREGNSKAPWIN.
std::string transferProgram(const std::string& system) {
    static const std::map<std::string, const char*> programs{
        {"EasyRegn", "RVEASY"}, {"Uni", "RVUNI"}, {"Visma", "RVVISMA"}, {"Scenario", "RVSCENARIO"}, {"Axapta", "RvAxapt"}};
    auto it = programs.find(system);
    return it == programs.end() ? std::string() : it->second;
}

namespace {

// Sizes the text table and the button array and bounds the loop in run; a page added here needs
// its own row in kPageTexts, or its heading would be a null pointer.
constexpr int kPages = 8;

struct Page {
    const char* heading;
    const char* button;  // nullptr: none
};
// Indexed from 0 while pages count from 1, so page 2 reads kPageTexts[1].
constexpr std::array<Page, kPages> kPageTexts{{
    {"Velkommen til veiviser for å lage fakturaer", nullptr},
    {"Import av fakturagrunnlag", "&Start"},
    {"Ajourhold av fakturakladd", "Å&pne"},
    {"Utskrift og oppdatering av faktura", "&Start"},
    {"Utskrift av journal og kontering", "&Skriv"},
    {"Overføring til regnskap", "&Start"},
    {"Utskrift av vedlegg og notakopier", "&Skriv"},
    {"Veiviseren for å lage fakturaer er ferdig!", "&Ferdig"},
}};

// The control pointers refer to controls made on w_ and are null until declare has run, so declare
// comes before the first show.
class Wizard {
public:
    void run();

private:
    void declare();
    void show(int page);
    void work(int page);
    rv::ui::Window w_{"Veiviser for fakturering"};
    rv::ui::Sheet* sheet_ = nullptr;
    // One slot more than there are pages, so the page number is the index; slots 0 and 1 stay null
    // because page 1 has no button.
    std::array<rv::ui::Button*, kPages + 1> start_{};  // by page
    rv::ui::Button *back_ = nullptr, *next_ = nullptr, *finish_ = nullptr;
    rv::String<1> TYPEFAKT;
    int page_ = 1;
};

void Wizard::declare() {
    w_.setSize(342, 214);
    w_.image("wiz22.bmp");
    sheet_ = &w_.sheet().wizard();
    for (int p = 1; p <= kPages; ++p) {
        rv::ui::Container& tab = sheet_->tab("");
        tab.prompt("Nr " + std::to_string(p) + " av " + std::to_string(kPages));
        tab.prompt(kPageTexts[p - 1].heading).setFont({"", 14});
        if (p == 2) {
            // The letters offered here are the keys of the map in work; a new kind needs an entry
            // in both places.
            rv::ui::Option& kind = tab.option("Type fakturering", TYPEFAKT);
            kind.choice(" Faktura pr " + rv::shownTerm(GLO.Bekunde) + "/periode", "P");
            kind.choice(" Faktura pr " + rv::shownTerm(GLO.Beoppdrag), "O");
            kind.choice("Akonto", "A");
            kind.choice("Akontoavregning", "R");
        }
        if (kPageTexts[p - 1].button) start_[p] = &tab.button(kPageTexts[p - 1].button);
    }
    // Used without a null check, as are start_[2] and start_[4] in show and run, so pages 2 and 4
    // must keep a button text in kPageTexts.
    start_[2]->setTip("Starter importrutine for valgt faktureringstype");
    rv::ui::Container& buttons = w_.group("").sideBySide();
    back_ = &buttons.button("<&Tilbake");
    next_ = &buttons.button("&Neste>");
    finish_ = &buttons.button("&Ferdig");
}

void Wizard::show(int page) {
    page_ = page;
    sheet_->select(page);
    if (page == 1) {
        finish_->hide();
        back_->disable();
    } else if (page == kPages) {
        finish_->unhide();
        next_->disable();
    } else {
        finish_->hide();
        back_->enable();
        next_->enable();
    }
    // Pages 2 and 4 are only disabled here; they are enabled again when the window opens, not on a
    // page change.
    if (FAKT.FaktOppdatert == 1) {
        start_[2]->disable();
        start_[4]->disable();
    }
    // Comes after the general branch, which has just enabled Back: from the drafts there is no
    // return to the pick, posted or not.
    if (page == 3) back_->disable();
    if (page == 4 && FAKT.FaktOppdatert == 1) back_->disable();
}

// Called with pages 2 to 7 only, which keeps page + 1 within the sheet.
void Wizard::work(int page) {
    switch (page) {
        case 2: {
            static const std::map<std::string, const char*> picks{
                {"P", "TBL_HJPIMPKUN"}, {"O", "TBL_IMPHJP"}, {"R", "AKONTOAVREGNINGWIN"}, {"A", "IMPORTAKONTOWIN"}};
            auto it = picks.find(TYPEFAKT.clip());
            // An unknown kind starts nothing, but the wizard still moves on to page 3.
            if (it != picks.end()) rvint::callByName(it->second);
            break;
        }
        case 3: rvint::callByName("TBL_FAKT"); break;
        case 4: startOnNewThread("FAKTUTSKRIFTWIN"); break;
        case 5: rvint::callByName("FAKTJOURNALWIN"); break;
        case 6: {
            // Through the launcher only: from the program's folder, never PATH, the data folder or a shell.
            const std::string program = transferProgram(GLOP.F.REGNSYST.clip());
            if (program.empty()) {
                rvint::callByName("OVERFREGNSKAPWIN");
            } else {
                // The single-use start of the program: the user and his read-only right.
                rvhandover::handOverExchange(program, {static_cast<long>(FAKT.LogAns), GLO.ReadOnly == 1,
                                                       rvhandover::startGrant().level});
                if (rv::runProgram(program, {}, true).error == rv::err::FileNotFound) rvint::NOTAVAILABLEMESSAGE();
            }
            rv::clearError();
            break;
        }
        case 7:
            // Set just around the call, so that a report window opened later from elsewhere does
            // not find the flag still at 1.
            FAKT.FraVeiviser = 1;
            rvint::callByName("FAKTRAPWIN");
            FAKT.FraVeiviser = 0;
            break;
        default: break;
    }
    // Moves on whatever the step's outcome; after page 4 this happens at once, while the print
    // window may still be open.
    show(page + 1);
}

void Wizard::run() {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    // Set before declare, so the option on page 2 starts with "P" as its value.
    TYPEFAKT = "P";
    declare();
    // FAKT outlives the wizard, so a posting from an earlier run would otherwise lock pages 2 and
    // 4 in this one.
    FAKT.FaktOppdatert = 0;
    for (const rv::ui::Event& e : w_.events()) {
        if (e.is(rv::ui::EventKind::OpenWindow)) {
            show(1);
            finish_->hide();
            back_->disable();
            start_[2]->enable();
            start_[4]->enable();
        } else if (e.accepted(*next_) && page_ < kPages) {
            show(page_ + 1);
        } else if (e.accepted(*back_) && page_ > 1) {
            show(page_ - 1);
        } else if (e.accepted(*finish_) || (start_[kPages] && e.accepted(*start_[kPages]))) {
            // Page 8's own button closes like the common one; it never reaches work, whose branch
            // stops below kPages.
            w_.close();
        } else if (e.is(rv::ui::EventKind::Accepted) && page_ >= 2 && page_ < kPages && e.control() == start_[page_]) {
            work(page_);
        } else if (page_ == 4 && FAKT.FaktOppdatert == 1) {
            // The print window runs on another thread, so invoices may be posted while page 4 is
            // showing; the next event that no branch above has taken then closes the way back.
            back_->disable();
        }
    }
}

}  // namespace

void VEIVISERWIN() { Wizard().run(); }

}  // namespace rvfakt
