// TF_PesquisaGlobal.
#include "module/dialogs/U_PesquisaGlobal.h"

#include "platform/core/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shortcut.h"

namespace vorna::module {

// Runs a query supplied by the caller in a modal window and returns one field of the row the user
// accepts. Open shows the window, FormShow opens the query, and the search button reopens it with
// a new pattern. Clicking a column title wraps the statement in an outer ordering that later
// searches keep. Open copies the accepted row into Results before it closes the query, so
// GetResults works without an open query. When WordSearch is on, the query needs a parameter of
// that name.
constinit QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* owner) : TF_PesquisaBase(owner) {
  setObjectName(QStringLiteral("F_PesquisaGlobal"));
  SetPosition(ui::Position::ScreenCenter);

  Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
  Panel1->resize(width(), 50);
  Panel1->SetAlign(ui::Align::Top);
  Label1 = new ui::Label(Panel1, QStringLiteral("Label1"), QStringLiteral("Modo de Pesquisa:"));
  Label1->move(8, 4);
  Word_Search = new ui::Edit(Panel1, QStringLiteral("Word_Search"));
  Word_Search->setGeometry(8, 22, 220, 22);
  B_Pesquisa =
      new ui::SpeedButton(Panel1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
  B_Pesquisa->setGeometry(232, 20, 80, 26);
  B_Pesquisa->SetFlat(true);
  B_Pesquisa->OnClick = [this](QObject* s) { B_PesquisaClick(s); };
  RadioButton1 =
      new ui::RadioButton(Panel1, QStringLiteral("RadioButton1"), QStringLiteral("Conteúdo"));
  RadioButton1->setToolTip(
      QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
  RadioButton1->setGeometry(320, 24, 84, 18);
  // Makes "contains" the initial mode; B_PesquisaClick reads the three buttons to place the
  // wildcards.
  RadioButton1->SetChecked(true);
  RadioButton2 =
      new ui::RadioButton(Panel1, QStringLiteral("RadioButton2"), QStringLiteral("Iniciado por"));
  RadioButton2->setToolTip(QStringLiteral("Considera o início do campo para executar a pesquisa"));
  RadioButton2->setGeometry(406, 24, 96, 18);
  RadioButton3 =
      new ui::RadioButton(Panel1, QStringLiteral("RadioButton3"), QStringLiteral("Finalizado por"));
  RadioButton3->setToolTip(QStringLiteral("Considera o final do campo para executar a pesquisa"));
  RadioButton3->setGeometry(504, 24, 110, 18);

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
  // Enter is bound in both menus: here it accepts the row, in the panel's menu it runs the search,
  // so each menu has to stay attached to its own control.
  OK1 = Item(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), ui::VK_RETURN,
             [this](QObject* s) { B_OKClick(s); });
  Cancela1 = Item(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), ui::VK_ESCAPE,
                  [this](QObject* s) { B_CancelaClick(s); });
  ui::SetPopupMenu(DBGrid1, PopupMenu1);
  PopupMenu2 = new ui::PopupMenu(this, QStringLiteral("PopupMenu2"));
  Localizar1 = Item(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"),
                    ui::VK_RETURN, [this](QObject* s) { Localizar1Click(s); });
  ui::SetPopupMenu(Panel1, PopupMenu2);
}

void TF_PesquisaGlobal::FormShow(QObject* Sender) {
  TF_PesquisaBase::FormShow(Sender);
  // Without WordSearch the search command is disabled and the panel hidden, since B_PesquisaClick
  // would set a parameter that such a query need not have.
  Pesquisar1->SetEnabled(WordSearch);
  Word_Search->clear();
  Panel1->SetVisible(WordSearch);
  if (WordSearch) {
    Word_Search->setFocus();
    B_PesquisaClick(this);  // the first list: every row for an empty pattern
  } else {
    DBGrid1->setFocus();
    // Closing first makes the query run again instead of showing rows from an earlier opening.
    Query->Close();
    Query->Open();
  }
}

// Trims and capitalizes the typed text, then adds wildcards by mode: " casa " becomes %CASA%,
// CASA% or %CASA. Because the pattern is in capitals, a case-sensitive comparison in the statement
// finds only capital text.
void TF_PesquisaGlobal::B_PesquisaClick(QObject*) {
  QString pattern = Word_Search->Text().toUpper().trimmed();
  if (RadioButton1->Checked())
    pattern = '%' + pattern + '%';
  else if (RadioButton2->Checked())
    pattern += '%';
  else if (RadioButton3->Checked())
    pattern = '%' + pattern;
  // Set before the query is reopened, because the new run takes its pattern from this parameter.
  Query->ParamByName("WordSearch").SetAsString(pattern.toStdString());
  ui::CursorGuard busy;
  Query->Close();
  Query->Open();
}

