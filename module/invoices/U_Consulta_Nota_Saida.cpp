// TF_Consulta_Nota_Saida.
#include "module/invoices/U_Consulta_Nota_Saida.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

#include "module/controls/NumEdit.h"
#include "module/dialogs/U_PesquisaGlobal.h"
#include "module/invoices/U_Consulta_Nota_Saida_Detalhe.h"
#include "module/invoices/U_Consulta_Nota_Saida_Legenda.h"
#include "module/invoices/consulta_nota_saida_linhas.h"
#include "module/session/alterna_blocos_sql.h"
#include "module/session/exporta_grid_excel.h"
#include "module/session/rotinas.h"
#include "platform/core/format.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shortcut.h"

namespace vorna::module {

namespace {

// Searches invoices by company, date range, customer or number, and reads the result in slices
// while the screen stays usable. b_executaClick reopens Q_Nota_Saida; its BeforeOpen hook binds
// the edits and switches the SQL blocks named here. The query's signals then feed ContaLinhas,
// whose totals per status supply the footer and the legend, and FimDaBusca tidies up when reading
// ends. A stop request travels through parar_ and StopFetch. Sorting, the status filter and the
// export work on that same open query.
const std::vector<std::string> kBlocos = {"NOTA_SAIDA", "DATA_EMISSAO", "EMPRESA",
                                          "CODIGO_CLIENTE"};

QString Utf8(const char* s) { return QString::fromUtf8(s); }

// "120.000": a count with the thousands separator.
QString Milhares(long long n) {
  return QString::fromStdString(core::FormatFloat("#,##0", static_cast<double>(n)));
}

// Decides which events the filter below may hold back. Painting, timers and queued calls fall into
// the default and pass, so the screen keeps refreshing. Close is listed so that a window does not
// close while input is being held.
bool EntradaDoUsuario(QEvent::Type t) {
  switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

// While a search is read: Esc on the screen stops it (before the screen's own Esc closes it).
// With `so_parar`, every other key and click is held back (a statement step is running and
// nothing may use the connection): only Esc and a click on Parar get through, as a stop.
class FiltroBusca : public QObject {
 public:
  // Used in two ways: with so_parar false for as long as rows are arriving, and with true for the
  // short wait in EsperaBusca. The widgets are borrowed and must outlive the filter.
  FiltroBusca(QWidget* tela, QWidget* parar, std::function<void()> para, bool so_parar)
      : tela_(tela), parar_(parar), para_(std::move(para)), so_parar_(so_parar) {}

 protected:
  // Installed on the application, so it sees the events of every window; returning true consumes
  // the event. The comparison with tela_ keeps an Esc pressed in another window, such as the open
  // legend, from counting as a stop of the search.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!EntradaDoUsuario(e->type())) return false;
    auto* w = qobject_cast<QWidget*>(o);
    const bool na_tela = w && w->window() == tela_;
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) && na_tela &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
      // One press can arrive twice, first as ShortcutOverride and then as KeyPress. Accepting the
      // first keeps the key from being taken as a shortcut, and calling para_ on the second alone
      // gives one stop per press.
      if (e->type() == QEvent::KeyPress) para_();
      e->accept();
      return true;
    }
    if (!so_parar_) return false;
    if (e->type() == QEvent::MouseButtonRelease && w && (w == parar_ || parar_->isAncestorOf(w)))
      para_();
    return true;
  }

 private:
  QWidget* tela_;
  QWidget* parar_;
  std::function<void()> para_;
  bool so_parar_;
};

}  // namespace

// The comparison is exact, so an empty status, an unknown one or one in different letter case gets
// the normal text colour.
ui::TColor CorDaSituacao(const QString& situacao) {
  if (situacao == QLatin1String(kSituacaoCancelada)) return ui::clRed;
  if (situacao == QLatin1String(kSituacaoDenegada)) return kCorDenegada;
  return ui::clWindowText;
}

