// Importing, building and checking a document; the findings sorted by place.
#include "check/check_document.h"

#include <algorithm>
#include <cstdio>

#include "check/exploration.h"
#include "check/form_feeds.h"
#include "check/markup_checks.h"
#include "check/view_checks.h"
#include "image/build_image.h"
#include "image/slides.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace selfdoc::check {
namespace {

// From this share of the room on, the size is worth a warning.
constexpr std::size_t sizeWarningPercent = 90;

// Gives a character as its number in at least four hex digits, followed by the character itself in
// quotes where it can be printed: 0x2192 becomes U+2192 "→", while 0x1B becomes just U+001B. Even
// a full 32-bit value makes only ten characters, so the 16-byte buffer holds it.
std::string codePoint(char32_t character) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
    std::string text = name;
    // The control ranges 00 to 1F, 7F and 80 to 9F get the number alone, since the raw character
    // would upset the terminal that shows the message.
    if (character >= 0x20 && character != 0x7F && !(character >= 0x80 && character < 0xA0)) {
        platform::utf8::append(text += " \"", character);
        text += "\"";
    }
    return text;
}

// Nothing is added to the line or the column here, so the position must already count the way
// Finding does.
Finding findingAt(Severity severity, const image::SourcePosition& at, std::string message,
                  std::string name) {
    return {severity, static_cast<int>(at.line), static_cast<int>(at.column), std::move(message),
            std::move(name)};
}

// A character code page 437 lacks, or a glyph whose byte the text reads as a line end, a
// tab or a page break.
Finding unheldFinding(const image::UnmappableCharacter& unheld) {
    std::string message =
        codePoint(unheld.character) + " " + std::string(image::unheldReason(unheld.reason));
    // The replacement is held as code page 437 bytes, so it goes through rowUtf8 before it joins
    // the UTF-8 message. A character without a replacement gets no hint.
    if (const auto near = image::transliterate(unheld.character)) {
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(near->replacement.data()),
            near->replacement.size());
        message += "; --transliterate makes it \"" + platform::cp437::rowUtf8(bytes) + "\"";
    }
    // A missing glyph and a control glyph are both errors and differ only in the check's name.
    return findingAt(
        Severity::Error, unheld.at, message,
        unheld.reason == image::Unheld::NoGlyph ? "unmappable-character" : "control-glyph");
}

// Lists the first unmappableShown characters one by one and sums up the rest in a single finding
// placed at the first one left out. With 53 of them there are 50 findings and then "and 3 more",
// which stands at the 51st.
void reportUnmappable(const image::ImportedText& imported, Findings& findings) {
    const auto& all = imported.unmappable;
    for (std::size_t i = 0; i < all.size() && i < unmappableShown; ++i) {
        findings.push_back(unheldFinding(all[i]));
    }
    if (all.size() > unmappableShown) {
        findings.push_back(findingAt(Severity::Error, all[unmappableShown].at,
                                     "and " + std::to_string(all.size() - unmappableShown) +
                                         " more characters from here on cannot be held "
                                         "either",
                                     "unmappable-character"));
    }
}

// Each kind of replacement gets one warning with its count, at the first place it was made,
// however often it occurs.
void reportReplacements(const image::ImportedText& imported, Findings& findings) {
    for (const image::ReplacementCount& count : imported.replacements) {
        findings.push_back(findingAt(Severity::Warning, count.first,
                                     std::to_string(count.count) + " " +
                                         std::string(image::replacementDescription(count.kind)) +
                                         " (the first is here)",
                                     "transliterated"));
    }
}

// Warns of pages that need more than one screen. Without slides the layout passed in has no pages,
// so nothing is reported.
void reportLongPages(const image::SlideLayout& slides, Findings& findings) {
    for (std::size_t page = 0; page < slides.pages.size(); ++page) {
        const image::SlidePage& at = slides.pages[page];
        if (at.lines <= image::linesPerScreen) {
            continue;
        }
        // Rounds up to whole screens: at 23 lines a screen, a page of 50 lines gives (50 + 22) /
        // 23 = 3, and one of 46 gives 68 / 23 = 2.
        const int screens = (at.lines + image::linesPerScreen - 1) / image::linesPerScreen;
        // The line is the first one that no longer fits the page's first screen. It is counted
        // from firstSourceLine, so it is a line of the input already and must not go through
        // mapLines.
        findings.push_back({Severity::Warning, at.firstSourceLine + image::linesPerScreen, 0,
                            "page " + std::to_string(page + 1) + " has " +
                                std::to_string(at.lines) +
                                " lines and a screen shows 23: from this line on it takes " +
                                std::to_string(screens) + " screens",
                            "long-page"});
    }
}

