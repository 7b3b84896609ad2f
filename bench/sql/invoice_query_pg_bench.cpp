// The invoice query screen's statement on PostgreSQL: translated by the Oracle front end and
// run through its connection, against the same query written by hand for PostgreSQL and run
// through plain libpq, on the same 100,000 invoices. Wall-time medians, measured interleaved
// (the two alternate) and separately (one series after the other); the worse ratio counts.
//   vorna_sql_pg_bench [runs]      needs VORNA_PG_URL (scripts/pg_cluster start DIR prints one)
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sql/connection.h"
#include "tests/sql/invoice_list.h"

namespace {

using vorna::core::DateTime;
using vorna::core::Variant;
using vorna::sql::Connection;
using vorna::sql::StorageType;

// Used only in the progress message. Load's SQL writes its own literal 100000 in generate_series,
// so a new size has to be set in both places.
constexpr int kInvoices = 100000;

// PQexec sends the whole string at once. Several statements in one string run as a single implicit
// transaction and only the last result comes back, so an error in one undoes those before it.
// PGRES_TUPLES_OK is accepted too, so that a query returning rows may come last.
void Exec(PGconn* c, const std::string& sql) {
  PGresult* r = PQexec(c, sql.c_str());
  const ExecStatusType st = PQresultStatus(r);
  // The message belongs to the result, so it is copied before PQclear frees it.
  std::string err = PQresultErrorMessage(r);
  PQclear(r);
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
    throw std::runtime_error(err + " in " + sql.substr(0, 120));
}

// The caller owns the handle and closes it with PQfinish.
PGconn* Connect(const std::string& url) {
  PGconn* c = PQconnectdb(url.c_str());
  if (PQstatus(c) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c));
  return c;
}

// Swaps the database name and keeps the options: a URL ending in /old?opt=1 becomes one ending in
// /new?opt=1. The URL must have a slash after its host, since the name goes in right behind it.
std::string WithDatabase(const std::string& url, const std::string& db) {
  // The search starts behind "://", or it would stop at the scheme's own slashes.
  const std::size_t slash = url.find('/', url.find("://") + 3);
  const std::size_t query = url.find('?');
  return url.substr(0, slash + 1) + db + (query == std::string::npos ? "" : url.substr(query));
}

