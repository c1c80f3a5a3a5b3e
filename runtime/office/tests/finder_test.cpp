// The content finder over files made here: a Word document whose word lies over two runs, an
// OpenDocument text, a PDF written by Qt, RTF, HTML, a mail, an OLE2 file written by libgsf, text in
// UTF-8 and in Windows-1252; patterns, dates, the two markers, letter case with æ ø å, a link loop,
// an archive member that unpacks past the limit, and a cancel.

#include <gsf/gsf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/base/dates.h"
#include "runtime/office/document_text.h"
#include "runtime/office/finder.h"
#include "runtime/office/tests/zip_files.h"

namespace rv::office {
namespace {

namespace fs = std::filesystem;

void writeFinderFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

void dateFinderFile(const fs::path& p, int day, int month, int year) {
    std::tm t{};
    t.tm_mday = day, t.tm_mon = month - 1, t.tm_year = year - 1900, t.tm_hour = 12, t.tm_isdst = -1;
    const utimbuf times{std::mktime(&t), std::mktime(&t)};
    ::utime(p.c_str(), &times);
}

void writeFinderPdf(const fs::path& p, const QString& text) {
    static int argc = 1;
    static char name[] = "finder_test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    QPdfWriter writer(QString::fromStdString(p.string()));
    QPainter painter(&writer);
    painter.setFont(QFont("Liberation Sans", 12));
    painter.drawText(QPointF(200, 400), text);
}

// A PDF of `text` that LibreOffice writes encrypted with the password of `kind` ("PermissionPassword":
// the owner's, "DocumentOpenPassword": the user's), on a profile of its own in `work`; its path, ""
// when it could not be made.
std::string writeFinderEncryptedPdf(const fs::path& work, const fs::path& folder, const std::string& stem, const std::string& text,
                                    const std::string& kind) {
    writeFinderFile(work / (stem + ".txt"), text + "\n");
    const std::string filter = "pdf:writer_pdf_Export:{\"EncryptFile\":{\"type\":\"boolean\",\"value\":\"true\"},\"" + kind +
                               "\":{\"type\":\"string\",\"value\":\"hemmelig\"}}";
    const std::string convert = "soffice -env:UserInstallation=file://" + (work / "lo-profile").string() + " --headless --convert-to '" +
                                filter + "' --outdir '" + folder.string() + "' '" + (work / (stem + ".txt")).string() + "' >/dev/null 2>&1";
    if (std::system(convert.c_str()) != 0) return "";
    const fs::path pdf = folder / (stem + ".pdf");
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.find("/Encrypt") != std::string::npos ? pdf.string() : "";
}

void writeFinderOle(const fs::path& p, const std::string& stream, const std::string& bytes) {
    gsf_init();
    GsfOutput* out = gsf_output_stdio_new(p.c_str(), nullptr);
    ASSERT_NE(out, nullptr);
    GsfOutfile* ole = gsf_outfile_msole_new(out);
    GsfOutput* child = gsf_outfile_new_child(ole, stream.c_str(), FALSE);
    gsf_output_write(child, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
    gsf_output_close(child);
    g_object_unref(child);
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    g_object_unref(out);
}

std::string utf16le(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out.push_back(static_cast<char>(c & 0xFF)), out.push_back(static_cast<char>(c >> 8));
    return out;
}

class FinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/rv-finder-XXXXXX";
        root_ = ::mkdtemp(templ);
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;

    std::vector<std::string> names(const Finder& f) {
        std::vector<std::string> out;
        for (const FoundFile& r : f.rows()) out.push_back(r.name);
        return out;
    }
};

TEST_F(FinderTest, TheTextOfEachTypeIsSearched) {
    const std::string docx = (root_ / "a" / "brev.docx").string();
    fs::create_directories(root_ / "a");
    ASSERT_TRUE(testing::writeZip(docx, {{"[Content_Types].xml", "<Types/>"},
                                         {"word/document.xml",
                                          "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>Husleie</w:t></w:r><w:r><w:t>fak</w:t></w:r>"
                                          "<w:r><w:t>tura for mars</w:t></w:r></w:p><w:p><w:r><w:t>Blåbær</w:t></w:r></w:p></w:body></w:document>"}}));
    ASSERT_TRUE(testing::writeZip((root_ / "notat.odt").string(),
                                  {{"mimetype", "application/vnd.oasis.opendocument.text", true},
                                   {"content.xml", "<office:document-content xmlns:office=\"o\" xmlns:text=\"t\"><office:body><text:p>Møte med "
                                                   "<text:span>revi</text:span>sor</text:p></office:body></office:document-content>"}}));
    fs::create_directories(root_ / "b");
    writeFinderPdf(root_ / "b" / "avtale.pdf", QString::fromUtf8("Leieavtale for kontor"));
    writeFinderFile(root_ / "b" / "tekst.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Purring p\\'e5\\par {\\b skyld}ig bel\\u248?p\\par}");
    writeFinderFile(root_ / "side.htm", "<html><head><style>p{}</style></head><body><p>S&oslash;knad om <b>st&oslash;tte</b></p></body></html>");
    writeFinderFile(root_ / "post.eml", "From: Ola <ola@x.no>\r\nTo: kari@y.no\r\nSubject: =?utf-8?q?Tilbud_p=C3=A5_vask?=\r\n"
                                        "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                                        "VmVubmxpZyBoaWxzZW4=\r\n");  // "Vennlig hilsen"
    writeFinderOle(root_ / "gammel.doc", "WordDocument", "xx" + utf16le(u"Årsoppgjør 2005") + "yy");
    writeFinderOle(root_ / "regneark.xls", "Workbook", std::string(2, '\0') + "Budsjett \xe6rlig" + std::string(1, '\0'));
    writeFinderFile(root_ / "ansi.txt", std::string("Sm\xf8rbr\xf8\x64"));  // Windows-1252
    writeFinderFile(root_ / "utf8.txt", "SMØRBRØD og kaffe");
    writeFinderFile(root_ / "data.bin", std::string("\x01\x02HEMMELIG\xc6\x03", 12));

    const struct Case {
        const char* search;
        std::vector<std::string> found;
    } cases[] = {
        {"faktura", {"brev.docx"}},                 // a word over three runs
        {"HUSLEIEFAKTURA", {"brev.docx"}},          // the runs joined, letter case ignored
        {"BLÅBÆR", {"brev.docx"}},
        {"revisor", {"notat.odt"}},
        {"leieavtale", {"avtale.pdf"}},
        {"skyldig beløp", {"tekst.rtf"}},
        {"fonttbl", {}},                            // a group of its own is no text
        {"søknad om støtte", {"side.htm"}},
        {"style", {}},
        {"tilbud på vask", {"post.eml"}},
        {"vennlig hilsen", {"post.eml"}},
        {"årsoppgjør", {"gammel.doc"}},             // UTF-16LE
        {"budsjett ærlig", {"regneark.xls"}},       // Windows-1252
        {"smørbrød", {"ansi.txt", "utf8.txt"}},
        {"hemmeligæ", {"data.bin"}},
        {"faktura[+]blåbær", {"brev.docx"}},        // both words
        {"faktura[+]revisor", {}},
        {"faktura[-]revisor", {"brev.docx", "notat.odt"}},  // either
        {"faktura[+]mars[-]kaffe", {"brev.docx", "utf8.txt"}},  // an OR of AND-groups
        {"", {"ansi.txt", "avtale.pdf", "brev.docx", "data.bin", "gammel.doc", "notat.odt", "post.eml", "regneark.xls", "side.htm",
              "tekst.rtf", "utf8.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        Finder f;
        f.run({root_.string(), "*.*", c.search});
        EXPECT_EQ(names(f), c.found);
        EXPECT_EQ(f.skipped(), 0u);
    }
}

TEST_F(FinderTest, PatternsDatesAndTheListsKeptBetweenSearches) {
    writeFinderFile(root_ / "x" / "Brev.DOC", "brev");
    writeFinderFile(root_ / "x" / "liste.txt", "liste");
    writeFinderFile(root_ / "y" / "bilde.png", "png");
    writeFinderFile(root_ / "y" / "Ærend.txt", "ærend");
    writeFinderFile(root_ / "y" / "viktig.docx", "docx");
    dateFinderFile(root_ / "x" / "Brev.DOC", 1, 3, 2024);
    dateFinderFile(root_ / "x" / "liste.txt", 31, 3, 2024);
    dateFinderFile(root_ / "y" / "Ærend.txt", 1, 4, 2024);
    const struct Case {
        const char* patterns;
        int32_t from, to;
        std::vector<std::string> found;
    } cases[] = {
        {"*.doc, *.txt", 0, 0, {"Brev.DOC", "liste.txt", "Ærend.txt"}},  // Æ after the letters
        {"*.DOC", 0, 0, {"Brev.DOC"}},
        {"brev*.doc,viktig.docx", 0, 0, {"Brev.DOC", "viktig.docx"}},
        {"ære?d.*", 0, 0, {"Ærend.txt"}},
        {"*.txt", makeDate(31, 3, 2024), makeDate(1, 4, 2024), {"liste.txt", "Ærend.txt"}},  // both days included
        {"*.*", makeDate(1, 3, 2024), makeDate(1, 3, 2024), {"Brev.DOC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patterns);
        Finder f;
        f.run({root_.string(), c.patterns, "", c.from, c.to});
        EXPECT_EQ(names(f), c.found);
    }
    Finder f;
    f.run({root_.string(), "*.txt", ""});
    ASSERT_EQ(f.rows().size(), 2u);
    EXPECT_EQ(f.rows()[0].type, "TXT");
    EXPECT_EQ(f.rows()[0].folder, (root_ / "x").string());
    EXPECT_EQ(f.rows()[0].date, makeDate(31, 3, 2024));
    // Only among the rows found: the .doc is not looked at.
    f.run({root_.string(), "*.*", "", 0, 0, true});
    EXPECT_EQ(names(f), (std::vector<std::string>{"liste.txt", "Ærend.txt"}));
    f.run({root_.string(), "*.*", "ærend", 0, 0, true});
    EXPECT_EQ(names(f), (std::vector<std::string>{"Ærend.txt"}));
    // Kept: the new rows join the old, each file once.
    f.run({root_.string(), "*.doc, *.txt", "", 0, 0, false, true});
    EXPECT_EQ(names(f), (std::vector<std::string>{"Brev.DOC", "liste.txt", "Ærend.txt"}));
}

TEST_F(FinderTest, LinksAreNotFollowedAndOversizedOrDamagedFilesAreCounted) {
    writeFinderFile(root_ / "a" / "ett.txt", "faktura");
    fs::create_directory_symlink(root_, root_ / "a" / "loop");                 // a loop
    fs::create_symlink(root_ / "a" / "ett.txt", root_ / "lenke.txt");          // a link to a file
    // A Word document whose text part unpacks past the limit, and one that is no archive.
    ASSERT_TRUE(testing::writeZip((root_ / "bombe.docx").string(),
                                  {{"word/document.xml", "<w:document>faktura" + std::string(kTextFileLimit, ' ') + "</w:document>"}}));
    writeFinderFile(root_ / "skadet.docx", "PK\x03\x04 faktura, men ødelagt");
    writeFinderFile(root_ / "skadet.pdf", "%PDF-1.4 faktura");
    writeFinderFile(root_ / "rtf.doc", "{\\rtf1 faktura}");  // a .doc saved as RTF: its bytes
    writeFinderFile(root_ / "skadet.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 faktura", 16));  // a damaged compound file
    Finder f;
    f.run({root_.string(), "*.*", "faktura"});
    EXPECT_EQ(names(f), (std::vector<std::string>{"ett.txt", "rtf.doc"}));
    EXPECT_EQ(f.skipped(), 4u);
}

// A PDF encrypted with an owner password only (its permissions) opens with the empty user password
// and is searched; one that needs a user password is skipped and counted.
TEST_F(FinderTest, AnOwnerPasswordAloneDoesNotLockAPdf) {
    const fs::path work = root_ / "arbeid", pdfs = root_ / "pdf";
    ASSERT_NE(writeFinderEncryptedPdf(work, pdfs, "kontoutskrift", "Kontoutskrift for mars", "PermissionPassword"), "");
    ASSERT_NE(writeFinderEncryptedPdf(work, pdfs, "personlig", "Kontoutskrift for april", "DocumentOpenPassword"), "");
    Finder f;
    for (const char* word : {"kontoutskrift", "mars"}) {
        SCOPED_TRACE(word);
        f.run({pdfs.string(), "*.pdf", word});
        EXPECT_EQ(names(f), (std::vector<std::string>{"kontoutskrift.pdf"}));
        EXPECT_EQ(f.skipped(), 1u);
    }
    EXPECT_TRUE(searchableText((pdfs / "kontoutskrift.pdf").string()).read);
    EXPECT_FALSE(searchableText((pdfs / "personlig.pdf").string()).read);
}

// RTF's \uN as a UTF-16 code unit (signed or not): a pair of halves one character, a value beyond
// 16 bits or a half alone U+FFFD; an HTML reference to a half likewise.
TEST(DocumentText, UnicodeValuesThatAreNoCharacterBecomeTheReplacementCharacter) {
    const struct {
        const char* rtf;
        const char* text;
    } cases[] = {{"{\\rtf1 bel\\u248?p}", "beløp"},
                 {"{\\rtf1 \\u-10179?\\u-8704?!}", "\U0001F600!"},
                 {"{\\rtf1 \\u55357?\\u56832?}", "\U0001F600"},
                 {"{\\rtf1 a\\u1114112?b\\u99999999999?c\\u-40000?d}", "a\uFFFDb\uFFFDc\uFFFDd"},
                 {"{\\rtf1 \\u55357?x \\u56832? \\u-10179?}", "\uFFFDx \uFFFD \uFFFD"},
                 {"{\\rtf1 \\u55357?\\u55357?\\u56832?}", "\uFFFD\U0001F600"}};
    for (const auto& c : cases) EXPECT_EQ(rtfText(c.rtf), c.text) << c.rtf;
    EXPECT_EQ(markupText("<p>&#xD800;&#56320;&#x1F600;</p>"), " \uFFFD\uFFFD\U0001F600 ");  // a paragraph ends a word
}

TEST_F(FinderTest, ACancelKeepsTheRowsFoundSoFar) {
    for (int i = 0; i < 20; ++i) writeFinderFile(root_ / ("f" + std::to_string(100 + i) + ".txt"), "tekst");
    std::atomic<bool> cancel{false};
    Finder f;
    size_t looked = 0;
    f.run({root_.string(), "*.*", "tekst"}, &cancel, [&](size_t n) {
        looked = n;
        if (n == 5) cancel = true;
    });
    EXPECT_TRUE(f.cancelled());
    EXPECT_EQ(looked, 5u);
    EXPECT_EQ(f.rows().size(), 5u);
}

}  // namespace
}  // namespace rv::office
