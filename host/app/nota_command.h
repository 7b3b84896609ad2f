// The host's invoice commands: "detalhe --nota SEQ --saida FILE.png" draws the module's
// invoice detail screen, "impressao --nota SEQ --saida FILE.pdf" writes the invoice's
// printout, or with "--impressora FILA" in place of --saida prints it on that spooler queue and
// waits for the job's end. SEQ is the invoice's SEQUENCIAL_NOTA_SAIDA.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vorna::host {

// `args` starts with the command's name. Returns 0 on success, 1 when the module failed (an
// unknown invoice included; the reason goes to `err`), 2 on a usage error.
int RunNotaCommand(const std::vector<std::string>& args, void* moduleHandle, std::ostream& out,
                   std::ostream& err);

}  // namespace vorna::host
