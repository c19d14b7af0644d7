/*
 * Gives GUI tests a temporary copy of the sample test folder, and the first bytes of a file.
 */
#include "gui_test_support.h"

#include <QFile>

namespace gc::test {

SampleCopy::SampleCopy() {
  if (!dir_.isValid()) return;
  const QDir sample(QStringLiteral(GC_EXAMPLES_DIR "/real185"));
  ok_ = true;
  // Every file is copied even after one fails, and any failure leaves ok_ false.
  for (const QString& name : sample.entryList(QDir::Files))
    ok_ = QFile::copy(sample.filePath(name), QDir(dir_.path()).filePath(name)) && ok_;
}

QByteArray FileHead(const QString& path, int bytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.read(bytes);
}

}  // namespace gc::test
