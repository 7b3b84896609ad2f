// The events every windowed control of the layer offers (enter, exit, key down, key press,
// click, double-click) and the plumbing that delivers them through Application::Run.
// Enter and exit fire when the focus moves between controls, not when the window is
// activated or a menu pops up. A key-down handler that sets the key to 0, or a key-press
// handler that sets the character to 0, swallows the key.
#pragma once

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/ui/types.h"

namespace vorna::ui {

class ControlEvents {
 public:
  NotifyEvent OnEnter;
  NotifyEvent OnExit;
  NotifyEvent OnChange;
  NotifyEvent OnClick;
  NotifyEvent OnDblClick;
  KeyEvent OnKeyDown;
  KeyPressEvent OnKeyPress;

 protected:
  ~ControlEvents() = default;
  void DoEnter(QObject* self, QFocusEvent* e);
  void DoExit(QObject* self, QFocusEvent* e);
  void DoNotify(QObject* self, const NotifyEvent& handler);
  // Runs OnKeyDown and OnKeyPress; true when the key was swallowed.
  bool DoKeyPress(QObject* self, QKeyEvent* e);
};

ShiftState ShiftFromModifiers(Qt::KeyboardModifiers m);

}  // namespace vorna::ui

// Overrides of the focus and key events of a control class derived from `Base`.
#define VORNA_CONTROL_EVENTS(Base)                      \
 protected:                                             \
  void focusInEvent(QFocusEvent* e) override {          \
    Base::focusInEvent(e);                              \
    DoEnter(this, e);                                   \
  }                                                     \
  void focusOutEvent(QFocusEvent* e) override {         \
    Base::focusOutEvent(e);                             \
    DoExit(this, e);                                    \
  }                                                     \
  void keyPressEvent(QKeyEvent* e) override {           \
    if (!DoKeyPress(this, e)) Base::keyPressEvent(e);   \
  }                                                     \
  void mouseDoubleClickEvent(QMouseEvent* e) override { \
    Base::mouseDoubleClickEvent(e);                     \
    DoNotify(this, OnDblClick);                         \
  }                                                     \
                                                        \
 private:
