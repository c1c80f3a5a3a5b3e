// The recipient picker "Velg navn" (SENDTOWIN): the seven source tabs on the left, the chosen list
// on the right, the typed address at the top. The window is a state (PickerWindow) with one
// function per area and one per rule, in the order the window reads.
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/lookups/ini_keys.h"
#include "data/forms/browse.h"
#include "data/integrity/tableuse.h"
#include "mail/client/document_info.h"
#include "mail/client/picker.h"
#include "mail/client/recipient_sources.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/text.h"
#include "runtime/office/contacts.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/record_toolbar.h"
#include "runtime/ui/window.h"

namespace rvmail {

using namespace rvdb;
using rv::ui::Button;
using rv::ui::Container;
using rv::ui::Event;
using rv::ui::EventKind;
using rv::ui::Icon;
using rv::ui::RecordAction;

namespace {

// A contact of the "Outlook" tab (OUTNAME, OUTCOMPANY, OUTMAIL).
struct OutlookContact {
    std::string name, company, mail;
};

// The contact as the tab lists it: its full name or else its company, its company, and the first
// of its three addresses that is not empty, in lower case; none without an "@".
std::optional<OutlookContact> outlookContact(const rv::office::Contact& c) {
    OutlookContact o;
    o.company = rv::firstCharacters(c.company, 40);
    const std::string first = clipped(c.firstName), last = clipped(c.lastName);
    const std::string full = first.empty() || last.empty() ? first + last : first + " " + last;
    o.name = full.empty() ? o.company : rv::firstCharacters(full, 40);
    for (const std::string& mail : c.emails) {
        const std::string m = clipped(mail);
        if (m.empty()) continue;
        o.mail = rv::firstCharacters(rv::lowerText(m), 60);
        break;
    }
    if (o.mail.empty() || o.mail.find('@') == std::string::npos) return std::nullopt;
    return o;
}

// The object with this address in the register (OBJ:EpostKey, any letter case; the first one), or
// none. Read through the alias Objekt_H, so that the source lists' buffers stay as they are.
std::optional<SourceRecipient> objectWithAddress(const std::string& address) {
    rv::storage::Table& t = Objekt_H.table();
    t.clearRecord();
    OBJH.EPOST = address;
    if (t.get(Objekt_Fields::EpostKey) != 0) return std::nullopt;
    return SourceRecipient{OBJH.EPOST.clip(), OBJH.NAVN.clip(), rv::Dec(OBJH.ID)};
}

// An object by its id into a cleared buffer: a missing one reads as one without an address.
SourceRecipient objectById(const rv::Dec& id) {
    rv::storage::Table& t = Objekt_H.table();
    t.clearRecord();
    OBJH.ID = id;
    if (t.get(Objekt_Fields::IDKey) != 0) t.clearRecord();
    return {OBJH.EPOST.clip(), OBJH.NAVN.clip(), rv::Dec(OBJH.ID)};
}

// The object ids of a saved selection's lines in UTL:KEY_UTH_ID's order, 0 for a customer line.
std::vector<rv::Dec> selectionLines(long selection) {
    std::vector<rv::Dec> out;
    rv::storage::Table& t = UTVLINJE.table();
    t.clearRecord();
    UTL.UTH_ID = selection;
    t.setFrom(UTVLINJE_Fields::KEY_UTH_ID);
    while (t.next() == 0 && UTL.UTH_ID == selection) out.push_back(rv::Dec(UTL.OBJ_ID));
    return out;
}

// The record toolbar's steps as the object list's scroll requests.
std::optional<EventKind> scrollOf(RecordAction a) {
    switch (a) {
        case RecordAction::LastPage: return EventKind::ScrollBottom;
        case RecordAction::FirstPage: return EventKind::ScrollTop;
        case RecordAction::NextPage: return EventKind::PageDown;
        case RecordAction::PriorPage: return EventKind::PageUp;
        case RecordAction::NextRecord: return EventKind::ScrollDown;
        case RecordAction::PriorRecord: return EventKind::ScrollUp;
        default: return std::nullopt;
    }
}

class PickerWindow {
public:
    explicit PickerWindow(const std::string& passed) : chosen_(ChosenList::of(passed)) {}
    // The chosen list after OK; nothing after "Avbryt", a close, or a source list that failed.
    std::optional<std::string> run();

private:
    void declare();
    void declareTyped();
    void declareSources(Container& side);
    void declareOutlookTab(Container& tab);
    void declareChosen(Container& side);
    void hideTabs();
    void offerToolbar();

