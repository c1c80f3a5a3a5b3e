#include "runtime/report/report.h"

#include <algorithm>
#include <mutex>
#include <ostream>
#include <unordered_set>

#include "runtime/base/picture.h"
#include "runtime/report/metrics.h"

namespace rv::report {

// ---- page model helpers ----

namespace {

constexpr std::string_view kArial = "Arial";

const std::string& arial() {
    static const std::string text(kArial);
    return text;
}

// Every font name's text given in the process, once; never freed, so that a name stays valid in
// any page kept after its report.
struct FontNames {
    std::mutex m;
    std::unordered_set<std::string> texts;
};
FontNames& fontNames() {
    static FontNames* names = new FontNames;  // outlives every page, static ones too
    return *names;
}

}  // namespace

FontName::FontName(std::string_view name) {
    if (name == kArial) return;
    FontNames& n = fontNames();
    std::lock_guard lock(n.m);
    text_ = &*n.texts.emplace(name).first;
}

const std::string& FontName::str() const { return text_ ? *text_ : arial(); }

std::ostream& operator<<(std::ostream& out, const FontName& name) { return out << name.str(); }

std::vector<std::string> Page::texts() const {
    std::vector<std::string> out;
    for (const Item& i : items)
        if (i.kind == Item::Kind::Text) out.push_back(i.text);
    return out;
}

const Item* Page::findText(std::string_view text) const {
    for (const Item& i : items)
        if (i.kind == Item::Kind::Text && i.text == text) return &i;
    return nullptr;
}

Font FontChange::over(Font base) const {
    if (!name.empty()) base.name = name;
    if (size > 0) base.size = size;
    if (bold >= 0) base.bold = bold == 1;
    if (italic >= 0) base.italic = italic == 1;
    if (underline >= 0) base.underline = underline == 1;
    if (strikeOut >= 0) base.strikeOut = strikeOut == 1;
    if (color != -2) base.color = color;
    return base;
}

// ---- controls ----

Control& Control::font(std::string name, int size) {
    font_.name = std::move(name);
    if (size > 0) font_.size = size;
    fontChanged();
    return *this;
}
Control& Control::size(int points) {
    font_.size = points;
    fontChanged();
    return *this;
}
Control& Control::bold(bool on) {
    font_.bold = on ? 1 : 0;
    fontChanged();
    return *this;
}
Control& Control::italic(bool on) {
    font_.italic = on ? 1 : 0;
    fontChanged();
    return *this;
}
Control& Control::underline(bool on) {
    font_.underline = on ? 1 : 0;
    fontChanged();
    return *this;
}
Control& Control::strikeOut(bool on) {
    font_.strikeOut = on ? 1 : 0;
    fontChanged();
    return *this;
}
void Control::fontChanged() { ++band_.report_.fontStamp_; }

Control& Control::color(int rgb) {
    color_ = rgb;
    return *this;
}
Control& Control::fill(int rgb) {
    fill_ = rgb;
    return *this;
}
Control& Control::lineWidth(int thousandths) {
    lineWidth_ = thousandths;
    return *this;
}
Control& Control::align(Align a) {
    align_ = a;
    return *this;
}
Control& Control::multiline(bool on) {
    multiline_ = on;
    return *this;
}
Control& Control::hide(bool on) {
    hidden_ = on;
    return *this;
}
Control& Control::setText(std::string text) {
    text_ = std::move(text);
    return *this;
}
Control& Control::setPicture(std::string picture) {
    setShownBy(std::move(picture));
    return *this;
}

void Control::setShownBy(std::string picture) {
    shownBy_ = DisplayPicture(picture);
    picture_ = std::move(picture);
    last_.set = false;
}

namespace {

void clipRight(std::string& s) { s.erase(s.find_last_not_of(' ') + 1); }

}  // namespace

std::string Control::shown(int page) const {
    std::string s;
    show(s, page);
    return s;
}

void Control::show(std::string& s, int page) const {
    switch (kind_) {
        case Kind::Label:
        case Kind::Image: s = text_; return;
        case Kind::PageNumber:
            if (picture_.empty()) s = "Side " + std::to_string(page);
            else shownBy_.show(Dec(page), s);
            break;
        case Kind::Total:
            if (picture_.empty()) s = total_->value().toString();
            else shownBy_.show(total_->value(), s);
            break;
        case Kind::Field:
            if (picture_.empty()) {
                s = value_.asText();
                break;
            }
            s = shownField();
            return;
        default: s.clear(); return;
    }
    // The blanks after a text are nothing a page shows; numbers keep their leading blanks.
    clipRight(s);
}

const std::string& Control::shownField() const {
    // The same value as last time (the very units and scale of a number) shows the same.
    if (value_.numeric) {
        const Dec v = value_.number();
        if (last_.set && last_.numeric && v.units() == last_.number.units() && v.scale() == last_.number.scale()) return last_.shown;
        shownBy_.show(v, last_.shown);
        last_.number = v;
    } else {
        const std::string_view t = value_.textView(last_.room);
        if (last_.set && !last_.numeric && t == last_.text) return last_.shown;
        shownBy_.showText(t, last_.shown);
        last_.text.assign(t);
    }
    last_.set = true;
    last_.numeric = value_.numeric;
    return last_.shown;
}

void Control::hold(Held& held) const {
    held.hidden = hidden_;
    held.strikeOut = font_.strikeOut;
    held.color = color_;
    switch (kind_) {
        case Kind::Label:
        case Kind::Image: held.text = text_; break;
        case Kind::Total: held.number = total_->value(); break;
        case Kind::Field:
            if (picture_.empty()) held.text = value_.asText();
            else if (value_.numeric) held.number = value_.number();
            else held.text = value_.text();
            break;
        default: break;
    }
}

// show() of the values hold() took.
void Control::show(const Held& held, std::string& s, int page) const {
    switch (kind_) {
        case Kind::Label:
        case Kind::Image: s = held.text; return;
        case Kind::PageNumber: show(s, page); return;
        case Kind::Total:
            if (picture_.empty()) s = held.number.toString();
            else shownBy_.show(held.number, s);
            break;
        case Kind::Field:
            if (picture_.empty()) s = held.text;
            else if (value_.numeric) shownBy_.show(held.number, s);
            else shownBy_.showText(held.text, s);
            break;
        default: s.clear(); return;
    }
    clipRight(s);
}

// ---- bands ----

Control& Band::add(Control::Kind kind, Rect at) {
    controls_.push_back(std::make_unique<Control>(*this, kind, at));
    return *controls_.back();
}

Control& Band::addValue(ui::Binding value, std::string picture, Rect at) {
    Control& c = add(Control::Kind::Field, at);
    c.value_ = std::move(value);
    c.setShownBy(std::move(picture));
    return c;
}

Control& Band::computed(std::function<std::string()> text, Rect at) {
    ui::Binding b;
    b.address = this;
    b.text = std::move(text);
    return addValue(std::move(b), {}, at);
}

Control& Band::computedNumber(std::function<Dec()> number, std::string picture, Rect at) {
    ui::Binding b;
    b.address = this;
    b.numeric = true;
    b.number = std::move(number);
    return addValue(std::move(b), std::move(picture), at);
}

Control& Band::label(std::string text, Rect at) { return add(Control::Kind::Label, at).setText(std::move(text)); }
Control& Band::line(Rect at) { return add(Control::Kind::Line, at); }
Control& Band::box(Rect at) { return add(Control::Kind::Box, at).color(0x000000); }
Control& Band::image(std::string file, Rect at) { return add(Control::Kind::Image, at).setText(std::move(file)); }
Control& Band::pageNumber(Rect at, std::string picture) { return add(Control::Kind::PageNumber, at).setPicture(std::move(picture)); }
Control& Band::total(const Total& total, std::string picture, Rect at) {
    Control& c = add(Control::Kind::Total, at);
    c.total_ = &total;
    c.setShownBy(std::move(picture));
    return c;
}

Band& Band::font(std::string name, int size) {
    font_.name = std::move(name);
    if (size > 0) font_.size = size;
    ++report_.fontStamp_;
    return *this;
}
Band& Band::size(int points) {
    font_.size = points;
    ++report_.fontStamp_;
    return *this;
}
Band& Band::bold(bool on) {
    font_.bold = on ? 1 : 0;
    ++report_.fontStamp_;
    return *this;
}
Band& Band::italic(bool on) {
    font_.italic = on ? 1 : 0;
    ++report_.fontStamp_;
    return *this;
}
Band& Band::color(int rgb) {
    font_.color = rgb;
    ++report_.fontStamp_;
    return *this;
}

Band& Group::header(Rect at) {
    header_ = std::make_unique<Band>(report_, Band::Kind::GroupHeader, at);
    return *header_;
}
Band& Group::footer(Rect at) {
    footer_ = std::make_unique<Band>(report_, Band::Kind::GroupFooter, at);
    return *footer_;
}

// ---- totals ----

Dec Total::value() const {
    switch (kind_) {
        case Kind::Sum: return sum_;
        case Kind::Count: return Dec(count_);
        case Kind::Average: return count_ == 0 ? Dec() : sum_ / Dec(count_);
    }
    return {};
}

bool Total::counts(const Band& detail) const {
    return only_.empty() || std::find(only_.begin(), only_.end(), &detail) != only_.end();
}

void Total::add(int sign) {
    count_ += sign;
    if (kind_ == Kind::Count) return;
    Dec v = value_.numeric ? value_.number() : Dec::parse(value_.text()).value_or(Dec());
    if (sign > 0) sum_ += v;
    else sum_ -= v;
}

// ---- the report ----

// A band laid out at its own origin: the items and the height it takes.
struct Report::Laid {
    std::vector<Item> items;
    int height = 0;
};

// A footer's controls as the last detail left them, and that detail's page number: laid out only
// when the footer is placed, so that a detail costs its footers' values and not their layout.
struct Report::Shot {
    std::vector<Control::Held> held;
    int page = 0;
};

// What print() works in for every detail, kept with its room: the detail's and the headers' items
// before they are placed, and the groups' values.
struct Report::Work {
    Laid detail;
    std::vector<Laid> headers;
    std::vector<std::string> keys;
    std::vector<char> headed;
};

struct Report::GroupState {
    std::string key;
    Shot footer;  // the footer as the group's last detail saw it
    bool open = false;
};

Report::Report(Paper paper, Orientation orientation)
    : measure_(std::make_unique<detail::TextMeasure>()), work_(std::make_unique<Work>()) {
    doc_.paper = paper;
    doc_.orientation = orientation;
    area_ = Rect{0, 0, doc_.pageWidth(), doc_.pageHeight()};
}

Report::~Report() = default;

Report& Report::title(std::string title) {
    doc_.title = std::move(title);
    return *this;
}
Report& Report::font(Font font) {
    font_ = std::move(font);
    ++fontStamp_;
    return *this;
}
Report& Report::area(Rect at) {
    area_ = at;
    return *this;
}
Band& Report::pageHeader(Rect at) {
    pageHeader_ = std::make_unique<Band>(*this, Band::Kind::PageHeader, at);
    return *pageHeader_;
}
Band& Report::pageFooter(Rect at) {
    pageFooter_ = std::make_unique<Band>(*this, Band::Kind::PageFooter, at);
    return *pageFooter_;
}
Band& Report::form(Rect at) {
    form_ = std::make_unique<Band>(*this, Band::Kind::Form, at);
    return *form_;
}
Band& Report::detail(Rect at) {
    details_.push_back(std::make_unique<Band>(*this, Band::Kind::Detail, at));
    return *details_.back();
}
Band& Report::reportFooter(int height) {
    reportFooter_ = std::make_unique<Band>(*this, Band::Kind::ReportFooter, Rect{0, 0, 0, height});
    return *reportFooter_;
}
Group& Report::group(std::function<std::string()> key) {
    groups_.push_back(std::make_unique<Group>(*this, std::move(key)));
    state_.emplace_back();
    return *groups_.back();
}
Total& Report::addTotal(Total::Kind kind, ui::Binding value, const Group* reset) {
    totals_.push_back(std::make_unique<Total>(kind, std::move(value), reset));
    return *totals_.back();
}

const Font& Report::laidFont(const Band& band) const {
    if (band.fontStamp_ != fontStamp_) {
        band.laidFont_ = band.font_.over(font_);
        band.fontStamp_ = fontStamp_;
    }
    return band.laidFont_;
}

const Font& Report::laidFont(const Control& c) const {
    if (c.fontStamp_ != fontStamp_) {
        c.laidFont_ = c.font_.over(laidFont(c.band_));
        c.fontStamp_ = fontStamp_;
    }
    return c.laidFont_;
}

Report::Laid Report::layOut(const Band& band, int page, const std::vector<Control::Held>* held) const {
    Laid laid;
    layOut(laid, band, page, held);
    return laid;
}

void Report::layOut(Laid& laid, const Band& band, int page, const std::vector<Control::Held>* held) const {
    laid.items.clear();
    laid.height = band.at_.height;
    laid.items.reserve(band.controls_.size());
    for (size_t k = 0; k < band.controls_.size(); ++k) {
        const Control& c = *band.controls_[k];
        const Control::Held* h = held && k < held->size() ? &(*held)[k] : nullptr;
        if (h ? h->hidden : c.hidden_) continue;
        const int color = h ? h->color : c.color_;
        Item& item = laid.items.emplace_back();
        item.rect = c.at_;
        item.lineWidth = c.lineWidth_;
        switch (c.kind_) {
            case Control::Kind::Line:
                item.kind = Item::Kind::Line;
                item.color = color == -2 ? 0 : color;
                break;
            case Control::Kind::Box:
                item.kind = Item::Kind::Box;
                item.color = color == -2 ? 0 : color;
                item.fill = c.fill_;
                break;
            case Control::Kind::Image:
                item.kind = Item::Kind::Image;
                item.text = h ? h->text : c.text_;
                break;
            default: {
                item.kind = Item::Kind::Text;
                if (h && h->strikeOut != c.font_.strikeOut) {
                    FontChange f = c.font_;
                    f.strikeOut = h->strikeOut;
                    item.font = f.over(laidFont(band));
                } else {
                    item.font = laidFont(c);
                }
                if (color != -2) item.font.color = color;
                item.align = c.align_;
                if (h) c.show(*h, item.text, page);
                else c.show(item.text, page);
                if (c.multiline_ && c.at_.width > 0) {
                    // The text's lines in its place, each an item of its own.
                    const Item whole = std::move(item);
                    laid.items.pop_back();
                    int y = c.at_.y;
                    std::vector<std::string> lines = measure_->wrap(whole.font, c.at_.width, whole.text);
                    if (!lines.empty()) {  // a blank text has no lines, and its font is not looked at
                        const int lh = measure_->lineHeight(whole.font);
                        const int bottom = c.at_.height > 0 ? c.at_.y + c.at_.height : 1 << 30;
                        for (std::string& text : lines) {
                            if (y + lh > bottom) break;
                            Item& line = laid.items.emplace_back(whole);
                            line.text = std::move(text);
                            line.rect = Rect{c.at_.x, y, c.at_.width, lh};
                            y += lh;
                        }
                    }
                    laid.height = std::max(laid.height, y);
                    continue;
                }
                break;
            }
        }
    }
}

void Report::place(const Laid& laid, int x, int y) { place(Laid(laid), x, y); }

void Report::place(Laid&& laid, int x, int y) {
    for (Item& item : laid.items) {
        item.rect.x += x;
        item.rect.y += y;
    }
    auto& items = doc_.pages.back().items;
    items.insert(items.end(), std::make_move_iterator(laid.items.begin()), std::make_move_iterator(laid.items.end()));
}

void Report::startPage() {
    Page p;
    p.number = static_cast<int>(doc_.pages.size()) + 1;
    p.items.reserve(pageItems_);  // as many as the page before had: not moved again as they come
    doc_.pages.push_back(std::move(p));
    pageOpen_ = true;
    number_ = nextNumber();
    restart_ = false;
    const int n = number_;
    if (form_) place(layOut(*form_, n), form_->at_.x, form_->at_.y);
    if (pageHeader_) place(layOut(*pageHeader_, n), pageHeader_->at_.x, pageHeader_->at_.y);
    cursor_ = area_.y;
    atTop_ = true;
    column_ = 0;
}

void Report::finishPage() {
    if (!pageOpen_) return;
    if (pageFooter_) place(layOut(*pageFooter_, number_), pageFooter_->at_.x, pageFooter_->at_.y);
    pageItems_ = doc_.pages.back().items.size();
    pageOpen_ = false;
}

// Places a flowing band at the cursor, on a new page when it (with `keepWith` more below it) does
// not fit on this one. A band taller than the area still gets a page of its own.
void Report::flow(Laid&& laid, const Band& band, int keepWith) {
    const int needed = band.at_.y + laid.height;
    if (band.across_) {
        // Beside the band before it while the row has room; otherwise the next row starts under it.
        const int step = band.at_.x + band.at_.width;
        if (pageOpen_ && column_ > 0 && column_ + step <= area_.width) {
            place(std::move(laid), area_.x + column_ + band.at_.x, rowTop_ + band.at_.y);
            column_ += step;
            return;
        }
        if (!pageOpen_) startPage();
        else if (!atTop_ && cursor_ + needed > area_.y + area_.height) {
            finishPage();
            startPage();
        }
        rowTop_ = cursor_;
        place(std::move(laid), area_.x + band.at_.x, cursor_ + band.at_.y);
        cursor_ += needed;
        column_ = step;
        atTop_ = false;
        return;
    }
    column_ = 0;
    if (!pageOpen_) startPage();
    else if (!atTop_ && cursor_ + needed + keepWith > area_.y + area_.height) {
        finishPage();
        startPage();
    }
    place(std::move(laid), area_.x + band.at_.x, cursor_ + band.at_.y);
    cursor_ += needed;
    atTop_ = false;
}

// An open group's footer as its last detail saw it: where the flow has come to, or at the group's
// fixed place.
void Report::placeFooter(size_t i) {
    if (!state_[i].open || !groups_[i]->footer_) return;
    const Band& band = *groups_[i]->footer_;
    Laid laid = layOut(band, state_[i].footer.page, &state_[i].footer.held);
    const int y = groups_[i]->footerAt_;
    if (y < 0) {
        flow(std::move(laid), band);
        return;
    }
    if (!pageOpen_) startPage();
    else if (!atTop_ && cursor_ > y) {
        finishPage();
        startPage();
    }
    const int height = laid.height;
    place(std::move(laid), area_.x + band.at_.x, y + band.at_.y);
    cursor_ = std::max(cursor_, y + band.at_.y + height);
    atTop_ = false;
}

void Report::hold(const Band& band, Shot& shot) const {
    shot.page = number_;
    shot.held.resize(band.controls_.size());  // the same controls at every detail: their texts' room kept
    for (size_t k = 0; k < band.controls_.size(); ++k) band.controls_[k]->hold(shot.held[k]);
}

void Report::snapshotFooters() {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i]->footer_) hold(*groups_[i]->footer_, state_[i].footer);
    if (reportFooter_) {
        if (!reportFooterSnap_) reportFooterSnap_ = std::make_unique<Shot>();
        hold(*reportFooter_, *reportFooterSnap_);
    }
}