// A file that cannot be opened gives an empty string, not an exception.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The schema through the front end, the package functions as server functions, and the rows
// generated on the server (the same shapes and proportions as the SQLite benchmark's).
void Load(Connection& c, PGconn* raw) {
  // The tables have to exist before the script below fills them through the raw connection.
  c.ExecuteScript(ReadFile(VORNA_SOURCE_DIR "/tests/sql/data/schema.sql"));
  Exec(raw, R"sql(
CREATE SCHEMA IF NOT EXISTS "VORNA_FIS";
CREATE FUNCTION "VORNA_VEN"."CODIGO_NATUREZA"(n numeric) RETURNS text LANGUAGE sql STABLE AS $$ SELECT '5101' $$;
CREATE FUNCTION "VORNA_VEN"."DESCRICAO_NATUREZA"(n numeric) RETURNS text LANGUAGE sql STABLE
  AS $$ SELECT 'Venda de producao do estabelecimento' $$;
CREATE FUNCTION "VORNA_FIS"."ALIQUOTA_ICMS"(n numeric) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT 12.0 $$;
CREATE FUNCTION "VORNA_FIS"."BASE_ICMS"(n numeric) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT n * 0.5 $$;
CREATE FUNCTION "VORNA_FIS"."VALOR_ICMS"(n numeric) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT n * 0.5 $$;
SELECT setseed(0.42);
INSERT INTO "VORNA_FIN"."CLIENTE" SELECT i, 'Cliente ' || i, 'Fantasia ' || i, 'Rua ' || i, (i % 900)::text,
  'Centro', '00.000.000/0001-' || (i % 100), 'ISENTO', 'c' || i || '@x.com', '3322-' || i, NULL,
  'Cidade ' || (i % 50), 'SC', '89800-000' FROM generate_series(1, 5000) i;
INSERT INTO "VORNA_MAT"."FORNECEDOR" SELECT i, 'Fornecedor ' || i, 'Forn ' || i, 'Estrada ' || i, NULL,
  'Interior', NULL, NULL, NULL, '3300-' || i, NULL, 'Vila ' || (i % 20), 'PR', '85000-000'
  FROM generate_series(1, 500) i;
INSERT INTO "VORNA_VEN"."ENTIDADE" SELECT i, 1000 + i, '3000-' || i FROM generate_series(1, 400) i;
INSERT INTO "VORNA_VEN"."TRANSPORTADORA" SELECT i, i, 'Transportadora ' || i, 'Av ' || i, i::text, 'Bairro',
  'Cidade', '89000-000', 'SC', NULL, NULL, '3200-' || i, NULL,
  CASE WHEN i % 3 <> 0 THEN 'ABC' || (1000 + i) END FROM generate_series(1, 50) i;
INSERT INTO "VORNA_FIN"."REPRESENTANTE" SELECT i, 'Representante ' || i, '3100-' || i FROM generate_series(1, 100) i;
INSERT INTO "VORNA_FIN"."ESPECIE_COBRANCA" SELECT i, 'Especie ' || i FROM generate_series(1, 5) i;
INSERT INTO "VORNA_VEN"."CATEGORIA_PEDIDO" SELECT i, CASE WHEN i <= 8 THEN 1 ELSE 0 END FROM generate_series(1, 10) i;
INSERT INTO "VORNA_VEN"."SETOR_ENTREGA" SELECT i, i * 10, 'Setor ' || i FROM generate_series(1, 20) i;
INSERT INTO "VORNA_RH"."FUNCIONARIO" SELECT i, 'Motorista ' || i, 200 + i FROM generate_series(1, 200) i;
INSERT INTO "VORNA_VEN"."ROMANEIO" SELECT i, 1 + floor(random() * 200), 1 + floor(random() * 20), 'XYZ' || (i % 9000)
  FROM generate_series(1, 20000) i;
INSERT INTO "VORNA_VEN"."PEDIDO" SELECT i, 500000 + i, 1 + floor(random() * 100), 1 + floor(random() * 5)
  FROM generate_series(1, 100000) i;
INSERT INTO "VORNA_MAT"."NOTA_SAIDA"
SELECT i, 100000 + i, i, '1', 'NF', d, d, 100 + i % 1000, 110 + i % 1000, 0, 3, 'CX', 'VORNA', st,
       CASE WHEN st IN ('C', 'R') THEN d END, CASE WHEN st IN ('C', 'R') THEN 'OPERADOR' END, 0, 0,
       CASE WHEN random() < 0.25 THEN NULL ELSE 1 + floor(random() * 20000) END, 'C', 10, 9, 'A',
       CASE WHEN sup THEN NULL ELSE 1 + floor(random() * 5000) END,
       CASE WHEN sup THEN 1 + floor(random() * 500) END, 1 + floor(random() * 50),
       CASE WHEN random() < 0.02 THEN NULL ELSE 1 + floor(random() * 10) END, 1 + floor(random() * 2)
  FROM (SELECT i, timestamp '2024-01-01' + ((i * 7919) % 366) * interval '1 day' AS d,
               substr('IIIIIIICRG', 1 + floor(random() * 10)::int, 1) AS st, random() < 0.05 AS sup
          FROM generate_series(1, 100000) i) g;
INSERT INTO "VORNA_VEN"."DEVOLUCAO_CLIENTE_NOTA"
  SELECT "SEQUENCIAL_NOTA_SAIDA", "SEQUENCIAL_NOTA_SAIDA" FROM "VORNA_MAT"."NOTA_SAIDA"
   WHERE "SEQUENCIAL_NOTA_SAIDA" % 50 = 0;
ANALYZE;
)sql");
}

