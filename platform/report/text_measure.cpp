// Font metrics at 1200 dots per inch on an image device, cached per font.
#include "platform/report/text_measure.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>
#include <map>
#include <memory>
#include <tuple>

#include "platform/report/report_error.h"
#include "platform/report/units.h"

namespace vorna::report {

namespace {

// Measures and wraps text in millimetres. The metrics come from a per-font cache, whose entries
// are made on first use against a one-pixel image that only lends its resolution, and one constant
// scales pixels to millimetres. Wrapping goes the other way: it turns the line width into pixels
// once and compares there. A QGuiApplication has to exist before the first measurement.
constexpr double kMeasureDpi = 1200.0;
constexpr double kMmPerPixel = kMmPerInch / kMeasureDpi;

const QImage& MeasureDevice() {
  static const QImage device = [] {
    QImage img(1, 1, QImage::Format_RGB32);
    // Qt takes the resolution as whole dots per metre: 1200 / 25.4 * 1000 is 47244.09, and the
    // added 0.5 makes the cast round to nearest, giving 47244.
    const int dpm = static_cast<int>(kMeasureDpi / kMmPerInch * 1000.0 + 0.5);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    return img;
  }();
  return device;
}

const QFontMetricsF& Metrics(const FontSpec& font) {
  if (QGuiApplication::instance() == nullptr) {
    throw EReportError("Report layout needs a running Qt application");
  }
  using Key = std::tuple<std::string, double, bool, bool, bool>;
  // Entries are not erased, so a returned reference stays good while other fonts are added. A font
  // property that changes the metrics has to be part of the key, or two fonts would share one
  // entry.
  static std::map<Key, std::unique_ptr<QFontMetricsF>> cache;
  const Key key{font.family, font.size_pt, font.bold, font.italic, font.underline};
  auto it = cache.find(key);
  if (it == cache.end()) {
    it =
        cache.emplace(key, std::make_unique<QFontMetricsF>(font.ToQFont(), &MeasureDevice())).first;
  }
  return *it->second;
}

}  // namespace

double TextMeasure::Width(const FontSpec& font, const std::string& text) {
  return Metrics(font).horizontalAdvance(QString::fromStdString(text)) * kMmPerPixel;
}

double TextMeasure::LineHeight(const FontSpec& font) {
  return Metrics(font).lineSpacing() * kMmPerPixel;
}

std::vector<std::string> TextMeasure::Wrap(const FontSpec& font, const std::string& text,
                                           double width_mm) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  const QFontMetricsF& fm = Metrics(font);
  // Written as a negation so that a NaN width also takes this branch.
  if (!(width_mm > 0)) {
    // No room to wrap into: the paragraphs stay whole.
    for (const QString& para : QString::fromStdString(text).split(QLatin1Char('\n'))) {
      lines.push_back(para.toStdString());
    }
    return lines;
  }
  // A width of 25.4 mm gives a limit of 1200 pixels.
  const double limit = width_mm / kMmPerPixel;
  auto fits = [&](const QString& s) { return fm.horizontalAdvance(s) <= limit; };
  const QStringList paragraphs = QString::fromStdString(text).split(QLatin1Char('\n'));
  for (QString para : paragraphs) {
    if (para.endsWith(QLatin1Char('\r'))) para.chop(1);
    const QStringList words = para.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
      lines.emplace_back();
      continue;
    }
    QString current;
    for (QString word : words) {
      const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
      if (fits(candidate)) {
        current = candidate;
        continue;
      }
      if (!current.isEmpty()) {
        lines.push_back(current.toStdString());
        current.clear();
      }
      // A word wider than the line is cut; every piece holds at least one character.
      while (!fits(word)) {
        // One character is taken without a test, so the word shrinks on each pass and the loop
        // ends even when a single character is too wide.
        int n = 1;
        while (n < word.size() && fits(word.left(n + 1))) ++n;
        lines.push_back(word.left(n).toStdString());
        word = word.mid(n);
      }
      // The rest of a cut word opens the next line, where the following words can join it.
      current = word;
    }
    if (!current.isEmpty()) lines.push_back(current.toStdString());
  }
  return lines;
}

}  // namespace vorna::report
