// TF_FiltroGlobal: the filter builder of the list screens. The user composes a criterion (by
// hand or with the operator buttons, which ask for a value and append a fragment) and an
// ordering; the dialog wraps the screen's base statement as a derived table, adds WHERE and
// ORDER BY, proves the result on the server and hands it back.
//
// Typed values never become SQL text as typed: text goes in as a literal with its quotes
// doubled, dates through TO_DATE with a checked date, numbers only after they parse as a
// number (anything else is refused with a message before the server sees it).
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "platform/core/variant.h"
#include "platform/db/field_type.h"
#include "platform/ui/form.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/toolbar.h"

namespace vorna::db {
class Query;
}

namespace vorna::module {

// The saved parameters of the main query: row i holds in column 0 the value, in column 1 the
// name and in column 2 the data type (the field-type ordinal). Unassigned when empty.
class ParametrosFiltro {
 public:
  bool Assigned() const { return !rows_.empty(); }
  int Rows() const { return static_cast<int>(rows_.size()); }
  // Column 0, 1 or 2 of row `row`; throws core::Exception out of range.
  core::Variant operator()(int row, int col) const;
  void Add(const core::Variant& value, const std::string& name, db::FieldType type);
  void Clear() { rows_.clear(); }

 private:
  struct Row {
    core::Variant value;
    std::string name;
    db::FieldType type;
  };
  std::vector<Row> rows_;
};

class TF_FiltroGlobal : public ui::Form {
  Q_OBJECT

 public:
  explicit TF_FiltroGlobal(QWidget* owner = nullptr);

  // Set by the caller before Filtro.
  QString SQL_MAINTABLE;
  QString CONDICAO_EXTRA;
  // The statement built by the last acceptance.
  QString ResultCommand;
  std::int32_t ParametersCount = 0;
  ParametrosFiltro ParametersValues;

  // Prepares the dialog from `MainTable`, then builds the statement at once (`Oculto`) or shows
  // the dialog. Returns the built statement, or the main query's current text when the user
  // cancels. In hidden mode a statement the server rejects is reported and ends the caller's
  // operation silently (core::EAbort).
  QString Filtro(db::Query*& MainTable, bool Oculto);
  // Asks for a value and returns one comparison fragment ("" when nothing is to be appended).
  QString Expressao(const QString& titulo, const QString& operador);
  // Asks for a value and returns one LIKE fragment: 1 begins with, 2 contains, 3 ends with.
  QString ExpressaoLike(int opcao);
  // The range fragment of the selected field ("" when nothing is to be appended).
  QString ExpressaoPeriodo();
  // The ordering entries as the ORDER BY list.
  QString ListaOrdenacao() const;

  ui::Panel* Panel_ToolBar;
  ui::Panel* Panel_TopToolBar;
  ui::ToolBar* ToolBar1;
  ui::Bevel* Bevel_Panel;
  ui::SpeedButton* B_OK;
  ui::SpeedButton* B_Cancela;
  ui::PageControl* PageControl1;
  ui::TabSheet* TabSheet1;
  ui::Label* Label1;
  ui::ListBox* ListFieldWhere;
  ui::Label* Label2;
  ui::Memo* MemoWhere;
  ui::SpeedButton* SpeedButton1;  // Limpar
  ui::SpeedButton* SpeedButton2;  // Restaurar
  ui::GroupBox* GroupBox1;
  ui::SpeedButton* SpeedButton3;   // =
  ui::SpeedButton* SpeedButton6;   // <>
  ui::SpeedButton* SpeedButton14;  // <
  ui::SpeedButton* SpeedButton16;  // >
  ui::SpeedButton* SpeedButton13;  // <=
  ui::SpeedButton* SpeedButton15;  // >=
  ui::SpeedButton* SpeedButton7;   // Iniciado por
  ui::SpeedButton* SpeedButton11;  // Contendo
  ui::SpeedButton* SpeedButton10;  // Finalizado por
  ui::SpeedButton* SpeedButton12;  // Período
  ui::SpeedButton* SpeedButton9;   // E
  ui::SpeedButton* SpeedButton8;   // OU
  ui::SpeedButton* SpeedButton4;   // (
  ui::SpeedButton* SpeedButton5;   // )
  ui::TabSheet* TabSheet2;
  ui::Label* Label3;
  ui::ListBox* ListFieldOrder;
  ui::Label* Label4;
  ui::ListBox* ListFieldOrderSelect;
  ui::SpeedButton* B_adiciona;
  ui::SpeedButton* B_Remove;
  ui::CheckBox* ckDesc;
  db::Query* Query1;

  void B_OKClick(QObject* Sender);
  void B_CancelaClick(QObject* Sender);
  // Esc cancels from any control.
  void FormKeyDown(QObject* Sender, int& Key, ui::ShiftState Shift) override;
  void SpeedButton1Click(QObject* Sender);
  void SpeedButton2Click(QObject* Sender);
  void B_adicionaClick(QObject* Sender);
  void B_RemoveClick(QObject* Sender);

 private:
  // Appends a fragment to the end of the criterion.
  void Acrescenta(const QString& fragmento);
  // The selected field of ListFieldWhere, or "" when none.
  QString CampoSelecionado() const;
  // `valor` written for the selected field's type; shows the message and aborts when it does
  // not fit the type.
  QString FormataValor(const QString& campo, const QString& valor);
  db::FieldType TipoDoCampo(const QString& campo) const;
  // Builds ResultCommand, proves it on the server and sets the modal result to OK; reports and
  // aborts when the server rejects it.
  void ConstroiComando();

  db::Query* MTable = nullptr;
  QString StrWhere;
  std::vector<std::pair<QString, db::FieldType>> campos_;
};

// --- The pieces of the statement, shared with the list screens.

// An SQL string literal: single quotes around, each inner single quote doubled.
QString LiteralSql(const QString& text);
// A double-quoted identifier, inner double quotes doubled.
QString IdentificadorSql(const QString& name);
// A number typed by a user, as an SQL numeric literal: "10", "-3", "10,5" or "10.5", and
// "1.234,56" with thousands separators. Returns false for anything else.
bool NumeroSql(const QString& typed, QString& literal);
// The condition of the criterion and the extra condition, as the dialog combines them.
QString CondicaoFiltro(const QString& criterio, const QString& extra);
// The filtered statement over `base`; with `prova`, the proving form that returns no rows.
QString ComandoFiltro(const QString& base, const QString& condicao, const QString& ordem,
                      bool prova);
// The ordering list of the given entries ("NOME", "DATA desc"...), as the ORDER BY list.
QString OrdemDasEntradas(const QStringList& entradas);
// The quick choices of a date range: "Hoje", "Este mês", "Mês passado" (accents and case
// ignored). Returns false for any other text; otherwise the first and last day.
bool PeriodoRapido(const QString& escolha, core::DateTime hoje, core::DateTime& inicio,
                   core::DateTime& fim);

}  // namespace vorna::module
