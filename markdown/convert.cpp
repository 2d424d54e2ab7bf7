// Walking md4c's blocks, spans and texts into laid-out lines, then into screens.
#include "markdown/convert.h"

#include <md4c.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "image/slides.h"
#include "markdown/entities.h"
#include "markdown/layout.h"
#include "markdown/palette.h"
#include "platform/utf8.h"

namespace selfdoc::markdown {
namespace {

// Ten, because a section's marker carries a single digit and the contents screen names a function
// key; later sections still get a page of their own, but neither marker nor contents line.
constexpr std::size_t labelledSections = 10;
constexpr std::size_t widestTitle = 80;
// Quotes and lists nested deeper than this many columns of bars and indents are shown no
// deeper: the text keeps half the line, and a file of a few kilobytes of ">" cannot make
// every one of its lines as wide as the file.
constexpr int widestPrefix = textWidth / 2;
constexpr std::uint8_t quoteBar = 0xB3;
constexpr std::uint8_t rule = 0xC4;
// The bullets of each depth of list, from the code page's upper half.
constexpr std::uint8_t bullets[] = {0xFE, 0xAF, 0xFA};
// U+FFFD spelled out in UTF-8, so that it passes through the mapper like text read from the file.
constexpr std::uint8_t replacementUtf8[] = {0xEF, 0xBF, 0xBD};
constexpr std::span<const std::uint8_t> replacementCharacter(replacementUtf8);

enum class ContainerKind { Quote, Item };

// A quote or list item that is open around the current text. first and rest must be equally wide:
// the width is counted from rest alone when the container is pushed and popped, and text is
// wrapped to one width for all its lines.
struct Container {
    ContainerKind kind = ContainerKind::Quote;
    Glyphs first;  // the prefix of the first line
    Glyphs rest;   // of every later line
    // Set by the first line that carries the prefix, so a bullet or number appears once even when
    // that line belongs to a container nested inside this one.
    bool firstUsed = false;
    bool tight = false;  // an item of a tight list
};

struct ListState {
    bool ordered = false;
    bool tight = false;
    unsigned next = 1;
};

// The block whose text is being gathered. None also holds inside a tight list item before its text
// arrives, since md4c opens no paragraph there; enterSpan and text then start one themselves.
enum class LeafKind { None, Paragraph, Heading, Code, Html, Cell };

struct Link {
    int number = 0;
    std::string address;
    std::uint32_t source = 0;
};

// The lines between two section starts, with the links to be listed below them. Link numbers begin
// at 1 again on each page.
struct Page {
    TextWriter writer{palette::body};
    std::vector<Link> links;
};

// Entered when a level 2 heading opens, with its name still empty; leaveBlock fills the name once
// the heading's text is complete.
struct Section {
    Glyphs name;
    std::uint32_t source = 0;
};

// Takes md4c's callbacks in document order and keeps the state between them. Containers and lists
// form stacks, the open leaf gathers glyphs in inline_ or bytes in code_, and finishLeaf lays the
// leaf out into the last page's writer. finish then joins the pages, lays them out as screens and
// ties each resulting line to its places in the file. It is called once, after the parse, because
// it moves the diagnostics out.
class Converter {
  public:
    Converter(std::span<const std::uint8_t> source, const ConvertOptions& options)
        : source_(source),
          index_(source),
          mapper_(index_, options.transliterate, diagnostics_),
          slides_(options.slides) {
        // The page before the first section. From here on pages_ is never empty, which writer()
        // and finishPage rely on when they take the last one.
        pages_.emplace_back();
    }

    int enterBlock(MD_BLOCKTYPE type, void* detail);
    int leaveBlock(MD_BLOCKTYPE type, void* detail);
    int enterSpan(MD_SPANTYPE type, void* detail);
    int leaveSpan(MD_SPANTYPE type, void* detail);
    int text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size);

    ConvertedDocument finish();

  private:
    std::uint32_t offsetOf(const MD_CHAR* text) const;
    std::string attributeText(const MD_ATTRIBUTE& attribute) const;
    std::uint8_t baseAttribute() const;
    std::uint8_t attribute() const;
    TextWriter& writer() { return pages_.back().writer; }
    // Asks the innermost container alone: a quote inside a tight item is not tight itself, so the
    // blocks within that quote are separated again.
    bool inTightItem() const { return !containers_.empty() && containers_.back().tight; }
    void separate() {
        if (!inTightItem()) {
            writer().separate(last_);
        }
    }
    Glyphs prefix();
    int prefixWidth() const { return shownWidth_; }
    void pushContainer(Container container);
    void popContainer();
    void emit(const std::vector<Glyphs>& lines);
    void startLeaf(LeafKind kind);
    void finishLeaf();
    void finishParagraph();
    void finishCode();
    void startSection(std::uint32_t source);
    void finishPage();
    void appendAscii(std::string_view text, std::uint8_t colour);
    void warnHtml(std::uint32_t source);
    void appendVerbatim(std::span<const std::uint8_t> bytes, std::uint32_t source);

