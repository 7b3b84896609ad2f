// DBSync: attaches the data module's Database1 to the host's connection and takes the host's
// parameter rows as its parameter list.
#pragma once

#include <string>

namespace vorna::sql {
class Connection;
}

namespace vorna::module::bridge {

// The ten steps on the global data module's Database1: the exception event becomes
// TF_Erro::Translate, data sets and database close, the handle is adopted, the host's
// parameters are read (and deleted), the handle is let go, the parameter list replaced, the
// handle adopted again and the language taken from "LANGUAGE". Errors propagate; the steps
// before a failing one stay done. Throws core::Exception for a null handle.
void DBSync(sql::Connection* handle);

// The host's parameter rows of VORNA.VORNA_SESSION whose NAME begins with "*BDE*", in N_VALUE
// order, as "name=value" lines each followed by CR LF, with every "*BDE*" removed from the
// name; the rows are then deleted. Runs on the alias "Data_Base".
std::string LeParametrosHost();

}  // namespace vorna::module::bridge
