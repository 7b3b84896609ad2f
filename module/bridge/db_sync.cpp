// DBSync and the reading of the host's parameter rows.
#include "module/bridge/db_sync.h"

#include "module/bridge/active_language.h"
#include "module/bridge/db_sync_sql.h"
#include "module/bridge/module_library.h"
#include "module/session/U_Datamodule_Library.h"
#include "platform/core/errors.h"
#include "platform/lang/lang_dispatcher.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"

namespace vorna::module::bridge {

namespace {

// Attaches the data module's database to the host's connection and carries the host's settings
// over with it. DBSync adopts the handle, LeParametrosHost reads and then deletes the parameter
// rows, and their text, with the marker cut from each name, becomes the database's parameter list,
// from which the language is taken.
std::string RemoveMarker(std::string name) {
  static const std::string kMarker = "*BDE*";
  // Searching on from the erased position also catches adjoining markers: "*BDE**BDE*LANGUAGE"
  // becomes "LANGUAGE".
  for (std::size_t at = name.find(kMarker); at != std::string::npos; at = name.find(kMarker, at))
    name.erase(at, kMarker.size());
  return name;
}

}  // namespace

std::string LeParametrosHost() {
  db::Query q;
  q.SetDatabaseName("Data_Base");
  q.SQL().Add(kSqlParametrosHost);
  q.Open();
  std::string text;
  for (; !q.Eof(); q.Next())
    text += RemoveMarker(q.FieldByName("NAME").AsString()) + "=" +
            q.FieldByName("C_VALUE").AsString() + "\r\n";
  // The deletion comes after the whole read, so an error while reading leaves the rows in place.
  q.Close();
  q.SQL().Clear();
  q.SQL().Add(kSqlApagaParametrosHost);
  q.ExecSQL();
  return text;
}

void DBSync(sql::Connection* handle) {
  // Must come first: after LibExit the data module reference is null, and it is dereferenced
  // below.
  ModuleLibrary::CheckUsable();
  if (!handle) throw core::Exception("DBSync recebeu uma conexão nula do host.");
  GlobalObjects& g = ModuleLibrary::Globals();
  // Qt needs no hidden application window for modal windows and message boxes.
  QPointer<TF_Erro> erro = g.F_Erro;
  ui::Application::Instance().SetOnException([erro](QObject* sender, const std::exception& e) {
    if (!erro) throw core::Exception(e.what());
    erro->Translate(sender, e);
  });
  db::Database* database = g.DataModule_Library->Database1;
  database->CloseDataSets();
  database->Close();
  // A later failure then leaves Loaded and not an Attached from an earlier call.
  ModuleLibrary::SetState(LibraryState::Loaded);
  database->SetHandle(handle);
  const std::string params = LeParametrosHost();
  database->SetHandle(nullptr);
  database->Params().SetText(params);
  database->SetHandle(handle);
  ModuleLibrary::SetState(LibraryState::Attached);
  g.DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(
      LanguageFromText(database->Params().Values("LANGUAGE")));
}

}  // namespace vorna::module::bridge
