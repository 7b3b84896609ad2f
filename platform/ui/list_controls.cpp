// List boxes, page controls, tab sheets and images.
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"

namespace vorna::ui {

// Named Qt widgets that register themselves through RegisterComponent when they are built. In the
// list box, AddItem is the one place that puts text in: SetItems clears and refills through it,
// and SetSorted and SetCommaText go through SetItems, so the sorted order holds on each of these
// paths. CommaText and SetCommaText are a matching writer and reader of quoted, comma-separated
// text. A tab sheet keeps no caption of its own but finds its tab in the page control by index.
ListBox::ListBox(QWidget* parent, const QString& name) : QListWidget(parent) {
  RegisterComponent(this, name);
  connect(this, &QListWidget::itemClicked, this, [this] { DoNotify(this, OnClick); });
}

QStringList ListBox::Items() const {
  QStringList out;
  for (int i = 0; i < count(); ++i) out << item(i)->text();
  return out;
}

void ListBox::SetItems(const QStringList& items) {
  clear();
  for (const QString& s : items) AddItem(s);
}

void ListBox::AddItem(const QString& text) {
  // Unsorted lists append. Sorted ones scan past entries that compare less or equal, so an equal
  // text lands after those present: "b" added to "A", "B", "c" goes to index 2.
  if (!sorted_) {
    addItem(text);
    return;
  }
  // Insert in order (case-insensitive, as the platform's sorted lists compare).
  int i = 0;
  while (i < count() && item(i)->text().compare(text, Qt::CaseInsensitive) <= 0) ++i;
  insertItem(i, text);
}

void ListBox::SetSorted(bool on) {
  sorted_ = on;
  // Items() copies the texts before SetItems clears the list, and each one is then inserted in
  // order. Turning sorting off leaves the present order as it is.
  if (on) SetItems(Items());
}

QString ListBox::CommaText() const {
  QStringList parts;
  for (const QString& s : Items()) {
    // An empty item is written as "" in quotes, because SetCommaText would drop a bare one at the
    // end of the text.
    bool quote = s.isEmpty();
    for (QChar c : s)
      if (c == ',' || c == '"' || c.unicode() <= 32) quote = true;
    if (quote) {
      QString q = s;
      // Inner quotes are doubled, so x"y is written as "x""y" and reads back unchanged.
      q.replace('"', QStringLiteral("\"\""));
      parts << '"' + q + '"';
    } else {
      parts << s;
    }
  }
  return parts.join(',');
}

// Blanks separate items just as commas do, unless they are quoted: a b,"c,d" gives the three items
// a, b and c,d.
void ListBox::SetCommaText(const QString& text) {
  QStringList items;
  int i = 0;
  const int n = static_cast<int>(text.size());
  while (i < n) {
    while (i < n && text.at(i).unicode() <= 32) ++i;
    if (i >= n) break;
    QString item;
    if (text.at(i) == '"') {
      ++i;
      while (i < n) {
        if (text.at(i) == '"') {
          // Two quotes in a row stand for one quote inside the item; a single one closes it.
          if (i + 1 < n && text.at(i + 1) == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text.at(i++);
      }
    } else {
      while (i < n && text.at(i) != ',' && text.at(i).unicode() > 32) item += text.at(i++);
    }
    items << item;
    while (i < n && text.at(i).unicode() <= 32) ++i;
    // One comma at most is taken per item, so a,,b yields an empty middle item, while the last
    // comma of a, adds nothing.
    if (i < n && text.at(i) == ',') ++i;
  }
  SetItems(items);
}

PageControl::PageControl(QWidget* parent, const QString& name) : QTabWidget(parent) {
  RegisterComponent(this, name);
}

// The cast gives nullptr when there is no current page or it is not a TabSheet.
TabSheet* PageControl::ActivePage() const { return qobject_cast<TabSheet*>(currentWidget()); }
void PageControl::SetActivePage(TabSheet* page) { setCurrentWidget(page); }

TabSheet::TabSheet(PageControl* pages, const QString& name, const QString& caption)
    : QWidget(pages), pages_(pages) {
  RegisterComponent(this, name);
  pages->addTab(this, caption);
}

QString TabSheet::Caption() const { return pages_->tabText(pages_->indexOf(this)); }
void TabSheet::SetCaption(const QString& caption) {
  pages_->setTabText(pages_->indexOf(this), caption);
}

Image::Image(QWidget* parent, const QString& name) : QLabel(parent) {
  RegisterComponent(this, name);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Image::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  setPixmap(picture);
}

void Image::SetStretch(bool on) { setScaledContents(on); }

}  // namespace vorna::ui
