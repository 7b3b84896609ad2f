// Images written through an all-or-nothing output file.
#include "platform/ui/file_device.h"

#include <QImage>

namespace vorna::ui {

// Encodes the image into an atomic file and commits only once the encoder has succeeded, so a
// failure leaves by exception before Commit.
void WriteImageFile(const std::string& path, const QImage& image, const char* format) {
  if (image.isNull())
    throw core::FileError("Não há imagem para gravar em \"" + path + "\".", 0, true);
  core::AtomicFile file(path);
  FileDevice device(file);
  if (!image.save(&device, format)) {
    // Comes first so that a refused write is reported as such, not as an encoder failure.
    file.CheckWrites();
    throw core::FileError("Não foi possível gravar a imagem \"" + path + "\".", 0, false);
  }
  file.Commit();
}

}  // namespace vorna::ui
