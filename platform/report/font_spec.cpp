// Font stand-ins for layouts designed with Windows fonts.
#include "platform/report/font_spec.h"

#include <QStringList>

namespace vorna::report {

void InstallFontSubstitutes() {
  static const bool done = [] {
    // Liberation and Croscore fonts share the Windows fonts' metrics; the condensed DejaVu
    // faces come close when neither is installed.
    const QStringList sans{"Liberation Sans", "Arimo", "DejaVu Sans Condensed"};
    const QStringList serif{"Liberation Serif", "Tinos", "DejaVu Serif Condensed"};
    const QStringList mono{"Liberation Mono", "Cousine", "DejaVu Sans Mono"};
    for (const char* family : {"Arial", "Helvetica", "Tahoma", "MS Sans Serif", "Verdana"}) {
      QFont::insertSubstitutions(QString::fromLatin1(family), sans);
    }
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), serif);
    QFont::insertSubstitutions(QStringLiteral("Courier New"), mono);
    return true;
  }();
  (void)done;
}

}  // namespace vorna::report
