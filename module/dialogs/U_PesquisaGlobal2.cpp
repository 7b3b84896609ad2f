// TF_PesquisaGlobal2.
#include "module/dialogs/U_PesquisaGlobal2.h"

#include "platform/ui/application.h"
#include "platform/ui/shortcut.h"

namespace vorna::module {

// Runs a modal lookup: Open wraps the caller's statement as a derived table, opens it, shows the
// dialog and returns one field of the current row. While the dialog is up, the search (button, F3
// or Return in the panel) and a click on a column title each rewrite one clause of the same Query
// and open it again, and the grid follows through DataSource1.
constinit QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;

// Turns the caller's position from 1 into the index from 0 that Fields takes, so 1 reads
// Fields(0). TF_PesquisaGlobal5 ends its own Open with it too.
core::Variant ValorDoCampo(const db::Query& q, int resultField) {
  if (!q.Active()) return core::Variant::Null();
  return q.Fields(resultField - 1).Value();
}

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* owner) : TF_PesquisaBase(owner) {
  setObjectName(QStringLiteral("F_PesquisaGlobal2"));
  SetPosition(ui::Position::ScreenCenter);
  painel_ = MontaPainelPesquisa(this, OperadoresPesquisa2());
  Panel1 = painel_.Panel1;
  ComboBox1 = painel_.ComboBox1;
  ComboBox2 = painel_.ComboBox2;
  Word_Search = painel_.Word_Search;
  RadioMaiuscula = painel_.RadioMaiuscula;
  RadioMinuscula = painel_.RadioMinuscula;
  RadioIdentico = painel_.RadioIdentico;
  B_Pesquisa = AddToolButton(QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), {});
  B_Pesquisa->OnClick = [this](QObject* s) { B_PesquisaClick(s); };

  DBGrid1 = new ui::DBGrid(this, QStringLiteral("DBGrid1"));
  ui::SetAlign(DBGrid1, ui::Align::Client);
  DBGrid1->SetReadOnly(true);
  DBGrid1->SetDataSource(DataSource1);
  AjustaColunasAoAbrir(DBGrid1);
  DBGrid1->OnDblClick = [this](QObject* s) { DBGrid1DblClick(s); };
  DBGrid1->OnTitleClick = [this](ui::DBGrid*, int column) { DBGrid1TitleClick(column); };

  PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
  Pesquisar1 = Item(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"),
                    ui::VK_F3, [this](QObject* s) { B_PesquisaClick(s); });
  OK1 = Item(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), ui::VK_RETURN,
             [this](QObject* s) { B_OKClick(s); });
  Cancela1 = Item(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), ui::VK_ESCAPE,
                  [this](QObject* s) { B_CancelaClick(s); });
  SetPopupMenu(PopupMenu1);
  ui::SetPopupMenu(DBGrid1, PopupMenu1);
  PopupMenu2 = new ui::PopupMenu(this, QStringLiteral("PopupMenu2"));
  // Return is bound twice: here, for Panel1, it runs the search, while in PopupMenu1 it accepts
  // the dialog.
  Localizar1 = Item(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"),
                    ui::VK_RETURN, [this](QObject* s) { Localizar1Click(s); });
  ui::SetPopupMenu(Panel1, PopupMenu2);
}

core::Variant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                       int DefaultOperator, pgStyle Style) {
  // Closes the query on every way out of Open, exceptions included. The return value is built
  // before this destructor runs, so ValorDoCampo still reads an open query.
  struct Closer {
    db::Query* q;
    ~Closer() { q->Close(); }
  } closer{Query};
  Query->Close();
  MontaMoldura(*Query, QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"));
  Reported([this] { Query->Open(); });
  const bool search = Style == pgWordSearch;
  B_Pesquisa->SetVisible(search);
  Panel1->SetVisible(search);
  Pesquisar1->SetEnabled(search);
  if (search) {
    ComboBox1->SetItems(NomesDosCampos(*Query));
    // The items must be loaded first, since the index picks from them; the caller's 1 becomes
    // index 0.
    ComboBox1->SetItemIndex(DefaultField - 1);
    ComboBox2->SetItemIndex(DefaultOperator - 1);
  }
  if (ShowModal() != ui::mrOk) return core::Variant::Null();
  return ValorDoCampo(*Query, ResultField);
}

void TF_PesquisaGlobal2::FormShow(QObject* Sender) {
  TF_PesquisaBase::FormShow(Sender);
  // isVisibleTo tells whether the box would show once the form does, so the test does not depend
  // on the form being on screen already.
  if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled()) Word_Search->setFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject*) {
  ui::CursorGuard busy;
  TrocaClausulaWhere(*Query, painel_.Where());
  Query->Open();
}

void TF_PesquisaGlobal2::Localizar1Click(QObject* Sender) {
  B_PesquisaClick(Sender);
  DBGrid1->setFocus();
}

void TF_PesquisaGlobal2::DBGrid1DblClick(QObject* Sender) { B_OKClick(Sender); }

void TF_PesquisaGlobal2::DBGrid1TitleClick(int column) {
  // The range check has to come before the cast below, which would turn a negative column into a
  // huge index.
  if (column < 0 || column >= DBGrid1->ColumnCount()) return;
  ui::CursorGuard busy;
  TrocaClausulaOrderBy(*Query, DBGrid1->Columns()[static_cast<std::size_t>(column)].FieldName);
  Query->Open();
}

}  // namespace vorna::module
