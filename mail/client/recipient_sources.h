#pragma once
// The recipient picker's six source lists (namespace rvmail): the object register, the active
// staff, the objects linked to the mail's customer and assignment, the assignment's parties, its
// counterparties with their lawyers, and the saved selections. Each is a BrowseList declaration
// (data/forms/browse.h) read a page at a time by key, registered by name as "SENDTOWIN <list>", and
// RecipientSources puts them into the picker's window and drives them.
//
// The lists, their orders (each key ends in the record's own number, which keeps equal names in a
// fixed order), their conditions and the buffers the picker reads after current():
//
//   Source          table (joined)            order / range                        condition (bound)
//   Objects         Objekt_Vis                "Sort/søk" OBJ2:SortKey, "Navn"     OBJ2:SORT not blank
//                                              OBJ2:NavnKey
//   Staff           Tansatt                   TAN:KORTNVN_KEY                      TAN:ANSAKTIV = "A"
//   ObjectLinks     Objkobl (Objekt_Vis by    OBK:KUN_NrKey, range OBK:KUN_NR =    OBK:OPP_NR = the assignment,
//                   OBJ2:IDKey on OBK:OBJ_ID) the customer                         and a customer at all
//   Parties         TILKUNDE (Kun_oppslag by  TIL:OPP_KUN_IDKey, range             -
//                   KUN1:KUNDENR_KEY on       TIL:OPPDRAGNR = the assignment
//                   TIL:KUNDENUMMER)          (main party first)
//   Counterparties  MOTPART                   MOT:OPP_Sort_NrKey, range            -
//                                              MOT:OPPDRAG = the assignment (main first)
//   Selections      UTVHODE                   UTH:KEY_NAVN                         "Egne": UTH:ANSATTNR = GLO:LogAns
//
//   Source          columns                                   red text when empty   drag id
//   Objects         "Navn" OBJ2:NAVN, "Sort" OBJ2:SORT        OBJ2:EPOST            FromList
//   Staff           "Nr", "Navn", "Sort." (TAN:)              TAN:ANSEMAIL          FromListANS
//   ObjectLinks     "Navn" OBJ2:NAVN, "Sort" OBJ2:SORT        OBJ2:EPOST            FromListOBK
//   Parties         "Navn" KUN1:KUNDENAVN, "Sort" KUNDESORT   KUN1:KUNDLEM          FromListTIL
//   Counterparties  "Navn" MOT:NAVN, "Advokat navn"           MOT:EMAIL ("Navn"),   FromListMOT
//                   MOT:ADVOKATFIRMA, "Advokat attn."         MOT:ASVEMAIL (the
//                   MOT:ADVOKAT                               lawyer's columns)
//   Selections      "Beskrivelse" UTH:NAVN                    -                     - (not dragged)
//
//   What the picker adds from the highlighted row (recipientOf, after current(source)):
//   Source          address          name               object id
//   Objects         OBJ2:EPOST       OBJ2:NAVN          OBJ2:ID
//   Staff           TAN:ANSEMAIL     TAN:ANSATTNAVN     TAN:OBJ_ID
//   ObjectLinks     OBJ2:EPOST       OBJ2:NAVN          OBJ2:ID        (the linked object)
//   Parties         KUN1:KUNDLEM     KUN1:KUNDENAVN     KUN1:OBJ_ID    (the party's customer)
//   Counterparties  MOT:EMAIL        MOT:NAVN           MOT:OBJ_ID_MO  (Whom::Counterparty)
//                   MOT:ASVEMAIL     MOT:ADVOKATFIRMA   MOT:OBJ_ID_MA  (Whom::Lawyer)
//   Selections      -                -                  -              (selectionId(): UTH:UTH_ID)
//   A row's other fields stay in the buffers too (OBK:KUN_NR, OBK:OPP_NR, OBK:ROL_ID; TIL:OPPDRAGNR,
//   TIL:HOVED, TIL:KUNDENUMMER; MOT:NUMMER, MOT:OPPDRAG, MOT:HOVED, MOT:SORT; UTH:ANSATTNR).
//   A link whose object, or a party whose customer, is gone from the joined table is left out.
//
// Behaviour (each list): page-only reading; the thumb acts only at its ends (1 or less: the top,
// 100: the bottom); a list on a tab that is not showing reads nothing until it is shown; every
// refresh keeps the highlighted record (the object list's inner tabs "Sort/søk" and "Navn" switch
// the order and keep the same object); a view that cannot open is told (message 36) and the list
// goes on; a read error is told (message 35 with the table's name), the window closes and failed()
// says so, and the picker then returns its argument. The object list: a "Søk:" entry per inner tab
// (10 characters on the sort name, 40 on the name; leaving a non-empty one locates), and typing on
// the list searches incrementally (30 characters at most, Backspace takes one back, every scroll
// clears it). The staff (on the short name) and selection (on the name) lists: a letter goes to the
// first row beginning with it, the same letter again to the next one. A double click adds nothing
// and a right click shows no menu. The frame's record toolbar pages and steps through the object
// list while the picker's window has the focus, whichever tab shows; its help button is the key F1
// for the window (an AlertKey event of no control, which handle() leaves to the picker).

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "runtime/base/decimal.h"

