// Choosing the job's form for the queue and handing it to the spooler.
#include "platform/textprint/queue_printer.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>

#include "platform/print/cups_spooler.h"
#include "platform/textprint/escp_render.h"
#include "platform/textprint/sheet_painter.h"

namespace vorna::textprint {

namespace {

// The pages from..to (from 0) as a job of their own.
Job PagesOf(const Job& job, int from, int to) {
  Job part(job.Settings());
  for (int p = from; p <= to; ++p) {
    // Breaks only between pages, so the first copied page lands on the page a new job starts with.
    if (p > from) part.NewPage();
    for (const PrintItem& item : job.PageAt(p).Items())
      part.Print(item.line, item.column, item.style, item.text);
  }
  return part;
}

}  // namespace

// Narrows the job to the chosen pages, looks up the queue and sends either an ESC/P stream or a
// PDF, waiting for the spooler in both cases.
QueuePrintResult PrintOnQueue(const Job& whole, const std::string& queue, int copies, int fromPage,
                              int toPage, std::function<bool()> cancelled) {
  std::optional<Job> part;
  // A fromPage of 0 means the whole job, and toPage is then not looked at.
  if (fromPage > 0 && whole.PageCount() > 0) {
    const int last = whole.PageCount() - 1;
    // Turns pages counted from 1 into indexes and clamps them: in a 10-page job, 3 to 0 gives
    // 2..9, and 12 to 20 gives 9..9. A range of 5 to 3 gives 4..2 and is refused below.
    const int from = std::min(fromPage - 1, last);
    const int to = toPage > 0 ? std::min(toPage - 1, last) : last;
    if (to < from) throw TextPrintError("O intervalo de páginas escolhido está vazio.");
    // The copy is made only when pages are really left out; otherwise the original job is used as
    // it is.
    if (from > 0 || to < last) part.emplace(PagesOf(whole, from, to));
  }
  const Job& job = part ? *part : whole;
  try {
    const print::QueueInfo info = print::DescribeQueue(queue);
    QueuePrintResult result;
    result.queue = info.name;
    result.raw = info.raw;
    print::JobRequest request;
    request.queue = info.name;
    request.title = job.Settings().title.empty() ? "Espelho" : job.Settings().title;
    request.copies = copies;
    request.cancelled = std::move(cancelled);
    if (info.raw) {
      request.format = print::DocumentFormat::Raw;
      // Rendered while the spooler takes the pages already done.
      result.jobId = print::PrintAndWait(
          request,
          [&job](const std::function<void(std::string_view)>& write) { RenderEscP(job, write); });
      return result;
    }
    // The directory and the PDF in it are removed when dir goes out of scope, on errors too.
    QTemporaryDir dir;
    if (!dir.isValid())
      throw TextPrintError("Não foi possível criar uma pasta temporária para a impressão.");
    const QString path = dir.filePath("pages.pdf");
    WritePdf(job, path.toStdString());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      throw TextPrintError("Não foi possível ler as páginas desenhadas para a impressão.");
    const QByteArray pdf = file.readAll();
    request.format = print::DocumentFormat::Pdf;
    // The view points into pdf, which stays alive until the waiting call returns.
    result.jobId = print::PrintAndWait(request, std::string_view(pdf.constData(), pdf.size()));
    return result;
  } catch (const print::PrintError& e) {
    // Callers deal with TextPrintError only, so spooler errors are converted with their message
    // kept.
    throw TextPrintError(e.what());
  }
}

}  // namespace vorna::textprint
