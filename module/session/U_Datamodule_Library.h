// TDataModule_Library: the module's data module. It holds the language dispatcher that the
// translatable forms follow, the database component Database1 under the alias "Data_Base" with
// its after-connect handler (role, national-language settings and company of a connection the
// module opens itself), the grid pack's localizer, and SetEmpresa. Attached to the host's
// connection, nothing here runs on connecting.
#pragma once

#include <QObject>
#include <QString>

#include "platform/db/database.h"
#include "platform/lang/grid_localizer.h"
#include "platform/lang/lang_dispatcher.h"

namespace vorna::module {

class TDataModule_Library : public QObject {
  Q_OBJECT

 public:
  // Creates the components in this order, then runs DataModuleCreate through the application
  // object: an error there is reported by its exception handling and the data module stays.
  explicit TDataModule_Library(QObject* owner = nullptr);
  ~TDataModule_Library() override;

  // The newest data module that still exists, or nullptr: how forms find the language
  // dispatcher they follow.
  static TDataModule_Library* Current();

  // Languages "Portuguese", "Spanish", "English"; language 1 active.
  lang::LangDispatcher* siLangDispatcher_Main;

  // Alias "Data_Base", driver "ORACLE", session "Default", no login prompt, not connected,
  // after-connect Database1AfterConnect. Owned by the data module.
  db::Database* Database1;

  // The grid pack's localizer: inactive until DataModuleCreate finds its file.
  lang::GridLocalizer* cxLocalizer;

  // With "traducaodevexpress.ini" beside the host's executable (Application::ExeName): loads
  // it into cxLocalizer, selects position 1 (clamped) and activates it. Without the file (or
  // without a known executable) the grid pack keeps its built-in texts and nothing is shown.
  // A file that cannot be read or is malformed throws lang::ELocalizerError.
  void DataModuleCreate(QObject* Sender);
  // Where DataModuleCreate looks for the file ("" without a known executable).
  static QString TraducaoGridPath();

  // Runs on the new connection, each as its own execution and in this order: SET ROLE
  // VORNA_USER with the configured password, VORNA.SET_NLS_PARAMETERS, and
  // VORNA.PKG_VORNA.SET_EMPRESA with the "DEFAULT COMPANY" parameter of Sender (1 when missing
  // or not a number). The first failure propagates and stops the rest; a failure of SET ROLE
  // carries a message without the password.
  void Database1AfterConnect(db::Database& Sender);

  // Makes `codigo_empresa` the current company of the database session. Database errors
  // propagate.
  void SetEmpresa(double codigo_empresa);
};

}  // namespace vorna::module
