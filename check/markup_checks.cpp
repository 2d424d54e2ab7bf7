// The static checks of the codes, one function per kind of finding.
#include "check/markup_checks.h"

#include <optional>
#include <string_view>

#include "check/line_walk.h"
#include "image/viewer_texts.h"
#include "markup/embedded_command.h"
#include "output/run_command.h"

namespace selfdoc::check {
namespace {

using image::TokenKind;

constexpr std::size_t headerCells = 80;
constexpr std::size_t footerCells = image::texts::keyHelpCells;

// Where the checks of one line stand: the document, the line and its walk.
struct LineContext {
    // The whole document, not just this line: token positions are offsets into it, and lineStart
    // is subtracted only when a column is reported.
    std::span<const std::uint8_t> text;
    int line = 0;  // from 0
    std::size_t lineStart = 0;
    Findings& findings;

    void report(Severity severity, std::size_t position, std::string message,
                std::string name) const {
        findings.push_back({severity, line + 1, static_cast<int>(position - lineStart) + 1,
                            std::move(message), std::move(name)});
    }
};

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// A label marker is left out: the jumps find it wherever it stands, and its drawing does
// nothing anyway.
void checkUnread(const LineContext& at, const WalkedToken& walked) {
    if (walked.read || !isActingCode(walked.token) || walked.token.kind == TokenKind::Label) {
        return;
    }
    const std::string code = quoted(codeText(at.text, walked.token));
    // The walk that marked this code unread started at column offset 0, so the message has to say
    // whether scrolling helps; a code far along a line of plain text may come into reach, one past
    // the largest scroll does not.
    const std::optional<int> scroll = scrollThatReads(at.text, at.lineStart, walked.token.begin);
    const std::string when =
        scroll ? "it is read only once the view is scrolled right to column offset " +
                     std::to_string(*scroll)
               : "no sideways scroll reads it either";
    at.report(Severity::Warning, walked.token.begin,
              code + " stands after the " + std::to_string(rowColumns) +
                  " columns the viewer reads of this line, so it never acts at column offset 0; " +
                  when,
              "unread-code");
}

// The limits are inclusive: a header text of 80 bytes passes and one of 81 is reported. The length
// is that of the text between the braces, so the code itself does not count.
void checkTextLength(const LineContext& at, const image::Token& token) {
    const std::size_t length = token.textEnd - token.textBegin;
    if (token.value == 'H' && length > headerCells) {
        at.report(Severity::Warning, token.begin,
                  "the header text is " + std::to_string(length) +
                      " characters; the header row shows the first 80",
                  "header-too-long");
    }
    if (token.value == 'F' && length > footerCells) {
        at.report(Severity::Warning, token.begin,
                  "the footer text is " + std::to_string(length) +
                      " characters; the status row has room for " + std::to_string(footerCells) +
                      " before the Row and Col fields, which are written over the rest",
                  "footer-too-long");
    }
}

// Called for the commands that may take a text in braces. Without a text there is nothing to
// measure, so it ends after the warning; a "~/{" without one gets no warning here.
void checkBracedText(const LineContext& at, const image::Token& token) {
    const std::string code = quoted(codeText(at.text, token));
    if (!token.hasText) {
        if (token.value == 'H' || token.value == 'F') {
            at.report(Severity::Warning, token.begin,
                      code + " is not followed by \"{\": it blanks the " +
                          (token.value == 'H' ? "header" : "key help") + " and sets no text",
                      "missing-text");
        } else if (token.value == 'X') {
            at.report(Severity::Warning, token.begin,
                      code +
                          " is not followed by \"{\": no command is run, and the view goes "
                          "back to the top",
                      "missing-text");
        }
        return;
    }
    // An unclosed text is still measured afterwards, so one command can give both "unclosed-brace"
    // and a length warning.
    if (!token.closed) {
        at.report(Severity::Warning, token.begin,
                  "the text of " + code + " has no closing \"}\": it runs to the end of the line",
                  "unclosed-brace");
    }
    checkTextLength(at, token);
}

// Runs after checkBracedText on the same token, which has already reported an "~/X" without a
// text, so that case returns silently here.
void checkRunCommand(const LineContext& at, const image::Token& token) {
    if (!token.hasText) {
        return;
    }
    const std::size_t length = token.textEnd - token.textBegin;
    if (length > output::CommandTail::textLimit) {
        at.report(Severity::Warning, token.begin,
                  "the command text is " + std::to_string(length) + " bytes; one longer than " +
                      std::to_string(output::CommandTail::textLimit) + " is never run",
                  "command-too-long");
    }
    // A note, so that the author sees each command text the document carries, even when nothing is
    // wrong with it.
    at.report(Severity::Note, token.begin, "runs the command " + quoted(bracedText(at.text, token)),
              "run-command");
}

void checkCommand(const LineContext& at, const image::Token& token) {
    const std::uint8_t command = token.value;
    // Tested before the general case because codeText drops line-end bytes: the message there
    // would quote a bare "~/" and speak of three bytes that do not show.
    if (command == '\r' || command == '\n') {
        at.report(Severity::Warning, token.begin,
                  "\"~/\" at the end of a line selects no command and does nothing",
                  "unknown-command");
        return;
    }
    if (!markup::isEmbeddedCommand(command)) {
        // Only the wording depends on this: "~/h" gets the hint about capital letters, "~/5" does
        // not, and both are reported as "unknown-command".
        const bool lowerCase = command >= 'a' && command <= 'z';
        at.report(Severity::Warning, token.begin,
                  quoted(codeText(at.text, token)) +
                      " is no command: it does nothing and its three bytes do not show" +
                      (lowerCase ? " (commands are capital letters)" : "") +
                      "; write \"~~/\" to show \"~/\"",
                  "unknown-command");
        return;
    }
    if (command == 'H' || command == 'F' || command == 'X' || command == '{') {
        checkBracedText(at, token);
    }
    if (command == 'X') {
        checkRunCommand(at, token);
    }
}

void checkBrokenColour(const LineContext& at, const image::Token& token) {
    const std::size_t digit = token.begin + 1;
    // A digit that is the last byte of the document is treated as if a line end followed, so the
    // message can say so without reading past the text.
    const std::uint8_t after = digit + 1 < at.text.size() ? at.text[digit + 1] : '\r';
    const bool lineEnds = image::endsLine(after);
    // A token is made up here just to have codeText cut out the two bytes after the tilde. For
    // "~4G" it gives "4G"; for "~4" at the end of a line the line-end byte is dropped and it gives
    // "4".
    const auto shownText = codeText(at.text, {TokenKind::Character, digit, digit + 2, 0});
    at.report(Severity::Warning, token.begin,
              quoted("~" + shownText) + " is no colour code (two hex digits make one): the \"~\" " +
                  "is dropped and " + quoted(shownText) + " shows as text" +
                  (lineEnds ? " at the end of the line" : "") + "; write \"~~\" to show a tilde",
              "bad-colour-code");
}

// A "~/O" with characters after it and no "~/N" anywhere after it in the document.
struct HiddenText {
    // The earliest "~/O" that no "~/N" has answered yet, kept as a finished finding because its
    // line context is gone by the time the document ends.
    std::optional<Finding> openHide;
    bool hidesCharacters = false;

