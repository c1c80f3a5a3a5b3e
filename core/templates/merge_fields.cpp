// SELECT_MALKOMM, "Velg felt": the template writer picks a merge command and a field of the
// catalogue, sees the field's code as the command writes it and copies it to the clipboard, one
// code after another, to paste it into a template in the word processor. In select mode "&Velg"
// ends the window with the field in the Mfelt buffer.

#include <optional>
#include <string>
#include <vector>

#include "core/lookups/merge_commands.h"
#include "core/templates/templates.h"
#include "data/forms/browse.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/office/merge.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvtemplates {

using namespace rvdb;
using namespace rv::ui;
using rvforms::BrowseDecl;
using rvforms::BrowseList;
using rvforms::BrowseTab;

namespace {

constexpr const char* kAllGroups = "X";

// The groups in the order "Vis felter" offers them; the customer's and the assignment's are the
// office's terms.
struct Group {
    const char *letter, *text;
};
constexpr Group kGroups[] = {{"S", "System"}, {"B", "Bruker"},   {"K", nullptr}, {"O", nullptr},
                             {"D", "Dokument"}, {"M", "Mottaker"}, {"A", "Annet"}};

std::string termOf(const char* letter, bool caption) {
    const std::string term = *letter == 'K' ? GLO.Bekunde.clip() : GLO.Beoppdrag.clip();
    return caption ? term : rv::shownTerm(term);  // a radio keeps the term's hot key
}

// The text the list shows for a group letter.
std::string groupText(const std::string& letter) {
    for (const Group& g : kGroups)
        if (letter == g.letter) return g.text ? g.text : termOf(g.letter, false);
    return letter;
}

class MergeFieldsWindow;
thread_local MergeFieldsWindow* current = nullptr;

class MergeFieldsWindow {
public:
    explicit MergeFieldsWindow(bool selecting) : selecting_(selecting) {}
    // True when a field was chosen (select mode).
    bool run();

    bool selecting() const { return selecting_; }
    // The group filter of the field list: "" for all groups.
    std::string group() const { return group_ == kAllGroups ? std::string() : group_; }
    // The code of the field in the Mfelt buffer, shown under "Feltresultat:".
    void build() { result_ = rv::office::mergeCode(command_, MFE.VERDI.clip(), int(MFE.ANT_TEGN)); }
    void choose() {
        chosen_ = true;
        w_->close();
    }
    void chosen() { chosen_ = true; }  // the list's own choice closes the window
    // A field accepted on the list (double click): chosen in select mode, else its code built.
    void accepted() {
        if (selecting_) choose();
        else build();
    }

private:
    bool fillCommands();
    void chooseCommand();
    void usable(bool on);

