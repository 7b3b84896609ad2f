// TF_ProcessarContabilizacaoInconsistencia: the list of the accounting inconsistencies the
// database recorded when an operation failed in the online accounting integration, ordered by
// date and species, with a count in the footer. It reads and never writes. Printing the list
// is not part of this build: the print button says so.
#pragma once

#include <QString>

#include "module/framework/C_Form5.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toolbar.h"

namespace vorna::module {

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
  Q_OBJECT

 public:
  explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* owner = nullptr);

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

  // Opens the list and fills the company and period lines.
  void FormCreate(QObject* Sender) override;
  void FormShow(QObject* Sender) override;
  // Printing is not part of this build: raises an error that says so.
  void B_ImprimeClick(QObject* Sender);
};

}  // namespace vorna::module
