// Form: a window in the module's vocabulary, on QDialog. It keeps its components by name in
// creation order, runs its handlers through Application::Run, shows modally (or through the
// ModalHook in tests), and delivers keys the way the module's windows expect: the shortcuts
// of pop-up menus first (the focused control's chain, then the form's own menu), then, with
// key preview on, FormKeyDown and FormKeyPress before the focused control.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <vector>

#include "platform/ui/types.h"

namespace vorna::ui {

class PopupMenu;
class MenuItem;

class Form : public QDialog {
  Q_OBJECT

 public:
  // `owner` (a form or any widget) frees the form with itself; nullptr for forms owned by the
  // application (Application::CreateForm) or by the caller.
  explicit Form(QWidget* owner = nullptr);
  ~Form() override;

  // Creates a form owned by `owner` and runs its FormCreate.
  template <class T, class... Args>
  static T* Create(QWidget* owner, Args&&... args) {
    T* f = new T(owner, std::forward<Args>(args)...);
    f->Created();
    return f;
  }

  // Runs FormCreate once; creation helpers call it right after construction.
  void Created();
  // Runs FormDestroy (then that of the forms it owns) and deletes the form.
  void Free();
  // Frees the form once pending events have been handled.
  void Release();

  QString Caption() const { return windowTitle(); }
  void SetCaption(const QString& caption) { setWindowTitle(caption); }
  int ClientWidth() const { return width(); }
  int ClientHeight() const { return height(); }
  void SetClientSize(int w, int h);
  BorderStyle GetBorderStyle() const { return border_style_; }
  void SetBorderStyle(BorderStyle style);
  BorderIcons GetBorderIcons() const { return border_icons_; }
  void SetBorderIcons(BorderIcons icons);
  Position GetPosition() const { return position_; }
  void SetPosition(Position p) { position_ = p; }
  // Font by family and point size (the platform's "MS Sans Serif" maps to a sans font).
  void SetFontSpec(const QString& family, int pointSize);
  void SetFontColor(TColor color);
  TColor FontColor() const { return font_color_; }
  void SetColor(TColor color);
  TColor Color() const { return color_; }

  bool KeyPreview() const { return key_preview_; }
  void SetKeyPreview(bool on) { key_preview_ = on; }
  PopupMenu* GetPopupMenu() const;
  void SetPopupMenu(PopupMenu* menu);

  // The modal result. Setting a non-zero result while the form is modal closes it (close
  // query and close handler run; a refusal resets the result to mrNone).
  int GetModalResult() const { return modal_result_; }
  void SetModalResult(int result);
  bool IsModal() const { return modal_; }

  // Shows the form modally and returns its modal result. Throws core::Exception when the
  // form is already visible ("Cannot make a visible window modal").
  int ShowModal();
  // Shows the form non-modally and brings it to the front.
  void Show();
  // Closes the form: a modal form ends with mrCancel; any other form runs its close query
  // and close handler once, then hides, frees itself or minimises as the handler decides.
  void Close();

  // Components owned by the form, in creation order, found by name (letter case ignored).
  void AddComponent(QObject* component);
  std::vector<QObject*> Components() const;
  int ComponentCount() const { return static_cast<int>(Components().size()); }
  QObject* FindComponent(const QString& name) const;
  template <class T>
  T* Find(const QString& name) const {
    return qobject_cast<T*>(FindComponent(name));
  }

  // Moves the focus to the control after (or before) `from` in tab order, wrapping around,
  // as Tab would. With checkTabStop, controls that Tab skips are skipped. Returns false when
  // no control can take the focus.
  bool SelectNext(QWidget* from, bool forward = true, bool checkTabStop = true);
  // The control that has (or will get) the focus in this form.
  QWidget* ActiveControl() const { return focusWidget(); }
  void SetActiveControl(QWidget* control);

  // The pop-up menu item that a shortcut fires with the focus on `from`, or nullptr.
  MenuItem* FindShortCutItem(QWidget* from, int shortcut) const;

  // Handlers that descendants extend, calling the base version first.
  virtual void FormCreate(QObject* Sender);
  virtual void FormShow(QObject* Sender);
  virtual void FormActivate(QObject* Sender);
  virtual void FormCloseQuery(QObject* Sender, bool& CanClose);
  virtual void FormClose(QObject* Sender, CloseAction& Action);
  virtual void FormKeyDown(QObject* Sender, int& Key, ShiftState Shift);
  virtual void FormKeyPress(QObject* Sender, QChar& Key);
  virtual void FormDestroy(QObject* Sender);

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 public slots:
  void reject() override;

 private:
  bool HandleKey(QWidget* target, QKeyEvent* e);
  void ApplyWindowFlags();
  void Destroying();
  bool CloseModal();

  std::vector<QPointer<QObject>> components_;
  BorderStyle border_style_ = BorderStyle::Sizeable;
  BorderIcons border_icons_ = biSystemMenu | biMinimize | biMaximize;
  Position position_ = Position::Designed;
  TColor font_color_ = clWindowText;
  TColor color_ = clBtnFace;
  bool key_preview_ = false;
  int modal_result_ = mrNone;
  bool modal_ = false;
  bool in_exec_ = false;
  bool hook_running_ = false;
  bool created_ = false;
  bool destroying_ = false;
  bool positioned_ = false;
};

// The platform's class name of a component: the layer's own classes by their platform names
// ("TSpeedButton", "TMenuItem", "TDBGrid", "TEdit"...), other classes by their own unqualified
// name ("TF_Single_Form"). Subclasses have their own name, so the test is exact.
QString ClassName(const QObject* component);

// Sets the object name and registers `component` with the form that owns it: the first
// form among its parents. Components outside any form are only named.
void RegisterComponent(QObject* component, const QString& name);

}  // namespace vorna::ui