// Reuses the base screen's B_Novo and Novo1 as the way to the details, hides the buttons and items
// for changing, deleting and printing, and then builds the filter panel, footer and grid. The
// signal connections come last, when the widgets they update exist.
TF_Consulta_Nota_Saida::TF_Consulta_Nota_Saida(QWidget* owner) : TF_EntryGrid2(owner) {
  setObjectName(QStringLiteral("F_Consulta_Nota_Saida"));
  SetCaption(QStringLiteral("Consulta Notas Fiscais"));
  SetClientSize(1003, 466);
  SetPopupMenu(nullptr);

  B_Novo->SetCaption(QStringLiteral("&Detalhes"));
  B_Novo->SetHint(QStringLiteral("Exibe os detalhes da nota fiscal"));
  B_Novo->SetSize(113, 26);
  B_Novo->OnClick = [this](QObject* s) { B_NovoClick(s); };
  for (ui::SpeedButton* b : {B_Altera, B_Exclui}) {
    b->SetEnabled(false);
    b->SetVisible(false);
  }
  B_Print->SetVisible(false);
  Novo1->SetCaption(QStringLiteral("&Detalhes da Nota"));
  Novo1->SetShortCut(16452);
  Altera1->SetEnabled(false);
  Altera1->SetVisible(false);
  Altera1->SetShortCut(0);
  for (ui::MenuItem* m : {Exclui1, Imprime1, Permisses1}) {
    m->SetEnabled(false);
    m->SetVisible(false);
  }

  DataSource1 = new db::DataSource(this);
  DataSource1->setObjectName(QStringLiteral("DataSource1"));
  Q_Nota_Saida = new db::Query(this);
  Q_Nota_Saida->setObjectName(QStringLiteral("Q_Nota_Saida"));
  Q_Nota_Saida->SetDatabaseName("Data_Base");
  Q_Nota_Saida->SetCachedUpdates(true);
  Q_Nota_Saida->SQL().SetText(kSqlConsultaNotaSaida);
  Q_Nota_Saida->BeforeOpen = [this](db::Query& q) { Q_Nota_SaidaBeforeOpen(q); };
  Q_Nota_Saida->AfterOpen = [this](db::Query& q) { Q_Nota_SaidaAfterOpen(q); };
  DataSource1->SetDataSet(Q_Nota_Saida);
  // The first rows show at once; the rest is read in slices between events.
  Q_Nota_Saida->SetFetchOnDemand(true);
  Q_Nota_Saida->SetBackgroundFetch(true);
  // Wired before any opening, like BeforeOpen and AfterOpen above, so that the first search
  // already goes through these hooks.
  Q_Nota_Saida->OnWait = [this] { return EsperaBusca(); };

  ToolButton1 = new ui::ToolDivider(ToolBar1, QStringLiteral("ToolButton1"), 8);
  B_Legenda =
      new ui::SpeedButton(ToolBar1, QStringLiteral("B_Legenda"), QStringLiteral("&Legenda"));
  B_Legenda->SetHint(QStringLiteral("Legenda das cores na grid"));
  B_Legenda->SetSize(95, 26);
  B_Legenda->SetFlat(true);
  B_Legenda->SetFontStyle(true, ui::clNavy);
  B_Legenda->OnClick = [this](QObject* s) { B_LegendaClick(s); };

  Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
  Panel1->resize(width(), 118);
  Panel1->SetAlign(ui::Align::Top);
  ui::SetPopupMenu(Panel1, PopupMenu1);

  auto rotulo = [this](const char* name, const QString& caption, int x, int y) {
    auto* l = new ui::Label(Panel1, QString::fromLatin1(name), caption);
    l->setGeometry(x, y, 70, 18);
    return l;
  };
  auto nome = [this](const char* name, int x, int y) {
    auto* l = new ui::Label(Panel1, QString::fromLatin1(name));
    l->SetFontStyle(true, ui::clNavy);
    l->setGeometry(x, y, 520, 18);
    return l;
  };
  auto botao = [this](const char* name, const QString& caption, int x, int y, int w) {
    auto* b = new ui::SpeedButton(Panel1, QString::fromLatin1(name), caption);
    b->setGeometry(x, y, w, 24);
    return b;
  };

  L1 = rotulo("L1", QStringLiteral("Empresa"), 12, 14);
  edEmpresa = new ui::CurrencyEdit(Panel1, QStringLiteral("edEmpresa"));
  edEmpresa->setGeometry(90, 11, 80, 22);
  edEmpresa->SetDecimalPlaces(0);
  edEmpresa->SetDisplayFormat(QStringLiteral("0"));
  // 0 is a real entry here: edEmpresaExit shows it as "< Todas >" and BeforeOpen then leaves the
  // EMPRESA block off.
  edEmpresa->SetZeroEmpty(false);
  b_empresa = botao("b_empresa", QStringLiteral("..."), 174, 10, 26);
  b_empresa->SetHint(QStringLiteral("Pesquisa empresas (F3)"));
  L_Empresa = nome("L_Empresa", 208, 14);

  L2 = rotulo("L2", Utf8("Emissão"), 12, 42);
  DataInicialEd = new ui::DateEdit(Panel1, QStringLiteral("DataInicialEd"));
  DataInicialEd->setGeometry(90, 39, 90, 22);
  DataFinalEd = new ui::DateEdit(Panel1, QStringLiteral("DataFinalEd"));
  DataFinalEd->setGeometry(186, 39, 90, 22);
  b_executa = botao("b_executa", QStringLiteral("&Executa"), 284, 38, 90);
  b_executa->SetHint(QStringLiteral("Executa a consulta"));
  b_executa->SetFontStyle(true, ui::clNavy);

  Label2 = rotulo("Label2", QStringLiteral("Cliente"), 12, 70);
  nEdit1 = new TNumEdit(Panel1, QStringLiteral("nEdit1"));
  nEdit1->setGeometry(90, 67, 80, 22);
  nEdit1->SetDecimals(0);
  nEdit1->SetShowSeparator(true);
  nEdit1->SetAlignment(ui::Alignment::Right);
  b_Cliente = botao("b_Cliente", QStringLiteral("..."), 174, 66, 26);
  b_Cliente->SetHint(QStringLiteral("Pesquisa clientes (F3)"));
  Label3 = nome("Label3", 208, 70);

  Label1 = rotulo("Label1", Utf8("&Nota Saída"), 12, 98);
  SpinEdit1 = new ui::CurrencyEdit(Panel1, QStringLiteral("SpinEdit1"));
  SpinEdit1->setGeometry(90, 95, 80, 22);
  SpinEdit1->SetDecimalPlaces(0);
  SpinEdit1->SetDisplayFormat(QStringLiteral("0"));
  SpinEdit1->SetZeroEmpty(false);
  Label1->SetFocusControl(SpinEdit1);
  // The last edit ends at 95 + 22 = 117, so a height of 124 leaves 7 pixels below it. This
  // replaces the height set when the panel was created.
  Panel1->resize(width(), 124);

  QWidget::setTabOrder(edEmpresa, DataInicialEd);
  QWidget::setTabOrder(DataInicialEd, DataFinalEd);
  QWidget::setTabOrder(DataFinalEd, nEdit1);
  QWidget::setTabOrder(nEdit1, SpinEdit1);

  pmlbuttonsSaida = new ui::Panel(this, QStringLiteral("pmlbuttonsSaida"));
  pmlbuttonsSaida->resize(width(), 30);
  pmlbuttonsSaida->SetAlign(ui::Align::Bottom);
  btnExportaExcel = new ui::SpeedButton(pmlbuttonsSaida, QStringLiteral("btnExportaExcel"),
                                        QStringLiteral("Excel"));
  btnExportaExcel->SetHint(QStringLiteral("Exportar"));
  btnExportaExcel->setGeometry(4, 3, 80, 24);
  btnExportaExcel->OnClick = [this](QObject* s) { btnExportaExcelClick(s); };
  B_Parar =
      new ui::SpeedButton(pmlbuttonsSaida, QStringLiteral("B_Parar"), QStringLiteral("Parar"));
  B_Parar->SetHint(QStringLiteral("Para a busca (Esc)"));
  B_Parar->setGeometry(88, 3, 80, 24);
  B_Parar->SetVisible(false);
  B_Parar->OnClick = [this](QObject*) { ParaBusca(); };
  L_Rodape = new ui::Label(pmlbuttonsSaida, QStringLiteral("L_Rodape"));
  L_Rodape->SetAlignment(ui::Alignment::Right);
  L_Rodape->SetFontStyle(true, ui::clNavy);
  L_Rodape->setGeometry(176, 6, 804, 18);

  cxGrid1 = new ui::Grid(this, QStringLiteral("cxGrid1"));
  cxGrid1->SetAlign(ui::Align::Client);
  cxGrid1Level1 = new ui::GridLevel(cxGrid1, QStringLiteral("cxGrid1Level1"));
  cxGrid1DBTableView1 = new ui::TableView(cxGrid1, QStringLiteral("cxGrid1DBTableView1"));
  cxGrid1Level1->SetGridView(cxGrid1DBTableView1);
  // The grid reads its rows through linhas_ and not from the data source directly, so the legend's
  // status filter is applied there and this screen does not run the search again for it.
  linhas_ = new LinhasPorSituacao(DataSource1, this);
  cxGrid1DBTableView1->SetRowSource(linhas_);
  cxGrid1DBTableView1->SetColumnAutoWidth(true);
  ui::SetPopupMenu(cxGrid1DBTableView1, PopupMenu1);
  struct Coluna {
    ui::TableColumn** member;
    const char* caption;
    const char* field;
    int width;
  };
  // The order counts: the cell painter reads the status as DisplayText(8), which is
  // DESCRICAO_SITUACAO counted from 0. Inserting or moving an entry before it means changing that
  // index as well.
  const Coluna colunas[] = {
      {&cxGrid1DBTableView1Column1, "Nota Saída", "NOTA_SAIDA", 90},
      {&cxGrid1DBTableView1Column2, "Pedido", "NUMERO_PEDIDO", 65},
      {&cxGrid1DBTableView1Column3, "Romaneio", "SEQUENCIAL_ROMANEIO", 80},
      {&cxGrid1DBTableView1Column4, "C.N.P.J.", "CGC_CLIENTE_FORNECEDOR", 100},
      {&cxGrid1DBTableView1Column5, "Cliente / Fornecedor", "RAZAO_CLIENTE_FORNECEDOR", 123},
      {&cxGrid1DBTableView1Column6, "Emissão", "DATA_EMISSAO", 75},
      {&cxGrid1DBTableView1Column7, "Saída", "DATA_SAIDA", 75},
      {&cxGrid1DBTableView1Column8, "Valor Total", "VALOR_TOTAL", 85},
      {&cxGrid1DBTableView1Column9, "Situação", "DESCRICAO_SITUACAO", 70},
      // The whole date and time at the screen's opening size; the room comes from the names
      // of the customers, which are cut short anyway.
      {&cxGrid1DBTableView1Column10, "Data Cancelamento", "DATA_CANCELAMENTO", 142},
      {&cxGrid1DBTableView1Column11, "Usuário Cancelamento", "USUARIO_CANCELAMENTO", 140},
  };
  int n = 1;
  for (const Coluna& c : colunas) {
    // n starts at 1, so the object names carry the same numbers as the members they are stored in.
    auto* col =
        cxGrid1DBTableView1->CreateColumn(QStringLiteral("cxGrid1DBTableView1Column%1").arg(n++));
    col->SetCaption(Utf8(c.caption));
    col->SetFieldName(QString::fromLatin1(c.field));
    col->SetWidth(c.width);
    col->SetHeaderAlignment(ui::Alignment::Center);
    *c.member = col;
  }
  cxGrid1DBTableView1->OnCustomDrawCell = [this](ui::TableView* v, ui::CellCanvas& c,
                                                 const ui::CellViewInfo& i, bool& d) {
    cxGrid1DBTableView1CustomDrawCell(v, c, i, d);
  };
  cxGrid1DBTableView1->OnDblClick = [this](QObject* s) { cxGrid1DBTableView1DblClick(s); };
  cxGrid1DBTableView1->OnHeaderClick = [this](ui::TableView*, int coluna) {
    ui::Run(this, [this, coluna] { OrdenaPorColuna(coluna); });
  };

  Legenda1 =
      new ui::MenuItem(PopupMenu1, QStringLiteral("Legenda1"), QStringLiteral("Legenda"), 16460);
  Legenda1->OnClick = [this](QObject* s) { Legenda1Click(s); };

  b_empresa->OnClick = [this](QObject* s) { b_empresaClick(s); };
  edEmpresa->OnExit = [this](QObject* s) { edEmpresaExit(s); };
  edEmpresa->OnKeyDown = [this](QObject* s, int& k, ui::ShiftState sh) {
    edEmpresaKeyDown(s, k, sh);
  };
  b_executa->OnClick = [this](QObject* s) { b_executaClick(s); };
  b_Cliente->OnClick = [this](QObject* s) { b_ClienteClick(s); };
  nEdit1->OnExit = [this](QObject* s) { nEdit1Exit(s); };
  nEdit1->OnKeyDown = [this](QObject* s, int& k, ui::ShiftState sh) { nEdit1KeyDown(s, k, sh); };

  // A reset of the row source changes what the grid shows, so both texts that depend on the filter
  // are rebuilt here, whoever caused the reset.
  connect(linhas_, &ui::RowSource::Reset, this, [this] {
    AtualizaRodape();
    AtualizaStatusBusca();
  });
  // Handles opening, closing and other changes of the query alike. A closed query only clears the
  // totals. An open one has its first rows counted and then either gets the stop button and key
  // filter, if more rows are to come, or goes straight to FimDaBusca.
  connect(Q_Nota_Saida, &db::Query::DataSetChanged, this, [this] {
    if (!Q_Nota_Saida->Active()) {
      ZeraContagem();
      return;
    }
    // RecordCount() - 1 is the last row's index. An empty result gives -1 and the loop does not
    // run; a repeated signal counts nothing twice, because contadas_ remembers how far the count
    // has got.
    ContaLinhas(contadas_, Q_Nota_Saida->RecordCount() - 1);
    if (Q_Nota_Saida->Fetching()) {
      B_Parar->SetVisible(true);
      // This signal can come again during one search; the test keeps a second filter from being
      // installed and the first from being lost.
      if (!teclas_) {
        teclas_ = new FiltroBusca(
            this, B_Parar, [this] { ParaBusca(); }, false);
        teclas_->setParent(this);
        // Installed on the application and not on the form, because the key goes to whichever
        // child has the focus.
        qApp->installEventFilter(teclas_);
      }
    } else {
      FimDaBusca();
    }
    // After the base screen wrote its own status for the same change.
    QMetaObject::invokeMethod(
        this, [this] { AtualizaStatusBusca(); }, Qt::QueuedConnection);
  });
  // Each slice is added to the totals before the texts are written, so they show the new count.
  connect(Q_Nota_Saida, &db::Query::RowsFetched, this, [this](int first, int last) {
    ContaLinhas(first, last);
    AtualizaRodape();
    AtualizaStatusBusca();
  });
  connect(Q_Nota_Saida, &db::Query::FetchFinished, this, [this] { FimDaBusca(); });
  AtualizaRodape();
}

