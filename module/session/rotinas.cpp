// Shared query routines.
#include "module/session/rotinas.h"

#include "module/session/rotinas_sql.h"

#include "platform/db/field.h"
#include "platform/db/query.h"

namespace vorna::module {

namespace {

constexpr const char* kAlias = "Data_Base";

// Changes only the bytes 'a' to 'z', so multi-byte UTF-8 letters pass through intact: "São"
// becomes "SãO".
std::string UpperAsciiOnly(std::string s) {
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The text form of a value; Null reads as "".
std::string VarText(const core::Variant& v) {
  return v.IsNull() || v.IsEmpty() ? std::string() : v.AsString();
}

}  // namespace

std::string NomeDaEmpresa(double codigo_empresa) {
  // Zero and negative codes stand for all companies and are answered without touching the
  // database.
  if (codigo_empresa <= 0) return "<Todas>";
  db::Query q;
  q.SetDatabaseName(kAlias);
  q.SQL().Add(kSqlNomeEmpresa);
  q.ParamByName("empresa").SetAsFloat(codigo_empresa);
  q.Open();
  if (q.IsEmpty()) return {};
  return UpperAsciiOnly(q.FieldByName("NOME").AsString());
}

// Every failure, from a database error to an unreadable image, ends as nullopt, so a caller cannot
// tell it from a company without a logo. The catch-all is also what keeps noexcept from
// terminating the program.
std::optional<QImage> LogotipoEmpresa() noexcept {
  try {
    db::Query q;
    q.SetDatabaseName(kAlias);
    q.SQL().SetText(kSqlLogotipoEmpresa);
    q.Open();
    if (q.IsEmpty()) return std::nullopt;
    const db::Field& f = q.FieldByName("LOGOTIPO");
    if (f.IsNull()) return std::nullopt;
    const core::Bytes data = f.AsBytes();
    QImage image;
    if (data.empty() || !image.loadFromData(reinterpret_cast<const uchar*>(data.data()),
                                            static_cast<int>(data.size())))
      return std::nullopt;
    return image;
  } catch (...) {
    return std::nullopt;
  }
}

// Table, column, key and condition go into the statement text as given, so they must be valid SQL;
// only `valor` is bound. For example, T, NOME, COD, "ATIVO = 1" and 5 give "SELECT NOME FROM T
// WHERE COD = :1" and "AND (ATIVO = 1)", with "5" bound as text.
core::Variant BuscaValor(const std::string& tabela, const std::string& campo,
                         const std::string& chave, const std::string& condicao,
                         const core::Variant& valor) {
  db::Query q;
  q.SetDatabaseName(kAlias);
  q.SQL().Add("SELECT " + campo + " FROM " + tabela + " WHERE " + chave + " = :1");
  // The parentheses keep an OR inside `condicao` from bypassing the key comparison.
  if (!condicao.empty()) q.SQL().Add("AND (" + condicao + ")");
  q.ParamByName("1").SetAsString(valor.AsString());
  q.Open();
  if (q.IsEmpty()) return core::Variant::Null();
  // Only the first row counts when several match.
  return q.Fields(0).AsVariant();
}

core::Variant ValorConfiguracao(const std::string& coluna) {
  db::Query q;
  q.SetDatabaseName(kAlias);
  q.SQL().Add("SELECT " + coluna + " FROM VORNA.CONFIG_VORNA");
  q.Open();
  if (q.IsEmpty()) return core::Variant::Null();
  // `coluna` is used both in the select list and as the field name, so it should be a plain column
  // name.
  return q.FieldByName(coluna).AsVariant();
}

core::Variant EmpresaAtual() {
  db::Query q;
  q.SetDatabaseName(kAlias);
  q.SQL().Add(kSqlEmpresaAtual);
  q.Open();
  return core::Variant(q.FieldByName("EMPRESA").AsInteger());
}

core::DateTime DataHoraServidor() {
  db::Query q;
  q.SetDatabaseName(kAlias);
  q.SQL().Add(kSqlDataHoraServidor);
  q.Open();
  return q.FieldByName("Data").AsDateTime();
}

// Decides by the record's state: an edit compares new with old values, an insert looks for a
// filled field, and in other states only blobs can report a change.
bool RegistroAlterado(const db::Query* query) {
  if (!query || !query->Active() || query->IsEmpty()) return false;
  const db::DataSetState state = query->State();
  for (int i = 0; i < query->FieldCount(); ++i) {
    const db::Field& f = query->Fields(i);
    // Blobs rely on their modified flag, so their contents are not compared.
    if (f.IsBlob()) {
      if (f.Modified()) return true;
    } else if (state == db::DataSetState::Edit) {
      // Compares text forms, so a value changed from "10" to "12" and back to "10" is no change,
      // nor is going from Null to an empty string.
      if (VarText(f.NewValue()) != VarText(f.OldValue())) return true;
    } else if (state == db::DataSetState::Insert) {
      // A new record has nothing to compare with, so one non-null field is enough, whoever filled
      // it.
      if (!f.IsNull()) return true;
    }
  }
  return false;
}

std::string RamoAtividadeEmpresa(double codigo_empresa) {
  db::Query q;
  q.SetDatabaseName(kAlias);
  q.SQL().SetText(kSqlRamoAtividadeEmpresa);
  q.ParamByName("CODIGO_EMPRESA").SetAsFloat(codigo_empresa);
  q.Open();
  // A company without a row gives an empty string, not an error.
  if (q.IsEmpty()) return {};
  return q.FieldByName("RAMO_ATIVIDADE").AsString();
}

}  // namespace vorna::module
