// The host's run: options, session, module and command.
#include "host/app/host_app.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "host/app/host_session.h"
#include "host/app/module_loader.h"
#include "host/app/nota_command.h"
#include "host/app/queue_print.h"
#include "host/app/soap_command.h"
#include "host/mirror/espelho_command.h"
#include "platform/core/atomic_file.h"
#include "platform/textprint/preview_window.h"

namespace vorna::host {

namespace {

// Turns the command line into one run of the module and an exit code. RunHost has Parse fill a
// HostOptions; bad input throws UsageError, which ends the run with code 2 before the database is
// touched. RunHost then opens the session, loads the module, passes it the session's connection
// through DBSync and leaves the rest to RunCommand, which picks the handler by the command's name.
// Unloading the module and flushing the output come last, since both can still turn a success into
// a failure.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct HostOptions {
  std::string db_file;
  std::string modulo;
  bool automatico = false;
  bool nao_modal = false;
  int idioma = 1;
  std::vector<std::string> command;  // the command and its own arguments
};

// The whole text must be a number: for "12x" stoi stops after 2 of 3 characters, so the value is
// dropped and control falls to the throw below. Text without digits and values too large for an
// int get there through the catch.
int ParseInt(const std::string& option, const std::string& text) {
  try {
    std::size_t used = 0;
    const int value = std::stoi(text, &used);
    if (used == text.size()) return value;
  } catch (const std::exception&) {
  }
  throw UsageError(option + " precisa de um número inteiro: " + text);
}

HostOptions Parse(const std::vector<std::string>& args) {
  HostOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop does not read it again as an option. The value is taken
    // as it stands, even when it starts with "--".
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(a + " precisa de um valor");
      return args[++i];
    };
    if (!o.command.empty()) {
      // After the command, host options are still taken; the rest belongs to the command.
      if (a == "--nao-modal" && o.command[0] == "consulta") {
        o.nao_modal = true;
      } else if (a == "--idioma") {
        o.idioma = ParseInt(a, value());
      } else {
        // --db, --modulo and --automatico are not recognised at this point and become arguments of
        // the command. "consulta --automatico" therefore ends in the unexpected argument error
        // below.
        o.command.push_back(a);
      }
      continue;
    }
    if (a == "--db") {
      o.db_file = value();
    } else if (a == "--modulo") {
      o.modulo = value();
    } else if (a == "--idioma") {
      o.idioma = ParseInt(a, value());
    } else if (a == "--automatico") {
      o.automatico = true;
    } else if (a.rfind("--", 0) == 0) {
      // rfind with position 0 can match only at the start, so this branch catches unknown options
      // by their prefix. A word with a single dash is taken as the command instead and fails the
      // name check below.
      throw UsageError("opção desconhecida: " + a);
    } else {
      o.command.push_back(a);
    }
  }
  if (o.db_file.empty()) throw UsageError("falta --db DBFILE");
  if (o.command.empty()) throw UsageError("falta o comando");
  const std::string& c = o.command[0];
  if (c != "consulta" && c != "erro" && c != "screenshot" && c != "relatorio" && c != "espelho" &&
      c != "estado" && c != "soap" && c != "detalhe" && c != "impressao")
    throw UsageError("comando desconhecido: " + c);
  // The other commands leave their arguments to their own handlers; consulta has no handler that
  // would read them, so extras are refused here.
  if (c == "consulta" && o.command.size() > 1)
    throw UsageError("argumento inesperado para consulta: " + o.command[1]);
  return o;
}

