// TF_PesquisaGlobal5.
#include "module/dialogs/U_PesquisaGlobal5.h"

#include "module/dialogs/U_PesquisaGlobal2.h"
#include "platform/db/field_type.h"
#include "platform/ui/application.h"
#include "platform/ui/shortcut.h"

namespace vorna::module {

// Runs a modal lookup whose search accepts the dialog by itself when a single row is left. Open
// frames the statement, adds the optional ordering, opens the query and shows the dialog; searches
// and title clicks then rewrite a clause of the same Query and reopen it. Each successful opening
// passes through QueryAfterOpen, which sets the grid's columns anew, so ROWID stays hidden after a
// search. Open leaves in Tag whether the search area is in use, and FormShow reads it to place the
// focus.
constinit QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* owner) : TF_PesquisaBase(owner) {
  setObjectName(QStringLiteral("F_PesquisaGlobal5"));
  painel_ = MontaPainelPesquisa(this, OperadoresPesquisa5());
  Panel1 = painel_.Panel1;
  ComboBox1 = painel_.ComboBox1;
  ComboBox2 = painel_.ComboBox2;
  Word_Search = painel_.Word_Search;
  RadioMaiuscula = painel_.RadioMaiuscula;
  RadioMinuscula = painel_.RadioMinuscula;
  RadioIdentico = painel_.RadioIdentico;
  B_Localiza = AddToolButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                             QStringLiteral("Localiza um registro"));
  // Starts disabled because the box starts empty; the textChanged handler below then follows the
  // text. The menu items call B_LocalizaClick directly and do not depend on the button's state.
  B_Localiza->SetEnabled(false);
  B_Localiza->OnClick = [this](QObject* s) { B_LocalizaClick(s); };
  connect(Word_Search, &QLineEdit::textChanged, this,
          [this](const QString& t) { B_Localiza->SetEnabled(!t.isEmpty()); });

  DBGrid1 = new ui::DBGrid(this, QStringLiteral("DBGrid1"));
  ui::SetAlign(DBGrid1, ui::Align::Client);
  DBGrid1->SetReadOnly(true);
  DBGrid1->SetDataSource(DataSource1);
  AjustaColunasAoAbrir(DBGrid1);
  DBGrid1->OnDblClick = [this](QObject* s) { DBGrid1DblClick(s); };
  DBGrid1->OnTitleClick = [this](ui::DBGrid*, int column) { DBGrid1TitleClick(column); };
  // Attached here, before Open can run, so that the first opening already sets the columns.
  Query->AfterOpen = [this](db::Query& q) { QueryAfterOpen(q); };

  PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
  Localizar1 = Item(PopupMenu1, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"),
                    ui::VK_F3, [this](QObject* s) { B_LocalizaClick(s); });
  OK1 = Item(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), ui::VK_RETURN,
             [this](QObject* s) { B_OKClick(s); });
  Cancela1 = Item(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), ui::VK_ESCAPE,
                  [this](QObject* s) { B_CancelaClick(s); });
  SetPopupMenu(PopupMenu1);
  ui::SetPopupMenu(DBGrid1, PopupMenu1);
  PopupMenu2 = new ui::PopupMenu(this, QStringLiteral("PopupMenu2"));
  Localizar2 = Item(PopupMenu2, QStringLiteral("Localizar2"), QStringLiteral("Localizar"),
                    ui::VK_RETURN, [this](QObject* s) { Localizar2Click(s); });
  ui::SetPopupMenu(Word_Search, PopupMenu2);
}

