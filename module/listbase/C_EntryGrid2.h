// TF_EntryGrid2: the base of the screens that list the rows of one query. It brings the tool
// bar (new, change, delete, filter, print, close) and a pop-up menu with their shortcuts, the
// user's rights read from the database, the filter cycle through TF_FiltroGlobal, sorting by a
// click on a column title, the printed listing of the grid, the refresh of one row, and a
// status line with the active filter in words and the row count.
//
// It has no grid and no query of its own: a descendant places them and sets MainTable (and
// Grid, cxGridTV or cxGridBandTV for printing) in its FormCreate.
#pragma once

#include <QPointer>
#include <QString>

#include "platform/ui/form.h"
#include "platform/ui/menu.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/toolbar.h"

namespace vorna::db {
class Query;
}
namespace vorna::ui {
class DBGrid;
class TableView;
class BandedTableView;
}  // namespace vorna::ui

namespace vorna::module {

class TF_FiltroGlobal;

class TF_EntryGrid2 : public ui::Form {
  Q_OBJECT

 public:
  explicit TF_EntryGrid2(QWidget* owner = nullptr);

  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Novo1;
  ui::MenuItem* Altera1;
  ui::MenuItem* Exclui1;
  ui::MenuItem* N1;
  ui::MenuItem* Filtro1;
  ui::MenuItem* Imprime1;
  ui::MenuItem* N2;
  ui::MenuItem* Sair1;
  ui::MenuItem* N3;
  ui::MenuItem* Permisses1;
  ui::Panel* Panel_ToolBar;
  ui::ToolBar* ToolBar1;
  ui::SpeedButton* B_Novo;
  ui::SpeedButton* B_Altera;
  ui::SpeedButton* B_Exclui;
  ui::ToolDivider* ToolButton5;
  ui::SpeedButton* B_Filtro;
  ui::SpeedButton* B_Print;
  ui::ToolDivider* ToolButton6;
  ui::SpeedButton* B_Sair;
  ui::Panel* Panel_TopToolBar;
  ui::Bevel* Bevel_Panel;
  // The status line: the active filter in words and the row count.
  ui::Panel* Panel_Status;
  ui::Label* L_Status;

  QString SQL_INICIAL_Filtro;
  QString ULTIMO_CRITERIO_Filtro;
  QString ULTIMO_ORDER_BY_Filtro;
  QString ULTIMA_CONDICAO_EXTRA;
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  // References set by the descendant; the objects belong to the descendant's form.
  QPointer<db::Query> MainTableFiltro;
  QPointer<ui::DBGrid> Grid;
  QPointer<ui::TableView> cxGridTV;
  QPointer<ui::BandedTableView> cxGridBandTV;
  QPointer<db::Query> MainTable;

  void SetMaintableFiltro(db::Query* Query);
  QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
  QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
  // Applies the remembered filter plus `Condicao` without showing the dialog.
  void AplicaFiltro(const QString& Condicao);
  // Reloads the current row of MainTable (cached updates with an update object) from the
  // database; `pChaveUnica` names the key column.
  void AtualizaValueFields(const QString& pChaveUnica);
  // Title click of a classic grid: sorts by the column, ascending first, then alternating.
  void OnCliqueTitulo(ui::DBGrid* Sender, int Column);

  void FormCreate(QObject* Sender) override;
  // Captures the filter's base statement (once), loads the rights and opens MainTable.
  void FormShow(QObject* Sender) override;
  void FormDestroy(QObject* Sender) override;
  // Enter moves to the next control as Tab would.
  void FormKeyPress(QObject* Sender, QChar& Key) override;

  virtual void B_AlteraClick(QObject* Sender);
  virtual void B_ExcluiClick(QObject* Sender);
  virtual void B_FiltroClick(QObject* Sender);
  virtual void B_PrintClick(QObject* Sender);
  virtual void B_SairClick(QObject* Sender);
  void Novo1Click(QObject* Sender);
  void Altera1Click(QObject* Sender);
  void Exclui1Click(QObject* Sender);
  void Filtro1Click(QObject* Sender);
  void Imprime1Click(QObject* Sender);
  void Sair1Click(QObject* Sender);

  // Rewrites the text of the status line from the filter memory and MainTable.
  void AtualizaStatus();

 private:
  // The filter cycle: shows the dialog (or not) and applies a changed statement.
  void CicloFiltro(const QString& condicao, bool oculto);
  void LigaStatus();
  QString ordem_status_;  // the ordering in words' source (ORDER BY list)
  QPointer<db::Query> status_query_;
};

// Sorts `query` by the field `field` as a title click does: wraps the statement once (or
// replaces what follows the ORDER BY marker) and alternates ascending and descending.
// Returns true when the new order is ascending. Opens the query.
bool OrdenaPorCampo(db::Query& query, const QString& field);

}  // namespace vorna::module
