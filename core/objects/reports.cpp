// The name register's reports, each a report run (runtime/report/run.h) over the objects.
//
// The old file driver's read-ahead switch for a scan ("QUICKSCAN=on" and "off") has no counterpart
// in the storage layer: its walks read ahead by themselves.

#include "core/objects/reports.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/frame/session.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvobjects {

using namespace rvdb;
using namespace rv::report;
using rv::storage::Table;
using rv::storage::View;

rv::String<2> RAPP_TYPE;
rv::String<1> RAPP_SORT;

namespace {

constexpr int kSingleTotal = 500;  // the single-object reports' total: their percentage stays at 0
const char* const kPageNumber = "@pSide <<<#p";

// The records of a table that belong to the row above them, read in the order of one of its keys:
// `seek` puts the row's value into the key, `same` tells whether the record read still belongs.
// A level under every row of a long run gives the value that ties a record to its row too, of the
// record in the table's buffer (`linkOfRecord`) and of the row in the buffers above (`linkOfRow`):
// the level is then read once, in the key's order, when the run reads its first row, and each
// row's records come from memory, where a seek per row would read the table once per row (and a
// record beyond the row's for every row that has none). The run shows the level as it stood when
// the run began.
struct Children {
    rv::storage::TableRef table;
    int key;
    std::function<void()> seek;
    std::function<bool()> same;
    std::function<int64_t()> linkOfRecord = {};  // both or neither
    std::function<int64_t()> linkOfRow = {};
};

// One level read into memory: its records' images (and memos) by the value that ties them to a row,
// each value's in the key's order.
class LevelInMemory {
public:
    int load(Table& t, int key, const std::function<int64_t()>& linkOf) {
        int code = t.set(key);
        while (code == 0 && (code = t.next()) == 0) {
            Image& image = images_.emplace_back();
            image.record.assign(reinterpret_cast<const char*>(t.record()), t.def().recordSize);
            for (size_t m = 0; m < t.def().memos.size(); ++m) image.memos.push_back(t.memo(static_cast<int>(m)));
            byLink_[linkOf()].push_back(images_.size() - 1);
        }
        loaded_ = true;
        return code == rv::err::RecordNotAvailable ? 0 : code;
    }
    bool loaded() const { return loaded_; }
    // The row's first record into the buffer; false when it has none.
    bool first(Table& t, int64_t link) {
        auto it = byLink_.find(link);
        current_ = it == byLink_.end() ? nullptr : &it->second;
        at_ = 0;
        return put(t);
    }
    bool next(Table& t) {
        ++at_;
        return put(t);
    }

private:
    bool put(Table& t) {
        if (!current_ || at_ >= current_->size()) return false;
        const Image& image = images_[(*current_)[at_]];
        std::memcpy(t.record(), image.record.data(), image.record.size());
        for (size_t m = 0; m < image.memos.size(); ++m) t.memo(static_cast<int>(m)) = image.memos[m];
        return true;
    }

    struct Image {
        std::string record;
        std::vector<std::string> memos;
    };
    std::vector<Image> images_;
    std::unordered_map<int64_t, std::vector<size_t>> byLink_;
    const std::vector<size_t>* current_ = nullptr;
    size_t at_ = 0;
    bool loaded_ = false;
};

// The rows of a view with, for each, every record of each level of children below the levels
// before it (one row per combination); a level with no record gives one row with its buffer clear.
class NestedRows {
public:
    NestedRows(View& view, std::vector<Children> levels)
        : view_(view), levels_(std::move(levels)), open_(levels_.size()), memory_(levels_.size()) {}

    // 0 with the row in the buffers, 33 at the end, or the read error.
    int next() {
        for (size_t i = levels_.size(); i-- > 0;) {
            if (!open_[i]) continue;
            Table& t = levels_[i].table.table();
            if (levels_[i].linkOfRecord) {
                if (memory_[i].next(t)) return startFrom(i + 1);
                open_[i] = false;
                t.clearRecord();
                continue;
            }
            const int code = t.next();
            if (code == 0 && levels_[i].same()) return startFrom(i + 1);
            if (code != 0 && code != rv::err::RecordNotAvailable) return code;
            open_[i] = false;
            t.clearRecord();
        }
        const int code = view_.next();
        return code != 0 ? code : startFrom(0);
    }

private:
    int startFrom(size_t from) {
        for (size_t i = from; i < levels_.size(); ++i) {
            Table& t = levels_[i].table.table();
            if (levels_[i].linkOfRecord) {
                if (!memory_[i].loaded())
                    if (int code = memory_[i].load(t, levels_[i].key, levels_[i].linkOfRecord)) return code;
                t.clearRecord();
                open_[i] = memory_[i].first(t, levels_[i].linkOfRow());
                if (!open_[i]) t.clearRecord();
                continue;
            }
            t.clearRecord();
            levels_[i].seek();
            int code = t.setFrom(levels_[i].key);
            if (code == 0) code = t.next();
            open_[i] = code == 0 && levels_[i].same();
            if (code != 0 && code != rv::err::RecordNotAvailable) return code;
            if (!open_[i]) t.clearRecord();
        }
        return 0;
    }

