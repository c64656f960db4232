#pragma once

#include <span>
#include <string_view>

namespace settings {

// The built-in HTML tag snippets that the play window draws, one a line, in the list's own order
// (UTF-8). A few lines occur twice, which makes them twice as likely to be drawn. The build writes
// the list from resources/data/html-tags.tsv.
std::span<const std::string_view> htmlTagLines();

} // namespace settings
