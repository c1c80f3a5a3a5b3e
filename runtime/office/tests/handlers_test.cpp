// The document handlers' programs: which program a handler or a file type has (the workstation's
// program-path file, the handler's own path, none), a template copied and a stand-in program (a
// script that records its arguments, a real second process) started with the new file, a copy
// that fails leaving nothing, and the command texts the old conversations sent.
#include "runtime/office/handlers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/base/paths.h"

namespace rv::office {
namespace {

namespace fs = std::filesystem;

// Checks which program a handler gets, what starting it does, and which command texts it would
// send. The Programs tests write entries to the program-path file, let ProgramHandlers copy
// templates and start a shell script, and read back the arguments that the script recorded. The
// Commands tests start no process: they look at texts from commandText and at the conversations
// that RecordingHandlers keeps in memory. The Programs tests share one program-path file, so it is
// removed before and after each of them.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& text, unsigned mode = 0644) {
    std::ofstream(p, std::ios::binary) << text;
    ::chmod(p.c_str(), mode);
}

// A scratch folder, the workstation's program-path file emptied, and a stand-in program that
// writes how many arguments it got and each on a line of its own into its record file.
class Programs : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/rv-office-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder = name;
        // An entry left from an earlier run would win over the handler's own path and change the
        // outcome.
        fs::remove(iniPath(kProgramsIni));
        stand = folder / "stand-in";
        record = folder / "record.txt";
        // The script writes to a .part file and renames it at the end. The record thus appears
        // complete or not at all, which recorded() relies on, as it waits only for the name to
        // exist.
        writeFile(stand, "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" + record.string() + ".part'\nmv '" +
                             record.string() + ".part' '" + record.string() + "'\n",
                  0755);
    }
    void TearDown() override {
        fs::remove_all(folder);
        fs::remove(iniPath(kProgramsIni));
    }
    // What the stand-in recorded, once it has (it is not waited for).
    std::vector<std::string> recorded() {
        // Waits at most 500 times 10 ms, about five seconds. If the program never ran, the file
        // reads as empty and the list has no lines, so the caller's comparison fails instead of
        // hanging.
        for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> lines;
        std::istringstream in(readAll(record));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path folder, stand, record;
};

TEST_F(Programs, TheProgramComesFromTheProgramPathFileThenTheHandlersPathElseItIsMissing) {
    fs::create_directory(folder / "Word");
    writeFile(folder / "Word" / "winword", "#!/bin/sh\n", 0755);
    writeFile(folder / "notes.txt", "not a program", 0644);
    // The key is "Calc" and the handler's code below is "calc": the entry is found without regard
    // to letter case.
    ASSERT_TRUE(putIni("Programs", "Calc", stand.string(), kProgramsIni));
    // This entry points at nothing, while the handler "Gone" has a path that would work. The entry
    // still decides, and the result is Missing without falling back to the handler's path.
    ASSERT_TRUE(putIni("Programs", "Gone", (folder / "nothing").string(), kProgramsIni));
    using K = ProgramChoice::Kind;
    auto handler = [](std::string code, std::string path, std::string file = {}) {
        Handler h;
        h.code = std::move(code);
        h.programPath = std::move(path);
        h.programFile = std::move(file);
        return h;
    };
    // The Windows spelling finds Word/winword although both the separators and the letter case
    // differ. A bare name such as "sh" is searched for in PATH, but "Word/winword" has a folder in
    // it and is not. For "sh" the expected path comes from findOutsideProgram, so the test does
    // not depend on where the machine keeps it.
    const struct {
        const char* what;
        Handler handler;
        K kind;
        std::string program;  // Program: the path; Missing: the text
    } cases[] = {
        {"the workstation's entry, before the record's path", handler("calc", (folder / "notes.txt").string()), K::Program, stand.string()},
        {"an entry that names no program", handler("Gone", stand.string()), K::Missing, "Finner ikke " + (folder / "nothing").string()},
        {"the record's executable", handler("Word", (folder / "Word" / "winword").string()), K::Program, (folder / "Word" / "winword").string()},
        {"the record's folder and program file", handler("Word", (folder / "Word").string(), "winword"), K::Program,
         (folder / "Word" / "winword").string()},
        {"a path in the Windows spelling", handler("Word", folder.string() + "\\WORD\\WinWord"), K::Program, (folder / "Word" / "winword").string()},
        {"a file that is no program", handler("Word", (folder / "notes.txt").string()), K::Missing, "Finner ikke " + (folder / "notes.txt").string()},
        {"a path of another machine", handler("Word", "C:\\Programfiler\\Word\\winword.exe"), K::Missing,
         "Finner ikke C:\\Programfiler\\Word\\winword.exe"},
        {"a relative path", handler("Word", "Word/winword"), K::Missing, "Finner ikke Word/winword"},
        {"a name found in PATH", handler("Word", "sh"), K::Program, findOutsideProgram("sh")},
        {"a blank path: the desktop's program", handler("Word", "   "), K::Desktop, ""},
    };
    for (const auto& c : cases) {
        const ProgramChoice p = handlerProgram(c.handler);
        EXPECT_EQ(p.kind, c.kind) << c.what;
        // A Missing choice is compared by its message, the others by their program; for Desktop
        // that means the program must be empty.
        EXPECT_EQ(p.kind == K::Missing ? p.missing : p.program, c.program) << c.what;
    }

    ASSERT_TRUE(putIni("FileTypes", "doc", stand.string(), kProgramsIni));
    ASSERT_TRUE(putIni("FileTypes", "odt", "nosuchprogram-rv", kProgramsIni));
    // The type is matched without regard to letter case, and the next line shows that a leading
    // dot is accepted too.
    EXPECT_EQ(fileTypeProgram("DOC").program, stand.string());
    EXPECT_EQ(fileTypeProgram(".doc").kind, K::Program);
    EXPECT_EQ(fileTypeProgram("odt").missing, "Finner ikke nosuchprogram-rv");
    EXPECT_EQ(fileTypeProgram("xls").kind, K::Desktop);  // no entry
    EXPECT_EQ(fileTypeProgram("").kind, K::Desktop);
}

