// The modal-window test seam.
#include "platform/ui/modal_hook.h"

#include "platform/ui/form.h"

namespace vorna::ui {
namespace {
// Hooks form a stack linked through previous_, with the newest one here. Drive logs each form's
// name and hands the form to the drivers in the order Expect queued them.
ModalHook* g_active = nullptr;
}

ModalHook::ModalHook() : previous_(g_active) { g_active = this; }
ModalHook::~ModalHook() {
  if (g_active == this) g_active = previous_;
}

ModalHook* ModalHook::Active() { return g_active; }

ModalHook& ModalHook::Expect(Driver driver, const QString& expectedName) {
  drivers_.push_back({std::move(driver), expectedName});
  return *this;
}

bool ModalHook::Drive(Form& form) {
  const QString name = form.objectName().isEmpty()
                           ? QString::fromLatin1(form.metaObject()->className())
                           : form.objectName();
  shown_.push_back(name);
  // On a mismatch the driver stays queued for the next form. The object name is compared without
  // letter case, the class name exactly.
  if (drivers_.empty() ||
      (!drivers_.front().name.isEmpty() &&
       drivers_.front().name.compare(name, Qt::CaseInsensitive) != 0 &&
       drivers_.front().name != QString::fromLatin1(form.metaObject()->className()))) {
    const QString msg = QStringLiteral("Unexpected modal form %1").arg(name);
    unexpected_.push_back(msg);
    if (OnUnexpected) OnUnexpected(msg);
    return false;
  }
  Entry e = std::move(drivers_.front());
  // Removed before it runs, so a driver that opens another modal form finds the next entry at the
  // front.
  drivers_.pop_front();
  e.driver(form);
  return true;
}

}  // namespace vorna::ui
