// The page model drawn: PDF files read back with poppler's pdftotext, page pictures, fonts, and
// printing through Qt's printer into a PDF file.
#include "runtime/report/render.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/report/render_qt.h"
#include "runtime/report/tests/pdf_text.h"
#include "runtime/report/tests/sample_report.h"

namespace rv::report {
namespace {

namespace fs = std::filesystem;

class Output : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ensureQtApplication());
        dir_ = fs::temp_directory_path() / ("rv-report-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

using testing::output;
using testing::pdfPages;

// Every text of the page model is found on its page of the PDF, in reading order.
void expectSameTexts(const Document& doc, const std::vector<std::string>& pdf) {
    ASSERT_EQ(pdf.size(), doc.pages.size());
    for (const Page& page : doc.pages) {
        const std::string& text = pdf[page.number - 1];
        for (std::string t : page.texts()) {
            t.erase(0, t.find_first_not_of(' '));
            if (t.empty()) continue;
            EXPECT_NE(text.find(t), std::string::npos) << "page " << page.number << ": " << t;
        }
        // ... and no page number of another page.
        for (const Page& other : doc.pages) {
            if (other.number == page.number) continue;
            EXPECT_EQ(text.find("Side " + std::to_string(other.number) + "\n"), std::string::npos) << page.number;
        }
    }
}

Document salesDocument() {
    samples::SalesReport s;
    for (const auto& row : samples::saleRows(2, 3, 15)) s.print(row);
    s.report.end();
    return s.report.document();
}

TEST_F(Output, PdfReadsBackWithTheTextsOfThePageModel) {
    const Document doc = salesDocument();
    ASSERT_GE(doc.pages.size(), 3u);
    ASSERT_TRUE(writePdf(doc, file("salg.pdf")));
    expectSameTexts(doc, pdfPages(file("salg.pdf")));
}

TEST_F(Output, PrintingThroughQtPrinterIntoAPdfFile) {
    const Document doc = salesDocument();
    QtPrintService printer(file("utskrift.pdf"));
    ASSERT_TRUE(printer.choosePrinter(doc));
    ASSERT_TRUE(printer.print(doc));
    expectSameTexts(doc, pdfPages(file("utskrift.pdf")));
}

TEST_F(Output, PagePictureShowsBoxesLinesAndTextAtItsScale) {
    Document doc;
    doc.pages.push_back(Page{1, {}});
    auto& items = doc.pages[0].items;
    items.push_back(Item{Item::Kind::Box, {1000, 1000, 2000, 1000}, "", {}, Align::Left, kNoColor, 0xc0c0c0});
    items.push_back(Item{Item::Kind::Line, {1000, 3000, 4000, 0}, "", {}, Align::Left, 0x000000, kNoColor, 20});
    items.push_back(Item{Item::Kind::Text, {1000, 4000, 0, 0}, "Ærlig talt", {"Arial", 24, true}});
    ASSERT_TRUE(writePng(doc, 0, file("side.png"), 100));
    QImage img(QString::fromStdString(file("side.png")));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), 827);   // 8.268 inches at 100 dpi
    EXPECT_EQ(img.height(), 1169);
    EXPECT_EQ(img.pixelColor(200, 150).rgb() & 0xffffff, 0xc0c0c0u);  // inside the box
    EXPECT_EQ(img.pixelColor(50, 50).rgb() & 0xffffff, 0xffffffu);
    EXPECT_LT(img.pixelColor(300, 300).lightness(), 100);              // on the line
    int dark = 0;
    for (int x = 100; x < 300; ++x)
        for (int y = 400; y < 440; ++y) dark += img.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(dark, 200) << "the text is drawn";
    EXPECT_FALSE(writePng(doc, 1, file("ingen.png")));
}

// A page of greys is written as a grey picture, one of colours as a coloured one: either way the
// pixels read back are those drawn, fast or not.
TEST_F(Output, APagePictureReadsBackAsDrawnInGreyOrInColour) {
    for (const int text : {0x000000, 0x2060c0}) {
        Document doc;
        doc.pages.push_back(Page{1, {}});
        auto& items = doc.pages[0].items;
        items.push_back(Item{Item::Kind::Box, {1000, 1000, 2000, 1000}, "", {}, Align::Left, kNoColor, 0xc0c0c0});
        Font f{"Arial", 24, true};
        f.color = text;
        items.push_back(Item{Item::Kind::Text, {1000, 4000, 0, 0}, "Ærlig talt", f});
        QImage drawn(827, 1169, QImage::Format_RGB32);  // as writePng draws it: 100 dpi
        drawn.setDotsPerMeterX(3937);
        drawn.setDotsPerMeterY(3937);
        drawn.fill(Qt::white);
        {
            QPainter p(&drawn);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            paintPage(p, doc.pages[0], 100);
        }
        for (const bool fast : {false, true}) {
            SCOPED_TRACE(std::to_string(text) + (fast ? " fast" : ""));
            ASSERT_TRUE(writePng(doc, 0, file("side.png"), 100, fast));
            const QImage img(QString::fromStdString(file("side.png")));
            EXPECT_EQ(img.isGrayscale(), text == 0);
            EXPECT_EQ(img.convertToFormat(QImage::Format_RGB32), drawn);
        }
    }
}

