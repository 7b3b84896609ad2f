// TDataModule_Library: the module's data module. This file holds its database half: the
// database component Database1 under the alias "Data_Base", its after-connect handler (role,
// national-language settings and company of a connection the module opens itself) and
// SetEmpresa. Attached to the host's connection, nothing here runs on connecting.
#pragma once

#include <QObject>

#include "platform/db/database.h"

namespace vorna::module {

class TDataModule_Library : public QObject {
  Q_OBJECT

 public:
  explicit TDataModule_Library(QObject* owner = nullptr);
  ~TDataModule_Library() override;

  // Alias "Data_Base", driver "ORACLE", session "Default", no login prompt, not connected,
  // after-connect Database1AfterConnect. Owned by the data module.
  db::Database* Database1;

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
