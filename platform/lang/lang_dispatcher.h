// LangDispatcher: the module-wide language switch. It holds an ordered list of language names
// and the active language as a 1-based index into it; the translation components bound to it
// (FormTranslator) show their form's texts in the active language and follow every change.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <vector>

namespace vorna::lang {

class FormTranslator;

class LangDispatcher : public QObject {
  Q_OBJECT

 public:
  explicit LangDispatcher(QObject* owner = nullptr, const QString& name = {});
  // Bound translators stay with their forms and simply stop following.
  ~LangDispatcher() override;

  // The language names in order; language n is names[n - 1]. An active language beyond the
  // new list falls back to 1.
  void SetLangNames(const QStringList& names);
  const QStringList& LangNames() const { return names_; }
  int LangCount() const { return static_cast<int>(names_.size()); }

  // The active language, from 1. An index outside 1..LangCount() selects language 1, the
  // language the forms are designed in (as a missing or invalid setting does). A change
  // applies the texts of every bound translator, in binding order, then emits
  // ActiveLanguageChanged; setting the active language again does nothing.
  void SetActiveLanguage(int language);
  int ActiveLanguage() const { return active_; }
  // The active language's name ("" without names).
  QString ActiveLanguageName() const;

  // The translators bound to the dispatcher, in binding order.
  std::vector<FormTranslator*> Translators() const;

 signals:
  void ActiveLanguageChanged(int language);

 private:
  friend class FormTranslator;
  void Bind(FormTranslator* translator);
  void Unbind(FormTranslator* translator);

  QStringList names_;
  int active_ = 1;
  std::vector<QPointer<FormTranslator>> translators_;
};

}  // namespace vorna::lang
