// TF_PesquisaGlobal2: the lookup dialog that frames the caller's statement and searches by a
// chosen field, operator and case mode ("Contendo" is the first operator).
#pragma once

#include <QPointer>

#include "module/dialogs/U_PesquisaGlobalComum.h"
#include "platform/core/variant.h"
#include "platform/ui/db_grid.h"

namespace vorna::module {

class TF_PesquisaGlobal2 : public TF_PesquisaBase {
  Q_OBJECT

 public:
  explicit TF_PesquisaGlobal2(QWidget* owner = nullptr);

  // Frames and opens `SQL`, shows the dialog modally and returns field ResultField (from 1)
  // of the current row on OK, Null on Cancel. DefaultField and DefaultOperator (from 1)
  // select the first field and operator of the search. Leaves the query closed. A statement
  // that cannot be opened is reported and the dialog still shows, empty.
  core::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                     pgStyle Style);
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
  ui::SpeedButton* B_Pesquisa;
  ui::DBGrid* DBGrid1;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Pesquisar1;
  ui::MenuItem* OK1;
  ui::MenuItem* Cancela1;
  ui::PopupMenu* PopupMenu2;
  ui::MenuItem* Localizar1;

  void FormShow(QObject* Sender) override;
  // Rewrites the WHERE clause from the search area and reopens the query.
  void B_PesquisaClick(QObject* Sender);
  void Localizar1Click(QObject* Sender);
  void DBGrid1DblClick(QObject* Sender);
  // Orders by the clicked column, ascending.
  void DBGrid1TitleClick(int column);

 private:
  PainelPesquisa painel_;
};

extern QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;

// The value of field `resultField` (from 1) of the current row of an open query; Null when
// the query is closed. Throws for a field beyond the field count.
core::Variant ValorDoCampo(const db::Query& q, int resultField);

}  // namespace vorna::module
