// The mirror print command of the host: arguments, work table, form preparation, the call
// into the module's export and the file the job ends in.
#include "host/mirror/espelho_command.h"

#include <dlfcn.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <set>

#include "host/mirror/U_Espelho_Nota_Saida.h"
#include "platform/core/atomic_file.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/print/cups_spooler.h"
#include "platform/textprint/printer_setup.h"
#include "platform/textprint/queue_printer.h"

namespace vorna::host {
namespace {

// Turns the command line into one finished mirror job. Parse settles the options, then the output
// path or queue and the module's export are checked before the database is touched. The chosen
// keys go into the work table, the first invoice found prepares the form, and the module's export
// prints through that form into a job that is held back. Only when the module reports no error and
// a job exists is it sent to the file or the queue. The work table rows must stay in place until
// the export has returned, and are cleared after that.
constexpr const char* kUsage =
    "uso: espelho --layout calvero|brastelune|tuplo|orvinata|selmuro --notas N1,N2,... "
    "--saida ARQUIVO.txt|ARQUIVO.pdf|ARQUIVO.prn|--impressora FILA [--preview] [--regua]";

// The parsed command line. When Parse succeeds, exactly one of `output` and `printer` is filled,
// and `format` has a meaning only together with `output`.
struct Options {
  std::string layout;
  std::vector<std::int64_t> keys;
  std::string output;
  textprint::FileFormat format = textprint::FileFormat::Pdf;
  bool preview = false;
  bool regua = false;   // line and column numbers in the PDF and the preview
  std::string printer;  // a queue of the print spooler instead of a file
};

// Splits the list at commas, trims spaces and appends each key once, in the order typed: "12,
// 7,12" gives 12 and 7. On failure `bad` holds the offending piece and `keys` may already hold the
// earlier ones.
bool ParseKeys(const std::string& text, std::vector<std::int64_t>& keys, std::string& bad) {
  std::set<std::int64_t> seen;
  std::size_t start = 0;
  // The comparison includes the end of the text so that an empty last piece is still examined:
  // "5," gives "5" and then "", which is refused, as is an empty list.
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    piece.erase(0, piece.find_first_not_of(' '));
    piece.erase(piece.find_last_not_of(' ') + 1);
    std::int64_t v = 0;
    auto r = std::from_chars(piece.data(), piece.data() + piece.size(), v);
    // The end pointer must reach the end of the piece, otherwise "12x" would pass as 12. A number
    // too large for 64 bits is refused through `ec`, and zero and negatives by the last test.
    if (piece.empty() || r.ec != std::errc() || r.ptr != piece.data() + piece.size() || v <= 0) {
      bad = piece;
      return false;
    }
    if (seen.insert(v).second) keys.push_back(v);
    start = end + 1;
  }
  return !keys.empty();
}

// Chooses the format from the extension without regard to case, so "nota.PDF" is a PDF. A name
// that is only ".pdf" has no extension for std::filesystem and gives no format.
std::optional<textprint::FileFormat> FormatOf(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".pdf") return textprint::FileFormat::Pdf;
  if (ext == ".txt") return textprint::FileFormat::PlainText;
  if (ext == ".prn") return textprint::FileFormat::EscP;
  return std::nullopt;
}

// Parses the arguments; on failure writes the reason and the usage to `err`.
std::optional<Options> Parse(const std::vector<std::string>& args, std::ostream& err) {
  Options o;
  bool haveKeys = false;
  std::size_t i = (!args.empty() && args[0] == "espelho") ? 1 : 0;
  // Reads the argument after the current option and moves `i` onto it, so the loop's own increment
  // then passes to the next option.
  auto value = [&](const std::string& name) -> std::optional<std::string> {
    if (i + 1 >= args.size()) {
      err << "espelho: falta o valor de " << name << "\n";
      return std::nullopt;
    }
    return args[++i];
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--layout") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.layout = *v;
    } else if (a == "--notas") {
      auto v = value(a);
      if (!v) return std::nullopt;
      std::string bad;
      if (!ParseKeys(*v, o.keys, bad)) {
        err << "espelho: número de nota inválido em --notas: \"" << bad << "\"\n" << kUsage << "\n";
        return std::nullopt;
      }
      haveKeys = true;
    } else if (a == "--saida") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.output = *v;
    } else if (a == "--impressora") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.printer = *v;
      if (o.printer.empty()) {
        err << "espelho: --impressora precisa do nome de uma fila de impressão\n";
        return std::nullopt;
      }
    } else if (a == "--preview") {
      o.preview = true;
    } else if (a == "--regua") {
      o.regua = true;
    } else {
      err << "espelho: argumento desconhecido: " << a << "\n" << kUsage << "\n";
      return std::nullopt;
    }
  }
  // Comparing the two empty() results refuses both cases at once: neither destination given, or
  // both.
  if (o.layout.empty() || !haveKeys || (o.output.empty() == o.printer.empty())) {
    err << "espelho: informe --layout, --notas e --saida ou --impressora (um dos dois)\n"
        << kUsage << "\n";
    return std::nullopt;
  }
  if (EspelhoExportName(o.layout).empty()) {
    err << "espelho: layout desconhecido: " << o.layout << "\n" << kUsage << "\n";
    return std::nullopt;
  }
  // A queue needs no file format, so the extension check is left out. Past this point `output` is
  // known not to be empty, which the back() call below relies on.
  if (!o.printer.empty()) return o;
  // A folder (with or without its final slash) is refused by the output check with that
  // reason, not for its missing extension.
  std::error_code ec;
  // The error_code overload keeps a path that can't be examined from throwing; it then simply
  // doesn't count as a folder.
  const bool folder = o.output.back() == '/' || std::filesystem::is_directory(o.output, ec);
  auto format = FormatOf(o.output);
  if (!format && !folder) {
    err << "espelho: a saída deve terminar em .txt, .pdf ou .prn: " << o.output << "\n";
    return std::nullopt;
  }
  if (format) o.format = *format;
  return o;
}

