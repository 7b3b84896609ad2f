// The module library through its exports, loaded with dlopen: DBSync's parameter rows and
// language, errors that reach the host, the clock check of the modal query opening, the
// features not in this build, LibExit, and which symbols the library shows.
#include <QApplication>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/db/session.h"
#include "tests/bridge/module_fixture.h"

namespace vorna::bridge_testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kTelaConsulta = "janela F_Consulta_Nota_Saida|Consulta Notas Fiscais|";
constexpr const char* kClockWarning =
    "mensagem 48|Aviso|Data/hora do servidor é muito diferente do computador local.";

class DBSyncTest : public ModuleTest {};

TEST_F(DBSyncTest, NoRowsGiveAnEmptyListAndPortuguese) {
  EXPECT_EQ(Sync(), "");
  EXPECT_THAT(Estado(), ElementsAre("estado: conectado", "idioma: 1"));
}

TEST_F(DBSyncTest, RowsBecomeTheParameterListAndAreDeleted) {
  Row("*BDE*SERVER NAME", "/segredo/banco.db", 1);
  Row("*BDE*LANGUAGE", "3", 2);
  Row("*BDE*A*BDE*B", "x", 3);
  Row("*BDE*DEFAULT COMPANY", "12", 4);
  Row("OUTRO*BDE*", "fica", 5);      // not a parameter row: the marker must lead
  Row("*bde*MINUSCULO", "fica", 6);  // the marker is matched with its case
  EXPECT_EQ(Sync(), "");
  EXPECT_THAT(Estado(), ElementsAre("estado: conectado", "idioma: 3", "parametro: SERVER NAME",
                                    "parametro: LANGUAGE=3", "parametro: AB",
                                    "parametro: DEFAULT COMPANY=12"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VORNA.VORNA_SESSION WHERE NAME LIKE '*BDE*%'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VORNA.VORNA_SESSION"), 2);

  // The rows were used once: a second DBSync empties the list and falls back to language 1.
  EXPECT_EQ(Sync(), "");
  EXPECT_THAT(Estado(), ElementsAre("estado: conectado", "idioma: 1"));
}

TEST_F(DBSyncTest, LanguageValues) {
  const std::array<std::pair<const char*, const char*>, 7> cases = {{
      {"2", "idioma: 2"},
      {"x", "idioma: 1"},
      {"", "idioma: 1"},
      {"3.0", "idioma: 1"},
      {" 3", "idioma: 3"},
      {"$3", "idioma: 3"},
      {"99999999999", "idioma: 1"},
  }};
  for (const auto& [value, expected] : cases) {
    Row("*BDE*language", value, 1);  // names compared without regard to case
    EXPECT_EQ(Sync(), "");
    EXPECT_EQ(Estado().at(1), expected) << "LANGUAGE=" << value;
  }
}

TEST_F(DBSyncTest, ForeignSessionHandleFailsAndEarlierStepsStay) {
  EXPECT_EQ(Sync(), "");
  EXPECT_EQ(Estado().at(0), "estado: conectado");

  auto other_conn = module::testing_support::OpenDemo(module::testing_support::DemoDbPath());
  db::Session other("Outra");
  db::Database foreign(nullptr, &other);
  foreign.SetHandle(other_conn.get());
  Row("*BDE*LANGUAGE", "2", 1);

  EXPECT_EQ(Sync(other_conn.get()), "Database handle owned by a different session");
  // The database was closed (step 4) and the rows were not read.
  EXPECT_EQ(Estado().at(0), "estado: carregado");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VORNA.VORNA_SESSION WHERE NAME LIKE '*BDE*%'"), 1);
  // The error dialog is the exception event (step 2): an error now goes to it, and its
  // translation query finds no connection.
  const char* argv[] = {"erro", "--mensagem", "Falha qualquer"};
  EXPECT_EQ(ferramenta(3, argv), 0) << ultimo_erro();
  const auto shown = Janelas();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_THAT(shown[0], HasSubstr("mensagem 16|Erro|"));
  EXPECT_THAT(shown[0], HasSubstr("SERVER NAME"));

  // The next DBSync with the host's own handle attaches again.
  EXPECT_EQ(Sync(), "");
  EXPECT_EQ(Estado().at(1), "idioma: 2");
}

// Nothing of the tests is in the shipped library: no caller can pin its clock.
TEST_F(DBSyncTest, ShippedLibraryHasNoClockHook) {
  EXPECT_EQ(dlsym(lib_, "vorna_teste_relogio_local"), nullptr);
  EXPECT_EQ(relogio, nullptr);
}

TEST_F(DBSyncTest, NullHandleIsRefused) { EXPECT_THAT(Sync(nullptr), HasSubstr("conexão nula")); }

class ConsultaTest : public ModuleTest {
 protected:
  const char* ModulePath() const override { return VORNA_MODULE_TEST_PATH; }

  // Both clocks stand still at the same whole second; the server runs `offset` seconds ahead.
  void Clocks(double offset_seconds) {
    const core::DateTime now = core::DateTime::FromParts({2026, 6, 15, 10, 0, 0, 0});
    core::Clock::Set([now] { return now; });  // the database's (host side) clock
    ASSERT_NE(relogio, nullptr);
    relogio(now.Value());  // the module's local clock
    conn_->Execute("BEGIN VORNA.SET_RELOGIO_SERVIDOR(:S); END;",
                   {{"S", core::Variant(offset_seconds)}});
  }
};

TEST_F(ConsultaTest, ModalClockCheckAtThreeHours) {
  ASSERT_EQ(Sync(), "");
  struct Case {
    double offset;
    bool passes;
  };
  const Case cases[] = {{10800, true}, {10801, false}, {-10800, true}, {-10801, false}, {0, true}};
  for (const Case& c : cases) {
    respostas(1);  // a fresh record
    Clocks(c.offset);
    consulta(nullptr, 1);
    EXPECT_EQ(std::string(ultimo_erro()), "");
    if (c.passes)
      EXPECT_THAT(Janelas(), ElementsAre(kTelaConsulta)) << c.offset;
    else
      EXPECT_THAT(Janelas(), ElementsAre(kClockWarning)) << c.offset;
  }
}

// The module's query screen among the windows of the process (the module shares the host's
// QApplication).
QWidget* TelaConsulta() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "F_Consulta_Nota_Saida") return w;
  return nullptr;
}

