// Form: window settings, components, modal display, closing and freeing.
#include "platform/ui/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QScreen>

#include "platform/core/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/menu.h"
#include "platform/ui/modal_hook.h"

namespace vorna::ui {

// Runs a window's life on top of QDialog: creation, showing, closing and deletion pass through
// virtual handlers that a descendant may override. Close requests from the window system, from
// reject() and from code meet in Close, which sends a modal form on through SetModalResult to
// CloseModal. The flags modal_ and in_exec_ tell these methods whether ShowModal is running and
// whether an exec loop has to be ended. Keys arrive through a filter on the application object,
// before the focused control sees them. Created must follow construction, because a base
// constructor cannot reach a descendant's FormCreate.
Form::Form(QWidget* owner) : QDialog(owner) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setSizeGripEnabled(false);
  setAutoFillBackground(true);
  ApplyWindowFlags();
  // Registration lets the owner's Destroying reach this form; an owner that is a plain widget only
  // acts as the Qt parent.
  if (auto* ownerForm = qobject_cast<Form*>(owner)) ownerForm->AddComponent(this);
  qApp->installEventFilter(this);
}

Form::~Form() { qApp->removeEventFilter(this); }

void Form::Created() {
  if (created_) return;
  // Set before the handler runs, so a nested call to Created does not run FormCreate twice.
  created_ = true;
  Application::Instance().Run(this, [this] { FormCreate(this); });
}

// Must run while the object is still whole: inside ~Form a virtual call would no longer reach the
// descendant's FormDestroy. The flag keeps Free, a deferred delete and the owner's walk from
// running the handler twice.
void Form::Destroying() {
  if (destroying_) return;
  destroying_ = true;
  Application::Instance().Run(this, [this] { FormDestroy(this); });
  // The list is taken after this form's own FormDestroy, so forms deleted by that handler are no
  // longer in it.
  for (QObject* c : Components())
    if (auto* f = qobject_cast<Form*>(c)) f->Destroying();
}

void Form::Free() {
  Destroying();
  delete this;
}

// deleteLater posts a DeferredDelete event, and event() runs Destroying when it arrives, so
// FormDestroy is not lost on this path.
void Form::Release() { deleteLater(); }

void Form::SetClientSize(int w, int h) {
  resize(w, h);
  if (border_style_ != BorderStyle::Sizeable && border_style_ != BorderStyle::SizeToolWin)
    setFixedSize(w, h);
}

void Form::SetBorderStyle(BorderStyle style) {
  border_style_ = style;
  const bool sizeable = style == BorderStyle::Sizeable || style == BorderStyle::SizeToolWin;
  if (sizeable) {
    // A fixed size is a minimum and a maximum that are equal, so both limits must be lifted before
    // the user can resize again.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    setFixedSize(size());
  }
  ApplyWindowFlags();
}

void Form::SetBorderIcons(BorderIcons icons) {
  border_icons_ = icons;
  ApplyWindowFlags();
}

