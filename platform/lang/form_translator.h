// FormTranslator: a form's translation component. It holds, per component of its form and per
// text property, the text for each language, and shows the texts of the dispatcher's active
// language: at once when it is bound, and again on every change of language. Components are
// found by object name among the form's components (the form itself by its own name). A text
// left empty, or a language beyond the texts given, shows the component's designed text.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <vector>

namespace vorna::lang {

class LangDispatcher;

// The text properties the window layer's components have:
// Caption - form, menu item, speed button, label, panel, group box, tab sheet, check box,
//           radio button, table view column (its header);
// Hint    - any control or menu item (the tool tip);
// Text    - edits, memos, combo boxes, labels.
enum class TextProperty { Caption, Hint, Text };

class FormTranslator : public QObject {
  Q_OBJECT

 public:
  // A component of `form` (registered under `name`).
  FormTranslator(QObject* form, const QString& name);
  // Unbinds from the dispatcher, if it still exists.
  ~FormTranslator() override;

  // The texts of one component's property, language 1 first. Replaces an earlier entry for
  // the same component and property; while bound, the active language's text shows at once.
  void SetTexts(const QString& component, TextProperty property, const QStringList& texts);
  // The text the table holds for a language ("" when none).
  QString Text(const QString& component, TextProperty property, int language) const;

  // Binds to a dispatcher (nullptr: unbinds) and shows its active language.
  void SetDispatcher(LangDispatcher* dispatcher);
  LangDispatcher* Dispatcher() const { return dispatcher_; }
  // The language whose texts are shown (1 until one is applied).
  int Language() const { return language_; }
  // Shows the texts of a language on the form's components.
  void Apply(int language);

 private:
  friend class LangDispatcher;
  struct Entry {
    QString component;
    TextProperty property;
    QStringList texts;
    bool captured = false;
    QString designed;
  };
  QObject* FindTarget(const QString& name) const;
  void ApplyEntry(Entry& entry, int language);

  LangDispatcher* dispatcher_ = nullptr;  // cleared by the dispatcher's destructor
  int language_ = 1;
  std::vector<Entry> entries_;
};

}  // namespace vorna::lang
