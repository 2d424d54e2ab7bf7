// Label jumps, F and C, on whole documents.
#include "prompts/search.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "image/build_image.h"
#include "image/viewer_texts.h"
#include "support/scenario.h"
#include "viewer/view_drawing.h"

namespace selfdoc::testing {
namespace {

Scenario viewedAt(const std::string& text, state::ViewState view) {
    Scenario s(text);
    s.run();
    s.showView(view);
    return s;
}

std::vector<platform::Key> find(std::string_view text) {
    std::vector<platform::Key> keys{keys::character('f')};
    keys = [&] {
        auto all = keys;
        for (const auto& k : typed(text)) {
            all.push_back(k);
        }
        all.push_back(keys::enter());
        return all;
    }();
    return keys;
}

TEST(Search, FindWalksFromOnePastTheViewColumnThenWrapsAround) {
    const struct {
        const char* name;
        std::vector<std::pair<int, std::string>> lines;
        state::ViewState from;
        const char* string;
        state::ViewState to;
    } cases[] = {
        {"later line", {{7, "a foo"}}, {2, 20}, "foo", {7, 0}},
        {"in the top line past the first byte", {{2, "xfoo"}, {7, "foo"}}, {2, 0}, "foo", {2, 0}},
        {"the top line's first byte is skipped", {{2, "foo"}, {7, "foo"}}, {2, 0}, "FOO", {7, 0}},
        {"found again by the wrap-around", {{2, "foo"}}, {2, 0}, "foo", {2, 0}},
        {"wrap-around reaches line 0", {{0, "the foo"}}, {50, 0}, "foo", {0, 0}},
        {"scrolled off to the left", {{5, "abcdefoo"}}, {5, 20}, "foo", {5, 0}},
        {"not found", {}, {4, 20}, "foo", {4, 20}},
        {"case folds a to z", {{9, "FoO"}}, {0, 0}, "fOo", {9, 0}},
        {"inside a code", {{9, "~4Eabc"}}, {0, 0}, "4ea", {9, 0}},
        {"a code splits a word", {{9, "ab~1Fc"}}, {0, 0}, "abc", {0, 0}},
        {"the F again on the same match", {{3, "ab foo"}, {9, "foo"}}, {3, 0}, "foo", {3, 0}},
    };
    for (const auto& c : cases) {
        Scenario s = viewedAt(documentWith(60, c.lines), c.from);
        s.resume(find(c.string));
        EXPECT_EQ(s.state().view.topLine, c.to.topLine) << c.name;
        EXPECT_EQ(s.state().view.columnOffset, c.to.columnOffset) << c.name;
    }
}

TEST(Search, ContinueFindsTheNextLineAfterTheTopLine) {
    Scenario s = viewedAt(documentWith(60, {{3, "foo"}, {10, "foo"}, {40, "foo"}}), {0, 0});
    s.resume(find("foo"));
    EXPECT_EQ(s.state().view.topLine, 3);
    s.resume({keys::character('c')});
    EXPECT_EQ(s.state().view.topLine, 10);
    s.resume({keys::character('C'), keys::character('c')});
    EXPECT_EQ(s.state().view.topLine, 3);  // 40, then around to 3
    EXPECT_EQ(s.row(1), padded("foo"));
}

TEST(Search, ContinueOnTheOnlyMatchingLineSetsTheColumnToZero) {
    Scenario s = viewedAt(documentWith(60, {{59, "x foo"}}), {59, 40});
    s.state().searchLength = 3;
    std::copy_n("FOO", 3, s.state().searchString.cells.begin());
    s.resume({keys::character('c')});
    EXPECT_EQ(s.state().view.topLine, 59);
    EXPECT_EQ(s.state().view.columnOffset, 0);
}

TEST(Search, ContinueBeforeAnySearchFindsNothing) {
    Scenario s = viewedAt(documentWith(60, {{5, "foo"}}), {2, 0});
    s.resume({keys::character('c')});
    EXPECT_EQ(s.state().view.topLine, 2);
}

TEST(Search, TheStringIsKeptInCapitalsForTheNextPrompt) {
    Scenario s = viewedAt(documentWith(60, {{5, "foo"}}), {0, 0});
    s.resume(find("foo"));
    s.resume({keys::character('f')});
    EXPECT_EQ(s.row(24), padded("Enter string:  FOO"));
    EXPECT_EQ(s.attributes(24), "70*18 71*60 70*2");
    EXPECT_EQ(s.cursor(), (platform::CursorPosition{24, 15}));
    s.expectScreen("find_prompt_keeps_the_string");
    s.resume({keys::character('f'), keys::esc(), keys::character('f')});
    EXPECT_EQ(s.state().searchString.text(), "");
    EXPECT_EQ(s.state().searchLength, 3);  // Esc leaves the length of the last search
}

TEST(Search, BytesFrom80hAreNotFolded) {
    SKIP_ON_DOS_VIEWER("calls startTextSearch");
    Scenario s = viewedAt(documentWith(60, {{5, "caf\x82"}, {8, "CAF\x90"}}), {0, 0});
    std::copy_n("caf\x90", 4, s.state().searchString.cells.begin());
    prompts::startTextSearch(s.document, s.state().view, s.state().searchString,
                             s.state().searchLength);
    viewer::redrawView(*s.viewer);
    EXPECT_EQ(s.state().view.topLine, 8);
}

TEST(Search, AFullFieldOrAnEmptyOneIsNotSearched) {
    SKIP_ON_DOS_VIEWER("calls startTextSearch");
    Scenario s =
        viewedAt(documentWith(60, {{5, std::string(image::texts::searchCapacity, 'a')}}), {0, 0});
    std::fill_n(s.state().searchString.cells.begin(), image::texts::searchCapacity, 'A');
    prompts::startTextSearch(s.document, s.state().view, s.state().searchString,
                             s.state().searchLength);
    viewer::redrawView(*s.viewer);
    EXPECT_EQ(s.state().view.topLine, 0);
    EXPECT_EQ(s.state().searchLength, 0);
    s.resume({keys::character('f'), keys::end(), keys::enter()});
    EXPECT_EQ(s.state().view.topLine, 0);
}

// The same through the embedded search command, so that it runs on either viewer: its text
// is folded a to z only, and a text that fills the field is not searched.
TEST(Search, TheEmbeddedSearchFoldsOnlyAToZAndSkipsAFullField) {
    Scenario s(documentWith(60, {{0, "~/{caf\x90}"}, {5, "caf\x82"}, {8, "CAF\x90"}}));
    s.run();
    EXPECT_EQ(s.state().view.topLine, 8);
    EXPECT_EQ(s.state().searchLength, 4);

    const std::string fillsTheField(image::texts::searchCapacity, 'a');
    Scenario full(documentWith(60, {{0, "~/{" + fillsTheField + "}"}, {5, "aaa"}}));
    full.run();
    EXPECT_EQ(full.state().view.topLine, 1);  // advanced, not searched
    EXPECT_EQ(full.state().searchLength, 0);
    full.resume({keys::character('f'), keys::end(), keys::enter()});
    EXPECT_EQ(full.state().view.topLine, 1);  // an emptied field is not searched either
}

TEST(LabelJump, FunctionKeysJumpToTheNextMarkerOfTheirLabel) {
    Scenario s = viewedAt(
        documentWith(
            60, {{0, "~#1top"}, {7, "abc~#1def"}, {20, "~#2x~#1y"}, {30, "~~#1 escaped ~#~#1z"}}),
        {0, 0});
    const struct {
        platform::Key key;
        state::ViewState to;
        const char* row1;
    } steps[] = {
        {keys::function(1), {7, 3}, "def"},
        {keys::function(1), {20, 4}, "y"},
        {keys::function(1), {30, 15}, "z"},  // "~~" is an escaped tilde; "~#~#1" starts anew
        {keys::function(1), {0, 0}, "top"},  // the marker at offset 0 of the top line, by the wrap
        {keys::function(2), {20, 0}, "xy"},
        {keys::function(3), {20, 0}, "xy"},  // no marker: the view stays
    };
    for (const auto& step : steps) {
        s.resume({step.key});
        EXPECT_EQ(s.state().view.topLine, step.to.topLine) << step.row1;
        EXPECT_EQ(s.state().view.columnOffset, step.to.columnOffset) << step.row1;
        EXPECT_EQ(s.row(1), padded(step.row1));
    }
}

TEST(LabelJump, F10JumpsToLabelZeroAndWorksWhileKeysAreRestricted) {
    Scenario s = viewedAt(documentWith(60, {{12, "~#0zero"}}), {0, 0});
    s.state().flags.keysRestricted = 1;
    s.resume({keys::pageDown(), keys::function(10)});
    EXPECT_EQ(s.state().view.topLine, 12);
}

TEST(LabelJump, APendingLabelIsTakenBeforeAnAutoScrollRequest) {
    Scenario s = viewedAt(documentWith(60, {{12, "~#4four"}}), {0, 0});
    s.state().flags.pendingLabel = '4';
    s.state().flags.autoScrollRequest = state::request::forward;
    s.resume();
    EXPECT_EQ(s.state().view.topLine, 12);
    EXPECT_EQ(s.state().flags.pendingLabel, 0);
    EXPECT_EQ(s.state().flags.autoScrollRequest, 0);
}

// Short lines dense with tildes, hashes and labels, so that markers overlap, follow one
// another and fall at every offset a view can start from.
image::DocumentImage denseMarkerDocument(std::mt19937& random) {
    constexpr std::string_view alphabet = "~~~###12a\xFF";
    std::uniform_int_distribution<int> lineCount(1, 12);
    std::uniform_int_distribution<int> lineLength(0, 14);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (int line = lineCount(random); line > 0; --line) {
        for (int k = lineLength(random); k > 0; --k) {
            text += alphabet[pick(random)];
        }
        text += "\n";
    }
    auto built =
        image::buildImage({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, {});
    EXPECT_TRUE(built.has_value());
    return std::move(*built);
}

TEST(LabelJump, TheIndexGivesTheWalksAnswerFromEveryView) {
    std::mt19937 random(26);
    for (int document = 0; document < 300; ++document) {
        const image::DocumentImage image = denseMarkerDocument(random);
        const prompts::LabelIndex labels(image);
        for (const std::uint8_t label :
             std::array<std::uint8_t, 7>{'1', '2', 'a', '~', '#', 0xFF, 'z'}) {
            for (int top = -1; top <= image.lineCount(); ++top) {
                for (int column = -2; column <= 16; ++column) {
                    const state::ViewState from{static_cast<std::int16_t>(top),
                                                static_cast<std::int16_t>(column)};
                    state::ViewState walked = from;
                    state::ViewState looked = from;
                    prompts::jumpToLabel(image, walked, label);
                    prompts::jumpToLabel(image, labels, looked, label);
                    ASSERT_EQ(looked.topLine, walked.topLine) << document << " " << label;
                    ASSERT_EQ(looked.columnOffset, walked.columnOffset) << document << " " << label;
                }
            }
        }
    }
}

}  // namespace
}  // namespace selfdoc::testing