TEST_F(ConsultaTest, ModalScreenIsFreedAfterwards) {
  ASSERT_EQ(Sync(), "");
  Clocks(0);
  consulta(nullptr, 1);
  EXPECT_EQ(std::string(ultimo_erro()), "");
  EXPECT_THAT(Janelas(), ElementsAre(kTelaConsulta));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TelaConsulta(), nullptr);
}

TEST_F(ConsultaTest, NonModalMakesNoClockCheckAndOutlivesTheExport) {
  ASSERT_EQ(Sync(), "");
  Clocks(86400);
  consulta(nullptr, 0x100);  // a Boolean is its low byte: false
  EXPECT_EQ(std::string(ultimo_erro()), "");
  EXPECT_TRUE(Janelas().empty());
  QWidget* tela = TelaConsulta();
  ASSERT_NE(tela, nullptr);
  EXPECT_TRUE(tela->isVisible());
  QCoreApplication::processEvents();
  EXPECT_EQ(TelaConsulta(), tela);
  // LibExit takes it down with the module.
  lib_exit();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TelaConsulta(), nullptr);
}

TEST_F(ConsultaTest, DatabaseErrorsReachTheErrorDialog) {
  ASSERT_EQ(Sync(), "");
  Clocks(0);
  conn_->Execute("DROP TABLE VORNA_VEN.CATEGORIA_PEDIDO");
  consulta(nullptr, 1);
  EXPECT_EQ(std::string(ultimo_erro()), "");
  // The first opening fails inside the screen's showing: the error dialog, then the screen.
  EXPECT_THAT(Janelas(), ElementsAre(HasSubstr("janela F_Erro|"), kTelaConsulta));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TelaConsulta(), nullptr);
}

TEST_F(ConsultaTest, BeforeDBSyncTheErrorIsShownPlainly) {
  consulta(nullptr, 0);
  const auto shown = Janelas();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_THAT(shown[0], HasSubstr("mensagem 16|Erro|"));
}

TEST_F(ModuleTest, MirrorExportsReachTheirLayouts) {
  ASSERT_EQ(Sync(), "");
  // Each layout runs and finds no form behind the address: the error dialog shows it once
  // and the export reports it as failed.
  for (const char* name :
       {"ex_impressao_nota_espelho_calvero", "ex_impressao_nota_espelho_brastelune",
        "ex_impressaonotaespelhotuplo", "ex_impressao_nota_espelho_orvinata",
        "ex_impressao_nota_espelho_selmuro"}) {
    respostas(1);
    auto fn = reinterpret_cast<VornaEspelhoProc>(dlsym(lib_, name));
    ASSERT_NE(fn, nullptr) << name;
    void* none = nullptr;
    fn(&none);
    EXPECT_EQ(std::string(ultimo_erro()), "Formulário do espelho não informado.") << name;
    EXPECT_THAT(
        Janelas(),
        ElementsAre(std::string("janela F_Erro|Mensagem|Formulário do espelho não informado.")))
        << name;
  }
}

