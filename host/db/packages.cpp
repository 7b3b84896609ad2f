// Bodies of the demo database's server routines. They read the physical tables
// directly (RawStatement), since they run inside statements of the front end.
#include "host/db/packages.h"

#include <sqlite3.h>

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/db/error_text.h"
#include "host/db/raw_statement.h"
#include "host/db/role_password.h"
#include "platform/core/text.h"
#include "platform/sql/connection.h"
#include "platform/sql/sqlite_handle.h"

namespace vorna::hostdb {

namespace {

using core::Variant;
using sql::Connection;
using sql::OracleError;
using sql::StorageType;
using Args = std::span<const Variant>;

// One inconsistency found by a failed posting, kept until it is recorded or reset.
struct PendingInconsistency {
  std::int64_t empresa = 0;
  std::string data;  // "YYYY-MM-DD HH:MM:SS"
  // The invoice's key for both kinds of entry, even when the entry is about a receivable.
  std::int64_t chave = 0;
  // "NOTA FISCAL SAIDA" for a product without an account, "TITULO A RECEBER" for a receivable
  // without a kind of collection.
  std::string especie;
  // The invoice number or the receivable's number, depending on the kind.
  std::string documento;
  std::string descricao;
};

// Prepared statements of the look-ups that queries call once per row, kept for the life of
// the connection's routines (the connection closes lazily once they are finalised).
class StatementCache {
 public:
  // The SQL text alone is the key and db matters only on first use, so one cache must serve one
  // connection. If preparing throws, the slot stays empty and the next call tries again.
  RawStatement& Get(sqlite3* db, const std::string& sql) {
    auto& slot = map_[sql];
    if (!slot) slot = std::make_unique<RawStatement>(db, sql);
    return *slot;
  }

