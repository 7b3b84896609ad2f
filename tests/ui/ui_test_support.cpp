// Test support for windows.
#include "tests/ui/ui_test_support.h"

#include "platform/ui/application.h"

namespace vorna::testing {

QApplication& EnsureApp() {
  // QApplication keeps references to argc and argv, so these are static to outlive the call.
  static int argc = 1;
  static char name[] = "vorna_tests";
  static char* argv[] = {name, nullptr};
  // Must run before construction, which selects the platform plugin; a value already in the
  // environment wins.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

void ShowActive(QWidget* window) {
  window->show();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

void UiTest::SetUp() {
  EnsureApp();
  // ADD_FAILURE is non-fatal, so the test is marked failed but keeps running.
  dialogs.OnUnexpected = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
  modal.OnUnexpected = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
}

void UiTest::TearDown() {
  // EXPECT rather than ASSERT, so leftover answers still let the cleanup below run.
  EXPECT_EQ(dialogs.PendingAnswers(), 0u) << "scripted dialog answers left unused";
  EXPECT_EQ(modal.Pending(), 0u) << "modal drivers left unused";
  ui::Application::Instance().FreeForms();
  ui::Application::Instance().SetOnException(nullptr);
}

}  // namespace vorna::testing