// The same query written for PostgreSQL by hand.
const char* kHandwritten = R"(
SELECT ns."SEQUENCIAL_NOTA_SAIDA", ns."NOTA_SAIDA", ns."SEQUENCIAL_PEDIDO", ns."ESPECIE", ns."SERIE", ns."DATA_SAIDA",
       ns."DATA_EMISSAO", ns."TOTAL_PRODUTOS", ns."VALOR_TOTAL", ns."FRETE", ns."QUANTIDADE_VOLUMES", ns."ESPECIE_VOLUMES",
       ns."MARCA", ns."SITUACAO",
       CASE WHEN ns."SITUACAO" = 'I' AND EXISTS (SELECT 1 FROM "VORNA_VEN"."DEVOLUCAO_CLIENTE_NOTA" d
                                              WHERE d."SEQUENCIAL_NOTA_SAIDA" = ns."SEQUENCIAL_NOTA_SAIDA") THEN 'Devolvida'
            ELSE CASE ns."SITUACAO" WHEN 'I' THEN 'Impressa' WHEN 'C' THEN 'Cancelada' WHEN 'R' THEN 'Denegada'
                                  WHEN 'G' THEN 'Gerada' END END,
       CASE WHEN ns."SITUACAO" IN ('C','R') THEN ns."DATA_CANCELAMENTO" END,
       CASE WHEN ns."SITUACAO" IN ('C','R') THEN ns."USUARIO_CANCELAMENTO" END,
       ns."PRORROGACAO_VENCIMENTO", ns."DESCONTO_VALOR", ns."SEQUENCIAL_ROMANEIO", ns."TIPO_FRETE", ns."PESO_BRUTO",
       ns."PESO_LIQUIDO", ns."ORIGEM",
       CASE WHEN c."CODIGO_CLIENTE" IS NULL THEN 'Fornecedor' ELSE 'Cliente' END,
       COALESCE(c."CODIGO_CLIENTE", f."CODIGO_FORNECEDOR"),
       concat(COALESCE(c."CODIGO_CLIENTE", f."CODIGO_FORNECEDOR"), ' - ', COALESCE(c."RAZAO_SOCIAL", f."RAZAO_SOCIAL")),
       COALESCE(c."NOME_FANTAZIA", f."NOME_FANTASIA"),
       CASE WHEN c."ENDERECO" IS NULL THEN concat(f."ENDERECO", ' ', f."NUMERO")
            ELSE concat(c."ENDERECO", ' ', c."NUMERO") END,
       COALESCE(c."BAIRRO", f."BAIRRO"), COALESCE(c."CGC", f."CGC"), COALESCE(c."INSCRICAO_ESTADUAL", f."INSCRICAO_ESTADUAL"),
       COALESCE(c."E_MAIL", f."E_MAIL"), COALESCE(c."FONE", f."FONE"), COALESCE(c."FAX", f."FAX"),
       COALESCE(concat(c."CIDADE", ' - ', c."UF"), concat(f."CIDADE", ' - ', f."UF")),
       COALESCE(c."CEP", f."CEP"),
       t."SEQUENCIAL_TRANSPORTADORA",
       concat(substr(concat(etr."CODIGO_ENTIDADE", ' - ', t."RAZAO_SOCIAL"), 1, 32), '   ', etr."FONE"),
       concat(t."ENDERECO", ' ', t."NUMERO"),
       t."BAIRRO", t."CIDADE", t."CEP", t."UF", t."CGC", t."INSCRICAO_ESTADUAL", t."TELEFONE", t."FAX",
       COALESCE(t."PLACA_VEICULO", r."PLACA_VEICULO"),
       p."NUMERO_PEDIDO",
       concat(substr(concat(rep."CODIGO_REPRESENTANTE", ' - ', rep."NOME_FANTASIA"), 1, 22), ' ', rep."FONE"),
       ec."DESCRICAO",
       trim(concat(substr("VORNA_VEN"."CODIGO_NATUREZA"(ns."SEQUENCIAL_NOTA_SAIDA"), 1, 10), ' - ',
                   substr("VORNA_VEN"."DESCRICAO_NATUREZA"(ns."SEQUENCIAL_NOTA_SAIDA"), 1, 30))),
       "VORNA_FIS"."ALIQUOTA_ICMS"(ns."SEQUENCIAL_NOTA_SAIDA"), "VORNA_FIS"."BASE_ICMS"(ns."SEQUENCIAL_NOTA_SAIDA"),
       "VORNA_FIS"."VALOR_ICMS"(ns."SEQUENCIAL_NOTA_SAIDA"),
       CASE WHEN se."CODIGO_SETOR_ENTREGA" IS NOT NULL THEN concat(se."CODIGO_SETOR_ENTREGA", ' - ', se."DESCRICAO") END,
       CASE WHEN fu."CODIGO_FUNCIONARIO" IS NOT NULL
            THEN concat(substr(concat(fu."CODIGO_FUNCIONARIO", ' - ', fu."NOME"), 1, 40), '  ', efu."FONE") END,
       $1::numeric, $2::timestamp, $3::timestamp, $4::numeric, $5::numeric
  FROM "VORNA_MAT"."NOTA_SAIDA" ns
  LEFT JOIN "VORNA_VEN"."CATEGORIA_PEDIDO" cp ON cp."SEQUENCIAL_CATEGORIA_PEDIDO" = ns."SEQUENCIAL_CATEGORIA_PEDIDO"
  LEFT JOIN "VORNA_FIN"."CLIENTE" c ON c."CODIGO_CLIENTE" = ns."CODIGO_CLIENTE"
  LEFT JOIN "VORNA_MAT"."FORNECEDOR" f ON f."CODIGO_FORNECEDOR" = ns."CODIGO_FORNECEDOR"
  LEFT JOIN "VORNA_VEN"."TRANSPORTADORA" t ON t."SEQUENCIAL_TRANSPORTADORA" = ns."SEQUENCIAL_TRANSPORTADORA"
  LEFT JOIN "VORNA_VEN"."ENTIDADE" etr ON etr."ID_ENTIDADE" = t."ID_ENTIDADE"
  LEFT JOIN "VORNA_VEN"."PEDIDO" p ON p."SEQUENCIAL_PEDIDO" = ns."SEQUENCIAL_PEDIDO"
  LEFT JOIN "VORNA_FIN"."REPRESENTANTE" rep ON rep."CODIGO_REPRESENTANTE" = p."CODIGO_REPRESENTANTE"
  LEFT JOIN "VORNA_FIN"."ESPECIE_COBRANCA" ec ON ec."ID_ESPECIE_COBRANCA" = p."ID_ESPECIE_COBRANCA"
  LEFT JOIN "VORNA_VEN"."ROMANEIO" r ON r."SEQUENCIAL_ROMANEIO" = ns."SEQUENCIAL_ROMANEIO"
  LEFT JOIN "VORNA_RH"."FUNCIONARIO" fu ON fu."CODIGO_FUNCIONARIO" = r."CODIGO_MOTORISTA"
  LEFT JOIN "VORNA_VEN"."ENTIDADE" efu ON efu."ID_ENTIDADE" = fu."ID_ENTIDADE"
  LEFT JOIN "VORNA_VEN"."SETOR_ENTREGA" se ON se."ID_SETOR_ENTREGA" = r."ID_SETOR_ENTREGA"
 WHERE cp."LIVRO_FISCAL" = 1
   AND ns."DATA_EMISSAO" BETWEEN $2 AND $3
   AND ns."CODIGO_EMPRESA" = $4
)";