core::Variant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                       int DefaultOperator, pgStyle Style,
                                       const QString& OrderField) {
  struct Closer {
    db::Query* q;
    ~Closer() { q->Close(); }
  } closer{Query};
  Query->Close();
  MontaMoldura(*Query, QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"));
  // Added after the closing parenthesis of the frame, so it orders the derived table's rows. An
  // OrderField of spaces only counts as empty.
  if (!OrderField.trimmed().isEmpty())
    Query->SQL().Add("ORDER BY " + NomeEntreAspas(OrderField.trimmed()).toStdString());
  Reported([this] { Query->Open(); });
  const bool search = Style == pgWordSearch;
  B_Localiza->SetVisible(search);
  Panel1->SetVisible(search);
  Localizar1->SetEnabled(search);
  if (search) {
    QStringList fields = NomesDosCampos(*Query);
    int rowid = -1;
    for (int i = 0; i < fields.size(); ++i)
      if (fields[i].toUpper() == QLatin1String("ROWID")) rowid = i;
    ComboBox1->SetItems(fields);
    // DefaultField counts all fields of the statement, ROWID included, so the item is selected
    // before ROWID leaves the list. With ROWID, CODIGO, NOME and DefaultField 3, index 2 selects
    // NOME, which stays selected at index 1 after the removal.
    ComboBox1->SetItemIndex(DefaultField - 1);
    if (rowid >= 0) ComboBox1->removeItem(rowid);
    ComboBox2->SetItemIndex(DefaultOperator - 1);
    Tag = 1;
  } else {
    Tag = 0;
  }
  if (ShowModal() != ui::mrOk) return core::Variant::Null();
  return ValorDoCampo(*Query, ResultField);
}

void TF_PesquisaGlobal5::FormShow(QObject* Sender) {
  TF_PesquisaBase::FormShow(Sender);
  if (Tag == 1) {
    Word_Search->setFocus();
    Word_Search->selectAll();
  } else {
    DBGrid1->setFocus();
  }
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject*) {
  {
    // The busy cursor covers only the reopening; the inner block ends it before the dialog may be
    // accepted.
    ui::CursorGuard busy;
    TrocaClausulaWhere(*Query, painel_.Where());
    Query->Open();
  }
  // With no rows the dialog stays up for another search. With one, First has made it current, and
  // Open reads its result from there.
  if (Query->IsEmpty()) return;
  Query->First();
  if (Query->RecordCount() == 1) B_OKClick(this);
}

void TF_PesquisaGlobal5::Localizar2Click(QObject* Sender) {
  B_LocalizaClick(Sender);
  // The search above may already have accepted the dialog, so the focus moves only if it is still
  // modal.
  if (IsModal()) DBGrid1->setFocus();
}

void TF_PesquisaGlobal5::DBGrid1DblClick(QObject* Sender) { B_OKClick(Sender); }

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column) {
  if (column < 0 || column >= DBGrid1->ColumnCount()) return;
  ui::CursorGuard busy;
  TrocaClausulaOrderBy(*Query, DBGrid1->Columns()[static_cast<std::size_t>(column)].FieldName);
  Query->Open();
}

// Builds a column for each field, numbers aligned right. ROWID gets one as well, only invisible,
// so column positions keep matching field positions.
void TF_PesquisaGlobal5::QueryAfterOpen(db::Query& DataSet) {
  std::vector<ui::DBGridColumn> columns;
  bool rowid = false;
  for (int i = 0; i < DataSet.FieldCount(); ++i) {
    const db::Field& f = DataSet.Fields(i);
    ui::DBGridColumn c;
    c.FieldName = QString::fromStdString(f.FieldName());
    c.ColumnAlignment =
        core::IsNumeric(f.DataType()) ? ui::Alignment::Right : ui::Alignment::Left;
    c.Visible = c.FieldName.toUpper() != QLatin1String("ROWID");
    // Visible is false only for ROWID, so one such field keeps the flag set for the rest of the
    // loop.
    rowid = rowid || !c.Visible;
    columns.push_back(c);
  }
  // Without ROWID the grid keeps its own columns for every field.
  DBGrid1->SetColumns(rowid ? std::move(columns) : std::vector<ui::DBGridColumn>{});
  // Must follow SetColumns, which has just replaced the columns whose widths are adjusted here.
  AjustaColunas(DBGrid1);
}

}  // namespace vorna::module
