// TF_PesquisaGlobal5Report.
#include "module/dialogs/U_PesquisaGlobal5Report.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include "platform/core/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shortcut.h"

namespace vorna::module {

// Shows a statement's rows in a grid with a text search, an optional active/inactive filter and
// optional marking of several rows, and returns the chosen values as strings. The caller fills
// parametrosPesquisa and calls Open, which opens the framed statement, maps its fields onto a
// fixed set of columns and runs the modal loop. FormShow, the search and the filter boxes all go
// through Pesquisa, which rebuilds the statement from the parameters. Marks live in the field SEL
// of Query, where Open collects them after OK, before it resets the parameters and closes the
// query.
constinit QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;

namespace {

// Shared by the check-box delegate and the custom drawing of the other cells, so a selected row
// has one colour across its width.
const QColor kFundoSelecionado(10, 36, 106);

// The check-box column: "1" checked, anything else unchecked, on the row's colours.
class CheckColumnDelegate : public QStyledItemDelegate {
 public:
  explicit CheckColumnDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
  // Paints the whole cell without calling the base class, so the field's 1 or 0 does not appear as
  // text beside the box.
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    p->fillRect(option.rect, selected ? kFundoSelecionado : option.palette.color(QPalette::Base));
    QStyleOptionButton box;
    const int side = 13;
    // Centres the box: 13 / 2 is 6 in integer division, so a cell centred on x = 50 gets a box
    // from 44 to 56.
    box.rect =
        QRect(option.rect.center().x() - side / 2, option.rect.center().y() - side / 2, side, side);
    box.state = QStyle::State_Enabled |
                (index.data(Qt::DisplayRole).toString() == QLatin1String("1") ? QStyle::State_On
                                                                              : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p);
  }
};

// A press on the check-box column flips the row's mark.
class CheckClick : public QObject {
 public:
  // The form is also the parent, so the filter is destroyed with it and form_ stays valid while
  // events arrive.
  explicit CheckClick(TF_PesquisaGlobal5Report* form) : QObject(form), form_(form) {}
  // Returns false on every path, so the press still reaches the view and does its normal work
  // there after the mark has flipped.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonPress || !form_->grdColunSelecionado->Visible())
      return false;
    // The filter is installed on the viewport, so the event's position is already in the
    // coordinates indexAt expects.
    const QModelIndex at =
        form_->cxGrid1DBTableView1->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
    if (at.isValid() && at.column() == 0) ui::Run(form_, [&] { form_->MarcaLinha(at.row()); });
    return false;
  }