void Form::ApplyWindowFlags() {
  // setWindowFlags hides a visible window, hence the show() at the end; that show passes through
  // showEvent and runs FormShow again.
  const bool wasVisible = isVisible();
  // CustomizeWindowHint drops Qt's default title bar hints, so the window gets just the buttons
  // added below. With the default icons, a Dialog style ends up with the system menu and close
  // button but no minimise or maximise.
  Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint;
  if (border_style_ == BorderStyle::None) {
    f |= Qt::FramelessWindowHint;
  } else {
    f |= Qt::WindowTitleHint;
    if (border_icons_ & biSystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    const bool dialog = border_style_ == BorderStyle::Dialog ||
                        border_style_ == BorderStyle::ToolWindow ||
                        border_style_ == BorderStyle::SizeToolWin;
    if (!dialog && (border_icons_ & biMinimize)) f |= Qt::WindowMinimizeButtonHint;
    if (!dialog && (border_icons_ & biMaximize) && border_style_ == BorderStyle::Sizeable)
      f |= Qt::WindowMaximizeButtonHint;
    if (border_style_ != BorderStyle::Sizeable && border_style_ != BorderStyle::SizeToolWin)
      f |= Qt::MSWindowsFixedSizeDialogHint;
  }
  setWindowFlags(f);
  if (wasVisible) show();
}

void Form::SetFontSpec(const QString& family, int pointSize) {
  QFont f = font();
  // A heap copy: Qt's font cache keeps the family, and a literal's text would vanish with a
  // plug-in library that is unloaded.
  f.setFamily(family == QLatin1String("MS Sans Serif") ? QString::fromLatin1("Sans Serif")
                                                       : QString(family.data(), family.size()));
  f.setStyleHint(QFont::SansSerif);
  f.setPointSize(pointSize);
  setFont(f);
}

void Form::SetFontColor(TColor color) {
  font_color_ = color;
  QPalette p = palette();
  p.setColor(QPalette::WindowText, ToQColor(color));
  setPalette(p);
}

void Form::SetColor(TColor color) {
  color_ = color;
  QPalette p = palette();
  p.setColor(QPalette::Window, ToQColor(color));
  setPalette(p);
}

PopupMenu* Form::GetPopupMenu() const { return PopupMenuOf(this); }
void Form::SetPopupMenu(PopupMenu* menu) { vorna::ui::SetPopupMenu(this, menu); }

void Form::SetModalResult(int result) {
  // Stored before CloseModal, which passes it to done() and whose handlers may read it. Outside a
  // modal run the value is merely kept.
  modal_result_ = result;
  if (modal_ && result != mrNone && !CloseModal()) modal_result_ = mrNone;
}

// Returns false when the close query refuses or the close handler answers None; the form then
// stays open and modal. Every other action just hides a modal form, so Free does not delete it
// here and the caller of ShowModal can still read its fields.
bool Form::CloseModal() {
  bool canClose = true;
  FormCloseQuery(this, canClose);
  if (!canClose) return false;
  CloseAction action = CloseAction::Hide;
  FormClose(this, action);
  if (action == CloseAction::None) return false;
  // Only an exec() loop needs done() to end it; under a ModalHook there is no such loop and hiding
  // is enough.
  if (in_exec_) {
    QDialog::done(modal_result_);
  } else {
    hide();
  }
  // Tells ShowModal, after the hook returns, that the form has already closed itself.
  modal_ = false;
  return true;
}

int Form::ShowModal() {
  if (isVisible() || modal_) throw core::Exception("Cannot make a visible window modal");
  modal_result_ = mrNone;
  modal_ = true;
  if (ModalHook* hook = ModalHook::Active()) {
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    // Gives the window system up to ten rounds of events to activate the window, then goes on even
    // if it never became active.
    for (int i = 0; i < 10 && !isActiveWindow(); ++i) QCoreApplication::processEvents();
    const bool driven = hook->Drive(*this);
    // Still modal means CloseModal did not succeed. The form is hidden directly, without running
    // the close query or close handler.
    if (modal_) {
      // The driver left the form open: end it as a cancelled window.
      if (!driven || modal_result_ == mrNone) modal_result_ = mrCancel;
      modal_ = false;
      hide();
    }
    setWindowModality(Qt::NonModal);
    return modal_result_;
  }
  in_exec_ = true;
  const int r = exec();
  in_exec_ = false;
  modal_ = false;
  // The stored result wins. Without one, exec's own value counts: a direct accept() gives 1, while
  // 0 becomes mrCancel.
  return modal_result_ != mrNone ? modal_result_ : (r == 0 ? mrCancel : r);
}

void Form::Show() {
  show();
  raise();
  activateWindow();
}

void Form::Close() {
  if (modal_) {
    SetModalResult(mrCancel);
    return;
  }
  bool canClose = true;
  FormCloseQuery(this, canClose);
  if (!canClose) return;
  CloseAction action = CloseAction::Hide;
  FormClose(this, action);
  switch (action) {
    case CloseAction::None:
      break;
    case CloseAction::Hide:
      hide();
      break;
    case CloseAction::Minimize:
      showMinimized();
      break;
    case CloseAction::Free:
      hide();
      // Deletion is deferred because the form's own methods and handlers may still be on the call
      // stack.
      Release();
      break;
  }
}

void Form::AddComponent(QObject* component) {
  // A second registration of the same object is ignored, so it keeps its first place in creation
  // order.
  for (const auto& p : components_)
    if (p == component) return;
  components_.emplace_back(component);
}

std::vector<QObject*> Form::Components() const {
  std::vector<QObject*> out;
  // A QPointer turns null when its object is deleted; such entries stay in the vector and are
  // skipped here.
  for (const auto& p : components_)
    if (p) out.push_back(p.data());
  return out;
}

QObject* Form::FindComponent(const QString& name) const {
  // Unnamed components have an empty object name, so an empty search would match the first of
  // them.
  if (name.isEmpty()) return nullptr;
  for (const auto& p : components_)
    if (p && p->objectName().compare(name, Qt::CaseInsensitive) == 0) return p.data();
  return nullptr;
}

void Form::SetActiveControl(QWidget* control) {
  if (control) control->setFocus(Qt::OtherFocusReason);
}

bool Form::SelectNext(QWidget* from, bool forward, bool checkTabStop) {
  if (!from) from = focusWidget() ? focusWidget() : this;
  const Qt::FocusPolicy need = checkTabStop ? Qt::TabFocus : Qt::ClickFocus;
  QWidget* w = from;
  // The focus chain is a ring, so coming back to the starting widget means that no other control
  // qualified.
  for (;;) {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == from) break;
    if (w->window() != this || w == this) continue;
    // isVisibleTo asks whether the control would show once the form does, so this also works
    // before the form is on screen.
    if (!(w->focusPolicy() & need) || !w->isEnabled() || !w->isVisibleTo(this)) continue;
    // Focus given to such a widget would go to its proxy, which has its own place in the chain.
    if (w->focusProxy()) continue;
    w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }
  return false;
}

