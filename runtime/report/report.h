#pragma once
// Reports: declared by their bands, filled one record at a time, laid out into pages (page.h).
//
//   Report r(kA4);
//   r.font({"Arial", 10}).area({323, 1125, 7646, 9844});
//   auto& head = r.pageHeader({323, 208, 7646, 698});
//   head.field(title, "@s50", {0, 21, 3760, 219}).bold();
//   auto& kunde = r.group(LIN.KUNDE);                     // groups from the outermost in
//   kunde.header(250).field(LIN.KUNDE, "@n6", {0, 0, 600, 200});
//   auto& sum = r.sum(LIN.BELOP, &kunde);                 // reset at each break of `kunde`
//   kunde.footer(250).total(sum, "@n-12.2", {5000, 0, 1000, 200}).right();
//   auto& line = r.detail(200);
//   line.field(LIN.TEKST, "@s40", {0, 0, 4000, 200});
//   r.pageFooter({323, 11031, 7646, 219}).pageNumber({5250, 30, 700, 135}).size(8);
//   for (each record) r.print(line);                      // the buffers hold the record
//   r.end();
//   const Document& pages = r.document();
//
// Controls show their variables as they are when their band is placed: page headers when a page
// starts, page footers when it ends, details and group headers when printed. A group footer shows
// what its group's last detail saw, totals included, although the buffers hold the next group's
// first record when the break is noticed. Sizes and positions are in thousandths of an inch; a
// band's positions are relative to the band.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/base/decimal.h"
#include "runtime/base/picture.h"
#include "runtime/report/page.h"
#include "runtime/ui/binding.h"

namespace rv::report {

namespace detail {
class TextMeasure;
}
class Report;
class Band;
class Total;

// Font attributes a band or a control changes; the rest it takes from the band, then the report.
struct FontChange {
    std::string name;
    int size = 0;
    int bold = -1, italic = -1, underline = -1, strikeOut = -1;  // -1 unchanged, 0 off, 1 on
    int color = -2;              // -2 unchanged
    Font over(Font base) const;
};

class Control {
public:
    enum class Kind { Field, Label, Line, Box, Image, PageNumber, Total };

    Control(Band& band, Kind kind, Rect at) : band_(band), kind_(kind), at_(at) {}
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Kind kind() const { return kind_; }
    const Rect& at() const { return at_; }

    Control& font(std::string name, int size = 0);
    Control& size(int points);
    Control& bold(bool on = true);
    Control& italic(bool on = true);
    Control& underline(bool on = true);
    // Struck through; like hide, changeable while the report runs (read when the band is placed).
    Control& strikeOut(bool on = true);
    Control& color(int rgb);            // text and line colour; for a box the border (kNoColor none)
    Control& fill(int rgb);             // a box's fill
    Control& lineWidth(int thousandths);
    Control& align(Align a);
    Control& right() { return align(Align::Right); }
    Control& center() { return align(Align::Center); }
    // A text wrapped into its box at word breaks; the box takes the lines' height (at most its own)
    // and the band grows to hold it.
    Control& multiline(bool on = true);
    // Changeable while the report runs: read when the band is placed.
    Control& hide(bool on = true);
    Control& unhide() { return hide(false); }
    bool hidden() const { return hidden_; }
    Control& setText(std::string text);  // a label's text, an image's file
    Control& setPicture(std::string picture);

    // What the control shows now (fields, labels, totals; page numbers on page `page`).
    std::string shown(int page = 0) const;
    // The same into `text`, its room reused.
    void show(std::string& text, int page = 0) const;

private:
    friend class Band;
    friend class Report;
    // What a footer's control holds as a detail leaves it, read when the footer is placed: its
    // value unformatted and what may change while the report runs.
    struct Held {
        Dec number;
        std::string text;
        bool hidden = false;
        int strikeOut = -1, color = -2;
    };
    void hold(Held& held) const;
    void show(const Held& held, std::string& text, int page) const;
    Band& band_;
    Kind kind_;
    Rect at_;
    FontChange font_;
    int color_ = -2, fill_ = kNoColor, lineWidth_ = 10;
    Align align_ = Align::Left;
    bool multiline_ = false, hidden_ = false;
    std::string text_, picture_;
    DisplayPicture shownBy_;  // picture_ read once, again whenever it is set (setShownBy)
    ui::Binding value_;
    const Total* total_ = nullptr;
    // A field's last value shown through its picture and what it showed: the next detail of the
    // same value (a rate, a person's initials) is not formatted again.
    struct Shown {
        bool set = false, numeric = false;
        Dec number;
        std::string text, shown;
        std::string room;  // a text value converted from its field's bytes (Binding::textView)
    };
    mutable Shown last_;
    // The font a text of the control is laid out in, resolved from the band's and the report's
    // once, again when a font of one of them has changed since (Report::fontStamp_).
    mutable Font laidFont_;
    mutable unsigned fontStamp_ = 0;
    void fontChanged();
    void setShownBy(std::string picture);
    // A field's text now, through its picture into `last_` unless it holds the same value.
    const std::string& shownField() const;
};

class Band {
public:
    enum class Kind { PageHeader, PageFooter, Form, Detail, GroupHeader, GroupFooter, ReportFooter };

