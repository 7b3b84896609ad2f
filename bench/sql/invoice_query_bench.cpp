// The invoice query screen's statement through the Oracle front end (translation included,
// warm cache) against the same query written by hand in SQLite's dialect, on a generated data
// set of 100,000 invoices. Report: the ratio Translated / Handwritten of the two timings.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <ctime>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "platform/sql/connection.h"
#include "platform/sql/sqlite_handle.h"
#include "tests/sql/invoice_list.h"

namespace {

using vorna::core::DateTime;
using vorna::core::Variant;
using vorna::sql::Connection;
using vorna::sql::StorageType;

// Measures what the Oracle front end costs over plain SQLite by running one invoice query in
// several forms against the same generated database. Db builds that database on first use and the
// benchmarks share its connection. The Oracle text goes through Prepare, while the hand-written
// text and the SQL emitted by the translator go straight to the sqlite3 calls. Handwritten depends
// on the translator too, since it takes the registered function names from the emitted text. The
// runs read each column of each row, so fetching values is part of the cost.
constexpr int kInvoices = 100000;

// The list as the screen opens it for a period: the number and customer filters off.
std::string InvoiceListForPeriod() {
  return vorna::testdata::WithoutBlocks(vorna::testdata::InvoiceListStatement(),
                                        {"NOTA_SAIDA", "CODIGO_CLIENTE"});
}

std::string ReadFile(const std::string& name) {
  // VORNA_SOURCE_DIR has to be a string literal macro, because it is joined to the path at compile
  // time.
  std::ifstream in(std::string(VORNA_SOURCE_DIR "/tests/sql/data/") + name);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs all the statements in the text. A failure throws with SQLite's message and the first 80
// characters of the text, as the scripts passed here can be very long.
void Exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    // Copied before the release: the buffer belongs to SQLite and has to go back through
    // sqlite3_free.
    std::string msg = err ? err : "?";
    sqlite3_free(err);
    throw std::runtime_error(msg + " in " + sql.substr(0, 80));
  }
}