    std::span<const std::uint8_t> source_;
    // index_ and diagnostics_ must stay declared before mapper_, which is constructed with both
    // and keeps references to them. For the same reason a Converter must not be copied or moved:
    // the new mapper would still refer to the old object's members.
    SourceIndex index_;
    Diagnostics diagnostics_;
    CharacterMapper mapper_;
    bool slides_;

    std::vector<Page> pages_;
    std::vector<Section> sections_;
    std::vector<Container> containers_;
    std::size_t quotes_ = 0;  // of the containers
    std::size_t shown_ = 0;   // the outermost containers, whose prefixes the lines carry
    int shownWidth_ = 0;
    std::size_t steps_ = 0;  // containers looked through
    std::vector<ListState> lists_;
    std::vector<std::uint8_t> spans_;
    // Where each open link's text begins in inline_. Pushed and popped together with
    // linkAddresses_, so the two stay equally long.
    std::vector<std::size_t> linkStarts_;
    std::vector<std::string> linkAddresses_;
    std::vector<std::vector<Glyphs>> tableRows_;
    std::vector<std::uint8_t> title_;
    bool titleTaken_ = false;

    LeafKind leaf_ = LeafKind::None;
    unsigned headingLevel_ = 0;
    bool headerCell_ = false;
    bool selfdocBlock_ = false;
    Glyphs inline_;
    // The text of a code or HTML block as mapped bytes with its line ends. codeSources_ runs
    // parallel to it, one place per byte, and finishCode cuts both with the same indices.
    std::vector<std::uint8_t> code_;
    std::vector<std::uint32_t> codeSources_;
    std::uint32_t leafSource_ = 0;
    std::uint32_t last_ = 0;  // the latest place a text came from
};

// Most texts md4c hands over point into the source buffer, so the pointer's distance from its
// start is the place in the file. The end itself counts as inside, for an empty text at the end of
// the file.
std::uint32_t Converter::offsetOf(const MD_CHAR* text) const {
    const auto* at = reinterpret_cast<const std::uint8_t*>(text);
    if (at >= source_.data() && at <= source_.data() + source_.size()) {
        return static_cast<std::uint32_t>(at - source_.data());
    }
    return last_;  // a text md4c made itself, such as the replacement of a NUL
}

std::string Converter::attributeText(const MD_ATTRIBUTE& attribute) const {
    return {attribute.text, attribute.size};
}

// The colour of text outside any span. The leaf goes before the container: a heading inside a
// quote keeps its heading colour, and the quote colour shows where neither a heading nor a header
// cell applies.
std::uint8_t Converter::baseAttribute() const {
    if (leaf_ == LeafKind::Heading) {
        return headingLevel_ == 1 ? palette::title : palette::heading;
    }
    if (leaf_ == LeafKind::Cell && headerCell_) {
        return palette::strong;
    }
    return quotes_ > 0 ? palette::quote : palette::body;
}

// The innermost span decides alone; colours are not mixed. Strong text inside a link is drawn as
// strong, and the link colour returns when the strong span is popped.
std::uint8_t Converter::attribute() const {
    return spans_.empty() ? baseAttribute() : spans_.back();
}

// Builds the prefix of one output line and uses up the first prefixes on the way, so it must be
// called exactly once per line written. For an item "1. " holding two lines it gives "1. " and
// then three blanks.
Glyphs Converter::prefix() {
    Glyphs glyphs;
    steps_ += shown_;
    for (std::size_t c = 0; c < shown_; ++c) {
        Container& container = containers_[c];
        const Glyphs& part = container.firstUsed ? container.rest : container.first;
        glyphs.insert(glyphs.end(), part.begin(), part.end());
        container.firstUsed = true;
    }
    return glyphs;
}

// The shown containers are the first shown_ of the stack, without gaps, because prefix() walks
// them by index. Once one is too wide to show, everything nested in it stays hidden too, even a
// narrower container that would still fit.
void Converter::pushContainer(Container container) {
    const int width = static_cast<int>(container.rest.size());
    if (shown_ == containers_.size() && shownWidth_ + width <= widestPrefix) {
        ++shown_;
        shownWidth_ += width;
    }
    // Hidden quotes count as well, so deeply nested text keeps the quote colour though its bar is
    // not drawn.
    quotes_ += container.kind == ContainerKind::Quote ? 1 : 0;
    containers_.push_back(std::move(container));
}

void Converter::popContainer() {
    if (containers_.empty()) {
        return;
    }
    const Container& container = containers_.back();
    // Equal counts mean the innermost container is a shown one, so its width was added by
    // pushContainer and must be taken off again. This has to be settled before the stack shrinks.
    if (shown_ == containers_.size()) {
        --shown_;
        shownWidth_ -= static_cast<int>(container.rest.size());
    }
    quotes_ -= container.kind == ContainerKind::Quote ? 1 : 0;
    containers_.pop_back();
}

// Writes wrapped lines behind the containers' prefixes. The caller must have wrapped them to
// textWidth less prefixWidth(), or the prefix pushes them past the text width.
void Converter::emit(const std::vector<Glyphs>& lines) {
    for (const Glyphs& line : lines) {
        Glyphs full = prefix();
        for (Glyph& glyph : full) {
            // Prefix glyphs still carry the place where their container opened; they take the
            // place of the text they stand before, or the leaf's place on an empty line.
            glyph.source = line.empty() ? leafSource_ : line.front().source;
        }
        full.insert(full.end(), line.begin(), line.end());
        writer().line(full, full.empty() ? leafSource_ : full.front().source);
    }
}

// Goes past the mapper, so the text must be plain ASCII, whose printable characters have the same
// bytes in code page 437.
void Converter::appendAscii(std::string_view text, std::uint8_t colour) {
    for (const char c : text) {
        inline_.push_back({static_cast<std::uint8_t>(c), colour, last_, false});
    }
}

void Converter::warnHtml(std::uint32_t source) {
    diagnostics_.push_back({Gravity::Warning, index_.placeOf(source),
                            "HTML has no meaning in a document: it is shown as text", "html"});
}

void Converter::startLeaf(LeafKind kind) {
    // The buffers below are shared by all leaves, so an open leaf has to be written out before
    // they are cleared.
    finishLeaf();
    leaf_ = kind;
    inline_.clear();
    code_.clear();
    codeSources_.clear();
    leafSource_ = last_;
}

void Converter::finishParagraph() {
    // A leaf without text writes no line, and so leaves an unused bullet or number waiting for the
    // next line of its container.
    if (inline_.empty()) {
        return;
    }
    leafSource_ = inline_.front().source;
    emit(reflow(inline_, textWidth - prefixWidth()));
}

void Converter::finishCode() {
    // Verbatim, line by line; the last line end closes the block.
    std::size_t start = 0;
    // Runs one step past the end to catch a last line without a line end. For "a\nb\n" the lines
    // end at 1 and 3, start becomes 4, and at i = 4 the loop breaks instead of adding an empty
    // line. For "a\nb" start is 2 at i = 3, so "b" is still written. An empty block writes
    // nothing.
    for (std::size_t i = 0; i <= code_.size(); ++i) {
        if (i < code_.size() && code_[i] != '\n') {
            continue;
        }
        if (i == code_.size() && start == i) {
            break;
        }
        const std::uint32_t source = start < codeSources_.size() ? codeSources_[start] : last_;
        std::vector<std::uint8_t> bytes(code_.begin() + static_cast<std::ptrdiff_t>(start),
                                        code_.begin() + static_cast<std::ptrdiff_t>(i));
        std::vector<std::uint32_t> sources(
            codeSources_.begin() + static_cast<std::ptrdiff_t>(start),
            codeSources_.begin() + static_cast<std::ptrdiff_t>(i));
        start = i + 1;
        // The author's own markup is handed on as bytes: no container prefix, colour or width note
        // is added, even inside a quote or a list.
        if (selfdocBlock_) {
            writer().markupLine(std::move(bytes), std::move(sources));
            continue;
        }
        Glyphs line = prefix();
        // Counts the prefix too, since it takes columns of the same screen line.
        const int width = static_cast<int>(line.size() + bytes.size());
        for (Glyph& glyph : line) {
            glyph.source = source;
        }
        const std::uint8_t colour = leaf_ == LeafKind::Html ? baseAttribute() : palette::codeBlock;
        for (std::size_t b = 0; b < bytes.size(); ++b) {
            line.push_back({bytes[b], colour, sources[b], false});
        }
        if (leaf_ == LeafKind::Code && width > screenWidth) {
            diagnostics_.push_back(
                {Gravity::Note,
                 {index_.placeOf(source).line, 0},
                 "this code line takes " + std::to_string(width) +
                     " columns; the screen shows 80, the rest by scrolling sideways",
                 "wide-code-line"});
        }
        writer().line(line, source);
    }
}

// Writes out the open leaf and closes it. As leaf_ ends as None, a second call does nothing, so
// callers may call it without knowing whether a leaf is open. A cell writes nothing here: its
// glyphs go into tableRows_ when it closes.
void Converter::finishLeaf() {
    switch (leaf_) {
        case LeafKind::Paragraph:
            finishParagraph();
            break;
        case LeafKind::Heading:
            // The first level 1 heading gives the title, cut at widestTitle bytes. It settles the
            // matter even if it is empty; later ones are ordinary headings.
            if (headingLevel_ == 1 && !titleTaken_) {
                titleTaken_ = true;
                for (const Glyph& glyph : inline_) {
                    if (title_.size() < widestTitle) {
                        title_.push_back(glyph.byte);
                    }
                }
            }
            finishParagraph();
            break;
        case LeafKind::Code:
        case LeafKind::Html:
            finishCode();
            break;
        case LeafKind::Cell:
        case LeafKind::None:
            break;
    }
    leaf_ = LeafKind::None;
    inline_.clear();
}

// Lists the page's links below its text. It runs when no container is open, either before a
// top-level section or at the end of the document, so the lines use the full text width and no
// prefix.
void Converter::finishPage() {
    Page& page = pages_.back();
    if (page.links.empty()) {
        return;
    }
    page.writer.separate(page.links.front().source);
    for (const Link& link : page.links) {
        Glyphs glyphs;
        const std::string number = "[" + std::to_string(link.number) + "] ";
        for (const char c : number) {
            glyphs.push_back({static_cast<std::uint8_t>(c), palette::link, link.source, false});
        }
        mapper_.appendGlyphs(
            glyphs,
            {reinterpret_cast<const std::uint8_t*>(link.address.data()), link.address.size()},
            link.source, palette::body);
        for (Glyph& glyph : glyphs) {
            glyph.source = link.source;  // the address is an attribute: its own place is lost
        }
        for (const Glyphs& line : reflow(glyphs, textWidth)) {
            page.writer.line(line, link.source);
        }
    }
}

void Converter::startSection(std::uint32_t source) {
    // Must come before the new page is added, because finishPage works on the last page and would
    // otherwise look for the links on the empty new one.
    finishPage();
    pages_.emplace_back();
    sections_.push_back({{}, source});
}

// Opens a block. Like the other callbacks it returns 0, as any other value would make md4c stop
// the parse.
int Converter::enterBlock(MD_BLOCKTYPE type, void* detail) {
    if (type != MD_BLOCK_TH && type != MD_BLOCK_TD) {
        // In a tight list no paragraph event ends an item's text. For "- a" with a nested "- b",
        // the text "a" is still open when the inner list begins; it has to be written here, before
        // the inner item adds its own prefix. This also lets the cases below change headingLevel_
        // and selfdocBlock_ without affecting the leaf before.
        finishLeaf();
    }
    switch (type) {
        case MD_BLOCK_QUOTE: {
            separate();
            const Glyphs bar{{quoteBar, palette::quote, last_, false},
                             {' ', palette::quote, last_, false}};
            pushContainer({ContainerKind::Quote, bar, bar, false, false});
            break;
        }
        case MD_BLOCK_UL:
        case MD_BLOCK_OL: {
            if (!inTightItem()) {
                separate();
            }
            ListState list;
            list.ordered = type == MD_BLOCK_OL;
            if (list.ordered) {
                const auto* ol = static_cast<const MD_BLOCK_OL_DETAIL*>(detail);
                list.tight = ol->is_tight != 0;
                list.next = ol->start;
            } else {
                list.tight = static_cast<const MD_BLOCK_UL_DETAIL*>(detail)->is_tight != 0;
            }
            lists_.push_back(list);
            break;
        }
        case MD_BLOCK_LI: {
            if (lists_.empty()) {
                lists_.emplace_back();  // md4c opens every item in a list; be safe all the same
            }
            ListState& list = lists_.back();
            Glyphs mark;
            if (list.ordered) {
                // Numbers count on from the list's start value, whatever the file writes before
                // later items.
                const std::string number = std::to_string(list.next++) + ". ";
                for (const char c : number) {
                    mark.push_back({static_cast<std::uint8_t>(c), baseAttribute(), last_, false});
                }
            } else {
                // Every open list counts towards the depth, ordered ones too. Three bullets exist,
                // so lists nested deeper than the third all use the last: with five lists open,
                // the smaller of 4 and 2 gives index 2.
                const std::size_t depth = std::min(lists_.size() - 1, std::size(bullets) - 1);
                mark = {{bullets[depth], baseAttribute(), last_, false},
                        {' ', baseAttribute(), last_, false}};
            }
            // Blanks as wide as this item's own mark, so later lines line up under the text: three
            // for "9. ", four for "10. ".
            Glyphs rest(mark.size(), Glyph{' ', baseAttribute(), last_, false});
            if (!list.tight) {
                // Before the push, so that the container around the item decides, not the item
                // itself.
                separate();
            }
            pushContainer({ContainerKind::Item, mark, rest, false, list.tight});
            break;
        }
        case MD_BLOCK_HR:
            separate();
            // With slides on, a thematic break parts pages and draws nothing; otherwise it is a
            // line filling the columns the prefixes leave.
            if (slides_) {
                writer().pageBreak(last_);
            } else {
                const Glyphs line(static_cast<std::size_t>(textWidth - prefixWidth()),
                                  Glyph{rule, baseAttribute(), last_, false});
                emit({line});
            }
            break;
        case MD_BLOCK_H:
            headingLevel_ = static_cast<const MD_BLOCK_H_DETAIL*>(detail)->level;
            // A level 2 heading outside all quotes and lists starts a section on a new page;
            // inside one it stays an ordinary heading, since a container cannot be split across
            // pages. leaveBlock tests the same condition to recognise the heading again.
            if (headingLevel_ == 2 && containers_.empty()) {
                startSection(last_);
            } else {
                separate();
            }
            startLeaf(LeafKind::Heading);
            break;
        case MD_BLOCK_CODE: {
            separate();
            const auto* code = static_cast<const MD_BLOCK_CODE_DETAIL*>(detail);
            selfdocBlock_ = attributeText(code->lang) == "selfdoc";
            startLeaf(LeafKind::Code);
            break;
        }
        case MD_BLOCK_HTML:
            separate();
            startLeaf(LeafKind::Html);
            break;
        case MD_BLOCK_P:
            separate();
            startLeaf(LeafKind::Paragraph);
            break;
        case MD_BLOCK_TABLE:
            separate();
            tableRows_.clear();
            break;
        case MD_BLOCK_TR:
            tableRows_.emplace_back();
            break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            headerCell_ = type == MD_BLOCK_TH;
            // Set directly rather than through startLeaf: a cell needs an empty inline_ but none
            // of the verbatim buffers.
            leaf_ = LeafKind::Cell;
            inline_.clear();
            break;
        case MD_BLOCK_DOC:
        case MD_BLOCK_THEAD:
        case MD_BLOCK_TBODY:
            break;
    }
    return 0;
}

int Converter::leaveBlock(MD_BLOCKTYPE type, void* /*detail*/) {
    switch (type) {
        case MD_BLOCK_QUOTE:
        case MD_BLOCK_LI:
            // The text must be written while its container is still on the stack, or it would lose
            // its prefix and be wrapped too wide.
            finishLeaf();
            popContainer();
            break;
        case MD_BLOCK_UL:
        case MD_BLOCK_OL:
            lists_.pop_back();
            break;
        case MD_BLOCK_H:
            if (headingLevel_ == 2 && containers_.empty() && !sections_.empty() &&
                sections_.back().name.empty()) {
                sections_.back().name = inline_;
                const std::size_t k = sections_.size() - 1;
                std::vector<std::uint8_t> label;
                if (k < labelledSections) {
                    // The digit is the section's number modulo ten: the first section gets "~#1",
                    // the ninth "~#9" and the tenth "~#0", which the contents screen lists as F10.
                    label = {'~', '#', static_cast<std::uint8_t>('0' + (k + 1) % 10)};
                }
                leafSource_ = inline_.empty() ? last_ : inline_.front().source;
                // Written here and not through emit because the first line carries the label. No
                // container is open, so there is no prefix to allow for.
                for (const Glyphs& line : reflow(inline_, textWidth)) {
                    writer().line(line, line.empty() ? leafSource_ : line.front().source, label);
                    label.clear();  // the marker goes on the first line only
                }
                // Closed by hand, as finishLeaf would write the heading a second time.
                leaf_ = LeafKind::None;
                inline_.clear();
                break;
            }
            finishLeaf();
            break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            if (tableRows_.empty()) {
                tableRows_.emplace_back();
            }
            tableRows_.back().push_back(inline_);
            inline_.clear();
            leaf_ = LeafKind::None;
            break;
        case MD_BLOCK_TABLE:
            // The table is laid out when it closes, with all its rows at hand; until then the
            // cells only gather in tableRows_.
            emit(layOutTable(tableRows_, textWidth - prefixWidth(), baseAttribute()));
            tableRows_.clear();
            break;
        case MD_BLOCK_CODE:
        case MD_BLOCK_HTML:
        case MD_BLOCK_P:
            finishLeaf();
            // Cleared after finishLeaf, which still reads it to choose between markup and plain
            // code.
            selfdocBlock_ = false;
            break;
        case MD_BLOCK_DOC:
            finishLeaf();
            break;
        case MD_BLOCK_HR:
        case MD_BLOCK_THEAD:
        case MD_BLOCK_TBODY:
        case MD_BLOCK_TR:
            break;
    }
    return 0;
}

int Converter::enterSpan(MD_SPANTYPE type, void* detail) {
    if (leaf_ == LeafKind::None) {
        startLeaf(LeafKind::Paragraph);  // the text of a tight list's item
    }
    // Each case pushes exactly one colour, because leaveSpan pops one whatever the type. Spans
    // without a colour of their own repeat the current one.
    switch (type) {
        case MD_SPAN_EM:
            spans_.push_back(palette::emphasis);
            break;
        case MD_SPAN_STRONG:
            spans_.push_back(palette::strong);
            break;
        case MD_SPAN_CODE:
            spans_.push_back(palette::inlineCode);
            break;
        case MD_SPAN_DEL:
            spans_.push_back(palette::strikethrough);
            break;
        case MD_SPAN_A:
            spans_.push_back(palette::link);
            linkStarts_.push_back(inline_.size());
            linkAddresses_.push_back(
                attributeText(static_cast<const MD_SPAN_A_DETAIL*>(detail)->href));
            break;
        case MD_SPAN_IMG:
            spans_.push_back(attribute());
            // The image's description arrives as ordinary text before the span closes, so
            // "![Map](m.png)" is shown as "[image: Map]".
            appendAscii("[image: ", attribute());
            break;
        default:
            spans_.push_back(attribute());
            break;
    }
    return 0;
}

int Converter::leaveSpan(MD_SPANTYPE type, void* /*detail*/) {
    if (type == MD_SPAN_IMG) {
        appendAscii("]", attribute());
    }
    if (type == MD_SPAN_A && !linkStarts_.empty()) {
        const std::size_t start = linkStarts_.back();
        const std::string address = linkAddresses_.back();
        linkStarts_.pop_back();
        linkAddresses_.pop_back();
        std::string shown;
        for (std::size_t i = start; i < inline_.size(); ++i) {
            shown.push_back(static_cast<char>(inline_[i].byte));
        }
        // Text that already shows the address needs no entry, and an empty address has nothing to
        // list. Otherwise a first link "guide" becomes "guide[1]", and finishPage writes "[1] "
        // with the address at the foot of the page.
        if (shown != address && shown != "mailto:" + address && !address.empty()) {
            std::vector<Link>& links = pages_.back().links;
            const int number = static_cast<int>(links.size()) + 1;
            links.push_back(
                {number, address, start < inline_.size() ? inline_[start].source : last_});
            appendAscii("[" + std::to_string(number) + "]", palette::link);
        }
    }
    if (!spans_.empty()) {
        spans_.pop_back();
    }
    return 0;
}

int Converter::text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size) {
    const std::uint32_t source = offsetOf(text);
    // Set before any leaf is started below, so that the leaf begins at this text and not at the
    // one before.
    last_ = source;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text), size);
    if (leaf_ == LeafKind::Code || leaf_ == LeafKind::Html) {
        // code_ is empty until the block's first text is stored, which gives one warning for a
        // whole HTML block; inline HTML warns for each tag.
        if (leaf_ == LeafKind::Html && code_.empty()) {
            warnHtml(source);
        }
        appendVerbatim(bytes, source);
        return 0;
    }
    if (leaf_ == LeafKind::None) {
        startLeaf(LeafKind::Paragraph);  // the text of a tight list's item
    }
    switch (type) {
        case MD_TEXT_BR:
            // Reflowing keeps the glyph marked as a hard break as a line end, while a soft break
            // below is a mere space, so paragraphs are filled anew whatever their line lengths in
            // the file.
            inline_.push_back({' ', attribute(), source, true});
            break;
        case MD_TEXT_SOFTBR:
            inline_.push_back({' ', attribute(), source, false});
            break;
        case MD_TEXT_NULLCHAR:
            // CommonMark reads a NUL as the replacement character, which no document holds.
            mapper_.appendGlyphs(inline_, replacementCharacter, source, attribute());
            break;
        case MD_TEXT_ENTITY: {
            // The decoded character stands where its reference stood.
            const std::string decoded = decodeEntity({text, size});
            const std::size_t before = inline_.size();
            mapper_.appendGlyphs(
                inline_, {reinterpret_cast<const std::uint8_t*>(decoded.data()), decoded.size()},
                source, attribute());
            // The mapper counted places along the decoded bytes, which are not in the file; all
            // glyphs go back to the start of the reference.
            for (std::size_t i = before; i < inline_.size(); ++i) {
                inline_[i].source = source;
            }
            break;
        }
        case MD_TEXT_HTML:
            warnHtml(source);
            mapper_.appendGlyphs(inline_, bytes, source, attribute());
            break;
        default:
            mapper_.appendGlyphs(inline_, bytes, source, attribute());
            break;
    }
    return 0;
}