    Band(Report& report, Kind kind, Rect at) : report_(report), kind_(kind), at_(at) {}
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    Kind kind() const { return kind_; }
    const Rect& at() const { return at_; }

    // A variable (record field, global, local) through a display picture ("" shows it plainly).
    template <class T>
    Control& field(T& variable, std::string picture, Rect at) { return addValue(ui::bindTo(variable), std::move(picture), at); }
    // A value computed when the band is placed.
    Control& computed(std::function<std::string()> text, Rect at);
    Control& computedNumber(std::function<Dec()> number, std::string picture, Rect at);
    Control& label(std::string text, Rect at);
    Control& line(Rect at);  // from (x, y) to (x + width, y + height)
    Control& box(Rect at);   // black border, no fill until told
    Control& image(std::string file, Rect at);
    // The page number: "Side n", or the number through a picture ("@N_4.0", "@pSide <<<#p").
    Control& pageNumber(Rect at, std::string picture = {});
    Control& total(const Total& total, std::string picture, Rect at);

    Band& font(std::string name, int size = 0);
    Band& size(int points);
    Band& bold(bool on = true);
    Band& italic(bool on = true);
    Band& color(int rgb);
    // A detail of a set width (labels): printed beside the one before it while the row fits in the
    // report's area, then at the start of a new row below. Its x is the offset of each from the last.
    Band& across(bool on = true) {
        across_ = on;
        return *this;
    }

    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
    Report& report() const { return report_; }

private:
    friend class Control;
    friend class Report;
    Control& addValue(ui::Binding value, std::string picture, Rect at);
    Control& add(Control::Kind kind, Rect at);

    Report& report_;
    Kind kind_;
    Rect at_;  // page bands: on the page; flowing bands: x and y offsets and the height
    FontChange font_;
    mutable Font laidFont_;  // as Control::laidFont_
    mutable unsigned fontStamp_ = 0;
    bool across_ = false;
    std::vector<std::unique_ptr<Control>> controls_;
};

// A break: when its value changes between two details, the footers of it and of the groups inside
// it print (innermost first), then the headers (outermost first).
class Group {
public:
    Group(Report& report, std::function<std::string()> key) : report_(report), key_(std::move(key)) {}
    Band& header(int height) { return header(Rect{0, 0, 0, height}); }
    Band& header(Rect at);
    Band& footer(int height) { return footer(Rect{0, 0, 0, height}); }
    Band& footer(Rect at);
    // Each group after the first starts on a new page.
    Group& pageBefore(bool on = true) {
        pageBefore_ = on;
        return *this;
    }
    // With pageBefore: the page numbers start again at 1 on the page the next group starts.
    Group& restartPageNumbers(bool on = true) {
        restartNumbers_ = on;
        return *this;
    }
    // The footer goes at a fixed place of the group's last page: `y` from the top of the page.
    // A group whose bands already reach below it ends its page first and has the footer at `y` of
    // the next one.
    Group& footerAt(int y) {
        footerAt_ = y;
        return *this;
    }
    // The header prints at a break only when this answers true then (a level the record lacks).
    Group& headerWhen(std::function<bool()> shown) {
        headerShown_ = std::move(shown);
        return *this;
    }

private:
    friend class Report;
    Report& report_;
    std::function<std::string()> key_;
    std::unique_ptr<Band> header_, footer_;
    bool pageBefore_ = false, restartNumbers_ = false;
    int footerAt_ = -1;
    std::function<bool()> headerShown_;
};

// A running total over the details printed, reset at each break of its group (never, for the report).
class Total {
public:
    enum class Kind { Sum, Count, Average };
    Total(Kind kind, ui::Binding value, const Group* reset) : kind_(kind), value_(std::move(value)), reset_(reset) {}