// Creates the schema and the routines through the front end, then loads the rows through the raw
// SQLite handle. The inserts therefore use SQLite's own names, with owner and table inside one
// pair of quotes; unquoted, SQLite would take the part before the dot for an attached database.
std::shared_ptr<Connection> BuildDatabase() {
  auto c = Connection::Open(":memory:");
  c->ExecuteScript(ReadFile("schema.sql"));
  // Makes a routine that ignores its arguments and returns a captured copy of v. The queries thus
  // pay for calling a function but for hardly any work inside it.
  auto fixed = [](Variant v) { return [v](Connection&, std::span<const Variant>) { return v; }; };
  c->RegisterRoutine(
      {"VORNA_VEN.CODIGO_NATUREZA", StorageType::String, 1, 1, fixed(Variant("5101"))});
  c->RegisterRoutine({"VORNA_VEN.DESCRICAO_NATUREZA", StorageType::String, 1, 1,
                      fixed(Variant("Venda de producao do estabelecimento"))});
  c->RegisterRoutine({"VORNA_FIS.ALIQUOTA_ICMS", StorageType::Float, 1, 1, fixed(Variant(12.0))});
  // Returns half of its argument, so the result varies by row: invoice 10 gives 5.0.
  auto half = [](Connection&, std::span<const Variant> a) { return Variant(a[0].AsFloat() * 0.5); };
  c->RegisterRoutine({"VORNA_FIS.BASE_ICMS", StorageType::Float, 1, 1, half});
  c->RegisterRoutine({"VORNA_FIS.VALOR_ICMS", StorageType::Float, 1, 1, half});
  sqlite3* db = vorna::sql::SqliteHandle(*c);

  // The fixed seed makes the data the same on each run. The generator's sequence is set by the C++
  // standard and pick reduces it with a plain modulo, so it does not depend on the library's
  // distributions. Adding, removing or reordering a pick call changes the values drawn after it.
  std::mt19937 rng(42);
  // Returns 1 to n, matching the keys of the lookup tables, which start at 1.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)) + 1; };
  // Stays open until the COMMIT at the end of the load, so the whole data set is written in one
  // transaction.
  Exec(db, "BEGIN");
  // Collects the rows of all the lookup tables into one script, executed in a single call below.
  std::ostringstream s;
  for (int i = 1; i <= 5000; ++i)
    s << "INSERT INTO \"VORNA_FIN.CLIENTE\" VALUES (" << i << ", 'Cliente " << i << "', 'Fantasia "
      << i << "', 'Rua " << i << "', '" << i % 900 << "', 'Centro', '00.000.000/0001-" << i % 100
      << "', 'ISENTO', 'c" << i << "@x.com', '3322-" << i << "', NULL, 'Cidade " << i % 50
      << "', 'SC', '89800-000');";
  for (int i = 1; i <= 500; ++i)
    s << "INSERT INTO \"VORNA_MAT.FORNECEDOR\" VALUES (" << i << ", 'Fornecedor " << i
      << "', 'Forn " << i << "', 'Estrada " << i << "', NULL, 'Interior', NULL, NULL, NULL, '3300-"
      << i << "', NULL, 'Vila " << i % 20 << "', 'PR', '85000-000');";
  // The 400 entities serve two tables: carriers point to 1 to 50 and employees to 201 to 400 (200
  // + i), so both joins to this table find a row.
  for (int i = 1; i <= 400; ++i)
    s << "INSERT INTO \"VORNA_VEN.ENTIDADE\" VALUES (" << i << ", " << 1000 + i << ", '3000-" << i
      << "');";
  // Carriers whose number is a multiple of three have no plate, which makes the query fall back to
  // the plate of the delivery list: carrier 1 has 'ABC1001', carrier 3 has NULL.
  for (int i = 1; i <= 50; ++i)
    s << "INSERT INTO \"VORNA_VEN.TRANSPORTADORA\" VALUES (" << i << ", " << i
      << ", 'Transportadora " << i << "', 'Av " << i << "', '" << i
      << "', 'Bairro', 'Cidade', '89000-000', 'SC', NULL, NULL, '3200-" << i << "', NULL, "
      << (i % 3 ? "'ABC" + std::to_string(1000 + i) + "'" : "NULL") << ");";
  for (int i = 1; i <= 100; ++i)
    s << "INSERT INTO \"VORNA_FIN.REPRESENTANTE\" VALUES (" << i << ", 'Representante " << i
      << "', '3100-" << i << "');";
  for (int i = 1; i <= 5; ++i)
    s << "INSERT INTO \"VORNA_FIN.ESPECIE_COBRANCA\" VALUES (" << i << ", 'Especie " << i << "');";
  // Categories 1 to 8 carry the flag 1 and 9 and 10 carry 0; the query keeps only those with 1, so
  // the filter has rows to reject.
  for (int i = 1; i <= 10; ++i)
    s << "INSERT INTO \"VORNA_VEN.CATEGORIA_PEDIDO\" VALUES (" << i << ", " << (i <= 8 ? 1 : 0)
      << ");";
  for (int i = 1; i <= 20; ++i)
    s << "INSERT INTO \"VORNA_VEN.SETOR_ENTREGA\" VALUES (" << i << ", " << i * 10 << ", 'Setor "
      << i << "');";
  for (int i = 1; i <= 200; ++i)
    s << "INSERT INTO \"VORNA_RH.FUNCIONARIO\" VALUES (" << i << ", 'Motorista " << i << "', "
      << 200 + i << ");";
  // Drivers and sectors are drawn from the 200 employees and 20 sectors inserted above. The
  // operands of a << chain are evaluated left to right, so the driver is always drawn before the
  // sector.
  for (int i = 1; i <= 20000; ++i)
    s << "INSERT INTO \"VORNA_VEN.ROMANEIO\" VALUES (" << i << ", " << pick(200) << ", " << pick(20)
      << ", 'XYZ" << i % 9000 << "');";
  Exec(db, s.str());

  sqlite3_stmt* pedido = nullptr;
  sqlite3_stmt* nota = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO \"VORNA_VEN.PEDIDO\" VALUES (?1, ?2, ?3, ?4)", -1, &pedido,
                     nullptr);
  // Parameter ?1 is both the invoice key and the order key, which ties invoice i to order i
  // inserted just before it. ?3 fills both dates, so issue and departure fall on the same day.
  sqlite3_prepare_v2(
      db,
      "INSERT INTO \"VORNA_MAT.NOTA_SAIDA\" VALUES (?1, ?2, ?1, '1', 'NF', ?3, ?3, ?4, ?5, 0, 3, "
      "'CX', 'VORNA', ?6, ?7, ?8, 0, 0, ?9, 'C', 10, 9, 'A', ?10, ?11, ?12, ?13, ?14)",
      -1, &nota, nullptr);
  // Ten letters indexed by pick(10) - 1, so the string sets the shares: seven in ten are I, and C,
  // R and G have one in ten each.
  const char* states = "IIIIIIICRG";
  for (int i = 1; i <= kInvoices; ++i) {
    sqlite3_bind_int(pedido, 1, i);
    sqlite3_bind_int(pedido, 2, 500000 + i);
    sqlite3_bind_int(pedido, 3, pick(100));
    sqlite3_bind_int(pedido, 4, pick(5));
    sqlite3_step(pedido);
    // A statement that has been stepped must be reset before new values can be bound. The reset
    // keeps the old bindings.
    sqlite3_reset(pedido);
    // The remainder runs from 0 to 365 and 2024 is a leap year, so the date never leaves the year.
    // 7919 shares no factor with 366, so any 366 consecutive invoices cover each day once: i = 1
    // gives offset 233, August 21, and i = 2 gives offset 100, April 10. The product peaks near
    // 792 million, within a 32-bit int.
    DateTime day = DateTime(DateTime::FromDate(2024, 1, 1).Value() + (i * 7919) % 366);
    std::string iso = day.ToIso();
    char st = states[pick(10) - 1];
    bool supplier = pick(20) == 1;
    sqlite3_bind_int(nota, 1, i);
    sqlite3_bind_int(nota, 2, 100000 + i);
    sqlite3_bind_text(nota, 3, iso.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(nota, 4, 100.0 + i % 1000);
    sqlite3_bind_double(nota, 5, 110.0 + i % 1000);
    // SQLite has to copy this text, since the temporary string is gone before the statement is
    // stepped.
    sqlite3_bind_text(nota, 6, std::string(1, st).c_str(), 1, SQLITE_TRANSIENT);
    if (st == 'C' || st == 'R') {
      sqlite3_bind_text(nota, 7, iso.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(nota, 8, "OPERADOR", -1, SQLITE_STATIC);
    } else {
      // The NULLs are bound explicitly because bindings survive a reset; otherwise an invoice
      // would inherit the cancellation date and user of an earlier one.
      sqlite3_bind_null(nota, 7);
      sqlite3_bind_null(nota, 8);
    }
    // About one invoice in four has no delivery list, so the joins that hang from it also meet
    // missing rows.
    if (pick(4) == 1)
      sqlite3_bind_null(nota, 9);
    else
      sqlite3_bind_int(nota, 9, pick(20000));
    // An invoice has either a customer or a supplier, never both; about one in twenty goes to a
    // supplier. The query falls back from the customer's columns to the supplier's on this basis.
    if (supplier) {
      sqlite3_bind_null(nota, 10);
      sqlite3_bind_int(nota, 11, pick(500));
    } else {
      sqlite3_bind_int(nota, 10, pick(5000));
      sqlite3_bind_null(nota, 11);
    }
    sqlite3_bind_int(nota, 12, pick(50));
    // About one invoice in fifty has no category. Its left join finds nothing, the flag is NULL,
    // and the WHERE clause drops the row.
    if (pick(50) == 1)
      sqlite3_bind_null(nota, 13);
    else
      sqlite3_bind_int(nota, 13, pick(10));
    sqlite3_bind_int(nota, 14, pick(2));
    sqlite3_step(nota);
    sqlite3_reset(nota);
  }
  sqlite3_finalize(pedido);
  sqlite3_finalize(nota);
  Exec(db,
       "INSERT INTO \"VORNA_VEN.DEVOLUCAO_CLIENTE_NOTA\" SELECT SEQUENCIAL_NOTA_SAIDA, "
       "SEQUENCIAL_NOTA_SAIDA "
       "FROM \"VORNA_MAT.NOTA_SAIDA\" WHERE SEQUENCIAL_NOTA_SAIDA % 50 = 0");
  // ANALYZE comes after the load so that the planner's statistics describe the full tables. Every
  // form of the query is then planned with the same statistics.
  Exec(db, "COMMIT; ANALYZE;");
  return c;
}

// The benchmarks call this before their loops, so the cost of building the data stays out of the
// timings.
Connection& Db() {
  static std::shared_ptr<Connection> c = BuildDatabase();
  return *c;
}

// The same query written for SQLite by hand. It calls the same package functions, under the
// SQLite names the database side registered them with ({NAME} below).
const char* kHandwrittenTemplate = R"(
SELECT ns.SEQUENCIAL_NOTA_SAIDA, ns.NOTA_SAIDA, ns.SEQUENCIAL_PEDIDO, ns.ESPECIE, ns.SERIE, ns.DATA_SAIDA,
       ns.DATA_EMISSAO, ns.TOTAL_PRODUTOS, ns.VALOR_TOTAL, ns.FRETE, ns.QUANTIDADE_VOLUMES, ns.ESPECIE_VOLUMES,
       ns.MARCA, ns.SITUACAO,
       CASE WHEN ns.SITUACAO = 'I' AND EXISTS (SELECT 1 FROM "VORNA_VEN.DEVOLUCAO_CLIENTE_NOTA" d
                                              WHERE d.SEQUENCIAL_NOTA_SAIDA = ns.SEQUENCIAL_NOTA_SAIDA) THEN 'Devolvida'
            ELSE CASE ns.SITUACAO WHEN 'I' THEN 'Impressa' WHEN 'C' THEN 'Cancelada' WHEN 'R' THEN 'Denegada'
                                  WHEN 'G' THEN 'Gerada' END END,
       CASE WHEN ns.SITUACAO IN ('C','R') THEN ns.DATA_CANCELAMENTO END,
       CASE WHEN ns.SITUACAO IN ('C','R') THEN ns.USUARIO_CANCELAMENTO END,
       ns.PRORROGACAO_VENCIMENTO, ns.DESCONTO_VALOR, ns.SEQUENCIAL_ROMANEIO, ns.TIPO_FRETE, ns.PESO_BRUTO,
       ns.PESO_LIQUIDO, ns.ORIGEM,
       CASE WHEN c.CODIGO_CLIENTE IS NULL THEN 'Fornecedor' ELSE 'Cliente' END,
       COALESCE(c.CODIGO_CLIENTE, f.CODIGO_FORNECEDOR),
       COALESCE(c.CODIGO_CLIENTE, f.CODIGO_FORNECEDOR) || ' - ' || IFNULL(COALESCE(c.RAZAO_SOCIAL, f.RAZAO_SOCIAL), ''),
       COALESCE(c.NOME_FANTAZIA, f.NOME_FANTASIA),
       CASE WHEN c.ENDERECO IS NULL THEN IFNULL(f.ENDERECO, '') || ' ' || IFNULL(f.NUMERO, '')
            ELSE c.ENDERECO || ' ' || IFNULL(c.NUMERO, '') END,
       COALESCE(c.BAIRRO, f.BAIRRO), COALESCE(c.CGC, f.CGC), COALESCE(c.INSCRICAO_ESTADUAL, f.INSCRICAO_ESTADUAL),
       COALESCE(c.E_MAIL, f.E_MAIL), COALESCE(c.FONE, f.FONE), COALESCE(c.FAX, f.FAX),
       COALESCE(IFNULL(c.CIDADE, '') || ' - ' || IFNULL(c.UF, ''), IFNULL(f.CIDADE, '') || ' - ' || IFNULL(f.UF, '')),
       COALESCE(c.CEP, f.CEP),
       t.SEQUENCIAL_TRANSPORTADORA,
       substr(IFNULL(etr.CODIGO_ENTIDADE, '') || ' - ' || IFNULL(t.RAZAO_SOCIAL, ''), 1, 32) || '   ' || IFNULL(etr.FONE, ''),
       IFNULL(t.ENDERECO, '') || ' ' || IFNULL(t.NUMERO, ''),
       t.BAIRRO, t.CIDADE, t.CEP, t.UF, t.CGC, t.INSCRICAO_ESTADUAL, t.TELEFONE, t.FAX,
       COALESCE(t.PLACA_VEICULO, r.PLACA_VEICULO),
       p.NUMERO_PEDIDO,
       substr(IFNULL(rep.CODIGO_REPRESENTANTE, '') || ' - ' || IFNULL(rep.NOME_FANTASIA, ''), 1, 22) || ' ' || IFNULL(rep.FONE, ''),
       ec.DESCRICAO,
       trim(substr({CODIGO_NATUREZA}(ns.SEQUENCIAL_NOTA_SAIDA), 1, 10) || ' - ' || substr({DESCRICAO_NATUREZA}(ns.SEQUENCIAL_NOTA_SAIDA), 1, 30)),
       {ALIQUOTA_ICMS}(ns.SEQUENCIAL_NOTA_SAIDA), {BASE_ICMS}(ns.SEQUENCIAL_NOTA_SAIDA), {VALOR_ICMS}(ns.SEQUENCIAL_NOTA_SAIDA),
       CASE WHEN se.CODIGO_SETOR_ENTREGA IS NULL THEN NULL ELSE se.CODIGO_SETOR_ENTREGA || ' - ' || IFNULL(se.DESCRICAO, '') END,
       CASE WHEN fu.CODIGO_FUNCIONARIO IS NULL THEN NULL
            ELSE substr(fu.CODIGO_FUNCIONARIO || ' - ' || IFNULL(fu.NOME, ''), 1, 40) || '  ' || IFNULL(efu.FONE, '') END,
       ?1, ?2, ?3, ?4, ?5
  FROM "VORNA_MAT.NOTA_SAIDA" ns
  LEFT JOIN "VORNA_VEN.CATEGORIA_PEDIDO" cp ON cp.SEQUENCIAL_CATEGORIA_PEDIDO = ns.SEQUENCIAL_CATEGORIA_PEDIDO
  LEFT JOIN "VORNA_FIN.CLIENTE" c ON c.CODIGO_CLIENTE = ns.CODIGO_CLIENTE
  LEFT JOIN "VORNA_MAT.FORNECEDOR" f ON f.CODIGO_FORNECEDOR = ns.CODIGO_FORNECEDOR
  LEFT JOIN "VORNA_VEN.TRANSPORTADORA" t ON t.SEQUENCIAL_TRANSPORTADORA = ns.SEQUENCIAL_TRANSPORTADORA
  LEFT JOIN "VORNA_VEN.ENTIDADE" etr ON etr.ID_ENTIDADE = t.ID_ENTIDADE
  LEFT JOIN "VORNA_VEN.PEDIDO" p ON p.SEQUENCIAL_PEDIDO = ns.SEQUENCIAL_PEDIDO
  LEFT JOIN "VORNA_FIN.REPRESENTANTE" rep ON rep.CODIGO_REPRESENTANTE = p.CODIGO_REPRESENTANTE
  LEFT JOIN "VORNA_FIN.ESPECIE_COBRANCA" ec ON ec.ID_ESPECIE_COBRANCA = p.ID_ESPECIE_COBRANCA
  LEFT JOIN "VORNA_VEN.ROMANEIO" r ON r.SEQUENCIAL_ROMANEIO = ns.SEQUENCIAL_ROMANEIO
  LEFT JOIN "VORNA_RH.FUNCIONARIO" fu ON fu.CODIGO_FUNCIONARIO = r.CODIGO_MOTORISTA
  LEFT JOIN "VORNA_VEN.ENTIDADE" efu ON efu.ID_ENTIDADE = fu.ID_ENTIDADE
  LEFT JOIN "VORNA_VEN.SETOR_ENTREGA" se ON se.ID_SETOR_ENTREGA = r.ID_SETOR_ENTREGA
 WHERE cp.LIVRO_FISCAL = 1
   AND ns.DATA_EMISSAO BETWEEN ?2 AND ?3
   AND ns.CODIGO_EMPRESA = ?4
)";