bool TF_Consulta_Nota_Saida::Buscando() const { return Q_Nota_Saida->Fetching(); }

// Both steps are needed: parar_ ends the loop in LeTudo and is what EsperaBusca reports, while
// StopFetch stops the query's own reading.
void TF_Consulta_Nota_Saida::ParaBusca() {
  parar_ = true;
  Q_Nota_Saida->StopFetch();
}

// The two go together. If contadas_ kept its old value, the next search would skip that many rows;
// if the map did, the old totals would be added to the new.
void TF_Consulta_Nota_Saida::ZeraContagem() {
  por_situacao_.clear();
  contadas_ = 0;
}

// Adds rows first to last to the totals per status, starting no lower than contadas_, the index of
// the first row not yet counted. With contadas_ at 100, a slice 80 to 149 counts 100 to 149 and
// leaves contadas_ at 150. Slices have to arrive in ascending order without gaps, since a row that
// is passed over is not visited again.
void TF_Consulta_Nota_Saida::ContaLinhas(int first, int last) {
  if (!Q_Nota_Saida->Active()) return;
  const db::Field* situacao = Q_Nota_Saida->FindField("DESCRICAO_SITUACAO");
  const db::Field* valor = Q_Nota_Saida->FindField("VALOR_TOTAL");
  if (!situacao || !valor) return;
  const QString sem = Utf8(kSemSituacao);
  for (int i = std::max(first, contadas_); i <= last; ++i) {
    const std::string texto = Q_Nota_Saida->RowValue(i, situacao->Index()).AsString();
    // Rows without a status are gathered under the kSemSituacao label, so they appear in the
    // legend's counts as a group of their own.
    Soma& s = por_situacao_[texto.empty() ? sem : QString::fromStdString(texto)];
    ++s.notas;
    const core::Variant v = Q_Nota_Saida->RowValue(i, valor->Index());
    // An invoice with a NULL value still counts as an invoice but adds nothing to the sum.
    if (!v.IsNull()) s.valor += v.AsFloat();
    contadas_ = i + 1;
  }
}

