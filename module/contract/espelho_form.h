// The host's invoice-mirror form as the module sees it. The host and the module each link
// their own copy of the platform libraries, so nothing here is a concrete platform class:
// the module reaches the form's queries, text printer and print dialog only through these
// abstract interfaces, and passes nothing across but values (core::Variant, std::string).
//
// A mirror export receives `void*`: the address of the host's variable that holds an
// `EspelhoNotaSaidaForm*`. The module reads the variable and never changes it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/datetime.h"
#include "platform/core/variant.h"

namespace vorna::contract {

// A query of the host form (on the host's database "Data_Base"). Field and parameter names
// are compared without regard to case. Errors are thrown as the host's database errors
// (std::exception descendants) and pass through the module unchanged.
class EspelhoQuery {
 public:
  virtual ~EspelhoQuery() = default;

  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual bool Active() const = 0;

  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool Eof() const = 0;
  virtual int RecordCount() const = 0;

  // The statement text, lines joined with "\n".
  virtual std::string SqlText() const = 0;
  // Removes every statement line (the query is closed).
  virtual void ClearSql() = 0;
  // Appends one or more lines (the text splits at line breaks).
  virtual void AddSql(const std::string& text) = 0;

  // Sets a named parameter; a double binds as a number, a string as text, Null as NULL.
  // Throws when the statement has no parameter of that name.
  virtual void SetParam(const std::string& name, const core::Variant& value) = 0;

  // The current row's field. Each throws when the query has no such field (or is closed).
  virtual bool FieldIsNull(std::string_view name) const = 0;
  virtual core::Variant FieldValue(std::string_view name) const = 0;
  // The data set's own text form (dates in the "dd/mm/yyyy" format); "" for Null.
  virtual std::string FieldAsString(std::string_view name) const = 0;
  virtual double FieldAsFloat(std::string_view name) const = 0;          // Null reads 0
  virtual std::int32_t FieldAsInteger(std::string_view name) const = 0;  // Null reads 0
  virtual core::DateTime FieldAsDateTime(std::string_view name) const = 0;
};

// Style flags of the text printer.
namespace estilo {
inline constexpr unsigned kNegrito = 1;
inline constexpr unsigned kItalico = 2;
inline constexpr unsigned kSublinhado = 4;
inline constexpr unsigned kExpandido = 8;  // double width at the default pitch
inline constexpr unsigned kS10cpp = 16;
inline constexpr unsigned kS12cpp = 32;
inline constexpr unsigned kS17cpp = 64;
inline constexpr unsigned kS20cpp = 128;
inline constexpr unsigned kS15cpp = 256;
}  // namespace estilo

// The form's character-grid printer (`RDprint`): the five operations and its settings.
class EspelhoTextPrinter {
 public:
  virtual ~EspelhoTextPrinter() = default;

  // A new, empty job; page 1 is current.
  virtual void BeginJob() = 0;
  // Text (UTF-8) with its first character at (line, column), both from 1. Empty texts and
  // positions off the grid place nothing.
  virtual void PrintText(int line, int column, std::string_view text) = 0;
  virtual void PrintTextStyled(int line, int column, unsigned style, std::string_view text) = 0;
  // The following prints go to a new page.
  virtual void NewPage() = 0;
  // Renders the job (preview, or the printer chosen in the print dialog) and closes it.
  virtual void EndJob() = 0;

  // OpcoesPreview.Preview.
  virtual bool Preview() const = 0;
  // TamanhoQteLinhas, TamanhoQteColunas, FonteTamanhoPadrao (characters per inch).
  virtual int PageLines() const = 0;
  virtual int PageColumns() const = 0;
  virtual int DefaultPitch() const = 0;
};

// The form's print dialog (`PrintDialog1`).
class EspelhoPrintDialog {
 public:
  virtual ~EspelhoPrintDialog() = default;
  // True when the user accepted a printer, false when cancelled.
  virtual bool Execute() = 0;
};

// TF_Espelho_Nota_Saida as the module sees it.
class EspelhoNotaSaidaForm {
 public:
  virtual ~EspelhoNotaSaidaForm() = default;

  virtual EspelhoTextPrinter& RDprint() = 0;
  virtual EspelhoPrintDialog& PrintDialog1() = 0;

  virtual EspelhoQuery& Q_Imprime_Nota() = 0;
  virtual EspelhoQuery& Q_Item_Nota() = 0;
  virtual EspelhoQuery& Q_Item_Nota_MetodoC() = 0;
  virtual EspelhoQuery& Q_Item_Nota_Servico() = 0;
  virtual EspelhoQuery& Q_Observacao() = 0;
  virtual EspelhoQuery& Q_Observacao_MetodoC() = 0;
  virtual EspelhoQuery& Q_ObservacaoReduzedi() = 0;
  virtual EspelhoQuery& Q_VerificaReduzedi() = 0;
  virtual EspelhoQuery& Q_VerificaDistribuicao() = 0;
  virtual EspelhoQuery& Q_Parametros() = 0;
  virtual EspelhoQuery& Q_Frete() = 0;
  virtual EspelhoQuery& Q_Resumo() = 0;
  virtual EspelhoQuery& Q_PesoNota() = 0;
  virtual EspelhoQuery& Q_PesquisaEmpresa() = 0;

  // Base text of the header query; it ends inside its WHERE clause and has no ORDER BY.
  virtual std::string HeaderBaseSql() const = 0;
  // Document number the orvinata layout prints on footers and continuation headings.
  virtual double HostDocumentNumber() const = 0;
  // A data set whose current `tipo_frete` the selmuro layout reads, without moving it.
  virtual EspelhoQuery& FreightModeDataSet() = 0;
};

// The form behind an export's argument. Throws std::invalid_argument for a null address or
// a variable that holds no form.
inline EspelhoNotaSaidaForm& FormFromExportArgument(void* formVariableAddress) {
  if (formVariableAddress == nullptr)
    throw std::invalid_argument("Formulário do espelho não informado.");
  auto* form = *static_cast<EspelhoNotaSaidaForm* const*>(formVariableAddress);
  if (form == nullptr) throw std::invalid_argument("Formulário do espelho não informado.");
  return *form;
}

}  // namespace vorna::contract