// The line ends of a verbatim block stay line ends; everything else is mapped.
void Converter::appendVerbatim(std::span<const std::uint8_t> bytes, std::uint32_t source) {
    std::size_t start = 0;
    // For "ab\nc" at offset 100, the bytes get the places 100, 101, 102 and 103. The part after
    // the last line end is stored without one, since the next text may continue the line.
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\n') {
            continue;
        }
        const auto part =
            mapper_.bytesOf(bytes.subspan(start, i - start),
                            source + static_cast<std::uint32_t>(start), &codeSources_);
        code_.insert(code_.end(), part.begin(), part.end());
        if (i < bytes.size()) {
            // Stored past the mapper, which lets no control character through as its byte. Its
            // place is pushed as well, to keep codeSources_ parallel to code_.
            code_.push_back('\n');
            codeSources_.push_back(source + static_cast<std::uint32_t>(i));
        }
        start = i + 1;
    }
}

// The contents screen: a line "F1  Name" for each labelled section.
void appendContents(TextWriter& writer, const std::vector<Section>& sections) {
    // Needs at least one section; finish calls this with two or more.
    writer.separate(sections.front().source);
    for (std::size_t k = 0; k < sections.size() && k < labelledSections; ++k) {
        const std::string key = "F" + std::to_string(k + 1);
        Glyphs line;
        for (const char c : key) {
            line.push_back({static_cast<std::uint8_t>(c), palette::heading, sections[k].source});
        }
        for (int space = 0; space < 2; ++space) {
            line.push_back({' ', palette::body, sections[k].source});
        }
        for (const Glyph& glyph : sections[k].name) {
            // Cut, not wrapped, so that each section takes one line.
            if (line.size() < static_cast<std::size_t>(textWidth)) {
                line.push_back({glyph.byte, palette::body, glyph.source, false});
            }
        }
        writer.line(line, sections[k].source);
    }
}