// Fills the {NAME} marks of the template with the function names found in the translated
// statement. The text is built once and kept for later calls.
std::string Handwritten() {
  static const std::string text = [] {
    std::string sql = kHandwrittenTemplate;
    const std::string translated = Db().Prepare(InvoiceListForPeriod())->EngineText();
    for (const char* name :
         {"CODIGO_NATUREZA", "DESCRICAO_NATUREZA", "ALIQUOTA_ICMS", "BASE_ICMS", "VALOR_ICMS"}) {
      std::smatch m;
      // For CODIGO_NATUREZA this matches RT_VORNA_, the owner in capitals, _CODIGO_NATUREZA_ and
      // eight hexadecimal digits. If the translator's naming scheme changes, this pattern has to
      // follow.
      std::regex re(std::string("RT_VORNA_[A-Z]+_") + name + "_[0-9A-F]{8}");
      // Stops with the name of the function that was not found; a mark left in place would not be
      // valid SQL.
      if (!std::regex_search(translated, m, re)) throw std::runtime_error(name);
      const std::string key = std::string("{") + name + "}";
      // Replaces each occurrence. The loop ends because the inserted name has no braces and so
      // cannot match the key again.
      for (auto p = sql.find(key); p != std::string::npos; p = sql.find(key))
        sql.replace(p, key.size(), m.str());
    }
    return sql;
  }();
  return text;
}