// Each line start counts as two bytes of table beside the text. Both sides of the comparison are
// multiplied out, so no share is lost to integer division: for a limit of 1000 the warning starts
// at exactly 900 bytes.
void reportSize(const image::DocumentImage& document, Findings& findings) {
    const std::size_t used = document.text.size() + 2 * document.lineStarts.size();
    if (used * 100 >= image::textAndTableLimit * sizeWarningPercent) {
        findings.push_back({Severity::Warning, 0, 0,
                            "the text and its line table take " + std::to_string(used) +
                                " of the " + std::to_string(image::textAndTableLimit) +
                                " bytes a document can hold",
                            "text-size"});
    }
}

void sortByPlace(Findings& findings) {
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
}

Findings checksOf(const image::DocumentImage& document, const CheckOptions& options) {
    Findings findings = checkMarkup(document);
    const Findings labels = checkLabels(document);
    findings.insert(findings.end(), labels.begin(), labels.end());
    const Findings view = checkView(document);
    findings.insert(findings.end(), view.begin(), view.end());
    reportSize(document, findings);
    if (options.run) {
        const Findings run = exploreDocument(document, options.runLimits);
        findings.insert(findings.end(), run.begin(), run.end());
    }
    return findings;
}

// Lines of the packed text back to lines of the input, where slides padded it.
void mapLines(const std::vector<int>& sourceLines, CheckedDocument& checked) {
    const auto sourceOf = [&sourceLines](int line) {
        return line >= 1 && line <= static_cast<int>(sourceLines.size())
                   ? sourceLines[static_cast<std::size_t>(line - 1)]
                   : line;
    };
    for (Finding& finding : checked.findings) {
        finding.line = sourceOf(finding.line);
    }
    for (LabelMarker& marker : checked.labels) {
        marker.line = sourceOf(marker.line + 1) - 1;
    }
}

}  // namespace

// The checks and the label list read the document, so it is moved into the result only after both
// are done.
CheckedDocument checkImage(image::DocumentImage document, const CheckOptions& options) {
    CheckedDocument checked;
    checked.findings = checksOf(document, options);
    checked.labels = listLabels(document);
    sortByPlace(checked.findings);
    checked.image = std::move(document);
    return checked;
}

CheckedDocument checkText(std::span<const std::uint8_t> file, std::span<const std::uint8_t> title,
                          const CheckOptions& options) {
    image::ImportOptions importing{options.encoding, options.keepTabs, image::Unmappable::Replace,
                                   options.transliterate, options.slides};
    const auto read = image::importText(file, importing);
    CheckedDocument checked;
    // Without imported text there is nothing to build or check: the encoding error is the only
    // finding, and the result has no image and no labels.
    if (!read) {
        checked.findings.push_back({Severity::Error, 0, 0, read.error().message, "encoding"});
        return checked;
    }
    const image::ImportedText& imported = *read;
    // A copy, because slides replace it with the padded text while checkFormFeeds still needs the
    // imported text, whose lines match those of the file.
    std::vector<std::uint8_t> text = imported.text;
    image::SlideLayout slides;
    Findings formFeeds;
    if (options.slides) {
        slides = image::layOutSlides(text);
        text = slides.text;
        formFeeds = checkFormFeeds(file, imported.text);
    }
    auto built = image::buildImage(text, title);
    if (built) {
        checked = checkImage(std::move(*built), options);
        // This has to come before the reports below are added: their lines are lines of the input,
        // and mapping those as well would move them to wrong places.
        if (options.slides) {
            mapLines(slides.sourceLines, checked);
        }
    } else {
        const std::string& refusal = built.error().message;
        // The two refusals are told apart only by how the message begins, so this test must change
        // together with the wording buildImage uses for the title.
        const bool titleRefused = refusal.starts_with("the title");
        checked.findings.push_back(
            {Severity::Error, 0, 0, refusal, titleRefused ? "title-too-wide" : "text-too-large"});
    }
    // These reports are added whether or not the image was built, so a refused text still shows
    // its other findings.
    reportUnmappable(imported, checked.findings);
    reportReplacements(imported, checked.findings);
    reportLongPages(slides, checked.findings);
    checked.findings.insert(checked.findings.end(), formFeeds.begin(), formFeeds.end());
    // The order checkImage left no longer holds once the import's findings are appended, so
    // everything is sorted again.
    sortByPlace(checked.findings);
    // An error from any source takes the image away, even one that was built. The findings and the
    // labels stay.
    if (hasErrors(checked.findings)) {
        checked.image.reset();
    }
    return checked;
}

bool hasErrors(const Findings& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity == Severity::Error; });
}

// Notes count neither here nor in hasErrors, so a document whose run was merely cut can pass both
// with false.
bool hasWarnings(const Findings& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity == Severity::Warning; });
}

}  // namespace selfdoc::check
