// FontSpec: the font of a report, a band or an item, in printer terms (family, points, style,
// colour). Kept apart from QFont so a layout can be compared and copied as plain data.
#pragma once

#include <QColor>
#include <QFont>
#include <string>

namespace vorna::report {

// Registers, once per process, metric-compatible stand-ins for the Windows fonts that report
// layouts name (Arial, Tahoma, Times New Roman, Courier New...), so text measured for a
// layout keeps its width where those fonts are not installed.
void InstallFontSubstitutes();

struct FontSpec {
  std::string family = "Arial";
  double size_pt = 10.0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  QColor color = Qt::black;

  // The Qt font for painting and measuring; hinting is off so widths scale with resolution.
  QFont ToQFont() const {
    InstallFontSubstitutes();
    QFont f(QString::fromStdString(family));
    f.setPointSizeF(size_pt);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
  }

  friend bool operator==(const FontSpec& a, const FontSpec& b) {
    return a.family == b.family && a.size_pt == b.size_pt && a.bold == b.bold &&
           a.italic == b.italic && a.underline == b.underline && a.color == b.color;
  }
};

}  // namespace vorna::report