 private:
  TF_PesquisaGlobal5Report* form_;
};

}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* owner) : TF_PesquisaBase(owner) {
  setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
  PainelPesquisa painel = MontaPainelPesquisa(this, OperadoresPesquisa5());
  Panel1 = painel.Panel1;
  ComboBox1 = painel.ComboBox1;
  ComboBox2 = painel.ComboBox2;
  Word_Search = painel.Word_Search;
  RadioMaiuscula = painel.RadioMaiuscula;
  RadioMinuscula = painel.RadioMinuscula;
  RadioIdentico = painel.RadioIdentico;
  Panel1->resize(width(), 58);

  pnlAtivo = new ui::Panel(Panel1, QStringLiteral("pnlAtivo"));
  pnlAtivo->setGeometry(8, 2, 170, 20);
  pnlAtivo->SetBevelOuter(ui::PanelBevel::None);
  painel.Label1->setVisible(false);
  chkAtivos = new ui::CheckBox(pnlAtivo, QStringLiteral("chkAtivos"), QStringLiteral("Ativos"));
  chkAtivos->setGeometry(0, 1, 70, 18);
  chkAtivos->SetChecked(true);
  chkInativos =
      new ui::CheckBox(pnlAtivo, QStringLiteral("chkInativos"), QStringLiteral("Inativos"));
  chkInativos->setGeometry(76, 1, 80, 18);
  // FormShow sets both boxes while mostrando_ is true; the test keeps those changes from starting
  // searches of their own before its single Pesquisa(true).
  auto onCheck = [this](QObject*) {
    if (!mostrando_) Pesquisa(false);
  };
  chkAtivos->OnClick = onCheck;
  chkInativos->OnClick = onCheck;

  B_Localiza = AddToolButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                             QStringLiteral("Localiza um registro"));
  B_Localiza->SetEnabled(false);
  B_Localiza->OnClick = [this](QObject* s) { B_LocalizaClick(s); };
  connect(Word_Search, &QLineEdit::textChanged, this,
          [this](const QString& t) { B_Localiza->SetEnabled(!t.isEmpty()); });

  pnlMultiplasSelecao = new ui::Panel(this, QStringLiteral("pnlMultiplasSelecao"));
  pnlMultiplasSelecao->resize(width(), 32);
  pnlMultiplasSelecao->SetAlign(ui::Align::Bottom);
  QStyle* st = QApplication::style();
  auto selButton = [&](const QString& name, const QString& hint, QStyle::StandardPixmap icon,
                       int x) {
    auto* b = new ui::SpeedButton(pnlMultiplasSelecao, name);
    b->SetHint(hint);
    b->SetGlyph(st->standardIcon(icon));
    b->setGeometry(x, 3, 26, 26);
    b->SetFlat(true);
    return b;
  };
  b_SelecionarTodos =
      selButton(QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"),
                QStyle::SP_DialogApplyButton, 6);
  b_DesmarcarTodos = selButton(QStringLiteral("b_DesmarcarTodos"),
                               QStringLiteral("Desmarcar Todos"), QStyle::SP_DialogResetButton, 34);
  b_InverterSelecao = selButton(QStringLiteral("b_InverterSelecao"),
                                QStringLiteral("Inverter Seleção"), QStyle::SP_BrowserReload, 62);
  b_SelecionarTodos->OnClick = [this](QObject* s) { b_SelecionarTodosClick(s); };
  b_DesmarcarTodos->OnClick = [this](QObject* s) { b_DesmarcarTodosClick(s); };
  b_InverterSelecao->OnClick = [this](QObject* s) { b_InverterSelecaoClick(s); };

  cxGrid1 = new ui::Grid(this, QStringLiteral("cxGrid1"));
  cxGrid1->SetAlign(ui::Align::Client);
  cxGrid1DBTableView1 = new ui::TableView(cxGrid1, QStringLiteral("cxGrid1DBTableView1"));
  cxGrid1Level1 = new ui::GridLevel(cxGrid1, QStringLiteral("cxGrid1Level1"));
  cxGrid1Level1->SetGridView(cxGrid1DBTableView1);
  // Must be created first: CheckClick, the delegate and Coluna(0) all take the mark column to be
  // column 0.
  grdColunSelecionado = cxGrid1DBTableView1->CreateColumn(QStringLiteral("grdColunSelecionado"));
  grdColunSelecionado->SetWidth(28);
  grdColunSelecionado->SetHeaderAlignment(ui::Alignment::Center);
  // With the mark column in front, Colunas[i] stands at grid position i + 1; Coluna and
  // AjustaLarguras count on that order.
  for (int i = 0; i < 9; ++i) {
    Colunas[i] =
        cxGrid1DBTableView1->CreateColumn(QStringLiteral("cxGrid1DBTableView1Column%1").arg(i + 2));
    Colunas[i]->SetHeaderAlignment(ui::Alignment::Center);
    Colunas[i]->SetWidth(110);
  }
  // Stays invisible, but carries the active field's value of each row for the custom drawing to
  // read.
  grdAtivo = cxGrid1DBTableView1->CreateColumn(QStringLiteral("grdAtivo"));
  grdAtivo->SetVisible(false);
  cxGrid1DBTableView1->setItemDelegateForColumn(0, new CheckColumnDelegate(cxGrid1DBTableView1));
  // The last visible column takes the width the others leave.
  cxGrid1DBTableView1->horizontalHeader()->setStretchLastSection(true);
  cxGrid1DBTableView1->SetDataSource(DataSource1);
  cxGrid1DBTableView1->OnDblClick = [this](QObject* s) { cxGrid1DBTableView1DblClick(s); };
  cxGrid1DBTableView1->OnCustomDrawCell = [this](ui::TableView*, ui::CellCanvas& c,
                                                 const ui::CellViewInfo& info, bool& done) {
    cxGrid1DBTableView1CustomDrawCell(c, info, done);
  };
  cxGrid1DBTableView1->OnKeyPress = [this](QObject*, QChar& key) {
    // Clearing key consumes the space. MarcaLinha checks the row's range itself, so FocusedRow is
    // passed on unchecked.
    if (key == QLatin1Char(' ') && grdColunSelecionado->Visible()) {
      key = QChar();
      MarcaLinha(cxGrid1DBTableView1->FocusedRow());
    }
  };
  cxGrid1DBTableView1->viewport()->installEventFilter(new CheckClick(this));

  UpdateSQL1 = new db::UpdateSQL(this);
  UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
  AddComponent(UpdateSQL1);
  // Marking a row edits and posts SEL. With cached updates those edits are held in the dataset,
  // and nothing in this class applies them.
  Query->SetCachedUpdates(true);
  Query->SetUpdateObject(UpdateSQL1);

  PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
  Localizar1 = Item(PopupMenu1, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"),
                    ui::VK_F3, [this](QObject* s) { B_LocalizaClick(s); });
  OK1 = Item(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), ui::VK_RETURN,
             [this](QObject* s) { B_OKClick(s); });
  Cancela1 = Item(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), ui::VK_ESCAPE,
                  [this](QObject* s) { B_CancelaClick(s); });
  SetPopupMenu(PopupMenu1);
  PopupMenu2 = new ui::PopupMenu(this, QStringLiteral("PopupMenu2"));
  Localizar2 = Item(PopupMenu2, QStringLiteral("Localizar2"), QStringLiteral("Localizar"),
                    ui::VK_RETURN, [this](QObject* s) { Localizar2Click(s); });
  // In the search box Return searches, while in PopupMenu1 it accepts the dialog.
  ui::SetPopupMenu(Word_Search, PopupMenu2);
  painel_ = painel;
}

