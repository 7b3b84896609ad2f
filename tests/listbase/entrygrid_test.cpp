// The list-screen base through a small descendant over the demo database: the menu shortcuts,
// rights, the filter cycle with the dialog driven by the scripted seams, applying a filter from
// code, title-click sorting, printing every kind of grid to PDF, the row refresh, Enter-as-Tab,
// the status line.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <memory>

#include "module/dialogs/C_FiltroGlobal.h"
#include "module/listbase/C_EntryGrid2.h"
#include "platform/core/errors.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/report/output.h"
#include "platform/report/preview_window.h"
#include "platform/ui/application.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/table_view.h"
#include "tests/errors/errors_fixture.h"
#include "tests/support/screenshot_dir.h"

namespace vorna::module {
namespace {

using vorna::testing::ShowActive;

// Builds a small invoice-list screen on the list base and checks it from outside, comparing its
// statement text, rows and status line with SQL run separately. Abre creates the screen with one
// of three grid kinds and shows it; FormCreate hands the query and grid to the base, and FormShow
// binds pEmpresa before the base goes on. Dialogs run inside the click that opens them, so their
// steps and answers must be queued in modal or dialogs first. The outer join in the statement
// keeps invoices without a customer.
const char* const kSqlNotas =
    "SELECT N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA, N.DATA_EMISSAO, N.VALOR_TOTAL,\n"
    "       C.RAZAO_SOCIAL\n"
    "  FROM VORNA_MAT.NOTA_SAIDA N, VORNA_FIN.CLIENTE C\n"
    " WHERE C.CODIGO_CLIENTE (+) = N.CODIGO_CLIENTE\n"
    "   AND N.CODIGO_EMPRESA >= :pEmpresa";

// Classica builds a DBGrid, the other two a Grid holding a plain or a banded view. The numeric
// values 0, 1 and 2 also end up in the names of the PDF files the print test writes.
enum class Tipo { Classica, Tabela, Bandas };

// A list screen as a feature screen would write it on the base.
class TF_ListaNotas : public TF_EntryGrid2 {
 public:
  // Builds the widgets and the query but tells the base nothing about them; FormCreate does that
  // from the pointers stored here.
  TF_ListaNotas(QWidget* owner, Tipo tipo) : TF_EntryGrid2(owner), tipo_(tipo) {
    setObjectName("F_ListaNotas");
    SetCaption("Notas de Saída");
    SetClientSize(720, 380);
    Panel1 = new ui::Panel(this, "Panel1");
    Panel1->resize(720, 34);
    Panel1->SetAlign(ui::Align::Top);
    Label1 = new ui::Label(Panel1, "Label1", "Cliente");
    Label1->move(8, 10);
    edCliente = new ui::Edit(Panel1, "edCliente");
    edCliente->setGeometry(60, 6, 120, 22);
    edNota = new ui::Edit(Panel1, "edNota");
    edNota->setGeometry(190, 6, 80, 22);

    Q_Notas = new db::Query(this);
    ui::RegisterComponent(Q_Notas, "Q_Notas");
    Q_Notas->SetDatabaseName("Data_Base");
    Q_Notas->SQL().SetText(kSqlNotas);
    // Runs after each open, so the amount format is set again whenever a filter or a sort reopens
    // the query. A test that replaces this hook has to set the format itself.
    Q_Notas->AfterOpen = [](db::Query& q) {
      q.FieldByName("VALOR_TOTAL").SetDisplayFormat("#,##0.00");
    };
    DS_Notas = new db::DataSource(this);
    DS_Notas->SetDataSet(Q_Notas);

    // The order matters: the title-click test addresses columns by index (0 is NOTA_SAIDA, 3 is
    // VALOR_TOTAL), and the banded view splits the list after the second entry.
    const struct {
      const char* campo;
      const char* titulo;
      int largura;
    } colunas[] = {{"NOTA_SAIDA", "Nota", 70},
                   {"DATA_EMISSAO", "Emissão", 90},
                   {"RAZAO_SOCIAL", "Cliente", 300},
                   {"VALOR_TOTAL", "Valor Total", 110}};
    if (tipo == Tipo::Classica) {
      DBGrid1 = new ui::DBGrid(this, "DBGrid1");
      ui::SetAlign(DBGrid1, ui::Align::Client);
      for (const auto& c : colunas) {
        ui::DBGridColumn col;
        col.FieldName = c.campo;
        col.TitleCaption = QString::fromUtf8(c.titulo);
        col.Width = c.largura;
        // The width doubles as the column's identity: 70 and 110 are the two numeric columns and
        // go right, while 90 and 300 keep the default. Changing a width in the table can therefore
        // change an alignment.
        if (c.largura != 90 && c.largura != 300) col.ColumnAlignment = ui::Alignment::Right;
        DBGrid1->AddColumn(col);
      }
      DBGrid1->SetDataSource(DS_Notas);
      DBGrid1->OnTitleClick = [this](ui::DBGrid* g, int c) { OnCliqueTitulo(g, c); };
    } else {
      cxGrid1 = new ui::Grid(this, "cxGrid1");
      cxGrid1->SetAlign(ui::Align::Client);
      if (tipo == Tipo::Bandas) {
        auto* b = new ui::BandedTableView(cxGrid1, "cxGrid1DBBandedTableView1");
        b->AddBand("Nota");
        b->AddBand("Cliente");
        view_ = b;
      } else {
        view_ = new ui::TableView(cxGrid1, "cxGrid1DBTableView1");
      }
      auto* level = new ui::GridLevel(cxGrid1, "cxGrid1Level1");
      level->SetGridView(view_);
      int i = 0;
      for (const auto& c : colunas) {
        ui::TableColumn* col = view_->CreateColumn(QString("col") + c.campo);
        col->SetFieldName(c.campo);
        col->SetCaption(QString::fromUtf8(c.titulo));
        col->SetWidth(c.largura);
        // The counter puts NOTA_SAIDA and DATA_EMISSAO in band 0 (\"Nota\") and RAZAO_SOCIAL and
        // VALOR_TOTAL in band 1 (\"Cliente\").
        if (tipo == Tipo::Bandas) col->SetBand(i++ < 2 ? 0 : 1);
      }
      view_->SetDataSource(DS_Notas);
    }
    // Stands in for opening an edit screen: the tests only need to know how often the button was
    // pressed.
    B_Novo->OnClick = [this](QObject*) { ++novos; };
  }

