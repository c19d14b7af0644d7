// Time from the start of main() to the main window's first paint. Run under a real or
// offscreen display: QT_QPA_PLATFORM=offscreen bench_startup
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "gui/main_window.h"
#include "gui/qt_operator.h"
#include "shell/model.h"

namespace {

class FirstPaint : public QObject {
 public:
  explicit FirstPaint(const QElapsedTimer& clock) : clock_(clock) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!done_ && event->type() == QEvent::Paint) {
      done_ = true;
      std::printf(
          "first paint %.1f ms after the start of main() (the loading of the program and its "
          "libraries before main() is not included)\n",
          clock_.nsecsElapsed() / 1e6);
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  const QElapsedTimer& clock_;
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  QApplication app(argc, argv);
  gc::SetUpApplication();
  const double appReady = clock.nsecsElapsed() / 1e6;
  auto model = std::make_unique<gc::Model>();
  gc::QtOperator op;
  gc::MainWindow window(*model, op);
  // Where the time goes: the application and its platform, then the window's widgets and charts,
  // then showing and painting them.
  std::printf("application %.1f ms, window built %.1f ms\n", appReady, clock.nsecsElapsed() / 1e6);
  FirstPaint filter(clock);
  app.installEventFilter(&filter);
  window.show();
  return QApplication::exec();
}
