// TDataModule_Library: language dispatcher, database component, grid localizer and session
// context.
#include "module/session/U_Datamodule_Library.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "module/session/U_Datamodule_Library_sql.h"
#include "module/session/role_password.h"
#include "module/session/texto.h"
#include "platform/core/format.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"

namespace vorna::module {

namespace {

// Runs `sql` with `empresa` bound as a float on a query of its own.
void ExecutaSetEmpresa(double empresa) {
  db::Query q;
  q.SetDatabaseName("Data_Base");
  q.SQL().Add(kSqlDefineEmpresa);
  q.ParamByName("empresa").SetAsFloat(empresa);
  q.ExecSQL();
}

// QPointer turns null by itself when the object it points to is destroyed, so Current never
// returns a pointer to a deleted data module.
QPointer<TDataModule_Library>& Newest() {
  static QPointer<TDataModule_Library> newest;
  return newest;
}

}  // namespace

TDataModule_Library* TDataModule_Library::Current() { return Newest().data(); }

TDataModule_Library::TDataModule_Library(QObject* owner) : QObject(owner) {
  // Set before the components are created, so code that runs during construction already finds
  // this module through Current.
  Newest() = this;
  setObjectName("DataModule_Library");
  siLangDispatcher_Main = new lang::LangDispatcher(this, "siLangDispatcher_Main");
  siLangDispatcher_Main->SetLangNames({"Portuguese", "Spanish", "English"});
  siLangDispatcher_Main->SetActiveLanguage(1);

  Database1 = new db::Database(this);
  Database1->setObjectName("Database1");
  Database1->SetDatabaseName("Data_Base");
  Database1->SetDriverName("ORACLE");
  Database1->SetLoginPrompt(false);
  Database1->AfterConnect = [this](db::Database& sender) { Database1AfterConnect(sender); };

  cxLocalizer = new lang::GridLocalizer(this, "cxLocalizer");

  // Comes last because DataModuleCreate uses cxLocalizer, which must exist by then.
  ui::Application::Instance().Run(this, [this] { DataModuleCreate(this); });
}

QString TDataModule_Library::TraducaoGridPath() {
  const QString exe = ui::Application::Instance().ExeName();
  if (exe.isEmpty()) return {};
  return QFileInfo(exe).absoluteDir().filePath(QStringLiteral("traducaodevexpress.ini"));
}

void TDataModule_Library::DataModuleCreate(QObject*) {
  const QString path = TraducaoGridPath();
  // A missing file is a normal case: the localizer stays inactive and no error is raised.
  if (path.isEmpty() || !QFileInfo::exists(path)) return;
  cxLocalizer->LoadFromFile(path);
  // The language is chosen after loading and before activation, so the localizer becomes active
  // with its texts and language already in place.
  cxLocalizer->SetLanguageIndex(1);
  cxLocalizer->SetActive(true);
}

TDataModule_Library::~TDataModule_Library() {
  // Lets go of an adopted handle without closing it before the children go.
  Database1->Close();
}

void TDataModule_Library::Database1AfterConnect(db::Database& Sender) {
  // One query object serves the three statements in turn. Add appends a line, so the text must be
  // cleared between them or each statement would be joined to the one before.
  db::Query q;
  q.SetDatabaseName("Data_Base");

  const std::string senha = SenhaPapelVorna();
  // The password becomes part of the statement text instead of a bound parameter. SenhaPapelVorna
  // admits only letters, digits, '_', '$' and '#', so no space or quote can change the statement's
  // shape.
  q.SQL().Add("SET ROLE VORNA_USER IDENTIFIED BY " + senha);
  try {
    q.ExecSQL();
  } catch (const sql::OracleError& e) {
    // Oracle errors have their own handler so that the error code survives; the general handler
    // below keeps only the text. Both clear the statement and mask the password in the message
    // before throwing a new exception.
    q.SQL().Clear();
    throw sql::OracleError(e.code(), SubstituiTexto(e.what(), senha, "********"));
  } catch (const std::exception& e) {
    q.SQL().Clear();
    throw core::Exception(SubstituiTexto(e.what(), senha, "********"));
  }
  // Clears the statement on success too, so the password does not stay in the query's text while
  // the next statements run.
  q.SQL().Clear();

  q.SQL().Add(kSqlParametrosNls);
  q.ExecSQL();

  double empresa = 1;
  // Assigned again on failure, so the result does not depend on what a failed conversion leaves in
  // `empresa`. A parameter "7" selects company 7; "abc" or a missing one selects company 1.
  if (!core::TryStrToFloat(Sender.Params().Values("DEFAULT COMPANY"), empresa)) empresa = 1;
  q.SQL().Clear();
  q.SQL().Add(kSqlDefineEmpresa);
  q.ParamByName("empresa").SetAsFloat(empresa);
  q.ExecSQL();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) { ExecutaSetEmpresa(codigo_empresa); }

}  // namespace vorna::module
