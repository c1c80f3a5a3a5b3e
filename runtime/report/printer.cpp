/*
 * Keeps the process's current print service and implements two: one that prints through a QPrinter
 * and its dialog, and one that stores jobs in memory. In both, choosing a printer leaves state
 * behind for the next print, guarded by a mutex. The Qt service sets the page layout before the
 * dialog and again before painting, then paints the pages that lie in the chosen range.
 */
#include "runtime/report/printer.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QThread>

#include <atomic>
#include <future>

#include "runtime/base/runtime_lock.h"
#include "runtime/report/render_qt.h"

namespace rv::report {

namespace {
std::atomic<PrintService*> current{nullptr};
}

// Only the address is stored, so the service must live until another one, or nullptr, is set.
void setPrintService(PrintService* service) { current = service; }

PrintService& printService() {
    if (PrintService* s = current.load()) return *s;
    static QtPrintService qt;
    return qt;
}

// ---- Qt ----

struct QtPrintService::Impl {
    std::mutex m;
    std::unique_ptr<QPrinter> printer;
    std::string pdf;

    // Creates the QPrinter at first use, so pdf has to be set before that to take effect. Callers
    // hold m.
    QPrinter& get() {
        if (!printer) {
            printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            if (!pdf.empty()) {
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(QString::fromStdString(pdf));
            }
        }
        return *printer;
    }
    void fit(const Document& doc) {
        QPrinter& p = get();
        // Full page and zero margins put the painter's origin at the paper's corner, from which
        // item positions are counted.
        p.setFullPage(true);
        p.setPageLayout(QPageLayout(qtPageSize(doc),
                                    doc.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0)));
        p.setDocName(QString::fromStdString(doc.title));
    }
};

QtPrintService::QtPrintService() : d_(std::make_unique<Impl>()) {}
QtPrintService::QtPrintService(std::string pdfFile) : d_(std::make_unique<Impl>()) { d_->pdf = std::move(pdfFile); }
QtPrintService::~QtPrintService() = default;

bool QtPrintService::choosePrinter(const Document& doc, const std::string& caption) {
    std::lock_guard lock(d_->m);
    d_->fit(doc);
    if (!d_->pdf.empty()) return true;
    QPrinter* printer = &d_->get();
    const int pages = static_cast<int>(doc.pages.size());
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    const QString title = QString::fromStdString(caption);
    if (QThread::currentThread() == app->thread()) {
        QPrintDialog dialog(printer);
        dialog.setMinMax(1, pages);
        if (!title.isEmpty()) dialog.setWindowTitle(title);
        return dialog.exec() == QDialog::Accepted;
    }
    // On the GUI thread without a nested event loop; this thread waits without the runtime lock.
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = done->get_future();
    // The queued call returns at once and the dialog answers later through finished, so the
    // lambdas capture by value and share ownership of the promise.
    QMetaObject::invokeMethod(
        app,
        [printer, pages, done, title] {
            auto* dialog = new QPrintDialog(printer);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setMinMax(1, pages);
            if (!title.isEmpty()) dialog->setWindowTitle(title);
            QObject::connect(dialog, &QDialog::finished, [done](int result) { done->set_value(result == QDialog::Accepted); });
            dialog->open();
        },
        Qt::QueuedConnection);
    // Destroyed after get() has delivered the answer; m stays locked through the whole wait.
    RuntimeLock::Yield waiting;
    return answer.get();
}

bool QtPrintService::print(const Document& doc) {
    std::lock_guard lock(d_->m);
    QPrinter& printer = d_->get();
    const int from = printer.fromPage(), to = printer.toPage();
    d_->fit(doc);
    QPainter p;
    if (!p.begin(&printer)) return false;
    p.setRenderHint(QPainter::Antialiasing);
    bool first = true;
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        // A from of 0 means no range, a to of 0 no upper end. With 2 to 3 of five pages, page 1 is
        // skipped, 2 goes on the sheet begin() opened, 3 calls newPage() first, and 4 and 5 are
        // skipped.
        if (from > 0 && (n < from || (to > 0 && n > to))) continue;
        if (!first && !printer.newPage()) return false;
        first = false;
        paintPage(p, doc.pages[i], printer.resolution());
    }
    return p.end();
}

void QtPrintService::usePrinter(const std::string& printer) {
    std::lock_guard lock(d_->m);
    if (d_->pdf.empty()) d_->get().setPrinterName(QString::fromStdString(printer));
}

std::string QtPrintService::printerName() const {
    std::lock_guard lock(d_->m);
    if (!d_->pdf.empty()) return d_->pdf;
    // Constness does not reach through the unique_ptr, so asking for the name may create the
    // printer.
    return d_->get().printerName().toStdString();
}

// ---- recording ----

void RecordingPrintService::answerDialog(bool print, std::string printer) {
    std::lock_guard lock(m_);
    answer_ = print;
    offered_ = std::move(printer);
}

bool RecordingPrintService::choosePrinter(const Document&, const std::string& caption) {
    std::lock_guard lock(m_);
    ++dialogs_;
    caption_ = caption;
    // A cancelled dialog keeps the printer chosen earlier.
    if (answer_) chosen_ = offered_;
    return answer_;
}

// Takes no lock itself: printPages locks m_, and a std::mutex must not be locked twice by one
// thread.
bool RecordingPrintService::print(const Document& doc) { return printPages(Document(doc)); }

bool RecordingPrintService::printPages(Document&& doc) {
    std::lock_guard lock(m_);
    // Braced initialisers are evaluated left to right, so the title is copied before doc is moved.
    // The texts stay empty here.
    jobs_.push_back(Job{chosen_, doc.title, {}, std::move(doc)});
    return true;
}

std::vector<RecordingPrintService::Job> RecordingPrintService::jobs() const {
    std::lock_guard lock(m_);
    // The texts are filled into a copy, so a second call does not append them again.
    std::vector<Job> jobs = jobs_;
    for (Job& job : jobs)
        for (const Page& p : job.document.pages) job.pages.push_back(p.texts());
    return jobs;
}

std::string RecordingPrintService::currentPrinter() const {
    std::lock_guard lock(m_);
    return chosen_;
}

void RecordingPrintService::usePrinter(const std::string& printer) {
    std::lock_guard lock(m_);
    chosen_ = printer;
}

std::string RecordingPrintService::lastCaption() const {
    std::lock_guard lock(m_);
    return caption_;
}

int RecordingPrintService::dialogs() const {
    std::lock_guard lock(m_);
    return dialogs_;
}

}  // namespace rv::report
