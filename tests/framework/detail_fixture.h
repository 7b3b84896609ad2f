// A small editable detail screen over the demo table of units of measure, the caller's query
// with cached updates and an update object, and a fixture on a private copy of the demo
// database (the screen commits its own transactions) with the error dialog as exception event.
#pragma once

#include <QTest>
#include <filesystem>
#include <memory>

#include "host/db/packages.h"
#include "module/errors/U_Erro.h"
#include "module/framework/C_DetailGrid2.h"
#include "module/session/U_Datamodule_Library.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/ui/application.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/std_controls.h"
#include "tests/session/demo_fixture.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::module::testing_support {

// A speed button of another class: the view-only lock leaves it alone.
class TBotaoExtra : public ui::SpeedButton {
  Q_OBJECT

 public:
  using ui::SpeedButton::SpeedButton;
};

// Unit of measure: code (upper-cased when the field is left), description, a note memo and
// the list of units in a classic grid.
class TF_Unidade_Detalhe : public TF_DetailGrid2 {
 public:
  explicit TF_Unidade_Detalhe(QWidget* owner = nullptr) : TF_DetailGrid2(owner) {
    setObjectName("F_Unidade_Detalhe");
    SetCaption("Unidade de Medida");
    SetClientSize(470, 300);
    lbCodigo = new ui::Label(this, "lbCodigo", "Código");
    lbCodigo->move(12, 50);
    edCodigo = new ui::Edit(this, "edCodigo");
    edCodigo->setGeometry(12, 68, 60, 21);
    lbDescricao = new ui::Label(this, "lbDescricao", "Descrição");
    lbDescricao->move(84, 50);
    edDescricao = new ui::Edit(this, "edDescricao");
    edDescricao->setGeometry(84, 68, 250, 21);
    lbObservacao = new ui::Label(this, "lbObservacao", "Observação");
    lbObservacao->move(346, 50);
    mmObservacao = new ui::Memo(this, "mmObservacao");
    mmObservacao->setGeometry(346, 68, 112, 60);
    B_Extra = new TBotaoExtra(ToolBar1, "B_Extra", "E&xtra");
    B_Extra->SetSize(76, 26);
    B_Extra->SetFlat(true);
    DS_Unidade = new db::DataSource(this);
    Grid = new ui::DBGrid(this, "Grid");
    Grid->setGeometry(12, 136, 446, 152);
    Grid->SetColumns(
        {{"CODIGO_UNIDADE_MEDIDA", "Código", ui::Alignment::Left, ui::Alignment::Left, 70},
         {"DESCRICAO", "Descrição", ui::Alignment::Left, ui::Alignment::Left, 300}});
    Grid->SetDataSource(DS_Unidade);

    // Typing goes to the record at once; leaving the code field puts it in capitals.
    QObject::connect(edCodigo, &QLineEdit::textEdited, this,
                     [this](const QString& t) { Escreve("CODIGO_UNIDADE_MEDIDA", t); });
    QObject::connect(edDescricao, &QLineEdit::textEdited, this,
                     [this](const QString& t) { Escreve("DESCRICAO", t); });
    edCodigo->OnExit = [this](QObject*) {
      ++code_exits;
      edCodigo->SetText(edCodigo->Text().toUpper());
      Escreve("CODIGO_UNIDADE_MEDIDA", edCodigo->Text());
    };
  }

  void FormShow(QObject* Sender) override {
    ++shows;
    FirstTabField = edCodigo;
    DS_Unidade->SetDataSet(MainTable);
    if (MainTable && MainTable->Active()) {
      edCodigo->SetText(
          QString::fromStdString(MainTable->FieldByName("CODIGO_UNIDADE_MEDIDA").AsString()));
      edDescricao->SetText(QString::fromStdString(MainTable->FieldByName("DESCRICAO").AsString()));
    }
    TF_DetailGrid2::FormShow(Sender);
  }

  void Escreve(const char* campo, const QString& texto) {
    if (!MainTable || MainTable->State() == db::DataSetState::Browse) return;
    MainTable->FieldByName(campo).SetAsString(texto.toStdString());
  }

  ui::Label* lbCodigo;
  ui::Edit* edCodigo;
  ui::Label* lbDescricao;
  ui::Edit* edDescricao;
  ui::Label* lbObservacao;
  ui::Memo* mmObservacao;
  TBotaoExtra* B_Extra;
  db::DataSource* DS_Unidade;
  ui::DBGrid* Grid;
  int shows = 0;
  int code_exits = 0;
};

