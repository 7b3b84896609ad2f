// TF_Consulta_Nota_Saida_Impressao: the printable copy of one outgoing invoice ("Espelho da
// Nota Fiscal") on the report base: the invoice's header, its titles and items as
// sub-details with a running item number, and a summary with totals, carrier and volumes.
// The caller binds and opens the three queries and previews it. A cancelled or denied
// invoice carries a diagonal mark across each page.
#pragma once

#include <memory>
#include <string>

#include "module/listing/U_Relatorio_Default.h"
#include "platform/db/query.h"
#include "platform/report/query_dataset.h"

namespace vorna::module {

class TF_Consulta_Nota_Saida_Impressao final : public TF_Relatorio_Default {
 public:
  TF_Consulta_Nota_Saida_Impressao();
  ~TF_Consulta_Nota_Saida_Impressao();

  // Owned by the report; statements set, alias "Data_Base".
  db::Query* Q_Nota_Saida;
  db::Query* Q_Titulo;
  db::Query* Q_Item_Nota;

  report::Band* QRBand1;  // the invoice
  report::Band* GroupHeaderBand2;
  report::Band* QRSubDetail3;  // titles
  report::Band* GroupFooterBand1;
  report::Band* GroupHeaderBand3;
  report::Band* QRSubDetail1;  // items
  report::Band* GroupFooterBand2;
  report::Band* SummaryBand1;
  report::ExpressionItem* contador_item;

  // Binds the three queries to the invoice `sequencial_nota_saida` of the order
  // `sequencial_pedido` and opens them.
  void AbreNota(double sequencial_nota_saida, double sequencial_pedido);

  void QRBand2BeforePrint(report::Band& Sender, bool& PrintBand);
  void GroupHeaderBand3BeforePrint(report::Band& Sender, bool& PrintBand);
  void F_Relatorio_DefaultBeforePrint(bool& print) override;
  void Q_Nota_SaidaAfterOpen(db::Query& DataSet);
  void Q_Item_NotaAfterOpen(db::Query& DataSet);
  void Q_TituloAfterOpen(db::Query& DataSet);

  // Lays the report out and adds the state mark to each page; what preview and PDF print.
  report::Document Documento();
  // Previews Documento(); false without pages.
  bool Mostra(QWidget* parent = nullptr);
  // Writes Documento() as PDF; false, writing nothing, without pages.
  bool GravaPdf(const std::string& path);

  // The mark printed across each page: "CANCELADA", "DENEGADA" or empty, from the invoice's
  // state when Q_Nota_Saida opened.
  const std::string& Marca() const { return marca_; }

 private:
  void MontaBandas();
  std::unique_ptr<report::QueryDataSet> ds_nota_;
  std::unique_ptr<report::QueryDataSet> ds_titulo_;
  std::unique_ptr<report::QueryDataSet> ds_item_;
  std::string marca_;
};

}  // namespace vorna::module