// The viewer takes a colour code at the very start of a document for the colour of the
// whole text area: the document starts in the body colour, whatever its first line is,
// unless the author's own markup begins it.
void startInBodyColour(std::vector<OutputLine>& lines) {
    // A first line that does not begin with a code has none the viewer could take for the whole
    // area, so it is left as it is.
    if (lines.empty() || lines.front().authored || lines.front().bytes.empty() ||
        lines.front().bytes[0] != '~') {
        return;
    }
    OutputLine& first = lines.front();
    const std::uint32_t source = first.sources.front();
    constexpr char digits[] = "0123456789ABCDEF";
    // The attribute as two hexadecimal digits, high half first: 0x1F would be written "~1F".
    const std::uint8_t code[] = {'~', static_cast<std::uint8_t>(digits[palette::body >> 4]),
                                 static_cast<std::uint8_t>(digits[palette::body & 0x0F])};
    first.bytes.insert(first.bytes.begin(), std::begin(code), std::end(code));
    // Three places for the three new bytes, so that bytes and sources keep the same length.
    first.sources.insert(first.sources.begin(), std::size(code), source);
}

ConvertedDocument Converter::finish() {
    finishLeaf();
    finishPage();
    // The contents go below the first page's own text and links, that page having been finished
    // when the first section began. A single section needs no contents.
    if (sections_.size() >= 2) {
        appendContents(pages_.front().writer, sections_);
    }
    // The pages parted by form feeds, laid out as slides are: whole screens each.
    std::vector<OutputLine> all;
    for (Page& page : pages_) {
        std::vector<OutputLine>& lines = page.writer.lines();
        if (lines.empty()) {
            continue;
        }
        // A page that already ends in a break, such as one made by a thematic break between
        // slides, gets no second one, which would part off an empty page.
        if (!all.empty() && !all.back().pageBreak) {
            all.push_back(
                {{0x0C}, {lines.front().sources.empty() ? 0 : lines.front().sources[0]}, true});
        }
        all.insert(all.end(), lines.begin(), lines.end());
    }
    // Has to come before the lines are joined, as it changes the bytes of the first one.
    startInBodyColour(all);
    std::vector<std::uint8_t> joined;
    for (const OutputLine& line : all) {
        joined.insert(joined.end(), line.bytes.begin(), line.bytes.end());
        joined.push_back('\n');
    }
    const image::SlideLayout slides = image::layOutSlides(joined);
    ConvertedDocument document;
    document.text = slides.text;
    document.title = title_;
    int previous = 0;
    for (const int line : slides.sourceLines) {
        if (line == previous) {
            document.lines.repeatLine();  // a padding line, which takes the padded one's place
            continue;
        }
        previous = line;
        const OutputLine& from = all[static_cast<std::size_t>(line - 1)];
        document.lines.addLine(
            from.pageBreak ? std::span<const std::uint32_t>{} : std::span{from.sources}, index_);
    }
    // Messages arise out of file order, for instance those about link addresses, which are mapped
    // at the end of their page. The sort is stable, so messages at one place stay in the order
    // they arose.
    std::stable_sort(diagnostics_.begin(), diagnostics_.end(), [](const auto& a, const auto& b) {
        return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
    });
    document.diagnostics = std::move(diagnostics_);
    // Read last, since adding the lines above still makes use of index_.
    document.steps = index_.steps() + steps_;
    return document;
}