// Brings the screen back from reading to rest. It is reached from FetchFinished and from
// DataSetChanged when nothing is left to read, so it can run more than once for a search; the test
// of teclas_ allows for that.
void TF_Consulta_Nota_Saida::FimDaBusca() {
  B_Parar->SetVisible(false);
  if (teclas_) {
    qApp->removeEventFilter(teclas_);
    // Deferred because a stop by Esc starts inside this filter's own eventFilter, which still has
    // to return.
    teclas_->deleteLater();
    teclas_ = nullptr;
  }
  // The legend can be open while rows are still arriving; it now gets the final counts in place of
  // the partial ones it was opened with.
  if (legenda_) {
    legenda_->SetCalculando(false);
    legenda_->SetContagens(ContagemPorSituacao());
  }
  AtualizaRodape();
  AtualizaStatusBusca();
  // Reported last, since the message box blocks: by then the button is hidden and the texts are up
  // to date.
  const std::string erro = Q_Nota_Saida->FetchError();
  if (!erro.empty())
    ui::Dialogs::Current().MessageBox(
        Utf8("A busca parou com o erro:\n") + QString::fromStdString(erro), QStringLiteral("Erro"),
        ui::MB_OK | ui::MB_ICONERROR);
}

// Lets events run for up to 30 ms and returns whether a stop has been asked for. The callback only
// sets parar_ and does not call the query, which is in the middle of a step. The filter is a local
// object, so the hold on input lasts no longer than this call.
bool TF_Consulta_Nota_Saida::EsperaBusca() {
  FiltroBusca filtro(
      this, B_Parar, [this] { parar_ = true; }, true);
  qApp->installEventFilter(&filtro);
  QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
  qApp->removeEventFilter(&filtro);
  return parar_;
}

