// TF_EntryGrid2.
#include "module/listbase/C_EntryGrid2.h"

#include <memory>

#include "module/dialogs/C_FiltroGlobal.h"
#include "module/dialogs/criterio_sql.h"
#include "module/framework/C_Global_Form.h"
#include "module/framework/direitos_usuario_sql.h"
#include "module/listbase/C_EntryGrid2_sql.h"
#include "module/listing/U_Listagem.h"
#include "module/listing/U_Listagem5.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/table_view.h"

namespace vorna::module {

namespace {

// Gives list screens their shared behaviour: toolbar and menu, user rights, filter, sorting by a
// column title, printing, refresh of one record and a status line. The statement MainTableFiltro
// has when the screen is first shown is kept in SQL_INICIAL_Filtro, and both filtering and
// refreshing build on that text. FormShow sets this up in order, reading the rights before it
// opens MainTable. The last criterion, order and extra condition stay in members that the filter
// cycle and title clicks update and the status line describes.
const QString kMarcaOrdem = QStringLiteral("/* Clausula ORDER BY */");

QString Texto(const db::Query& q) { return QString::fromStdString(q.SQL().Text()); }

// A statement's text with every line end as LF and none at the end: a query's lines come back
// each ended by CR LF, the dialog's result and the memo's line breaks use LF.
QString SemFinsDeLinha(QString s) {
  // The pairs go first; replacing single CRs first would turn one CR LF into two line breaks.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace('\r', '\n');
  while (s.endsWith('\n')) s.chop(1);
  return s;
}

bool MesmoComando(const QString& a, const QString& b) {
  return SemFinsDeLinha(a).compare(SemFinsDeLinha(b), Qt::CaseInsensitive) == 0;
}

// Frees a form on every path.
struct Liberador {
  void operator()(ui::Form* f) const { f->Free(); }
};

}  // namespace

bool OrdenaPorCampo(db::Query& query, const QString& field) {
  const QString t = Texto(query);
  const QString campo = IdentificadorSql(field);
  const bool asc =
      !t.contains(QStringLiteral("ORDER BY ") + campo + QStringLiteral(" ASC /* ORDER ASC */"));
  const int p = static_cast<int>(t.indexOf(kMarcaOrdem));
  // Text from the marker on is the old order and is dropped. A statement without the marker is
  // wrapped once as a subquery, so repeated clicks do not nest it deeper.
  const QString base = p >= 0 ? t.left(p) : QStringLiteral("SELECT * FROM (") + t + ") X";
  query.SQL().SetText(base.toStdString());
  query.SQL().Add(kMarcaOrdem.toStdString());
  query.SQL().Add(("ORDER BY " + campo +
                   (asc ? QStringLiteral(" ASC /* ORDER ASC */") : " DESC /* ORDER DESC */"))
                      .toStdString());
  query.Open();
  return asc;
}

TF_EntryGrid2::TF_EntryGrid2(QWidget* owner) : ui::Form(owner) {
  setObjectName(QStringLiteral("F_EntryGrid2"));
  SetCaption(QStringLiteral("F_EntryGrid2"));
  SetClientSize(630, 341);
  SetKeyPreview(true);
  SetPosition(ui::Position::ScreenCenter);
  SetFontSpec(QStringLiteral("MS Sans Serif"), 8);

  PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
  auto item = [this](const char* name, const QString& caption, ui::ShortCut sc) {
    return new ui::MenuItem(PopupMenu1, QString::fromLatin1(name), caption, sc);
  };
  Novo1 = item("Novo1", QStringLiteral("&Novo"), 45);
  Altera1 = item("Altera1", QStringLiteral("&Altera"), 32781);
  Exclui1 = item("Exclui1", QStringLiteral("&Exclui"), 16430);
  N1 = item("N1", QStringLiteral("-"), 0);
  Filtro1 = item("Filtro1", QStringLiteral("&Filtro"), 16454);
  Imprime1 = item("Imprime1", QStringLiteral("&Imprime"), 16464);
  N2 = item("N2", QStringLiteral("-"), 0);
  Sair1 = item("Sair1", QStringLiteral("&Sair"), 32883);
  N3 = item("N3", QStringLiteral("-"), 0);
  Permisses1 = item("Permisses1", QStringLiteral("Permissões"), 0);
  SetPopupMenu(PopupMenu1);

  const ToolBarStrip s = BuildToolBarStrip(this);
  Panel_ToolBar = s.Panel_ToolBar;
  Panel_TopToolBar = s.Panel_TopToolBar;
  ToolBar1 = s.ToolBar1;
  Bevel_Panel = s.Bevel_Panel;
  ToolBar1->SetButtonSize(67, 26);
  ToolBar1->SetShowHints(true);

  auto botao = [this](const char* name, const QString& caption, const QString& hint) {
    auto* b = new ui::SpeedButton(ToolBar1, QString::fromLatin1(name), caption);
    b->SetHint(hint);
    b->SetSize(67, 26);
    b->SetFlat(true);
    b->SetFontStyle(true, ui::clNavy);
    return b;
  };
  B_Novo = botao("B_Novo", QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"));
  B_Altera =
      botao("B_Altera", QStringLiteral("&Altera"), QStringLiteral("Altera o registro corrente"));
  B_Exclui =
      botao("B_Exclui", QStringLiteral("&Exclui"), QStringLiteral("Exclui o registro corrente"));
  ToolButton5 = new ui::ToolDivider(ToolBar1, QStringLiteral("ToolButton5"), 8);
  B_Filtro = botao("B_Filtro", QStringLiteral("&Filtro"), QStringLiteral("Filtra os dados"));
  B_Print = botao("B_Print", QStringLiteral("&Imprime"),
                  QStringLiteral("Imprime relatório de conferência"));
  B_Print->SetEnabled(false);
  ToolButton6 = new ui::ToolDivider(ToolBar1, QStringLiteral("ToolButton6"), 8);
  B_Sair = botao("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));

  B_Altera->OnClick = [this](QObject* o) { B_AlteraClick(o); };
  B_Exclui->OnClick = [this](QObject* o) { B_ExcluiClick(o); };
  B_Filtro->OnClick = [this](QObject* o) { B_FiltroClick(o); };
  B_Print->OnClick = [this](QObject* o) { B_PrintClick(o); };
  B_Sair->OnClick = [this](QObject* o) { B_SairClick(o); };
  Novo1->OnClick = [this](QObject* o) { Novo1Click(o); };
  Altera1->OnClick = [this](QObject* o) { Altera1Click(o); };
  Exclui1->OnClick = [this](QObject* o) { Exclui1Click(o); };
  Filtro1->OnClick = [this](QObject* o) { Filtro1Click(o); };
  Imprime1->OnClick = [this](QObject* o) { Imprime1Click(o); };
  Sair1->OnClick = [this](QObject* o) { Sair1Click(o); };

  Panel_Status = new ui::Panel(this, QStringLiteral("Panel_Status"));
  Panel_Status->resize(width(), 20);
  Panel_Status->SetBevelOuter(ui::PanelBevel::Lowered);
  Panel_Status->SetAlign(ui::Align::Bottom);
  L_Status = new ui::Label(Panel_Status, QStringLiteral("L_Status"));
  L_Status->setContentsMargins(6, 0, 6, 0);
  L_Status->SetAlign(ui::Align::Client);
  AtualizaStatus();
}

void TF_EntryGrid2::SetMaintableFiltro(db::Query* Query) { MainTableFiltro = Query; }

void TF_EntryGrid2::FormCreate(QObject* Sender) { ui::Form::FormCreate(Sender); }

void TF_EntryGrid2::FormShow(QObject* Sender) {
  ui::Form::FormShow(Sender);
  // A filter query set before the screen is shown is kept; otherwise the main table is the one
  // filtered.
  if (!MainTableFiltro) SetMaintableFiltro(MainTable);
  // Captured once, so that a screen shown again never filters a filtered statement.
  if (SQL_INICIAL_Filtro.isEmpty() && MainTableFiltro) SQL_INICIAL_Filtro = Texto(*MainTableFiltro);
  ui::Application::Instance().ProcessMessages();
  {
    const auto direitos = std::make_unique<db::Query>();
    direitos->SetDatabaseName("Data_Base");
    direitos->SQL().SetText(kSqlDireitosUsuario);
    direitos->Open();
    // The flags are denials: 1 takes the right away, any other value leaves it.
    NO_Insert = direitos->FieldByName("NO_INSERT").AsInteger() == 1;
    NO_Update = direitos->FieldByName("NO_UPDATE").AsInteger() == 1;
    NO_Delete = direitos->FieldByName("NO_DELETE").AsInteger() == 1;
  }
  B_Novo->SetEnabled(!NO_Insert);
  // Without the update right the button stays usable and only its caption changes, so a record can
  // still be opened to look at.
  B_Altera->SetCaption(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
  B_Exclui->SetEnabled(!NO_Delete);
  Novo1->SetEnabled(B_Novo->Enabled());
  Altera1->SetEnabled(B_Altera->Enabled());
  Exclui1->SetEnabled(B_Exclui->Enabled());
  // Connected before the table opens, so that changes signalled during the opening already reach
  // the status line.
  LigaStatus();
  if (MainTable) {
    ui::CursorGuard cursor;
    MainTable->Open();
  }
  AtualizaStatus();
}

void TF_EntryGrid2::FormDestroy(QObject* Sender) {
  ui::Form::FormDestroy(Sender);
  if (MainTable) MainTable->Close();
}

void TF_EntryGrid2::FormKeyPress(QObject* Sender, QChar& Key) {
  ui::Form::FormKeyPress(Sender, Key);
  if (Key != QChar(13)) return;
  // The key is cleared so that Enter goes no further as a character and only moves the focus to
  // the next control.
  Key = QChar();
  SelectNext(ActiveControl(), true, true);
}

void TF_EntryGrid2::B_AlteraClick(QObject*) {}
void TF_EntryGrid2::B_ExcluiClick(QObject*) {}
// The user's filter passes the stored extra condition along, so a condition set through
// AplicaFiltro stays in force under the user's own criterion.
void TF_EntryGrid2::B_FiltroClick(QObject*) { CicloFiltro(ULTIMA_CONDICAO_EXTRA, false); }
void TF_EntryGrid2::AplicaFiltro(const QString& Condicao) { CicloFiltro(Condicao, true); }
void TF_EntryGrid2::B_SairClick(QObject*) { Close(); }
// The menu items press their buttons instead of acting themselves, so menu and toolbar share one
// path.
void TF_EntryGrid2::Novo1Click(QObject*) { B_Novo->Click(); }
void TF_EntryGrid2::Altera1Click(QObject*) { B_Altera->Click(); }
void TF_EntryGrid2::Exclui1Click(QObject*) { B_Exclui->Click(); }
void TF_EntryGrid2::Filtro1Click(QObject*) { B_Filtro->Click(); }
void TF_EntryGrid2::Imprime1Click(QObject*) { B_Print->Click(); }
void TF_EntryGrid2::Sair1Click(QObject*) { B_Sair->Click(); }

void TF_EntryGrid2::CicloFiltro(const QString& condicao, bool oculto) {
  if (!MainTableFiltro) return;
  db::Query* alvo = MainTableFiltro;
  const QString antigo = Texto(*alvo);

  std::unique_ptr<TF_FiltroGlobal, Liberador> f(ui::Form::Create<TF_FiltroGlobal>(this));
  // The dialog gets the initial statement and the last criterion and order, so the user goes on
  // from the previous filter without filtering an already filtered statement.
  f->SQL_MAINTABLE = SQL_INICIAL_Filtro;
  f->MemoWhere->SetText(ULTIMO_CRITERIO_Filtro);
  f->CONDICAO_EXTRA = condicao;
  f->ListFieldOrderSelect->SetCommaText(ULTIMO_ORDER_BY_Filtro);
  const QString novo = f->Filtro(alvo, oculto);
  // Everything needed later is copied out here, because f.reset() below frees the dialog and its
  // controls.
  const int count = f->ParametersCount;
  const ParametrosFiltro parametros = f->ParametersValues;
  f->ParametersValues.Clear();
  const QString criterio = f->MemoWhere->Text();
  const QString ordem = f->ListFieldOrderSelect->CommaText();
  const QString ordem_sql = f->ListaOrdenacao();
  const QString extra = f->CONDICAO_EXTRA;
  f.reset();

  // Unchanged: the same statement, or the bare wrap of the initial one over the initial one.
  if (MesmoComando(novo, antigo)) return;
  if (MesmoComando(antigo, SQL_INICIAL_Filtro) &&
      MesmoComando(novo, ComandoFiltro(SQL_INICIAL_Filtro, QString(), QString(), false)))
    return;
  // The old state is kept until the new statement has opened; the catch block below puts it back.
  const QString criterio_antes = ULTIMO_CRITERIO_Filtro, ordem_antes = ULTIMO_ORDER_BY_Filtro,
                extra_antes = ULTIMA_CONDICAO_EXTRA, status_antes = ordem_status_;
  ULTIMO_CRITERIO_Filtro = criterio;
  ULTIMO_ORDER_BY_Filtro = ordem;
  // Only a hidden cycle replaces the extra condition; one run from the dialog leaves the stored
  // one alone.
  if (oculto) ULTIMA_CONDICAO_EXTRA = extra;
  ordem_status_ = ordem_sql;

  ui::CursorGuard cursor;
  // The statement is set before the parameters because they are looked up by name in it. Each row
  // of parametros holds the value in column 0, the name in column 1 and the data type in column 2.
  alvo->SQL().SetLines({novo.toStdString()});
  for (int i = 0; i < count && i < parametros.Rows(); ++i) {
    db::Param& p = alvo->ParamByName(parametros(i, 1).AsString());
    p.SetDataType(static_cast<db::FieldType>(parametros(i, 2).AsInteger()));
    p.SetValue(parametros(i, 0));
  }
  try {
    alvo->Open();
  } catch (...) {
    // The screen goes back to the rows it showed; the error still reaches the user.
    ULTIMO_CRITERIO_Filtro = criterio_antes;
    ULTIMO_ORDER_BY_Filtro = ordem_antes;
    ULTIMA_CONDICAO_EXTRA = extra_antes;
    ordem_status_ = status_antes;
    alvo->SQL().SetText(antigo.toStdString());
    // A failure while reopening the old statement is swallowed, so that the `throw` below passes
    // on the first error, the one the new filter caused.
    try {
      alvo->Open();
    } catch (...) {
    }
    AtualizaStatus();
    throw;
  }
  AtualizaStatus();
}

void TF_EntryGrid2::OnCliqueTitulo(ui::DBGrid* Sender, int Column) {
  ui::CursorGuard cursor;
  if (!Sender || !Sender->DataSource() || !Sender->DataSource()->DataSet()) return;
  db::Query* q = Sender->DataSource()->DataSet();
  QString campo;
  // With defined columns the number indexes the grid's columns, whose order may differ from the
  // query's; without them it is the field's position in the query.
  if (Sender->ColumnCount() > 0) {
    if (Column < 0 || Column >= Sender->ColumnCount()) return;
    campo = Sender->Columns()[static_cast<size_t>(Column)].FieldName;
  } else {
    campo = QString::fromStdString(q->Fields(Column).FieldName());
  }
  const bool asc = OrdenaPorCampo(*q, campo);
  // Only the filter query of a list screen updates that screen's stored order and status. Queries
  // with another owner, or other queries of the same screen, are just sorted.
  if (auto* tela = qobject_cast<TF_EntryGrid2*>(q->Owner());
      tela && q == tela->MainTableFiltro.data()) {
    // The next filter dialog starts with this field as its order.
    tela->ULTIMO_ORDER_BY_Filtro = IdentificadorSql(campo);
    tela->ordem_status_ = IdentificadorSql(campo) + (asc ? QString() : QStringLiteral(" desc"));
    tela->AtualizaStatus();
  }
}

void TF_EntryGrid2::B_PrintClick(QObject*) {
  const std::string titulo = "Listagem " + Caption().toStdString();
  // The first grid that is set decides the report: Grid uses TF_Listagem, the other two
  // TF_Listagem5. With none set, nothing is printed.
  if (Grid) {
    TF_Listagem r;
    r.CriaRelatorio(Grid.data());
    r.QRLabel1->SetCaption(titulo);
    r.Preview(this);
  } else if (cxGridTV) {
    TF_Listagem5 r;
    r.CriaRelatorio(cxGridTV.data());
    r.QRLabel1->SetCaption(titulo);
    r.Preview(this);
  } else if (cxGridBandTV) {
    TF_Listagem5 r;
    r.CriaRelatorio(cxGridBandTV.data());
    r.QRLabel1->SetCaption(titulo);
    r.Preview(this);
  }
}

// Refreshes the current row without reopening the list. The record is read again by its key, its
// values are written over the row in the cache, and the update is applied with a statement that
// changes nothing in the database. `pChaveUnica` is the name of the key field, and its value comes
// from the current row.
void TF_EntryGrid2::AtualizaValueFields(const QString& pChaveUnica) {
  if (!MainTable) return;
  db::UpdateSQL* update = MainTable->UpdateObject();
  if (!update) throw db::EDatabaseError("AtualizaValueFields: MainTable has no update object");
  // The refresh saves through the update object with a statement that writes nothing, so a
  // change of the user's still waiting there would be marked saved and lost.
  if (MainTable->UpdatesPending())
    throw db::EDatabaseError(
        "Há alterações não gravadas nesta tela; grave-as antes de "
        "atualizar o registro.");
  ui::CursorGuard cursor;
  const std::vector<std::string> modify = update->ModifySQL().Lines();
  // Puts the real update statement back on every way out, including the early return and
  // exceptions. It refers to `modify`, which is declared before it and therefore outlives it.
  struct Restaura {
    db::UpdateSQL* u;
    const std::vector<std::string>& linhas;
    ~Restaura() { u->ModifySQL().SetLines(linhas); }
  } restaura{update, modify};

  const auto q = std::make_unique<db::Query>();
  q->SetDatabaseName("Data_Base");
  const std::string chave = pChaveUnica.toStdString();
  // Reads from the initial statement, not the filtered one, so a record that no longer meets the
  // filter is still found. With the key CODIGO the condition reads "WHERE CODIGO = :pChaveUnica".
  q->SQL().SetLines({"SELECT * FROM ( " + SQL_INICIAL_Filtro.toStdString() + " )",
                     " WHERE " + chave + " = :pChaveUnica"});
  for (int i = 0; i < q->ParamCount(); ++i) {
    db::Param& p = q->Params()[i];
    if (QString::fromStdString(p.Name()).compare("pChaveUnica", Qt::CaseInsensitive) == 0) {
      const db::Field& f = MainTable->FieldByName(chave);
      p.SetDataType(f.DataType());
      p.SetValue(f.Value());
    } else if (const db::Param* origem = MainTable->Params().FindParam(p.Name())) {
      // By name: positions differ once the current statement lost or gained a parameter.
      p.SetDataType(origem->DataType());
      p.SetValue(origem->Value());
    } else {
      p.Clear();  // a name the current statement lacks stays NULL
    }
  }
  q->Open();
  // A record that no longer exists leaves the row as it was.
  if (q->IsEmpty()) return;
  update->ModifySQL().SetText(kSqlAtualizacaoSemAlteracao);
  try {
    MainTable->Edit();
    // Fields are copied by position up to the shorter of the two lists, so the current statement
    // must return the initial statement's columns in the same order.
    for (int i = 0; i < q->FieldCount() && i < MainTable->FieldCount(); ++i)
      MainTable->Fields(i).SetValue(q->Fields(i).Value());
    // Applying runs the harmless statement, and committing then clears the pending mark, so the
    // refreshed row does not count as a user's change.
    MainTable->ApplyUpdates();
    MainTable->CommitUpdates();
  } catch (...) {
    // An open edit is cancelled before the cached change is dropped, so a failed refresh does not
    // block the next one through the pending check above.
    if (MainTable->State() != db::DataSetState::Browse) MainTable->Cancel();
    MainTable->CancelUpdates();
    throw;
  }
}

void TF_EntryGrid2::LigaStatus() {
  // A screen shown again with the same table keeps its one connection; with another table, the old
  // one is disconnected first.
  if (!MainTable || status_query_.data() == MainTable.data()) return;
  if (status_query_) disconnect(status_query_.data(), nullptr, this, nullptr);
  status_query_ = MainTable.data();
  connect(MainTable.data(), &db::Query::DataSetChanged, this, [this] { AtualizaStatus(); });
}

void TF_EntryGrid2::AtualizaStatus() {
  QString filtro;
  const QString c = ULTIMO_CRITERIO_Filtro.trimmed(), e = ULTIMA_CONDICAO_EXTRA.trimmed();
  // CondicaoFiltro joins the two only when both have text; otherwise the sum is the one that is
  // filled, or empty.
  const QString condicao = !c.isEmpty() && !e.isEmpty() ? CondicaoFiltro(c, e) : c + e;
  filtro = DescreveFiltro(condicao, ordem_status_);
  if (filtro != QLatin1String("Sem filtro")) filtro = QStringLiteral("Filtro: ") + filtro;
  // The count is added only while the table is open: 1 gives "1 registro", 0 gives "0 registros".
  if (MainTable && MainTable->Active()) {
    const int n = MainTable->RecordCount();
    filtro += QStringLiteral("   |   %1 %2").arg(n).arg(n == 1 ? "registro" : "registros");
  }
  L_Status->SetCaption(filtro);
  // The hint repeats the full text, which stays readable when the label is too narrow for a long
  // filter.
  L_Status->setToolTip(filtro);
}

}  // namespace vorna::module