class DetailTest : public vorna::testing::UiTest {
 protected:
  static void SetUpTestSuite() { DemoDbPath(); }

  void SetUp() override {
    UiTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = test_support::CopyDemoDatabase(DemoDbPath(), DemoDbPath() + "." + info->name() + ".db");
    conn_ = OpenDemo(path_);
    dm_ = std::make_unique<TDataModule_Library>();
    dm_->Database1->SetHandle(conn_.get());
    erro_ = ui::Application::Instance().CreateForm<TF_Erro>();
    ui::Application::Instance().SetOnException(
        [this](QObject* s, const std::exception& e) { erro_->Translate(s, e); });

    upd_ = std::make_unique<db::UpdateSQL>();
    upd_->InsertSQL().Add(
        "INSERT INTO VORNA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) "
        "VALUES (:CODIGO_UNIDADE_MEDIDA, :DESCRICAO)");
    upd_->ModifySQL().Add(
        "UPDATE VORNA_MAT.UNIDADE_MEDIDA SET CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_MEDIDA, "
        "DESCRICAO = :DESCRICAO WHERE CODIGO_UNIDADE_MEDIDA = :OLD_CODIGO_UNIDADE_MEDIDA");
    upd_->DeleteSQL().Add(
        "DELETE VORNA_MAT.UNIDADE_MEDIDA WHERE CODIGO_UNIDADE_MEDIDA = :OLD_CODIGO_UNIDADE_MEDIDA");
    q_ = std::make_unique<db::Query>();
    q_->SetDatabaseName("Data_Base");
    q_->SQL().Add(
        "SELECT CODIGO_UNIDADE_MEDIDA, DESCRICAO FROM VORNA_MAT.UNIDADE_MEDIDA "
        "ORDER BY CODIGO_UNIDADE_MEDIDA");
    q_->SetCachedUpdates(true);
    q_->SetUpdateObject(upd_.get());
    q_->Open();
    tela_ = ui::Form::Create<TF_Unidade_Detalhe>(nullptr);
  }

  void TearDown() override {
    if (tela_) tela_->Free();
    q_.reset();
    upd_.reset();
    UiTest::TearDown();  // frees the error dialog
    dm_.reset();
    conn_.reset();
    std::filesystem::remove(path_);
  }

  // The table as the database has it, "CODE=DESCRIPTION;..." in code order, read on a
  // connection of its own so that only committed rows count.
  std::string Tabela() {
    auto other = OpenDemo(path_);
    auto st = other->Prepare(
        "SELECT CODIGO_UNIDADE_MEDIDA || '=' || DESCRICAO FROM VORNA_MAT.UNIDADE_MEDIDA "
        "ORDER BY CODIGO_UNIDADE_MEDIDA");
    std::string out;
    while (st->Step()) out += st->Value(0).AsString() + ";";
    return out;
  }

  void Usuario(const char* nome) {
    conn_->SessionState()[hostdb::kSessionUser] = core::Variant(nome);
  }

  // Types into a control that has the focus, as a user would.
  static void Digita(QWidget* w, const QString& texto) {
    w->setFocus();
    QTest::keyClicks(w, texto);
  }

  // Makes a modal screen the active window, as the window system does when it shows one (the
  // offscreen platform does not always activate a window shown again).
  static void Ativa(ui::Form& f) {
    if (f.isActiveWindow()) return;
    QApplication::setActiveWindow(&f);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
  }

  // Replaces the whole text of an edit by typing.
  static void Substitui(QLineEdit* w, const QString& texto) {
    w->setFocus();
    w->selectAll();
    QTest::keyClicks(w, texto);
  }

  static void Tecla(QWidget* w, int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(w, static_cast<Qt::Key>(key), m);
  }

  std::string path_;
  std::shared_ptr<sql::Connection> conn_;
  std::unique_ptr<TDataModule_Library> dm_;
  TF_Erro* erro_ = nullptr;
  std::unique_ptr<db::UpdateSQL> upd_;
  std::unique_ptr<db::Query> q_;
  TF_Unidade_Detalhe* tela_ = nullptr;
};

}  // namespace vorna::module::testing_support