// Maps a position to its column: 0 is the mark, 1 to 9 are Colunas[0] to Colunas[8], 10 is the
// active field. Open relies on the exception for statements that are too wide: without marking,
// the field at index 10 asks for column 11 and throws.
ui::TableColumn* TF_PesquisaGlobal5Report::Coluna(int i) const {
  if (i < 0 || i > 10)
    throw core::Exception("A pesquisa tem mais campos do que a grade tem colunas (índice " +
                          std::to_string(i) + ").");
  if (i == 0) return grdColunSelecionado;
  if (i == 10) return grdAtivo;
  return Colunas[i - 1];
}

// Returns the chosen values, or null on Cancel or on an exception, which goes to the application's
// handler and not to the caller. Accepting several rows with no mark set gives an empty list, not
// null. The parameters are reset on both ways out, so the caller must fill them before each call.
std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open() {
  TParametrosPesquisa& p = parametrosPesquisa;
  std::unique_ptr<QStringList> out;
  try {
    const bool multi = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->SetVisible(multi);
    grdColunSelecionado->SetVisible(multi);
    // A caller that names no active field still gets the filter when the statement's text contains
    // ATIVO. From here on the visibility of pnlAtivo is the switch that Pesquisa and the cell
    // drawing test.
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
      p.nomeCampoAtivo = QStringLiteral("ATIVO");
    pnlAtivo->SetVisible(!p.nomeCampoAtivo.isEmpty());
    if (pnlAtivo->Visible()) grdAtivo->SetFieldName(p.nomeCampoAtivo);

    Query->Close();
    MontaMoldura(*Query, QStringLiteral("SELECT T.*  FROM ("), p.Sql, QStringLiteral(") T "));
    Query->Open();
    B_Localiza->SetVisible(true);
    Panel1->SetVisible(true);
    Localizar1->SetEnabled(true);

    const QStringList names = NomesDosCampos(*Query);
    ComboBox1->SetItems(names);
    int ativo = -1;
    for (int i = 0; i < names.size(); ++i) {
      const QString upper = names[i].toUpper();
      if (upper == p.nomeCampoAtivo) ativo = i;
      // With marking, the first field feeds the mark column and the data starts at column 1.
      // Without it, the first field goes straight to column 1 and column 0 stays hidden.
      ui::TableColumn* c = Coluna(multi ? i : i + 1);
      c->SetFieldName(names[i]);
      c->SetCaption(names[i]);
    }
    if (ativo >= 0) ComboBox1->removeItem(ativo);
    // n is one past the last column to show. SEL, CODIGO, NOME, ATIVO with marking leave 3 items,
    // so n is 3 and columns 1 and 2 show; CODIGO, NOME, ATIVO without marking leave 2, and adding
    // 1 gives the same n. An active field in last place thus stays out of sight.
    const int n = ComboBox1->count() + (multi ? 0 : 1);
    for (int i = 1; i <= 9; ++i) Coluna(i)->SetVisible(i < n);
    if (multi) grdColunSelecionado->SetCaption(QString());
    if (ComboBox1->count() > 3) {
      cxGrid1DBTableView1->SetColumnAutoWidth(false);
      AjustaLarguras();
    } else {
      cxGrid1DBTableView1->SetColumnAutoWidth(true);
    }
    // SEL leaves the list only now because the counts above include it. DefaultField therefore
    // counts the fields without SEL and the active one: for SEL, CODIGO, NOME a value of 1 selects
    // CODIGO. MatchFixedString ignores case.
    const int sel = ComboBox1->findText(QStringLiteral("SEL"), Qt::MatchFixedString);
    if (sel >= 0) ComboBox1->removeItem(sel);
    ComboBox1->SetItemIndex(p.DefaultField - 1);
    ComboBox2->SetItemIndex(p.DefaultOperator - 1);

    if (ShowModal() == ui::mrOk) {
      auto list = std::make_unique<QStringList>();
      if (multi) {
        Query->First();
        // A single row is returned whatever its mark, which the automatic accept in Pesquisa
        // needs, as it marks nothing. With marking, field 0 is the mark, so ResultField is used
        // without subtracting 1: 1 reads Fields(1).
        if (Query->RecordCount() == 1) {
          *list << QString::fromStdString(Query->Fields(p.ResultField).AsString());
        } else {
          // Record numbers run from 1, and the values enter the list in the order of the rows.
          for (int r = 1; r <= Query->RecordCount(); ++r) {
            Query->SetRecNo(r);
            if (Query->FieldByName("SEL").AsInteger() == 1)
              *list << QString::fromStdString(Query->Fields(p.ResultField).AsString());
          }
        }
      } else {
        *list << QString::fromStdString(Query->Fields(p.ResultField - 1).AsString());
      }
      out = std::move(list);
    }
  } catch (...) {
    out.reset();
    parametrosPesquisa = TParametrosPesquisa{};
    Query->Close();
    ui::Application::Instance().HandleException(this, std::current_exception());
    return out;
  }
  parametrosPesquisa = TParametrosPesquisa{};
  Query->Close();
  return out;
}

