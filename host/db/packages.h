// The demo database's server-side routines: the packages and functions that the
// host and the module call from their statements, implemented in C++ and registered
// on a connection of the Oracle front end, plus the SET ROLE handler.
//
// Routines (full upper-case names):
//   VORNA.PKG_VORNA.SET_EMPRESA(n) / GET_EMPRESA         current company of the session
//   VORNA.PKG_VORNA.SET_USUARIO(s) / GET_USUARIO         database user of the session
//   VORNA.PKG_VORNA.GET_NO_INSERT / _UPDATE / _DELETE    1 = forbidden, NULL = no rights row
//   VORNA.SET_NLS_PARAMETERS                             Brazilian date and number settings
//   VORNA.SET_RELOGIO_SERVIDOR(seconds)                  server clock offset (kept in the db)
//   VORNA.PKG_ERRO.MENSAGEM_ERRO(raw)                    user text of a raw error
//   VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA / ZERA_INCONSISTENCIA
//   VORNA_FIS.PKG_CONTABIL.CONTABILIZA(seq)              online posting; may fail "CTB_ONLINE"
//   VORNA_FIS.ALIQUOTA_ICMS / BASE_ICMS / VALOR_ICMS(seq)
//   VORNA_VEN.CODIGO_NATUREZA / DESCRICAO_NATUREZA(seq)
//   VORNA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO / VALOR_RECEBIDO(seq)
//   VORNA_FIN.PKG_TITULO_RECEBER.DATAS_VENCIMENTO(seq nota)  due dates "DD/MM/YY ..."
// SET ROLE name IDENTIFIED BY password checks the salted hash in VORNA.SENHA_ROLE.
#pragma once

namespace vorna::sql {
class Connection;
}

namespace vorna::hostdb {

// Keys of the connection's session state written by these routines.
inline constexpr const char* kSessionCompany = "EMPRESA";
inline constexpr const char* kSessionUser = "USUARIO";
inline constexpr const char* kSessionRole = "ROLE";
inline constexpr const char* kSessionNlsDateFormat = "NLS_DATE_FORMAT";
inline constexpr const char* kSessionNlsNumericCharacters = "NLS_NUMERIC_CHARACTERS";

// The largest server clock offset, either way: a hundred years in seconds.
inline constexpr double kMaxClockOffsetSeconds = 36525.0 * 86400.0;

// The database user of a session that has not set one.
inline constexpr const char* kDefaultUser = "VORNA";

// Registers every routine and the role handler on conn, and applies the server clock
// offset kept in VORNA.RELOGIO_SERVIDOR when that table exists. Safe to call on an empty
// database (routines that read tables fail with ORA-00942 until the schema exists).
// Throws sql::OracleError when the clock table cannot be read.
// On a PostgreSQL connection the routines are the server's own functions: only the SET ROLE
// handler (checked by VORNA.SET_ROLE_CHECKED) and the stored clock offset are set up, and
// ORA-06508 is thrown when the server lacks the demo database's routines.
void RegisterPackages(sql::Connection& conn);

}  // namespace vorna::hostdb