// The longest run of dark pixels in one row of the picture between rows `top` and `bottom`.
int longestDarkRun(const QImage& img, int top, int bottom) {
    int best = 0;
    for (int y = top; y < bottom && y < img.height(); ++y)
        for (int x = 0, run = 0; x < img.width(); ++x) {
            run = img.pixelColor(x, y).lightness() < 128 ? run + 1 : 0;
            best = std::max(best, run);
        }
    return best;
}

// Struck-through text: one line through the text, across its gaps, drawn alike in the page
// picture (the preview's), the PDF and the pages a printer gets; the plain text beside it has none.
TEST_F(Output, StruckThroughTextIsDrawnInThePicturePdfAndPrint) {
    Document doc;
    doc.pages.push_back(Page{1, {}});
    Font struck{"Arial", 24};
    struck.strikeOut = true;
    doc.pages[0].items.push_back(Item{Item::Kind::Text, {1000, 1000, 0, 0}, "1 1 1 1", struck});
    doc.pages[0].items.push_back(Item{Item::Kind::Text, {1000, 3000, 0, 0}, "1 1 1 1", {"Arial", 24}});
    ASSERT_TRUE(writePng(doc, 0, file("side.png"), 100));
    ASSERT_TRUE(writePdf(doc, file("side.pdf")));
    QtPrintService printer(file("utskrift.pdf"));
    ASSERT_TRUE(printer.choosePrinter(doc));
    ASSERT_TRUE(printer.print(doc));
    for (const char* pdf : {"side", "utskrift"})
        output("pdftoppm -r 100 -png -singlefile '" + file(std::string(pdf) + ".pdf") + "' '" + file(pdf) + "-bilde'");
    for (const char* picture : {"side.png", "side-bilde.png", "utskrift-bilde.png"}) {
        SCOPED_TRACE(picture);
        const QImage img(QString::fromStdString(file(picture)));
        ASSERT_FALSE(img.isNull());
        EXPECT_GT(longestDarkRun(img, 100, 140), 60) << "a line through the struck text";
        EXPECT_LT(longestDarkRun(img, 300, 340), 25) << "the plain text: only its digits";
    }
}

TEST_F(Output, ReportFontsAreDrawnInInstalledMetricCompatibleFonts) {
    const QStringList families = QFontDatabase::families();
    struct Case {
        const char* name;
        const char* family;
    } cases[] = {{"Arial", "Liberation Sans"}, {"MS Sans Serif", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
                 {"Courier New", "Liberation Mono"}, {"OCR-B", "OCR B"}, {"OCR B", "OCR B"},
                 {"OCR-B-10 BT", "OCR B"}};
    for (const Case& c : cases) {
        EXPECT_EQ(drawnFamily(c.name), c.family);
        EXPECT_TRUE(families.contains(QString::fromUtf8(c.family))) << c.family << " is not installed";
    }

    // The giro line's font is the one embedded in the PDF, beside the text's.
    Document doc;
    doc.pages.push_back(Page{1, {}});
    doc.pages[0].items.push_back(Item{Item::Kind::Text, {500, 500, 0, 0}, "Kroner", {"Arial", 10}});
    doc.pages[0].items.push_back(Item{Item::Kind::Text, {500, 1000, 0, 0}, "1234567890128 < 1500 00 2 > 1234.56.78903", {"OCR-B", 10}});
    ASSERT_TRUE(writePdf(doc, file("giro.pdf")));
    const std::string fonts = output("pdffonts '" + file("giro.pdf") + "'");
    EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("OCRB"), std::string::npos) << fonts;
    EXPECT_NE(pdfPages(file("giro.pdf")).at(0).find("1234567890128 < 1500 00 2 > 1234.56.78903"), std::string::npos);
}

}  // namespace
}  // namespace rv::report
