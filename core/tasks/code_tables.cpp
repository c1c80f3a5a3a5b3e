// The task code tables, each a list of every record of its table and a form.
//
// A new category or status takes its id from SET_SECID, drawn again while another record holds it,
// so that two records saved within one second are both kept. Task types carry the code the user
// types; it is unique as typed (a1 and A1 are two codes), a name in any letter case.
//
// The categories are the office's fixed data: without the right to change it the task categories'
// form refuses as it opens (a delete before it asks to confirm, after the read-only notice), and the
// methodology categories' list refuses Ny, Åpne and Slett and closes. A code in use is not deleted,
// and a task type's new code is carried into its tasks: the tables' own integrity routines.

#include "core/tasks/code_tables.h"

#include <string>

#include "core/frame/session.h"
#include "data/forms/shared.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvtasks {

using namespace rvdb;
using namespace rvforms;

namespace {

FormField field(std::string name, const char* prompt, const char* picture, const char* message = "", const char* tip = "") {
    FormField f{std::move(name), prompt, picture, tip};
    f.message = message;
    return f;
}

// A category list: one order by name.
BrowseDecl categoryList(rv::storage::TableRef table, const char* name, const char* title, const char* prefix,
                        const char* picture, void (*form)()) {
    BrowseDecl b(table, name, title);
    b.tabs = {{"", std::string(prefix) + ":NavnKey"}};
    b.columns = {{std::string(prefix) + ":NAVN", "Navn", picture}};
    b.form = form;
    return b;
}

// Its form: the name; the id drawn at each save of a new record; a duplicate named by the id's key,
// then the name's.
FormDecl categoryForm(rv::storage::TableRef table, const char* name, const char* prefix, FormField text) {
    FormDecl f(table, name, "Ny", "Endre");
    f.fields = {std::move(text)};
    const std::string id = std::string(prefix) + ":ID_Key", byName = std::string(prefix) + ":NavnKey";
    f.keys = {{id, id}, {byName, byName}};
    f.freshId = {std::string(prefix) + ":ID", id, newSecId};
    f.ditto = DittoScope::Thread;
    return f;
}

// A task-type list: by name first (a picker opens at the name in the buffer), then by code;
// Velg on an empty list chooses nothing.
BrowseDecl taskTypeList(rv::storage::TableRef table, const char* name, const std::string& prefix, void (*form)()) {
    BrowseDecl b(table, name, "");
    b.tabs = {{"Navn", prefix + ":NavnKey"}, {"Nr", prefix + ":NrKey"}};
    b.columns = {{prefix + ":NR", "Nr", "@s5"}, {prefix + ":NAVN", "Navn", "@s40"}};
    b.chooseNeedsRow = true;
    b.form = form;
    return b;
}

FormDecl taskTypeForm(rv::storage::TableRef table, const char* name, const std::string& prefix) {
    FormDecl f(table, name, "Ny", "Endre");
    f.fields = {field(prefix + ":NR", "Nr:", "@s5"), field(prefix + ":NAVN", "Navn:", "@s40")};
    // The name first: a code that is taken too is then not named.
    f.keys = {{prefix + ":NavnKey", prefix + ":NavnKey"}, {prefix + ":NrKey", prefix + ":NrKey"}};
    f.ditto = DittoScope::Thread;
    return f;
}

// The list titled with the office's label of that task-type list (none: no title).
void runTaskTypes(const BrowseDecl& d, const rv::String<12>& label) {
    BrowseDecl b = d;
    b.title = label.clip();
    runBrowse(b);
}

}  // namespace

// ---- task categories ---------------------------------------------------------------------------

const BrowseDecl& taskCategoryList() {
    static const BrowseDecl d = categoryList(TaskKat, "TBLTASKKAT", "Oppgavekategorier", "TKA", "@s30", UPDTASKKAT);
    return d;
}

const FormDecl& taskCategoryForm() {
    static const FormDecl d = [] {
        FormDecl f = categoryForm(TaskKat, "UPDTASKKAT", "TKA", field("TKA:NAVN", "Kategori:", "@s30", "Kategori navn"));
        f.mayChange = rvframe::mayChangeFixedData;
        f.guardsDelete = true;
        return f;
    }();
    return d;
}

