// Markdown files as documents: told apart by their name (or by --markdown), converted to
// markup, and checked with every finding at the Markdown file's own line and column.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "check/check_document.h"
#include "markdown/convert.h"
#include "platform/result.h"

namespace selfdoc::cli {

enum class MarkdownChoice {
    ByName,  // .md and .markdown files are Markdown
    Always,  // --markdown
};

bool isMarkdownInput(const std::string& path, MarkdownChoice choice);

// The converted text, or why the file cannot be converted (named by path).
Result<markdown::ConvertedDocument> convertMarkdownFile(const std::string& path,
                                                        std::span<const std::uint8_t> file,
                                                        bool slides);

// The header title: the one asked for, else the first level-1 heading, else the file name.
std::vector<std::uint8_t> markdownTitle(const markdown::ConvertedDocument& converted,
                                        const std::string& path);

// The checks of the converted text, each finding moved to its place in the Markdown file,
// with what the conversion itself found. title: the header's title in code page 437; none
// for the one markdownTitle gives.
check::CheckedDocument checkMarkdown(const std::string& path, std::span<const std::uint8_t> file,
                                     std::optional<std::vector<std::uint8_t>> title,
                                     const check::CheckOptions& options);

// The converted text as UTF-8 markup an author can go on editing by hand, its title set by a
// header command on the first line.
std::string markupTextOf(const markdown::ConvertedDocument& converted,
                         std::span<const std::uint8_t> title);

}  // namespace selfdoc::cli