// Sets each visible data column to its widest text, caption included, plus 14 pixels: a caption of
// 40 and a widest cell of 96 give 110. Only the first 200 rows are measured, which bounds the work
// on large results.
void TF_PesquisaGlobal5Report::AjustaLarguras() {
  const QFontMetrics fm(cxGrid1DBTableView1->font());
  const int rows = std::min(cxGrid1DBTableView1->RowCount(), 200);
  for (int c = 1; c <= 9; ++c) {
    ui::TableColumn* col = Coluna(c);
    if (!col->Visible()) continue;
    int w = fm.horizontalAdvance(col->Caption());
    for (int r = 0; r < rows; ++r)
      w = std::max(w, fm.horizontalAdvance(cxGrid1DBTableView1->DisplayText(r, c)));
    col->SetWidth(w + 14);
  }
}

void TF_PesquisaGlobal5Report::FormShow(QObject* Sender) {
  TF_PesquisaBase::FormShow(Sender);
  mostrando_ = true;
  // Clears the flag even when Pesquisa throws. Left set, it would make the filter boxes do nothing
  // and keep a search from accepting its single row.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{mostrando_};
  Word_Search->setFocus();
  Word_Search->selectAll();
  // Each showing starts with active rows only, which also means the filter check in Pesquisa finds
  // a box ticked.
  chkInativos->SetChecked(false);
  chkAtivos->SetChecked(true);
  Pesquisa(true);
}

