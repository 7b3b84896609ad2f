// The detail screen and the printout of one invoice written to files.
#include "module/invoices/nota_saida_arquivos.h"

#include <QCoreApplication>
#include <QImage>

#include <cstdio>
#include "module/invoices/U_Consulta_Nota_Saida_Detalhe.h"
#include "module/invoices/U_Consulta_Nota_Saida_Impressao.h"
#include "module/invoices/nota_saida_arquivos_sql.h"
#include "module/session/alterna_blocos_sql.h"
#include "platform/core/errors.h"
#include "platform/db/data_source.h"
#include "platform/ui/file_device.h"
#include "platform/ui/modal_hook.h"

namespace vorna::module {

namespace {

// Opens one invoice by its key and turns it into a file, either a picture of the detail screen or
// the printed copy as PDF. The picture goes through MostraDetalheNota, which runs the real modal
// screen on the opened row and hands it to a callback while it is visible. The PDF is laid out by
// the report, which opens its own queries. An unknown key ends in an exception when the invoice is
// opened, before any file is written.
std::string Numero(double sequencial) {
  char texto[32];
  // Printed without decimals, so the key 1234.0 reads "1234" in the messages.
  std::snprintf(texto, sizeof texto, "%.0f", sequencial);
  return texto;
}

}  // namespace

std::unique_ptr<db::Query> AbreNotaSaida(double sequencial) {
  auto q = std::make_unique<db::Query>();
  q->setObjectName(QStringLiteral("Q_Nota_Saida"));
  q->SetDatabaseName("Data_Base");
  // The printout's invoice with the state in words, as the query screen's row carries it.
  q->SQL().SetText(kSqlArquivoNotaSaida);
  q->ParamByName("sequencial_nota_saida").SetAsFloat(sequencial);
  q->Open();
  if (q->IsEmpty())
    throw core::Exception("Nota fiscal de saída " + Numero(sequencial) + " não encontrada.");
  return q;
}

std::unique_ptr<db::Query> AbreNotaConsulta(double sequencial) {
  auto q = std::make_unique<db::Query>();
  q->setObjectName(QStringLiteral("Q_Nota_Saida"));
  q->SetDatabaseName("Data_Base");
  // The query screen's filter blocks; the invoice is chosen by its key instead.
  q->SQL().SetText(AlternaBlocosTexto(kSqlArquivoDetalheNotaSaida,
                                      {"NOTA_SAIDA", "DATA_EMISSAO", "EMPRESA", "CODIGO_CLIENTE"},
                                      false));
  // The filter parameters are cleared, so the key set below is the only value that selects the
  // invoice.
  for (const char* p : {"nota_saida", "empresa", "data_inicial", "data_final", "codigo_cliente"})
    q->ParamByName(p).Clear();
  q->ParamByName("sequencial_nota_saida").SetAsFloat(sequencial);
  q->Open();
  if (q->IsEmpty())
    throw core::Exception("Nota fiscal de saída " + Numero(sequencial) + " não encontrada.");
  return q;
}

void MostraDetalheNota(double sequencial, int largura, int altura,
                       const std::function<void(TF_Consulta_Nota_Saida_Detalhe&)>& olha) {
  // The data source points at this query and the form at the data source, so both are declared
  // first and the form is freed before they go.
  std::unique_ptr<db::Query> nota = AbreNotaConsulta(sequencial);
  db::DataSource fonte;
  fonte.SetDataSet(nota.get());
  auto* detalhe = ui::Form::Create<TF_Consulta_Nota_Saida_Detalhe>(nullptr, &fonte);
  try {
    detalhe->setWindowState(Qt::WindowNoState);
    detalhe->resize(largura, altura);
    // The hook has to be in place before ConsultaRegistro, which opens the modal screen; the
    // callback's mrOk then ends it.
    ui::ModalHook hook;
    hook.Expect(
        [&](ui::Form& form) {
          // Handles posted events such as pending layout requests, so that `olha` sees the screen
          // at its final size.
          QCoreApplication::sendPostedEvents();
          olha(static_cast<TF_Consulta_Nota_Saida_Detalhe&>(form));
          form.SetModalResult(ui::mrOk);
        },
        QStringLiteral("F_Consulta_Nota_Saida_Detalhe"));
    detalhe->ConsultaRegistro(*nota);
  } catch (...) {
    detalhe->Free();
    throw;
  }
  detalhe->Free();
}

void DesenhaDetalheNota(double sequencial, const std::string& arquivo, int largura, int altura) {
  QImage imagem;
  // The picture is taken inside the callback, since the form is already freed when
  // MostraDetalheNota returns.
  MostraDetalheNota(sequencial, largura, altura,
                    [&](TF_Consulta_Nota_Saida_Detalhe& d) { imagem = d.grab().toImage(); });
  if (imagem.isNull()) throw core::Exception("A janela de detalhe não pôde ser desenhada.");
  ui::WriteImageFile(arquivo, imagem);
}

void GravaImpressaoNota(double sequencial, const std::string& arquivo) {
  // The report needs the order number as well as the invoice key. The temporary query lives to the
  // end of this statement, long enough for the value to be read.
  const double pedido = AbreNotaSaida(sequencial)->FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
  TF_Consulta_Nota_Saida_Impressao relatorio;
  relatorio.AbreNota(sequencial, pedido);
  if (!relatorio.GravaPdf(arquivo))
    throw core::Exception("O espelho da nota " + Numero(sequencial) + " não tem páginas.");
}

}  // namespace vorna::module
