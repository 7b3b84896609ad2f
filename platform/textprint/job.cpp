// Job model: accepting prints, page bookkeeping and resolution of a page into cells.
#include "platform/textprint/job.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/textprint/style.h"

namespace vorna::textprint {

void JobSettings::Validate() const {
  if (lines < 1 || lines > kMaxAddress)
    throw TextPrintError("Quantidade de linhas inválida: " + std::to_string(lines));
  if (columns < 1 || columns > kMaxAddress)
    throw TextPrintError("Quantidade de colunas inválida: " + std::to_string(columns));
  if (!IsSupportedPitch(defaultCpi))
    throw TextPrintError("Tamanho de fonte inválido: " + std::to_string(defaultCpi) + " cpp");
  if (linesPerInch != 6 && linesPerInch != 8)
    throw TextPrintError("Linhas por polegada inválidas: " + std::to_string(linesPerInch));
}

// ---- Text ------------------------------------------------------------------------------

namespace {

bool IsControl(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }

enum class GridText { Ascii, Composed, NeedsDecoding };

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;

// Whether eight ASCII bytes hold a control character (below 0x20, or DEL).
bool HasControl(std::uint64_t word) {
  const std::uint64_t del = word ^ (kEveryByte * 0x7F);
  return (((word - kEveryByte * 0x20) & ~word) | ((del - kEveryByte) & ~del)) & kTopBits;
}

// How a print's bytes reach the grid: as they are when they are ASCII, or well-formed UTF-8
// of characters from U+00A0 to U+02FF (accented Latin letters: below the combining marks, past
// the C1 controls); anything else is decoded. `cells` is the character count of the first two,
// `controls` whether ASCII control characters are among them.
GridText Classify(std::string_view s, std::size_t& cells, bool& controls) {
  if (s.size() < 8) {
    // A short text as one word, padded with blanks.
    std::uint64_t word = kEveryByte * ' ';
    std::memcpy(&word, s.data(), s.size());
    if ((word & kTopBits) == 0) {
      controls = HasControl(word);
      cells = s.size();
      return GridText::Ascii;
    }
  }
  // Eight bytes at a time while they are all ASCII.
  std::size_t ascii = 0;
  controls = false;
  for (std::uint64_t word; ascii + 8 <= s.size(); ascii += 8) {
    std::memcpy(&word, s.data() + ascii, 8);
    if (word & kTopBits) break;
    controls |= HasControl(word);
  }
  if (ascii + 8 > s.size() && s.size() >= 8) {
    // The last bytes as one word, overlapping the ones seen.
    std::uint64_t word;
    std::memcpy(&word, s.data() + s.size() - 8, 8);
    if ((word & kTopBits) == 0) {
      controls |= HasControl(word);
      cells = s.size();
      return GridText::Ascii;
    }
  }
  GridText kind = GridText::Ascii;
  cells = ascii;
  s.remove_prefix(ascii);
  for (std::size_t i = 0; i < s.size(); ++cells) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      controls |= b < 0x20 || b == 0x7F;
      ++i;
      continue;
    }
    // Two-byte sequences C2 A0 .. CB BF.
    if (b < 0xC2 || b > 0xCB || i + 1 >= s.size()) return GridText::NeedsDecoding;
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    if ((b1 & 0xC0) != 0x80 || (b == 0xC2 && b1 < 0xA0)) return GridText::NeedsDecoding;
    kind = GridText::Composed;
    i += 2;
  }
  return kind;
}

// Lenient UTF-8 decoding: a byte that does not start a well-formed sequence is taken as the
// Latin-1 character of the same value.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    int len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4, cp = b0 & 0x07, min = 0x10000;
    }
    bool ok = len > 0 && i + len <= n;
    for (int k = 1; ok && k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      out.push_back(cp);
      i += len;
    } else {
      out.push_back(b0);
      ++i;
    }
  }
  return out;
}

}  // namespace

std::u32string PrintItem::CodePoints() const {
  std::u32string out;
  out.reserve(cells);
  for (std::size_t i = 0; i < text.size();) out.push_back(NextCodePoint(text, i));
  return out;
}

// ---- Grid ------------------------------------------------------------------------------

Grid::Grid(int lines, int columns)
    : lines_(lines),
      columns_(columns),
      cells_(static_cast<std::size_t>(lines) * static_cast<std::size_t>(columns)) {}

Cell Grid::At(int line, int column) const {
  if (line < 1 || line > lines_ || column < 1 || column > columns_) return Cell{};
  return cells_[Index(line, column)];
}

std::u32string Grid::LineText(int line) const {
  std::u32string out(static_cast<std::size_t>(columns_), U' ');
  if (line < 1 || line > lines_) return out;
  for (int c = 1; c <= columns_; ++c) out[c - 1] = cells_[Index(line, c)].ch;
  return out;
}

// ---- Page ------------------------------------------------------------------------------

std::vector<const PrintItem*> Page::SortedItems() const {
  std::vector<const PrintItem*> out;
  out.reserve(items_.size());
  for (const auto& item : items_) out.push_back(&item);
  std::stable_sort(out.begin(), out.end(), [](const PrintItem* a, const PrintItem* b) {
    if (a->line != b->line) return a->line < b->line;
    if (a->column != b->column) return a->column < b->column;
    return a->sequence < b->sequence;
  });
  return out;
}

Grid Page::Resolve(const JobSettings& settings) const {
  Grid grid(std::max(settings.lines, lastLine_), settings.columns);
  for (const auto& item : items_) {
    int column = item.column;
    for (char32_t ch : item.CodePoints()) {
      if (column > settings.columns) break;
      grid.Ref(item.line, column) = Cell{ch, item.style};
      ++column;
    }
  }
  return grid;
}

