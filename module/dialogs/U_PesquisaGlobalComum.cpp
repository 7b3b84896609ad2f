// The shared parts of the lookup dialogs.
#include "module/dialogs/U_PesquisaGlobalComum.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <memory>

#include "module/framework/C_Global_Form.h"
#include "platform/core/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/shortcut.h"
#include "platform/ui/text_width.h"

namespace vorna::module {

// Builds the shared pieces of the lookup dialogs: the operator lists, the SQL text of a field
// search, the base window and the search area. MontaMoldura frames a statement with two marker
// lines, and TrocaClausulaWhere and TrocaClausulaOrderBy then find those markers and rewrite what
// follows them, so the frame must exist before either is called. The WHERE line starts at
// PainelPesquisa::Where, passes through LinhaWhere and Predicado, and leaves with the field name
// and the value quoted. Predicado compares operator texts exactly, so the names in these lists and
// in its tests have to stay the same.
QStringList OperadoresPesquisa2() {
  return {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
          QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
          QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
}

QStringList OperadoresPesquisa5() {
  return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
          QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
          QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

namespace {

// Doubling each single quote keeps a typed quote inside the literal: D'AVILA becomes 'D''AVILA'.
QString Literal(const QString& text) {
  QString s = text;
  s.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + s + QLatin1Char('\'');
}

std::string Std(const QString& s) { return s.toStdString(); }

}  // namespace

// Trimming comes before the percent signs are added, so blanks typed around the value do not
// become part of the pattern: "Iniciado" with " SIL " gives LIKE 'SIL%' and one blank.
QString Predicado(const QString& operador, const QString& valor) {
  const QString v = valor.trimmed();
  if (operador == QLatin1String("Contendo"))
    return QStringLiteral("LIKE ") + Literal(QLatin1Char('%') + v + QLatin1Char('%')) + ' ';
  if (operador == QLatin1String("Iniciado"))
    return QStringLiteral("LIKE ") + Literal(v + QLatin1Char('%')) + ' ';
  if (operador == QLatin1String("Finalizado"))
    return QStringLiteral("LIKE ") + Literal(QLatin1Char('%') + v) + ' ';
  // The operator text goes into the statement verbatim, so it has to come from a fixed list such
  // as OperadoresPesquisa5. The value is still quoted as text: "<=" with 10 gives <= '10'.
  return operador + ' ' + Literal(v) + ' ';
}

QString NomeEntreAspas(const QString& name) {
  QString s = name;
  s.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + s + QLatin1Char('"');
}

int LinhaDoMarcador(const db::Strings& sql, const char* marker) {
  // Whole lines only: a marker text inside a typed value (a literal on the WHERE line) is no
  // marker.
  const QString m = QString::fromLatin1(marker);
  // The search runs from the end because the frame's own markers stand after the caller's
  // statement; an equal line higher up is passed over.
  for (int i = sql.Count() - 1; i >= 0; --i)
    if (QString::fromStdString(sql[i]).trimmed() == m) return i;
  return -1;
}

// The order of the last two entries matters: CheckFrame rejects a statement whose ORDER BY marker
// stands before its WHERE marker.
void MontaMoldura(db::Query& q, const QString& head, const QString& sql, const QString& tail) {
  q.SQL().SetLines({Std(head), Std(sql), Std(tail), kClausulaWhere, kClausulaOrderBy});
}

// Field and value have to change case together, or the comparison would miss rows. With
// Maiusculas, field NOME, operator "Contendo" and text silva the result is WHERE Upper("NOME")
// LIKE '%SILVA%' and a blank. Identico leaves both sides as they are.
QString LinhaWhere(ModoCaixa modo, const QString& campo, const QString& operador,
                   const QString& texto) {
  QString expr = NomeEntreAspas(campo);
  QString valor = texto;
  switch (modo) {
    case ModoCaixa::Maiusculas:
      valor = texto.toUpper();
      expr = QStringLiteral("Upper(") + expr + ')';
      break;
    case ModoCaixa::Minusculas:
      valor = texto.toLower();
      expr = QStringLiteral("Lower(") + expr + ')';
      break;
    case ModoCaixa::Identico:
      break;
  }
  return QStringLiteral("WHERE ") + expr + ' ' + Predicado(operador, valor);
}

namespace {

// A missing marker arrives here as -1 from LinhaDoMarcador. Stopping now keeps the callers from
// building iterators out of a negative or reversed range.
void CheckFrame(int where, int order) {
  if (where < 0 || order < 0 || order < where)
    throw core::Exception(
        "A instrução da pesquisa não tem as marcas das cláusulas WHERE e "
        "ORDER BY.");
}

}  // namespace

// The markers are checked before anything is changed, so a statement without a frame is left as it
// was when the exception leaves. Lines from the ORDER BY marker on are kept, which preserves an
// ordering already chosen.
void TrocaClausulaWhere(db::Query& q, const QString& whereLine) {
  const int w = LinhaDoMarcador(q.SQL(), kClausulaWhere);
  const int o = LinhaDoMarcador(q.SQL(), kClausulaOrderBy);
  CheckFrame(w, o);
  std::vector<std::string> lines = q.SQL().Lines();
  // The range takes in the WHERE marker but not the ORDER BY marker. In a fresh frame w is 3 and o
  // is 4, so one line goes and two come in; on the next search o is 5, two lines go and two come
  // in, so repeated searches do not pile up conditions.
  lines.erase(lines.begin() + w, lines.begin() + o);
  lines.insert(lines.begin() + w, {kClausulaWhere, Std(whereLine)});
  q.SQL().SetLines(std::move(lines));
}

void TrocaClausulaOrderBy(db::Query& q, const QString& campo) {
  const int w = LinhaDoMarcador(q.SQL(), kClausulaWhere);
  const int o = LinhaDoMarcador(q.SQL(), kClausulaOrderBy);
  CheckFrame(w, o);
  std::vector<std::string> lines = q.SQL().Lines();
  // Cutting at the marker drops the marker and any earlier ORDER BY line, and both are written
  // anew below. The lines before it, the current WHERE line among them, stay.
  lines.resize(static_cast<std::size_t>(o));
  lines.push_back(kClausulaOrderBy);
  lines.push_back("ORDER BY " + Std(NomeEntreAspas(campo)));
  q.SQL().SetLines(std::move(lines));
}

// Field names are taken from the open result, so a caller filling a field list has to open the
// query first.
QStringList NomesDosCampos(const db::Query& q) {
  QStringList names;
  if (!q.Active()) return names;
  for (int i = 0; i < q.FieldCount(); ++i) names << QString::fromStdString(q.Fields(i).FieldName());
  return names;
}

TF_PesquisaBase::TF_PesquisaBase(QWidget* owner) : ui::Form(owner) {
  SetCaption(QStringLiteral("Pesquisa "));
  SetFontSpec(QStringLiteral("MS Sans Serif"), 8);
  SetClientSize(620, 400);
  SetBorderIcons(ui::biSystemMenu);
  // Key preview lets the form see Esc in FormKeyDown while a child control such as the search box
  // has the focus.
  SetKeyPreview(true);
  const ToolBarStrip strip = BuildToolBarStrip(this);
  Panel_ToolBar = strip.Panel_ToolBar;
  ToolBar1 = strip.ToolBar1;
  QStyle* st = QApplication::style();
  B_OK = new ui::SpeedButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
  B_OK->SetGlyph(st->standardIcon(QStyle::SP_DialogOkButton));
  B_OK->SetSize(80, 26);
  B_OK->SetFlat(true);
  B_OK->SetFontStyle(true, ui::clNavy);
  // The lambda calls a virtual method, so a derived dialog that overrides B_OKClick gets the click
  // without setting OnClick again.
  B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
  B_Cancela =
      new ui::SpeedButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
  B_Cancela->SetGlyph(st->standardIcon(QStyle::SP_DialogCancelButton));
  B_Cancela->SetSize(96, 26);
  B_Cancela->SetFlat(true);
  B_Cancela->SetFontStyle(true, ui::clNavy);
  B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };

  Query = new db::Query(this);
  Query->setObjectName(QStringLiteral("Query"));
  AddComponent(Query);
  Query->SetDatabaseName("Data_Base");
  DataSource1 = new db::DataSource(this);
  DataSource1->setObjectName(QStringLiteral("DataSource1"));
  AddComponent(DataSource1);
  DataSource1->SetDataSet(Query);
}

// The button comes back without a click handler; the caller assigns OnClick.
ui::SpeedButton* TF_PesquisaBase::AddToolButton(const QString& name, const QString& caption,
                                                const QString& hint) {
  auto* b = new ui::SpeedButton(ToolBar1, name, caption);
  b->SetHint(hint);
  b->SetSize(104, 26);
  b->SetFlat(true);
  b->SetFontStyle(true, ui::clNavy);
  b->SetGlyph(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView));
  return b;
}

void TF_PesquisaBase::B_OKClick(QObject*) { SetModalResult(ui::mrOk); }
void TF_PesquisaBase::B_CancelaClick(QObject*) { SetModalResult(ui::mrCancel); }

void TF_PesquisaBase::FormKeyDown(QObject* Sender, int& Key, ui::ShiftState Shift) {
  ui::Form::FormKeyDown(Sender, Key, Shift);
  // The base handler has already run and may have changed Key, so the value tested here is the one
  // it left. Esc together with a modifier key does not cancel.
  if (Key != ui::VK_ESCAPE || Shift != 0) return;
  // Zero marks the key as used, so it is not handled a second time after the dialog is cancelled.
  Key = 0;
  B_CancelaClick(Sender);
}

// The exception ends here, so code after the call still runs; a caller has to test the result
// before relying on what `work` was to do.
bool TF_PesquisaBase::Reported(const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (...) {
    ui::Application::Instance().HandleException(this, std::current_exception());
    return false;
  }
}

// Maiusculas is the fallback when neither of the other buttons is checked, which matches the
// button that MontaPainelPesquisa checks at the start.
ModoCaixa PainelPesquisa::Modo() const {
  if (RadioMinuscula->Checked()) return ModoCaixa::Minusculas;
  if (RadioIdentico->Checked()) return ModoCaixa::Identico;
  return ModoCaixa::Maiusculas;
}

QString PainelPesquisa::Where() const {
  return LinhaWhere(Modo(), ComboBox1->Text(), ComboBox2->Text(), Word_Search->Text());
}

// ComboBox1 is left without items, because the field names depend on a query the dialog opens
// later; ComboBox2 gets its operators at once.
PainelPesquisa MontaPainelPesquisa(ui::Form* form, const QStringList& operadores) {
  PainelPesquisa p;
  p.Panel1 = new ui::Panel(form, QStringLiteral("Panel1"));
  p.Panel1->resize(form->width(), 58);
  p.Panel1->SetAlign(ui::Align::Top);
  p.Label1 = new ui::Label(p.Panel1, QStringLiteral("Label1"), QStringLiteral("Pesquisar por:"));
  p.Label1->move(8, 6);
  p.ComboBox1 =
      new ui::ComboBox(p.Panel1, QStringLiteral("ComboBox1"), ui::ComboStyle::DropDownList);
  p.ComboBox1->setGeometry(8, 24, 170, 22);
  p.ComboBox2 =
      new ui::ComboBox(p.Panel1, QStringLiteral("ComboBox2"), ui::ComboStyle::DropDownList);
  p.ComboBox2->setGeometry(184, 24, 90, 22);
  p.ComboBox2->SetItems(operadores);
  p.Word_Search = new ui::Edit(p.Panel1, QStringLiteral("Word_Search"));
  p.Word_Search->setGeometry(280, 24, 180, 22);
  p.RadioMaiuscula = new ui::RadioButton(p.Panel1, QStringLiteral("RadioMaiuscula"),
                                         QStringLiteral("&Maiúsculas"));
  p.RadioMaiuscula->setGeometry(470, 2, 120, 18);
  p.RadioMaiuscula->SetChecked(true);
  p.RadioMinuscula = new ui::RadioButton(p.Panel1, QStringLiteral("RadioMinuscula"),
                                         QStringLiteral("Mi&núsculas"));
  p.RadioMinuscula->setGeometry(470, 20, 120, 18);
  p.RadioIdentico =
      new ui::RadioButton(p.Panel1, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
  p.RadioIdentico->setGeometry(470, 38, 120, 18);
  return p;
}

void AjustaColunas(QTableView* grid) {
  const QAbstractItemModel* m = grid->model();
  ui::TextWidths widths(grid->font());
  // At most 50 rows are measured, so the cost does not grow with the size of the result; a longer
  // text further down can be cut off.
  const int rows = std::min(m->rowCount(), 50);
  for (int c = 0; c < m->columnCount(); ++c) {
    // A title gets 12 pixels more than a cell before the common 12 are added. A 50-pixel title
    // over a widest cell of 80 gives max(62, 80) + 12 = 92, and the result is held between 40 and
    // 360.
    int w = widths.Of(m->headerData(c, Qt::Horizontal).toString()) + 12;
    for (int r = 0; r < rows; ++r) w = std::max(w, widths.Of(m->index(r, c).data().toString()));
    grid->setColumnWidth(c, std::clamp(w + 12, 40, 360));
  }
}

// The connections are made to the model the grid has at this moment, so the model must be set
// before the call and a model set later is not followed.
void AjustaColunasAoAbrir(QTableView* grid) {
  // The last column takes the width the others leave, so the grid has no blank band on the
  // right however wide the dialog is made.
  grid->horizontalHeader()->setStretchLastSection(true);
  // A reset raised while another is being handled (the grid rebuilding its columns) is
  // sized once, when the outer one ends.
  auto depth = std::make_shared<int>(0);
  // Both lambdas hold the shared counter, which keeps it alive after this function returns. With
  // one reset nested in another it goes 1, 2, 1, 0, and the columns are sized at 0.
  QObject::connect(grid->model(), &QAbstractItemModel::modelAboutToBeReset, grid,
                   [depth] { ++*depth; });
  QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid, [grid, depth] {
    // The test keeps the counter from going negative if an end arrives whose beginning came before
    // these connections were made.
    if (*depth > 0) --*depth;
    if (*depth == 0) AjustaColunas(grid);
  });
}

ui::MenuItem* Item(ui::PopupMenu* menu, const QString& name, const QString& caption,
                   ui::ShortCut shortcut, ui::NotifyEvent onClick) {
  auto* item = new ui::MenuItem(menu, name, caption, shortcut);
  item->OnClick = std::move(onClick);
  return item;
}

}  // namespace vorna::module