  // Needs the constructor to have run, since Q_Notas, DBGrid1 and view_ are set there. Just one of
  // the three grid pointers is assigned, the one that matches tipo_.
  void FormCreate(QObject* Sender) override {
    TF_EntryGrid2::FormCreate(Sender);
    MainTable = Q_Notas;
    if (tipo_ == Tipo::Classica) Grid = DBGrid1;
    if (tipo_ == Tipo::Tabela) cxGridTV = view_;
    // The cast holds because the constructor creates a BandedTableView for exactly this value.
    if (tipo_ == Tipo::Bandas) cxGridBandTV = static_cast<ui::BandedTableView*>(view_);
  }
  void FormShow(QObject* Sender) override {
    // Must come before the base's FormShow, after which the query is open. With 0 the condition
    // admits every company code from zero up, so the unfiltered list can be compared with a plain
    // count of the table.
    Q_Notas->ParamByName("pEmpresa").SetAsFloat(0);
    TF_EntryGrid2::FormShow(Sender);
  }

  ui::Panel* Panel1;
  ui::Label* Label1;
  ui::Edit* edCliente;
  ui::Edit* edNota;
  db::Query* Q_Notas;
  db::DataSource* DS_Notas;
  // Stays null unless the screen was made as Classica; cxGrid1 is null in just that case.
  ui::DBGrid* DBGrid1 = nullptr;
  ui::Grid* cxGrid1 = nullptr;
  int novos = 0;

 private:
  Tipo tipo_;
  // Holds the plain or the banded view through the common type; null for Classica.
  ui::TableView* view_ = nullptr;
};

// Lets unique_ptr release the form through Free() instead of a plain delete.
struct Liberador {
  void operator()(ui::Form* f) const { f->Free(); }
};

// Runs a program without a shell and returns its standard output. A failed start, a run over 30
// seconds, a crash or a nonzero exit code all give an empty string, which then fails the caller's
// text checks.
QString Tool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Keeps one screen at a time in tela_. The modal and dialogs queues the tests fill are inherited
// from the base fixture.
class EntryGridTest : public testing_support::ErrorsTest {
 protected:
  void TearDown() override {
    // The handlers capture locals of the test body by reference, so the last one is dropped here,
    // once those locals are gone. The screen is then freed before the base fixture is torn down.
    report::SetPreviewHandler(nullptr);
    tela_.reset();
    ErrorsTest::TearDown();
  }
  // A second call creates the new screen first and then frees the old one, so a reference from an
  // earlier call is dangling afterwards.
  TF_ListaNotas& Abre(Tipo tipo = Tipo::Classica) {
    tela_.reset(ui::Form::Create<TF_ListaNotas>(nullptr, tipo));
    tela_->show();  // FormShow runs here
    return *tela_;
  }
  // Goes through the same database name as the screen, but with its own query, so the rows already
  // loaded in the screen do not change.
  void Exec(const std::string& sql) {
    db::Query q;
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText(sql);
    q.ExecSQL();
  }
  // Returns the first column of the first row, which suits the single-value SELECTs used here.
  double Valor(const std::string& sql) {
    db::Query q;
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText(sql);
    q.Open();
    return q.Fields(0).AsFloat();
  }
  // The cast drops any fraction, so this is for counts; amounts go through Valor.
  std::int64_t Scalar(const std::string& sql) { return static_cast<std::int64_t>(Valor(sql)); }
  QString Sql(db::Query* q) { return QString::fromStdString(q->SQL().Text()); }
  // Expects the filter dialog and lets `passos` fill it in.
  void NoFiltro(std::function<void(TF_FiltroGlobal&)> passos) {
    // The steps are captured by value because they run later, when the dialog opens. The cast
    // relies on the expected name, F_FiltroGlobal, to guarantee the type.
    modal.Expect([passos](ui::Form& f) { passos(static_cast<TF_FiltroGlobal&>(f)); },
                 "F_FiltroGlobal");
  }
  static void Seleciona(ui::ListBox* l, const QString& item) {
    // Only an exact name matches; value(0) turns an empty result into a null item instead of
    // reading past the list.
    l->setCurrentItem(l->findItems(item, Qt::MatchExactly).value(0));
  }