    void opened();
    void tabChanged();
    bool showing(const Container* tab) const;
    std::optional<Source> showingSource() const;
    void showChosen();
    void tellRefused() const;

    bool append(const std::string& text, const rv::Dec& id);
    bool full() const;
    void addFromTab();
    void addFromSource(Source s);
    void addTyped();
    void addFromOutlook();
    void addSelection();
    void fetchContacts();
    void removeChosen();
    void emptyChosen();
    bool event(const Event& e);  // false: the window closes

    ChosenList chosen_;
    std::optional<std::string> result_;
    rv::String<255> newName_;
    bool fromOutlook_ = false;
    std::vector<OutlookContact> contacts_;

    rv::ui::Window w_{"Velg navn"};
    RecipientSources sources_{w_};
    rv::ui::Field* typed_ = nullptr;
    Button *typedAdd_ = nullptr, *add_ = nullptr, *remove_ = nullptr, *empty_ = nullptr, *ok_ = nullptr, *cancel_ = nullptr;
    Button* fetch_ = nullptr;
    rv::ui::Sheet* sheet_ = nullptr;
    std::array<Container*, kSources> tabs_{};  // the tab of each source list (the selections: "Andre")
    Container *outlookTab_ = nullptr, *otherTab_ = nullptr;
    rv::ui::List *chosenList_ = nullptr, *contactList_ = nullptr;
};

// ---- declaration ----------------------------------------------------------------------------------

void PickerWindow::declare() {
    w_.setSize(525, 274);
    declareTyped();
    Container& body = w_.group("").sideBySide();
    declareSources(body);
    // The arrow buttons between the sheet and the chosen list, each as wide as its icon.
    add_ = &body.button("");
    add_->setIcon("pil_blaa_right.ico").setTip("Legg til mottaker");
    remove_ = &body.button("");
    remove_->setIcon("pil_blaa_left.ico").setTip("Fjern mottaker");
    empty_ = &body.button("");
    empty_->setIcon("pil_blaa_leftall.ico").setTip("Fjern alle mottakere");
    declareChosen(body);
    Container& end = w_.group("").sideBySide();
    ok_ = &end.button("OK");
    ok_->setIcon("accept1.ico");
    ok_->isDefault();
    cancel_ = &end.button("Avbryt");
    cancel_->setIcon("cancel1.ico");
    hideTabs();
}

void PickerWindow::declareTyped() {
    Container& row = w_.group("").sideBySide();
    typed_ = &row.field("Skriv inn eller søk etter navn:", newName_, "@s255");
    typedAdd_ = &row.button("");
    typedAdd_->setIcon("pil_blaa_right.ico").setTip("Legg til adressen");
}

void PickerWindow::declareSources(Container& side) {
    sheet_ = &side.sheet();
    const std::pair<Source, std::string> tabs[] = {{Source::Objects, "Objekt"},
                                                   {Source::Staff, "Personal"},
                                                   {Source::ObjectLinks, "Objekt " + rv::shownTerm(GLO.Beoppdrag)},
                                                   {Source::Parties, "Part"},
                                                   {Source::Counterparties, "Motpart"}};
    for (const auto& [source, caption] : tabs) {
        Container& tab = sheet_->tab(caption);
        tabs_[static_cast<size_t>(source)] = &tab;
        sources_.add(source, tab);
    }
    outlookTab_ = &sheet_->tab("Outlook");
    declareOutlookTab(*outlookTab_);
    otherTab_ = &sheet_->tab("Andre");
    tabs_[static_cast<size_t>(Source::Selections)] = otherTab_;
    sources_.add(Source::Selections, otherTab_->sheet().tab("Utvalg"));
}

void PickerWindow::declareOutlookTab(Container& tab) {
    contactList_ = &tab.list();
    contactList_->column("Navn", "@s40", 90).column("Firma", "@s40", 80).column("E-post", "@s60", 100);
    contactList_->setVisibleRows(8);
    fetch_ = &tab.button("&Hent");
    fetch_->setIcon("outlook2.ico");
}

void PickerWindow::declareChosen(Container& side) {
    chosenList_ = &side.list();
    chosenList_->column(chosen_.header(), "@s255", 160);
    chosenList_->setIcons({"objekt2.ico"});
    chosenList_->setVisibleRows(12);
    for (int i = 0; i < kSources; ++i)
        if (const auto s = static_cast<Source>(i); draggable(s))
            if (rvforms::BrowseList* l = sources_.list(s)) chosenList_->acceptDropsFrom(l->list());
}

// Fixed as the window opens: the assignment's tabs without an assignment, the parties and the
// counterparties as the firm uses them, the contacts as the user's INI says.
void PickerWindow::hideTabs() {
    const bool assignment = !sourceBinding().assignment.isZero();
    tabs_[static_cast<size_t>(Source::ObjectLinks)]->hide(!assignment);
    tabs_[static_cast<size_t>(Source::Parties)]->hide(!assignment || GLOP.F.BRUKPART.clip() != "1");
    tabs_[static_cast<size_t>(Source::Counterparties)]->hide(!assignment || GLOP.F.BRUKMOTPART.clip() != "1");
    outlookTab_->hide(!rvlookup::keyOn(rvlookup::userkey::OUTLOOK_UseOutlook));
}

// The frame's record toolbar pages and steps the object list; its help button presses F1 there.
void PickerWindow::offerToolbar() {
    rvforms::BrowseList* objects = sources_.list(Source::Objects);
    rv::ui::RecordOffer offer;
    offer.target = &objects->list();
    for (RecordAction a : {RecordAction::LastPage, RecordAction::FirstPage, RecordAction::NextPage, RecordAction::PriorPage,
                           RecordAction::NextRecord, RecordAction::PriorRecord, RecordAction::Help})
        offer.on(a) = true;
    offer.tips = rvforms::BrowseToolbar::defaultTips();
    rv::ui::offerRecords(w_, offer);
}

// ---- opening and showing --------------------------------------------------------------------------

void PickerWindow::opened() {
    showChosen();
    offerToolbar();
    tellRefused();
}

// The handed-in entries too long for a recipient text: told, and left out of the chosen list.
void PickerWindow::tellRefused() const {
    for (const std::string& text : chosen_.refused())
        tellMail("Mottakeren \"" + rv::firstCharacters(text, 60) + "...\" har mer enn " + std::to_string(kMaxRecipientText) +
                 " tegn og er ikke tatt med.",
             Icon::Exclamation);
}

bool PickerWindow::showing(const Container* tab) const {
    const int at = sheet_->selected();
    return at >= 1 && at <= static_cast<int>(sheet_->tabs().size()) && sheet_->tabs()[static_cast<size_t>(at - 1)] == tab;
}

std::optional<Source> PickerWindow::showingSource() const {
    for (int i = 0; i < kSources; ++i)
        if (showing(tabs_[static_cast<size_t>(i)])) return static_cast<Source>(i);
    return std::nullopt;
}

// Another tab: the contacts fetched at once when the user's INI asks for it and none are there.
void PickerWindow::tabChanged() {
    if (showing(outlookTab_) && contacts_.empty() && rvlookup::keyOn(rvlookup::userkey::OUTLOOK_olGetContactsIMM)) fetchContacts();
}

void PickerWindow::showChosen() {
    std::vector<rv::ui::ListRow> rows;
    for (const Recipient& r : chosen_.entries()) {
        rv::ui::ListRow row{{r.text}};
        row.icon = r.id.isZero() ? 0 : 1;
        rows.push_back(std::move(row));
    }
    const int selected = chosenList_->selected();
    chosenList_->setRows(std::move(rows));
    const int count = static_cast<int>(chosen_.size());
    chosenList_->select(count == 0 ? 0 : std::clamp(selected, 1, count));
    chosenList_->setHeading(0, chosen_.header());
}

// ---- adding ---------------------------------------------------------------------------------------

// The one way into the chosen list: a recipient text over 255 characters, or one that would take
// the list past a memo's 8,192 characters, is refused with a message.
bool PickerWindow::append(const std::string& text, const rv::Dec& id) {
    if (rv::utf8ToAnsi(text).size() > kMaxRecipientText) {
        tellMail("Mottakeren har mer enn " + std::to_string(kMaxRecipientText) + " tegn og kan ikke legges til.", Icon::Exclamation);
        return false;
    }
    if (!chosen_.fits(text, id)) {
        tellMail("Mottakerlisten blir for lang (mer enn " + std::to_string(kMaxRecipientList) + " tegn).|Mottakeren er ikke lagt til.",
             Icon::Exclamation);
        return false;
    }
    chosen_.add(text, id);
    showChosen();
    return true;
}

bool PickerWindow::full() const {
    if (chosen_.size() < kMaxChosen) return false;
    tellMail("Maksimum antall mottakere er 50.");
    return true;
}

void PickerWindow::addFromTab() {
    if (full()) return;
    if (showing(outlookTab_)) return addFromOutlook();
    if (showing(otherTab_)) return addSelection();
    if (const std::optional<Source> s = showingSource(); s && sources_.current(*s)) addFromSource(*s);
}

// The highlighted row of a source (read again): the counterparty or its lawyer as the user
// answers when it has a lawyer object; a row without an address, or with an invalid one, told.
void PickerWindow::addFromSource(Source s) {
    Whom whom = Whom::Counterparty;
    if (s == Source::Counterparties && counterpartyHasLawyer()) {
        const int answer = rv::ui::message(" Vil du benytte motpart eller motparts advokat?", "VELG MOTTAKER", Icon::Question,
                                           std::vector<std::string>{"&Motpart", "A&dvokat", "&Avbryt"}, 1);
        if (answer == 2) whom = Whom::Lawyer;
        else if (answer != 1) return;
    }
    const SourceRecipient r = recipientOf(s, whom);
    if (r.address.empty()) return tellMail("Har ikke e-post adresse");
    const std::string address = rv::lowerText(r.address);
    const bool valid = CHECK_EMAILADDRESS(address);
    GLO.RetVal = 0;
    if (!valid) return tellMail("E-post adresse " + address + " er ikke gyldig", Icon::Exclamation);
    const std::string text = namedAddress(r.name, address);
    if (chosen_.duplicate(text, false)) return tellMail("E-post adresse er allerede angitt som mottaker");
    append(text, r.id);
}

// The typed address, in lower case: the register's name and id when an object has it, else the
// chosen contact's name when the add came from the "Outlook" tab, else the bare address.
void PickerWindow::addTyped() {
    struct ClearMark {
        bool& mark;
        ~ClearMark() { mark = false; }
    } clearMark{fromOutlook_};
    if (full()) return;
    const std::string typed = newName_.clip();
    const std::string address = rv::lowerText(typed);
    const bool valid = CHECK_EMAILADDRESS(address);
    GLO.RetVal = 0;
    if (!valid) return tellMail("E-post adresse " + typed + " er ikke gyldig", Icon::Exclamation);
    if (chosen_.duplicate(address, true)) {
        tellMail("E-post adresse er allerede angitt som mottaker");
        w_.select(*typed_);
        return;
    }
    std::string text = address;
    rv::Dec id(0);
    const int contact = contactList_->selected();
    if (const std::optional<SourceRecipient> known = objectWithAddress(address)) {
        text = namedAddress(known->name, address);
        id = known->id;
    } else if (fromOutlook_ && contact >= 1 && contact <= static_cast<int>(contacts_.size())) {
        text = namedAddress(contacts_[static_cast<size_t>(contact - 1)].name, address);
    }
    if (!append(text, id)) return;
    newName_ = "";
    w_.select(*typed_);
}

void PickerWindow::addFromOutlook() {
    const int at = contactList_->selected();
    if (contacts_.empty() || at < 1 || at > static_cast<int>(contacts_.size())) return;
    newName_ = contacts_[static_cast<size_t>(at - 1)].mail;
    fromOutlook_ = true;
    addTyped();
    w_.select(*contactList_);
}

// A saved selection: refused whole when its lines (customer lines counted) would take the list
// past 50; else each object of it with a valid address that is not chosen already.
void PickerWindow::addSelection() {
    if (!sources_.current(Source::Selections)) return tellMail("Ingen utvalg tilgjengelig");
    const std::vector<rv::Dec> objects = selectionLines(selectionId());
    if (chosen_.size() + objects.size() > kMaxChosen)
        return tellMail(" Antall i utvalg er " + std::to_string(objects.size()) + ".| Antall mottakere allerede valgt er " +
                    std::to_string(chosen_.size()) + ".| Maks. antall mottakere er 50.");
    long leftOut = 0;
    for (const rv::Dec& object : objects) {
        if (object.isZero()) continue;  // a customer line
        const SourceRecipient o = objectById(object);
        const std::string address = rv::lowerText(o.address);
        const bool valid = !address.empty() && CHECK_EMAILADDRESS(address);
        GLO.RetVal = 0;
        if (!valid) {
            ++leftOut;
            continue;
        }
        const std::string text = namedAddress(o.name, address);
        if (chosen_.duplicate(text, false)) {
            tellMail("E-post adresse er allerede angitt som mottaker");
            continue;
        }
        if (!append(text, o.id)) break;
    }
    if (leftOut > 0)
        tellMail(std::to_string(leftOut) + " mottakere i utvalget har ikke angitt eller har ugyldig e-post adresse.| Disse er ikke tatt med.",
             Icon::Exclamation);
    showChosen();
}

// "&Hent": the contacts folder read under the wait cursor; a folder that cannot be read is told,
// never shown as an empty one.
void PickerWindow::fetchContacts() {
    rv::office::ContactFolder folder;
    bool read = false;
    {
        rv::ui::BusyCursor busy;
        contacts_.clear();
        read = folder.open(rv::office::ContactFolder::defaultFolder());
        for (const rv::office::Contact& c : folder.contacts()) {
            std::optional<OutlookContact> o = outlookContact(c);
            if (!o) continue;
            const auto at = std::upper_bound(contacts_.begin(), contacts_.end(), *o, [](const OutlookContact& a, const OutlookContact& b) {
                return rv::collateUtf8(a.name, b.name, false) < 0;
            });
            contacts_.insert(at, std::move(*o));
        }
        std::vector<rv::ui::ListRow> rows;
        for (const OutlookContact& o : contacts_) rows.push_back({{o.name, o.company, o.mail}});
        contactList_->setRows(std::move(rows));
        contactList_->select(contacts_.empty() ? 0 : 1);
    }
    if (!read) tellMail(" Kontaktene kan ikke leses:| " + folder.error(), Icon::Exclamation);
}

void PickerWindow::removeChosen() {
    const int at = chosenList_->selected();
    if (at >= 1) chosen_.remove(static_cast<size_t>(at - 1));
    showChosen();
}

void PickerWindow::emptyChosen() {
    chosen_.clear();
    showChosen();
}

// ---- the loop -------------------------------------------------------------------------------------

bool PickerWindow::event(const Event& e) {
    if (e.is(EventKind::OpenWindow)) opened();
    if (sources_.handle(e)) return true;
    if (e.is(EventKind::NewSelection) && e.control() == sheet_) {
        tabChanged();
    } else if (e.is(EventKind::RecordPress)) {
        rv::ui::List& objects = sources_.list(Source::Objects)->list();
        const auto a = static_cast<RecordAction>(e.number());
        if (a == RecordAction::Help) w_.post(EventKind::AlertKey, &objects, rv::ui::key::F1);
        else if (const std::optional<EventKind> scroll = scrollOf(a)) w_.post(*scroll, &objects, 0);
    } else if (e.is(EventKind::Dropped) && e.control() == chosenList_) {
        const std::optional<Source> s = sources_.sourceOf(e.source());
        if (!full() && s && sources_.current(*s, e.number())) addFromSource(*s);
    } else if (e.accepted(*add_)) {
        sources_.currentAll();
        addFromTab();
    } else if (e.accepted(*typedAdd_)) {
        addTyped();
    } else if (e.accepted(*remove_)) {
        removeChosen();
    } else if (e.accepted(*empty_)) {
        emptyChosen();
    } else if (e.accepted(*fetch_)) {
        fetchContacts();
    } else if (e.accepted(*ok_)) {
        result_ = chosen_.result();
        return false;
    } else if (e.accepted(*cancel_)) {
        return false;
    }
    return true;
}

std::optional<std::string> PickerWindow::run() {
    declare();
    w_.open();
    for (const Event& e : w_.events()) {
        // A source list that could not be read closes the window: the argument goes back.
        if (!event(e) || sources_.failed()) break;
    }
    return sources_.failed() ? std::nullopt : result_;
}

}  // namespace

std::string SENDTOWIN(const std::string& list) {
    GlobalRequest = 0;
    GlobalResponse = 0;
    const rv::Dec assignment = GLO.TMP_ID;
    GLO.TMP_ID = 0;
    std::string result = clipped(list);
    {
        rvint::TableUse use{Kun_oppslag, MOTPART, Objekt_Vis, Objekt_H, Objkobl, Oppdrag_Vis, TILKUNDE, Tansatt, UTVHODE, UTVLINJE};
        if (use.ok()) {
            bindSources(assignment);
            PickerWindow window(list);
            if (std::optional<std::string> chosen = window.run()) result = *chosen;
        }
    }
    GlobalResponse = 2;
    GLO.RetVal = 0;
    return result;
}

}  // namespace rvmail