    bool selecting_, chosen_ = false;
    Window* w_ = nullptr;
    DropList* commands_ = nullptr;
    Option* groups_ = nullptr;
    Sheet* sheet_ = nullptr;
    BrowseList* fields_ = nullptr;
    std::string commandId_, group_ = kAllGroups, result_;
    std::optional<rv::office::MergeCommand> command_;
};

// The group filter over the catalogue's column, made at each reset of the list.
std::string groupCondition(std::vector<rv::storage::SqlValue>& params) {
    const std::string g = current ? current->group() : std::string();
    if (g.empty()) return {};
    params.push_back(g);
    return "\"GRUPPE\" = ?";
}

// The drop list: every command by name, carrying its id.
bool MergeFieldsWindow::fillCommands() {
    commands_->clearRows();
    rv::storage::Table& t = Mfkomm.table();
    t.set(Mfkomm_Fields::NavnKey);
    int rc;
    while ((rc = t.next()) == 0) commands_->row({MFK.NAVN.clip(), MFK.FILTYPE.clip()}, rv::Dec(MFK.ID).toString());
    if (rc == rv::err::RecordNotAvailable) return true;
    rvint::STANDARDWARNING(35, "Mfkomm");
    return false;
}

void MergeFieldsWindow::usable(bool on) {
    fields_->list().enable(on);
    groups_->enable(on);
    sheet_->enable(on);
}

// The command chosen: read again by its id, its texts and flags kept for the codes; one without a
// name (or gone since the list was filled) leaves no command.
void MergeFieldsWindow::chooseCommand() {
    command_.reset();
    const std::optional<rv::Dec> id = rv::Dec::parse(commandId_);
    rv::storage::Table& t = Mfkomm.table();
    t.clearRecord();
    if (id && !id->isZero()) {
        MFK.ID = *id;
        if (t.get(Mfkomm_Fields::IDKey) == 0 && !MFK.NAVN.clip().empty()) command_ = rvlookup::mergeCommandFromBuffer();
    }
    usable(command_.has_value());
    if (command_) {
        w_->select(fields_->list());  // the focus builds the highlighted field's code
    } else {
        result_.clear();
    }
}

bool MergeFieldsWindow::run() {
    rvint::TableUse use{Mfelt, Mfkomm};
    if (!use.ok()) return false;
    MergeFieldsWindow* outer = current;
    current = this;

    Window w("Velg felt");
    w_ = &w;
    w.prompt("Velg feltkommando:");
    commands_ = &w.dropList(commandId_);
    commands_->setMessage("Beskrivelse av kommando");
    commands_->setDropRows(10);
    groups_ = &w.option("Vis felter", group_);
    groups_->choice("Alle", kAllGroups);
    for (const Group& g : kGroups) groups_->choice(g.text ? g.text : termOf(g.letter, true), g.letter);
    sheet_ = &w.sheet();
    BrowseList fields(mergeFieldsBrowse(), w, w, *sheet_);
    fields_ = &fields;
    w.prompt("Feltresultat:");
    w.entry(result_, "@s250").setReadOnly();
    Button& velg = w.button("&Velg");
    Button& copy = w.button("&Kopier felt");
    if (selecting_) velg.isDefault();
    else velg.hide().disable();

    w.open();
    for (const Event& e : w.events()) {
        if (e.is(EventKind::OpenWindow)) {
            if (!fillCommands()) break;
            usable(false);
            fields.refresh(true);
            result_.clear();
            w.display();
            continue;
        }
        if (e.is(EventKind::GainFocus) || e.is(EventKind::Sized)) {
            fields.refresh(true);
            continue;
        }
        if (e.accepted(*commands_)) {
            chooseCommand();
        } else if (e.accepted(*groups_)) {
            fields.restart();
        } else if (e.accepted(copy)) {
            // The highlighted field read again; the code as shown, without its trailing blanks.
            fields.current();
            const size_t end = result_.find_last_not_of(' ');
            rv::ui::setClipboard(end == std::string::npos ? std::string() : result_.substr(0, end + 1));
        } else if (e.accepted(velg)) {
            if (!fields.current()) Mfelt.clearRecord();
            chosen_ = true;
            break;
        } else if (e.is(EventKind::Selected) && e.control() == &fields.list()) {
            build();
        } else {
            fields.handle(e);
        }
        w.display();
    }
    current = outer;
    return selecting_ && chosen_;
}

}  // namespace

const BrowseDecl& mergeFieldsBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Mfelt, "SELECT_MALKOMM", "");
        BrowseTab byGroup("Etter gruppe", "MFE:GruppeKey", rvforms::Locator::FirstChar, rvforms::Stops::Fixed);
        byGroup.whereNow = groupCondition;
        BrowseTab byName("Etter navn", "MFE:NavnKey", rvforms::Locator::FirstChar, rvforms::Stops::Text);
        byName.whereNow = groupCondition;
        b.tabs = {byGroup, byName};
        b.columns = {{"", "Gruppe", "@s10", 40, Align::Left, [] { return groupText(MFE.GRUPPE.clip()); }},
                     {"MFE:NAVN", "Navn", "@s40", 160}};
        b.selectOnly = true;
        b.noSelect = true;
        b.insert = b.change = b.remove = false;
        b.toolbar.drives = false;
        // A new highlighted row builds its code; an empty page keeps the last one.
        b.rowShown = [](int rows) {
            if (current && rows > 0) current->build();
        };
        b.accept = [] {
            if (current) current->accepted();
        };
        // In select mode the right-click menu's "&Velg" chooses the field.
        b.popupText = [](bool any, bool) { return current && current->selecting() ? std::string(any ? "&Velg" : "~&Velg") : std::string(); };
        b.afterChoice = [] {
            if (current) current->chosen();
        };
        return b;
    }();
    return d;
}

void SELECT_MALKOMM() {
    const bool selecting = GlobalRequest == 4;
    GlobalRequest = 0;
    GlobalResponse = 2;
    if (MergeFieldsWindow(selecting).run()) GlobalResponse = 1;
}

}  // namespace rvtemplates
