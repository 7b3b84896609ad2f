// TF_ProcessarContabilizacaoInconsistencia: the list of the accounting inconsistencies the
// database recorded when an operation failed in the online accounting integration, ordered by
// date and species, with a count in the footer, and its printed report (`Relatorio`, A4
// portrait) with the full descriptions. It reads and never writes.
#pragma once

#include <QString>
#include <memory>

#include "module/framework/C_Form5.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/report/data_source_pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toolbar.h"

namespace vorna::module {

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
  Q_OBJECT

 public:
  explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* owner = nullptr);

  // Creates a viewer owned by the application and runs its FormCreate. A failing company,
  // date or list query aborts the creation: the half-built viewer is freed and the error
  // propagates to the caller (it is not handed to the exception event).
  static TF_ProcessarContabilizacaoInconsistencia* Criar();

  // The company and period lines of the report.
  QString sEmpresaContabil;
  QString sPeriodoContabil;

  db::DataSource* DS_Inconsistencia;
  db::Query* Q_Inconsistencia;
  ui::ToolDivider* ToolButton1;
  ui::SpeedButton* B_Imprime;
  ui::Grid* cxGrid1;
  ui::TableView* cxGrid1DBTableView1;
  ui::TableColumn* cxGrid1DBTableView1CODIGO_EMPRESA;
  ui::TableColumn* cxGrid1DBTableView1DATA;
  ui::TableColumn* cxGrid1DBTableView1CHAVE;
  ui::TableColumn* cxGrid1DBTableView1ESPECIE;
  ui::TableColumn* cxGrid1DBTableView1DOCUMENTO;
  ui::TableColumn* cxGrid1DBTableView1DESCRICAO;
  ui::GridLevel* cxGrid1Level1;

  // The printed report over Q_Relatorio, the pipeline of DS_Inconsistencia. The form owns both.
  report::Report* Relatorio;
  report::DataSet* Q_Relatorio;
  report::Label* pplbEmpresa;
  report::Label* pplbPeriodo;

  // Opens the list and fills the company and period lines.
  void FormCreate(QObject* Sender) override;
  void FormShow(QObject* Sender) override;
  // Prints the report on the printer chosen in the print dialog; a cancelled dialog prints
  // nothing. The list keeps its current row. Printer errors propagate to the caller (the
  // application's exception event).
  void B_ImprimeClick(QObject* Sender);
  // Before the report prints: the company and period lines take sEmpresaContabil and
  // sPeriodoContabil.
  void RelatorioBeforePrint(QObject* Sender);

 private:
  void MontaRelatorio();

  std::unique_ptr<report::DataSourcePipeline> pipeline_;
  std::unique_ptr<report::Report> relatorio_;
};

}  // namespace vorna::module
