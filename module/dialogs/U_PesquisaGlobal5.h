// TF_PesquisaGlobal5: as TF_PesquisaGlobal2, with "Iniciado" as the first operator, an initial
// ordering field, ROWID columns hidden, and a user's search that finds exactly one row
// accepting it at once.
#pragma once

#include <QPointer>

#include "module/dialogs/U_PesquisaGlobalComum.h"
#include "platform/core/variant.h"
#include "platform/ui/db_grid.h"

namespace vorna::module {

class TF_PesquisaGlobal5 : public TF_PesquisaBase {
  Q_OBJECT

 public:
  explicit TF_PesquisaGlobal5(QWidget* owner = nullptr);

  // As TF_PesquisaGlobal2::Open; a non-empty OrderField adds "ORDER BY" and that field.
  core::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                     pgStyle Style, const QString& OrderField);
  QString Predicado(const QString& operador, const QString& valor) const {
    return module::Predicado(operador, valor);
  }

  // 1 while the search area is in use.
  int Tag = 0;

  ui::Panel* Panel1;
  ui::ComboBox* ComboBox1;
  ui::ComboBox* ComboBox2;
  ui::Edit* Word_Search;
  ui::RadioButton* RadioMaiuscula;
  ui::RadioButton* RadioMinuscula;
  ui::RadioButton* RadioIdentico;
  ui::SpeedButton* B_Localiza;
  ui::DBGrid* DBGrid1;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Localizar1;
  ui::MenuItem* OK1;
  ui::MenuItem* Cancela1;
  ui::PopupMenu* PopupMenu2;
  ui::MenuItem* Localizar2;

  void FormShow(QObject* Sender) override;
  // Rewrites the WHERE clause and reopens; exactly one row accepts the dialog.
  void B_LocalizaClick(QObject* Sender);
  void Localizar2Click(QObject* Sender);
  void DBGrid1DblClick(QObject* Sender);
  void DBGrid1TitleClick(int column);
  // Hides the grid's ROWID columns.
  void QueryAfterOpen(db::Query& DataSet);

 private:
  PainelPesquisa painel_;
};

extern QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;

}  // namespace vorna::module