// The base handlers change nothing, so the callers' defaults stand: closing is allowed, the form
// hides and keys pass on.
void Form::FormCreate(QObject*) {}
void Form::FormShow(QObject*) {}
void Form::FormActivate(QObject*) {}
void Form::FormCloseQuery(QObject*, bool&) {}
void Form::FormClose(QObject*, CloseAction&) {}
void Form::FormKeyDown(QObject*, int&, ShiftState) {}
void Form::FormKeyPress(QObject*, QChar&) {}
void Form::FormDestroy(QObject*) {}

void Form::showEvent(QShowEvent* e) {
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window, and must not run FormShow again.
  if (!e->spontaneous()) {
    // Centring happens on the first show only, so later shows keep the place the user moved the
    // window to.
    if (!positioned_ && position_ != Position::Designed) {
      positioned_ = true;
      QWidget* over = position_ == Position::OwnerFormCenter ? parentWidget() : nullptr;
      QRect area = over ? over->window()->frameGeometry()
                        : (screen() ? screen()->availableGeometry() : QRect());
      // A 400x300 form on a 1920x1080 area at the origin moves to (959-199, 539-149), that is
      // (760, 390).
      if (area.isValid()) move(area.center() - rect().center());
    }
    Application::Instance().Run(this, [this] { FormShow(this); });
  }
  QDialog::showEvent(e);
}

bool Form::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::WindowActivate:
      Application::Instance().Run(this, [this] { FormActivate(this); });
      break;
    case QEvent::DeferredDelete:
      Destroying();
      break;
    default:
      break;
  }
  return QDialog::event(e);
}

