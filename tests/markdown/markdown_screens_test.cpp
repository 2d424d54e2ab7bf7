// A Markdown document as the reader sees it: the contents screen, a table, a list and the
// colours of the palette, compared with golden screens.
#include <gtest/gtest.h>

#include "support/markdown_document.h"
#include "support/scenario.h"

namespace selfdoc::testing {
namespace {

const char* const sample = R"(# A Markdown sample

Converted by selfdoc: each part is a screen of its own.

## Tables

| Key  | What it does                      |
|------|-----------------------------------|
| PgDn | the next screen                   |
| F1   | the first part; F2 the second one |

## Lists

- bullets from the code page
  - nested, indented
- numbered lists:
  1. one
  2. two

## Colours

Text with **strong**, *emphasis*, `code` and [a link](https://example.org).

> A quote, with a bar.

```
a code block, verbatim
```
)";

TEST(MarkdownScreens, TheContentsScreenListsTheParts) {
    Scenario scenario(markdownDocumentOf(sample));
    scenario.run();
    scenario.expectScreen("markdown_contents");
}

TEST(MarkdownScreens, ATable) {
    Scenario scenario(markdownDocumentOf(sample));
    scenario.run({keys::function(1)});
    scenario.expectScreen("markdown_table");
}

TEST(MarkdownScreens, AList) {
    Scenario scenario(markdownDocumentOf(sample));
    scenario.run({keys::function(2)});
    scenario.expectScreen("markdown_list");
}

TEST(MarkdownScreens, TheColours) {
    Scenario scenario(markdownDocumentOf(sample));
    scenario.run({keys::function(3)});
    scenario.expectScreen("markdown_colours");
}

}  // namespace
}  // namespace selfdoc::testing