TEST_F(Programs, ANewDocumentIsACopyOfTheTemplateStartedInTheHandlersProgram) {
    fs::create_directory(folder / "maler");
    // The length is given because the text holds a NUL: without it the string would end after
    // "mal". The 22 counts bytes, with æ as two in UTF-8, and must follow any change of the
    // literal.
    writeFile(folder / "maler" / "Brev.doc", std::string("mal\0med\r\nbinære bytes", 22));
    Handler h;
    h.code = "Word    ";
    h.programPath = stand.string();
    // The template folder ends in a backslash, as a Windows path would, and must still lead to the
    // folder on disk.
    h.templateFolder = (folder / "maler").string() + "\\";
    ProgramHandlers real;
    // The name holds blanks, a semicolon and a command substitution, all of which a shell would
    // act on.
    const fs::path target = folder / "dokument med blank; $(rm -rf x).doc";
    const Outcome o = real.newDocument(h, "brev.doc", target.string());  // the name found in any case
    ASSERT_EQ(o.kind, Outcome::Kind::Started) << o.text;
    // Compares every byte, so a copy that stopped at the NUL or changed the CRLF would be noticed.
    EXPECT_EQ(readAll(target), readAll(folder / "maler" / "Brev.doc"));
    // One argument, the file as it is: no shell split it or ran what it holds.
    EXPECT_EQ(recorded(), (std::vector<std::string>{"1", target.string()}));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The copy must have kOfficeFileMode, whatever the mode of the template; the mask drops the
    // file type bits of st_mode.
    EXPECT_EQ(st.st_mode & 0777, kOfficeFileMode);

    // Opening a document starts the program with it, and a handler without a program opens with
    // the desktop's program (the caller's), starting nothing.
    fs::remove(record);
    // The old record had to go first: this call passes the same argument as the one before, so a
    // record left behind would look like success.
    EXPECT_EQ(real.openDocument(h, target.string()).kind, Outcome::Kind::Started);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"1", target.string()}));
    // With no path and no entry in the program-path file there is nothing to start.
    h.programPath = "";
    EXPECT_EQ(real.openDocument(h, target.string()).kind, Outcome::Kind::Desktop);
}

