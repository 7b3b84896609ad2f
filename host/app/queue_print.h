// The host's "--impressora FILA" for commands whose output is a PDF the module writes (the
// invoice printout, the reports): the module writes the PDF into a private temporary folder,
// the PDF goes to the spooler's queue as one job, and the command waits for the job's end.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace vorna::host {

// Calls `write(path)` with a temporary PDF path; when it returns 0, prints that file on
// `queue` titled `title` and reports "<what> impresso na fila Q, trabalho N concluído" on `out`.
// Returns write's code when it fails, 1 when the spooler refuses or the job fails (the
// spooler's reason on `err`), 0 when the job completed. The temporary folder is removed.
int PrintPdfOnQueue(const std::string& queue, const std::string& title, const std::string& what,
                    const std::function<int(const std::string& path)>& write, std::ostream& out,
                    std::ostream& err);

// Takes "--impressora FILA" out of `args` into `queue`. False (reason on `err`) when the
// option has no value or comes twice.
bool TakePrinterOption(std::vector<std::string>& args, std::string& queue, std::ostream& err);

}  // namespace vorna::host