void Form::closeEvent(QCloseEvent* e) {
  // An accepted event would let Qt hide the window whatever the handlers decide, so it is refused
  // and Close does the hiding.
  e->ignore();
  Application::Instance().Run(this, [this] { Close(); });
}

// Replaces QDialog's direct dismissal, which would skip the close query.
void Form::reject() {
  Application::Instance().Run(this, [this] { Close(); });
}

void Form::keyPressEvent(QKeyEvent* e) {
  // No dialog behaviour on Esc or Enter: windows decide through their menus and handlers.
  QWidget::keyPressEvent(e);
}

void Form::contextMenuEvent(QContextMenuEvent* e) {
  if (PopupMenu* m = GetPopupMenu()) {
    m->Popup(e->globalPos());
    e->accept();
    return;
  }
  QDialog::contextMenuEvent(e);
}

MenuItem* Form::FindShortCutItem(QWidget* from, int sc) const {
  if (sc == 0) return nullptr;
  // The menu nearest to the focused control wins. The walk ends at this form, so menus of its
  // owner are not searched.
  for (const QWidget* w = from; w; w = w->parentWidget()) {
    if (PopupMenu* m = PopupMenuOf(w))
      if (MenuItem* item = m->FindShortCut(sc)) return item;
    if (w == this) break;
  }
  return nullptr;
}

bool Form::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type t = e->type();
  if (t != QEvent::KeyPress && t != QEvent::ShortcutOverride) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w->window() != this) return false;
  // Only the first delivery (to the focused control) counts, not the propagation to parents.
  QWidget* focus = focusWidget();
  if (w != (focus ? focus : this)) return false;
  auto* ke = static_cast<QKeyEvent*>(e);
  if (t == QEvent::ShortcutOverride) {
    if (FindShortCutItem(w, ShortCutFromEvent(*ke))) {
      ke->accept();  // keep Qt's shortcuts out: the key press comes to us
      return true;
    }
    return false;
  }
  return HandleKey(w, ke);
}

// Returning true consumes the key, and the focused control never receives it.
bool Form::HandleKey(QWidget* target, QKeyEvent* e) {
  if (MenuItem* item = FindShortCutItem(target, ShortCutFromEvent(*e))) {
    Application::Instance().Run(item, [item] { item->Click(); });
    return true;
  }
  if (!key_preview_) return false;
  const int vk = VirtualKeyFromQt(e->key());
  if (vk != 0) {
    int key = vk;
    ShiftState shift = 0;
    if (e->modifiers() & Qt::ShiftModifier) shift |= ssShift;
    if (e->modifiers() & Qt::ControlModifier) shift |= ssCtrl;
    if (e->modifiers() & Qt::AltModifier) shift |= ssAlt;
    Application::Instance().Run(this, [&] { FormKeyDown(this, key, shift); });
    // A handler swallows the key by setting it to 0, which also keeps FormKeyPress from running.
    if (key == 0) return true;
  }
  QChar ch = CharFromEvent(*e);
  if (!ch.isNull()) {
    Application::Instance().Run(this, [&] { FormKeyPress(this, ch); });
    if (ch.isNull()) return true;
  }
  return false;
}

QString ClassName(const QObject* component) {
  if (!component) return {};
  const QString full = QString::fromLatin1(component->metaObject()->className());
  const QString shortName = full.section(QStringLiteral("::"), -1);
  // "vorna::ui::SpeedButton" becomes "TSpeedButton", while a class outside the namespace keeps its
  // last name part unchanged.
  if (full.startsWith(QLatin1String("vorna::ui::"))) return 'T' + shortName;
  return shortName;
}

void RegisterComponent(QObject* component, const QString& name) {
  component->setObjectName(name);
  // Starts at the parent, so a form that is itself the component registers with an outer form, not
  // with itself.
  for (QObject* p = component->parent(); p; p = p->parent()) {
    if (auto* f = qobject_cast<Form*>(p)) {
      f->AddComponent(component);
      return;
    }
  }
}

}  // namespace vorna::ui
