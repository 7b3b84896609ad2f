// Tool commands.
#include "module/bridge/tool_command.h"

#include <QApplication>
#include <QImage>
#include <QPointer>

#include "module/bridge/active_language.h"
#include "module/bridge/consulta_nota_saida.h"
#include "module/bridge/module_library.h"
#include "module/errors/U_Erro.h"
#include "module/errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "module/errors/inconsistencias_pdf.h"
#include "module/listing/listagem_notas_pdf.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/ui/application.h"
#include "platform/ui/file_device.h"
#include "platform/ui/modal_hook.h"

namespace vorna::module::bridge {

namespace {

// The sample raw message of the error dialog's picture.
constexpr const char* kMensagemExemplo =
    "ORA-02292: integrity constraint (VORNA_VEN.FK_NOTA_SAIDA_ITEM) violated - child record "
    "found";

// Holds the arguments after the command name, sorted by Parse into plain words and option values.
// RunToolCommand fills it once and each command then checks the parts it needs, so a wrong
// combination ends in a UsageError. The separate flag tells a message that was not given from one
// given as empty text.
struct Options {
  std::vector<std::string> positional;
  std::string mensagem;
  bool tem_mensagem = false;
  std::string saida;
};

Options Parse(const std::vector<std::string>& args) {
  Options o;
  // Starts at 1 because args[0] is the command itself.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Taking the value advances the loop's index, so the next argument is consumed whatever it
    // looks like: "--mensagem --saida" makes "--saida" the message. An option in last place has no
    // value and raises UsageError.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(a + " precisa de um valor");
      return args[++i];
    };
    if (a == "--mensagem") {
      o.mensagem = value();
      o.tem_mensagem = true;
    } else if (a == "--saida") {
      // A repeated option replaces the earlier value.
      o.saida = value();
    } else if (a.rfind("--", 0) == 0) {
      // Only a leading "--" marks an option; an argument such as "-x" is kept as a plain word.
      throw UsageError("opção desconhecida: " + a);
    } else {
      o.positional.push_back(a);
    }
  }
  return o;
}

const char* StateName(LibraryState s) {
  switch (s) {
    case LibraryState::NotStarted:
      return "nao-iniciado";
    case LibraryState::Loaded:
      return "carregado";
    case LibraryState::Attached:
      return "conectado";
    case LibraryState::Released:
      return "liberado";
  }
  // Reached only for a value outside the enumeration.
  return "";
}

void Estado(std::string& out) {
  out += std::string("estado: ") + StateName(ModuleLibrary::State()) + "\n";
  out += "idioma: " + std::to_string(ActiveLanguage()) + "\n";
  const auto& g = ModuleLibrary::Globals();
  // Before start-up and after LibExit there is no data module, and the report ends after the state
  // and language lines.
  if (!g.DataModule_Library) return;
  // Driver parameters are the host's and are never shown: names only, except the two the
  // module reads itself.
  for (const std::string& line : g.DataModule_Library->Database1->Params().Lines()) {
    const std::size_t eq = line.find('=');
    // Without "=" the search gives npos and the whole line is taken as the name. "LANGUAGE=2" is
    // written in full, while "X=abc" is written as "X".
    const std::string name = line.substr(0, eq);
    const bool shown = core::SameText(name, "LANGUAGE") || core::SameText(name, "DEFAULT COMPANY");
    out += "parametro: " + (shown ? line : name) + "\n";
  }
}

void SavePicture(const QImage& image, const std::string& file) {
  // An empty image also means that the expected window never came up, because the picture
  // functions start from a null QImage.
  if (image.isNull()) throw core::Exception("A janela não pôde ser desenhada.");
  ui::WriteImageFile(file, image);
}

// The error dialog as Translate fills it for `mensagem`, captured while it is up.
QImage PictureOfError(const std::string& mensagem) {
  TF_Erro* erro = ModuleLibrary::Globals().F_Erro;
  if (!erro) throw core::Exception("O diálogo de erro do módulo não existe.");
  QImage image;
  // Declared after image, so the hook and the callback that writes to image are gone before image
  // is.
  ui::ModalHook hook;
  // Armed before Translate, which shows the dialog modally: the callback grabs it and closes it
  // with OK, and only then does Translate return.
  hook.Expect([&](ui::Form& form) {
    image = form.grab().toImage();
    form.SetModalResult(ui::mrOk);
  });
  erro->Translate(nullptr, core::Exception(mensagem));
  return image;
}

