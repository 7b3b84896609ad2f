// The language dispatcher: names, active language, bound translators.
#include "platform/lang/lang_dispatcher.h"

#include <algorithm>

#include "platform/lang/form_translator.h"

namespace vorna::lang {

// Keeps the active language number and passes each change to the bound translators, then signals
// it. Translators are held as guarded pointers, while each has a plain pointer back, so both
// destructors must undo the link.
LangDispatcher::LangDispatcher(QObject* owner, const QString& name) : QObject(owner) {
  setObjectName(name);
}

LangDispatcher::~LangDispatcher() {
  for (const QPointer<FormTranslator>& t : translators_)
    if (t) t->dispatcher_ = nullptr;
}

void LangDispatcher::SetLangNames(const QStringList& names) {
  names_ = names;
  // The limit is at least 1, so language 1 stays valid with no names; going from 3 names to 2
  // while 3 is active selects 1.
  if (active_ > std::max(1, LangCount())) SetActiveLanguage(1);
}

void LangDispatcher::SetActiveLanguage(int language) {
  if (language < 1 || language > std::max(1, LangCount())) language = 1;
  if (language == active_) return;
  active_ = language;
  // A copy: applying texts may free forms, whose translators then unbind.
  const std::vector<QPointer<FormTranslator>> bound = translators_;
  // The copy may hold translators destroyed or rebound during this loop, so each is checked again
  // just before use.
  for (const QPointer<FormTranslator>& t : bound)
    if (t && t->dispatcher_ == this) t->Apply(active_);
  emit ActiveLanguageChanged(active_);
}

QString LangDispatcher::ActiveLanguageName() const {
  return active_ <= LangCount() ? names_.at(active_ - 1) : QString();
}

std::vector<FormTranslator*> LangDispatcher::Translators() const {
  std::vector<FormTranslator*> out;
  for (const QPointer<FormTranslator>& t : translators_)
    if (t) out.push_back(t.data());
  return out;
}

void LangDispatcher::Bind(FormTranslator* translator) {
  // Entries whose translator is gone are dropped here; the same translator is not looked for, so
  // callers must unbind before binding again.
  translators_.erase(std::remove_if(translators_.begin(), translators_.end(),
                                    [](const QPointer<FormTranslator>& t) { return !t; }),
                     translators_.end());
  translators_.emplace_back(translator);
}

void LangDispatcher::Unbind(FormTranslator* translator) {
  translators_.erase(std::remove_if(translators_.begin(), translators_.end(),
                                    [translator](const QPointer<FormTranslator>& t) {
                                      return !t || t.data() == translator;
                                    }),
                     translators_.end());
}

}  // namespace vorna::lang