// Period of the query: one month, or the whole year with state.range(0) == 1.
std::pair<DateTime, DateTime> Period(const benchmark::State& state) {
  if (state.range(0) == 1)
    return {DateTime::FromDate(2024, 1, 1), DateTime::FromDate(2024, 12, 31)};
  return {DateTime::FromDate(2024, 3, 1), DateTime::FromDate(2024, 3, 31)};
}

// One complete use of the front end: prepare, bind, read all the values and count the rows. The
// preparation is inside, as it is in RunHandwritten, so the two can be compared.
std::int64_t RunTranslated(Connection& c, const std::string& text, DateTime from, DateTime to) {
  auto st = c.Prepare(text);
  // The number and customer parameters are bound although their filters were removed. The
  // hand-written query returns all five parameters as its last columns, and both sides are given
  // the same values.
  st->Bind("NOTA_SAIDA", Variant(0.0), StorageType::Float);
  st->Bind("DATA_INICIAL", Variant(from), StorageType::DateTime);
  st->Bind("DATA_FINAL", Variant(to), StorageType::DateTime);
  st->Bind("EMPRESA", Variant(1.0), StorageType::Float);
  st->Bind("CODIGO_CLIENTE", Variant(0.0), StorageType::Float);
  const int n = static_cast<int>(st->Columns().size());
  std::int64_t rows = 0;
  while (st->Step()) {
    // Reading each value makes its conversion part of the measurement; DoNotOptimize keeps the
    // compiler from discarding the result.
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(st->Value(i));
    ++rows;
  }
  return rows;
}