TEST_F(Programs, ACopyThatFailsLeavesNothingAndNeverReplacesAFile) {
    fs::create_directory(folder / "maler");
    writeFile(folder / "maler" / "Brev.doc", "malen");
    writeFile(folder / "finnes.doc", "et dokument som finnes");
    Handler h;
    h.code = "Word";
    h.programPath = stand.string();
    h.templateFolder = (folder / "maler").string() + "/";
    ProgramHandlers real;
    // Refused is for a template name that is not a plain file name, CopyFailed for a copy that was
    // tried and did not succeed. Seen from the template folder, "../finnes.doc" is a file that
    // exists, so it is the form of the name that refuses it.
    const struct {
        const char* what;
        std::string templateName;
        fs::path target;
        Outcome::Kind kind;
    } cases[] = {
        {"no such template", "Borte.doc", folder / "ny1.doc", Outcome::Kind::CopyFailed},
        {"an existing file", "Brev.doc", folder / "finnes.doc", Outcome::Kind::CopyFailed},
        {"a folder that does not exist", "Brev.doc", folder / "mangler" / "ny2.doc", Outcome::Kind::CopyFailed},
        {"a template name with a folder", "../finnes.doc", folder / "ny3.doc", Outcome::Kind::Refused},
        {"a template name that is a folder", "..", folder / "ny4.doc", Outcome::Kind::Refused},
    };
    for (const auto& c : cases) {
        // Counting the entries also reveals a leftover under another name, such as a half-written
        // copy, and a folder "mangler" made on the way.
        const auto before = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
        const Outcome o = real.newDocument(h, c.templateName, c.target.string());
        EXPECT_EQ(o.kind, c.kind) << c.what << ": " << o.text;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), before) << c.what;
        // The existing file is left out here, since it must still be there; its content is checked
        // after the loop.
        if (c.target != folder / "finnes.doc") {
            EXPECT_FALSE(fs::exists(c.target)) << c.what;
        }
    }
    EXPECT_EQ(readAll(folder / "finnes.doc"), "et dokument som finnes");
    EXPECT_FALSE(fs::exists(record));  // nothing was started

    // A handler whose program is missing makes no file either.
    h.programPath = (folder / "ingen").string();
    // Template and target would both do, so only the program can stop this. It has to be looked up
    // before the copy, or the new file would be left without anything to open it.
    const Outcome o = real.newDocument(h, "Brev.doc", (folder / "ny5.doc").string());
    EXPECT_EQ(o.kind, Outcome::Kind::Missing);
    EXPECT_EQ(o.text, "Finner ikke " + h.programPath);
    EXPECT_FALSE(fs::exists(folder / "ny5.doc"));
}

// A handler with the fields as fixed-width records hold them: the code and the macros padded with
// blanks, the program's folder and file name apart. The tests use it to show where the padding is
// trimmed and where it goes into a command.
Handler recordedHandler() {
    Handler h;
    h.code = "Word    ";
    h.programPath = "C:\\Word\\";
    h.programFile = "winword.exe";
    auto field = [](std::string s) {
        s.resize(100, ' ');
        return s;
    };
    h.restoreMacro = field("AppRestore");
    h.openMacro = field("FileOpen .Name=");
    h.templateMacro = field("FileNew .Template=");
    h.saveMacro = field("FileSaveAs .Name=");
    h.templateFolder = "M:\\Maler\\";
    return h;
}

TEST(Commands, TheThreeFormatsRefuseAPathThatWouldEndTheCommand) {
    // The three blanks at the end tell the formats apart: Plain and WithFile trim them, Appended
    // keeps them in front of the quoted path.
    const std::string macro = "FileOpen .Name=   ";
    EXPECT_EQ(commandText(CommandFormat::Plain, macro), "[FileOpen .Name=]");
    EXPECT_EQ(commandText(CommandFormat::Plain, ""), "[]");
    EXPECT_EQ(commandText(CommandFormat::WithFile, macro, "D:\\Dok\\a b.doc"), "[FileOpen .Name=(\"D:\\Dok\\a b.doc\")]");
    EXPECT_EQ(commandText(CommandFormat::Appended, macro, "D:\\a.doc"), "[FileOpen .Name=   \"D:\\a.doc\"]");
    // A quote would close the path and a bracket the command. With the third path the text would
    // go on as a second command, [FileDelete("c:\*.*")], so no text is made at all.
    for (const char* path : {"D:\\a\".doc", "D:\\a].doc", "x\")][FileDelete(\"c:\\*.*"}) {
        for (CommandFormat f : {CommandFormat::WithFile, CommandFormat::Appended})
            EXPECT_FALSE(commandText(f, macro, path)) << path;
    }
}

