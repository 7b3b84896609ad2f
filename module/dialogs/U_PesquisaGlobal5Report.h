// TF_PesquisaGlobal5Report: the lookup dialog driven by a parameter record, on the grid pack's
// table view. It can filter active or inactive rows by a 0/1 field, select several rows
// through the check-box column "SEL", and returns the chosen values as text.
#pragma once

#include <QPointer>
#include <QStringList>
#include <memory>

#include "module/dialogs/U_PesquisaGlobalComum.h"
#include "platform/db/update_sql.h"
#include "platform/ui/table_view.h"

namespace vorna::module {

struct TParametrosPesquisa {
  QString Sql;
  // With multiple selection counted from 0 ("SEL" is field 0), else from 1.
  int ResultField = 1;
  int DefaultField = 2;
  int DefaultOperator = 3;
  // Upper-case name of the 0/1 field that marks active rows; "ATIVO" when empty and the
  // statement mentions it.
  QString nomeCampoAtivo;
  pgStyle Style = pgWordSearch;  // the search area always shows
  bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public TF_PesquisaBase {
  Q_OBJECT

 public:
  explicit TF_PesquisaGlobal5Report(QWidget* owner = nullptr);

  // Filled by the caller before every Open; back at its defaults after every Open.
  TParametrosPesquisa parametrosPesquisa;

  // Shows the dialog for parametrosPesquisa. On OK a new list with the chosen value (or, with
  // multiple selection, the marked rows' values; the only row when there is one); nullptr on
  // Cancel and when the dialog could not be prepared (the error is reported). Leaves the
  // query closed.
  std::unique_ptr<QStringList> Open();
  QString Predicado(const QString& operador, const QString& valor) const {
    return module::Predicado(operador, valor);
  }

  ui::Panel* Panel1;
  ui::ComboBox* ComboBox1;
  ui::ComboBox* ComboBox2;
  ui::Edit* Word_Search;
  ui::RadioButton* RadioMaiuscula;
  ui::RadioButton* RadioMinuscula;
  ui::RadioButton* RadioIdentico;
  ui::Panel* pnlAtivo;
  ui::CheckBox* chkAtivos;
  ui::CheckBox* chkInativos;
  ui::SpeedButton* B_Localiza;
  ui::Panel* pnlMultiplasSelecao;
  ui::SpeedButton* b_SelecionarTodos;
  ui::SpeedButton* b_DesmarcarTodos;
  ui::SpeedButton* b_InverterSelecao;
  ui::Grid* cxGrid1;
  ui::TableView* cxGrid1DBTableView1;
  ui::GridLevel* cxGrid1Level1;
  ui::TableColumn* grdColunSelecionado;
  ui::TableColumn* Colunas[9];  // cxGrid1DBTableView1Column2 .. Column10
  ui::TableColumn* grdAtivo;
  db::UpdateSQL* UpdateSQL1;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Localizar1;
  ui::MenuItem* OK1;
  ui::MenuItem* Cancela1;
  ui::PopupMenu* PopupMenu2;
  ui::MenuItem* Localizar2;

  void FormShow(QObject* Sender) override;
  // Frames the statement again, adds the WHERE clause and the active/inactive condition, and
  // opens; a user's search that finds exactly one row accepts the dialog.
  void B_LocalizaClick(QObject* Sender);
  void Localizar2Click(QObject* Sender);
  void cxGrid1DBTableView1DblClick(QObject* Sender);
  void b_SelecionarTodosClick(QObject* Sender);
  void b_DesmarcarTodosClick(QObject* Sender);
  void b_InverterSelecaoClick(QObject* Sender);
  void cxGrid1DBTableView1CustomDrawCell(ui::CellCanvas& ACanvas, const ui::CellViewInfo& AViewInfo,
                                         bool& ADone);
  // Flips "SEL" of a row (the check-box column's click and the space bar).
  void MarcaLinha(int row);

  // The grid column at position i (0: the check-box column, 1..9 the plain ones, 10 grdAtivo).
  ui::TableColumn* Coluna(int i) const;

 private:
  void Pesquisa(bool automatico);
  void MarcaTodos(int modo);  // 1 all, 0 none, -1 invert
  void AjustaLarguras();
  PainelPesquisa painel_;
  bool mostrando_ = false;
};

extern QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;

}  // namespace vorna::module
