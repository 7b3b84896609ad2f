// The host's invoice commands, through the module's invoice exports.
#include "host/app/nota_command.h"

#include <dlfcn.h>

#include <cstdint>

#include "host/app/queue_print.h"
#include "module/contract/module_exports.h"

namespace vorna::host {

// Checks the arguments of the two invoice commands, looks up the matching export in the loaded
// module and has it write the invoice to a file. That file is either the one the user named or a
// temporary one that PrintPdfOnQueue sends to a printer queue. Usage errors return 2 before the
// module is touched; a missing export or a failed write returns 1.
int RunNotaCommand(const std::vector<std::string>& args, void* moduleHandle, std::ostream& out,
                   std::ostream& err) {
  const std::string comando = args.empty() ? std::string() : args[0];
  const std::string extensao = comando == "detalhe" ? ".png" : ".pdf";
  std::string nota, saida, impressora;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option without a value after it matches neither branch and is reported as unexpected.
    // When an option is repeated, the last value counts.
    if ((a == "--nota" || a == "--saida") && i + 1 < args.size()) {
      (a == "--nota" ? nota : saida) = args[++i];
    } else if (a == "--impressora" && comando == "impressao" && i + 1 < args.size()) {
      impressora = args[++i];
    } else {
      err << "vorna-host: argumento inesperado para " << comando << ": " << a << "\n";
      return 2;
    }
  }
  // The two tests are equal when both targets are given or neither is, so exactly one must be
  // present. For detalhe that has to be --saida, as the loop refuses --impressora there.
  if (nota.empty() || saida.empty() == impressora.empty()) {
    err << "vorna-host: uso: " << comando << " --nota SEQ --saida ARQUIVO" << extensao
        << (comando == "impressao" ? " | --impressora FILA" : "") << "\n";
    return 2;
  }
  std::int64_t sequencial = 0;
  try {
    std::size_t usado = 0;
    sequencial = std::stoll(nota, &usado);
    // "12a" stops after 2 of 3 characters and is refused, as are zero and negative numbers. The
    // throw joins stoll's own failures in one message.
    if (usado != nota.size() || sequencial <= 0) throw std::invalid_argument(nota);
  } catch (const std::exception&) {
    err << "vorna-host: --nota precisa do número sequencial da nota (inteiro positivo): " << nota
        << "\n";
    return 2;
  }
  const char* nome = comando == "detalhe" ? "vorna_detalhe_nota" : "vorna_impressao_nota";
  auto proc = reinterpret_cast<VornaNotaArquivoProc>(dlsym(moduleHandle, nome));
  auto ultimo_erro =
      reinterpret_cast<VornaUltimoErroProc>(dlsym(moduleHandle, "vorna_ultimo_erro"));
  if (proc == nullptr || ultimo_erro == nullptr) {
    err << "O módulo carregado não oferece " << nome << ".\n";
    return 1;
  }
  // Turns the export's result, where 0 means success, into an exit code and reports the failure
  // itself. Both the file path and the print path use it, so neither adds a message of its own.
  auto grava = [&](const std::string& arquivo) {
    if (proc(static_cast<double>(sequencial), arquivo.c_str()) == 0) return 0;
    err << ultimo_erro() << "\n";
    return 1;
  };
  if (!impressora.empty())
    return PrintPdfOnQueue(impressora, "Nota " + std::to_string(sequencial),
                           "espelho da nota " + std::to_string(sequencial), grava, out, err);
  if (grava(saida) != 0) return 1;
  out << (comando == "detalhe" ? "detalhe da nota " : "espelho da nota ") << sequencial
      << " gravado em " << saida << "\n";
  return 0;
}

}  // namespace vorna::host