// Both ends are inclusive, as in the BETWEEN of the handwritten query. Load writes its dates at
// midnight, so a period ending on the 31st still takes in that day's invoices.
struct Period {
  const char* name;
  DateTime from, to;
};

// The front end: prepare (cached translation), bind, read every value in its field type.
std::int64_t RunTranslated(Connection& c, const std::string& text, const Period& p) {
  // Prepare is called on each run, so its cost is part of the measured time, while the handwritten
  // statement is prepared once in main.
  auto st = c.Prepare(text);
  // The five values match the array in RunHandwritten, in the same order: 0, from, to, 1, 0.
  // Change both together, or the two sides no longer run the same query.
  st->Bind("NOTA_SAIDA", Variant(0.0), StorageType::Float);
  st->Bind("DATA_INICIAL", Variant(p.from), StorageType::DateTime);
  st->Bind("DATA_FINAL", Variant(p.to), StorageType::DateTime);
  st->Bind("EMPRESA", Variant(1.0), StorageType::Float);
  st->Bind("CODIGO_CLIENTE", Variant(0.0), StorageType::Float);
  const int n = static_cast<int>(st->Columns().size());
  std::int64_t rows = 0;
  // Volatile, so that the compiler cannot drop the reads, whose results are not used otherwise.
  volatile std::size_t sink = 0;
  while (st->Step()) {
    // Only the type goes into the sum, but Value still has to be called for every cell.
    for (int i = 0; i < n; ++i) sink = sink + static_cast<std::size_t>(st->Value(i).Type());
    ++rows;
  }
  return rows;
}

