// The query screen's opening and the mirror layouts.
#include "module/bridge/consulta_nota_saida.h"

#include "module/mirror/layouts.h"

#include <cmath>
#include <cstdlib>

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <algorithm>
#include <memory>

#include "module/bridge/consulta_nota_saida_sql.h"
#include "module/invoices/U_Consulta_Nota_Saida.h"
#include "module/listbase/C_EntryGrid2.h"
#include "module/session/rotinas.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_device.h"
#include "platform/ui/modal_hook.h"

namespace vorna::module::bridge {

// Opens the invoice query screen for the host, drives the same screen unattended to produce
// pictures and a spreadsheet, and sends mirror prints to their layout procedure. A modal opening
// first compares the server's clock with the local one and shows a warning in place of the screen
// when they disagree. In both uses the screen belongs to the application object, and a local guard
// frees it when a scope ends early or normally; only the non-modal opening leaves it alive.
bool RelogiosConferem(core::DateTime servidor, core::DateTime local) {
  constexpr long long kToleranciaMs = 10'800'000;  // 0.125 day
  const long long diferencaMs =
      std::llround((servidor.ToLinear() - local.ToLinear()) * 86'400'000.0);
  // The sign is dropped, so either clock may be ahead. A gap of 0.125 day is 10,800,000 ms and
  // passes; 10,800,001 ms does not.
  return std::llabs(diferencaMs) <= kToleranciaMs;
}

void ConsultaNotaSaida(bool modal) {
  auto* tela = ui::Application::Instance().CreateForm<TF_Consulta_Nota_Saida>();
  if (!modal) {
    try {
      tela->Show();
    } catch (...) {
      tela->Free();  // a screen that could not open is not left behind
      throw;
    }
    return;
  }
  // The modal screen is freed on every path, also when the clock check or the showing fails.
  struct Libera {
    // The QPointer turns null if the form is destroyed earlier, so the guard cannot free it twice.
    QPointer<TF_Consulta_Nota_Saida> f;
    ~Libera() {
      if (f) f->Free();
    }
  } libera{tela};
  const core::DateTime servidor = DataHoraServidor();
  const core::DateTime local = core::Clock::Now();
  if (!RelogiosConferem(servidor, local)) {
    ui::Dialogs::Current().MessageBox(QString::fromUtf8(kMensagemRelogio), QStringLiteral("Aviso"),
                                      ui::MB_OK | ui::MB_ICONWARNING);
    return;
  }
  tela->ShowModal();
}

namespace {

void GravaImagem(const QImage& image, const QString& arquivo) {
  // Raised before the writer is called, so a failed grab leaves a file already at that path as it
  // was.
  if (image.isNull()) throw core::Exception("A janela não pôde ser desenhada.");
  ui::WriteImageFile(arquivo.toStdString(), image);
}

}  // namespace

void DemonstraConsulta(const std::string& pasta, std::string& out) {
  const QString dir = QString::fromStdString(pasta);
  QPointer<TF_Consulta_Nota_Saida> tela =
      ui::Application::Instance().CreateForm<TF_Consulta_Nota_Saida>();
  struct Libera {
    QPointer<TF_Consulta_Nota_Saida>& f;
    ~Libera() {
      if (f) f->Free();
    }
  } libera{tela};
  tela->Show();
  // Lets the pending show and paint events run before the window is grabbed.
  QCoreApplication::processEvents();
  GravaImagem(tela->grab().toImage(), dir + "/consulta_inicial.png");

  // Every company over the weeks around the first denied invoice, sorted by state so that
  // the cancelled and denied invoices come first.
  tela->edEmpresa->SetValue(0);
  // The handlers are called directly, as no user leaves the field or presses the button here.
  tela->edEmpresaExit(tela->edEmpresa);
  const auto periodo = std::make_unique<db::Query>();
  periodo->SetDatabaseName("Data_Base");
  periodo->SQL().SetText(kSqlPeriodoNotas);
  periodo->Open();
  // Dropping the time of day makes the bounds whole days: 45000.6 gives 45000 and the period 44970
  // to 45030.
  const double dia = std::floor(periodo->FieldByName("DIA").AsDateTime().ToLinear());
  tela->DataInicialEd->SetDate(core::DateTime::FromLinear(dia - 30));
  tela->DataFinalEd->SetDate(core::DateTime::FromLinear(dia + 30));
  tela->b_executaClick(tela->b_executa);
  OrdenaPorCampo(*tela->Q_Nota_Saida, QStringLiteral("DESCRICAO_SITUACAO"));
  // Focuses the fourth row (index 3), or the last one in a shorter list: two records give index 1.
  tela->cxGrid1DBTableView1->SetFocusedRow(std::min(3, tela->Q_Nota_Saida->RecordCount() - 1));
  QCoreApplication::processEvents();
  GravaImagem(tela->grab().toImage(), dir + "/consulta_notas.png");
  out += "consulta: " + std::to_string(tela->Q_Nota_Saida->RecordCount()) + " notas; " +
         tela->TextoRodape().toStdString() + "\n";

  {
    ui::ModalHook hook;
    // The hook is armed before the click because the click opens a modal form and returns only
    // after that form closes. The callback takes the picture while the form is up, then closes it;
    // a second expectation is set for the legend.
    hook.Expect([&](ui::Form& f) {
      QCoreApplication::processEvents();
      GravaImagem(f.grab().toImage(), dir + "/consulta_detalhe.png");
      f.SetModalResult(ui::mrOk);
    });
    tela->B_NovoClick(tela->B_Novo);
    hook.Expect([&](ui::Form& f) {
      QCoreApplication::processEvents();
      GravaImagem(f.grab().toImage(), dir + "/consulta_legenda.png");
      f.SetModalResult(ui::mrOk);
    });
    tela->B_LegendaClick(tela->B_Legenda);
  }
  const QString planilha = dir + "/consulta_notas.xlsx";
  tela->ExportaPlanilha(planilha);
  out +=
      "imagens: consulta_inicial.png consulta_notas.png consulta_detalhe.png "
      "consulta_legenda.png; planilha: consulta_notas.xlsx (em " +
      pasta + ")\n";
}

void ImpressaoNotaEspelho(const std::string& layout, void* formVariableAddress) {
  const mirror::LayoutProcedure procedure = mirror::LayoutByName(layout);
  // A null procedure means the name is not a known layout. The form variable's address is passed
  // on as received, without being read here.
  if (!procedure)
    throw core::Exception("A impressão do espelho da nota no layout " + layout +
                          " não faz parte desta versão do módulo.");
  procedure(formVariableAddress);
}

}  // namespace vorna::module::bridge