// Gives the query the host component's session and database name, so the work table and the
// invoices are reached through the same session as the form's queries.
std::unique_ptr<db::Query> HostQuery(db::Database& database, const std::string& sql) {
  auto q = std::make_unique<db::Query>();
  q->SetSession(database.GetSession());
  q->SetDatabaseName(database.DatabaseName());
  q->SQL().SetText(sql);
  return q;
}

// Rows left under key 1 by an earlier run are deleted first, otherwise their invoices would join
// this selection. The insert is one statement run again with a new parameter for each key.
void WriteWorkTable(db::Database& database, const std::vector<std::int64_t>& keys) {
  auto del = HostQuery(database, "DELETE VORNA.CLAUSULA_IN WHERE CHAVE = 1");
  del->ExecSQL();
  auto ins =
      HostQuery(database, "INSERT INTO VORNA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :NUMERO)");
  for (std::int64_t key : keys) {
    ins->ParamByName("NUMERO").SetAsFloat(static_cast<double>(key));
    ins->ExecSQL();
  }
}

// Cleanup must not replace the outcome already decided, so a database error is swallowed here;
// letting it out of a noexcept function would end the process.
void ClearWorkTable(db::Database& database) noexcept {
  try {
    HostQuery(database, "DELETE VORNA.CLAUSULA_IN WHERE CHAVE = 1")->ExecSQL();
  } catch (...) {
  }
}

// Restores the printer dialogs and the current printer whatever happens.
struct PrinterSetupGuard {
  ~PrinterSetupGuard() {
    textprint::PrinterSetup::Instance().SetChooser(nullptr);
    textprint::PrinterSetup::Instance().SetCurrent(std::nullopt);
  }
};

}  // namespace

// The names are listed rather than composed because "tuplo" doesn't follow the pattern of the
// others. The empty result also serves Parse as its test for an unknown layout.
std::string EspelhoExportName(const std::string& layout) {
  if (layout == "calvero") return "ex_impressao_nota_espelho_calvero";
  if (layout == "brastelune") return "ex_impressao_nota_espelho_brastelune";
  if (layout == "tuplo") return "ex_impressaonotaespelhotuplo";
  if (layout == "orvinata") return "ex_impressao_nota_espelho_orvinata";
  if (layout == "selmuro") return "ex_impressao_nota_espelho_selmuro";
  return {};
}