void Report::print(Band& detail) {
    // Breaks: the outermost group whose value changed; it and every group inside it break.
    size_t broken = groups_.size();
    Work& work = *work_;
    std::vector<std::string>& keys = work.keys;
    keys.resize(groups_.size());
    for (size_t i = 0; i < groups_.size(); ++i) {
        keys[i] = groups_[i]->key_();
        if (broken == groups_.size() && (!state_[i].open || keys[i] != state_[i].key)) broken = i;
    }
    bool pageBefore = false, restart = false;
    for (size_t i = groups_.size(); i-- > broken;) {
        placeFooter(i);
        if (state_[i].open && groups_[i]->pageBefore_) {
            pageBefore = true;
            restart = restart || groups_[i]->restartNumbers_;
        }
        for (auto& t : totals_)
            if (t->reset_ == groups_[i].get()) t->sum_ = Dec(), t->count_ = 0;
    }
    if (pageBefore && pageOpen_ && !atTop_) newPage();
    if (restart) {
        if (pageOpen_) number_ = 1;  // a page with nothing on it yet is the group's first
        else restart_ = true;
    }

    // The detail is laid out with the totals that include it; the headers go with it.
    for (size_t i = broken; i < groups_.size(); ++i) {
        state_[i].key.swap(keys[i]);  // keys[i] is the group's value again at the next detail
        state_[i].open = true;
    }
    for (auto& t : totals_)
        if (t->counts(detail)) t->add(+1);
    Laid& laid = work.detail;
    std::vector<Laid>& headers = work.headers;
    std::vector<char>& headed = work.headed;
    headed.assign(groups_.size(), 0);
    for (size_t i = broken; i < groups_.size(); ++i)
        headed[i] = groups_[i]->header_ && (!groups_[i]->headerShown_ || groups_[i]->headerShown_());
    int headersHeight = 0;
    size_t headerCount = 0;
    auto layOutAll = [&](int pageNumber) {
        layOut(laid, detail, pageNumber);
        headerCount = 0;
        headersHeight = 0;
        for (size_t i = broken; i < groups_.size(); ++i) {
            if (!headed[i]) continue;
            if (headerCount == headers.size()) headers.emplace_back();
            Laid& header = headers[headerCount++];
            layOut(header, *groups_[i]->header_, pageNumber);
            headersHeight += groups_[i]->header_->at_.y + header.height;
        }
    };
    layOutAll(pageOpen_ ? number_ : nextNumber());
    int detailHeight = detail.at_.y + laid.height;
    // A band across that goes beside the one before it needs no more room below.
    const bool beside = detail.across_ && pageOpen_ && column_ > 0 && headerCount == 0 &&
                        column_ + detail.at_.x + detail.at_.width <= area_.width;
    const bool fits = pageOpen_ && (beside || atTop_ || cursor_ + headersHeight + detailHeight <= area_.y + area_.height);
    if (!fits) {
        // The footer of the page being left shows the totals without this detail.
        const bool wasOpen = pageOpen_;
        for (auto& t : totals_)
            if (t->counts(detail)) t->add(-1);
        finishPage();
        startPage();
        for (auto& t : totals_)
            if (t->counts(detail)) t->add(+1);
        if (wasOpen) {
            layOutAll(number_);
            detailHeight = detail.at_.y + laid.height;
        }
    }
    size_t h = 0;
    for (size_t i = broken; i < groups_.size(); ++i)
        if (headed[i]) flow(std::move(headers[h++]), *groups_[i]->header_, detailHeight);
    flow(std::move(laid), detail);
    printedAny_ = true;
    snapshotFooters();
}

void Report::newPage() {
    finishPage();
}

void Report::end() {
    if (printedAny_) {
        for (size_t i = groups_.size(); i-- > 0;) {
            placeFooter(i);
            state_[i].open = false;
        }
        if (reportFooter_ && reportFooterSnap_)
            flow(layOut(*reportFooter_, reportFooterSnap_->page, &reportFooterSnap_->held), *reportFooter_);
    }
    finishPage();
}

void Report::close() { finishPage(); }

Document Report::takeDocument() {
    Document taken = std::move(doc_);
    doc_.title = taken.title;
    doc_.paper = taken.paper;
    doc_.orientation = taken.orientation;
    clear();
    return taken;
}

void Report::clear() {
    doc_.pages.clear();
    pageOpen_ = printedAny_ = false;
    atTop_ = true;
    cursor_ = 0;
    number_ = 0;
    restart_ = false;
    column_ = 0;
    for (auto& s : state_) s = GroupState{};
    for (auto& t : totals_) t->sum_ = Dec(), t->count_ = 0;
    reportFooterSnap_.reset();
}

}  // namespace rv::report