  std::unique_ptr<TF_ListaNotas, Liberador> tela_;
};

// Opening runs the statement; every shortcut of the menu presses its button from any control,
// printing too while its button is disabled.
TEST_F(EntryGridTest, ShowOpensAndMenuShortcutsPressTheirButtons) {
  TF_ListaNotas& t = Abre();
  EXPECT_TRUE(t.Q_Notas->Active());
  EXPECT_EQ(t.Q_Notas->RecordCount(), Scalar("SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA"));
  EXPECT_EQ(t.MainTableFiltro, t.Q_Notas);
  EXPECT_EQ(t.GetSQLPrincipal(), QString::fromStdString(t.Q_Notas->SQL().Text()));
  EXPECT_FALSE(t.B_Print->Enabled());
  // Status line: no filter and the row count.
  EXPECT_EQ(t.L_Status->Caption(),
            QString("Sem filtro   |   %1 registros").arg(t.Q_Notas->RecordCount()));
  // The counters replace the click handlers, so each shortcut can be seen to reach its own button.
  int alteracoes = 0, exclusoes = 0, previews = 0;
  t.B_Altera->OnClick = [&](QObject*) { ++alteracoes; };
  t.B_Exclui->OnClick = [&](QObject*) { ++exclusoes; };
  report::SetPreviewHandler([&](report::PreviewWindow&) { ++previews; });
  t.Novo1->Click();
  EXPECT_EQ(t.novos, 1);
  // The key presses below depend on keyboard focus, which needs an active window.
  ShowActive(&t);
  for (QWidget* foco : std::vector<QWidget*>{t.edCliente, t.DBGrid1}) {
    SCOPED_TRACE(foco->objectName().toStdString());
    foco->setFocus();
    t.edCliente->setText("abc");
    // With the cursor before the text, a Ctrl+Delete that leaked into the edit would remove
    // \"abc\", and the check at the end of the round would notice.
    t.edCliente->setCursorPosition(0);
    QTest::keyClick(foco, Qt::Key_Insert);
    QTest::keyClick(foco, Qt::Key_Return, Qt::AltModifier);
    QTest::keyClick(foco, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(foco, Qt::Key_P, Qt::ControlModifier);
    modal.Expect([](ui::Form& f) { f.SetModalResult(ui::mrCancel); }, "F_FiltroGlobal");
    QTest::keyClick(foco, Qt::Key_F, Qt::ControlModifier);
    // Nothing pending means that Ctrl+F really opened the dialog and used up the expectation
    // queued above.
    EXPECT_EQ(modal.Pending(), 0u);
    EXPECT_EQ(t.edCliente->text(), "abc");  // no key reached the edit
  }
  // One menu click plus one Insert in each of the two focus rounds makes 3. The other actions had
  // only the two key presses.
  EXPECT_EQ(t.novos, 3);
  EXPECT_EQ(alteracoes, 2);
  EXPECT_EQ(exclusoes, 2);
  EXPECT_EQ(previews, 2);
  t.edCliente->setFocus();
  // The key goes to the edit, yet it is the whole screen that must close.
  QTest::keyClick(t.edCliente, Qt::Key_F4, Qt::AltModifier);
  EXPECT_FALSE(t.isVisible());
}

// Rights: only 1 forbids; NULL (no rights row), 0 and any other value grant.
TEST_F(EntryGridTest, RightsFromTheDatabasePackage) {
  const struct {
    const char* valor;
    bool proibido;
  } casos[] = {{"NULL", false}, {"0", false}, {"2", false}, {"1", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor);
    // The rights are written before the screen opens, because it reads them while being shown. The
    // row is that of the session's current user.
    Exec(std::string("UPDATE VORNA.DIREITO_USUARIO SET NO_INSERT = ") + c.valor + ", NO_UPDATE = " +
         c.valor + ", NO_DELETE = " + c.valor + " WHERE USUARIO = vorna.pkg_vorna.get_usuario");
    TF_ListaNotas& t = Abre();
    EXPECT_EQ(t.NO_Insert, c.proibido);
    EXPECT_EQ(t.NO_Update, c.proibido);
    EXPECT_EQ(t.NO_Delete, c.proibido);
    EXPECT_EQ(t.B_Novo->Enabled(), !c.proibido);
    EXPECT_EQ(t.Novo1->Enabled(), !c.proibido);
    EXPECT_EQ(t.B_Exclui->Enabled(), !c.proibido);
    EXPECT_EQ(t.Exclui1->Enabled(), !c.proibido);
    EXPECT_TRUE(t.B_Altera->Enabled());
    EXPECT_TRUE(t.Altera1->Enabled());
    // Forbidding updates does not disable the button, unlike insert and delete: it stays usable
    // and its caption changes to viewing.
    EXPECT_EQ(t.B_Altera->Caption(), c.proibido ? "&Visualiza" : "&Altera");
  }
  // A user with no rights row at all.
  Exec("BEGIN vorna.pkg_vorna.set_usuario('NINGUEM'); END;");
  TF_ListaNotas& t = Abre();
  EXPECT_FALSE(t.NO_Insert || t.NO_Update || t.NO_Delete);
}

// Dropping the table makes the rights query itself fail, which must end in an error message and a
// closed list rather than in rights granted by default.
TEST_F(EntryGridTest, RightsQueryFailingLeavesTheTableClosed) {
  Exec("DROP TABLE VORNA.DIREITO_USUARIO");
  // Queued before Abre because the message comes up while the screen is being shown.
  dialogs.AnswerMessage(ui::IDOK);
  TF_ListaNotas& t = Abre();
  EXPECT_EQ(dialogs.ShownDialogs().back().kind, ui::ScriptedDialogs::Kind::MessageBox);
  // The mask isolates the icon bits, so the button flags do not affect the comparison.
  EXPECT_EQ(dialogs.ShownDialogs().back().flags & ui::MB_ICONMASK, ui::MB_ICONERROR);
  EXPECT_FALSE(t.Q_Notas->Active());
  // Zero depth shows that cursor changes made on the way were undone on the failure path too.
  EXPECT_EQ(ui::Application::Instance().CursorDepth(), 0);
}

TEST_F(EntryGridTest, FilterCycleAppliesRemembersAndStartsFromTheInitialStatement) {
  TF_ListaNotas& t = Abre();
  // Every later filter must wrap this text, not the statement left by the previous filter.
  const QString inicial = t.GetSQLPrincipal();
  const int todas = t.Q_Notas->RecordCount();
  // First filter: notes above a value, ordered by number descending.
  NoFiltro([](TF_FiltroGlobal& f) {
    EXPECT_EQ(f.MemoWhere->Text(), "");
    Seleciona(f.ListFieldWhere, "VALOR_TOTAL");
    f.SpeedButton16->click();
    Seleciona(f.ListFieldOrder, "NOTA_SAIDA");
    f.ckDesc->SetChecked(true);
    f.B_adiciona->click();
    f.B_OK->click();
  });
  // The dialog's criterion button asks for a value, and this answer ends up as the 1000 in the
  // criterion.
  dialogs.AnswerInput("1000");
  t.B_Filtro->click();
  EXPECT_EQ(t.GetCriterioFiltro(), " \"VALOR_TOTAL\" > 1000");
  // The direction is stored inside the quotes together with the column name; the dialog gets the
  // entry back without the quotes.
  EXPECT_EQ(t.ULTIMO_ORDER_BY_Filtro, "\"NOTA_SAIDA desc\"");
  const int filtradas = t.Q_Notas->RecordCount();
  EXPECT_EQ(filtradas,
            Scalar("SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA WHERE VALOR_TOTAL > 1000"));
  EXPECT_LT(filtradas, todas);
  // The first and last rows are compared strictly below, which needs at least two rows.
  ASSERT_GT(filtradas, 1);
  t.Q_Notas->First();
  const double primeira = t.Q_Notas->FieldByName("NOTA_SAIDA").AsFloat();
  t.Q_Notas->Last();
  EXPECT_GT(primeira, t.Q_Notas->FieldByName("NOTA_SAIDA").AsFloat());
  EXPECT_EQ(t.L_Status->Caption(),
            QString("Filtro: VALOR_TOTAL maior que 1000; ordem: NOTA_SAIDA (decrescente)   |   "
                    "%1 registros")
                .arg(filtradas));
  EXPECT_EQ(ui::Application::Instance().CursorDepth(), 0);

  // Second filter: the dialog gets the memory back and the result wraps the initial statement.
  NoFiltro([](TF_FiltroGlobal& f) {
    EXPECT_EQ(f.MemoWhere->Text(), " \"VALOR_TOTAL\" > 1000");
    EXPECT_EQ(f.ListFieldOrderSelect->Items(), QStringList({"NOTA_SAIDA desc"}));
    f.SpeedButton9->click();
    Seleciona(f.ListFieldWhere, "NOTA_SAIDA");
    f.SpeedButton14->click();
    f.B_OK->click();
  });
  dialogs.AnswerInput("100000");
  t.Filtro1->Click();
  // One wrapper only: had the second filter been built on the first one's statement, the count
  // would be 2.
  EXPECT_EQ(Sql(t.Q_Notas).count("SELECT * FROM ( "), 1);
  EXPECT_TRUE(Sql(t.Q_Notas).startsWith("SELECT * FROM ( " + inicial + ") X where"));
  EXPECT_EQ(t.GetSQLPrincipal(), inicial);

  // Cancel: nothing changes, not even the memory.
  const QString antes = Sql(t.Q_Notas);
  NoFiltro([](TF_FiltroGlobal& f) {
    f.SpeedButton1->click();
    f.B_Cancela->click();
  });
  t.B_Filtro->click();
  EXPECT_EQ(Sql(t.Q_Notas), antes);
  // The memory still holds the value of the second filter, the last one confirmed with OK.
  EXPECT_TRUE(t.GetCriterioFiltro().contains("100000"));

  // Showing the screen again keeps the initial statement.
  t.hide();
  t.show();
  // The query holds the wrapped, filtered statement at this point, so reading the initial
  // statement again on show would give a different text.
  EXPECT_EQ(t.GetSQLPrincipal(), inicial);
}

// OK without a change leaves the list alone: same statement (the criterion's own line breaks
// included), same current row, nothing run again.
TEST_F(EntryGridTest, FilterOkWithoutChangesKeepsTheCurrentRow) {
  TF_ListaNotas& t = Abre();
  // Starts at zero after Abre has already opened the query, so only reopenings are counted.
  int aberturas = 0;
  // Replaces the hook set in the constructor, hence the repeated display format.
  t.Q_Notas->AfterOpen = [&](db::Query& q) {
    ++aberturas;
    q.FieldByName("VALOR_TOTAL").SetDisplayFormat("#,##0.00");
  };
  auto okSemMudar = [&] {
    NoFiltro([](TF_FiltroGlobal& f) { f.B_OK->click(); });
    t.B_Filtro->click();
  };
  // Unfiltered: the dialog's bare statement is the same list.
  t.Q_Notas->SetRecNo(4);
  okSemMudar();
  EXPECT_EQ(t.Q_Notas->RecNo(), 4);
  // A rerun would show in both checks: this count would rise and the current row would go back to
  // 1, as it does at the end of the test.
  EXPECT_EQ(aberturas, 0);

  NoFiltro([](TF_FiltroGlobal& f) {
    // The line break is deliberate: if it were altered on its way through the dialog and back, the
    // statement would look changed and run again.
    f.MemoWhere->SetText("\"VALOR_TOTAL\" > 100\nAND \"NOTA_SAIDA\" > 0");
    Seleciona(f.ListFieldOrder, "NOTA_SAIDA");
    f.B_adiciona->click();
    f.B_OK->click();
  });
  t.B_Filtro->click();
  ASSERT_EQ(aberturas, 1);
  // Row 5 must exist and not be the last one, so that staying on it means something.
  ASSERT_GT(t.Q_Notas->RecordCount(), 5);
  t.Q_Notas->SetRecNo(5);
  const QString filtrado = Sql(t.Q_Notas);
  okSemMudar();
  EXPECT_EQ(t.Q_Notas->RecNo(), 5);
  EXPECT_EQ(aberturas, 1);
  EXPECT_EQ(Sql(t.Q_Notas), filtrado);
  EXPECT_EQ(t.GetCriterioFiltro(), "\"VALOR_TOTAL\" > 100\nAND \"NOTA_SAIDA\" > 0");

  // A real change still runs.
  NoFiltro([](TF_FiltroGlobal& f) {
    f.SpeedButton1->click();
    f.B_OK->click();
  });
  t.B_Filtro->click();
  EXPECT_EQ(aberturas, 2);
  // The real rerun moves the current row from 5 back to 1.
  EXPECT_EQ(t.Q_Notas->RecNo(), 1);
}

TEST_F(EntryGridTest, ApplyFilterFromCodeAndItsFailure) {
  TF_ListaNotas& t = Abre();
  t.AplicaFiltro("VALOR_TOTAL < 500");
  // A filter applied from code is kept apart from the dialog's criterion, so the two can be
  // combined later.
  EXPECT_EQ(t.ULTIMA_CONDICAO_EXTRA, "VALOR_TOTAL < 500");
  EXPECT_EQ(t.Q_Notas->RecordCount(),
            Scalar("SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA WHERE VALOR_TOTAL < 500"));
  EXPECT_TRUE(t.L_Status->Caption().startsWith("Filtro: VALOR_TOTAL menor que 500"));
  // The filter button keeps the extra condition.
  NoFiltro([](TF_FiltroGlobal& f) {
    EXPECT_EQ(f.CONDICAO_EXTRA, "VALOR_TOTAL < 500");
    f.MemoWhere->SetText("NOTA_SAIDA > 0");
    f.B_OK->click();
  });
  t.B_Filtro->click();
  // Each part gets its own parentheses, so an OR inside one of them could not swallow the other.
  EXPECT_TRUE(Sql(t.Q_Notas).contains("where (NOTA_SAIDA > 0) AND (VALOR_TOTAL < 500)"));

  // A condition the server rejects: the message, and the screen as it was.
  const QString antes = Sql(t.Q_Notas);
  const int linhas = t.Q_Notas->RecordCount();
  dialogs.AnswerMessage(ui::IDOK);
  // The message was queued just before, since it appears during this call.
  ui::Run(&t, [&] { t.AplicaFiltro("COLUNA_INEXISTENTE = 1"); });
  EXPECT_TRUE(dialogs.ShownDialogs().back().text.startsWith("Erro no filtro!"));
  EXPECT_EQ(Sql(t.Q_Notas), antes);
  EXPECT_TRUE(t.Q_Notas->Active());
  EXPECT_EQ(t.Q_Notas->RecordCount(), linhas);
  // The rejected condition must not replace the remembered one, or the next filter would fail
  // again.
  EXPECT_EQ(t.ULTIMA_CONDICAO_EXTRA, "VALOR_TOTAL < 500");
  EXPECT_EQ(ui::Application::Instance().CursorDepth(), 0);
}

TEST_F(EntryGridTest, TitleClicksSortOnceWrappedAndAlternate) {
  TF_ListaNotas& t = Abre();
  const QString inicial = t.GetSQLPrincipal();
  // Moves the current row to the top as a side effect.
  auto primeira = [&](const char* campo) {
    t.Q_Notas->First();
    return t.Q_Notas->FieldByName(campo).AsFloat();
  };
  const double menor = Valor("SELECT MIN(NOTA_SAIDA) FROM VORNA_MAT.NOTA_SAIDA");
  const double maior = Valor("SELECT MAX(NOTA_SAIDA) FROM VORNA_MAT.NOTA_SAIDA");

  // Calls the handler directly with the column's index instead of simulating a mouse click.
  t.DBGrid1->OnTitleClick(t.DBGrid1, 0);  // Nota
  // Compared in full because the markers matter: the trailing ASC or DESC comment and the ORDER BY
  // comment are part of the text that later clicks rewrite.
  EXPECT_EQ(Sql(t.Q_Notas), "SELECT * FROM (" + inicial +
                                ") X\r\n/* Clausula ORDER BY */\r\nORDER BY \"NOTA_SAIDA\" ASC /* "
                                "ORDER ASC */\r\n");
  EXPECT_EQ(primeira("NOTA_SAIDA"), menor);
  EXPECT_EQ(t.ULTIMO_ORDER_BY_Filtro, "\"NOTA_SAIDA\"");

  t.DBGrid1->OnTitleClick(t.DBGrid1, 0);
  EXPECT_TRUE(Sql(t.Q_Notas).endsWith("ORDER BY \"NOTA_SAIDA\" DESC /* ORDER DESC */\r\n"));
  // The second click changes the ordering inside the existing wrapper instead of adding another.
  EXPECT_EQ(Sql(t.Q_Notas).count("SELECT * FROM ("), 1);
  EXPECT_EQ(primeira("NOTA_SAIDA"), maior);
  EXPECT_TRUE(t.L_Status->Caption().contains("ordem: NOTA_SAIDA (decrescente)"));

  t.DBGrid1->OnTitleClick(t.DBGrid1, 0);
  EXPECT_TRUE(Sql(t.Q_Notas).endsWith("ORDER BY \"NOTA_SAIDA\" ASC /* ORDER ASC */\r\n"));

  // The last direction was ASC, so a toggle carried over from the other column would give DESC
  // here.
  t.DBGrid1->OnTitleClick(t.DBGrid1, 3);  // another title starts ascending
  EXPECT_TRUE(Sql(t.Q_Notas).endsWith("ORDER BY \"VALOR_TOTAL\" ASC /* ORDER ASC */\r\n"));
  EXPECT_EQ(Sql(t.Q_Notas).count("SELECT * FROM ("), 1);
  EXPECT_DOUBLE_EQ(primeira("VALOR_TOTAL"),
                   Valor("SELECT MIN(VALOR_TOTAL) FROM VORNA_MAT.NOTA_SAIDA"));
  EXPECT_EQ(t.ULTIMO_ORDER_BY_Filtro, "\"VALOR_TOTAL\"");

  // A filter afterwards starts from the initial statement with the sort column as ordering.
  NoFiltro([](TF_FiltroGlobal& f) {
    EXPECT_EQ(f.ListFieldOrderSelect->Items(), QStringList({"VALOR_TOTAL"}));
    f.B_OK->click();
  });
  t.B_Filtro->click();
  // The filter writes its own form, with a space after the parenthesis and an unquoted lower-case
  // ordering, unlike the title click.
  EXPECT_EQ(Sql(t.Q_Notas),
            "SELECT * FROM ( " + inicial + ") X/* Clausula ORDER BY */ order by VALOR_TOTAL\r\n");
  // And a title click on the filtered statement replaces only its ordering.
  t.DBGrid1->OnTitleClick(t.DBGrid1, 0);
  // The pattern has no space after the parenthesis, so it counts wrappers written by the filter as
  // well as by a title click.
  EXPECT_EQ(Sql(t.Q_Notas).count("SELECT * FROM ("), 1);
  EXPECT_TRUE(Sql(t.Q_Notas).endsWith("ORDER BY \"NOTA_SAIDA\" ASC /* ORDER ASC */\r\n"));
  EXPECT_EQ(ui::Application::Instance().CursorDepth(), 0);
}

// Printing: the menu item prints although the button is disabled; every kind of grid gives a
// listing with its title, captions and data.
TEST_F(EntryGridTest, PrintsEveryKindOfGridToPdf) {
  const QString dir = vorna::test_support::ScreenshotDir();
  for (Tipo tipo : {Tipo::Classica, Tipo::Tabela, Tipo::Bandas}) {
    const QString pdf = dir + QString("/entrygrid_listagem_%1.pdf").arg(static_cast<int>(tipo));
    // A file left by an earlier run could otherwise satisfy the text checks.
    QFile::remove(pdf);
    int previews = 0;
    // The handler refers to this round's locals, so each round installs its own.
    report::SetPreviewHandler([&](report::PreviewWindow& w) {
      ++previews;
      report::WritePdf(w.GetDocument(), pdf.toStdString());
    });
    TF_ListaNotas& t = Abre(tipo);
    ASSERT_FALSE(t.B_Print->Enabled());
    t.Imprime1->Click();
    ASSERT_EQ(previews, 1) << static_cast<int>(tipo);
    // The final dash sends the text to standard output, where Tool picks it up.
    const QString texto = Tool("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(texto.contains("Listagem Notas de Saída")) << texto.left(400).toStdString();
    EXPECT_TRUE(texto.contains("Cliente"));
    EXPECT_TRUE(texto.contains("Valor Total"));
    t.Q_Notas->First();
    // Only the first 20 characters are looked for, so a long name cut or wrapped by its column
    // still matches.
    EXPECT_TRUE(texto.contains(
        QString::fromStdString(t.Q_Notas->FieldByName("RAZAO_SOCIAL").AsString()).left(20)));
  }
  // Nothing to print: nothing happens.
  int previews = 0;
  report::SetPreviewHandler([&](report::PreviewWindow&) { ++previews; });
  TF_ListaNotas& t = Abre();
  // Grid is the only grid pointer set for Classica, so clearing it leaves the screen without a
  // grid to print.
  t.Grid = nullptr;
  t.B_Print->Click();
  EXPECT_EQ(previews, 0);
}

TEST_F(EntryGridTest, RefreshesTheCurrentRowFromTheDatabase) {
  TF_ListaNotas& t = Abre();
  auto* update = new db::UpdateSQL(&t);
  // Deliberately has no WHERE: if a refresh sent this to the server, every invoice would get the
  // same amount, and the count of 1 below would fail.
  update->ModifySQL().SetText("UPDATE VORNA_MAT.NOTA_SAIDA SET VALOR_TOTAL = :VALOR_TOTAL");
  t.Q_Notas->Close();
  t.Q_Notas->SetCachedUpdates(true);
  t.Q_Notas->SetUpdateObject(update);
  t.Q_Notas->Open();
  t.Q_Notas->SetRecNo(3);
  const auto chave = t.Q_Notas->FieldByName("SEQUENCIAL_NOTA_SAIDA").AsLargeInt();
  // Changed behind the screen's back; the loaded row keeps the old amount until the refresh.
  Exec("UPDATE VORNA_MAT.NOTA_SAIDA SET VALOR_TOTAL = 4321.5 WHERE SEQUENCIAL_NOTA_SAIDA = " +
       std::to_string(chave));
  t.AtualizaValueFields("SEQUENCIAL_NOTA_SAIDA");
  EXPECT_EQ(t.Q_Notas->RecNo(), 3);
  EXPECT_DOUBLE_EQ(t.Q_Notas->FieldByName("VALOR_TOTAL").AsFloat(), 4321.5);
  // The refreshed value must not be left as a pending change, or a later save would write it back.
  EXPECT_FALSE(t.Q_Notas->UpdatesPending());
  EXPECT_EQ(update->ModifySQL().Text(),
            "UPDATE VORNA_MAT.NOTA_SAIDA SET VALOR_TOTAL = :VALOR_TOTAL\r\n");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA WHERE VALOR_TOTAL = 4321.5"), 1);

  // A key that finds no row leaves the row alone.
  Exec("UPDATE VORNA_MAT.NOTA_SAIDA SET SEQUENCIAL_NOTA_SAIDA = -1 WHERE SEQUENCIAL_NOTA_SAIDA = " +
       std::to_string(chave));
  // The database now holds 1 under key -1 while the screen still has the old key and 4321.5, so
  // the lookup finds nothing and the old amount must remain.
  Exec("UPDATE VORNA_MAT.NOTA_SAIDA SET VALOR_TOTAL = 1 WHERE SEQUENCIAL_NOTA_SAIDA = -1");
  t.AtualizaValueFields("SEQUENCIAL_NOTA_SAIDA");
  EXPECT_DOUBLE_EQ(t.Q_Notas->FieldByName("VALOR_TOTAL").AsFloat(), 4321.5);

  // A change of the user's still waiting is never marked saved by a refresh.
  t.Q_Notas->SetRecNo(1);
  t.Q_Notas->Edit();
  t.Q_Notas->FieldByName("RAZAO_SOCIAL").SetAsString("ALTERADO");
  t.Q_Notas->Post();
  EXPECT_THROW(t.AtualizaValueFields("SEQUENCIAL_NOTA_SAIDA"), db::EDatabaseError);
  // The refusal must leave the edit waiting, so the user can still save it.
  EXPECT_TRUE(t.Q_Notas->UpdatesPending());
  EXPECT_EQ(ui::Application::Instance().CursorDepth(), 0);
}

// The refresh binds the initial statement's parameters by name: a name the current statement
// lacks stays NULL, whatever its position among the others.
TEST_F(EntryGridTest, RefreshBindsTheInitialParametersByName) {
  const QString base = QString::fromUtf8(kSqlNotas);
  // An unbound pNota is NULL, so NVL yields the invoice's own number and the condition is true for
  // each row. If pEmpresa's 0 landed in it by position, only an invoice numbered 0 would match and
  // the refresh would find no row.
  const char* const casos[] = {
      "\n   AND NVL(:pNota, N.NOTA_SAIDA) = N.NOTA_SAIDA",  // a name the current one lacks
      "\n   AND NVL(:pNota, N.NOTA_SAIDA) = N.NOTA_SAIDA + 0 * :pEmpresa",  // and a repeat
  };
  for (const char* extra : casos) {
    SCOPED_TRACE(extra);
    // Two conditions in two positions give four runs, each on a new screen because
    // SQL_INICIAL_Filtro is overwritten.
    for (const bool depois : {false, true}) {
      TF_ListaNotas& t = Abre();
      auto* update = new db::UpdateSQL(&t);
      update->ModifySQL().SetText("UPDATE VORNA_MAT.NOTA_SAIDA SET VALOR_TOTAL = :VALOR_TOTAL");
      t.Q_Notas->Close();
      t.Q_Notas->SetCachedUpdates(true);
      t.Q_Notas->SetUpdateObject(update);
      t.Q_Notas->Open();
      // The missing parameter first, or after the one the current statement has.
      t.SQL_INICIAL_Filtro =
          depois ? QString(base).replace(">= :pEmpresa", ">= :pEmpresa" + QString(extra))
                 : QString(base).replace(" WHERE ", QString(" WHERE 1 = 1") + extra + "\n   AND ");
      t.Q_Notas->SetRecNo(2);
      const auto chave = t.Q_Notas->FieldByName("SEQUENCIAL_NOTA_SAIDA").AsLargeInt();
      Exec("UPDATE VORNA_MAT.NOTA_SAIDA SET VALOR_TOTAL = 1234.5 WHERE SEQUENCIAL_NOTA_SAIDA = " +
           std::to_string(chave));
      t.AtualizaValueFields("SEQUENCIAL_NOTA_SAIDA");
      EXPECT_EQ(t.Q_Notas->RecNo(), 2);
      // The new amount can only arrive if the altered initial statement found the row.
      EXPECT_DOUBLE_EQ(t.Q_Notas->FieldByName("VALOR_TOTAL").AsFloat(), 1234.5)
          << t.SQL_INICIAL_Filtro.toStdString();
      EXPECT_FALSE(t.Q_Notas->UpdatesPending());
    }
  }
}

// edNota is created right after edCliente in the same panel, which makes it the next control in
// Qt's default tab order.
TEST_F(EntryGridTest, EnterMovesToTheNextControl) {
  TF_ListaNotas& t = Abre();
  ShowActive(&t);
  t.edCliente->setFocus();
  QTest::keyClick(t.edCliente, Qt::Key_Return);
  EXPECT_EQ(t.focusWidget(), t.edNota);
  EXPECT_EQ(t.edCliente->Text(), "");
}

}  // namespace
}  // namespace vorna::module
