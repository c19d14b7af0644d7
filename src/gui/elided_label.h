#pragma once

#include <QLabel>
#include <QString>

namespace gc {

// A one-line label that fits any width: a text too long for it is shortened in the middle
// ("Loaded 38 of 38 files from /home/.../test185."), and the whole text is its tooltip. It asks
// for no width of its own, so that a long message never widens the window.
class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  void SetFullText(const QString& text);
  const QString& FullText() const { return full_; }
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Elide();
  QString full_;
};

}  // namespace gc