void BM_InvoiceQueryTranslated(benchmark::State& state) {
  Connection& c = Db();
  const std::string text = InvoiceListForPeriod();
  auto [from, to] = Period(state);
  std::int64_t rows = 0;
  for (auto _ : state) {
    auto st = c.Prepare(text);
    st->Bind("NOTA_SAIDA", Variant(0.0), StorageType::Float);
    st->Bind("DATA_INICIAL", Variant(from), StorageType::DateTime);
    st->Bind("DATA_FINAL", Variant(to), StorageType::DateTime);
    st->Bind("EMPRESA", Variant(1.0), StorageType::Float);
    st->Bind("CODIGO_CLIENTE", Variant(0.0), StorageType::Float);
    const int n = static_cast<int>(st->Columns().size());
    // Reset in each iteration, so the counter reports the rows of one run and not a total.
    rows = 0;
    while (st->Step()) {
      for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(st->Value(i));
      ++rows;
    }
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// Values read by storage class, as a hand-written client would.
Variant RawValue(sqlite3_stmt* s, int i) {
  // The type is asked for before the value is read, because SQLite leaves it undefined after a
  // conversion. A blob falls to the default and gives an empty Variant.
  switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER:
      return Variant(static_cast<std::int64_t>(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT:
      return Variant(sqlite3_column_double(s, i));
    case SQLITE_TEXT:
      // Copied into a string, since SQLite's pointer holds only until the next step or the
      // finalize.
      return Variant(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i))));
    case SQLITE_NULL:
      return Variant::Null();
    default:
      return Variant();
  }
}

