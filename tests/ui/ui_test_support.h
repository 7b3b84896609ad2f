// Test support for windows: a QApplication for the whole test program (offscreen), and a
// fixture that installs scripted dialogs and a modal hook that fail the test on anything
// unexpected.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "platform/ui/modal_hook.h"
#include "platform/ui/scripted_dialogs.h"

namespace vorna::testing {

// Creates the QApplication once (call from any test; idempotent).
QApplication& EnsureApp();

// Shows a window and waits until it is active, so that focus events are delivered.
void ShowActive(QWidget* window);

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  ui::ScriptedDialogs dialogs;
  ui::ModalHook modal;
};

}  // namespace vorna::testing
