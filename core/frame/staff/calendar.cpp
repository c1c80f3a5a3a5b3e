// The date picker: one month as a grid of day cells, moved by keys and two spin boxes.

#include <array>
#include <string>

#include "core/frame/staff/staff.h"
#include "runtime/base/dates.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvframe {

using namespace rv::ui;

namespace {

constexpr int kCells = 37;  // five weeks and two days: a 31-day month that begins on a Sunday
constexpr int kFirstYear = 1801, kLastYear = 2099;
constexpr int kNavy = 0x000080, kRed = 0xFF0000;
// The cell of the start date stands out (sunken) until the month changes.
constexpr int kMarkedBackground = 0xC0C0C0;

// Each name ends in a space because draw appends the year directly, giving "Mai 2024".
const std::array<const char*, 12> kMonthNames{"Januar ", "Februar ", "Mars ", "April ", "Mai ", "Juni ",
                                              "Juli ", "August ", "September ", "Oktober ", "November ", "Desember "};

// One run of the picker. days_ holds the day number behind each cell, 0 for a cell outside the
// month, and run uses it to turn a clicked cell back into a date.
class Calendar {
public:
    explicit Calendar(int32_t start) : start_(start == 0 ? rv::today() : start) {
        month_ = rv::monthOf(start_);
        year_ = rv::yearOf(start_);
    }
    int32_t run();
    bool picked() const { return picked_; }  // a day was clicked (not left with Esc)

private:
    int32_t start_;
    bool picked_ = false;
    int month_ = 1, year_ = 1801;
    std::array<Button*, kCells> cells_{};
    std::array<int, kCells> days_{};
    int offset_ = 0;

    void draw(Window& w);
    void step(int months) {
        month_ += months;
        wrapMonth();
    }
    // Carries a month outside 1 to 12 into the year: month 0 of 2024 becomes month 12 of 2023, and
    // month 13 becomes month 1 of 2025. It must run before draw, which indexes kMonthNames with
    // the month.
    void wrapMonth() {
        while (month_ < 1) month_ += 12, --year_;
        while (month_ > 12) month_ -= 12, ++year_;
    }
};

// The year is pulled back into range before the title and the grid are built from it; the month is
// left as it is.
void Calendar::draw(Window& w) {
    if (year_ < kFirstYear) {
        year_ = kFirstYear;
        message("You cannot use the calendar for\r\ndates before the year 1801", "Date Out Of Range", Icon::Information);
    } else if (year_ > kLastYear) {
        year_ = kLastYear;
        message("You cannot use the calendar for\r\ndates after the year 2099", "Date Out Of Range", Icon::Information);
    }
    w.setTitle(kMonthNames[month_ - 1] + std::to_string(year_));
    const int length = rv::daysInMonth(month_, year_);
    // A month that begins on a Sunday gives (0 + 6) % 7 = 6, so day 1 lands in cell 6 and day 31
    // in cell 36, the last one.
    offset_ = (rv::weekdayOf(rv::makeDate(1, month_, year_)) + 6) % 7;  // Monday 0 .. Sunday 6
    for (int k = 0; k < kCells; ++k) {
        const int day = k - offset_ + 1;
        days_[k] = day >= 1 && day <= length ? day : 0;
        cells_[k]->setText(days_[k] ? std::to_string(days_[k]) : std::string());
        cells_[k]->setColors(kNoColor, kNoColor);
    }
}

int32_t Calendar::run() {
    Window w("");
    w.setSize(121, 80);
    static const char* const heads[] = {"Ma", "Ti", "On", "To", "Fr", "Lø", "Sø"};
    for (int d = 0; d < 7; ++d) w.prompt(heads[d]).setColors(d < 5 ? kNavy : kRed);
    for (int k = 0; k < kCells; ++k) cells_[k] = &w.button("");
    w.prompt("Måned");
    // The limits reach one step past each end of the year, so that stepping on from 12 gives 13
    // and wrapMonth rolls over to the next January.
    auto& month = w.spin(month_, "@n_2", rv::Dec(0), rv::Dec(13));
    w.prompt("År");
    auto& year = w.spin(year_, "@n_4", rv::Dec(0), rv::Dec(9999));
    // The first draw comes before the marking because it fills days_ and resets the cell colours.
    draw(w);
    for (int k = 0; k < kCells; ++k)
        if (days_[k] == rv::dayOf(start_)) cells_[k]->setColors(kNoColor, kMarkedBackground);
    w.open();
    int32_t chosen = start_;
    for (const Event& e : w.events()) {
        Control* c = e.control();
        if (e.is(EventKind::AlertKey)) {
            switch (e.number()) {
                case key::Left:
                case key::Up: step(-1); break;
                case key::Right:
                case key::Down: step(1); break;
                case key::PageUp: --year_; break;
                case key::PageDown: ++year_; break;
                case key::Escape:
                // Skips the redraw below, since the window is closing.
                case key::RightClick: w.close(); continue;
                default: continue;
            }
            draw(w);
        } else if (e.accepted(month) || e.newSelection(month)) {
            wrapMonth();
            draw(w);
        } else if (e.accepted(year) || e.newSelection(year)) {
            draw(w);
        } else if (e.is(EventKind::Accepted) && c) {
            for (int k = 0; k < kCells; ++k)
                if (c == cells_[k] && days_[k] != 0) {
                    chosen = rv::makeDate(days_[k], month_, year_);
                    picked_ = true;
                    w.close();
                }
        }
    }
    return chosen;
}

}  // namespace

// Leaving with Esc returns the start date, which is today when 0 was passed.
int32_t CALENDAR(int32_t start) {
    Calendar c(start);
    return c.run();
}

// Unlike CALENDAR, leaving without a click gives back the argument itself, so an empty date of 0
// stays 0 instead of becoming today.
int32_t KALENDER(int32_t date) {
    Calendar c(date);
    const int32_t chosen = c.run();
    return c.picked() ? chosen : date;
}

}  // namespace rvframe