// ---- Job -------------------------------------------------------------------------------

Job::Job(JobSettings settings) : settings_(std::move(settings)) {
  settings_.Validate();
  pages_.emplace_back();
}

bool Job::Print(int line, int column, unsigned style, std::string_view text) {
  if (text.empty()) return false;
  if (line < 1 || line > kMaxAddress) return false;
  if (column < 1 || column > kMaxAddress || column > settings_.columns) return false;
  Page& page = pages_.back();
  PrintItem& item = page.items_.emplace_back();
  item.line = line;
  item.column = column;
  item.style = style & kKnownStyleFlags;
  item.sequence = nextSequence_++;
  std::size_t cells = 0;
  bool controls = false;
  const GridText kind = Classify(text, cells, controls);
  if (kind != GridText::NeedsDecoding) {
    // Most prints are plain ASCII or composed Latin text: copied as they are, control
    // characters (all of them ASCII here) blanked.
    char* stored = Reserve(text.size());
    std::memcpy(stored, text.data(), text.size());
    if (controls)
      for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(stored[i]);
        if (c < 0x20 || c == 0x7F) stored[i] = ' ';
      }
    item.text = {stored, text.size()};
    item.cells = static_cast<std::uint32_t>(cells);
    item.ascii = kind == GridText::Ascii;
  } else {
    const std::u32string decoded = DecodeForGrid(text);
    const std::string utf8 = EncodeUtf8(decoded);
    char* stored = Reserve(utf8.size());
    std::copy(utf8.begin(), utf8.end(), stored);
    item.text = {stored, utf8.size()};
    item.cells = static_cast<std::uint32_t>(decoded.size());
    item.ascii = utf8.size() == decoded.size();
  }
  page.lastLine_ = std::max(page.lastLine_, line);
  lastLine_ = std::max(lastLine_, line);
  return true;
}

void Job::NewBlock(std::size_t bytes) {
  constexpr std::size_t kBlock = 64 * 1024;
  const std::size_t size = std::max(kBlock, bytes);
  blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
  free_ = blocks_.back().get();
  room_ = size;
}

void Job::NewPage() {
  // Pages of one job tend to hold as many prints as the fullest page before.
  mostItems_ = std::max(mostItems_, pages_.back().items_.size());
  pages_.emplace_back().items_.reserve(mostItems_);
}

int Job::PageCount() const {
  if (pages_.size() == 1 && pages_.front().Empty()) return 0;
  return static_cast<int>(pages_.size());
}

const Page& Job::PageAt(int index) const {
  if (index < 0 || index >= PageCount())
    throw std::out_of_range("page " + std::to_string(index) + " of " + std::to_string(PageCount()));
  return pages_[static_cast<std::size_t>(index)];
}

int Job::PageLines() const { return std::max(settings_.lines, lastLine_); }

// ---- Grid text -------------------------------------------------------------------------

std::u32string DecodeForGrid(std::string_view utf8) {
  // Most prints are plain ASCII: widened, with nothing to decode or compose.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; })) {
    std::u32string text(utf8.size(), U' ');
    for (std::size_t i = 0; i < utf8.size(); ++i)
      if (!IsControl(static_cast<char32_t>(utf8[i]))) text[i] = static_cast<char32_t>(utf8[i]);
    return text;
  }
  std::u32string text = DecodeUtf8(utf8);
  // Combining marks start at U+0300; text without them is already composed.
  const bool needsCompose =
      std::any_of(text.begin(), text.end(), [](char32_t ch) { return ch >= 0x300; });
  if (needsCompose) {
    const QString composed = QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()))
                                 .normalized(QString::NormalizationForm_C);
    const QList<uint> ucs4 = composed.toUcs4();
    text.assign(ucs4.begin(), ucs4.end());
  }
  for (char32_t& ch : text)
    if (IsControl(ch)) ch = U' ';
  return text;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendUtf8(out, text);
  return out;
}

void AppendUtf8(std::string& out, std::u32string_view text) {
  // Written into room for the longest form, on the stack for a line of a page, then appended.
  char local[4096];
  std::string heap;
  char* const begin =
      4 * text.size() <= sizeof local ? local : (heap.resize(4 * text.size()), heap.data());
  char* p = begin;
  const auto put = [&p](char32_t cp) {
    if (cp < 0x80) {
      *p++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
      *p++ = static_cast<char>(0xC0 | (cp >> 6));
      *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *p++ = static_cast<char>(0xE0 | (cp >> 12));
      *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *p++ = static_cast<char>(0xF0 | (cp >> 18));
      *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  };
  // Eight cells at a time: most of a line is ASCII, often blanks.
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
#if defined(__SSE2__)
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i + 4));
    const __m128i ascii = _mm_set1_epi32(0x7F);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpgt_epi32(a, ascii), _mm_cmpgt_epi32(b, ascii))) ==
        0) {
      // Below 0x80, each cell narrows to its byte.
      const __m128i words = _mm_packs_epi32(a, b);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(words, words));
      p += 8;
      continue;
    }
#else
    char32_t any = 0;
    for (std::size_t k = 0; k < 8; ++k) any |= text[i + k];
    if (any < 0x80) {
      for (std::size_t k = 0; k < 8; ++k) p[k] = static_cast<char>(text[i + k]);
      p += 8;
      continue;
    }
#endif
    for (std::size_t k = 0; k < 8; ++k) put(text[i + k]);
  }
  for (; i < text.size(); ++i) put(text[i]);
  out.append(begin, p);
}

}  // namespace vorna::textprint