TEST(Commands, TheRecordingHandlersHoldTheConversationsInTheirOrder) {
    const Handler h = recordedHandler();
    // "FileOpen .Name=" is 15 characters, so 85 blanks fill the field to the 100 that
    // recordedHandler pads to.
    const std::string open100 = "FileOpen .Name=" + std::string(85, ' ');
    using C = RecordingHandlers::Conversation;
    // The size is asserted first, so the loop does not index past the shorter list. A failed
    // assertion leaves only this lambda, and the test goes on after it.
    auto same = [](const std::vector<C>& got, const std::vector<C>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].service, want[i].service) << i;
            EXPECT_EQ(got[i].topic, want[i].topic) << i;
            EXPECT_EQ(got[i].answered, want[i].answered) << i;
            EXPECT_EQ(got[i].commands, want[i].commands) << i;
        }
    };
    // The order matters: the window is restored, a document is made from the template, and only
    // then is it saved under its new name.
    const std::vector<std::string> newDocument = {"[AppRestore]", "[FileNew .Template=(\"M:\\Maler\\Brev.doc\")]",
                                                  "[FileSaveAs .Name=(\"D:\\Dok\\2024_1\\KUNABCDEFGH.doc\")]"};
    {
        // A program that is already running answers the first conversation, so nothing is started.
        // The service is the handler's code without its padding, and opening a document sends the
        // Appended format, blanks included.
        RecordingHandlers running;
        EXPECT_EQ(running.newDocument(h, "Brev.doc", "D:\\Dok\\2024_1\\KUNABCDEFGH.doc").kind, Outcome::Kind::Started);
        EXPECT_EQ(running.openDocument(h, "D:\\Dok\\a.doc").kind, Outcome::Kind::Started);
        same(running.conversations, {{"Word", "System", true, newDocument},
                                     {"Word", "System", true, {"[AppRestore]", "[" + open100 + "\"D:\\Dok\\a.doc\"]"}}});
        EXPECT_TRUE(running.started.empty());
    }
    {
        RecordingHandlers idle;
        // With no program running, each call first records a conversation that is not answered,
        // then a start, then one that is. Opening now sends a single command in the WithFile
        // format, without [AppRestore].
        idle.running = false;
        idle.newDocument(h, "Brev.doc", "D:\\Dok\\2024_1\\KUNABCDEFGH.doc");
        idle.openDocument(h, "D:\\Dok\\a.doc");
        same(idle.conversations, {{"Word", "System", false, {}},
                                  {"Word", "System", true, newDocument},
                                  {"Word", "System", false, {}},
                                  {"Word", "System", true, {"[FileOpen .Name=(\"D:\\Dok\\a.doc\")]"}}});
        // The two calls start different texts: newDocument the program path alone, openDocument
        // the path joined with the program file.
        EXPECT_EQ(idle.started, (std::vector<std::string>{"C:\\Word\\", "C:\\Word\\winword.exe"}));
    }
    {
        // The names are checked before any conversation begins, so not even [AppRestore] is
        // recorded for a refused document.
        RecordingHandlers refused;
        EXPECT_EQ(refused.newDocument(h, "Brev.doc", "D:\\a\"].doc").kind, Outcome::Kind::Refused);
        EXPECT_EQ(refused.openDocument(h, "D:\\\"b.doc").kind, Outcome::Kind::Refused);
        EXPECT_EQ(refused.newDocument(h, "..\\Brev.doc", "D:\\c.doc").kind, Outcome::Kind::Refused);
        EXPECT_TRUE(refused.conversations.empty());
    }
}

TEST(Commands, ATemplateNameIsAFileNameAlone) {
    // Dots inside a name are fine; it is only a name made up of "." or ".." that is refused.
    // Blanks around a name are accepted, a name of blanks alone is not, and either kind of slash
    // makes it a path.
    for (const char* ok : {"Brev.doc", "brev..doc", " Faktura 2.xls "}) EXPECT_TRUE(plainFileName(ok)) << ok;
    for (const char* bad : {"", "  ", ".", "..", "../Brev.doc", "..\\Brev.doc", "maler/Brev.doc", "/etc/passwd", "C:\\x.doc"})
        EXPECT_FALSE(plainFileName(bad)) << bad;
}

}  // namespace
}  // namespace rv::office