// Text from the module or the database as it may go to a terminal: line breaks and tabs stay,
// any other control character is shown as "\xHH".
std::string Printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  static const char kHex[] = "0123456789ABCDEF";
  // The byte has to be unsigned: where char is signed, the UTF-8 bytes of accented letters would
  // be negative, pass the test for < 0x20 and index kHex out of range. The byte 0x1B gives 1 and
  // 11, shown as "\x1B".
  for (unsigned char c : text) {
    if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Without a person the mirror's preview is answered like the module's modal windows: listed
// on the output and closed.
class PreviewAnswer {
 public:
  // The hook keeps a reference to the stream, so the stream must outlive this object.
  PreviewAnswer(bool on, std::ostream& out) : on_(on) {
    if (!on_) return;
    textprint::PreviewWindow::SetModalHook([&out](textprint::PreviewWindow& window) {
      std::string caption = window.windowTitle().toStdString();
      // Control characters, line breaks included, become spaces so that the caption cannot split
      // the record's line.
      for (char& ch : caption)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = ' ';
      out << "janela visualizacao|" << caption << "|" << window.PageLabelText().toStdString()
          << "\n";
      window.accept();
    });
  }
  ~PreviewAnswer() {
    // An object built with on false installed no hook and so leaves the current one alone.
    if (on_) textprint::PreviewWindow::SetModalHook({});
  }
  // A copy would clear the hook in its own destructor while the first object still counts on it.
  PreviewAnswer(const PreviewAnswer&) = delete;
  PreviewAnswer& operator=(const PreviewAnswer&) = delete;

 private:
  bool on_;
};

// Standard output that could not be written (a full disk, a closed pipe) fails the run.
bool FlushOutput(std::ostream& out, std::ostream& err) {
  // Cleared first, so that a code left by an earlier call is not reported as the reason. If it is
  // still zero after the flush, the message goes out without a reason.
  errno = 0;
  out.flush();
  if (out) return true;
  // Saved before writing to err, which may itself change errno.
  const int error = errno;
  err << "vorna-host: não foi possível gravar a saída padrão"
      << (error ? ": " + core::FileErrorReason(error) : std::string()) << "\n";
  return false;
}

bool HaJanelaVisivel() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) return true;
  return false;
}

