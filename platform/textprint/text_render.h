// Plain-text rendering of a finished job: the cell grid of each page as UTF-8 lines.
#pragma once

#include <string>

#include "platform/textprint/job.h"

namespace vorna::textprint {

// Every page as Job::PageLines() lines of Settings().columns characters, blanks included,
// each line ending in "\n"; a form feed "\f" stands between two pages. Overlapping prints
// are resolved as Page::Resolve says; styles are not shown. A job without pages gives "".
std::string RenderPlainText(const Job& job);

// Writes RenderPlainText(job) to `path`. Throws TextPrintError when the file cannot be
// written.
void WritePlainText(const Job& job, const std::string& path);

}  // namespace vorna::textprint