// Reads the remaining rows in steps of about 40 ms with events handled in between, which is how
// Esc or the stop button gets its turn. The row limit is the largest int, so time alone bounds a
// step. Returns false if the query reports that its reading was stopped.
bool TF_Consulta_Nota_Saida::LeTudo() {
  parar_ = false;
  while (Q_Nota_Saida->Fetching() && !parar_) {
    Q_Nota_Saida->FetchMore(std::numeric_limits<int>::max(), std::chrono::milliseconds(40));
    QCoreApplication::processEvents();
  }
  return !Q_Nota_Saida->FetchStopped();
}

// Sorts by the clicked column, in memory when every row has been read, otherwise by running the
// search again with an ORDER BY. Sorting a partly read result in memory would order only the rows
// at hand.
void TF_Consulta_Nota_Saida::OrdenaPorColuna(int coluna) {
  if (!Q_Nota_Saida->Active() || coluna < 0 || coluna >= cxGrid1DBTableView1->ColumnCount()) return;
  const db::Field* campo =
      Q_Nota_Saida->FindField(cxGrid1DBTableView1->Column(coluna)->FieldName().toStdString());
  if (!campo) return;
  // A second click on the same title reverses the order, and another title starts ascending:
  // column 7, 7, 5 gives ascending, descending, ascending.
  const bool decrescente = coluna == ordem_coluna_ ? !ordem_decrescente_ : false;
  ordem_coluna_ = coluna;
  ordem_decrescente_ = decrescente;
  // ORDER BY positions count from 1 and field indexes from 0, so index 7 becomes position 8. The
  // value 0 is left free to mean no chosen order.
  ordem_posicao_ = campo->Index() + 1;
  cxGrid1DBTableView1->SetSortIndicator(coluna, decrescente);
  ui::CursorGuard cursor;
  if (!Q_Nota_Saida->Fetching() && !Q_Nota_Saida->FetchStopped()) {
    Q_Nota_Saida->SortRows(campo->Index(), decrescente);
    return;
  }
  // Searched again in the new order, with the values of the last search.
  const QString situacao = linhas_->Situacao();
  // A stop left over from the previous reading would otherwise make EsperaBusca report a stop at
  // once.
  parar_ = false;
  reordenando_ = true;
  // Resets the flag even if Open throws. If it stayed true, the next search would return early
  // from BeforeOpen and ignore the edits.
  struct Volta {
    bool& b;
    ~Volta() { b = false; }
  } volta{reordenando_};
  Q_Nota_Saida->Close();
  Q_Nota_Saida->Open();
  if (!situacao.isEmpty()) linhas_->SetSituacao(situacao);
}

// Creates the details form once, to be reused by each B_NovoClick until FormDestroy frees it, and
// gives the base screen its query and grid view.
void TF_Consulta_Nota_Saida::FormCreate(QObject* Sender) {
  TF_EntryGrid2::FormCreate(Sender);
  F_Detalhe = ui::Form::Create<TF_Consulta_Nota_Saida_Detalhe>(this, DataSource1);
  MainTable = Q_Nota_Saida;
  cxGridTV = cxGrid1DBTableView1;
}

// Fills in the starting filter: no customer, the current company and today's date from the server.
// The exit handlers are called by hand because setting a value in code does not move the focus,
// and the names beside the edits would stay as they were.
void TF_Consulta_Nota_Saida::FormShow(QObject* Sender) {
  nEdit1->SetText(QString());
  edEmpresa->SetValue(EmpresaAtual().AsInteger());
  edEmpresaExit(edEmpresa);
  // The floor drops the time of day: 45000.75 becomes 45000. Both ends of the range therefore
  // start on the same day.
  DataInicialEd->SetDate(core::DateTime::FromLinear(std::floor(DataHoraServidor().ToLinear())));
  DataFinalEd->SetDate(core::DateTime::FromLinear(std::floor(DataHoraServidor().ToLinear())));
  // -1 marks an opening that is not a search. BeforeOpen recognises it, clears the five parameters
  // and leaves the edits unread. It has to be set before the base's FormShow runs.
  Q_Nota_Saida->ParamByName("nota_saida").SetAsFloat(-1);
  TF_EntryGrid2::FormShow(Sender);
  nEdit1Exit(nEdit1);
  nEdit1->setFocus();
}

void TF_Consulta_Nota_Saida::FormDestroy(QObject* Sender) {
  TF_EntryGrid2::FormDestroy(Sender);
  if (F_Detalhe) F_Detalhe->Free();
}

// The grid's row count is tested besides the query's, because a status filter can leave the grid
// empty while the query still has rows.
void TF_Consulta_Nota_Saida::B_NovoClick(QObject*) {
  // No current invoice (before the first search, after a failed one, or an empty grid):
  // nothing to show, as the export does nothing then.
  if (!F_Detalhe || !Q_Nota_Saida->Active() || Q_Nota_Saida->IsEmpty() ||
      cxGrid1DBTableView1->RowCount() == 0)
    return;
  F_Detalhe->MainTable = Q_Nota_Saida;
  F_Detalhe->SetDataSource1(DataSource1);
  F_Detalhe->ShowModal();
}

void TF_Consulta_Nota_Saida::cxGrid1DBTableView1DblClick(QObject* Sender) { B_NovoClick(Sender); }

// Shows the legend modally and applies the status picked there once it has closed. The choice is
// held in locals that the callback captures by reference, which works because ShowModal returns
// before they go out of scope.
void TF_Consulta_Nota_Saida::B_LegendaClick(QObject*) {
  TF_Consulta_Nota_Saida_Legenda* f =
      ui::Application::Instance().CreateForm<TF_Consulta_Nota_Saida_Legenda>();
  // Releases the form on every way out, including an exception from ShowModal.
  struct Solta {
    TF_Consulta_Nota_Saida_Legenda* f;
    ~Solta() { f->Release(); }
  } solta{f};
  // Kept so that FimDaBusca can reach the open legend if the reading ends meanwhile.
  legenda_ = f;
  f->SetContagens(ContagemPorSituacao());
  f->SetCalculando(Buscando());
  QString escolhido;
  // Tells closing without a choice from choosing an empty status, which would remove the filter.
  bool escolheu = false;
  f->OnEscolheEstado = [&](const QString& estado) {
    escolhido = estado;
    escolheu = true;
  };
  f->ShowModal();
  if (escolheu) FiltraSituacao(escolhido);
}

