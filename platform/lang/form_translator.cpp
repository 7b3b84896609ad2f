// The translation component: the table of texts and how each property reaches a widget.
#include "platform/lang/form_translator.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>
#include <optional>

#include "platform/lang/lang_dispatcher.h"
#include "platform/ui/form.h"
#include "platform/ui/menu.h"
#include "platform/ui/panel.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/table_view.h"

namespace vorna::lang {
namespace {

// Swaps the texts of a form's components between their designed wording and a translation.
// SetTexts stores an entry per component and property; ApplyEntry finds the component by name,
// saves its current text the first time, then writes the translation or the saved text. The read
// and write helpers try a chain of casts and stop at the first type that matches, so each pair
// must test types in the same order, or the text saved would not be the one overwritten. Binding
// to a dispatcher applies its language at once, and the dispatcher calls Apply on later changes.
std::optional<QString> ReadCaption(QObject* o) {
  if (auto* m = qobject_cast<ui::MenuItem*>(o)) return m->Caption();
  if (auto* c = qobject_cast<ui::TableColumn*>(o)) return c->Caption();
  if (auto* l = qobject_cast<ui::Label*>(o)) return l->Caption();
  if (auto* p = qobject_cast<ui::Panel*>(o)) return p->Caption();
  if (auto* g = qobject_cast<ui::GroupBox*>(o)) return g->Caption();
  if (auto* t = qobject_cast<ui::TabSheet*>(o)) return t->Caption();
  if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
  if (auto* a = qobject_cast<QAction*>(o)) return a->text();
  if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
  // QWidget has to come last: buttons and QLabel are widgets too, and an earlier match here would
  // return their window title instead of the visible text.
  if (auto* w = qobject_cast<QWidget*>(o)) return w->windowTitle();
  return std::nullopt;
}

// An object of none of these types is left untouched, without an error.
void WriteCaption(QObject* o, const QString& s) {
  if (auto* m = qobject_cast<ui::MenuItem*>(o)) return m->SetCaption(s);
  if (auto* c = qobject_cast<ui::TableColumn*>(o)) return c->SetCaption(s);
  if (auto* l = qobject_cast<ui::Label*>(o)) return l->SetCaption(s);
  if (auto* p = qobject_cast<ui::Panel*>(o)) return p->SetCaption(s);
  if (auto* g = qobject_cast<ui::GroupBox*>(o)) return g->SetCaption(s);
  if (auto* t = qobject_cast<ui::TabSheet*>(o)) return t->SetCaption(s);
  if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->setText(s);
  if (auto* a = qobject_cast<QAction*>(o)) return a->setText(s);
  if (auto* l = qobject_cast<QLabel*>(o)) return l->setText(s);
  if (auto* w = qobject_cast<QWidget*>(o)) return w->setWindowTitle(s);
}

std::optional<QString> ReadHint(QObject* o) {
  if (auto* a = qobject_cast<QAction*>(o)) return a->toolTip();
  if (auto* w = qobject_cast<QWidget*>(o)) return w->toolTip();
  return std::nullopt;
}

void WriteHint(QObject* o, const QString& s) {
  if (auto* a = qobject_cast<QAction*>(o)) return a->setToolTip(s);
  if (auto* w = qobject_cast<QWidget*>(o)) return w->setToolTip(s);
}

std::optional<QString> ReadText(QObject* o) {
  if (auto* c = qobject_cast<ui::ComboBox*>(o)) return c->Text();
  if (auto* e = qobject_cast<QLineEdit*>(o)) return e->text();
  if (auto* m = qobject_cast<QPlainTextEdit*>(o)) return m->toPlainText();
  // Labels answer to Text as well as Caption, and both reach the same string; if a label has an
  // entry for each, the later one in the table is written last and shows.
  if (auto* l = qobject_cast<ui::Label*>(o)) return l->Caption();
  if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
  return std::nullopt;
}

void WriteText(QObject* o, const QString& s) {
  if (auto* c = qobject_cast<ui::ComboBox*>(o)) return c->SetText(s);
  if (auto* e = qobject_cast<QLineEdit*>(o)) return e->setText(s);
  if (auto* m = qobject_cast<QPlainTextEdit*>(o)) return m->setPlainText(s);
  if (auto* l = qobject_cast<ui::Label*>(o)) return l->SetCaption(s);
  if (auto* l = qobject_cast<QLabel*>(o)) return l->setText(s);
}

// An empty optional means the object lacks the property, which is different from an empty string;
// ApplyEntry relies on this to skip such entries.
std::optional<QString> Read(QObject* o, TextProperty p) {
  switch (p) {
    case TextProperty::Caption:
      return ReadCaption(o);
    case TextProperty::Hint:
      return ReadHint(o);
    case TextProperty::Text:
      return ReadText(o);
  }
  return std::nullopt;
}

void Write(QObject* o, TextProperty p, const QString& s) {
  switch (p) {
    case TextProperty::Caption:
      return WriteCaption(o, s);
    case TextProperty::Hint:
      return WriteHint(o, s);
    case TextProperty::Text:
      return WriteText(o, s);
  }
}

}  // namespace

// The form becomes the QObject parent, so it deletes the translator along with itself, and
// FindTarget uses that parent as the root of its search.
FormTranslator::FormTranslator(QObject* form, const QString& name) : QObject(form) {
  ui::RegisterComponent(this, name);
}

FormTranslator::~FormTranslator() {
  // The pointer is not guarded, but the dispatcher's destructor sets it to null, so a non-null
  // value still refers to a live dispatcher.
  if (dispatcher_) dispatcher_->Unbind(this);
}

void FormTranslator::SetTexts(const QString& component, TextProperty property,
                              const QStringList& texts) {
  Entry* entry = nullptr;
  for (Entry& e : entries_)
    if (e.property == property && e.component.compare(component, Qt::CaseInsensitive) == 0)
      entry = &e;
  if (!entry) {
    entries_.push_back(Entry{component, property, {}, false, {}});
    // This pointer into the vector holds only until the next push_back, so it is not kept beyond
    // this call.
    entry = &entries_.back();
  }
  // Only the texts are replaced. The captured flag and designed text stay, since the component may
  // be showing a translation now and reading it again would save that as the designed text.
  entry->texts = texts;
  if (dispatcher_) ApplyEntry(*entry, language_);
}

// Languages count from 1: with two texts, language 2 returns the second, while 0 and 3 return an
// empty string. The designed text is not used as a fallback here.
QString FormTranslator::Text(const QString& component, TextProperty property, int language) const {
  for (const Entry& e : entries_)
    if (e.property == property && e.component.compare(component, Qt::CaseInsensitive) == 0)
      return language >= 1 && language <= e.texts.size() ? e.texts.at(language - 1) : QString();
  return {};
}

void FormTranslator::SetDispatcher(LangDispatcher* dispatcher) {
  if (dispatcher == dispatcher_) return;
  if (dispatcher_) dispatcher_->Unbind(this);
  dispatcher_ = dispatcher;
  // Unbinding stops here, so the form keeps the texts it is showing.
  if (!dispatcher_) return;
  dispatcher_->Bind(this);
  Apply(dispatcher_->ActiveLanguage());
}

void FormTranslator::Apply(int language) {
  language_ = language;
  for (Entry& e : entries_) ApplyEntry(e, language);
}

QObject* FormTranslator::FindTarget(const QString& name) const {
  QObject* owner = parent();
  // An empty name would compare equal to an owner without an object name, so it is rejected first.
  if (!owner || name.isEmpty()) return nullptr;
  // The owner is tested separately because findChild searches only its descendants.
  if (owner->objectName().compare(name, Qt::CaseInsensitive) == 0) return owner;
  if (auto* form = qobject_cast<ui::Form*>(owner)) return form->FindComponent(name);
  return owner->findChild<QObject*>(name);
}

void FormTranslator::ApplyEntry(Entry& entry, int language) {
  QObject* target = FindTarget(entry.component);
  if (!target) return;  // not created (yet); the next language change finds it
  // The designed text must be read before the first write, and only once; a later read could pick
  // up a translation.
  if (!entry.captured) {
    const std::optional<QString> designed = Read(target, entry.property);
    if (!designed) return;  // a component without this property
    entry.designed = *designed;
    entry.captured = true;
  }
  // The range is tested before at() is reached. With texts "Salvar" and "", language 1 shows
  // "Salvar", while 2 (empty) and 3 (out of range) both show the designed text.
  const bool translated =
      language >= 1 && language <= entry.texts.size() && !entry.texts.at(language - 1).isEmpty();
  Write(target, entry.property, translated ? entry.texts.at(language - 1) : entry.designed);
}

}  // namespace vorna::lang