namespace rv::ui {
class Container;
class Control;
class Event;
class Option;
class Window;
}  // namespace rv::ui

namespace rvforms {
struct BrowseDecl;
class BrowseList;
}  // namespace rvforms

namespace rvmail {

// The six lists, in the order of the picker's tabs.
enum class Source { Objects, Staff, ObjectLinks, Parties, Counterparties, Selections };
inline constexpr int kSources = 6;

// The values the lists' conditions are bound to while the picker is open, one set per thread (the
// picker runs on its caller's thread): the mail's assignment (0: none; the three assignment lists
// then show nothing), its customer (0: none or unknown; the object-link list then shows nothing)
// and the selection choice ("Egne": the user's own, GLO:LogAns; "Alle": every employee's).
struct SourceBinding {
    rv::Dec assignment;
    long customer = 0;
    bool ownSelections = true;
};
SourceBinding& sourceBinding();
// The binding for a mail of `assignment`: its customer read from Oppdrag_Vis by OPP1:OPPDRAG_KEY
// (OPP1:OPPDRKND; 0 when the assignment is 0 or not in OPPDRAG), "Egne". Returns the binding.
SourceBinding& bindSources(const rv::Dec& assignment);

// The declarations (built once; their conditions read sourceBinding() at every reset).
const rvforms::BrowseDecl& objectSource();
const rvforms::BrowseDecl& staffSource();
const rvforms::BrowseDecl& objectLinkSource();
const rvforms::BrowseDecl& partySource();
const rvforms::BrowseDecl& counterpartySource();
const rvforms::BrowseDecl& selectionSource();
const rvforms::BrowseDecl& sourceDecl(Source s);
// Registers the six by name ("SENDTOWIN objects", "SENDTOWIN staff", "SENDTOWIN object links",
// "SENDTOWIN parties", "SENDTOWIN counterparties", "SENDTOWIN selections"); registerProcedures
// calls it.
void registerSourceDeclarations();

// The drag id of a list's rows ("FromList", "FromListANS", "FromListOBK", "FromListTIL",
// "FromListMOT"), nullptr for the selections, which are not dragged.
const char* dragId(Source s);
inline bool draggable(Source s) { return dragId(s) != nullptr; }

// A recipient as the highlighted row gives it, trailing blanks removed (the address as stored: the
// picker turns it to lower case and checks it).
struct SourceRecipient {
    std::string address;
    std::string name;
    rv::Dec id;
    bool operator==(const SourceRecipient&) const = default;
};
enum class Whom { Counterparty, Lawyer };
// From the buffers that current(s) filled; `whom` chooses on the counterparty list. The selection
// list gives an empty recipient (see selectionId).
SourceRecipient recipientOf(Source s, Whom whom = Whom::Counterparty);
// The highlighted counterparty has a lawyer object (MOT:OBJ_ID_MA not 0): the picker asks whom.
bool counterpartyHasLawyer();
// The highlighted selection (UTH:UTH_ID).
long selectionId();

// The lists in the picker's window. Each is put on its tab with add(); the picker hands every event
// to handle() and reads a row with current() and recipientOf() before it adds.
class RecipientSources {
public:
    explicit RecipientSources(rv::ui::Window& window);
    ~RecipientSources();
    RecipientSources(const RecipientSources&) = delete;
    RecipientSources& operator=(const RecipientSources&) = delete;

    // Makes the list of `s` into `where` (its tab), once per source: the object list with its
    // inner tabs "Sort/søk" (first) and "Navn" above it, each with "Søk:" and its entry; the
    // selection list with the choice "Egne"/"Alle" below it. A list reads only when it is shown.
    rvforms::BrowseList& add(Source s, rv::ui::Container& where);
    rvforms::BrowseList* list(Source s);  // nullptr until added
    // The choice "Egne"/"Alle" (made with the selection list), nullptr before.
    rv::ui::Option* selectionChoice() { return choice_; }

    // Every list chooses its order and reads again when that, its range value, `force` or a load
    // still due (a list first shown) asks for it; a list not showing only notes that it is due.
    void refresh(bool force = false);
    // The window's events as they concern the lists: the window's opening (refresh), its regaining
    // the focus (forced refresh), another tab of any sheet (refresh), "Egne"/"Alle" (its value
    // bound, then a forced refresh), and each list's own events (scrolling, keys, its inner tabs,
    // its search entries). True when the event was a list's own or the choice; the window's and
    // the sheets' events answer false after acting, so that the picker sees them too.
    bool handle(const rv::ui::Event& e);

    // The highlighted row of `s` read again from disk into its buffers (the row `row`, 1-based, of a
    // drop, which becomes the highlighted one); false when the list is empty or not added.
    bool current(Source s);
    bool current(Source s, int row);
    // Every list's highlighted row read again (before a button of the picker acts).
    void currentAll();
    // The source whose list `l` is (a drop's source list), if one.
    std::optional<Source> sourceOf(const rv::ui::Control* l) const;
    // A list's read failed (message 35 was shown): the window is closing.
    bool failed() const;

private:
    rv::ui::Window& window_;
    std::array<std::unique_ptr<rvforms::BrowseList>, kSources> lists_;
    rv::ui::Option* choice_ = nullptr;
    std::string choiceValue_ = "E";
};

}  // namespace rvmail