 private:
  // Statements are held by pointer, so references handed out stay valid while the map grows.
  std::map<std::string, std::unique_ptr<RawStatement>> map_;
};

// State shared by the routines of one connection. The pending list lives in memory, so rolling
// back the failed posting's transaction does not lose it.
struct SessionPackages {
  std::vector<PendingInconsistency> pending;
  StatementCache cache;
};

// One use of a cached statement: reset (bindings cleared) when the use ends, so no read
// stays open between calls.
class Cached {
 public:
  // Two uses of the same SQL must not overlap: both would get the same statement, and the second
  // would disturb the first one's rows.
  Cached(SessionPackages& s, Connection& c, const std::string& sql)
      : st(s.cache.Get(sql::SqliteHandle(c), sql)) {}
  // Runs on early returns and exceptions too, so the functions below can leave in the middle of a
  // read.
  ~Cached() { st.Reset(); }
  Cached(const Cached&) = delete;
  Cached& operator=(const Cached&) = delete;
  RawStatement& st;
};

// Rounds to cents, halves away from zero. The 1e-9 makes up for binary fractions just under a
// half: 1.005 * 100 is stored as 100.49999999999999, and the nudge brings it to 1.01 instead of
// 1.00. Working on the absolute value makes -1.005 give -1.01.
double Round2(double v) {
  const double scaled = std::fabs(v) * 100.0;
  const double r = std::floor(scaled + 0.5 + 1e-9) / 100.0;
  return v < 0 ? -r : r;
}

// Counts an absent argument as null too, so the index is checked before the value is read.
bool ArgNull(Args a, size_t i) { return i >= a.size() || a[i].IsNull() || a[i].IsEmpty(); }

// Needs an argument that passed ArgNull, as the index is not checked here. Rounding to the nearest
// integer lets a key that arrives as a float, such as 41.9999999, still give 42.
std::int64_t KeyArg(Args a, size_t i) { return std::llround(a[i].AsFloat()); }

// Falls back to the default user both when no user was ever set and when it was set to null, so
// callers always have a name to work with.
std::string CurrentUser(Connection& c) {
  auto& s = c.SessionState();
  auto it = s.find(kSessionUser);
  if (it == s.end() || it->second.IsNull() || it->second.IsEmpty()) return kDefaultUser;
  return it->second.AsString();
}

// The column goes into the SQL text because an identifier cannot be bound; pass only fixed names
// from the code. Each column thus gets its own cached statement. A user without a row, or with a
// null in the column, gives null and not 0.
Variant Right(SessionPackages& s, Connection& c, const char* column) {
  Cached use(s, c,
             std::string("SELECT ") + column + " FROM " + PhysicalTable("VORNA.DIREITO_USUARIO") +
                 " WHERE upper(USUARIO) = upper(?1)");
  RawStatement& st = use.st;
  st.Bind(1, CurrentUser(c));
  if (!st.Step() || st.IsNull(0)) return Variant::Null();
  return Variant(st.Int(0));
}

// ICMS of an invoice's items, grouped by nature of operation and rate (the same
// grouping as the ICMS summary of the mirror); only taxed items count.
struct IcmsTotals {
  double base = 0;
  double valor = 0;
  // Distinct rates found, which lets ALIQUOTA_ICMS tell a single rate from a mix.
  std::set<double> rates;
};

// Rounds each group before adding, so the total equals the sum of the printed lines. Two natures
// with 10.03 each at 18% give 1.81 + 1.81 = 3.62, while 18% of 20.06 would give 3.61.
IcmsTotals Icms(SessionPackages& s, Connection& c, std::int64_t seq) {
  Cached use(s, c,
             "SELECT ALIQUOTA_ICMS, SUM(VALOR_TOTAL) FROM " +
                 PhysicalTable("VORNA_VEN.ITEM_SAIDA_PRODUTO") +
                 " WHERE SEQUENCIAL_NOTA_SAIDA = ?1 AND ALIQUOTA_ICMS > 0"
                 " GROUP BY SEQUENCIAL_NATUREZA, ALIQUOTA_ICMS");
  RawStatement& st = use.st;
  st.Bind(1, seq);
  IcmsTotals t;
  while (st.Step()) {
    const double rate = st.Double(0);
    const double base = Round2(st.Double(1));
    t.base += base;
    t.valor += Round2(base * rate / 100.0);
    t.rates.insert(rate);
  }
  // Adding rounded doubles can still leave a tiny binary remainder, so the sums are rounded once
  // more.
  t.base = Round2(t.base);
  t.valor = Round2(t.valor);
  return t;
}

// Lets the ICMS routines answer null for an unknown invoice and 0 for a known one without taxed
// items; Icms alone gives zeros in both cases.
bool InvoiceExists(SessionPackages& s, Connection& c, std::int64_t seq) {
  Cached use(s, c,
             "SELECT 1 FROM " + PhysicalTable("VORNA_MAT.NOTA_SAIDA") +
                 " WHERE SEQUENCIAL_NOTA_SAIDA = ?1");
  RawStatement& st = use.st;
  st.Bind(1, seq);
  return st.Step();
}

// Reads one column of the invoice's nature of operation. The column name becomes part of the SQL,
// so it must be a fixed name. An unknown invoice, one without a matching nature and a null column
// all give null.
Variant Natureza(SessionPackages& s, Connection& c, std::int64_t seq, const char* column) {
  Cached use(s, c,
             std::string("SELECT N.") + column + " FROM " + PhysicalTable("VORNA_MAT.NOTA_SAIDA") +
                 " NS JOIN " + PhysicalTable("VORNA_VEN.NATUREZA_OPERACAO") +
                 " N ON N.SEQUENCIAL_NATUREZA = NS.SEQUENCIAL_NATUREZA"
                 " WHERE NS.SEQUENCIAL_NOTA_SAIDA = ?1");
  RawStatement& st = use.st;
  st.Bind(1, seq);
  if (!st.Step() || st.IsNull(0)) return Variant::Null();
  return Variant(st.Text(0));
}

// An empty result means there is no such receivable, which the callers turn into null.
std::optional<double> TitleValue(SessionPackages& s, Connection& c, std::int64_t seq) {
  Cached use(s, c,
             "SELECT VALOR FROM " + PhysicalTable("VORNA_FIN.TITULO_RECEBER") +
                 " WHERE SEQUENCIAL_TITULO_RECEBER = ?1");
  RawStatement& st = use.st;
  st.Bind(1, seq);
  if (!st.Step()) return std::nullopt;
  return st.Double(0);
}

double Received(SessionPackages& s, Connection& c, std::int64_t seq) {
  Cached use(s, c,
             "SELECT COALESCE(SUM(VALOR), 0) FROM " +
                 PhysicalTable("VORNA_FIN.BAIXA_TITULO_RECEBER") +
                 " WHERE SEQUENCIAL_TITULO_RECEBER = ?1");
  RawStatement& st = use.st;
  st.Bind(1, seq);
  // A SUM without GROUP BY yields one row even when nothing matches, and COALESCE turns its null
  // into 0, so the result of Step needs no check.
  st.Step();
  return Round2(st.Double(0));
}

// Due dates of an invoice's receivables, "DD/MM/YY" joined by blanks, earliest first.
Variant DueDates(SessionPackages& s, Connection& c, std::int64_t seq) {
  // Takes receivables linked to the invoice itself, and also links that carry no invoice but have
  // the same order; a null order number matches nothing. The full date is selected as a second
  // column so that ORDER BY 2 sorts by time: as text, "05/01/26" would come before "20/12/25". A
  // due date of 2025-03-09 is shown as "09/03/25".
  Cached use(s, c,
             "SELECT DISTINCT substr(T.DATA_VENCIMENTO, 9, 2) || '/' || "
             "substr(T.DATA_VENCIMENTO, 6, 2) || '/' || "
             "substr(T.DATA_VENCIMENTO, 3, 2), T.DATA_VENCIMENTO FROM " +
                 PhysicalTable("VORNA_FIN.RELACIONAMENTO_TITULO_RECEBER") + " R JOIN " +
                 PhysicalTable("VORNA_FIN.TITULO_RECEBER") +
                 " T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"
                 " JOIN " +
                 PhysicalTable("VORNA_MAT.NOTA_SAIDA") +
                 " N ON N.SEQUENCIAL_NOTA_SAIDA = ?1"
                 " WHERE R.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA"
                 " OR (R.SEQUENCIAL_NOTA_SAIDA IS NULL AND"
                 " R.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO)"
                 " ORDER BY 2");
  RawStatement& st = use.st;
  st.Bind(1, seq);
  std::string out;
  while (st.Step()) out += (out.empty() ? "" : " ") + st.Text(0);
  if (out.empty()) return Variant::Null();
  return Variant(out);
}

// Online posting of an invoice: every item's product needs a revenue account and every
// receivable of the invoice a kind of collection; anything missing is kept pending and
// the posting fails with a CTB_ONLINE error.
void Contabiliza(Connection& c, SessionPackages& s, std::int64_t seq) {
  // Prepared for this call only, unlike the cached look-ups, and released when the function ends,
  // also by an exception.
  RawStatement nota(sql::SqliteHandle(c), "SELECT CODIGO_EMPRESA, NOTA_SAIDA, DATA_EMISSAO FROM " +
                                              PhysicalTable("VORNA_MAT.NOTA_SAIDA") +
                                              " WHERE SEQUENCIAL_NOTA_SAIDA = ?1");
  nota.Bind(1, seq);
  // An unknown invoice fails before anything is collected, so the pending list stays as it was.
  if (!nota.Step()) {
    throw OracleError::Make(
        20002, "Nota fiscal de sequencial " + std::to_string(seq) + " não encontrada.");
  }
  const std::int64_t empresa = nota.Int(0);
  const std::string numero = std::to_string(nota.Int(1));
  const std::string emissao = nota.Text(2);

  // Collected locally first, so both checks run to the end and the user gets all the problems of
  // the invoice from one attempt.
  std::vector<PendingInconsistency> found;
  // DISTINCT reports a product once even when several items of the invoice sell it.
  RawStatement itens(sql::SqliteHandle(c),
                     "SELECT DISTINCT P.CODIGO_PRODUTO, P.DESCRICAO FROM " +
                         PhysicalTable("VORNA_VEN.ITEM_SAIDA_PRODUTO") + " I JOIN " +
                         PhysicalTable("VORNA_VEN.PRODUTO") +
                         " P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
                         " WHERE I.SEQUENCIAL_NOTA_SAIDA = ?1 AND P.CONTA_CONTABIL "
                         "IS NULL ORDER BY P.CODIGO_PRODUTO");
  itens.Bind(1, seq);
  while (itens.Step()) {
    found.push_back({empresa, emissao, seq, "NOTA FISCAL SAIDA", numero,
                     "Produto " + std::to_string(itens.Int(0)) + " - " + itens.Text(1) +
                         " sem conta contábil de receita cadastrada."});
  }
  RawStatement titulos(sql::SqliteHandle(c),
                       "SELECT T.NUMERO_TITULO, T.DATA_VENCIMENTO FROM " +
                           PhysicalTable("VORNA_FIN.RELACIONAMENTO_TITULO_RECEBER") + " R JOIN " +
                           PhysicalTable("VORNA_FIN.TITULO_RECEBER") +
                           " T ON T.SEQUENCIAL_TITULO_RECEBER = "
                           "R.SEQUENCIAL_TITULO_RECEBER WHERE R.SEQUENCIAL_NOTA_SAIDA "
                           "= ?1 AND T.ID_ESPECIE_COBRANCA IS NULL ORDER BY 1");
  titulos.Bind(1, seq);
  while (titulos.Step()) {
    // The date here is the receivable's due date, while the product entries carry the invoice's
    // issue date.
    found.push_back({empresa, titulos.Text(1), seq, "TITULO A RECEBER", titulos.Text(0),
                     "Título " + titulos.Text(0) +
                         " sem espécie de cobrança: conta de contrapartida não definida."});
  }
  // Success leaves no trace: nothing is written and older pending entries stay.
  if (found.empty()) return;
  // Must come before the throw, since the exception ends the call and the list is what
  // GRAVA_INCONSISTENCIA writes later. Entries are appended, so failures of several invoices in a
  // session add up until they are recorded or reset.
  s.pending.insert(s.pending.end(), found.begin(), found.end());
  // Code 20001 lies in the user error range, so ErrorText shows this text itself unless the
  // message table has an entry for "ORA-20001".
  throw OracleError::Make(20001,
                          "CTB_ONLINE - Inconsistências na contabilização on-line da "
                          "nota fiscal " +
                              numero + ". Verifique as inconsistências registradas.");
}

// Writes the pending entries in the order they were found; with none pending it inserts nothing.
void GravaInconsistencia(Connection& c, SessionPackages& s) {
  RawStatement ins(sql::SqliteHandle(c),
                   "INSERT INTO " + PhysicalTable("VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO") +
                       " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, "
                       "DESCRICAO_ERRO) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  for (const auto& p : s.pending) {
    ins.Bind(1, p.empresa).Bind(2, p.data).Bind(3, p.chave).Bind(4, p.especie);
    ins.Bind(5, p.documento).Bind(6, p.descricao);
    ins.Run();
  }
  // Reached only after every insert has gone through; if one throws, the list is kept.
  s.pending.clear();
}

void SetClockOffset(Connection& c, double seconds) {
  // The finite test is needed beside the range test: a comparison with NaN is false, so NaN would
  // pass the range test alone.
  if (!std::isfinite(seconds) || std::fabs(seconds) > kMaxClockOffsetSeconds)
    throw OracleError::Make(20003, "Deslocamento do relógio do servidor fora do limite.");
  // The fixed key 1 keeps a single row, replaced on each change. RegisterPackages reads it back,
  // so the offset also reaches connections opened later.
  RawStatement up(sql::SqliteHandle(c), "INSERT OR REPLACE INTO " +
                                            PhysicalTable("VORNA.RELOGIO_SERVIDOR") +
                                            " (ID_RELOGIO, OFFSET_SEGUNDOS) VALUES (1, ?1)");
  up.Bind(1, seconds);
  up.Run();
  // Applied after the write, so a failed write leaves the session's clock unchanged.
  c.SetSysdateOffsetSeconds(seconds);
}

// Looks the role up without regard to case, as StoreRolePassword stores names in upper case. An
// unknown role raises 1919 and a wrong password 1979.
void CheckRole(Connection& c, const std::string& role, const std::string& password) {
  RawStatement st(sql::SqliteHandle(c), "SELECT SALT, ITERACOES, HASH FROM " +
                                            PhysicalTable("VORNA.SENHA_ROLE") +
                                            " WHERE ROLE = upper(?1)");
  st.Bind(1, role);
  const std::string upper_role = core::AsciiUpperCase(role);
  if (!st.Step()) {
    throw OracleError::Make(1919, "role '" + upper_role + "' does not exist");
  }
  // The salt and the number of iterations come from the row, so hashes made with different counts
  // can stand side by side.
  RolePasswordHash h{st.Text(0), static_cast<int>(st.Int(1)), st.Text(2)};
  if (!RolePassword::Verify(password, h)) {
    throw OracleError::Make(1979, "missing or invalid password for role '" + upper_role + "'");
  }
  // Set only after the password matched; a failed attempt leaves the session's earlier role in
  // place.
  c.SessionState()[kSessionRole] = Variant(upper_role);
}

// Fills a routine's description in one call. The body gets its connection as an argument, so a
// lambda has to capture only the shared state, if it needs it.
sql::Routine Make(std::string name, StorageType result, int min_args, int max_args,
                  std::function<Variant(Connection&, Args)> body) {
  sql::Routine r;
  r.name = std::move(name);
  r.result = result;
  r.min_args = min_args;
  r.max_args = max_args;
  r.body = std::move(body);
  return r;
}

// On a server the routines are its own functions (host/db/pg/packages.sql): SET ROLE goes to
// VORNA.SET_ROLE_CHECKED, and the stored clock offset is applied to the session.
void RegisterServerPackages(Connection& conn) {
  Connection* cp = &conn;
  // The password travels as a bound value and is never part of the statement text. If the server
  // refuses, Execute throws before the role is noted in the session. The captured pointer requires
  // that the handler not be used after the connection is gone.
  conn.SetRoleHandler([cp](const std::string& role, const std::string& password) {
    auto st = cp->Prepare("BEGIN VORNA.SET_ROLE_CHECKED(:PAPEL, :SENHA); END;");
    st->Bind("PAPEL", Variant(role), StorageType::String);
    st->Bind("SENHA", Variant(password), StorageType::String);
    st->Execute();
    cp->SessionState()[kSessionRole] = Variant(core::AsciiUpperCase(role));
  });
  // Stays null when the query gives no row, and the session's clock is then left alone.
  Variant offset;
  try {
    // Does two jobs: it reads the stored offset and, by calling GET_USUARIO, finds out whether the
    // routines exist. Its first column is never read, but without it a server lacking the routines
    // would go unnoticed here.
    auto st = conn.Prepare(
        "SELECT VORNA.PKG_VORNA.GET_USUARIO USUARIO, (SELECT OFFSET_SEGUNDOS FROM "
        "VORNA.RELOGIO_SERVIDOR WHERE ID_RELOGIO = 1) OFFSET_SEGUNDOS FROM DUAL");
    if (st->Step()) offset = st->Value(1);
  } catch (const OracleError& e) {
    // A missing table, column or routine: the database was never built on this server.
    const int code = e.code();
    // Other errors, such as a lost connection, pass on unchanged, so they are not mistaken for a
    // database that was never built.
    if (code != 942 && code != 904 && code != 201 && code != 6550 && code != 6553) throw;
    // Keeps the server's own message in brackets, so the real cause stays visible.
    throw OracleError::Make(6508,
                            "PL/SQL: could not find program unit being called: the demo "
                            "database's routines are missing on this server (vorna-db create "
                            "builds them) [" +
                                std::string(e.what()) + "]");
  }
  if (!offset.IsNull() && !offset.IsEmpty()) {
    const double v = offset.AsFloat();
    // An offset out of range (written by hand) is not applied.
    if (std::isfinite(v) && std::fabs(v) <= kMaxClockOffsetSeconds) conn.SetSysdateOffsetSeconds(v);
  }
}

}  // namespace

// Installs the routines that queries call by name, the SET ROLE handler and the stored clock
// offset. CreateDatabase calls it before the tables exist, so nothing here may rely on them: the
// bodies reach their tables only when called.
void RegisterPackages(sql::Connection& conn) {
  // No SQLite handle means the connection goes to a server, which has its own routines.
  if (sql::SqliteHandle(conn) == nullptr) {
    RegisterServerPackages(conn);
    return;
  }
  // The lambdas hold copies of this pointer, so the state lives as long as any of the routines
  // does. A new one per call keeps connections apart.
  auto state = std::make_shared<SessionPackages>();

  // Session: company, user, rights, national-language settings, clock.
  conn.RegisterRoutine(
      Make("VORNA.PKG_VORNA.SET_EMPRESA", StorageType::Unknown, 1, 1, [](Connection& c, Args a) {
        // A null argument clears the company, and GET_EMPRESA then answers null, as it does before
        // any company is set.
        c.SessionState()[kSessionCompany] = ArgNull(a, 0) ? Variant::Null() : Variant(KeyArg(a, 0));
        return Variant::Null();
      }));
  conn.RegisterRoutine(
      Make("VORNA.PKG_VORNA.GET_EMPRESA", StorageType::Integer, 0, 0, [](Connection& c, Args) {
        auto& s = c.SessionState();
        auto it = s.find(kSessionCompany);
        return it == s.end() ? Variant::Null() : it->second;
      }));
  conn.RegisterRoutine(
      Make("VORNA.PKG_VORNA.SET_USUARIO", StorageType::Unknown, 1, 1, [](Connection& c, Args a) {
        // Setting null brings back the default user, because CurrentUser treats null as not set.
        c.SessionState()[kSessionUser] = ArgNull(a, 0) ? Variant::Null() : Variant(a[0].AsString());
        return Variant::Null();
      }));
  conn.RegisterRoutine(Make("VORNA.PKG_VORNA.GET_USUARIO", StorageType::String, 0, 0,
                            [](Connection& c, Args) { return Variant(CurrentUser(c)); }));
  // This routine and the two after it differ only in the column they read for the current user.
  conn.RegisterRoutine(
      Make("VORNA.PKG_VORNA.GET_NO_INSERT", StorageType::Integer, 0, 0,
           [state](Connection& c, Args) { return Right(*state, c, "NO_INSERT"); }));
  conn.RegisterRoutine(
      Make("VORNA.PKG_VORNA.GET_NO_UPDATE", StorageType::Integer, 0, 0,
           [state](Connection& c, Args) { return Right(*state, c, "NO_UPDATE"); }));
  conn.RegisterRoutine(
      Make("VORNA.PKG_VORNA.GET_NO_DELETE", StorageType::Integer, 0, 0,
           [state](Connection& c, Args) { return Right(*state, c, "NO_DELETE"); }));
  conn.RegisterRoutine(
      Make("VORNA.SET_NLS_PARAMETERS", StorageType::Unknown, 0, 0, [](Connection& c, Args) {
        auto& s = c.SessionState();
        // Brazilian conventions: day before month, then a comma for decimals and a point for
        // thousands, as in 1.234,56. They are kept in this connection's session only.
        s[kSessionNlsDateFormat] = Variant("DD/MM/YYYY");
        s[kSessionNlsNumericCharacters] = Variant(",.");
        s["NLS_LANGUAGE"] = Variant("BRAZILIAN PORTUGUESE");
        s["NLS_TERRITORY"] = Variant("BRAZIL");
        return Variant::Null();
      }));
  conn.RegisterRoutine(
      Make("VORNA.SET_RELOGIO_SERVIDOR", StorageType::Unknown, 1, 1, [](Connection& c, Args a) {
        // A null argument counts as 0, which puts the clock back to real time and stores that too.
        SetClockOffset(c, ArgNull(a, 0) ? 0.0 : a[0].AsFloat());
        return Variant::Null();
      }));

  // Errors.
  conn.RegisterRoutine(
      Make("VORNA.PKG_ERRO.MENSAGEM_ERRO", StorageType::String, 1, 1, [](Connection& c, Args a) {
        // Null becomes an empty text, for which ErrorText gives the default message.
        const std::string raw = ArgNull(a, 0) ? std::string() : a[0].AsString();
        sqlite3* db = sql::SqliteHandle(c);
        // One error can cause up to four look-ups: schema and constraint, constraint alone, the
        // ORA- code and PADRAO. Keys must match exactly, including case.
        return Variant(ErrorText(raw, [db](const std::string& key) -> std::optional<std::string> {
          RawStatement st(db, "SELECT MENSAGEM FROM " + PhysicalTable("VORNA.MENSAGEM_ERRO") +
                                  " WHERE CHAVE = ?1");
          st.Bind(1, key);
          if (!st.Step()) return std::nullopt;
          return st.Text(0);
        }));
      }));

  // Accounting integration.
  conn.RegisterRoutine(Make("VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
                            StorageType::Unknown, 0, 0, [state](Connection& c, Args) {
                              GravaInconsistencia(c, *state);
                              return Variant::Null();
                            }));
  conn.RegisterRoutine(Make("VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
                            StorageType::Unknown, 0, 0, [state](Connection&, Args) {
                              // Drops the pending entries without writing them.
                              state->pending.clear();
                              return Variant::Null();
                            }));
  conn.RegisterRoutine(Make("VORNA_FIS.PKG_CONTABIL.CONTABILIZA", StorageType::Unknown, 1, 1,
                            [state](Connection& c, Args a) {
                              // Raises an error where the query functions below answer null: a
                              // posting that silently did nothing would look like a success.
                              if (ArgNull(a, 0)) {
                                throw OracleError::Make(20002, "Nota fiscal não informada.");
                              }
                              Contabiliza(c, *state, KeyArg(a, 0));
                              return Variant::Null();
                            }));

  // Invoice taxes and nature of operation.
  conn.RegisterRoutine(
      Make("VORNA_FIS.BASE_ICMS", StorageType::Float, 1, 1, [state](Connection& c, Args a) {
        // The existence test comes first because the sums alone cannot tell an unknown invoice
        // from one without tax.
        if (ArgNull(a, 0) || !InvoiceExists(*state, c, KeyArg(a, 0))) {
          return Variant::Null();
        }
        return Variant(Icms(*state, c, KeyArg(a, 0)).base);
      }));
  conn.RegisterRoutine(
      Make("VORNA_FIS.VALOR_ICMS", StorageType::Float, 1, 1, [state](Connection& c, Args a) {
        if (ArgNull(a, 0) || !InvoiceExists(*state, c, KeyArg(a, 0))) {
          return Variant::Null();
        }
        return Variant(Icms(*state, c, KeyArg(a, 0)).valor);
      }));
  conn.RegisterRoutine(
      Make("VORNA_FIS.ALIQUOTA_ICMS", StorageType::Float, 1, 1, [state](Connection& c, Args a) {
        if (ArgNull(a, 0) || !InvoiceExists(*state, c, KeyArg(a, 0))) {
          return Variant::Null();
        }
        const IcmsTotals t = Icms(*state, c, KeyArg(a, 0));
        // Also prevents a division by zero below, for an invoice with no taxed items.
        if (t.base <= 0) return Variant(0.0);
        // A single rate is returned as stored; computing it back from rounded amounts could miss
        // it slightly.
        if (t.rates.size() == 1) return Variant(*t.rates.begin());
        // Several rates give the effective one: 100.00 at 18% and 100.00 at 12% make 30.00 on
        // 200.00, so 15.
        return Variant(Round2(t.valor / t.base * 100.0));
      }));
  conn.RegisterRoutine(
      Make("VORNA_VEN.CODIGO_NATUREZA", StorageType::String, 1, 1, [state](Connection& c, Args a) {
        if (ArgNull(a, 0)) return Variant::Null();
        return Natureza(*state, c, KeyArg(a, 0), "CODIGO_NATUREZA");
      }));
  conn.RegisterRoutine(Make("VORNA_VEN.DESCRICAO_NATUREZA", StorageType::String, 1, 1,
                            [state](Connection& c, Args a) {
                              if (ArgNull(a, 0)) return Variant::Null();
                              return Natureza(*state, c, KeyArg(a, 0), "DESCRICAO");
                            }));

  // Receivables.
  conn.RegisterRoutine(Make("VORNA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO", StorageType::Float, 1, 1,
                            [state](Connection& c, Args a) {
                              // A receivable with no payments gives 0; only a missing one gives
                              // null.
                              if (ArgNull(a, 0) || !TitleValue(*state, c, KeyArg(a, 0))) {
                                return Variant::Null();
                              }
                              return Variant(Received(*state, c, KeyArg(a, 0)));
                            }));
  conn.RegisterRoutine(Make("VORNA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO", StorageType::Float, 1, 1,
                            [state](Connection& c, Args a) {
                              if (ArgNull(a, 0)) return Variant::Null();
                              const auto valor = TitleValue(*state, c, KeyArg(a, 0));
                              if (!valor) return Variant::Null();
                              // Rounded after the subtraction, so a fully paid receivable comes
                              // out as 0 and not as a tiny remainder.
                              const double aberto =
                                  Round2(*valor - Received(*state, c, KeyArg(a, 0)));
                              // An overpaid receivable shows nothing open: 100.00 with 100.50
                              // received gives -0.50, returned as 0.
                              return Variant(aberto > 0 ? aberto : 0.0);
                            }));

  conn.RegisterRoutine(Make("VORNA_FIN.PKG_TITULO_RECEBER.DATAS_VENCIMENTO", StorageType::String, 1,
                            1, [state](Connection& c, Args a) {
                              if (ArgNull(a, 0)) return Variant::Null();
                              return DueDates(*state, c, KeyArg(a, 0));
                            }));

  sql::Connection* cp = &conn;
  // The handler belongs to this connection and points back to it, so it must not be used once the
  // connection is destroyed.
  conn.SetRoleHandler([cp](const std::string& role, const std::string& password) {
    CheckRole(*cp, role, password);
  });

  // The table is missing while a new database is being built, and preparing the query would then
  // fail. In an existing database the saved offset takes effect as soon as the routines are
  // registered.
  if (TableExists(sql::SqliteHandle(conn), "VORNA.RELOGIO_SERVIDOR")) {
    RawStatement st(sql::SqliteHandle(conn), "SELECT OFFSET_SEGUNDOS FROM " +
                                                 PhysicalTable("VORNA.RELOGIO_SERVIDOR") +
                                                 " WHERE ID_RELOGIO = 1");
    // An offset out of range (written by hand) is not applied.
    if (st.Step() && std::isfinite(st.Double(0)) &&
        std::fabs(st.Double(0)) <= kMaxClockOffsetSeconds)
      conn.SetSysdateOffsetSeconds(st.Double(0));
  }
}

}  // namespace vorna::hostdb