TEST_F(ModuleTest, ToolRaisesIntoTheErrorDialogAndTheAccountingViewer) {
  ASSERT_EQ(Sync(), "");
  const char* plain[] = {"erro", "--mensagem",
                         "ORA-00001: unique constraint (VORNA_VEN.XPK_ALGO) violated"};
  EXPECT_EQ(ferramenta(3, plain), 0);
  const char* ctb[] = {"erro", "--mensagem", "ORA-20001: CTB_ONLINE falha na contabilização"};
  EXPECT_EQ(ferramenta(3, ctb), 0);
  EXPECT_THAT(Janelas(),
              ElementsAre("janela F_Erro|Mensagem|Já existe um registro com estas informações.\\n"
                          "Verifique os dados digitados; o registro não foi gravado.",
                          HasSubstr("janela F_ProcessarContabilizacaoInconsistencia|")));
  // The accounting path cleared what it showed.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);

  const char* usage[] = {"erro"};
  EXPECT_EQ(ferramenta(1, usage), 2);
  EXPECT_THAT(ultimo_erro(), HasSubstr("uso: erro --mensagem"));
  const char* report[] = {"relatorio", "balancete", "--saida", "x.pdf"};
  EXPECT_EQ(ferramenta(4, report), 2);
  EXPECT_THAT(ultimo_erro(), HasSubstr("relatório desconhecido: balancete"));
}

TEST_F(ModuleTest, LibExitTwiceAndNothingAfterIt) {
  ASSERT_EQ(Sync(), "");
  lib_exit();
  EXPECT_EQ(std::string(ultimo_erro()), "");
  EXPECT_EQ(Estado().at(0), "estado: liberado");
  lib_exit();
  EXPECT_EQ(std::string(ultimo_erro()), "");
  EXPECT_THAT(Sync(), HasSubstr("já foi liberado"));
  consulta(nullptr, 1);
  EXPECT_THAT(ultimo_erro(), HasSubstr("já foi liberado"));
  // The host's connection outlives the module's hold on it.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DUAL"), 1);
}

TEST_F(ModuleTest, OnlyTheContractIsExported) {
  FILE* nm = popen(("nm -D --defined-only " + std::string(VORNA_MODULE_PATH)).c_str(), "r");
  ASSERT_NE(nm, nullptr);
  std::vector<std::string> names;
  std::array<char, 512> line{};
  while (fgets(line.data(), line.size(), nm)) {
    std::string l(line.data());
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    const std::size_t sp = l.rfind(' ');
    names.push_back(sp == std::string::npos ? l : l.substr(sp + 1));
  }
  if (pclose(nm) != 0 && names.empty()) GTEST_SKIP() << "nm is not available";
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = {"DBSync",
                                       "LibExit",
                                       "ex_consulta_nota_saida",
                                       "ex_impressao_nota_espelho_brastelune",
                                       "ex_impressao_nota_espelho_calvero",
                                       "ex_impressao_nota_espelho_orvinata",
                                       "ex_impressao_nota_espelho_selmuro",
                                       "ex_impressaonotaespelhotuplo",
                                       "vorna_detalhe_nota",
                                       "vorna_ferramenta",
                                       "vorna_ferramenta_saida",
                                       "vorna_impressao_nota",
                                       "vorna_janelas_registradas",
                                       "vorna_respostas_automaticas",
                                       "vorna_soap",
                                       "vorna_soap_saida",
                                       "vorna_ultimo_erro"};
  // Sanitizer builds add their own entry points; only ours are checked by name.
  std::vector<std::string> ours;
  for (const std::string& n : names)
    if (n.rfind("__", 0) != 0 && n.rfind("_ZNSt", 0) != 0 && n.rfind("_init", 0) != 0 && n.rfind("_fini", 0) != 0 &&
        n.rfind("_edata", 0) != 0 && n.rfind("_end", 0) != 0 && n != "__bss_start")
      ours.push_back(n);
  EXPECT_EQ(ours, expected);
}

}  // namespace
}  // namespace vorna::bridge_testing