    // Counts only these details (by default every detail).
    Total& onlyOn(const Band& detail) {
        only_.push_back(&detail);
        return *this;
    }
    Dec value() const;
    int64_t count() const { return count_; }

private:
    friend class Report;
    bool counts(const Band& detail) const;
    void add(int sign);
    Kind kind_;
    ui::Binding value_;
    const Group* reset_;
    std::vector<const Band*> only_;
    Dec sum_;
    int64_t count_ = 0;
};

class Report {
public:
    explicit Report(Paper paper = kA4, Orientation orientation = Orientation::Portrait);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    Report& title(std::string title);
    Report& font(Font font);
    const Font& font() const { return font_; }
    // Where details and group bands flow on each page.
    Report& area(Rect at);

    Band& pageHeader(Rect at);
    Band& pageFooter(Rect at);
    Band& form(Rect at);  // drawn on every page first, under everything else
    Band& detail(int height) { return detail(Rect{0, 0, 0, height}); }
    Band& detail(Rect at);
    Band& reportFooter(int height);  // after the last group footers, at the end

    template <class T>
    Group& group(T& breakVariable) {
        ui::Binding b = ui::bindTo(breakVariable);
        return group([b] { return b.asText(); });
    }
    Group& group(std::function<std::string()> key);

    template <class T>
    Total& sum(T& variable, const Group* reset = nullptr) { return addTotal(Total::Kind::Sum, ui::bindTo(variable), reset); }
    template <class T>
    Total& average(T& variable, const Group* reset = nullptr) { return addTotal(Total::Kind::Average, ui::bindTo(variable), reset); }
    Total& count(const Group* reset = nullptr) { return addTotal(Total::Kind::Count, {}, reset); }

    // Running: prints a detail (group breaks and page overflow first); ends the page so the next
    // band starts a new one; end() prints the open groups' footers and the report footer and ends
    // the last page; close() only ends the page (a run that was stopped).
    void print(Band& detail);
    void newPage();
    void end();
    void close();

    bool started() const { return pageOpen_ || !doc_.pages.empty(); }
    int page() const { return static_cast<int>(doc_.pages.size()); }  // the page being filled
    // The number the page being filled prints (page() unless a group starts the numbers again).
    int pageNumber() const { return number_; }
    const Document& document() const { return doc_; }
    // The pages, taken out of the report: it has none after, as after clear().
    Document takeDocument();
    // Starts over: no pages, totals and breaks as before the first detail.
    void clear();

private:
    friend class Control;
    friend class Band;
    struct Laid;
    struct GroupState;
    struct Work;
    Total& addTotal(Total::Kind kind, ui::Binding value, const Group* reset);
    struct Shot;
    // The band's items; with `held`, each control as a detail left it (Control::hold).
    Laid layOut(const Band& band, int page, const std::vector<Control::Held>* held = nullptr) const;
    // The same into `laid`, whose room is kept from the band before.
    void layOut(Laid& laid, const Band& band, int page, const std::vector<Control::Held>* held = nullptr) const;
    const Font& laidFont(const Band& band) const;
    const Font& laidFont(const Control& control) const;
    void hold(const Band& band, Shot& shot) const;
    void place(const Laid& laid, int x, int y);
    void place(Laid&& laid, int x, int y);
    void startPage();
    void finishPage();
    void flow(Laid&& laid, const Band& band, int keepWith = 0);
    void placeFooter(size_t group);
    int nextNumber() const { return restart_ ? 1 : number_ + 1; }
    void snapshotFooters();

    Document doc_;
    Font font_;
    Rect area_;
    std::unique_ptr<Band> pageHeader_, pageFooter_, form_, reportFooter_;
    std::vector<std::unique_ptr<Band>> details_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::vector<std::unique_ptr<Total>> totals_;
    std::vector<GroupState> state_;
    std::unique_ptr<Shot> reportFooterSnap_;
    std::unique_ptr<detail::TextMeasure> measure_;  // the fonts and words measured, kept for the run
    std::unique_ptr<Work> work_;  // what a detail's printing needs each time, its room kept for the next
    unsigned fontStamp_ = 1;      // counts the changes of any band's or control's font (Control::laidFont_)
    size_t pageItems_ = 0;        // the most items a page has had: the room a new page starts with
    bool pageOpen_ = false, printedAny_ = false;
    int cursor_ = 0;
    bool atTop_ = true;
    int number_ = 0;         // the printed number of the page being filled
    bool restart_ = false;   // the next page is numbered 1
    int column_ = 0, rowTop_ = 0;  // bands across: where the next of the row goes, and its row's top
};

}  // namespace rv::report