    View& view_;
    std::vector<Children> levels_;
    std::vector<bool> open_;
    std::vector<LevelInMemory> memory_;
};

Children customersOfObject() {
    return {KUNKART, KUNKART_Fields::OBJ_IDKey, [] { KUN.OBJ_ID = OBJ.ID; }, [] { return OBJ.ID != 0 && KUN.OBJ_ID == OBJ.ID; }};
}

// The same level under every object of a list: read once (an object of id 0 has none).
Children customersOfEveryObject() {
    Children c = customersOfObject();
    c.linkOfRecord = [] { return rv::Dec(KUN.OBJ_ID).toInt(); };
    c.linkOfRow = [] { return OBJ.ID != 0 ? rv::Dec(OBJ.ID).toInt() : INT64_MIN; };
    return c;
}

// A read error other than the end is told with the table the report names.
RecordFeed feedOf(std::function<int()> read, const char* table) {
    RecordFeed feed;
    feed.read = std::move(read);
    feed.readError = [table](int) { rvint::STANDARDWARNING(35, table); };
    return feed;
}

void openView(View& view) {
    if (view.set() != 0) rvint::STANDARDWARNING(36);
}

RunOptions options(const char* caption, std::function<int64_t()> total = {}) {
    RunOptions o;
    o.caption = caption;
    o.estimate = kSingleTotal;
    o.total = std::move(total);
    return o;
}

int64_t objectCount() { return Objekt.table().records(); }

int sortKey() { return RAPP_SORT == "N" ? Objekt_Fields::NavnKey : Objekt_Fields::SortKey; }

std::string postalLine(const char* separator) { return OBJ.POSTNR.clip() + separator + OBJ.POSTSTED.clip(); }

bool foreignCountry() { return !(OBJ.LAN_KODE.blank() || OBJ.LAN_KODE == "NOR" || OBJ.LAN_KODE == "NO"); }

// The object's country, looked up by its code (not found: a blank country).
void readCountry() {
    LAND.table().clearRecord();
    LAN.LANDKODE = OBJ.LAN_KODE;
    if (OBJ.LAN_KODE.blank() || LAND.table().get(LAND_Fields::Key_Landkode) != 0) LAND.table().clearRecord();
}

// The current object read again by its id; false when it is gone.
bool currentObjectAgain() {
    const rv::Dec id = OBJ.ID;
    Objekt.table().clearRecord();
    OBJ.ID = id;
    return id != 0 && Objekt.table().get(Objekt_Fields::IDKey) == 0;
}

}  // namespace

