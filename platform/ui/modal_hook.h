// The test seam of modal windows. While a ModalHook exists, Form::ShowModal shows the form,
// runs its show and activate path, and then hands it to the next scripted driver instead of
// running a modal loop. The driver clicks, types and sets a modal result; ShowModal then
// returns that result. A modal form with no driver left is recorded as unexpected, reported
// through OnUnexpected and ends with mrCancel.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace vorna::ui {

class Form;

class ModalHook {
 public:
  using Driver = std::function<void(Form& form)>;

  ModalHook();   // installs itself (hooks nest; the newest is active)
  ~ModalHook();  // restores the previous hook

  // The next modal form is handed to `driver`. With `expectedName` set, the form's object
  // name (or class name) must match, else the form counts as unexpected.
  ModalHook& Expect(Driver driver, const QString& expectedName = {});

  // The active hook, or nullptr.
  static ModalHook* Active();

  // Called by Form::ShowModal: runs the next driver on `form`. Returns false when the form
  // was unexpected.
  bool Drive(Form& form);

  const std::vector<QString>& Shown() const { return shown_; }
  const std::vector<QString>& Unexpected() const { return unexpected_; }
  size_t Pending() const { return drivers_.size(); }
  std::function<void(const QString&)> OnUnexpected;

 private:
  struct Entry {
    Driver driver;
    QString name;
  };
  ModalHook* previous_ = nullptr;
  std::deque<Entry> drivers_;
  std::vector<QString> shown_;
  std::vector<QString> unexpected_;
};

}  // namespace vorna::ui
