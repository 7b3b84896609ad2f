// Qt's writers (QPdfWriter, QImage) on an all-or-nothing output file.
#pragma once

#include <QIODevice>
#include <string>

#include "platform/core/atomic_file.h"

class QImage;

namespace vorna::ui {

// A write-only device over an AtomicFile: what Qt writes goes through the file's buffer, and a
// refused write is kept and reported by the file's Commit (or CheckWrites).
class FileDevice : public QIODevice {
 public:
  explicit FileDevice(core::AtomicFile& file) : file_(file) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 length) override {
    return file_.Append(data, static_cast<std::size_t>(length)) ? length : -1;
  }

 private:
  core::AtomicFile& file_;
};

// Writes `image` to `path` in `format` ("PNG") through a checked AtomicFile. Throws
// core::FileError for an empty image, one the encoder refuses, or a failed write.
void WriteImageFile(const std::string& path, const QImage& image, const char* format = "PNG");

}  // namespace vorna::ui
