#pragma once
// Printing: the seam between the reports and the printers. Procedures print through the process's
// print service; the program uses Qt's (the printer dialog over CUPS); tests put in a recording one.
//
//   RecordingPrintService printed;        // in a test
//   setPrintService(&printed);
//   ... the user presses "Skriv ut" in the preview ...
//   EXPECT_EQ(printed.jobs().size(), 1u);
//   setPrintService(nullptr);

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/report/page.h"

namespace rv::report {

class PrintService {
public:
    virtual ~PrintService() = default;
    // The printer dialog (titled `caption` when one is given): the user chooses the printer (and
    // copies) the next print() uses; false when the user cancels. Called from a procedure thread.
    virtual bool choosePrinter(const Document& doc, const std::string& caption = {}) = 0;
    // Prints every page on the chosen printer (the system's default until one is chosen); false
    // when printing failed.
    virtual bool print(const Document& doc) = 0;
    // As print(), the pages handed over by a caller that needs them no more: a service that keeps
    // what it prints (the recording one) takes them instead of a copy. When it returns false they
    // are left as they were.
    virtual bool printPages(Document&& doc) { return print(doc); }
    // The printer the next print() uses, and the way back to it after a print-out that let the
    // user choose another for itself alone.
    virtual std::string currentPrinter() const = 0;
    virtual void usePrinter(const std::string& printer) = 0;
};

// The process's print service; nullptr restores the Qt one.
void setPrintService(PrintService* service);
PrintService& printService();

// Qt PrintSupport: QPrintDialog on the GUI thread (the procedure thread gives up the runtime lock
// while it waits), QPrinter for the pages. Needs a QApplication (qt_app.h).
class QtPrintService : public PrintService {
public:
    QtPrintService();
    // Prints into a PDF file instead of a printer, and chooses without a dialog.
    explicit QtPrintService(std::string pdfFile);
    ~QtPrintService() override;
    bool choosePrinter(const Document& doc, const std::string& caption = {}) override;
    bool print(const Document& doc) override;
    std::string currentPrinter() const override { return printerName(); }
    void usePrinter(const std::string& printer) override;
    std::string printerName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Keeps what would have been printed: the printer and the texts of every page of each job.
class RecordingPrintService : public PrintService {
public:
    struct Job {
        std::string printer;
        std::string title;
        std::vector<std::vector<std::string>> pages;  // the texts of each page
        Document document;                             // the pages as printed, items and all
    };
    // What the printer dialog answers, and the printer it chooses.
    void answerDialog(bool print, std::string printer = "Skriver 1");
    bool choosePrinter(const Document& doc, const std::string& caption = {}) override;
    bool print(const Document& doc) override;
    bool printPages(Document&& doc) override;  // kept as they come, without a copy
    std::string currentPrinter() const override;
    void usePrinter(const std::string& printer) override;

    std::vector<Job> jobs() const;
    int dialogs() const;
    std::string lastCaption() const;  // the title of the last printer dialog

private:
    mutable std::mutex m_;
    bool answer_ = true;
    std::string offered_ = "Skriver 1", chosen_ = "Standard";
    int dialogs_ = 0;
    std::string caption_;
    std::vector<Job> jobs_;  // each with its document; the pages' texts are read from it by jobs()
};

}  // namespace rv::report
