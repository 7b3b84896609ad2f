// PDF output of the module sent to a queue of the print spooler.
#include "host/app/queue_print.h"

#include <QFile>
#include <QTemporaryDir>
#include <ostream>

#include "platform/print/cups_spooler.h"

namespace vorna::host {

// Prints a PDF that the caller's `write` function produces, and takes the printer option out of an
// argument list. PrintPdfOnQueue gives `write` a path in a temporary folder, reads the file back
// and waits for the print job; the folder goes away when the function returns. TakePrinterOption
// runs before it and supplies the queue's name.
int PrintPdfOnQueue(const std::string& queue, const std::string& title, const std::string& what,
                    const std::function<int(const std::string& path)>& write, std::ostream& out,
                    std::ostream& err) {
  QTemporaryDir dir;
  if (!dir.isValid()) {
    err << "vorna-host: não foi possível criar uma pasta temporária para a impressão\n";
    return 1;
  }
  const std::string path = dir.filePath("impressao.pdf").toStdString();
  try {
    print::CheckQueue(queue);  // before the module's work
  } catch (const print::PrintError& e) {
    err << "vorna-host: " << e.what() << "\n";
    return 1;
  }
  // The code is passed on without a message, so `write` has to report its own failure.
  if (const int rc = write(path); rc != 0) return rc;
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    err << "vorna-host: o PDF para a impressão não foi gravado\n";
    return 1;
  }
  // The request below only views these bytes, so they must stay alive until PrintAndWait returns.
  const QByteArray pdf = file.readAll();
  try {
    print::JobRequest request;
    request.queue = queue;
    request.title = title;
    request.format = print::DocumentFormat::Pdf;
    const int jobId = print::PrintAndWait(request, std::string_view(pdf.constData(), pdf.size()));
    out << what << " impresso na fila " << queue << ", trabalho " << jobId << " concluído\n";
    return 0;
  } catch (const print::PrintError& e) {
    err << "vorna-host: " << e.what() << "\n";
    return 1;
  }
}

// Expects `queue` to be empty on entry, since a filled one counts as a repeated option. It stays
// empty when the option is absent, which is still a success.
bool TakePrinterOption(std::vector<std::string>& args, std::string& queue, std::ostream& err) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--impressora") continue;
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      err << "vorna-host: --impressora precisa do nome de uma fila de impressão\n";
      return false;
    }
    if (!queue.empty()) {
      err << "vorna-host: --impressora foi informada duas vezes\n";
      return false;
    }
    queue = args[i + 1];
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    // The next argument has moved into this place, so the loop's ++i must land here again. At
    // index 0 the unsigned value wraps round and ++i brings it back to 0.
    --i;
  }
  return true;
}

}  // namespace vorna::host
