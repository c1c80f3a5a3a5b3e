/*
 * Runs a spreadsheet import from one window, with the work on the data left to the callbacks of
 * the declaration. The window's entries write straight into one SheetSettings, which the checks,
 * the row loop and the callbacks all read. OK leads through checked() to import(), which opens the
 * workbook, calls begin, then row for each sheet row, then end. The result of import() decides
 * whether the window closes or stays for another try.
 */
#include "data/forms/sheet_import.h"

#include "data/forms/shared.h"
#include "data/integrity/user_files.h"
#include "runtime/base/text.h"
#include "runtime/office/workbook.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvforms {

// A column past the end of the letters, or one whose letters are blank, counts as not mapped, so
// cell() can be asked for it without a check first.
bool SheetRow::mapped(size_t column) const {
    return column < settings_.letters.size() && !rv::clipped(settings_.letters[column]).empty();
}

std::string SheetRow::cell(size_t column) const {
    return mapped(column) ? book_.cell(rv::clipped(settings_.letters[column]), number_) : std::string();
}

namespace {

class SheetImportWindow {
public:
    // The letters get one string per declared column here, before declare() binds an entry to each
    // by index. The vector must keep its size from then on, so a recall callback should change the
    // strings in place.
    explicit SheetImportWindow(const SheetImportDecl& d) : d_(d), w_(d.title) {
        for (const SheetImportDecl::Column& c : d.columns) s_.letters.emplace_back(c.letters);
    }
    void run();

private:
    void declare();
    bool checked();
    // Reads the workbook and runs the rows; true when the window closes.
    bool import();

    const SheetImportDecl& d_;
    rv::ui::Window w_;
    SheetSettings s_;
    long counter_ = 0;
    std::string importText_;
    rv::ui::Control *fileEntry_ = nullptr, *ok_ = nullptr;
    std::vector<rv::ui::Control*> columnEntries_;
};

void SheetImportWindow::declare() {
    auto& top = w_.group("");
    top.field("Antall rader som skal importeres:", s_.count, d_.countPicture);
    top.field("Start i rad:", s_.startRow, d_.startPicture);
    fileEntry_ = &top.field("Filnavn:", s_.file, "@s254");
    auto& map = w_.group(d_.columnsGroup);
    for (size_t i = 0; i < d_.columns.size(); ++i) columnEntries_.push_back(&map.field(d_.columns[i].prompt, s_.letters[i], "@s2"));
    auto& progress = w_.group("").sideBySide();
    progress.textBox(importText_).disable();
    progress.entry(counter_, "@n_7b").disable();
}

// The checks stop at the first refusal, with the focus on the entry concerned. Each column index
// in `required` must be below the number of declared columns, since it indexes both the letters
// and the entries.
bool SheetImportWindow::checked() {
    auto refuse = [&](const std::string& text, rv::ui::Control& focus) {
        rv::ui::message(text, "MELDING", rv::ui::Icon::Exclamation);
        w_.select(focus);
        return false;
    };
    if (rv::clipped(s_.file).empty()) return refuse(" Filnavn må angis", *fileEntry_);
    for (const auto& [column, told] : d_.required)
        if (rv::clipped(s_.letters[column]).empty()) return refuse(told, *columnEntries_[column]);
    if (const std::string why = rvint::fileRefusal(s_.file, rvint::FileUse::Read); !why.empty()) return refuse(why, *fileEntry_);
    return true;
}

bool SheetImportWindow::import() {
    rv::office::Workbook book;
    if (!book.open(s_.file)) {
        if (book.error() == rv::office::WorkbookError::OldFormat)
            rv::ui::message(" Arbeidsboken er lagret i det gamle Excel-formatet (.xls).| Lagre den som Excel-arbeidsbok (.xlsx) og velg den på nytt.",
                            "MELDING", rv::ui::Icon::Exclamation);
        else
            rv::ui::message(" Arbeidsboken kan ikke leses:| " + s_.file, "MELDING", rv::ui::Icon::Exclamation);
        w_.select(*fileEntry_);
        return false;
    }
    // begin is asked before OK is disabled and the progress text set, so a refusal here has
    // nothing to undo.
    if (d_.begin && !d_.begin(s_)) return false;
    ok_->disable();
    importText_ = "Importerer rad:";
    {
        // The block ends the busy cursor before the end callback runs.
        rv::ui::BusyCursor busy;
        // The count is a number of rows, not a last row: start 2 and count 3 give rows 2, 3 and 4.
        // With a count of 0 no row is read, but end is still called.
        for (long row = s_.startRow; row < s_.startRow + s_.count; ++row) {
            counter_ = row;
            w_.display();
            if (d_.row && !d_.row(SheetRow(book, s_, row))) break;
        }
    }
    // Without an end callback the window closes, also when a row stopped the run. When end gives
    // false, the button, text and counter go back to their state before the run.
    if (!d_.end || d_.end(s_)) return true;
    ok_->enable();
    importText_.clear();
    counter_ = 0;
    return false;
}

void SheetImportWindow::run() {
    declare();
    auto& buttons = w_.group("").sideBySide();
    // Null when there is no recall callback, which is why the event loop tests the pointer before
    // using it.
    rv::ui::Control* previous = d_.recall ? &buttons.button("Forrige &oppsett") : nullptr;
    auto& browse = buttons.button("...");
    ok_ = &buttons.button("OK").isDefault();
    auto& cancel = buttons.button(d_.cancelText);
    w_.open();
    for (const rv::ui::Event& e : w_.events()) {
        if (previous && e.accepted(*previous)) {
            d_.recall(s_);
        } else if (e.accepted(browse)) {
            if (auto chosen = chooseFileOrFolder(s_.file, d_.filter, false, "Velg mappe")) s_.file = *chosen;
        } else if (e.accepted(*ok_)) {
            // import() runs only when the checks pass; if either gives false, the loop goes on
            // with the entries as they were.
            if (checked() && import()) w_.close();
        } else if (e.accepted(cancel)) {
            w_.close();
        }
    }
}

}  // namespace

// The window keeps a reference to `decl`, which is enough because run() returns before this call
// ends.
void runSheetImport(const SheetImportDecl& decl) {
    SheetImportWindow w(decl);
    w.run();
}

}  // namespace rvforms
