/*
 * Holds the rules and reads that the budget windows have in common. The first functions interpret
 * a version's flags, its type and the user's rights. takeHandOver() and handOver() pass a context
 * through scratch globals that are blank again afterwards. hasLines(), readVersion() and clashes()
 * read through second buffers, so a caller's current record stays in place.
 */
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
using rv::storage::Table;

bool onEmployees(const BudVer_Fields& v) { return v.USEANS == "1"; }
bool onAssignments(const BudVer_Fields& v) { return v.USEOPP == "1"; }
bool onTasks(const BudVer_Fields& v) { return v.USETAS == "1"; }

rv::Dec figureOf(const BudVer_Fields& v, const BudLin_Fields& line) {
    if (v.TYPE == "A") return rv::Dec(line.ANTALL);
    if (v.TYPE == "B") return rv::Dec(line.BELOP);
    return rv::Dec(0);
}

std::string customerWord() { return rv::shownTerm(GLO.Bekunde); }
std::string assignmentWord() { return rv::shownTerm(GLO.Beoppdrag); }

std::string levelText(const BudVer_Fields& v) {
    std::string t;
    if (v.USEAVD == "1") t += "Avdeling";
    if (v.USEANS == "1") t += "/Ansatt";
    if (v.USEKUN == "1") t += "/" + customerWord();
    if (v.USEOPP == "1") t += "/" + assignmentWord();
    if (v.USEART == "1") t += "/Aktivitet";
    if (v.USETAS == "1") t += "/Oppgave";
    // Each level but the department brings its own slash, so one is left in front when the
    // department is not used: "/Ansatt/Oppdrag" becomes "Ansatt/Oppdrag".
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
    // A blank or a text of more than one character gives a space, which matches none of the
    // rights.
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
    // Cleared after copying, so that a window opened later without a context does not take up this
    // one.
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
    // Cleared again even if the called window has taken the values, since it may have returned
    // without reading them.
    GLO.TMP_GUID = 0;
    GLO.TMP_ID = 0;
    GLO.TMP_ID_1 = 0;
    GLO.TMP_S5_1.clear();
}

bool hasLines(const rv::Dec& version) {
    rvint::TableUse use{BUL_Vis};
    // A table that cannot be opened counts as having lines, like a failed read.
    if (!use.ok()) return true;
    rv::storage::Table& t = BUL_Vis.table();
    t.clearRecord();
    BUL1.BUV_ID = version;
    t.setFrom(BUL_Vis_Record::BUL_BUV_IDKey);
    const int rc = t.next();
    if (rc == rv::err::RecordNotAvailable) return false;
    // The key may land on the next version's first line, so the version found must be compared.
    // Any other error gives true.
    return rc != 0 || rv::Dec(BUL1.BUV_ID) == version;
}

bool readVersion(const rv::Dec& id, BudVer_Fields& into) {
    rvint::TableUse use{BUV_Vis};
    BUV_Vis.table().clearRecord();
    BUV1.ID = id;
    // An id of 0 is never looked up, and the read happens only when the table could be opened.
    const bool found = !id.isZero() && use.ok() && BUV_Vis.table().get(BudVer_Fields::BUV_IDKey) == 0;
    into = found ? static_cast<const BudVer_Fields&>(BUV1) : BudVer_Fields{};
    if (!found) BUV_Vis.table().clearRecord();
    return found;
}

// Neither the version nor the id is compared, so a caller must itself keep to lines of one version
// and leave out the line being tested.
bool sameCombination(const BudLin_Fields& a, const BudLin_Fields& b) {
    return a.AAR == b.AAR && a.PERIODE == b.PERIODE && a.AVD_ID == b.AVD_ID && a.ANS_ID == b.ANS_ID && a.KUN_ID == b.KUN_ID &&
           rv::Dec(a.OPP_ID) == rv::Dec(b.OPP_ID) && a.ART_ID == b.ART_ID && rv::Dec(a.TAS_ID) == rv::Dec(b.TAS_ID);
}

bool clashes(const BudLin_Fields& line, ClashRule rule) {
    const BudLin_Fields l = line;  // the caller's line may be the second buffer itself
    rvint::TableUse use{BUL_Vis};
    if (!use.ok()) return true;
    Table& t = BUL_Vis.table();
    t.clearRecord();
    BUL1.BUV_ID = l.BUV_ID;
    BUL1.AAR = l.AAR;
    BUL1.PERIODE = l.PERIODE;
    if (rule.sameDate) BUL1.DATO = l.DATO;
    // Without sameDate the date stays blank from the clearing, so the walk begins ahead of the
    // dated lines of that year and period.
    t.setFrom(BudLin_Fields::BUL_DatoKey);
    int rc;
    while ((rc = t.next()) == 0) {
        if (rv::Dec(BUL1.BUV_ID) != rv::Dec(l.BUV_ID) || BUL1.AAR != l.AAR || BUL1.PERIODE != l.PERIODE) return false;
        if (rule.sameDate && BUL1.DATO != l.DATO) return false;
        if (rule.activeOnly && BUL1.AKTIV != "1") continue;
        // The line's own stored row is passed over by id; otherwise an unchanged combination would
        // clash with itself.
        if (rv::Dec(BUL1.ID) != rv::Dec(l.ID) && sameCombination(BUL1, l)) return true;
    }
    // Reaching the end of the table means no clash; any other code counts as one.
    return rc != rv::err::RecordNotAvailable;
}

namespace {
// Null until setCopyAdd() is called; addCopied() then uses addWithFreshId().
CopyAdd copyAdd = nullptr;
}  // namespace

void setCopyAdd(CopyAdd add) { copyAdd = add; }

int addCopied(rv::storage::Table& table, int idKey, const std::function<void()>& setId) {
    return copyAdd ? copyAdd(table, idKey, setId) : rvint::addWithFreshId(table, idKey, setId);
}

}  // namespace rvbudget
