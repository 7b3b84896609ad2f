// The spool of the character-grid printer: a job is a list of pages, a page the prints
// placed on it in the order they came. Prints are kept as given (line, column, style,
// characters) so that every renderer sees the same job; `Page::Resolve` turns a page into
// its grid of character cells, which is what the plain-text rendering prints and what
// tests compare.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/errors.h"

namespace vorna::textprint {

// Failures of the printer (no open job, a file that cannot be written, bad settings).
class TextPrintError : public core::Exception {
 public:
  using core::Exception::Exception;
};

// The page geometry of a job, copied from the component when the job begins.
struct JobSettings {
  int lines = 72;        // page length in lines
  int columns = 170;     // line width in columns of the default pitch
  int defaultCpi = 20;   // default pitch, characters per inch
  int linesPerInch = 6;  // 6 or 8
  std::string title;     // shown in the preview caption and stored as the PDF title

  // Throws TextPrintError naming the first setting out of range (lines and columns
  // 1..999, a supported pitch, 6 or 8 lines per inch).
  void Validate() const;
};

// Highest line and column a print may address.
constexpr int kMaxAddress = 999;

// One accepted print. `text` is UTF-8, NFC-composed, control characters replaced by
// blanks; one character per cell. It is held by the job and lives as long as the job.
struct PrintItem {
  int line = 0;
  int column = 0;
  unsigned style = 0;
  std::uint32_t sequence = 0;  // order of arrival within the job
  std::uint32_t cells = 0;     // characters in `text`
  bool ascii = true;           // every character below U+0080, so one byte per cell
  std::string_view text;

  // The characters as code points, one per cell.
  std::u32string CodePoints() const;
};

// One character cell of a resolved page.
struct Cell {
  char32_t ch = U' ';
  unsigned style = 0;
  bool operator==(const Cell&) const = default;
};

// A resolved page: `lines` rows of `columns` cells, addressed from 1.
class Grid {
 public:
  Grid(int lines, int columns);
  int Lines() const { return lines_; }
  int Columns() const { return columns_; }
  // The cell at (line, column); a blank default cell outside the grid.
  Cell At(int line, int column) const;
  Cell& Ref(int line, int column) { return cells_[Index(line, column)]; }
  // The characters of one line, `columns` long, blanks included.
  std::u32string LineText(int line) const;

 private:
  std::size_t Index(int line, int column) const {
    return static_cast<std::size_t>(line - 1) * columns_ + (column - 1);
  }
  int lines_;
  int columns_;
  std::vector<Cell> cells_;
};

class Page {
 public:
  // Prints in the order they came.
  const std::vector<PrintItem>& Items() const { return items_; }
  // Prints in rendering order: by line, then column, then arrival.
  std::vector<const PrintItem*> SortedItems() const;
  // Highest line addressed on the page; 0 when the page is empty.
  int LastLine() const { return lastLine_; }
  bool Empty() const { return items_.empty(); }
  // The page as cells, max(settings.lines, LastLine()) lines of settings.columns cells.
  // Prints are applied in arrival order, one character per cell from the print's column; each
  // character, blanks included, replaces what an earlier print left in its cell, so the last
  // print over a cell decides it. Characters past the last column are cut off.
  Grid Resolve(const JobSettings& settings) const;

 private:
  friend class Job;
  std::vector<PrintItem> items_;
  int lastLine_ = 0;
};

class Job {
 public:
  explicit Job(JobSettings settings);
  // Prints point into the job's own text store, which a move takes along.
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  Job(Job&&) = default;
  Job& operator=(Job&&) = default;

  const JobSettings& Settings() const { return settings_; }

  // Places UTF-8 `text` on the current page at (line, column) in `style`. Returns false,
  // placing nothing, when the text is empty, the line lies outside 1..999 or the column
  // outside 1..min(999, columns). Text running past the last column is kept here and cut
  // off when the page is rendered. Invalid UTF-8 bytes are read as Latin-1 characters.
  bool Print(int line, int column, unsigned style, std::string_view text);

  // Following prints go to a new page.
  void NewPage();

  // Number of pages: 0 for a job in which nothing was printed and no page was started,
  // else one more than the number of NewPage calls.
  int PageCount() const;
  // Page by index from 0; throws std::out_of_range past PageCount().
  const Page& PageAt(int index) const;

  // Lines of the rendered page: the page length, or the highest line addressed on any
  // page when that is beyond it (such lines continue on the same sheet).
  int PageLines() const;

 private:
  // Room for `bytes` more characters of text; blocks never move once handed out.
  char* Reserve(std::size_t bytes) {
    if (bytes > room_) NewBlock(bytes);
    char* out = free_;
    free_ += bytes;
    room_ -= bytes;
    return out;
  }
  void NewBlock(std::size_t bytes);

  JobSettings settings_;
  std::vector<Page> pages_;
  std::uint32_t nextSequence_ = 0;
  int lastLine_ = 0;
  std::size_t mostItems_ = 0;  // prints on the fullest page so far
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;  // unused part of the last block
  std::size_t room_ = 0;
};

// Decodes UTF-8 into code points for the grid: invalid bytes become Latin-1 characters,
// combining sequences are composed (NFC), and control characters (C0, DEL, C1) become
// blanks so that no text can carry a printer command.
std::u32string DecodeForGrid(std::string_view utf8);

// The code point of well-formed UTF-8 at `i`, moving `i` past it.
inline char32_t NextCodePoint(std::string_view utf8, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(utf8[i++]);
  if (lead < 0x80) return lead;
  const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  char32_t cp = lead & (0x3F >> more);
  for (int k = 0; k < more && i < utf8.size(); ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(utf8[i++]) & 0x3F);
  return cp;
}

// UTF-8 encoding of code points.
std::string EncodeUtf8(std::u32string_view text);
// The same, appended to `out`.
void AppendUtf8(std::string& out, std::u32string_view text);

}  // namespace vorna::textprint
