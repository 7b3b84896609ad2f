// TF_DetailGrid2.
#include "module/framework/C_DetailGrid2.h"

#include <QScreen>
#include <QShowEvent>
#include <exception>

#include "module/framework/C_Global_Form.h"
#include "module/framework/direitos_usuario.h"
#include "module/framework/enter_key.h"
#include "module/session/U_Datamodule_Library.h"
#include "module/session/rotinas.h"
#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/ui/application.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/std_controls.h"

namespace vorna::module {

namespace {

// Insert serves both menus: Novo1 in PopupMenu1 and Adiciona1 in PopupMenu2.
constexpr ui::ShortCut kIns = ui::VK_INSERT;
constexpr ui::ShortCut kCtrlS = ui::scCtrl | 'S';
constexpr ui::ShortCut kAltEnter = ui::scAlt | ui::VK_RETURN;
constexpr ui::ShortCut kCtrlDel = ui::scCtrl | ui::VK_DELETE;

const QString kConfirmacao = QStringLiteral("Confirmação");

ui::SpeedButton* ToolButton(ui::ToolBar* bar, const char* name, const char* caption,
                            const char* hint) {
  auto* b = new ui::SpeedButton(bar, QString::fromLatin1(name), QString::fromUtf8(caption));
  b->SetHint(QString::fromUtf8(hint));
  b->SetSize(76, 26);
  b->SetFlat(true);
  b->SetFontStyle(true, ui::clNavy);
  return b;
}

// After a failed save or delete: rolls back the open transaction and puts the record source
// back. The first error is the one the user sees, so a failure here is dropped.
void Desfaz(db::Database& banco, const std::function<void()>& restaura) noexcept {
  // The two steps have separate try blocks so that a failing rollback does not keep the record
  // source from being restored.
  try {
    if (banco.InTransaction()) banco.Rollback();
  } catch (...) {
  }
  try {
    restaura();
  } catch (...) {
  }
}

// The events of the window layer's controls, or nullptr for other widgets.
ui::ControlEvents* EventsOf(QWidget* w) { return dynamic_cast<ui::ControlEvents*>(w); }

}  // namespace

// Builds the menus, the toolbar and the default hooks of a single-record screen. The screen has no
// table yet: NovoRegistro, AlteraRegistro, ExcluiRegistro and ConsultaRegistro each set MainTable
// before working on it.
TF_DetailGrid2::TF_DetailGrid2(QWidget* owner) : ui::Form(owner) {
  setObjectName(QStringLiteral("F_DetailGrid2"));
  SetCaption(QStringLiteral("F_DetailGrid2"));
  SetFontSpec(QStringLiteral("MS Sans Serif"), 8);
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
  SetKeyPreview(true);
  SetPosition(ui::Position::ScreenCenter);
  SetClientSize(560, 320);

  PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
  Novo1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), kIns);
  Grava1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Grava1"), QStringLiteral("&Grava"), kCtrlS);
  Sair1 =
      new ui::MenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), ui::VK_ESCAPE);
  N1 = new ui::MenuItem(PopupMenu1, QStringLiteral("N1"), QStringLiteral("-"));
  // The separator was created after Sair1, so it is taken out and inserted again before it. The
  // menu then reads Novo, Grava, separator, Sair.
  PopupMenu1->removeAction(N1);
  PopupMenu1->insertAction(Sair1, N1);
  Novo1->OnClick = [this](QObject* s) { Novo1Click(s); };
  Grava1->OnClick = [this](QObject* s) { Grava1Click(s); };
  Sair1->OnClick = [this](QObject* s) { Sair1Click(s); };

  PopupMenu2 = new ui::PopupMenu(this, QStringLiteral("PopupMenu2"));
  Adiciona1 =
      new ui::MenuItem(PopupMenu2, QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"), kIns);
  Modifica1 = new ui::MenuItem(PopupMenu2, QStringLiteral("Modifica1"), QStringLiteral("&Modifica"),
                               kAltEnter);
  Exclui1 =
      new ui::MenuItem(PopupMenu2, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"), kCtrlDel);

  siLang_F_DetailGrid2 = new lang::FormTranslator(this, QStringLiteral("siLang_F_DetailGrid2"));
  siLang_F_DetailGrid2->SetTexts(
      QStringLiteral("Novo1"), lang::TextProperty::Caption,
      {QStringLiteral("&Novo"), QStringLiteral("&Nuevo"), QStringLiteral("&New")});
  siLang_F_DetailGrid2->SetTexts(
      QStringLiteral("Sair1"), lang::TextProperty::Caption,
      {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")});
  siLang_F_DetailGrid2->SetTexts(
      QStringLiteral("Adiciona1"), lang::TextProperty::Caption,
      {QStringLiteral("&Adiciona"), QStringLiteral("&Añade"), QStringLiteral("&Adds")});
  siLang_F_DetailGrid2->SetTexts(
      QStringLiteral("Exclui1"), lang::TextProperty::Caption,
      {QStringLiteral("&Exclui"), QStringLiteral("&Borra"), QStringLiteral("&Delete")});

  // The strip has to exist before the buttons, which are created on its ToolBar1.
  const ToolBarStrip s = BuildToolBarStrip(this);
  Panel_ToolBar = s.Panel_ToolBar;
  Bevel_Panel = s.Bevel_Panel;
  Panel_TopToolBar = s.Panel_TopToolBar;
  ToolBar1 = s.ToolBar1;
  ToolBar1->SetButtonSize(76, 26);
  ToolBar1->SetShowHints(true);

  B_Novo = ToolButton(ToolBar1, "B_Novo", "&Novo", "Grava e insere um novo registro");
  B_Grava = ToolButton(ToolBar1, "B_Grava", "&Grava", "Grava e fecha a tela");
  B_Sair = ToolButton(ToolBar1, "B_Sair", "&Sair", "Fechar a tela");
  B_Novo->OnClick = [this](QObject* s) { B_NovoClick(s); };
  B_Grava->OnClick = [this](QObject* s) { B_GravaClick(s); };
  B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };

  SetPopupMenu(PopupMenu1);
  // OnShow is a replaceable hook. showEvent runs it on each showing, B_NovoClick runs it for each
  // new record, and FormActivate takes it away while the screen is locked.
  OnShow = [this](QObject* sender) { FormShow(sender); };
  OnCommit = [](bool) {};

  // Without a data module the screen works with the captions set above and no language dispatcher.
  if (TDataModule_Library* dm = TDataModule_Library::Current())
    siLang_F_DetailGrid2->SetDispatcher(dm->siLangDispatcher_Main);
}

// ----- entry points

void TF_DetailGrid2::CarregaDireitos() {
  const DireitosUsuario d = CarregaDireitosUsuario(this);
  NO_Insert = d.NO_Insert;
  NO_Update = d.NO_Update;
  NO_Delete = d.NO_Delete;
}

// Undoes the lock made by FormActivate. Slot 0 holds just the OnShow handler, the controls start
// at slot 1, and those that did not fit are in saved_overflow_. With a count of 0 the current
// OnShow is left alone, so calling this on an unlocked screen is harmless.
void TF_DetailGrid2::RestauraObjetos() {
  auto restore = [](const TSavedObject& o) {
    if (!o.SavedObject) return;
    if (o.SavedClass == QLatin1String("TSpeedButton")) {
      if (auto* b = qobject_cast<ui::SpeedButton*>(o.SavedObject)) b->SetEnabled(o.Enabled);
    } else if (o.SavedClass == QLatin1String("TMenuItem")) {
      if (auto* m = qobject_cast<ui::MenuItem*>(o.SavedObject)) m->SetEnabled(o.Enabled);
    } else if (o.SavedClass == QLatin1String("TDBGrid")) {
      if (auto* g = qobject_cast<ui::DBGrid*>(o.SavedObject)) g->SetReadOnly(o.ReadOnly);
    }
  };
  for (int i = 0; i < SavedObjectsCount; ++i) {
    if (i == 0)
      OnShow = SavedObjects[0].OnShow;
    else
      restore(SavedObjects[static_cast<size_t>(i)]);
    // Emptied slots keep no pointer to a control or copy of the handler.
    SavedObjects[static_cast<size_t>(i)] = TSavedObject{};
  }
  for (const TSavedObject& o : saved_overflow_) restore(o);
  saved_overflow_.clear();
  SavedObjectsCount = 0;
}

// Lifts a lock left by an earlier view-only showing and clears SaveObjectsNow, so that
// FormActivate does not lock the screen again while the new record is entered.
void TF_DetailGrid2::NovoRegistro(db::Query& MTable) {
  CarregaDireitos();
  RestauraObjetos();
  MainTable = &MTable;
  SaveObjectsNow = false;
  Novo();
  ShowModal();
  // A saved record is no longer in edit or insert state, so this drops what the user left unsaved.
  // It also drops the blank record that B_NovoClick opens after each save.
  if (MainTable->State() == db::DataSetState::Edit ||
      MainTable->State() == db::DataSetState::Insert)
    MainTable->Cancel();
}

void TF_DetailGrid2::AlteraRegistro(db::Query& MTable) {
  MainTable = &MTable;
  CarregaDireitos();
  // A locked screen has its OnShow in slot 0. It is copied back so that this showing runs it too.
  if (!OnShow && SavedObjectsCount > 0) OnShow = SavedObjects[0].OnShow;
  // Depends on the rights loaded above. Without the update right, FormActivate will lock the
  // controls once the window is active.
  SaveObjectsNow = NO_Update;
  Altera();
  ShowModal();
  if (MainTable->State() == db::DataSetState::Edit ||
      MainTable->State() == db::DataSetState::Insert)
    MainTable->Cancel();
}

// Deletes after a confirmation, without showing the form. The cached delete, the OnCommit hook and
// the commit belong to one transaction, and any failure rolls it back, brings the row back through
// Cancela and rethrows.
void TF_DetailGrid2::ExcluiRegistro(db::Query& MTable) {
  if (ui::Dialogs::Current().MessageBox(QStringLiteral("Deseja excluir registro?"), kConfirmacao,
                                        ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
    return;
  MainTable = &MTable;
  db::Database& banco = Banco();
  // A transaction that is already open is joined, and then committed or rolled back here as well.
  if (!banco.InTransaction()) banco.StartTransaction();
  try {
    MainTable->Delete();
    MainTable->ApplyUpdates();
    // Runs before the commit, so work done by the hook is stored with the record and an exception
    // from it undoes both. The argument is true for a delete and false for a save.
    if (OnCommit) OnCommit(true);
    if (banco.InTransaction()) banco.Commit();
  } catch (...) {
    Desfaz(banco, [this] { Cancela(); });
    throw;
  }
  // The cached changes are cleared once the database has committed. Clearing them earlier would
  // leave nothing to restore after a failure.
  MainTable->CommitUpdates();
}

// Shows the record without putting the table into edit or insert state.
void TF_DetailGrid2::ConsultaRegistro(db::Query& MTable) {
  MainTable = &MTable;
  // New and save are disabled while shown and then get back the state they had, so that a
  // view-only lock stays in place.
  struct Keep {
    ui::SpeedButton* b_grava;
    ui::SpeedButton* b_novo;
    ui::MenuItem* grava1;
    ui::MenuItem* novo1;
    // The order is B_Grava, B_Novo, Grava1, Novo1, and must match both the initializer and the
    // destructor.
    bool states[4];
    ~Keep() {
      b_grava->SetEnabled(states[0]);
      b_novo->SetEnabled(states[1]);
      grava1->SetEnabled(states[2]);
      novo1->SetEnabled(states[3]);
    }
  } keep{B_Grava,
         B_Novo,
         Grava1,
         Novo1,
         {B_Grava->Enabled(), B_Novo->Enabled(), Grava1->Enabled(), Novo1->Enabled()}};
  B_Grava->SetEnabled(false);
  B_Novo->SetEnabled(false);
  Grava1->SetEnabled(false);
  Novo1->SetEnabled(false);
  ShowModal();
}

// ----- record operations

db::Database& TF_DetailGrid2::Banco() const {
  // Uses the database the table already has open, so that the transaction covers its updates.
  // Otherwise the database is opened by name in the table's session, or as "Data_Base" in the
  // default session when there is no table.
  if (db::Database* d = MainTable ? MainTable->OpenedDatabase() : nullptr) return *d;
  db::Session* session = MainTable ? MainTable->GetSession() : &db::Session::Default();
  return session->OpenDatabase(MainTable ? MainTable->DatabaseName() : std::string("Data_Base"));
}

void TF_DetailGrid2::Novo() { MainTable->Insert(); }
// Also the recovery step of Grava, which returns the record to edit state after a failed save.
void TF_DetailGrid2::Altera() { MainTable->Edit(); }
void TF_DetailGrid2::Cancela() { MainTable->CancelUpdates(); }

void TF_DetailGrid2::Grava() {
  // A save started by a shortcut may leave the focus in the edited field, whose exit handler has
  // not run yet. It runs before the transaction starts, so an exception from it stops the save
  // with nothing to roll back.
  ExecutaOnExit();
  db::Database& banco = Banco();
  if (!banco.InTransaction()) banco.StartTransaction();
  try {
    MainTable->Post();
    MainTable->ApplyUpdates();
    if (OnCommit) OnCommit(false);
    if (banco.InTransaction()) banco.Commit();
  } catch (...) {
    // For example, if ApplyUpdates fails after Post, the transaction is rolled back, the record
    // goes back to edit state with the screen still open, and the caller gets the original error.
    Desfaz(banco, [this] { Altera(); });
    throw;
  }
  MainTable->CommitUpdates();
}

// Runs the exit handler of the focused control as if the user had left it, then gives the focus
// back. Does nothing without an active control or when the control is not from the window layer.
void TF_DetailGrid2::ExecutaOnExit() {
  QWidget* control = ActiveControl();
  if (!control) return;
  ui::ControlEvents* events = EventsOf(control);
  if (!events) return;
  // The handler is taken off the control first, so that clearFocus does not run it and it runs
  // once, by the direct call below. That call also lets its exception reach Grava.
  ui::NotifyEvent handler = std::move(events->OnExit);
  events->OnExit = nullptr;
  control->clearFocus();
  struct PutBack {
    // The handler may destroy the control. The events object is part of that control, so the
    // guarded pointer has to be tested before either is touched.
    QPointer<QWidget> control;
    ui::ControlEvents* events;
    ui::NotifyEvent& handler;
    ~PutBack() {
      if (!control) return;
      events->OnExit = std::move(handler);
      // The handler may also have disabled or hidden the control, in which case the focus is not
      // forced back.
      if (control->isEnabled() && control->isVisible() && control->focusPolicy() != Qt::NoFocus)
        control->setFocus(Qt::OtherFocusReason);
    }
  } put_back{control, events, handler};
  if (handler) handler(control);
}

// ----- buttons and menu

void TF_DetailGrid2::B_NovoClick(QObject*) {
  // A failed save throws, so no new record is opened and the user stays on the one with the error.
  Grava();
  Novo();
  // The window is already visible and gets no show event, so the hook is called by hand to prepare
  // the screen for the new record.
  if (OnShow) OnShow(this);
}

void TF_DetailGrid2::B_GravaClick(QObject*) {
  // An exception here skips Close and leaves the screen open for correction.
  Grava();
  Close();
}

void TF_DetailGrid2::B_SairClick(QObject*) { Close(); }
// The menu items press the toolbar buttons, so a handler replaced on a button serves its menu item
// too.
void TF_DetailGrid2::Novo1Click(QObject*) { B_Novo->Click(); }
void TF_DetailGrid2::Grava1Click(QObject*) { B_Grava->Click(); }
void TF_DetailGrid2::Sair1Click(QObject*) { B_Sair->Click(); }

// ----- form events

void TF_DetailGrid2::FormCreate(QObject* Sender) {
  ui::Form::FormCreate(Sender);
  // Replaces an OnCommit set earlier, so a hook has to be assigned after FormCreate.
  OnCommit = [](bool) {};
  SavedObjectsCount = 0;
}

void TF_DetailGrid2::showEvent(QShowEvent* e) {
  // Spontaneous events come from the window system, for example on restoring a minimized window.
  // They must not run OnShow again over a record being edited.
  if (e->spontaneous()) {
    ui::Form::showEvent(e);
    return;
  }
  // Centres on the first showing alone, so a form the user has moved keeps its place. On an
  // available area of 1920 by 1040 at the origin, a 560 by 320 form goes to 959 - 279 = 680 and
  // 519 - 159 = 360.
  if (!centred_ && GetPosition() == ui::Position::ScreenCenter && screen()) {
    centred_ = true;
    move(screen()->availableGeometry().center() - rect().center());
  }
  if (OnShow) ui::Run(this, [this] { OnShow(this); });
  QDialog::showEvent(e);
}

void TF_DetailGrid2::FormShow(QObject* Sender) {
  ui::Form::FormShow(Sender);
  try {
    // isVisibleTo asks whether the field would show along with the form, so the test also holds
    // while the form itself is still hidden.
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->isVisibleTo(this) &&
        FirstTabField->focusPolicy() != Qt::NoFocus)
      FirstTabField->setFocus(Qt::OtherFocusReason);
  } catch (...) {
  }
}

// Records the state of one control and then locks it. The state must be read before the change, or
// the restore would bring back the locked one. className is stored because RestauraObjetos selects
// the property to restore by it.
void TF_DetailGrid2::SalvaObjeto(QObject* component, const QString& className) {
  TSavedObject o;
  o.SavedObject = component;
  o.SavedClass = className;
  if (auto* b = qobject_cast<ui::SpeedButton*>(component)) {
    o.Enabled = b->Enabled();
    b->SetEnabled(false);
  } else if (auto* m = qobject_cast<ui::MenuItem*>(component)) {
    o.Enabled = m->Enabled();
    m->SetEnabled(false);
  } else if (auto* g = qobject_cast<ui::DBGrid*>(component)) {
    o.ReadOnly = g->ReadOnly();
    g->SetReadOnly(true);
  }
  // Slot 0 is taken by OnShow, so the first control goes to slot 1 and the count becomes 2. Once
  // the array is full the rest go to the overflow list, so a large form is still locked
  // completely.
  if (SavedObjectsCount < kSavedObjectsSize)
    SavedObjects[static_cast<size_t>(SavedObjectsCount++)] = std::move(o);
  else
    saved_overflow_.push_back(std::move(o));
}

void TF_DetailGrid2::FormActivate(QObject* Sender) {
  ui::Form::FormActivate(Sender);
  // The lock is requested by AlteraRegistro and made here, after the showing has run OnShow.
  if (!SaveObjectsNow) return;
  // Locking a locked screen again would record the locked states as the ones to restore.
  if (SavedObjectsCount > 0) RestauraObjetos();
  SavedObjects[0] = TSavedObject{};
  SavedObjects[0].OnShow = std::move(OnShow);
  OnShow = nullptr;
  SavedObjectsCount = 1;
  // B_Sair and Sair1 are left out so that a locked screen can still be closed.
  for (QObject* c : Components()) {
    const QString cls = ui::ClassName(c);
    if ((cls == QLatin1String("TSpeedButton") && c != B_Sair) ||
        (cls == QLatin1String("TMenuItem") && c != Sair1) || cls == QLatin1String("TDBGrid"))
      SalvaObjeto(c, cls);
  }
  // The request is used up, so coming back from another window does not lock again.
  SaveObjectsNow = false;
}

// Asks about unsaved changes before closing. There is no question without a table, without the
// update right or without cached updates. Yes saves and closes, No drops the changes and closes,
// and any other answer keeps the screen open.
void TF_DetailGrid2::FormClose(QObject* Sender, ui::CloseAction& Action) {
  ui::Form::FormClose(Sender, Action);
  if (!MainTable || NO_Update || !MainTable->CachedUpdates()) return;
  if (!MainTable->UpdatesPending() && !RegistroAlterado(MainTable)) return;
  const int answer = ui::Dialogs::Current().MessageBox(
      QStringLiteral("Dados alterados. Deseja gravar o registro?"), kConfirmacao,
      ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
  if (answer == ui::IDYES) {
    try {
      Grava();
    } catch (...) {
      // The screen stays open with the record in edit state; the error is shown here because
      // a close refused by an exception would leave the window half closed.
      Action = ui::CloseAction::None;
      ui::Application::Instance().HandleException(this, std::current_exception());
    }
  } else if (answer == ui::IDNO) {
    Cancela();
  } else {
    Action = ui::CloseAction::None;
  }
}

void TF_DetailGrid2::FormKeyPress(QObject* Sender, QChar& Key) {
  ui::Form::FormKeyPress(Sender, Key);
  // The base handler runs first and may change Key, which is passed by reference, so EnterAsTab
  // works on the result.
  EnterAsTab(*this, Key, true);
}

}  // namespace vorna::module