void BM_InvoiceQueryHandwritten(benchmark::State& state) {
  sqlite3* db = vorna::sql::SqliteHandle(Db());
  const std::string sql = Handwritten();
  auto [from, to] = Period(state);
  // These strings live through the whole loop, which lets the bindings below use SQLITE_STATIC
  // without a copy.
  const std::string a = from.ToIso(), b = to.ToIso();
  std::int64_t rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* s = nullptr;
    // Prepared again in each iteration, so SQLite's parsing and planning are counted here as well
    // as on the translated side.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
      return;
    }
    // Positions 1 to 5 are number, first date, last date, company and customer. Positions 1 and 5
    // appear only in the select list, so zero filters nothing out.
    sqlite3_bind_double(s, 1, 0.0);
    sqlite3_bind_text(s, 2, a.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 3, b.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_double(s, 4, 1.0);
    sqlite3_bind_double(s, 5, 0.0);
    const int n = sqlite3_column_count(s);
    rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(RawValue(s, i));
      ++rows;
    }
    sqlite3_finalize(s);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// Argument 0 runs March 2024 and argument 1 the whole year, which shows how the cost grows with
// the rows returned.
BENCHMARK(BM_InvoiceQueryTranslated)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoiceQueryHandwritten)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Also runs the SQL emitted by the translator, so any text passed in must number its parameters in
// this same order. The caller's date strings are bound without a copy and are needed until the
// finalize.
std::int64_t RunHandwritten(sqlite3* db, const std::string& sql, const std::string& from,
                            const std::string& to) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
  sqlite3_bind_double(s, 1, 0.0);
  sqlite3_bind_text(s, 2, from.c_str(), -1, SQLITE_STATIC);
  sqlite3_bind_text(s, 3, to.c_str(), -1, SQLITE_STATIC);
  sqlite3_bind_double(s, 4, 1.0);
  sqlite3_bind_double(s, 5, 0.0);
  const int n = sqlite3_column_count(s);
  std::int64_t rows = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(RawValue(s, i));
    ++rows;
  }
  sqlite3_finalize(s);
  return rows;
}