// The accounting-inconsistency viewer over the inconsistencies now recorded.
QImage PictureOfInconsistencies() {
  QPointer<TF_ProcessarContabilizacaoInconsistencia> viewer =
      TF_ProcessarContabilizacaoInconsistencia::Criar();
  QImage image;
  try {
    viewer->Show();
    // Gives the window up to ten rounds of events to become active. Some platforms never activate
    // it, so the picture is taken after that in either case.
    for (int i = 0; i < 10 && !viewer->isActiveWindow(); ++i) QCoreApplication::processEvents();
    image = viewer->grab().toImage();
  } catch (...) {
    // The viewer is freed on the error path as well; the pointer is tested because handling events
    // may already have destroyed it.
    if (viewer) viewer->Free();
    throw;
  }
  if (viewer) viewer->Free();
  return image;
}

}  // namespace

// Runs one command and appends its report to out. Arguments are parsed before the state is looked
// at, so an unknown option is a usage error even in a library that did not start.
void RunToolCommand(const std::vector<std::string>& args, std::string& out) {
  if (args.empty()) throw UsageError("comando ausente");
  const std::string& cmd = args[0];
  const Options o = Parse(args);
  // Answered before CheckUsable, so the state can be asked for when the library is not started or
  // already released.
  if (cmd == "estado") {
    Estado(out);
    return;
  }
  ModuleLibrary::CheckUsable();
  if (cmd == "erro") {
    if (!o.tem_mensagem || !o.positional.empty()) throw UsageError("uso: erro --mensagem TEXTO");
    const std::string mensagem = o.mensagem;
    // Thrown inside Run so that it takes the same path as an error in an event handler, up to the
    // handler that DBSync installs.
    ui::Application::Instance().Run(nullptr, [&] { throw core::Exception(mensagem); });
    out += "erro entregue ao tratamento do módulo\n";
    return;
  }
  if (cmd == "relatorio") {
    // Both parts are checked before any report is produced: one report name and a target file.
    if (o.positional.size() != 1 || o.saida.empty())
      throw UsageError("uso: relatorio listagem|inconsistencias --saida ARQUIVO.pdf");
    const QString saida = QString::fromStdString(o.saida);
    if (o.positional[0] == "listagem")
      EscreveListagemPdf(saida);
    else if (o.positional[0] == "inconsistencias")
      EscreveRelatorioInconsistenciasPdf(saida);
    else
      throw UsageError("relatório desconhecido: " + o.positional[0]);
    out += "relatório gravado em " + o.saida + "\n";
    return;
  }
  if (cmd == "screenshot") {
    if (o.positional.size() != 1 || o.saida.empty())
      throw UsageError(
          "uso: screenshot erro|inconsistencias --saida ARQUIVO.png [--mensagem TEXTO] | "
          "screenshot consulta --saida PASTA");
    const std::string& janela = o.positional[0];
    // Here --saida names a folder, and DemonstraConsulta writes its own lines to out, so the
    // closing message is skipped.
    if (janela == "consulta") {
      DemonstraConsulta(o.saida, out);
      return;
    }
    // The sample text is used only when --mensagem is absent; an empty message given explicitly is
    // shown as it is.
    if (janela == "erro")
      SavePicture(PictureOfError(o.tem_mensagem ? o.mensagem : kMensagemExemplo), o.saida);
    else if (janela == "inconsistencias")
      SavePicture(PictureOfInconsistencies(), o.saida);
    else
      throw UsageError("janela desconhecida: " + janela + " (erro ou inconsistencias)");
    out += "imagem gravada em " + o.saida + "\n";
    return;
  }
  throw UsageError("comando desconhecido: " + cmd);
}

}  // namespace vorna::module::bridge
