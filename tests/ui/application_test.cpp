// The application object: exception routing, cursor guard, owned forms.
#include <QApplication>
#include <stdexcept>

#include "platform/core/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::ui {
namespace {

using vorna::testing::UiTest;

// The tests drive the one Application instance through Run, its cursor guards and the forms it
// owns. Errors are thrown inside the function given to Run, and the outcome is read from a
// recording handler or from the scripted dialogs. LifecycleForm logs its create and destroy
// handlers, which makes the order of creation and freeing visible.
class ApplicationTest : public UiTest {};

TEST_F(ApplicationTest, RunDropsSilentAbortAndRoutesOtherExceptions) {
  Application& app = Application::Instance();
  std::vector<std::string> seen;
  QObject sender;
  QObject* seenSender = nullptr;
  app.SetOnException([&](QObject* s, const std::exception& e) {
    seenSender = s;
    seen.push_back(e.what());
  });
  // EAbort ends an action quietly: neither the handler nor a dialog hears of it.
  app.Run(&sender, [] { throw core::EAbort(); });
  EXPECT_TRUE(seen.empty());
  app.Run(&sender, [] { throw std::runtime_error("ORA-00001: unique constraint"); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "ORA-00001: unique constraint");
  EXPECT_EQ(seenSender, &sender);
  EXPECT_TRUE(dialogs.ShownDialogs().empty());
}

TEST_F(ApplicationTest, WithoutHandlerOrWhenHandlerFailsTheErrorIsShown) {
  Application& app = Application::Instance();
  // One answer for each Run below, since both end in a message box.
  dialogs.AnswerMessage(IDOK).AnswerMessage(IDOK);
  app.Run(nullptr, [] { throw std::runtime_error("Falhou"); });
  app.SetOnException([](QObject*, const std::exception&) { throw std::runtime_error("de novo"); });
  app.Run(nullptr, [] { throw std::runtime_error("Falhou"); });
  ASSERT_EQ(dialogs.ShownDialogs().size(), 2u);
  EXPECT_EQ(dialogs.ShownDialogs()[0].text, "Falhou.");
  EXPECT_EQ(dialogs.ShownDialogs()[0].flags & MB_ICONMASK, MB_ICONERROR);
  // When the handler itself throws, its own error is shown in place of the first one. The full
  // stop is added to the text for display.
  EXPECT_EQ(dialogs.ShownDialogs()[1].text, "de novo.");
}

TEST_F(ApplicationTest, CursorGuardRestoresOnException) {
  Application& app = Application::Instance();
  app.Run(nullptr, [] {
    CursorGuard outer;
    {
      CursorGuard inner;
      EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // Guards nest, so the end of the inner one must leave the wait cursor to the outer one.
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    throw core::EAbort();
  });
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(app.CursorDepth(), 0);
}

class LifecycleForm : public Form {
 public:
  explicit LifecycleForm(QWidget* owner, std::vector<std::string>* log, std::string tag)
      : Form(owner), log_(log), tag_(std::move(tag)) {}
  void FormCreate(QObject* s) override {
    Form::FormCreate(s);
    log_->push_back(tag_ + ".create");
  }
  void FormDestroy(QObject* s) override {
    Form::FormDestroy(s);
    log_->push_back(tag_ + ".destroy");
  }

 private:
  // Not owned. FormDestroy still writes here, so the log must outlive the form.
  std::vector<std::string>* log_;
  std::string tag_;
};

TEST_F(ApplicationTest, OwnedFormsAreCreatedAndFreedWithTheirHandlers) {
  Application& app = Application::Instance();
  std::vector<std::string> log;
  auto* a = app.CreateForm<LifecycleForm>(&log, "a");
  auto* b = app.CreateForm<LifecycleForm>(&log, "b");
  Form::Create<LifecycleForm>(b, &log, "b.child");  // owned by b
  EXPECT_EQ(app.Forms(), (std::vector<Form*>{a, b}));
  app.FreeForms();
  // Forms go in reverse order of creation, b before a, and an owner's destroy handler runs before
  // those of the forms it owns.
  EXPECT_EQ(log, (std::vector<std::string>{"a.create", "b.create", "b.child.create", "b.destroy",
                                           "b.child.destroy", "a.destroy"}));
  EXPECT_TRUE(app.Forms().empty());
}

TEST_F(ApplicationTest, ReleaseFreesAfterPendingEvents) {
  std::vector<std::string> log;
  auto* f = Application::Instance().CreateForm<LifecycleForm>(&log, "r");
  // QPointer turns null when the form is deleted, so the test can look without touching freed
  // memory.
  QPointer<Form> guard(f);
  f->Release();
  EXPECT_TRUE(guard);
  // Release only queues the deletion. No event loop runs here, so the deferred delete has to be
  // sent by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(guard);
  EXPECT_EQ(log.back(), "r.destroy");
}

}  // namespace
}  // namespace vorna::ui
