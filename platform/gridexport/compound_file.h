// The OLE2 compound-file container (version 3, 512-byte sectors) that holds a legacy Excel
// workbook: a header, the stream's sectors, one directory sector with the Root Entry and
// the stream, the FAT, and DIFAT sectors when the FAT outgrows the header's 109 slots.
// The stream is padded to at least 4,096 bytes so it is a regular stream and no mini
// stream or mini FAT is needed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/atomic_file.h"

namespace vorna::gridexport {

// Writes a compound file holding one stream named `stream_name` (at most 31 UTF-16 units;
// ASCII expected) with `data` to `out`. Returns false when a write fails (out.Error() tells
// why). `data` may grow by the padding.
bool WriteCompoundFile(core::AtomicFile& out, const std::u16string& stream_name,
                       std::vector<std::uint8_t>& data);

}  // namespace vorna::gridexport
