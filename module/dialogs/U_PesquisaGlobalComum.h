// What the four lookup dialogs share: the base window (white tool bar with B_OK and
// B_Cancela, the query on "Data_Base" and its data source), the search styles, the search
// predicate, and the statement frame with its WHERE and ORDER BY marker lines that variants
// 2, 5 and 5Report rewrite. A value typed into a search box only ever reaches a statement as
// a bound parameter or as a string literal with its quotes doubled.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QTableView;

#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/menu.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/toolbar.h"

namespace vorna::module {

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// Marker lines of a framed statement.
inline constexpr const char* kClausulaWhere = "/* Clausula WHERE */";
inline constexpr const char* kClausulaOrderBy = "/* Clausula ORDER BY */";

// The operator lists of the field searches.
QStringList OperadoresPesquisa2();  // "Contendo" first
QStringList OperadoresPesquisa5();  // "Iniciado" first

// `valor` trimmed, as an SQL string literal with single quotes doubled, after the comparison
// that `operador` names: "Contendo", "Iniciado" and "Finalizado" give LIKE with percent signs
// around, after or before the value; any other operator text stands as it is. Ends with one
// blank.
QString Predicado(const QString& operador, const QString& valor);

// A name in double quotes, double quotes inside it doubled.
QString NomeEntreAspas(const QString& name);

// The last line of `sql` that is the marker (blanks around it ignored); -1 when none is.
int LinhaDoMarcador(const db::Strings& sql, const char* marker);

// Replaces the statement by the frame around `sql`: `head` ("SELECT * FROM ("), the caller's
// statement as one line, `tail` (")"), the WHERE marker and the ORDER BY marker.
void MontaMoldura(db::Query& q, const QString& head, const QString& sql, const QString& tail);

// The case modes of a field search.
enum class ModoCaixa { Maiusculas, Minusculas, Identico };

// The WHERE line of a field search: the field (quoted) through Upper or Lower, or alone, and
// the predicate of the value in the same case.
QString LinhaWhere(ModoCaixa modo, const QString& campo, const QString& operador,
                   const QString& texto);

// Puts `whereLine` after the WHERE marker in place of what stood between the markers. Throws
// core::Exception when the statement has no frame.
void TrocaClausulaWhere(db::Query& q, const QString& whereLine);

// Replaces everything from the ORDER BY marker on by the marker and "ORDER BY" + the quoted
// field name. Throws core::Exception when the statement has no frame.
void TrocaClausulaOrderBy(db::Query& q, const QString& campo);

// The field names of an open query, in order (empty while closed).
QStringList NomesDosCampos(const db::Query& q);

// The common body of the four dialogs: caption "Pesquisa ", the white tool bar with B_OK
// ("&OK", modal result OK) and B_Cancela ("&Cancela", modal result Cancel), and Query on
// "Data_Base" with DataSource1.
class TF_PesquisaBase : public ui::Form {
  Q_OBJECT

 public:
  explicit TF_PesquisaBase(QWidget* owner = nullptr);

  ui::Panel* Panel_ToolBar;
  ui::ToolBar* ToolBar1;
  ui::SpeedButton* B_OK;
  ui::SpeedButton* B_Cancela;
  db::Query* Query;
  db::DataSource* DataSource1;

  virtual void B_OKClick(QObject* Sender);
  virtual void B_CancelaClick(QObject* Sender);
  // Esc cancels from any control, the search box and the options included.
  void FormKeyDown(QObject* Sender, int& Key, ui::ShiftState Shift) override;

 protected:
  // A tool-bar button after the two standard ones.
  ui::SpeedButton* AddToolButton(const QString& name, const QString& caption, const QString& hint);
  // Runs `work`; an exception goes to the module's exception handling and false comes back.
  bool Reported(const std::function<void()>& work);
};

// The search area of variants 2, 5 and 5Report: field list, operator list, search box and
// the three case modes.
struct PainelPesquisa {
  ui::Panel* Panel1;
  ui::Label* Label1;
  ui::ComboBox* ComboBox1;
  ui::ComboBox* ComboBox2;
  ui::Edit* Word_Search;
  ui::RadioButton* RadioMaiuscula;
  ui::RadioButton* RadioMinuscula;
  ui::RadioButton* RadioIdentico;

  ModoCaixa Modo() const;
  // The WHERE line for what the panel holds now.
  QString Where() const;
};
PainelPesquisa MontaPainelPesquisa(ui::Form* form, const QStringList& operadores);

// Sizes the grid's columns to their titles and first rows: now, or whenever its rows are reset.
void AjustaColunas(QTableView* grid);
void AjustaColunasAoAbrir(QTableView* grid);

// Menu items in one call.
ui::MenuItem* Item(ui::PopupMenu* menu, const QString& name, const QString& caption,
                   ui::ShortCut shortcut, ui::NotifyEvent onClick);

}  // namespace vorna::module