// Starts again from p.Sql on each call instead of editing the last statement, so filter lines do
// not pile up from one search to the next. automatico is true for the search made while the dialog
// is being shown.
void TF_PesquisaGlobal5Report::Pesquisa(bool automatico) {
  const TParametrosPesquisa& p = parametrosPesquisa;
  const bool filtro = pnlAtivo->Visible();
  // Tested before the query is closed, so after the message the grid still shows the rows of the
  // previous search.
  if (filtro && !chkAtivos->Checked() && !chkInativos->Checked()) {
    ui::Dialogs::Current().MessageBox(
        QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), Caption(),
        ui::MB_ICONINFORMATION | ui::MB_OK);
    throw core::EAbort();
  }
  {
    ui::CursorGuard busy;
    Query->Close();
    MontaMoldura(*Query, QStringLiteral("SELECT T.*  FROM ("), p.Sql, QStringLiteral(") T "));
    // Has to come before the filter line, which begins with AND and continues this clause.
    TrocaClausulaWhere(*Query, painel_.Where());
    if (filtro) {
      std::string line;
      // Ativos alone adds " AND ATIVO = 1 " for a field named ATIVO, Inativos alone the same with
      // 0. With both ticked the line stays empty and rows of either state come back.
      if (chkAtivos->Checked() && !chkInativos->Checked())
        line = " AND " + p.nomeCampoAtivo.toStdString() + " = 1 ";
      else if (chkInativos->Checked() && !chkAtivos->Checked())
        line = " AND " + p.nomeCampoAtivo.toStdString() + " = 0 ";
      Query->SQL().Add(line);
    }
    Query->Open();
  }
  if (Query->IsEmpty()) return;
  Query->First();
  // The search of the dialog's showing never accepts: the modal loop starts with no result.
  if (Query->RecordCount() == 1 && !automatico) B_OKClick(this);
}

// For a user's search mostrando_ is false, so a single hit accepts the dialog.
void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject*) { Pesquisa(mostrando_); }

void TF_PesquisaGlobal5Report::Localizar2Click(QObject* Sender) {
  B_LocalizaClick(Sender);
  if (IsModal()) cxGrid1DBTableView1->setFocus();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(QObject* Sender) {
  // On an empty result a double click neither marks nor accepts.
  if (!Query->Active() || Query->IsEmpty()) return;
  // The row is marked first because Open returns only marked rows when there are several. Rows
  // marked earlier are returned along with it.
  if (parametrosPesquisa.utilizaMultiplasSelecao) {
    Query->Edit();
    Query->FieldByName("SEL").SetValue(core::Variant(std::int32_t{1}));
    Query->Post();
  }
  B_OKClick(Sender);
}

// modo 1 marks, 0 clears and a negative value flips: marks 1, 0, 1 become 0, 1, 0. Only the rows
// of the current result are touched.
void TF_PesquisaGlobal5Report::MarcaTodos(int modo) {
  if (!Query->Active() || Query->IsEmpty()) return;
  // The loop moves the current record, so its number is kept and restored at the end.
  const int atual = Query->RecNo();
  for (int r = 1; r <= Query->RecordCount(); ++r) {
    Query->SetRecNo(r);
    db::Field& sel = Query->FieldByName("SEL");
    const int novo = modo >= 0 ? modo : (sel.AsInteger() == 1 ? 0 : 1);
    Query->Edit();
    sel.SetValue(core::Variant(std::int32_t{novo}));
    Query->Post();
  }
  Query->SetRecNo(atual);
}

// Flips one row's mark and leaves that row current. Grid rows count from 0 and records from 1, so
// row 0 is record 1; a row outside the result, such as -1, does nothing.
void TF_PesquisaGlobal5Report::MarcaLinha(int row) {
  if (!Query->Active() || row < 0 || row >= Query->RecordCount()) return;
  Query->SetRecNo(row + 1);
  db::Field& sel = Query->FieldByName("SEL");
  const int novo = sel.AsInteger() == 1 ? 0 : 1;
  Query->Edit();
  sel.SetValue(core::Variant(std::int32_t{novo}));
  Query->Post();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(QObject*) { MarcaTodos(1); }
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(QObject*) { MarcaTodos(0); }
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(QObject*) { MarcaTodos(-1); }

// Only sets colours and leaves the done flag untouched. Selection is tested first, so a selected
// inactive row is white on the dark background, not red. With the filter in use, any active value
// other than "1", an empty one included, is drawn in red.
void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(ui::CellCanvas& ACanvas,
                                                                 const ui::CellViewInfo& AViewInfo,
                                                                 bool&) {
  if (AViewInfo.selected) {
    ACanvas.fontColor = Qt::white;
    ACanvas.brush = kFundoSelecionado;
  } else if (pnlAtivo->Visible() &&
             AViewInfo.DisplayText(grdAtivo->Index()) != QLatin1String("1")) {
    ACanvas.fontColor = Qt::red;
  } else {
    ACanvas.fontColor = Qt::black;
  }
}

}  // namespace vorna::module