// CPU time of the calling thread only: waiting and the work of other threads do not count. 2 s and
// 500,000,000 ns give 2.5.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Both queries alternately in the same iteration, so that the load of the machine weighs on
// both alike; "ratio" is translated CPU time over hand-written CPU time.
void BM_InvoiceQueryRatio(benchmark::State& state) {
  Connection& c = Db();
  const std::string text = InvoiceListForPeriod();
  const std::string sql = Handwritten();
  auto [from, to] = Period(state);
  const std::string a = from.ToIso(), b = to.ToIso();
  // Besides fetching the emitted text, this translates the statement before the loop, so the timed
  // calls can find it in the cache.
  const std::string emitted = c.Prepare(text)->EngineText();
  double translated = 0, handwritten = 0, raw = 0;
  for (auto _ : state) {
    // Four clock readings delimit three runs: translated, hand-written and emitted text. Nothing
    // else may be placed between them, or it would be charged to one of the runs.
    double t0 = ThreadCpuSeconds();
    std::int64_t r1 = RunTranslated(c, text, from, to);
    double t1 = ThreadCpuSeconds();
    std::int64_t r2 = RunHandwritten(vorna::sql::SqliteHandle(c), sql, a, b);
    double t2 = ThreadCpuSeconds();
    RunHandwritten(vorna::sql::SqliteHandle(c), emitted, a, b);
    double t3 = ThreadCpuSeconds();
    // A ratio between queries that return different rows would mean nothing, so the counts are
    // compared in each iteration.
    if (r1 != r2) state.SkipWithError("the two queries disagree on the row count");
    // Times are summed over all iterations and divided once, which gives a ratio of totals: 3 s
    // against 2 s gives 1.5.
    translated += t1 - t0;
    handwritten += t2 - t1;
    raw += t3 - t2;
  }
  state.counters["ratio"] = handwritten > 0 ? translated / handwritten : 0;
  // The emitted text run directly, over the hand-written query: the share of the SQL's shape.
  state.counters["shape"] = handwritten > 0 ? raw / handwritten : 0;
}
BENCHMARK(BM_InvoiceQueryRatio)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The emitted SQLite text run directly: separates the cost of the translation's SQL shape from
// the front end's own per-statement and per-value work.
void BM_InvoiceQueryEmittedRaw(benchmark::State& state) {
  Connection& c = Db();
  // Taken once before the loop, so no translation is timed; each iteration still has SQLite
  // prepare the emitted text.
  const std::string emitted = c.Prepare(InvoiceListForPeriod())->EngineText();
  auto [from, to] = Period(state);
  const std::string a = from.ToIso(), b = to.ToIso();
  for (auto _ : state)
    benchmark::DoNotOptimize(RunHandwritten(vorna::sql::SqliteHandle(c), emitted, a, b));
}
BENCHMARK(BM_InvoiceQueryEmittedRaw)->Arg(0)->Unit(benchmark::kMillisecond);

// Translation alone of the same statement, cold (cache bypassed by a changing comment).
void BM_InvoiceQueryTranslationCold(benchmark::State& state) {
  Connection& c = Db();
  const std::string text = InvoiceListForPeriod();
  int n = 0;
  // The statement is prepared but never stepped, so no rows are read.
  for (auto _ : state) benchmark::DoNotOptimize(c.Prepare(text + "\n-- " + std::to_string(++n)));
}
BENCHMARK(BM_InvoiceQueryTranslationCold)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main. No Qt application is created, unlike in the report benchmarks.
BENCHMARK_MAIN();
