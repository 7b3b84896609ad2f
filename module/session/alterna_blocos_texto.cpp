// Optional statement blocks: validation and switching of a statement text.
#include "module/session/alterna_blocos_sql.h"

#include <cctype>
#include <optional>

#include "module/session/texto.h"

namespace vorna::module {

namespace {

struct Markers {
  std::string on_open, on_close, off_open, off_close;
  explicit Markers(const std::string& n)
      : on_open("/*" + n + "(I)*/"),
        on_close("/*" + n + "(F)*/"),
        off_open("/*" + n + "(R)"),
        off_close(n + "(R)*/") {}
};

bool At(const std::string& t, std::size_t i, const std::string& m) {
  return t.compare(i, m.size(), m) == 0;
}

bool IsNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || c == '$' || c == '#' || u >= 0x80;
}

// An off closing marker right after a name character outside any block is taken as the tail
// of a longer name's marker ("XA(R)*/" holds "A(R)*/"), not as a stray marker of this name.
bool StrayOffClose(const std::string& t, std::size_t i, const Markers& m) {
  return At(t, i, m.off_close) && (i == 0 || !IsNameChar(t[i - 1]));
}

struct Block {
  bool on;
  std::size_t begin;  // first byte of the opening marker
  std::size_t end;    // one past the closing marker
};

// The blocks of one name, in text order, or nothing when the text is malformed for it.
std::optional<std::vector<Block>> FindBlocks(const std::string& t, const Markers& m) {
  std::vector<Block> blocks;
  const std::size_t n = t.size();
  std::size_t i = 0;
  while (i < n) {
    if (At(t, i, m.on_open) || At(t, i, m.off_open)) {
      const bool on = At(t, i, m.on_open);
      const std::size_t begin = i;
      i += on ? m.on_open.size() : m.off_open.size();
      const std::string& close = on ? m.on_close : m.off_close;
      bool closed = false;
      while (i < n) {
        if (At(t, i, close)) {
          i += close.size();
          closed = true;
          break;
        }
        // Another marker of this name inside the block: nested or overlapping blocks. An on
        // block may not hold the off closing marker either, or switching it off would end
        // its comment early and could not be undone.
        if (At(t, i, m.on_open) || At(t, i, m.off_open) || At(t, i, m.on_close) ||
            (on && At(t, i, m.off_close)))
          return std::nullopt;
        ++i;
      }
      if (!closed) return std::nullopt;
      blocks.push_back({on, begin, i});
      continue;
    }
    if (At(t, i, m.on_close) || StrayOffClose(t, i, m)) return std::nullopt;  // close before open
    ++i;
  }
  return blocks;
}

bool SwitchableName(const std::string& name) {
  return name.find_first_of(":*/") == std::string::npos;
}

// Whether the text is well formed for every name.
bool WellFormed(const std::string& t, const std::vector<std::string>& nomes) {
  for (const auto& nome : nomes)
    if (!SwitchableName(nome) || !FindBlocks(t, Markers(nome))) return false;
  return true;
}

}  // namespace

std::string AlternaBlocosTexto(const std::string& texto, const std::vector<std::string>& nomes,
                               bool incluir) {
  // Markers of different names can overlap ("/*XA(F)*/*A(F)*/"), so switching one name could
  // spoil another's: the text must be well formed for all names before and after.
  if (!WellFormed(texto, nomes)) return texto;
  std::string t = texto;
  for (const auto& nome : nomes) {
    const Markers m(nome);
    const auto blocks = FindBlocks(t, m);
    if (!blocks) return texto;
    std::string out;
    out.reserve(t.size() + t.size() / 8);
    std::size_t from = 0;
    for (const Block& b : *blocks) {
      if (b.on != !incluir) continue;  // already in the wanted form
      out.append(t, from, b.begin - from);
      std::string block = t.substr(b.begin, b.end - b.begin);
      if (incluir) {
        block = SubstituiTexto(block, m.off_open, m.on_open);
        block = SubstituiTexto(block, m.off_close, m.on_close);
        block = SubstituiTexto(block, "::", ":");
      } else {
        block = SubstituiTexto(block, m.on_open, m.off_open);
        block = SubstituiTexto(block, m.on_close, m.off_close);
        block = SubstituiTexto(block, ":", "::");
      }
      out += block;
      from = b.end;
    }
    out.append(t, from, std::string::npos);
    t = std::move(out);
  }
  return WellFormed(t, nomes) ? t : texto;
}

}  // namespace vorna::module
