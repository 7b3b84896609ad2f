// The host's mirror form: components, statements and run preparation.
#include "host/mirror/U_Espelho_Nota_Saida.h"

#include "host/db/named_statements.h"
#include "platform/db/database.h"

namespace vorna::host {

using hostdb::MirrorFormStatement;

// Builds the mirror form's printer settings and its set of named queries, all bound to one host
// database. The constructor only gives each query its name and starting text; nothing is opened
// until PrepareRun sets parameters and opens the four queries that depend on the load, the company
// and the invoice. The other queries stay closed with their text loaded, to be reached through the
// contract accessors or by name through FindQuery.
TF_Espelho_Nota_Saida::TF_Espelho_Nota_Saida(db::Database& database)
    : database_(database), printerAdapter_(printer_), dialogAdapter_(printDialog_) {
  printer_.TamanhoQteLinhas = 72;
  printer_.TamanhoQteColunas = 170;
  printer_.FonteTamanhoPadrao = textprint::FontPitch::S20cpp;
  printer_.LinhasPorPolegada = 6;
  printer_.Titulo = "Espelho de Nota Fiscal";
  printer_.OpcoesPreview.Preview = true;

  // The statement is kept as a string as well as given to Q_Imprime_Nota, so HeaderBaseSql() still
  // returns the base text after the query's own SQL has been cleared or extended.
  headerBaseSql_ = MirrorFormStatement("HeaderBaseSql");
  imprimeNota_ = Make("Q_Imprime_Nota", headerBaseSql_);
  itemMetodoC_ = Make("Q_Item_Nota_MetodoC", MirrorFormStatement("Q_Item_Nota_MetodoC"));
  itemServico_ = Make("Q_Item_Nota_Servico", MirrorFormStatement("Q_Item_Nota_Servico"));
  // Q_Item_Nota starts with the same text as Q_Item_Nota_MetodoC, but is a separate query with its
  // own parameters and cursor; Q_Observacao below is paired with Q_Observacao_MetodoC in the same
  // way.
  itemNota_ = Make("Q_Item_Nota", MirrorFormStatement("Q_Item_Nota_MetodoC"));
  observacaoMetodoC_ = Make("Q_Observacao_MetodoC", MirrorFormStatement("Q_Observacao_MetodoC"));
  observacaoReduzedi_ = Make("Q_ObservacaoReduzedi", MirrorFormStatement("Q_ObservacaoReduzedi"));
  observacao_ = Make("Q_Observacao", MirrorFormStatement("Q_Observacao_MetodoC"));
  verificaReduzedi_ = Make("Q_VerificaReduzedi", MirrorFormStatement("Q_VerificaReduzedi"));
  verificaDistribuicao_ =
      Make("Q_VerificaDistribuicao", MirrorFormStatement("Q_VerificaDistribuicao"));
  parametros_ = Make("Q_Parametros", MirrorFormStatement("Q_Parametros"));
  frete_ = Make("Q_Frete", MirrorFormStatement("Q_Frete"));
  resumo_ = Make("Q_Resumo", MirrorFormStatement("Q_Resumo"));
  pesoNota_ = Make("Q_PesoNota", MirrorFormStatement("Q_PesoNota"));
  pesquisaEmpresa_ = Make("Q_PesquisaEmpresa", MirrorFormStatement("Q_PesquisaEmpresa"));
  freightMode_ = Make("FreightModeDataSet", MirrorFormStatement("FreightModeDataSet"));
}

TF_Espelho_Nota_Saida::~TF_Espelho_Nota_Saida() = default;

// The name becomes the query's object name, which is what FindQuery compares.
std::unique_ptr<EspelhoQueryAdapter> TF_Espelho_Nota_Saida::Make(const std::string& name,
                                                                 const std::string& sql) {
  return std::make_unique<EspelhoQueryAdapter>(name, database_, sql);
}

// Searches a hand-written list, so a query added to the form is found only once it is listed here
// too. The form keeps ownership of the adapter returned.
EspelhoQueryAdapter* TF_Espelho_Nota_Saida::FindQuery(const std::string& name) {
  EspelhoQueryAdapter* all[] = {imprimeNota_.get(),
                                itemNota_.get(),
                                itemMetodoC_.get(),
                                itemServico_.get(),
                                observacao_.get(),
                                observacaoMetodoC_.get(),
                                observacaoReduzedi_.get(),
                                verificaReduzedi_.get(),
                                verificaDistribuicao_.get(),
                                parametros_.get(),
                                frete_.get(),
                                resumo_.get(),
                                pesoNota_.get(),
                                pesquisaEmpresa_.get(),
                                freightMode_.get()};
  for (EspelhoQueryAdapter* q : all)
    if (q->Query().objectName().toStdString() == name) return q;
  return nullptr;
}

void TF_Espelho_Nota_Saida::PrepareRun(double sequencialRomaneio, double codigoEmpresa,
                                       double sequencialNotaSaida) {
  // Closing first lets the same form be prepared again for another load: each query is reopened
  // with the new parameter value.
  for (EspelhoQueryAdapter* q : {verificaReduzedi_.get(), verificaDistribuicao_.get()}) {
    q->Close();
    q->SetParam("SEQUENCIAL_ROMANEIO", sequencialRomaneio);
    q->Open();
  }
  parametros_->Close();
  parametros_->SetParam("CODIGO_EMPRESA", codigoEmpresa);
  parametros_->Open();
  freightMode_->Close();
  freightMode_->SetParam("SEQUENCIAL_NOTA_SAIDA", sequencialNotaSaida);
  freightMode_->Open();
}

}  // namespace vorna::host
