// The export table: the C entry points of the library. Each export clears the last error,
// runs its work and turns any exception into the last error, so that none crosses into the
// host. The start-up routine runs at load and the unload check at unload.
#include <cmath>
#include <string>
#include <vector>

#include "module/bridge/auto_answer.h"
#include "module/bridge/consulta_nota_saida.h"
#include "module/bridge/db_sync.h"
#include "module/bridge/module_library.h"
#include "module/bridge/tool_command.h"
#include "module/contract/module_exports.h"
#include "module/invoices/nota_saida_arquivos.h"
#include "platform/core/datetime.h"
#include "platform/ui/application.h"

namespace {

using vorna::module::bridge::ModuleLibrary;

// Holds the text of the last failure; like the two strings below, it is static because the exports
// return c_str() pointers into it, which stay valid until the string next changes. Exports run
// their work through AtBoundary, which clears and fills this text, and the screen and mirror
// exports add AsEvent inside it, so that errors of the work itself go to the module's exception
// handler first.
std::string& LastError() {
  static std::string text;
  return text;
}

std::string& ToolOutput() {
  static std::string text;
  return text;
}

std::string& RecordCopy() {
  static std::string text;
  return text;
}

// Being noexcept, it would end the process if an exception got out. Storing the message can itself
// throw when memory runs out, hence the inner try blocks that swallow it.
template <class F>
void AtBoundary(F&& work) noexcept {
  try {
    LastError().clear();
    work();
  } catch (const std::exception& e) {
    try {
      LastError() = e.what();
      // An exception without text still leaves a message, so an empty last error means that
      // nothing was caught.
      if (LastError().empty()) LastError() = "Erro sem mensagem no módulo.";
    } catch (...) {
    }
  } catch (...) {
    try {
      LastError() = "Erro desconhecido no módulo.";
    } catch (...) {
    }
  }
}

// Runs a feature inside the module's message handling: what it raises reaches the module's
// exception handler (the error dialog), as any event would.
template <class F>
void AsEvent(F&& work) {
  // Checked outside Run, so an unusable library is reported through the last error and not through
  // the error dialog, which may no longer exist.
  ModuleLibrary::CheckUsable();
  vorna::ui::Application::Instance().Run(nullptr, work);
}

void Espelho(const char* layout, void* formVariableAddress) noexcept {
  AtBoundary([&] {
    AsEvent([&] { vorna::module::bridge::ImpressaoNotaEspelho(layout, formVariableAddress); });
  });
}

__attribute__((constructor)) void LibraryLoaded() { ModuleLibrary::StartUp(); }
__attribute__((destructor)) void LibraryUnloading() { ModuleLibrary::UnloadCheck(); }

}  // namespace

extern "C" {

void DBSync(void*, void* handle, void*) {
  // Only the second argument is used. The cast is unchecked, so the host must pass an
  // sql::Connection pointer.
  AtBoundary([&] { vorna::module::bridge::DBSync(static_cast<vorna::sql::Connection*>(handle)); });
}

void LibExit(void) {
  AtBoundary([] { ModuleLibrary::Release(); });
}

void ex_consulta_nota_saida(void*, int Modal) {
  // Only the low byte counts: 1 opens modally, while 0x100 does not.
  const bool modal = (Modal & 0xFF) != 0;
  AtBoundary([&] { AsEvent([&] { vorna::module::bridge::ConsultaNotaSaida(modal); }); });
}

void ex_impressao_nota_espelho_calvero(void* formVariableAddress) {
  Espelho("calvero", formVariableAddress);
}
void ex_impressao_nota_espelho_brastelune(void* formVariableAddress) {
  Espelho("brastelune", formVariableAddress);
}
void ex_impressaonotaespelhotuplo(void* formVariableAddress) {
  Espelho("tuplo", formVariableAddress);
}
void ex_impressao_nota_espelho_orvinata(void* formVariableAddress) {
  Espelho("orvinata", formVariableAddress);
}
void ex_impressao_nota_espelho_selmuro(void* formVariableAddress) {
  Espelho("selmuro", formVariableAddress);
}

const char* vorna_ultimo_erro(void) { return LastError().c_str(); }

int vorna_ferramenta(int argc, const char* const* argv) {
  // Starts as failure: an exception caught by AtBoundary leaves 1, success sets 0 and a usage
  // error sets 2.
  int result = 1;
  ToolOutput().clear();
  AtBoundary([&] {
    std::vector<std::string> args;
    // A null entry becomes an empty string, so the later arguments keep their positions.
    for (int i = 0; i < argc; ++i) args.emplace_back(argv && argv[i] ? argv[i] : "");
    try {
      // The command appends straight to ToolOutput, so what it wrote before failing can still be
      // read.
      vorna::module::bridge::RunToolCommand(args, ToolOutput());
      result = 0;
    } catch (const vorna::module::bridge::UsageError& e) {
      result = 2;
      LastError() = e.what();
    }
  });
  return result;
}

const char* vorna_ferramenta_saida(void) { return ToolOutput().c_str(); }

void vorna_respostas_automaticas(int on) {
  AtBoundary([&] { vorna::module::bridge::AutoAnswer::SetEnabled(on != 0); });
}

const char* vorna_janelas_registradas(void) {
  // The copy keeps the returned pointer valid when windows are recorded later or the mode is
  // switched off; it lasts until the next call of this function.
  AtBoundary([] { RecordCopy() = vorna::module::bridge::AutoAnswer::RecordText(); });
  return RecordCopy().c_str();
}

void vorna_teste_relogio_local(double days) {
  AtBoundary([&] {
    // NaN or a negative value brings the normal clock back; other values freeze the local time
    // that the modal clock check compares with the server's.
    if (std::isnan(days) || days < 0) {
      vorna::core::Clock::Reset();
    } else {
      const vorna::core::DateTime fixed(days);
      vorna::core::Clock::Set([fixed] { return fixed; });
    }
  });
}

int vorna_detalhe_nota(double sequencial, const char* arquivo) {
  int result = 1;
  // AsEvent is not used here, so a failure goes to the last error with result 1 and is not passed
  // to the module's exception handler.
  AtBoundary([&] {
    ModuleLibrary::CheckUsable();
    vorna::module::DesenhaDetalheNota(sequencial, arquivo ? arquivo : "");
    result = 0;
  });
  return result;
}

int vorna_impressao_nota(double sequencial, const char* arquivo) {
  int result = 1;
  // Reports failures as vorna_detalhe_nota does; result becomes 0 only once the work has returned.
  AtBoundary([&] {
    ModuleLibrary::CheckUsable();
    vorna::module::GravaImpressaoNota(sequencial, arquivo ? arquivo : "");
    result = 0;
  });
  return result;
}

}  // extern "C"
