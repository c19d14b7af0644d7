#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "support/scripted_operator.h"

namespace gc::test {

// A temporary copy of the bundled sample dispersion test (instrument 185).
class SampleCopy {
 public:
  SampleCopy();
  bool ok() const { return ok_; }
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }

 private:
  QTemporaryDir dir_;
  bool ok_ = false;
};

// The first bytes of a file (its magic number and header).
QByteArray FileHead(const QString& path, int bytes);

}  // namespace gc::test
