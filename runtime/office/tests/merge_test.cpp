// The template merge: the field rule (upper-cased codes, fill mode, empty and unknown codes, a
// start text that begins no field), a template without fields copied byte for byte, values written
// as RTF, HTML and text in the template's encoding need, a field across the edge of a chunk, and
// Word and OpenDocument documents whose field Word split over three runs, read back with libzip;
// templates LibreOffice wrote, merged and read back in LibreOffice.
#include "runtime/office/merge.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/office/files.h"
#include "runtime/office/tests/zip_files.h"

namespace rv::office {
namespace {

namespace fs = std::filesystem;
using testing::fileText;
using testing::readZip;
using testing::writeZip;
using testing::ZipEntry;

MergeCommand angles(bool fill = false, const char* fillCharacter = "_") {
    MergeCommand c;
    c.start = "<<";
    c.end = ">>";
    c.fill = fill;
    c.fillCharacter = fillCharacter;
    return c;
}

MergeValues someValues() {
    MergeValues v;
    v.set("KNAVN", "Fjellbakken Regnskap AS   ");
    v.set("KNR", "1010");
    v.set("TOM", "");
    v.set("KPSTED", "Tromsø");
    return v;
}

class Folder : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/rv-merge-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string path(const std::string& name) const { return (folder / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }
    // The template merged into a new file of that name: its bytes (the test fails on an error).
    std::string merged(const std::string& templ, const std::string& name, const MergeCommand& c, const MergeValues& v) {
        std::string why;
        const int rc = mergeTemplate(templ, path(name), c, v, &why);
        EXPECT_EQ(rc, 0) << why;
        return fileText(path(name));
    }
    fs::path folder;
};

TEST(MergeText, TheFieldRule) {
    const MergeValues v = someValues();
    const struct {
        const char* what;
        MergeCommand command;
        std::string text, expected;
    } cases[] = {
        {"a code in lower case is looked up upper-cased", angles(), "Til <<knavn>>.", "Til Fjellbakken Regnskap AS."},
        {"blanks after the code", angles(), "<<KNR  >>", "1010"},
        {"two fields side by side", angles(), "<<KNR>><<KPSTED>>", "1010Tromsø"},
        {"an empty value is one blank", angles(), "[<<TOM>>]", "[ ]"},
        {"an unknown code stays, upper-cased", angles(), "<<omnavn>> og <<Ukjent felt>>", "<<OMNAVN>> og <<UKJENT FELT>>"},
        {"fill mode pads to the field's width", angles(true), "<<KNR________>>|", "1010___________|"},
        {"fill mode cuts a longer value", angles(true), "<<KNAVN______>>", "Fjellbakken Reg"},
        {"fill mode without a fill character in the field", angles(true), "<<KNR>>", "1010___"},
        {"fill mode keeps an unknown field's width", angles(true), "<<ukjent__>>", "<<UKJENT__>>"},
        {"a start text runs to the first end text after it", angles(), "a << b <<KNR>>", "a << B <<KNR>>"},
        {"no end text at all", angles(), "bare << her", "bare << her"},
        {"a field is at most 255 characters: the text stays and later fields are found", angles(),
         "<<" + std::string(300, 'x') + " <<KNR>>", "<<" + std::string(300, 'x') + " 1010"},
        {"a field of 255 characters still is one", angles(), "<<" + std::string(251, 'y') + ">>", "<<" + std::string(251, 'Y') + ">>"},
        {"a command without an end text finds nothing", MergeCommand{"<<", "", false, " "}, "<<KNR>>", "<<KNR>>"},
        {"other markers", MergeCommand{"[felt:", "]", false, " "}, "Nr [felt:knr] og [x", "Nr 1010 og [x"},
    };
    for (const auto& c : cases) EXPECT_EQ(mergeText(c.text, c.command, v), c.expected) << c.what;

    // Values lose their trailing blanks and are cut to 149 characters; a code is set once.
    auto repeated = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "ø";
        return s;
    };
    MergeValues w;
    w.set("LANG", repeated(200));
    w.set("LANG", "annen");
    EXPECT_EQ(mergeText("<<LANG>>", angles(), w), repeated(149));
}

TEST_F(Folder, ATemplateWithoutFieldsIsCopiedByteForByte) {
    std::string bytes;
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>((i * 7919) % 256);
    bytes.replace(70000, 3, "<< ");  // a start text without an end text near it
    const std::string templ = write("mal.bin", bytes);
    ASSERT_EQ(reserveFile(path("ny.bin")), 0);
    EXPECT_EQ(merged(templ, "ny.bin", angles(), someValues()), bytes);
    struct stat st {};
    ASSERT_EQ(::stat(path("ny.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0660u);
    // Without a merge command's texts nothing is a field.
    EXPECT_EQ(merged(write("mal.txt", "<<KNR>>"), "ny2.txt", MergeCommand{}, someValues()), "<<KNR>>");
}

TEST_F(Folder, ValuesAreWrittenAsTheTemplatesFormatNeeds) {
    MergeValues v;
    v.set("KNAVN", "Berg {og} Sønn\\AS");
    v.set("MNAVN", "A & B <c> \"d\"");
    v.set("KPSTED", "Tromsø");
    const struct {
        const char* what;
        std::string name, templ, expected;
    } cases[] = {
        {"RTF: braces and backslash escaped, ø as \\'f8", "brev.rtf", "{\\rtf1\\ansi <<KNAVN>>\\par}",
         "{\\rtf1\\ansi Berg \\{og\\} S\\'f8nn\\\\AS\\par}"},
        {"RTF found by its content", "brev.doc", "{\\rtf1 <<KPSTED>>}", "{\\rtf1 Troms\\'f8}"},
        {"HTML: escaped, in UTF-8 like the template", "brev.htm", "<p>Til <<MNAVN>> i <<KPSTED>> – hei</p>",
         "<p>Til A &amp; B &lt;c&gt; &quot;d&quot; i Tromsø – hei</p>"},
        {"text in UTF-8", "brev.txt", "Sted: <<KPSTED>> (ærlig)", "Sted: Tromsø (ærlig)"},
        {"text in Windows-1252", "brev.txt", "Sted: <<KPSTED>> (\xE6rlig)", "Sted: Troms\xF8 (\xE6rlig)"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string templ = write(std::to_string(++n) + c.name, c.templ);
        EXPECT_EQ(merged(templ, "ny" + std::to_string(n) + c.name, angles(), v), c.expected) << c.what;
    }
}

// A field whose start text begins anywhere around the edge of a chunk is found.
TEST_F(Folder, AFieldAcrossTheEdgeOfAChunkIsFound) {
    for (size_t at : {kChunkBytes - 9, kChunkBytes - 2, kChunkBytes - 1, kChunkBytes, kChunkBytes + 1, 2 * kChunkBytes - 5}) {
        const std::string before(at, 'a');
        const std::string templ = write("mal" + std::to_string(at) + ".txt", before + "<<KNR>>" + std::string(10, 'z'));
        EXPECT_EQ(merged(templ, "ny" + std::to_string(at) + ".txt", angles(), someValues()), before + "1010" + std::string(10, 'z')) << at;
    }
}

TEST_F(Folder, ATemplateThatCannotBeMergedIsToldAndTheTargetKept) {
    ASSERT_EQ(reserveFile(path("ny.rtf")), 0);
    std::string why;
    EXPECT_EQ(mergeTemplate(path("finnes-ikke.rtf"), path("ny.rtf"), angles(), someValues(), &why), ENOENT);
    EXPECT_NE(why.find("finnes-ikke.rtf"), std::string::npos) << why;
    // A Word document whose body is not well-formed XML.
    ASSERT_TRUE(writeZip(path("brudd.docx"), testing::wordDocument("<w:p><w:r><w:t>&lt;&lt;KNR&gt;&gt;</w:r></w:p>")));
    why.clear();
    EXPECT_NE(mergeTemplate(path("brudd.docx"), path("ny.rtf"), angles(), someValues(), &why), 0);
    EXPECT_NE(why.find("word/document.xml"), std::string::npos) << why;
    // The reservation is left as it was, and nothing else is left beside it.
    EXPECT_TRUE(isReservation(path("ny.rtf")));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

// The entries of two archives: the names in order, and which differ.
std::vector<std::string> changedEntries(const std::vector<testing::ReadEntry>& a, const std::vector<testing::ReadEntry>& b) {
    std::vector<std::string> changed;
    EXPECT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].method, b[i].method) << a[i].name;
        if (a[i].data != b[i].data) changed.push_back(a[i].name);
    }
    return changed;
}

TEST_F(Folder, AWordDocumentsFieldSplitOverThreeRunsGetsItsValueInTheFirst) {
    MergeValues v;
    v.set("KNAVN", "Berg & Sønn <AS>");
    v.set("SNAVN", "Kontoret");
    v.set("TOM", "");
    const std::string body =
        "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Kjære &lt;&lt;kn</w:t></w:r>"
        "<w:r><w:t>AV</w:t></w:r><w:r><w:t>N&gt;&gt;, velkommen</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>&lt;&lt;TOM&gt;&gt;</w:t></w:r><w:r><w:instrText>&lt;&lt;KNAVN&gt;&gt;</w:instrText></w:r></w:p>";
    const auto entries = testing::wordDocument(body, "<w:p><w:r><w:t>&lt;&lt;SNAVN&gt;&gt;</w:t></w:r></w:p>");
    ASSERT_TRUE(writeZip(path("brev.docx"), entries));
    ASSERT_EQ(reserveFile(path("ny.docx")), 0);
    merged(path("brev.docx"), "ny.docx", angles(), v);

    const auto before = readZip(path("brev.docx")), after = readZip(path("ny.docx"));
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(changedEntries(before, after), (std::vector<std::string>{"word/document.xml", "word/header1.xml"}));
    const std::string& document = after[1].data;
    EXPECT_NE(document.find("<w:b/></w:rPr><w:t xml:space=\"preserve\">Kjære Berg &amp; Sønn &lt;AS&gt;</w:t></w:r>"
                            "<w:r><w:t></w:t></w:r><w:r><w:t>, velkommen</w:t></w:r></w:p>"),
              std::string::npos)
        << document;
    // A blank value keeps its blank (the run says so); the field code of a Word field is no text.
    EXPECT_NE(document.find("<w:t xml:space=\"preserve\"> </w:t></w:r><w:r><w:instrText>&lt;&lt;KNAVN&gt;&gt;</w:instrText>"),
              std::string::npos)
        << document;
    EXPECT_NE(after[2].data.find("<w:t>Kontoret</w:t>"), std::string::npos) << after[2].data;
    // Everything else of the part stays byte for byte.
    EXPECT_EQ(document.substr(0, document.find("<w:body>")), entries[1].data.substr(0, entries[1].data.find("<w:body>")));
}

TEST_F(Folder, AnOpenDocumentsFieldSplitOverThreeSpansGetsItsValueInTheFirst) {
    MergeValues v;
    v.set("KNAVN", "Berg & Sønn");
    v.set("SNAVN", "Kontoret");
    const auto entries = testing::openDocument(
        "<text:p text:style-name=\"P1\">Til <text:span text:style-name=\"T1\">&lt;&lt;KN</text:span>AV<text:span>N&gt;&gt;</text:span>!</text:p>"
        "<text:h>&lt;&lt;SNAVN&gt;&gt;</text:h>",
        "<text:p>&lt;&lt;SNAVN&gt;&gt; side</text:p>");
    ASSERT_TRUE(writeZip(path("brev.odt"), entries));
    EXPECT_EQ(templateFormat(path("brev.odt")), TemplateFormat::OpenDocument);
    merged(path("brev.odt"), "ny.odt", angles(), v);

    const auto before = readZip(path("brev.odt")), after = readZip(path("ny.odt"));
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(changedEntries(before, after), (std::vector<std::string>{"content.xml", "styles.xml"}));
    EXPECT_EQ(after[0].name, "mimetype");
    EXPECT_EQ(after[0].method, ZIP_CM_STORE);
    EXPECT_NE(after[1].data.find("<text:p text:style-name=\"P1\">Til <text:span text:style-name=\"T1\">Berg &amp; Sønn</text:span>"
                                 "<text:span></text:span>!</text:p><text:h>Kontoret</text:h>"),
              std::string::npos)
        << after[1].data;
    EXPECT_NE(after[2].data.find("<text:p>Kontoret side</text:p>"), std::string::npos) << after[2].data;
}

// The text a real reader finds in a document: LibreOffice turns it into a PDF (header and footer
// included) on a profile of its own in the test's folder, and pdftotext reads the PDF.
std::string textInReader(const fs::path& folder, const std::string& document) {
    const fs::path pdfs = folder / "pdf";
    fs::create_directories(pdfs);
    const std::string convert = "soffice -env:UserInstallation=file://" + (folder / "lo-profile").string() +
                                " --headless --convert-to pdf --outdir '" + pdfs.string() + "' '" + document + "' >/dev/null 2>&1";
    if (std::system(convert.c_str()) != 0) return "(LibreOffice could not convert " + document + ")";
    const fs::path pdf = pdfs / (fs::path(document).stem().string() + ".pdf");
    const std::string read = "pdftotext -layout '" + pdf.string() + "' '" + (folder / "text.txt").string() + "'";
    if (std::system(read.c_str()) != 0) return "(no PDF of " + document + ")";
    return fileText((folder / "text.txt").string());
}

// Templates that LibreOffice wrote itself (tests/data/brev.fodt converted to .odt and .docx by
// `soffice --headless --convert-to`): a field split by a bold span, fields in the header, the
// footer and a table cell. The merged documents open in LibreOffice with every known field filled.
TEST_F(Folder, TemplatesWrittenByLibreOfficeMergeAndReadBackInIt) {
    MergeValues v;
    v.set("KNAVN", "Blåbær & Sønn <AS>");
    v.set("KADR1", "Storgata 1");
    v.set("KPNR", "0150");
    v.set("KPSTED", "OSLO");
    v.set("ONR", "10234");
    v.set("ANSNAVN", "Kari Nordmann");
    v.set("KNR", "1010");
    for (const char* name : {"brev.odt", "brev.docx"}) {
        SCOPED_TRACE(name);
        const std::string templ = std::string(OFFICE_TEST_DATA) + "/" + name;
        const std::string target = path(std::string("ny-") + name);
        ASSERT_EQ(reserveFile(target), 0);
        std::string why;
        ASSERT_EQ(mergeTemplate(templ, target, angles(), v, &why), 0) << why;
        const std::string text = textInReader(folder, target);
        for (const char* line : {"Saksbehandler: Kari Nordmann", "Til Blåbær & Sønn <AS>", "Storgata 1, 0150 OSLO", "Oppdrag 10234",
                                 "Ukjent felt: <<UKJENT>>", "Side 1 – 1010"})
            EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
        EXPECT_EQ(text.find("<<"), text.find("<<UKJENT>>")) << "only the unknown field is left\n" << text;
    }
}

// An archive of neither kind, and a document without fields, come out unchanged.
TEST_F(Folder, OtherArchivesAndDocumentsWithoutFieldsAreCopied) {
    ASSERT_TRUE(writeZip(path("arkiv.zip"), {{"a.xml", "<a>&lt;&lt;KNR&gt;&gt;</a>"}}));
    EXPECT_EQ(templateFormat(path("arkiv.zip")), TemplateFormat::Archive);
    EXPECT_EQ(merged(path("arkiv.zip"), "ny.zip", angles(), someValues()), fileText(path("arkiv.zip")));
    ASSERT_TRUE(writeZip(path("tom.docx"), testing::wordDocument("<w:p><w:r><w:t>Ingen felt</w:t></w:r></w:p>")));
    EXPECT_EQ(templateFormat(path("tom.docx")), TemplateFormat::WordDocument);
    EXPECT_EQ(merged(path("tom.docx"), "ny.docx", angles(), someValues()), fileText(path("tom.docx")));
}

}  // namespace
}  // namespace rv::office
