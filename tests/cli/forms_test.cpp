// What each kind of file is to view, info, check, unpack and pack's replacement rule: a file
// is a packed document only when it is one as a whole, and only a packed document that loads
// is replaced without --force. A packed document of any form given to pack is written in any
// other form, its document byte for byte the same.
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "e2e/run_program.h"
#include "image/build_image.h"
#include "image/legacy_layout.h"
#include "image/packed_executable.h"
#include "platform/little_endian.h"
#include "platform/version.h"
#include "support/files.h"

namespace selfdoc::testing {
namespace {

namespace fs = std::filesystem;
namespace le = platform::little_endian;
const std::string selfdoc = SELFDOC_BINARY;

std::string asString(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

image::DocumentImage someDocument() {
    const std::string text = "an earlier document\r\n";
    return *image::buildImage(bytesOf(text), bytesOf("earlier"));
}

// The smallest ELF program: its header alone, its one section header table entry in it.
std::string bareProgram() {
    std::vector<std::uint8_t> header(sizeof(Elf64_Ehdr), 0);
    std::copy_n(ELFMAG, SELFMAG, header.begin());
    header[EI_CLASS] = ELFCLASS64;
    header[EI_DATA] = ELFDATA2LSB;
    header[EI_VERSION] = EV_CURRENT;
    le::write<std::uint16_t>(header, offsetof(Elf64_Ehdr, e_shentsize), sizeof(Elf64_Ehdr));
    le::write<std::uint16_t>(header, offsetof(Elf64_Ehdr, e_shnum), 1);
    return asString(header);
}

std::string packedProgram() {
    const std::string program = bareProgram();
    return program + asString(image::packedPayload(someDocument(), program.size()));
}

// A DOS program of another layout: a header of 64 bytes, code at 40h, no document.
std::string dosProgram() {
    std::vector<std::uint8_t> file(0x200, 0x90);
    file[0] = 'M';
    file[1] = 'Z';
    le::write<std::uint16_t>(file, 2, 0);    // the last page is full
    le::write<std::uint16_t>(file, 4, 1);    // one page
    le::write<std::uint16_t>(file, 6, 0);    // no relocations
    le::write<std::uint16_t>(file, 8, 4);    // 64 bytes of header
    le::write<std::uint16_t>(file, 0xE, 0);  // SS
    le::write<std::uint16_t>(file, 0x10, 0x100);
    le::write<std::uint16_t>(file, 0x14, 0);  // IP
    le::write<std::uint16_t>(file, 0x16, 0);  // CS
    return asString(file);
}

std::string dosDocument() {
    return asString(image::writeLegacyImage(someDocument()));
}

std::string base64(const std::string& bytes) {
    constexpr std::string_view digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        const auto byte = [&](std::size_t k) {
            return k < left ? std::uint32_t{static_cast<std::uint8_t>(bytes[i + k])} : 0u;
        };
        const std::uint32_t group = (byte(0) << 16) | (byte(1) << 8) | byte(2);
        for (std::size_t k = 0; k < 4; ++k) {
            text.push_back(k <= left ? digits[(group >> (18 - 6 * k)) & 63] : '=');
        }
    }
    return text;
}

const std::string pageSign = "<script type=\"application/octet-stream\" id=\"selfdoc-document\">";

// A page as pack --html lays it out, around the given document element's content.
std::string pageAround(const std::string& content) {
    return "<!doctype html>\n<html><head><title>earlier</title></head><body>\n" + pageSign +
           content + "</script>\n</body></html>\n";
}

std::string pageDocument(bool changed = false) {
    std::string content = base64(asString(image::packedPayload(someDocument(), 0)));
    if (changed) {
        content[20] = content[20] == 'A' ? 'B' : 'A';  // in the header line
    }
    return pageAround(content);
}

std::string changedAt(std::string bytes, std::size_t fromEnd) {
    bytes[bytes.size() - fromEnd] ^= 0x01;
    return bytes;
}

std::string fileContent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct FormCase {
    const char* name;
    std::string bytes;
    // What info says of a file it reads ("form: ..."), or why the file gives no document.
    std::string verdict;
    // Why pack refuses to replace it without --force; empty: an earlier document, replaced.
    std::string packRefusal;
};

std::vector<FormCase> formCases() {
    const std::string noDocument = "not a document: it is a program without one";
    const std::string unusable = "not a usable packed document: ";
    const std::string notPacked = "is not a packed document";
    return {
        {"text", "notes\n", "form: text file", notPacked},
        {"text beginning with MZ", "MZ is a river\r\nin a text\r\n", "form: text file", notPacked},
        {"MZ alone", "MZ", "form: text file", notPacked},
        {"text quoting the page's marker", "A page holds\n" + pageSign + "\nand so on.\n",
         "form: text file", notPacked},
        {"an HTML page of someone's", "<!doctype html>\n<p>" + pageSign + "</p>\n",
         "form: text file", notPacked},
        {"a program", bareProgram(), noDocument, "is " + noDocument},
        {"ls", fileContent("/bin/ls"), noDocument, "is " + noDocument},
        {"selfdoc itself", fileContent(selfdoc), noDocument, "is " + noDocument},
        {"a program with bytes behind it", bareProgram() + "left over",
         unusable + "its document is cut short", "is " + unusable + "its document is cut short"},
        {"a packed program, changed", changedAt(packedProgram(), 40),
         unusable + "its document is damaged",
         "is " + unusable + "its document is damaged (the checksum does not match)"},
        {"a packed program", packedProgram(), "form: self-displaying executable", ""},
        {"a DOS program", dosProgram(), "not a document: it is a DOS program without one",
         "is not a document: it is a DOS program without one"},
        {"a DOS document", dosDocument(), "form: DOS executable", ""},
        {"a DOS document, cut", dosDocument().substr(0, 3000), unusable + "it is too short",
         "is " + unusable + "it is too short"},
        {"a DOS document, one byte short", dosDocument().substr(0, dosDocument().size() - 1),
         unusable + "its header gives a size of", "is " + unusable + "its header gives a size of"},
        {"a page", pageDocument(), "form: web page", ""},
        {"a page, changed", pageDocument(true), unusable + "its document is damaged",
         "is " + unusable + "its document is damaged"},
        {"a page without its document's end", "<!doctype html>\n" + pageSign + "AAAA\n",
         unusable + "it carries no document", "is " + unusable + "it carries no document"},
    };
}

class Forms : public ::testing::Test {
  protected:
    std::string write(const std::string& name, const std::string& bytes) const {
        std::string path = (fs::path(temporary_.path()) / name).string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    TemporaryFolder temporary_;
};

bool isForm(const std::string& verdict) {
    return verdict.starts_with("form: ");
}

TEST_F(Forms, ViewInfoCheckAndUnpackTellEachFileForWhatItIsAsAWhole) {
    for (const FormCase& c : formCases()) {
        const std::string path = write("file", c.bytes);
        const ProgramRun info = runProgram({selfdoc, "info", path});
        const ProgramRun view = runProgram({selfdoc, "view", path});
        const ProgramRun check = runProgram({selfdoc, "check", path});
        const ProgramRun unpack = runProgram({selfdoc, "unpack", path});
        if (isForm(c.verdict)) {
            EXPECT_EQ(info.exitCode, 0) << c.name << ": " << info.err;
            EXPECT_NE(info.out.find(c.verdict), std::string::npos) << c.name << ": " << info.out;
            EXPECT_EQ(view.exitCode, 0) << c.name << ": " << view.err;
            EXPECT_EQ(check.out.find("unreadable"), std::string::npos) << c.name << check.out;
            EXPECT_EQ(unpack.exitCode, c.verdict == "form: text file" ? 1 : 0) << c.name;
        } else {
            const std::string message = "selfdoc: " + path + ": " + c.verdict;
            for (const ProgramRun* run : {&info, &view, &unpack}) {
                EXPECT_EQ(run->exitCode, 1) << c.name;
                EXPECT_EQ(run->err.rfind(message, 0), 0u) << c.name << ": " << run->err;
                EXPECT_EQ(run->out, "") << c.name;
            }
            EXPECT_EQ(check.exitCode, 1) << c.name;
            EXPECT_NE(check.out.find(c.verdict), std::string::npos) << c.name << ": " << check.out;
        }
    }
}

// Only an earlier document that loads is replaced, with every output form; any other file is
// left byte for byte, with a message that names it and says why.
TEST_F(Forms, PackReplacesOnlyAnEarlierPackedDocument) {
    const std::string input = write("notes.txt", "new notes\n");
    for (const FormCase& c : formCases()) {
        for (const char* form : {"", "--dos", "--html"}) {
            const bool replaced = c.packRefusal.empty();
            if (replaced && std::string(form) == "--html" && !SELFDOC_WEB_BUILT) {
                continue;  // the refusal comes before the page is made; a page needs the viewer
            }
            const std::string output = write("existing", c.bytes);
            std::vector<std::string> command{selfdoc, "pack", input, "-o", output};
            if (*form != '\0') {
                command.emplace_back(form);
            }
            const ProgramRun run = runProgram(command);
            if (replaced) {
                EXPECT_EQ(run.exitCode, 0) << c.name << form << ": " << run.err;
                EXPECT_TRUE(fileContent(output) != c.bytes)
                    << c.name << form;  // not printed: it may be large
                continue;
            }
            EXPECT_EQ(run.exitCode, 2) << c.name << form;
            const std::string message = "selfdoc: " + output + ": exists and " + c.packRefusal;
            EXPECT_EQ(run.err.rfind(message, 0), 0u) << c.name << form << ": " << run.err;
            EXPECT_TRUE(run.err.ends_with("; use --force to replace it\n")) << c.name << run.err;
            EXPECT_TRUE(fileContent(output) == c.bytes) << c.name << form;
            const ProgramRun forced = runProgram([&] {
                auto again = command;
                again.emplace_back("--force");
                return again;
            }());
            if (std::string(form) != "--html" || SELFDOC_WEB_BUILT) {
                EXPECT_EQ(forced.exitCode, 0) << c.name << form << ": " << forced.err;
            }
        }
    }
}

// A FIFO and a pipe give their bytes once: a DOS document read through either is read as a
// file is, its viewer named from the same bytes, and so is a packed program through a pipe.
TEST_F(Forms, AFifoAndAPipeAreReadOnce) {
    const std::string dos = write("DOC.EXE", dosDocument());
    const std::string program = write("doc", packedProgram());
    const std::string fifo = (fs::path(temporary_.path()) / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string viewer = std::string("viewer: selfdoc ") + platform::versionText;
    const struct {
        const char* name;
        std::string line;
        std::string said;
    } cases[] = {
        {"fifo", "cat " + dos + " >" + fifo + " & exec " + selfdoc + " info " + fifo, viewer},
        {"pipe", "exec " + selfdoc + " info <(cat " + dos + ")", viewer},
        {"program through a pipe", "exec " + selfdoc + " info <(cat " + program + ")",
         "form: self-displaying executable"},
    };
    for (const auto& c : cases) {
        const ProgramRun run =
            runProgram({"/bin/bash", "-c", c.line}, ".", std::chrono::seconds(5));
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << c.name << ": " << run.out;
    }
}

// A document no text file gives as it is: a header line with bytes beside the centred title
// (one in its 81st cell, which is never drawn), a colour of its own and code page 437 bytes.
image::DocumentImage distinctDocument() {
    const std::string text = "\xC9\xCD\xBB box ~4Ecolour\r\n\x01 face, \xFE square\r\nend\r\n";
    image::DocumentImage document = *image::buildImage(bytesOf(text), bytesOf("\x80rst\xE9"));
    document.headerLine[0] = 0xB0;
    document.headerLine[79] = 0xDB;
    document.headerLine[80] = 0x55;
    document.textAttribute = 0x1E;
    return document;
}

std::string programOf(const image::DocumentImage& document) {
    const std::string runtime = fileContent(SELFDOC_RUNTIME);
    return runtime + asString(image::packedPayload(document, runtime.size()));
}

std::string pageOf(const image::DocumentImage& document) {
    return pageAround(base64(asString(image::packedPayload(document, 0))));
}

struct OutputForm {
    const char* flag;  // empty: the program
    const char* name;
    const char* infoForm;
    bool built;
};

const OutputForm outputForms[] = {
    {"", "out", "form: self-displaying executable", true},
    {"--dos", "OUT.EXE", "form: DOS executable", true},
    {"--html", "out.html", "form: web page", SELFDOC_WEB_BUILT},
    {"--windows", "out.exe", "form: Windows program", SELFDOC_WINDOWS_BUILT},
};

// The DOS file holds every field of the document (text, line table, all 81 bytes of the
// header line, the colour), and the same document gives the same DOS file: a form that keeps
// the document gives back, packed with --dos, the DOS file of the original, byte for byte.
std::string dosFileOf(const std::string& path, const std::string& scratch) {
    const ProgramRun run = runProgram({selfdoc, "pack", path, "--dos", "-o", scratch, "--force"});
    EXPECT_EQ(run.exitCode, 0) << path << ": " << run.err;
    return fileContent(scratch);
}

TEST_F(Forms, PackWritesAPackedDocumentOfEveryFormInEveryOtherAsItIs) {
    const image::DocumentImage document = distinctDocument();
    const std::string stored = asString(document.text);
    const std::string dos = asString(image::writeLegacyImage(document));
    std::vector<std::pair<std::string, std::string>> inputs = {
        {"program", write("doc", programOf(document))},
        {"DOS file", write("DOC.EXE", dos)},
        {"page", write("doc.html", pageOf(document))},
    };
    if (SELFDOC_WINDOWS_BUILT) {
        const std::string windows = (fs::path(temporary_.path()) / "doc.exe").string();
        ASSERT_EQ(
            runProgram({selfdoc, "pack", "--windows", inputs[0].second, "-o", windows}).exitCode,
            0);
        inputs.emplace_back("Windows program", windows);
    }
    const std::string scratch = (fs::path(temporary_.path()) / "SCRATCH.EXE").string();
    const std::string described = runProgram({selfdoc, "info", inputs[1].second}).out;
    const std::string titleLine = described.substr(0, described.find('\n') + 1);
    ASSERT_NE(titleLine.find("\u00C7rst\u0398"), std::string::npos) << titleLine;
    for (const auto& [inputName, input] : inputs) {
        for (const OutputForm& form : outputForms) {
            if (!form.built) {
                continue;
            }
            const std::string what = inputName + " to " + form.name;
            const std::string output = (fs::path(temporary_.path()) / form.name).string();
            std::vector<std::string> command{selfdoc, "pack", input, "-o", output};
            if (*form.flag != '\0') {
                command.emplace_back(form.flag);
            }
            const ProgramRun packed = runProgram(command);
            ASSERT_EQ(packed.exitCode, 0) << what << ": " << packed.err;
            EXPECT_TRUE(runProgram({selfdoc, "unpack", output}).out == stored) << what;
            const ProgramRun info = runProgram({selfdoc, "info", output});
            EXPECT_EQ(info.out.rfind(titleLine, 0), 0u) << what << ": " << info.out;
            EXPECT_NE(info.out.find(form.infoForm), std::string::npos) << what << ": " << info.out;
            const std::string again = std::string(form.flag) == "--dos"
                                          ? fileContent(output)
                                          : dosFileOf(output, scratch);
            EXPECT_TRUE(again == dos) << what;  // not printed: a DOS file is 6 KB
            fs::remove(output);
        }
    }
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// --title retitles a packed document (its text and colour kept); the options that say how to
// read a text are refused, for a packed document's text is stored already; and pack never
// writes over its input. Nothing is written by a refusal.
TEST_F(Forms, PackOfAPackedDocumentTakesATitleAndRefusesWhatReadsAText) {
    const image::DocumentImage document = distinctDocument();
    const std::string input = write("DOC.EXE", asString(image::writeLegacyImage(document)));
    const std::string output = (fs::path(temporary_.path()) / "out").string();
    const std::string refused =
        ": is a packed document (DOS executable (MZ, 8086 viewer layout)), "
        "its text stored already: ";
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    } cases[] = {
        {{input, "-o", output, "--encoding", "utf-8"}, 2, input + refused + "--encoding"},
        {{input, "-o", output, "--encoding", "cp437"}, 2, input + refused + "--encoding"},
        {{input, "-o", output, "--keep-tabs"}, 2, input + refused + "--keep-tabs"},
        {{input, "-o", output, "--transliterate"}, 2, input + refused + "--transliterate"},
        {{input, "-o", output, "--slides"}, 2, input + refused + "--slides"},
        {{input, "-o", output, "--markdown"}, 2, input + refused + "--markdown"},
        {{input, "-o", output, "--title", std::string(81, 'T')}, 1, "the title is 81 characters"},
        {{input, "--dos"}, 2, input + ": is the input itself"},
        {{input, "-o", input}, 2, input + ": is the input itself"},
    };
    for (const auto& c : cases) {
        const auto before = folderEntries(temporary_.path());
        std::vector<std::string> command{selfdoc, "pack"};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun run = runProgram(command);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message << ": " << run.err;
        EXPECT_EQ(run.err.rfind("selfdoc: " + c.message, 0), 0u) << run.err;
        EXPECT_EQ(folderEntries(temporary_.path()), before) << c.message;
        EXPECT_TRUE(fileContent(input) == asString(image::writeLegacyImage(document)));
    }

    ASSERT_EQ(runProgram({selfdoc, "pack", input, "-o", output, "--title", "Other"}).exitCode, 0);
    image::DocumentImage retitled = document;
    retitled.headerLine = *image::headerLineFor(bytesOf("Other"));
    const std::string scratch = (fs::path(temporary_.path()) / "SCRATCH.EXE").string();
    EXPECT_TRUE(dosFileOf(output, scratch) == asString(image::writeLegacyImage(retitled)));
    EXPECT_EQ(runProgram({selfdoc, "info", output}).out.rfind("title: Other\n", 0), 0u);
}

// A file that gives no document (a damaged one, a program without one) is refused as pack's
// input with the message view and info give, and nothing is written.
TEST_F(Forms, PackRefusesAnInputThatGivesNoDocument) {
    const std::string output = (fs::path(temporary_.path()) / "out").string();
    for (const FormCase& c : formCases()) {
        if (isForm(c.verdict)) {
            continue;
        }
        const std::string input = write("input", c.bytes);
        for (const char* form : {"", "--dos", "--html", "--windows"}) {
            std::vector<std::string> command{selfdoc, "pack", input, "-o", output};
            if (*form != '\0') {
                command.emplace_back(form);
            }
            const ProgramRun run = runProgram(command);
            EXPECT_EQ(run.exitCode, 1) << c.name << form;
            EXPECT_EQ(run.err.rfind("selfdoc: " + input + ": " + c.verdict, 0), 0u)
                << c.name << form << ": " << run.err;
            EXPECT_FALSE(fs::exists(output)) << c.name << form;
        }
    }
}

}  // namespace
}  // namespace selfdoc::testing
