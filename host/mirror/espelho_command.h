// The host's mirror print command: `espelho --layout L --notas K1,K2,... --saida FILE
// [--preview] [--regua]` or, in place of --saida, `--impressora QUEUE`. It writes the chosen
// invoice keys into the work table VORNA.CLAUSULA_IN under key 1, prepares the host's mirror form,
// calls the module's export for the layout with the address of the form variable, and leaves the
// finished job in FILE (.txt plain text, .pdf, .prn ESC/P stream), or prints it on the spooler's
// QUEUE (textprint::PrintOnQueue: ESC/P to a raw queue, drawn pages to another; the outcome names
// which) and waits for the job's end; a queue or job failure is exit 1 with the spooler's reason.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vorna::db {
class Database;
}

namespace vorna::host {

// Export names by layout: calvero, brastelune, tuplo, orvinata, selmuro. Empty when unknown.
std::string EspelhoExportName(const std::string& layout);

// Runs the command. `args` are the command's arguments (a leading "espelho" is skipped);
// `hostDatabase` is the host's connected database component; `moduleHandle` is the dlopen
// handle of the module (already attached with DBSync). Without --preview the print dialog is
// answered with a file printer for FILE; with it the preview window runs first and the job
// is then written to FILE. The job reaches FILE only when the module's export reports
// success (vorna_ultimo_erro empty); a failed run writes nothing. With --regua the PDF and
// the preview carry line and column numbers in their margins. Progress goes to `err` for runs of
// ten invoices or more, the outcome to `out`. Returns 0 on success, 1 when the run fails (message
// on `err`), 2 for bad arguments (usage on `err`). The rows under key 1 of the work table are
// removed afterwards.
int RunEspelhoCommand(const std::vector<std::string>& args, db::Database& hostDatabase,
                      void* moduleHandle, std::ostream& out, std::ostream& err);

}  // namespace vorna::host