// md4c calls plain functions; these five pass each event on to the Converter that md_parse
// received as its user pointer.
int enterBlock(MD_BLOCKTYPE type, void* detail, void* user) {
    return static_cast<Converter*>(user)->enterBlock(type, detail);
}
int leaveBlock(MD_BLOCKTYPE type, void* detail, void* user) {
    return static_cast<Converter*>(user)->leaveBlock(type, detail);
}
int enterSpan(MD_SPANTYPE type, void* detail, void* user) {
    return static_cast<Converter*>(user)->enterSpan(type, detail);
}
int leaveSpan(MD_SPANTYPE type, void* detail, void* user) {
    return static_cast<Converter*>(user)->leaveSpan(type, detail);
}
int text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* user) {
    return static_cast<Converter*>(user)->text(type, text, size);
}

}  // namespace

Result<ConvertedDocument> convertMarkdown(std::span<const std::uint8_t> source,
                                          const ConvertOptions& options) {
    std::size_t at = 0;
    // The whole file is checked before any of it is converted, so a malformed sequence gives one
    // error with its place and no partial document. A length of 0 marks such a sequence.
    while (at < source.size()) {
        const auto decoded = platform::utf8::decode(source, at);
        if (decoded.length == 0) {
            const SourcePlace place = SourceIndex(source).placeOf(static_cast<std::uint32_t>(at));
            return fail("Markdown is UTF-8, and this file is not at line " +
                        std::to_string(place.line) + ", column " + std::to_string(place.column));
        }
        at += decoded.length;
    }
    // A byte order mark is no text of the document.
    const std::size_t mark =
        source.size() >= 3 && source[0] == 0xEF && source[1] == 0xBB && source[2] == 0xBF ? 3 : 0;
    // The converter gets the whole file, mark included, though the parser starts after it: offsets
    // are counted from the start of the file, so the first character after a mark is at 3.
    Converter converter(source, options);
    // Value-initialised, so that the fields not set below, such as the ABI version and the debug
    // callback, are zero as md4c expects.
    MD_PARSER parser{};
    parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_PERMISSIVEAUTOLINKS;
    parser.enter_block = enterBlock;
    parser.leave_block = leaveBlock;
    parser.enter_span = enterSpan;
    parser.leave_span = leaveSpan;
    parser.text = text;
    // The callbacks all return 0, so any other result comes from md4c itself.
    if (md_parse(reinterpret_cast<const MD_CHAR*>(source.data() + mark),
                 static_cast<MD_SIZE>(source.size() - mark), &parser, &converter) != 0) {
        return fail("the Markdown parser ran out of memory");
    }
    return converter.finish();
}

}  // namespace selfdoc::markdown
