// Edge alignment of child controls.
#include "platform/ui/align.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace vorna::ui {
namespace {

// Keeps child widgets docked to the edges of their container. SetAlign stores the alignment as a
// dynamic property on the control and finds or creates one arranger for its parent, which filters
// the events of the container and its aligned children. A resize, show, hide or child removal then
// starts a fresh layout pass, as does an ArrangeChildren call.
constexpr const char* kAlignProperty = "vornaAlign";
constexpr const char* kArrangerProperty = "vornaArranger";

class Arranger : public QObject {
 public:
  explicit Arranger(QWidget* container) : QObject(container), container_(container) {}

  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::ChildRemoved:
        // The cast relies on this filter being installed only on the container and its controls,
        // all of them widgets.
        if (watched == container_ || GetAlign(static_cast<QWidget*>(watched)) != Align::None)
          Arrange();
        break;
      default:
        break;
    }
    return false;
  }

  void Arrange() {
    // setGeometry() below can send resize events straight back to eventFilter(); the flag keeps
    // them from starting a nested pass.
    if (busy_) return;
    busy_ = true;
    QRect r = container_->contentsRect();
    // Indexed by the Align value, so each enumerator has to stay below 6.
    std::vector<QWidget*> kids[6];
    for (QObject* o : container_->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w || w->isWindow() || w->isHidden()) continue;
      const Align a = GetAlign(w);
      if (a != Align::None) kids[static_cast<int>(a)].push_back(w);
    }
    auto byY = [](QWidget* a, QWidget* b) { return a->y() < b->y(); };
    auto byX = [](QWidget* a, QWidget* b) { return a->x() < b->x(); };
    std::stable_sort(kids[int(Align::Top)].begin(), kids[int(Align::Top)].end(), byY);
    // Descending, so the lowest control is placed first and stays against the bottom edge.
    std::stable_sort(kids[int(Align::Bottom)].begin(), kids[int(Align::Bottom)].end(),
                     [](QWidget* a, QWidget* b) { return a->y() > b->y(); });
    std::stable_sort(kids[int(Align::Left)].begin(), kids[int(Align::Left)].end(), byX);
    std::stable_sort(kids[int(Align::Right)].begin(), kids[int(Align::Right)].end(),
                     [](QWidget* a, QWidget* b) { return a->x() > b->x(); });
    for (QWidget* w : kids[int(Align::Top)]) {
      w->setGeometry(r.left(), r.top(), r.width(), w->height());
      r.setTop(r.top() + w->height());
    }
    for (QWidget* w : kids[int(Align::Bottom)]) {
      // QRect::bottom() is top + height - 1: with r covering 0 to 99, a control 20 high goes to y
      // 80 and r then ends at 79.
      w->setGeometry(r.left(), r.bottom() + 1 - w->height(), r.width(), w->height());
      r.setBottom(r.bottom() - w->height());
    }
    for (QWidget* w : kids[int(Align::Left)]) {
      w->setGeometry(r.left(), r.top(), w->width(), std::max(0, r.height()));
      r.setLeft(r.left() + w->width());
    }
    for (QWidget* w : kids[int(Align::Right)]) {
      w->setGeometry(r.right() + 1 - w->width(), r.top(), w->width(), std::max(0, r.height()));
      r.setRight(r.right() - w->width());
    }
    // Placed last because it takes the remainder; several client controls all get the same
    // rectangle.
    for (QWidget* w : kids[int(Align::Client)])
      w->setGeometry(r.left(), r.top(), std::max(0, r.width()), std::max(0, r.height()));
    busy_ = false;
  }

 private:
  QWidget* container_;
  bool busy_ = false;
};

// The arranger is a child of the container and dies with it; without `create` the result may be
// null.
Arranger* ArrangerOf(QWidget* container, bool create) {
  auto* a = static_cast<Arranger*>(container->property(kArrangerProperty).value<QObject*>());
  if (!a && create) {
    a = new Arranger(container);
    container->setProperty(kArrangerProperty, QVariant::fromValue<QObject*>(a));
    container->installEventFilter(a);
  }
  return a;
}

}  // namespace

void SetAlign(QWidget* control, Align align) {
  control->setProperty(kAlignProperty, static_cast<int>(align));
  QWidget* parent = control->parentWidget();
  if (!parent) return;
  Arranger* a = ArrangerOf(parent, true);
  control->removeEventFilter(a);
  if (align != Align::None) control->installEventFilter(a);
  a->Arrange();
}

Align GetAlign(const QWidget* control) {
  const QVariant v = control->property(kAlignProperty);
  return v.isValid() ? static_cast<Align>(v.toInt()) : Align::None;
}

void ArrangeChildren(QWidget* container) {
  if (Arranger* a = ArrangerOf(container, false)) a->Arrange();
}

}  // namespace vorna::ui