    // Needs every token in document order, since the state carries over from line to line. In
    // "~/Oab~/Ncd~/O" the "~/N" clears the first hide, and the last one hides no characters, so
    // nothing is reported. A second "~/O" while one is open changes nothing: the finding stays at
    // the first.
    void meet(const LineContext& at, const image::Token& token) {
        if (token.kind == TokenKind::Character && openHide) {
            hidesCharacters = true;
        }
        if (token.kind != TokenKind::Command || (token.value != 'O' && token.value != 'N')) {
            return;
        }
        if (token.value == 'N') {
            openHide.reset();
            hidesCharacters = false;
        } else if (!openHide) {
            openHide = Finding{Severity::Warning, at.line + 1,
                               static_cast<int>(token.begin - at.lineStart) + 1,
                               "the text after this \"~/O\" is hidden and no \"~/N\" follows "
                               "before the end of the document: it shows only after a key",
                               "hidden-text"};
        }
    }
};

// A note, not a warning, and one for the whole document: a wide line is often meant (a
// table, a log, code), and the reader sees the rest with Right.
struct WideLines {
    std::optional<Finding> first;
    int count = 0;

    void meet(const LineContext& at, const LineWalk& walk) {
        // The count rises only for a line wider than 80 columns, because the first test cuts the
        // second short; from the second wide line on, only the count changes.
        if (walk.shownColumns <= rowColumns || ++count > 1) {
            return;
        }
        std::size_t position = at.lineStart;
        for (const WalkedToken& walked : walk.tokens) {
            // A code standing after the 80th character also has column 80, so the kind is tested
            // too: the finding should point at the 81st character, the first one that does not
            // fit.
            if (walked.column == rowColumns && walked.token.kind == TokenKind::Character) {
                position = walked.token.begin;
                break;
            }
        }
        first = Finding{Severity::Note, at.line + 1, static_cast<int>(position - at.lineStart) + 1,
                        "the line shows " + std::to_string(walk.shownColumns) +
                            " columns; the row holds 80, and the rest shows only when scrolled "
                            "right",
                        "wide-line"};
    }

    void report(Findings& findings) {
        if (!first) {
            return;
        }
        // The count includes the line already described, so three wide lines give "and 2 more
        // lines are".
        if (count > 1) {
            first->message += " (and " + std::to_string(count - 1) + " more " +
                              (count == 2 ? "line is" : "lines are") + " wider than 80 columns)";
        }
        findings.push_back(*first);
    }
};

}  // namespace

// Each line is walked once and its tokens feed all the checks. Findings come out by line, and
// within a line by token, but the wide-line note and the hidden-text warning are added at the end
// whatever line they name, so the list is not sorted by position.
Findings checkMarkup(const image::DocumentImage& document) {
    Findings findings;
    const std::span<const std::uint8_t> text(document.text);
    HiddenText hidden;
    WideLines wide;
    for (int line = 0; line < document.lineCount(); ++line) {
        const LineContext at{text, line, document.lineStart(line), findings};
        const LineWalk walk = walkLine(text, at.lineStart);
        for (const WalkedToken& walked : walk.tokens) {
            checkUnread(at, walked);
            if (walked.token.kind == TokenKind::Command) {
                checkCommand(at, walked.token);
            } else if (walked.token.kind == TokenKind::DroppedTilde) {
                checkBrokenColour(at, walked.token);
            }
            // Passed on whether the drawing reads the token or not, so a "~/N" beyond column 80
            // also ends a hide here.
            hidden.meet(at, walked.token);
        }
        wide.meet(at, walk);
    }
    // Waits for the last line, because the message states how many other wide lines there are.
    wide.report(findings);
    // Only the end of the document shows that no "~/N" follows; a "~/O" with no characters after
    // it hides nothing and is left out.
    if (hidden.openHide && hidden.hidesCharacters) {
        findings.push_back(*hidden.openHide);
    }
    return findings;
}

}  // namespace selfdoc::check