void RAPOBJWIN() {
    using namespace rv::ui;
    RAPP_TYPE = "L1";
    RAPP_SORT = "S";
    Window w("Objektrapporter");
    w.mdiChild(false);
    Option& type = w.option("Type rapport", RAPP_TYPE);
    type.choice("Liste", "L1");
    type.choice("Etikett", "E1");
    Option& order = w.option("Sortering", RAPP_SORT);
    order.choice("Sort/søk", "S");
    order.choice("Navn", "N");
    Container& buttons = w.group("").sideBySide();
    Button& ok = buttons.button("OK").isDefault();
    Button& cancel = buttons.button("Avbryt");
    w.open();
    for (const Event& e : w.events()) {
        if (e.accepted(ok)) {
            if (RAPP_TYPE == "E1") RAPOBJ_E1();
            else RAPOBJ_L1();
            w.close();
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
}

void RAPOBJ_L1() {
    rvint::TableUse use{Objekt, KUNKART};
    if (!use.ok()) return;
    rv::String<13> customerText = "Nr " + rv::shownTerm(GLO.Bekunde);
    rv::Long today = rv::today();
    rv::String<50> postal;

    Report r;
    r.title("Objektliste");
    r.font({"Arial", 10}).area({365, 1042, 7635, 10010});
    Band& head = r.pageHeader({365, 365, 7635, 656});
    head.label("OBJEKTLISTE", {0, 0, 1042, 208}).bold();
    head.box({0, 208, 7656, 417}).fill(0xC0C0C0);
    head.label("Sort", {0, 260, 0, 156});
    head.label("Navn", {740, 260, 0, 156});
    head.label("Att", {740, 417, 0, 156});
    head.label("Postadresse", {2667, 260, 0, 156});
    head.label("Tlf", {4688, 260, 0, 156});
    head.label("Mob.tlf", {5938, 260, 0, 156});
    head.label("E-post", {5938, 417, 0, 156});
    head.field(customerText, "@s13", {6615, 260, 990, 156}).right();
    Band& detail = r.detail(438);
    detail.size(8);
    detail.field(OBJ.SORT, "@s10", {0, 0, 677, 156});
    detail.field(OBJ.NAVN, "@s30", {729, 0, 1927, 156}).bold();
    detail.field(OBJ.ATT, "@s35", {729, 156, 1875, 156});
    detail.field(OBJ.ADR1, "@s40", {2656, 0, 1979, 156});
    detail.field(OBJ.ADR3, "@s40", {2656, 135, 1979, 188});
    detail.field(postal, "@s50", {2656, 271, 2917, 208});
    detail.field(OBJ.TLF, "@s20", {4688, 0, 0, 0});
    detail.field(OBJ.MOBTLF, "@s20", {5938, 0, 0, 0});
    detail.field(OBJ.EPOST, "@s40", {5938, 156, 1667, 156});
    detail.field(KUN.KUNDENUMMER, "@n_6b", {7188, 0, 0, 0}).right();
    detail.line({0, 417, 7656, 0});
    Band& foot = r.pageFooter({365, 11063, 7635, 198});
    foot.size(8);
    foot.field(today, "@d6", {5677, 52, 0, 0});
    foot.pageNumber({6510, 52, 677, 125}, kPageNumber).font("Arial", 8);

    View view(Objekt.table());
    view.order(sortKey());
    openView(view);
    NestedRows rows(view, {customersOfEveryObject()});
    RecordFeed feed = feedOf([&rows] { return rows.next(); }, "KUNKART");
    feed.print = [&] {
        postal = postalLine(" ");
        r.print(detail);
    };
    runPreviewed(r, feed, options("Genererer rapport", objectCount));
    view.close();
}

void RAPOBJ_E1() {
    rvint::TableUse use{Objekt};
    if (!use.ok()) return;
    rv::String<50> postal;
    Report r;
    r.title("Etiketter");
    r.font({"Arial", 8}).area({10, 10, 8240, 11677});
    Band& label = r.detail({313, 52, 2250, 1365}).across();
    label.field(OBJ.NAVN, "@s30", {208, 417, 1927, 156});
    label.field(OBJ.ADR2, "@s25", {208, 573, 1667, 156});
    label.field(OBJ.ADR1, "@s25", {208, 708, 1667, 156});
    label.field(OBJ.ADR3, "@s25", {208, 833, 0, 0});
    label.field(postal, "@s50", {208, 990, 1979, 156});

    View view(Objekt.table());
    view.order(sortKey());
    openView(view);
    RecordFeed feed = feedOf([&view] { return view.next(); }, "Objekt");
    feed.print = [&] {
        postal = postalLine(" ");
        r.print(label);
    };
    runPreviewed(r, feed, options("Genererer rapport", objectCount));
    view.close();
}

void OBJKONV() {
    rvint::TableUse use{Objekt, LAND};
    if (!use.ok() || !currentObjectAgain()) return;
    bool attention = false;
    if (!OBJ.ATT.blank()) {
        using namespace rv::ui;
        attention = message(" Vil du ha med| Att.: " + OBJ.ATT.clip() + " ?", " Attention-felt", Icon::Exclamation,
                            button::Yes + button::No, button::Yes) == button::Yes;
    }
    const int64_t id = rv::Dec(OBJ.ID).toInt();
    rv::String<45> postal;
    rv::String<35> country;
    rv::String<50> attentionLine;
    Report r(kA4, Orientation::Landscape);
    r.title("Konvolutt");
    r.font({"Arial", 12, true}).area({125, 125, 7531, 6135});
    Band& detail = r.detail({10, 10, 7323, 3927});
    detail.field(OBJ.NAVN, "@s40", {2656, 2656, 4063, 208});
    detail.field(OBJ.ADR1, "@s40", {2656, 2865, 4010, 260});
    detail.field(OBJ.ADR3, "@s40", {2656, 3021, 4010, 240});
    detail.field(postal, "@s45", {2656, 3229, 4479, 260});
    detail.field(country, "@s35", {2656, 3438, 4167, 260});
    detail.field(attentionLine, "@s50", {2656, 3667, 4583, 208});

    View view(Objekt.table());
    view.order(Objekt_Fields::IDKey).where("\"ID\" = ?", {id});
    openView(view);
    RecordFeed feed = feedOf([&view] { return view.next(); }, "LAND");
    feed.print = [&] {
        readCountry();
        country = foreignCountry() ? LAN.LANDBESKR.clip() : "";
        postal = postalLine("  ");
        attentionLine = attention ? "Att.: " + OBJ.ATT.clip() : "";
        r.print(detail);
    };
    runDirect(r, feed, options("Skriver rapport"));
    view.close();
}

void OBJKORT_RAPP() {
    rvint::TableUse use{Objekt, Objkobl, LAND, KUNKART};
    if (!use.ok() || !currentObjectAgain()) return;
    const int64_t id = rv::Dec(OBJ.ID).toInt();
    rv::String<30> customerText;
    Report r;
    r.title("Objektkort");
    r.font({"Arial", 10}).area({427, 4958, 7604, 5781});
    Band& head = r.pageHeader({427, 688, 7604, 2073});
    head.label("Objekt", {0, 0, 0, 0}).size(12).bold();
    head.field(customerText, "@s30", {885, 52, 2396, 208}).right();
    head.field(OBJ.SORT, "@s10", {5990, 52, 938, 208}).bold().right();
    head.line({0, 208, 6979, 0});
    head.field(OBJ.NAVN, "@s40", {0, 313, 3646, 208}).size(12).bold();
    head.field(OBJ.ADR2, "@s40", {0, 625, 3333, 208});
    head.field(OBJ.ADR1, "@s40", {0, 833, 3333, 208});
    head.field(OBJ.ADR3, "@s40", {0, 1042, 3333, 208});
    head.field(OBJ.POSTNR, "@s10", {0, 1250, 729, 208});
    head.field(OBJ.POSTSTED, "@s35", {729, 1250, 2708, 208});
    head.field(LAN.LANDBESKR, "@s35", {0, 1458, 2708, 208});
    head.line({3646, 208, 0, 1771});
    head.label("Tlf.:", {3750, 313, 0, 208}).bold();
    head.label("Fax.:", {3750, 521, 0, 208}).bold();
    head.label("E-post:", {3750, 729, 0, 208}).bold();
    head.label("Pers.nr:", {3750, 938, 0, 208}).bold();
    head.label("Org.nr.:", {3750, 1146, 0, 208}).bold();
    head.field(OBJ.TLF, "@s20", {4375, 313, 1927, 156});
    head.field(OBJ.FAX, "@s20", {4375, 521, 1667, 208});
    head.field(OBJ.EPOST, "@s40", {4375, 729, 2604, 208});
    head.field(OBJ.PERSNR, "@s11", {4375, 938, 1396, 167});
    head.field(OBJ.ORGNR, "@s9", {4375, 1146, 729, 208});
    head.line({0, 1979, 6979, 0});
    Band& strip = r.detail(240);
    Band& foot = r.pageFooter({427, 10771, 7094, 219});
    foot.field(rvframe::DAGENSDATO, "@d6", {0, 0, 0, 0}).size(8);
    foot.pageNumber({6354, 0, 698, 135}, kPageNumber).font("Arial", 8);

    View view(Objekt.table());
    view.order(Objekt_Fields::IDKey).where("\"ID\" = ?", {id});
    openView(view);
    const Children links{Objkobl, Objkobl_Fields::OBJ_IDKey, [] { OBK.OBJ_ID = OBJ.ID; },
                         [] { return OBJ.ID != 0 && OBK.OBJ_ID == OBJ.ID; }};
    NestedRows rows(view, {links, customersOfObject()});
    RecordFeed feed = feedOf([&rows] { return rows.next(); }, "KUNKART");
    feed.print = [&] {
        readCountry();
        if (KUN.KUNDENUMMER != 0) customerText = rv::shownTerm(GLO.Bekunde) + " nr. " + rv::Dec(KUN.KUNDENUMMER).toString();
        r.print(strip);
    };
    runPreviewed(r, feed, options("Genererer rapport"));
    view.close();
}

}  // namespace rvobjects