void TF_Consulta_Nota_Saida::Legenda1Click(QObject*) { B_Legenda->Click(); }

// Counts the rows read so far and takes no notice of the status filter, so the legend shows every
// status even when the grid shows one.
std::map<QString, int> TF_Consulta_Nota_Saida::ContagemPorSituacao() const {
  std::map<QString, int> n;
  if (!Q_Nota_Saida->Active()) return n;
  for (const auto& [situacao, soma] : por_situacao_) n[situacao] = soma.notas;
  return n;
}

// An empty text shows all rows again. The totals per status stay as they are; only the selection
// from them changes.
void TF_Consulta_Nota_Saida::FiltraSituacao(const QString& situacao) {
  linhas_->SetSituacao(situacao);
  AtualizaStatusBusca();
}

QString TF_Consulta_Nota_Saida::SituacaoFiltrada() const { return linhas_->Situacao(); }

void TF_Consulta_Nota_Saida::edEmpresaKeyDown(QObject*, int& Key, ui::ShiftState) {
  if (Key == ui::VK_F3) b_empresa->Click();
}

// Also reached by F3 through the key handler. The search dialog is shared between the lookups, so
// its statement and result settings are replaced on each use.
void TF_Consulta_Nota_Saida::b_empresaClick(QObject*) {
  if (!b_empresa->Enabled()) return;
  edEmpresa->setFocus();
  TF_PesquisaGlobal* p = F_PesquisaGlobal;
  if (!p) return;
  p->Query->SQL().Clear();
  p->Query->SQL().SetText(kSqlPesquisaEmpresa);
  p->ResultField = 2;
  p->WordSearch = true;
  const core::Variant v = p->Open();
  // A null result leaves the edit and the name beside it unchanged.
  if (v.IsNull()) return;
  edEmpresa->SetValue(static_cast<double>(v.AsInteger()));
  // The focus is still in the edit, so the name is refreshed by calling the exit handler directly.
  edEmpresaExit(edEmpresa);
}

// Only the caption is set here; the search takes the code from the edit, not the name.
void TF_Consulta_Nota_Saida::edEmpresaExit(QObject*) {
  const long long codigo = edEmpresa->AsInteger();
  if (codigo != 0) {
    const core::Variant nome = BuscaValor("VORNA_FIS.Empresa", "Razao_Social", "Codigo_Empresa", "",
                                          core::Variant(static_cast<double>(codigo)));
    L_Empresa->SetCaption(QString::fromStdString(nome.AsString()));
  } else {
    L_Empresa->SetCaption(QStringLiteral("< Todas >"));
  }
}

void TF_Consulta_Nota_Saida::nEdit1KeyDown(QObject*, int& Key, ui::ShiftState) {
  if (Key == ui::VK_F3) b_Cliente->Click();
}

void TF_Consulta_Nota_Saida::b_ClienteClick(QObject*) {
  nEdit1->setFocus();
  TF_PesquisaGlobal* p = F_PesquisaGlobal;
  if (!p) return;
  p->Query->SQL().Clear();
  p->Query->SQL().SetText(kSqlPesquisaCliente);
  p->ResultField = 1;
  p->WordSearch = true;
  const core::Variant v = p->Open();
  if (v.IsNull()) return;
  nEdit1->SetText(QString::fromStdString(v.AsString()));
  nEdit1Exit(nEdit1);
}

void TF_Consulta_Nota_Saida::nEdit1Exit(QObject*) {
  // The edit shows 0 for an empty text once it has had the focus; 0 also means every customer.
  const QString texto = nEdit1->Text().trimmed();
  if (texto.isEmpty() || nEdit1->Value() == 0) {
    Label3->SetCaption(QStringLiteral("< Todos >"));
    return;
  }
  // The key is bound as the number the edit holds (never spliced into the statement).
  const core::Variant nome = BuscaValor("VORNA_FIN.CLIENTE", "Razao_Social", "Codigo_Cliente", "",
                                        core::Variant(nEdit1->Value()));
  Label3->SetCaption(QString::fromStdString(nome.AsString()));
}

// Starts a fresh search: the status filter and chosen order are dropped first, then closing and
// reopening the query makes BeforeOpen read the edits.
void TF_Consulta_Nota_Saida::b_executaClick(QObject*) {
  ui::CursorGuard cursor;
  parar_ = false;
  linhas_->SetSituacao(QString());
  // A new search comes in the statement's order, its first rows at once.
  ordem_coluna_ = -1;
  // Position 0 makes BeforeOpen remove the ORDER BY it had added. With no column remembered, the
  // next title click starts ascending.
  ordem_posicao_ = 0;
  cxGrid1DBTableView1->SetSortIndicator(-1, false);
  Q_Nota_Saida->Close();
  Q_Nota_Saida->Open();
}