int RunEspelhoCommand(const std::vector<std::string>& args, db::Database& hostDatabase,
                      void* moduleHandle, std::ostream& out, std::ostream& err) {
  std::optional<Options> options = Parse(args, err);
  if (!options) return 2;
  const Options& o = *options;
  try {
    // Before anything is run or written.
    if (o.printer.empty())
      core::CheckOutputPath(o.output);
    else
      print::CheckQueue(o.printer);
  } catch (const std::exception& e) {
    err << "espelho: " << e.what() << "\n";
    return 1;
  }

  const std::string exportName = EspelhoExportName(o.layout);
  // Looked up before the work table is written, so a module without this layout leaves the
  // database untouched.
  void* symbol = moduleHandle ? ::dlsym(moduleHandle, exportName.c_str()) : nullptr;
  if (symbol == nullptr) {
    err << "espelho: o módulo não oferece a impressão " << exportName << "\n";
    return 1;
  }
  using Export = void (*)(void*);
  auto exported = reinterpret_cast<Export>(symbol);
  using LastError = const char* (*)();
  // This export is optional: when it is absent the pointer is null and the run is judged by
  // whether a job was produced.
  auto lastError = reinterpret_cast<LastError>(::dlsym(moduleHandle, "vorna_ultimo_erro"));

  try {
    WriteWorkTable(hostDatabase, o.keys);
  } catch (const std::exception& e) {
    err << "espelho: não foi possível gravar as notas escolhidas: " << e.what() << "\n";
    return 1;
  }

  int status = 0;
  try {
    // The chosen invoices that exist, in invoice-number order (ties by key: the file and the
    // server start with the same invoice).
    auto found = HostQuery(
        hostDatabase,
        "SELECT N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA, N.SEQUENCIAL_ROMANEIO, N.CODIGO_EMPRESA\n"
        "  FROM VORNA_MAT.NOTA_SAIDA N\n"
        " WHERE N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM VORNA.CLAUSULA_IN WHERE CHAVE = 1)\n"
        " ORDER BY N.NOTA_SAIDA, N.SEQUENCIAL_NOTA_SAIDA");
    found->Open();
    std::set<std::int64_t> present;
    for (found->First(); !found->Eof(); found->Next())
      present.insert(found->FieldByName("SEQUENCIAL_NOTA_SAIDA").AsLargeInt());
    std::string missing;
    // Missing keys are only reported and the run goes on with the rest: for 5,8 with no invoice 8,
    // the message names 8 and 5 is printed.
    for (std::int64_t key : o.keys)
      if (!present.count(key)) missing += (missing.empty() ? "" : ", ") + std::to_string(key);
    if (!missing.empty()) err << "espelho: notas não encontradas: " << missing << "\n";
    if (present.empty()) {
      err << "espelho: nenhuma das notas informadas existe; nada foi impresso\n";
      // This return passes by the cleanup at the end of the function, so the rows are removed
      // here.
      ClearWorkTable(hostDatabase);
      return 1;
    }
    // The loop above left the cursor at the end; the form is prepared from the first row, the
    // lowest invoice number among those found.
    found->First();
    TF_Espelho_Nota_Saida form(hostDatabase);
    form.PrepareRun(found->FieldByName("SEQUENCIAL_ROMANEIO").AsFloat(),
                    found->FieldByName("CODIGO_EMPRESA").AsFloat(),
                    found->FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat());
    form.SetHostDocumentNumber(found->FieldByName("NOTA_SAIDA").AsFloat());
    found->Close();

    // Declared before the chooser is installed, so the shared printer setup is reset on normal
    // exit and on an exception alike.
    PrinterSetupGuard guard;
    textprint::PrinterSetup& setup = textprint::PrinterSetup::Instance();
    setup.SetCurrent(std::nullopt);
    form.Printer().OpcoesPreview.Preview = o.preview;
    form.Printer().OpcoesPreview.Regua = o.regua;
    // The job is written below, once the module has reported success.
    form.Printer().HoldJob = true;
    textprint::PrintDestination destination =
        o.printer.empty() ? textprint::PrintDestination::File(o.output, o.format)
                          : textprint::PrintDestination::Held();
    destination.ruler = o.regua;
    // With a chooser installed, the print dialog is answered with this destination; for a preview
    // none is installed.
    if (!o.preview) setup.SetChooser(std::make_shared<textprint::FixedPrinterChooser>(destination));

    const int total = static_cast<int>(present.size());
    if (total >= 10) {
      // Aims at about twenty messages: 100 invoices give a step of 5, so pages 1, 5, 10 and so on
      // are reported. For 10 to 19 the division gives 0, and the minimum of 1 keeps `page % step`
      // from dividing by zero.
      const int step = std::max(1, total / 20);
      // Page 0 is the end of the job: the output is written only once the module has
      // reported success, and that is said then.
      form.PrinterAdapter().OnPage = [&err, total, step](int page) {
        if (page != 0 && (page == 1 || page % step == 0)) {
          err << "espelho: nota " << page << " de " << total << "\n";
          err.flush();
        }
      };
    }

    // The export takes the address of a pointer as void*, which carries no type. The variable must
    // therefore be declared with the contract's type, so the conversion from the host class
    // happens here.
    contract::EspelhoNotaSaidaForm* formVariable = &form;
    exported(&formVariable);
    const char* failure = lastError ? lastError() : nullptr;
    const std::string moduleError = failure ? failure : "";

    auto job = form.Printer().LastJob();
    // The module's error is tested before the job, since a failed run may still have left a job
    // behind, and that must not be sent.
    if (!moduleError.empty()) {
      err << "espelho: falha na impressão: " << moduleError << "\n"
          << "espelho: nada foi gravado em " << o.output << "\n";
      status = 1;
    } else if (!job) {
      err << "espelho: a impressão foi cancelada; nada foi gravado\n";
      status = 1;
    } else if (!o.printer.empty()) {
      // Followed until the spooler reports the job done; its failure is the run's.
      const textprint::QueuePrintResult printed = textprint::PrintOnQueue(*job, o.printer);
      out << "Espelho impresso na fila " << printed.queue
          << (printed.raw ? " (fila raw: texto ESC/P para a impressora)"
                          : " (fila com driver: páginas desenhadas em PDF)")
          << ", trabalho " << printed.jobId << " concluído (" << job->PageCount()
          << (job->PageCount() == 1 ? " página" : " páginas") << ")\n";
    } else {
      if (total >= 10) {
        err << "espelho: " << total << " de " << total << " notas; gravando a saída\n";
        err.flush();
      }
      textprint::SendToDestination(*job, destination);
      out << "Espelho gravado em " << o.output << " (" << job->PageCount()
          << (job->PageCount() == 1 ? " página" : " páginas") << ")\n";
    }
  } catch (const std::exception& e) {
    err << "espelho: falha na impressão: " << e.what() << "\n"
        << "espelho: nada foi gravado em " << o.output << "\n";
    status = 1;
  }
  ClearWorkTable(hostDatabase);
  return status;
}

}  // namespace vorna::host