void TBLTASKKAT() { runBrowse(taskCategoryList()); }
void UPDTASKKAT() { runForm(taskCategoryForm()); }

// ---- task statuses -----------------------------------------------------------------------------

const BrowseDecl& taskStatusList() {
    static const BrowseDecl d = [] {
        BrowseDecl b(TStatus, "TBLTSTATUS", "Oppgavestatus");
        b.tabs = {{"Etter sortering", "TST:SortKey"}, {"Etter navn", "TST:NavnKey"}};
        b.columns = {{"TST:SORT", "Sortering", "@s5"}, {"TST:NAVN", "Navn", "@s30"}};
        b.form = UPDTSTATUS;
        return b;
    }();
    return d;
}

const FormDecl& taskStatusForm() {
    static const FormDecl d = [] {
        FormDecl f(TStatus, "UPDTSTATUS", "Ny", "Endre");
        f.fields = {field("TST:SORT", "Sortering:", "@s5", "Sortering", "Sortering"),
                    field("TST:NAVN", "Navn:", "@s30", "Statusbeskrivelse")};
        f.keys = {{"TST:IDKey", "TST:IDKey"}};
        f.freshId = {"TST:ID", "TST:IDKey", newSecId};
        f.ditto = DittoScope::Thread;
        return f;
    }();
    return d;
}

void TBLTSTATUS() { runBrowse(taskStatusList()); }
void UPDTSTATUS() { runForm(taskStatusForm()); }

// ---- methodology categories --------------------------------------------------------------------

const BrowseDecl& methodologyCategoryList() {
    static const BrowseDecl d = [] {
        BrowseDecl b = categoryList(MetKat, "TBLMETKAT", "Kategorier metodikk", "MKA", "@s40", UPDMETKAT);
        b.mayChange = rvframe::mayChangeFixedData;
        return b;
    }();
    return d;
}

// Its list guards it: the form is called from there alone.
const FormDecl& methodologyCategoryForm() {
    static const FormDecl d = categoryForm(MetKat, "UPDMETKAT", "MKA", field("MKA:NAVN", "Navn:", "@s40", "Kategori navn"));
    return d;
}

void TBLMETKAT() { runBrowse(methodologyCategoryList()); }
void UPDMETKAT() { runForm(methodologyCategoryForm()); }

// ---- task types --------------------------------------------------------------------------------

const BrowseDecl& taskType1List() {
    static const BrowseDecl d = taskTypeList(TaskTyp1, "TBL_TASKTYP1", "TTY1", UPDATETASKTYP1);
    return d;
}
const BrowseDecl& taskType2List() {
    static const BrowseDecl d = taskTypeList(TaskTyp2, "TBL_TASKTYP2", "TTY2", UPDATETASKTYP2);
    return d;
}
const BrowseDecl& taskType3List() {
    static const BrowseDecl d = taskTypeList(TaskTyp3, "TBL_TASKTYP3", "TTY3", UPDATETASKTYP3);
    return d;
}
const FormDecl& taskType1Form() {
    static const FormDecl d = taskTypeForm(TaskTyp1, "UPDATETASKTYP1", "TTY1");
    return d;
}
const FormDecl& taskType2Form() {
    static const FormDecl d = taskTypeForm(TaskTyp2, "UPDATETASKTYP2", "TTY2");
    return d;
}
const FormDecl& taskType3Form() {
    static const FormDecl d = taskTypeForm(TaskTyp3, "UPDATETASKTYP3", "TTY3");
    return d;
}

void TBL_TASKTYP1() { runTaskTypes(taskType1List(), GLOP.F.BETTY1); }
void TBL_TASKTYP2() { runTaskTypes(taskType2List(), GLOP.F.BETTY2); }
void TBL_TASKTYP3() { runTaskTypes(taskType3List(), GLOP.F.BETTY3); }
void UPDATETASKTYP1() { runForm(taskType1Form()); }
void UPDATETASKTYP2() { runForm(taskType2Form()); }
void UPDATETASKTYP3() { runForm(taskType3Form()); }

}  // namespace rvtasks
