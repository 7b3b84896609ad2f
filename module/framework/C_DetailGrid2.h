// TF_DetailGrid2: the base of the modal screens that show or edit one record of a query that a
// list screen hands in. A tool bar with new, save and close and their pop-up menu; entry
// points to open the screen on a new record, on the current one for change or for viewing, and
// to delete the current one; saving and deleting inside a database transaction with a commit
// hook; the "save changes?" question on closing; Enter moving as Tab would; focus on a chosen
// first field; and a view-only lock of buttons, menu items and classic grids for users
// without the update right. The menu captions follow the data module's language dispatcher.
#pragma once

#include <QPointer>
#include <array>
#include <functional>
#include <vector>

#include "platform/lang/form_translator.h"
#include "platform/ui/form.h"
#include "platform/ui/menu.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/toolbar.h"

namespace vorna::db {
class Database;
class Query;
}  // namespace vorna::db

namespace vorna::module {

// What the view-only lock changed on one component, for restoring it.
struct TSavedObject {
  QPointer<QObject> SavedObject;
  QString SavedClass;
  bool Enabled = false;
  bool ReadOnly = false;
  ui::NotifyEvent OnShow;
  ui::NotifyEvent OnEnter;
  ui::NotifyEvent OnExit;
  ui::KeyEvent OnKeyDown;
};

// The commit hook: runs inside the save (false) and delete (true) transactions.
using TCommitProc = std::function<void(bool Exclusao)>;

class TF_DetailGrid2 : public ui::Form {
  Q_OBJECT

 public:
  explicit TF_DetailGrid2(QWidget* owner = nullptr);

  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Novo1;
  ui::MenuItem* Grava1;
  ui::MenuItem* Sair1;
  ui::MenuItem* N1;
  ui::PopupMenu* PopupMenu2;
  ui::MenuItem* Adiciona1;
  ui::MenuItem* Modifica1;
  ui::MenuItem* Exclui1;
  lang::FormTranslator* siLang_F_DetailGrid2;
  ui::Panel* Panel_ToolBar;
  ui::Bevel* Bevel_Panel;
  ui::Panel* Panel_TopToolBar;
  ui::ToolBar* ToolBar1;
  ui::SpeedButton* B_Novo;
  ui::SpeedButton* B_Grava;
  ui::SpeedButton* B_Sair;

  // The record source handed in by the caller (not owned).
  db::Query* MainTable = nullptr;
  // The control focused when the screen is shown.
  QPointer<QWidget> FirstTabField;
  // The user's rights, loaded by NovoRegistro and AlteraRegistro.
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  // Runs inside the save and delete transactions; does nothing by default.
  TCommitProc OnCommit;
  // The form's show handler (FormShow unless the view-only lock took it off).
  ui::NotifyEvent OnShow;

  // Entry points. Each makes MTable the record source and, but for ExcluiRegistro, shows the
  // screen modally; the record source is back in browse state when they return. Database
  // errors (rights, save, delete) propagate; a failed save or delete is rolled back.
  void NovoRegistro(db::Query& MTable);
  void AlteraRegistro(db::Query& MTable);
  void ExcluiRegistro(db::Query& MTable);
  void ConsultaRegistro(db::Query& MTable);

  // Record operations. Novo inserts a record into MainTable; Grava saves it in a transaction:
  // on failure everything is rolled back and MainTable is back in edit state with the values
  // typed, and the error goes on.
  virtual void Novo();
  void Altera();
  virtual void Grava();
  void Cancela();
  // Runs the exit handler of the focused control as if the focus had left it, then focuses it
  // again. Nothing without a focused control.
  void ExecutaOnExit();

  virtual void B_NovoClick(QObject* Sender);
  virtual void B_GravaClick(QObject* Sender);
  virtual void B_SairClick(QObject* Sender);
  virtual void Novo1Click(QObject* Sender);
  virtual void Grava1Click(QObject* Sender);
  virtual void Sair1Click(QObject* Sender);
  void FormCreate(QObject* Sender) override;
  void FormShow(QObject* Sender) override;
  void FormActivate(QObject* Sender) override;
  void FormClose(QObject* Sender, ui::CloseAction& Action) override;
  void FormKeyPress(QObject* Sender, QChar& Key) override;

 protected:
  // Runs OnShow instead of FormShow, so that the view-only lock can take it off.
  void showEvent(QShowEvent* e) override;

 private:
  static constexpr int kSavedObjectsSize = 513;

  void CarregaDireitos();
  // Puts back what the view-only lock changed and empties the table.
  void RestauraObjetos();
  void SalvaObjeto(QObject* component, const QString& className);
  db::Database& Banco() const;

  std::array<TSavedObject, kSavedObjectsSize> SavedObjects;
  int SavedObjectsCount = 0;
  // Components locked past the table's end; restored with it.
  std::vector<TSavedObject> saved_overflow_;
  bool SaveObjectsNow = false;
  bool centred_ = false;
};

}  // namespace vorna::module