// WaitForMoreEvents sleeps until something arrives, so the loop does not spin; visibility is
// tested again after each round. With no visible window it returns at once.
void EsperaJanelasFechadas() {
  while (HaJanelaVisivel()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void PrintRecord(ModuleLoader& module, std::ostream& out) {
  const std::string record = module.JanelasRegistradas();
  if (!record.empty()) out << record;
}

// `automatico` is the value RunHost worked out, true also on the offscreen platform, while
// o.automatico is just the option as typed.
int RunCommand(const HostOptions& o, bool automatico, HostSession& session, ModuleLoader& module,
               std::ostream& out, std::ostream& err) {
  // Parse refuses an empty command, so element 0 exists.
  const std::string& c = o.command[0];
  if (c == "consulta") {
    const std::string error = module.Consulta(!o.nao_modal);
    // A screen shown without a modal loop lives on its own: with a person in front of it, the
    // host keeps handling events until every window is closed.
    if (error.empty() && o.nao_modal && !o.automatico &&
        QGuiApplication::platformName() != QLatin1String("offscreen"))
      EsperaJanelasFechadas();
    PrintRecord(module, out);
    if (!error.empty()) {
      err << Printable(error) << "\n";
      return 1;
    }
    return 0;
  }
  if (c == "espelho") {
    // Must live until RunEspelhoCommand returns, since its destructor takes the hook away.
    PreviewAnswer preview(automatico, out);
    const std::vector<std::string> rest(o.command.begin() + 1, o.command.end());
    const int rc = RunEspelhoCommand(rest, session.Database(), module.Handle(), out, err);
    PrintRecord(module, out);
    return rc;
  }
  // No window record is printed after this command, so a document on standard output is not
  // followed by other lines.
  if (c == "soap")
    return RunSoapCommand(module.Handle(), {o.command.begin() + 1, o.command.end()}, out, err);
  if (c == "detalhe" || c == "impressao") {
    const int rc = RunNotaCommand(o.command, module.Handle(), out, err);
    PrintRecord(module, out);
    return rc;
  }
  if (c == "relatorio") {
    // A copy, because TakePrinterOption removes the queue option and its value from the list.
    // Without a queue, control drops to the general call below, which uses the untouched
    // o.command.
    std::vector<std::string> args = o.command;
    std::string queue;
    if (!TakePrinterOption(args, queue, err)) return 2;
    if (!queue.empty()) {
      if (std::find(args.begin(), args.end(), "--saida") != args.end()) {
        err << "vorna-host: relatorio leva --saida ou --impressora, não os dois\n";
        return 2;
      }
      const std::string what = "relatório " + (args.size() > 1 ? args[1] : std::string());
      const int rc = PrintPdfOnQueue(
          queue, what, what,
          [&](const std::string& path) {
            // The module just sees a request for a file: "relatorio X --impressora F" reaches it
            // as "relatorio X --saida" with the temporary path. PrintPdfOnQueue then prints that
            // file, and a non-zero code from here stops it first.
            std::vector<std::string> withFile = args;
            withFile.insert(withFile.end(), {"--saida", path});
            std::string output, error;
            const int r = module.Ferramenta(withFile, output, error);
            if (r != 0) err << Printable(error) << "\n";
            return r;
          },
          out, err);
      PrintRecord(module, out);
      return rc;
    }
  }
  // Reached by erro, screenshot, estado and relatorio without a queue. The output is written even
  // when the code is not 0, so partial text is kept beside the error.
  std::string output, error;
  const int rc = module.Ferramenta(o.command, output, error);
  out << output;
  PrintRecord(module, out);
  if (rc != 0) err << Printable(error) << "\n";
  return rc;
}

}  // namespace

// A new command needs its line here, its name in the list in Parse and, unless the module's tool
// export handles it, a branch in RunCommand.
std::string HostUsage() {
  return "uso: vorna-host --db DBFILE|postgresql://... [--modulo ARQUIVO.so] [--idioma N] "
         "[--automatico] COMANDO\n"
         "\n"
         "Comandos:\n"
         "  consulta [--nao-modal] [--idioma N]   abre a consulta de notas fiscais de saída\n"
         "  erro --mensagem TEXTO                 levanta um erro no tratamento do módulo\n"
         "  screenshot erro|inconsistencias --saida ARQUIVO.png [--mensagem TEXTO]\n"
         "                                        desenha uma janela do módulo num PNG\n"
         "  screenshot consulta --saida PASTA     a consulta sem pessoa: imagens e planilha\n"
         "  relatorio ...                         relatórios do módulo\n"
         "  espelho ...                           impressão do espelho da nota\n"
         "  estado                                estado do módulo e idioma ativo\n"
         "  soap wsdl|envelope INTERFACE [OPERACAO] [--saida ARQUIVO]\n"
         "                                        WSDL ou envelope das ligações SOAP do módulo;\n"
         "                                        o endereço dos serviços no WSDL é\n"
         "                                        $VORNA_SOAP_ADDRESS + INTERFACE (padrão\n"
         "                                        http://localhost:8080/soap/)\n"
         "  detalhe --nota SEQ --saida ARQUIVO.png desenha o detalhe da nota fiscal\n"
         "  impressao --nota SEQ --saida ARQUIVO.pdf grava o espelho impresso da nota\n"
         "  impressao --nota SEQ --impressora FILA  imprime-o na fila FILA do CUPS\n"
         "  (relatorio e espelho também aceitam --impressora FILA no lugar de --saida)\n"
         "\n"
         "O banco de demonstração é criado quando não existe. Sem tela (DISPLAY ou\n"
         "WAYLAND_DISPLAY), ou com --automatico, as janelas modais do módulo são fechadas\n"
         "com OK e listadas na saída. Saída 0: sucesso; 1: falha; 2: uso incorreto.\n";
}

int RunHost(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  HostOptions o;
  try {
    o = Parse(args);
  } catch (const UsageError& e) {
    err << "vorna-host: " << e.what() << "\n" << HostUsage();
    return 2;
  }
  try {
    SessionOptions so;
    so.db_file = o.db_file;
    so.idioma = o.idioma;
    // Declared before the module on purpose: locals are destroyed in reverse order, so even after
    // an exception the module is unloaded while the connection given to DBSync is still open.
    HostSession session(so);
    // A message, on standard error: standard output may carry a document (soap wsdl).
    if (session.Created()) err << "banco de demonstração criado em " << o.db_file << "\n";
    session.WriteParameterRows();

    ModuleLoader module(o.modulo.empty() ? ModuleLoader::DefaultPath() : o.modulo);
    const bool automatico =
        o.automatico || QGuiApplication::platformName() == QLatin1String("offscreen");
    // Asked for before DBSync, so that it is in force for the calls that follow. A module without
    // this export ignores it.
    if (automatico) module.RespostasAutomaticas(true);
    int rc = 0;
    // A failed DBSync skips the command but not the unloading and flushing below.
    if (const std::string error = module.DBSync(session.Handle()); !error.empty()) {
      err << Printable(error) << "\n";
      rc = 1;
    } else {
      rc = RunCommand(o, automatico, session, module, out, err);
    }
    // Called here and not left to the destructor, which would discard the error text. A failure
    // replaces the command's own code, even a 2, with 1.
    if (const std::string error = module.Unload(); !error.empty()) {
      err << Printable(error) << "\n";
      rc = 1;
    }
    if (!FlushOutput(out, err)) rc = 1;
    return rc;
  } catch (const std::exception& e) {
    err << "vorna-host: " << Printable(e.what()) << "\n";
    return 1;
  }
}

}  // namespace vorna::host
