// Plain-text rendering of a job.
#include "platform/textprint/text_render.h"

#include "platform/textprint/output_file.h"

namespace vorna::textprint {

std::string RenderPlainText(const Job& job) {
  const JobSettings& settings = job.Settings();
  // Pages are rendered at the job's page length so that every page has the same height.
  JobSettings tall = settings;
  tall.lines = job.PageLines();
  std::string out;
  out.reserve(static_cast<std::size_t>(job.PageCount()) * tall.lines * (settings.columns + 1));
  for (int p = 0; p < job.PageCount(); ++p) {
    if (p > 0) out.push_back('\f');
    const Grid grid = job.PageAt(p).Resolve(tall);
    for (int line = 1; line <= grid.Lines(); ++line) {
      out += EncodeUtf8(grid.LineText(line));
      out.push_back('\n');
    }
  }
  return out;
}

void WritePlainText(const Job& job, const std::string& path) {
  WriteOutputFile(path, RenderPlainText(job));
}

}  // namespace vorna::textprint