// Prepares the statement for each opening in two stages: first the ORDER BY of a chosen column,
// then the parameters and optional SQL blocks. The second stage is skipped for a reordering and
// for the opening marked with -1.
void TF_Consulta_Nota_Saida::Q_Nota_SaidaBeforeOpen(db::Query& DataSet) {
  // The order chosen by a column title: its position in the select list, never a text.
  static const QRegularExpression ordem(QStringLiteral("\\n ORDER BY [0-9]+( DESC)?\\s*$"));
  QString texto = QString::fromStdString(DataSet.SQL().Text());
  QString sem_ordem = texto;
  // Takes off the clause added by an earlier opening, so that clauses do not pile up. The pattern
  // matches a numeric position at the very end of the text and nothing else.
  sem_ordem.remove(ordem);
  QString com_ordem = sem_ordem;
  if (ordem_posicao_ > 0) {
    if (!com_ordem.endsWith(QLatin1Char('\n'))) com_ordem += QLatin1Char('\n');
    // Position 8 descending gives " ORDER BY 8 DESC" on a line of its own, which is the form the
    // pattern above finds next time.
    com_ordem += QStringLiteral(" ORDER BY %1%2")
                     .arg(ordem_posicao_)
                     .arg(ordem_decrescente_ ? QStringLiteral(" DESC") : QString());
  }
  if (com_ordem != texto) DataSet.SQL().SetText(com_ordem.toStdString());
  // A reordering keeps the parameters, blocks and filtro_ of the last search, so edits changed
  // since then do not slip into it.
  if (reordenando_) return;

  db::Param* marca = DataSet.Params().FindParam("nota_saida");
  // Clearing the parameters also removes the marker: the next opening finds NULL here and goes on
  // to read the edits.
  if (marca && !marca->IsNull() && marca->AsFloat() == -1) {
    for (const char* p : {"nota_saida", "empresa", "data_inicial", "data_final", "codigo_cliente"})
      if (db::Param* q = DataSet.Params().FindParam(p)) q->Clear();
    return;
  }
  const double empresa = static_cast<double>(edEmpresa->AsInteger());
  const double nota = SpinEdit1->Value();
  const double cliente = nEdit1->Text().trimmed().isEmpty() ? 0.0 : nEdit1->Value();
  // Bound before the blocks are switched: the statement keeps the values of the names that
  // remain, and all five stay in its select list.
  DataSet.ParamByName("empresa").SetAsFloat(empresa);
  DataSet.ParamByName("data_inicial").SetAsDate(DataInicialEd->Date());
  DataSet.ParamByName("data_final").SetAsDate(DataFinalEd->Date());
  DataSet.ParamByName("nota_saida").SetAsFloat(nota);
  DataSet.ParamByName("codigo_cliente").SetAsFloat(cliente);
  // A copy of what was really searched for. The edits may change afterwards, and the export's
  // filter sheet has to describe the rows in the grid.
  filtro_ = {edEmpresa->AsInteger(), DataInicialEd->Date(), DataFinalEd->Date(), cliente, nota};
  // The statement still has the blocks of the previous search switched on, so all are turned off
  // before the needed ones are turned on.
  AlternaBlocosSQL(DataSet, kBlocos, false);
  // An invoice number searches alone: with number 1234 and company 2 only NOTA_SAIDA is on, and
  // neither dates, company nor customer narrow the result. Without a number the date range
  // applies, and company and customer join in when they are not 0.
  if (nota != 0) {
    AlternaBlocosSQL(DataSet, {"NOTA_SAIDA"}, true);
    return;
  }
  AlternaBlocosSQL(DataSet, {"DATA_EMISSAO"}, true);
  if (empresa != 0) AlternaBlocosSQL(DataSet, {"EMPRESA"}, true);
  if (cliente != 0) AlternaBlocosSQL(DataSet, {"CODIGO_CLIENTE"}, true);
}

// The formats are put on the fields of the result just opened, so they are set again after each
// opening.
void TF_Consulta_Nota_Saida::Q_Nota_SaidaAfterOpen(db::Query& DataSet) {
  for (const char* f : {"VALOR_TOTAL", "TOTAL_PRODUTOS", "IMPOSTO_ICMS", "FRETE", "BASE_ICMS"})
    DataSet.FieldByName(f).SetDisplayFormat("#,###,###,##0.00");
  for (const char* f : {"PESO_BRUTO", "PESO_LIQUIDO"})
    DataSet.FieldByName(f).SetDisplayFormat("##,##0.00");
}

// Every cell asks for the status of its own row, so the whole row takes one colour. Selected cells
// are left with the grid's selection colours, and ADone = false lets the grid draw the text itself
// in the new font colour.
void TF_Consulta_Nota_Saida::cxGrid1DBTableView1CustomDrawCell(ui::TableView*,
                                                               ui::CellCanvas& ACanvas,
                                                               const ui::CellViewInfo& AViewInfo,
                                                               bool& ADone) {
  if (AViewInfo.selected) return;
  ACanvas.fontColor = ui::ToQColor(CorDaSituacao(AViewInfo.DisplayText(8)));
  ADone = false;
}

// Checks for rows, completes the reading, asks for the file name and only then writes, so a
// stopped search or a cancelled name leaves no file behind.
void TF_Consulta_Nota_Saida::btnExportaExcelClick(QObject*) {
  if (!Q_Nota_Saida->Active() || Q_Nota_Saida->IsEmpty()) return;
  // The spreadsheet has every row: the rest of the search is read first (Esc stops).
  if (Buscando() && !LeTudo()) {
    ui::Dialogs::Current().MessageBox(Utf8("A busca foi interrompida: a planilha não foi gerada."),
                                      QStringLiteral("Informação"),
                                      ui::MB_OK | ui::MB_ICONINFORMATION);
    return;
  }
  const QString hoje =
      QString::fromStdString(core::FormatDateTime("yyyy-mm-dd", core::Clock::Now()));
  const QString arquivo = EscolheArquivoExcel(QStringLiteral("notas_saida_%1.xlsx").arg(hoje));
  if (arquivo.isEmpty()) return;
  {
    // The inner block ends the wait cursor before the message box below appears.
    ui::CursorGuard cursor;
    ExportaPlanilha(arquivo);
  }
  ui::Dialogs::Current().MessageBox(
      Utf8("Exportação do grid concluída: ") + QDir::toNativeSeparators(arquivo),
      QStringLiteral("Informação"), ui::MB_OK | ui::MB_ICONINFORMATION);
}

