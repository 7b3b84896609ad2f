// TF_Espelho_Nota_Saida: the host's invoice-mirror form. It carries the text printer, the
// print dialog and the queries the mirror layouts read, all on the host's own database
// component, and offers them to the module through the contract's EspelhoNotaSaidaForm.
// The statements are the host's (host/db/queries/mirror_form.sql).
#pragma once

#include <memory>
#include <string>

#include "host/mirror/espelho_printer.h"
#include "host/mirror/espelho_query.h"
#include "module/contract/espelho_form.h"
#include "platform/textprint/print_dialog.h"
#include "platform/textprint/rdprint.h"

namespace vorna::db {
class Database;
}

namespace vorna::host {

class TF_Espelho_Nota_Saida : public contract::EspelhoNotaSaidaForm {
 public:
  // Every query runs on `database` (its session and alias); the database must outlive the
  // form. The printer has the mirror page: 72 lines by 170 columns at 20 cpi, preview on.
  explicit TF_Espelho_Nota_Saida(db::Database& database);
  ~TF_Espelho_Nota_Saida() override;

  // ----- contract
  contract::EspelhoTextPrinter& RDprint() override { return printerAdapter_; }
  contract::EspelhoPrintDialog& PrintDialog1() override { return dialogAdapter_; }
  contract::EspelhoQuery& Q_Imprime_Nota() override { return *imprimeNota_; }
  contract::EspelhoQuery& Q_Item_Nota() override { return *itemNota_; }
  contract::EspelhoQuery& Q_Item_Nota_MetodoC() override { return *itemMetodoC_; }
  contract::EspelhoQuery& Q_Item_Nota_Servico() override { return *itemServico_; }
  contract::EspelhoQuery& Q_Observacao() override { return *observacao_; }
  contract::EspelhoQuery& Q_Observacao_MetodoC() override { return *observacaoMetodoC_; }
  contract::EspelhoQuery& Q_ObservacaoReduzedi() override { return *observacaoReduzedi_; }
  contract::EspelhoQuery& Q_VerificaReduzedi() override { return *verificaReduzedi_; }
  contract::EspelhoQuery& Q_VerificaDistribuicao() override { return *verificaDistribuicao_; }
  contract::EspelhoQuery& Q_Parametros() override { return *parametros_; }
  contract::EspelhoQuery& Q_Frete() override { return *frete_; }
  contract::EspelhoQuery& Q_Resumo() override { return *resumo_; }
  contract::EspelhoQuery& Q_PesoNota() override { return *pesoNota_; }
  contract::EspelhoQuery& Q_PesquisaEmpresa() override { return *pesquisaEmpresa_; }
  std::string HeaderBaseSql() const override { return headerBaseSql_; }
  double HostDocumentNumber() const override { return hostDocumentNumber_; }
  contract::EspelhoQuery& FreightModeDataSet() override { return *freightMode_; }

  // ----- host side
  textprint::RDprint& Printer() { return printer_; }
  textprint::PrintDialog& PrintDialog() { return printDialog_; }
  EspelhoPrinterAdapter& PrinterAdapter() { return printerAdapter_; }
  void SetHeaderBaseSql(std::string sql) { headerBaseSql_ = std::move(sql); }
  void SetHostDocumentNumber(double value) { hostDocumentNumber_ = value; }
  // The adapter of a query by component name (case-sensitive), or null.
  EspelhoQueryAdapter* FindQuery(const std::string& name);

  // Makes the form ready for a run on the load `sequencialRomaneio` of the company
  // `codigoEmpresa`, with `sequencialNotaSaida` as the invoice behind FreightModeDataSet:
  // opens Q_VerificaReduzedi and Q_VerificaDistribuicao on the load, Q_Parametros on the
  // company and FreightModeDataSet on the invoice. Database errors propagate.
  void PrepareRun(double sequencialRomaneio, double codigoEmpresa, double sequencialNotaSaida);

 private:
  std::unique_ptr<EspelhoQueryAdapter> Make(const std::string& name, const std::string& sql);

  db::Database& database_;
  textprint::RDprint printer_;
  textprint::PrintDialog printDialog_;
  EspelhoPrinterAdapter printerAdapter_;
  EspelhoPrintDialogAdapter dialogAdapter_;
  std::string headerBaseSql_;
  double hostDocumentNumber_ = 0;

  std::unique_ptr<EspelhoQueryAdapter> imprimeNota_, itemNota_, itemMetodoC_, itemServico_,
      observacao_, observacaoMetodoC_, observacaoReduzedi_, verificaReduzedi_,
      verificaDistribuicao_, parametros_, frete_, resumo_, pesoNota_, pesquisaEmpresa_,
      freightMode_;
};

}  // namespace vorna::host
