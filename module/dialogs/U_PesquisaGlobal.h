// TF_PesquisaGlobal: the lookup dialog whose caller fills the query itself. The search box
// drives the parameter :WordSearch of the caller's statement (never its text); a click on a
// column title orders by that column, alternating ascending and descending, with the caller's
// statement kept whole as a derived table.
#pragma once

#include <QPointer>
#include <string>
#include <vector>

#include "module/dialogs/U_PesquisaGlobalComum.h"
#include "platform/core/variant.h"
#include "platform/ui/db_grid.h"

namespace vorna::module {

class TF_PesquisaGlobal : public TF_PesquisaBase {
  Q_OBJECT

 public:
  explicit TF_PesquisaGlobal(QWidget* owner = nullptr);

  // Position, from 1, of the field whose value Open returns.
  int ResultField = 1;
  // Shows the search panel and drives the parameter WordSearch.
  bool WordSearch = false;

  // Shows the dialog modally. On OK: the value of field ResultField of the current row (Null
  // on an empty result), and every field of that row is kept for GetResults. On Cancel: Null,
  // GetResults unchanged. Leaves the query closed. A ResultField beyond the field count
  // throws out of Open.
  core::Variant Open();
  // Field `index` (from 1) of the row of the last accepted Open; Null before any. Throws
  // core::Exception for an index outside the fields of that row.
  core::Variant GetResults(int index) const;

  ui::Panel* Panel1;
  ui::Label* Label1;
  ui::Edit* Word_Search;
  ui::SpeedButton* B_Pesquisa;
  ui::RadioButton* RadioButton1;
  ui::RadioButton* RadioButton2;
  ui::RadioButton* RadioButton3;
  ui::DBGrid* DBGrid1;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Pesquisar1;
  ui::MenuItem* OK1;
  ui::MenuItem* Cancela1;
  ui::PopupMenu* PopupMenu2;
  ui::MenuItem* Localizar1;

  void FormShow(QObject* Sender) override;
  // Sets WordSearch from the box (upper case, trimmed, with the percent signs of the mode)
  // and reopens the query.
  void B_PesquisaClick(QObject* Sender);
  void Localizar1Click(QObject* Sender);
  void DBGrid1DblClick(QObject* Sender);
  // Orders by the clicked column's field; "Erro no filtro!" and the old statement back when
  // the new one cannot be opened.
  void DBGrid1TitleClick(int column);

 private:
  std::vector<core::Variant> Results;
  // The caller's statement under the ordering of the last title click, that statement as the
  // click left it, and the ordering it applied.
  std::string base_;
  std::string ordenado_;
  QString ordem_campo_;
  bool ordem_desc_ = false;
};

// The module's instance, created at start-up.
extern QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;

}  // namespace vorna::module