// Plain libpq as a hand-written client would use it: prepared once, rows one at a time,
// each cell converted from its text.
std::int64_t RunHandwritten(PGconn* c, const Period& p) {
  // Named variables, because the array below keeps pointers into them; temporaries would be gone
  // before the query is sent.
  const std::string a = p.from.ToIso(), b = p.to.ToIso();
  // The order follows $1 to $5 in kHandwritten. $1 and $5 appear only in its select list, so the
  // two zeros filter nothing.
  const char* values[] = {"0", a.c_str(), b.c_str(), "1", "0"};
  // "hand" must already be prepared on this connection, which main does. The null lengths and
  // formats mean text parameters, and the final 0 asks for text results.
  if (!PQsendQueryPrepared(c, "hand", 5, values, nullptr, nullptr, 0))
    throw std::runtime_error(PQerrorMessage(c));
  // Takes effect only between sending the query and the first PQgetResult. Without it libpq would
  // collect the whole result in memory before handing over a row.
  PQsetSingleRowMode(c);
  std::int64_t rows = 0;
  volatile double sink = 0;
  // Reads on until PQgetResult returns null; libpq accepts no new query on the connection before
  // that. Each row comes as its own PGRES_SINGLE_TUPLE result, and an empty PGRES_TUPLES_OK result
  // closes the set without being counted.
  while (PGresult* r = PQgetResult(c)) {
    if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
      // strtod runs on each non-null cell, whatever its column type: a date in 2024 gives 2024 and
      // a name such as Centro gives 0. The sum has no meaning; it keeps the conversion work alive.
      for (int i = 0; i < PQnfields(r); ++i)
        if (!PQgetisnull(r, 0, i)) sink = sink + std::strtod(PQgetvalue(r, 0, i), nullptr);
      ++rows;
    } else if (PQresultStatus(r) != PGRES_TUPLES_OK) {
      std::string err = PQresultErrorMessage(r);
      PQclear(r);
      throw std::runtime_error(err);
    }
    PQclear(r);
  }
  return rows;
}

