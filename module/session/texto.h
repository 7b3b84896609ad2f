// Text helpers shared by the screens and the mirror layouts.
#pragma once

#include <string>

namespace vorna::module {

// Every occurrence of `busca` in `texto` replaced by `troca`, case-sensitive, left to right,
// without overlaps and without rescanning the replacement. An empty `busca` gives the text
// back unchanged.
std::string SubstituiTexto(const std::string& texto, const std::string& busca,
                           const std::string& troca);

// The lines of `texto` (split at CR LF, CR or LF), each trimmed of blanks and control
// characters and followed by one space, then the whole trimmed the same way. An empty line
// therefore leaves one space: "a", "", "b" give "a  b".
std::string TextoEmUmaLinha(const std::string& texto);

}  // namespace vorna::module
