// Shared query routines. Each database routine runs one statement on a query of its own on
// the alias "Data_Base", reads at most one row, frees the query on every path and keeps
// nothing between calls. Database errors propagate, except in LogotipoEmpresa.
#pragma once

#include <optional>
#include <string>

#include <QImage>

#include "platform/core/datetime.h"
#include "platform/core/variant.h"

namespace vorna::db {
class Query;
}

namespace vorna::module {

// "<Todas>" for a code <= 0 (no database round trip); otherwise the company's RAZAO_SOCIAL
// with the letters a to z in capitals (accented letters stay as they are), or "" when no
// company has the code.
std::string NomeDaEmpresa(double codigo_empresa);

// The logo picture of the session's current company, or nothing when it has none. Never
// throws: a database error or a blob that is not a picture also gives nothing.
std::optional<QImage> LogotipoEmpresa() noexcept;

// "SELECT campo FROM tabela WHERE chave = :1", plus a line "AND (condicao)" when the
// condition is not empty; the key value is bound as text (the database converts it). Table,
// column, key and condition are fragments written in code, never user input. Returns the
// first column of the first row, or Null when there is none.
core::Variant BuscaValor(const std::string& tabela, const std::string& campo,
                         const std::string& chave, const std::string& condicao,
                         const core::Variant& valor);

// The column `coluna` of the first row of VORNA.CONFIG_VORNA, or Null without a row.
core::Variant ValorConfiguracao(const std::string& coluna);

// The session's current company (VORNA.PKG_VORNA.Get_Empresa) as a 32-bit integer variant.
core::Variant EmpresaAtual();

// The server's date and time (SYSDATE).
core::DateTime DataHoraServidor();

// Whether the current record of `query` differs from what was read: a blob field whose
// modified flag is set (any state); in edit state a field whose new value's text differs
// from its old value's; in insert state a field that is not null. False for none, a closed
// query or an empty result.
bool RegistroAlterado(const db::Query* query);

// The company's RAMO_ATIVIDADE as text, or "" when no company has the code.
std::string RamoAtividadeEmpresa(double codigo_empresa);

}  // namespace vorna::module