// steady_clock never runs backwards, so a change of the system time cannot distort a measurement.
double Seconds(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Takes a copy because it sorts, which leaves the caller's series in measured order. {3, 1, 2}
// gives 2 and {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5. The vector must not be empty; main collects at
// least three times.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

// Returns 0 after a complete run, 1 when a step throws and 2 when the server URL is not set.
int main(int argc, char** argv) {
  const char* base = std::getenv("VORNA_PG_URL");
  if (!base) {
    std::fprintf(stderr,
                 "vorna_sql_pg_bench: VORNA_PG_URL is not set (scripts/pg_cluster start DIR)\n");
    return 2;
  }
  // At least 3 runs: "1" or a word, which atoi reads as 0, becomes 3. The default is odd, so its
  // median is a time really measured.
  const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 11;
  // rand is not seeded and repeats its number in each process, so the time is what tells one run's
  // database from the next. Lower-case letters, digits and underscores let the name stand unquoted
  // in SQL.
  const std::string db = "bench_" + std::to_string(std::rand() % 100000) + "_" +
                         std::to_string(static_cast<long>(std::time(nullptr)));
  // Declared outside the try block, so that the database can be dropped after a failure as well.
  PGconn* admin = nullptr;
  int status = 0;
  try {
    // Stays connected to the original database, as PostgreSQL does not let a session drop the one
    // it is using. CREATE DATABASE is sent alone because it cannot run in a transaction block.
    admin = Connect(base);
    Exec(admin, "CREATE DATABASE " + db);
    const std::string url = WithDatabase(base, db);
    auto conn = Connection::Open(url);
    PGconn* raw = Connect(url);
    std::fprintf(stderr, "loading %d invoices...\n", kInvoices);
    Load(*conn, raw);
    // Fixes the text form of the timestamps in the results, whatever the server's default is.
    Exec(raw, "SET datestyle = ISO");
    // Comes after Load, because the server resolves tables and functions while preparing. No
    // parameter types are passed; the casts in the select list, such as $1::numeric, settle them.
    PGresult* prep = PQprepare(raw, "hand", kHandwritten, 0, nullptr);
    if (PQresultStatus(prep) != PGRES_COMMAND_OK)
      throw std::runtime_error(PQresultErrorMessage(prep));
    PQclear(prep);

    // The handwritten query has no condition on these two either.
    const std::string text = vorna::testdata::WithoutBlocks(vorna::testdata::InvoiceListStatement(),
                                                            {"NOTA_SAIDA", "CODIGO_CLIENTE"});
    // March holds 31 of the 366 generated days, about 8% of the invoices; the year spans them all.
    const Period periods[] = {
        {"month", DateTime::FromDate(2024, 3, 1), DateTime::FromDate(2024, 3, 31)},
        {"year", DateTime::FromDate(2024, 1, 1), DateTime::FromDate(2024, 12, 31)}};
    double worst = 0;
    for (const Period& p : periods) {
      // An untimed first pass of each side, which also warms the caches. Only the row counts are
      // compared, not the cell values.
      const std::int64_t rt = RunTranslated(*conn, text, p), rh = RunHandwritten(raw, p);
      if (rt != rh) throw std::runtime_error("the two queries disagree on the row count");
      std::vector<double> ti, hi, ts, hs;
      // Alternating lets a drift in the machine's load fall on both sides alike.
      for (int i = 0; i < runs; ++i) {  // interleaved
        ti.push_back(Seconds([&] { RunTranslated(*conn, text, p); }));
        hi.push_back(Seconds([&] { RunHandwritten(raw, p); }));
      }
      for (int i = 0; i < runs; ++i) ts.push_back(Seconds([&] { RunTranslated(*conn, text, p); }));
      for (int i = 0; i < runs; ++i) hs.push_back(Seconds([&] { RunHandwritten(raw, p); }));
      // Above 1 the translated query is the slower one: 105 ms against 100 ms gives 1.05.
      const double inter = Median(ti) / Median(hi), sep = Median(ts) / Median(hs);
      // The printed milliseconds come from the interleaved series; the separate series shows only
      // in its ratio.
      std::printf(
          "%-5s rows %-6lld translated %.1f ms  handwritten %.1f ms  ratio interleaved %.3f"
          "  separate %.3f (medians of %d)\n",
          p.name, static_cast<long long>(rt), Median(ti) * 1e3, Median(hi) * 1e3, inter, sep, runs);
      worst = std::max({worst, inter, sep});
    }
    // The goal is for the reader: a higher ratio does not change the exit status.
    std::printf("worse ratio %.3f (goal <= 1.10)\n", worst);
    PQfinish(raw);
    conn.reset();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorna_sql_pg_bench: %s\n", e.what());
    status = 1;
  }
  // Null when the first connection failed, and then no database was created.
  if (admin) {
    try {
      // FORCE ends sessions still open on the database, such as raw after an exception, which
      // would otherwise block the drop. IF EXISTS covers a failed CREATE.
      Exec(admin, "DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
    } catch (...) {
    }
    PQfinish(admin);
  }
  return status;
}