void TF_PesquisaGlobal::Localizar1Click(QObject* Sender) {
  B_PesquisaClick(Sender);
  // Moves the focus to the list, so the user can go on to pick a row from the keyboard.
  DBGrid1->setFocus();
}

void TF_PesquisaGlobal::DBGrid1DblClick(QObject* Sender) { B_OKClick(Sender); }

void TF_PesquisaGlobal::DBGrid1TitleClick(int column) {
  // The index is checked before it is cast to an unsigned type, and FindField below needs the
  // fields of an open query.
  if (column < 0 || column >= DBGrid1->ColumnCount() || !Query->Active()) return;
  // Only a field of the open query names the ordering, never text from elsewhere.
  const db::Field* field = Query->FindField(
      DBGrid1->Columns()[static_cast<std::size_t>(column)].FieldName.toStdString());
  if (!field) return;
  const QString campo = QString::fromStdString(field->FieldName());
  ui::CursorGuard busy;
  const std::string s = Query->SQL().Text();
  // Copies, not references: the statement text is about to be replaced, and restoreParams must
  // still have the old values, including the current search pattern.
  std::vector<db::Param> saved;
  for (int i = 0; i < Query->ParamCount(); ++i) saved.push_back(Query->Params()[i]);

  // The caller's statement stays whole inside a derived table, so its own WHERE and ORDER BY
  // keep their meaning wherever they stand; later clicks replace only the outer ordering.
  if (s != ordenado_) {
    base_ = s;
    ordem_campo_.clear();
  }
  // The first click on a field sorts ascending and each further click on it reverses: NOME, NOME,
  // NOME gives ASC, DESC, ASC, and a click on DATA then starts at ASC.
  const bool desc = ordem_campo_ == campo && !ordem_desc_;
  const std::string text = "SELECT * FROM (\n" + base_ + ") X\nORDER BY " +
                           NomeEntreAspas(campo).toStdString() +
                           (desc ? " DESC /* ORDER DESC */" : " ASC /* ORDER ASC */");

  auto restoreParams = [&] {
    for (const db::Param& p : saved)
      if (db::Param* now = Query->Params().FindParam(p.Name())) now->AssignValue(p);
  };
  Query->SQL().SetText(text);
  restoreParams();
  try {
    Query->Close();
    Query->Open();
  } catch (const core::EAbort&) {
    throw;
  } catch (...) {
    ui::Dialogs::Current().MessageBox(QStringLiteral("Erro no filtro!"), Caption(),
                                      ui::MB_ICONERROR | ui::MB_OK);
    // Puts back the previous statement and its parameters and reopens it, so the list is filled
    // again before the operation ends. The ordering fields below are not updated, so they still
    // describe the earlier sort.
    Query->SQL().SetText(s);
    restoreParams();
    Query->Close();
    Query->Open();
    throw core::EAbort();
  }
  // Read back from the query rather than taken from `text`, so the next click compares two strings
  // obtained in the same way. A difference then means that the statement was replaced in between.
  ordenado_ = Query->SQL().Text();
  ordem_campo_ = campo;
  ordem_desc_ = desc;
}

// The local Closer closes the query on every way out, including an exception. The values are
// therefore copied while it is still open.
core::Variant TF_PesquisaGlobal::Open() {
  struct Closer {
    db::Query* q;
    ~Closer() { q->Close(); }
  } closer{Query};
  if (ShowModal() != ui::mrOk || !Query->Active()) return core::Variant::Null();
  // ResultField counts from 1, while Fields counts from 0.
  const core::Variant result = Query->Fields(ResultField - 1).Value();
  Results.assign(static_cast<std::size_t>(Query->FieldCount()), core::Variant::Null());
  for (int i = 0; i < Query->FieldCount(); ++i)
    Results[static_cast<std::size_t>(i)] = Query->Fields(i).Value();
  return result;
}

// Indexes count from 1, so 1 reads Results[0]. With no stored row any index gives Null; with one,
// an index outside it throws.
core::Variant TF_PesquisaGlobal::GetResults(int index) const {
  if (Results.empty()) return core::Variant::Null();
  if (index < 1 || index > static_cast<int>(Results.size()))
    throw core::Exception("Campo " + std::to_string(index) +
                          " fora do resultado da pesquisa (1 a " + std::to_string(Results.size()) +
                          ").");
  return Results[static_cast<std::size_t>(index - 1)];
}

}  // namespace vorna::module