// Writes two sheets: the grid as it stands, and the filter that produced it. The sheets are passed
// as pointers, so grade and filtro have to live until the call returns.
void TF_Consulta_Nota_Saida::ExportaPlanilha(const QString& arquivo) const {
  const auto grade = cxGrid1DBTableView1->ExportSource();
  // The time of export to the second, as a spreadsheet shows it.
  const double agora = std::round(core::Clock::Now().Value() * 86400.0) / 86400.0;
  const gridexport::MemorySource filtro = PlanilhaFiltro(core::DateTime(agora));
  GravaPlanilhaExcel(arquivo, {{{}, grade.get(), true, true}, {"Filtro", &filtro, false, false}});
}

// Builds the filter sheet from filtro_ and not from the edits, as two columns of label and value.
// The row count comes from the grid and the status from linhas_, so both reflect the status filter
// in force at the time of export.
gridexport::MemorySource TF_Consulta_Nota_Saida::PlanilhaFiltro(core::DateTime exportado_em) const {
  using core::Variant;
  gridexport::MemorySource s;
  gridexport::GridColumn rotulo;
  rotulo.caption = "Filtro";
  rotulo.width_px = 130;
  rotulo.header_alignment = gridexport::Alignment::Left;
  gridexport::GridColumn valor = rotulo;
  valor.caption = "Valor";
  valor.width_px = 360;
  valor.alignment = gridexport::Alignment::Left;
  s.columns = {rotulo, valor};

  // A code with its name, as the screen shows them; the name is looked up now, by key.
  auto com_nome = [](double codigo, const char* tabela, const char* chave) {
    // Code 12 becomes "12 - " and the name, or just "12" when the lookup gives no name.
    const core::Variant nome = BuscaValor(tabela, "Razao_Social", chave, "", core::Variant(codigo));
    return Variant(core::FormatFloat("0", codigo) +
                   (nome.IsNull() || nome.AsString().empty() ? "" : " - " + nome.AsString()));
  };
  // Searching by invoice number leaves out the other filters.
  const bool por_nota = filtro_.nota != 0;
  const Variant todas("< Todas >");
  const Variant todos("< Todos >");
  s.rows = {
      {Variant("Empresa"),
       por_nota || filtro_.empresa == 0
           ? todas
           : com_nome(static_cast<double>(filtro_.empresa), "VORNA_FIS.Empresa", "Codigo_Empresa")},
      {Variant("Emissão inicial"), por_nota ? todas : Variant(filtro_.data_inicial)},
      {Variant("Emissão final"), por_nota ? todas : Variant(filtro_.data_final)},
      {Variant("Cliente"), por_nota || filtro_.cliente == 0
                               ? todos
                               : com_nome(filtro_.cliente, "VORNA_FIN.CLIENTE", "Codigo_Cliente")},
      {Variant("Nota Saída"), por_nota ? Variant(filtro_.nota) : todas},
      {Variant("Situação"),
       linhas_->Situacao().isEmpty() ? todas : Variant(linhas_->Situacao().toStdString())},
      {Variant("Linhas"), Variant(static_cast<std::int32_t>(cxGrid1DBTableView1->RowCount()))},
      {Variant("Exportado em"), Variant(exportado_em)},
  };
  return s;
}

// Gives an empty text for a closed query and, while rows are arriving, the count so far without a
// total, since a partial sum could be taken for the final one. Afterwards it adds up the totals
// per status: with statuses of 3 and 2 invoices and the filter on the second, the count is 2.
QString TF_Consulta_Nota_Saida::TextoRodape() const {
  if (!Q_Nota_Saida->Active()) return QString();
  const QString situacao = linhas_->Situacao();
  if (Buscando())
    return Utf8("Buscando… %1 notas   |   Valor Total: calculando…")
        .arg(Milhares(Q_Nota_Saida->RecordCount()));
  int n = 0;
  double soma = 0;
  for (const auto& [estado, s] : por_situacao_) {
    if (!situacao.isEmpty() && estado != situacao) continue;
    n += s.notas;
    soma += s.valor;
  }
  QString texto = QStringLiteral("%1 %2   |   Valor Total: %3")
                      .arg(n)
                      .arg(n == 1 ? QStringLiteral("nota") : QStringLiteral("notas"))
                      .arg(QString::fromStdString(core::FormatFloat("#,###,###,##0.00", soma)));
  if (!situacao.isEmpty()) texto += Utf8("   |   Situação: ") + situacao;
  if (Q_Nota_Saida->FetchStopped()) texto += QStringLiteral("   |   Busca interrompida");
  return texto;
}

// Rebuilds the status from the caption now on screen, keeping only the part before the first
// separator. Without that cut each call would append to the last: "A   |   5 registros" is reduced
// to "A" before the new count is added. The count is that of the filtered rows.
QString TF_Consulta_Nota_Saida::TextoStatus() const {
  const QString separador = QStringLiteral("   |   ");
  QString texto = L_Status->Caption().section(separador, 0, 0);
  if (!Q_Nota_Saida->Active()) return texto;
  if (Buscando())
    return texto + separador +
           Utf8("Buscando… %1 notas").arg(Milhares(Q_Nota_Saida->RecordCount()));
  const int n = linhas_->RowCount();
  texto += separador + QStringLiteral("%1 %2").arg(n).arg(n == 1 ? "registro" : "registros");
  if (!linhas_->Situacao().isEmpty()) texto += separador + Utf8("Situação: ") + linhas_->Situacao();
  if (Q_Nota_Saida->FetchStopped()) texto += separador + QStringLiteral("Busca interrompida");
  return texto;
}

void TF_Consulta_Nota_Saida::AtualizaRodape() { L_Rodape->SetCaption(TextoRodape()); }

void TF_Consulta_Nota_Saida::AtualizaStatusBusca() {
  const QString texto = TextoStatus();
  L_Status->SetCaption(texto);
  L_Status->setToolTip(texto);
}

}  // namespace vorna::module
