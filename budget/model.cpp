#include "budget/model.h"

#include "budget/budget.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"

namespace rvbudget {

using namespace rvdb;

bool onEmployees(const BudVer_Fields& v) { return v.USEANS == "1"; }
bool onAssignments(const BudVer_Fields& v) { return v.USEOPP == "1"; }
bool onTasks(const BudVer_Fields& v) { return v.USETAS == "1"; }

rv::Dec figureOf(const BudVer_Fields& v, const BudLin_Fields& line) {
    if (v.TYPE == "A") return rv::Dec(line.ANTALL);
    if (v.TYPE == "B") return rv::Dec(line.BELOP);
    return rv::Dec(0);
}

std::string officeWord(std::string_view word) {
    std::string w = rv::ui::withoutHotKey(word);
    w.erase(w.find_last_not_of(' ') + 1);
    return w;
}
std::string customerWord() { return officeWord(GLO.Bekunde.clip()); }
std::string assignmentWord() { return officeWord(GLO.Beoppdrag.clip()); }

std::string levelText(const BudVer_Fields& v) {
    std::string t;
    if (v.USEAVD == "1") t += "Avdeling";
    if (v.USEANS == "1") t += "/Ansatt";
    if (v.USEKUN == "1") t += "/" + customerWord();
    if (v.USEOPP == "1") t += "/" + assignmentWord();
    if (v.USEART == "1") t += "/Aktivitet";
    if (v.USETAS == "1") t += "/Oppgave";
    if (!t.empty() && t[0] == '/') t.erase(0, 1);
    return t;
}

std::string typeText(const BudVer_Fields& v) {
    if (v.TYPE == "A") return "Antall";
    if (v.TYPE == "B") return "Beløp";
    return {};
}

bool budgetRight() { return GLO.User.BUD_TOTALACCESS == "1"; }

char hoursRight() {
    const std::string r = GLO.User.BUD_DTIACCESS.clip();
    return r.size() == 1 ? r[0] : ' ';
}

void inform(std::string_view text) { rv::ui::message(text, "MELDING", rv::ui::Icon::Information); }
void warn(std::string_view text) { rv::ui::message(text, "MELDING", rv::ui::Icon::Exclamation); }

HandOver takeHandOver() {
    HandOver h;
    h.version = rv::Dec(GLO.TMP_GUID);
    h.employee = rv::Dec(GLO.TMP_ID);
    h.assignment = rv::Dec(GLO.TMP_ID_1);
    h.copy = GLO.TMP_S5_1.clip() == "Kopi";
    GLO.TMP_GUID = 0;
    GLO.TMP_ID = 0;
    GLO.TMP_ID_1 = 0;
    GLO.TMP_S5_1.clear();
    return h;
}

void handOver(const HandOver& context, const std::function<void()>& call) {
    GLO.TMP_GUID = context.version;
    GLO.TMP_ID = context.employee;
    GLO.TMP_ID_1 = context.assignment;
    GLO.TMP_S5_1 = context.copy ? "Kopi" : "";
    call();
    GLO.TMP_GUID = 0;
    GLO.TMP_ID = 0;
    GLO.TMP_ID_1 = 0;
    GLO.TMP_S5_1.clear();
}

bool hasLines(const rv::Dec& version) {
    rvint::TableUse use{BUL_Vis};
    if (!use.ok()) return true;
    rv::storage::Table& t = BUL_Vis.table();
    t.clearRecord();
    BUL1.BUV_ID = version;
    t.setFrom(BUL_Vis_Record::BUL_BUV_IDKey);
    const int rc = t.next();
    if (rc == rv::err::RecordNotAvailable) return false;
    return rc != 0 || rv::Dec(BUL1.BUV_ID) == version;
}

namespace {
CopyAdd copyAdd = nullptr;
}  // namespace

void setCopyAdd(CopyAdd add) { copyAdd = add; }

int addCopied(rv::storage::Table& table, int idKey, const std::function<void()>& setId) {
    return copyAdd ? copyAdd(table, idKey, setId) : rvint::addWithFreshId(table, idKey, setId);
}

}  // namespace rvbudget
