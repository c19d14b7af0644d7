// The window under a locale whose decimal point is a comma shows the figures that the batch
// command prints under the C locale: memos and slot labels. The application object takes the C
// library's locale from the environment, as the program's window does; the test leaves it so
// (without the program's own reset of the numbers' locale) to show that the figures themselves
// are formatted the same in every locale.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <cstdlib>
#include <memory>

#include "gui/main_window.h"
#include "gui_test_support.h"
#include "shell/model.h"
#include "support/comma_locale.h"

using gc::test::SampleCopy;
using gc::test::ScriptedOperator;

class CommaLocaleWindowTest : public QObject {
  Q_OBJECT

 private:
  template <typename T>
  T* Find(const QString& name) {
    return window_->findChild<T*>(name);
  }
  void Click(const char* name) {
    auto* button = Find<QAbstractButton>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    if (qobject_cast<QCheckBox*>(button))
      button->click();
    else
      QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  }
  void LoadAll() {
    QListWidget* files = Find<QListWidget>(QStringLiteral("Files"));
    for (int row = 0; row < files->count(); ++row)
      QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                        files->visualItemRect(files->item(row)).center());
  }
  // `gratingcal process` of the same test under the C locale: its text blocks by heading.
  QString BatchOutput(const QStringList& options) {
    QProcess batch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LOCPATH"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    batch.setProcessEnvironment(env);
    batch.start(QStringLiteral(GC_GRATINGCAL),
                QStringList{QStringLiteral("process"), sample_->path()} + options);
    if (!batch.waitForFinished(60000)) return {};
    return QString::fromUtf8(batch.readAllStandardOutput());
  }
  static QString Block(const QString& out, const QString& heading) {
    const qsizetype start = out.indexOf(heading + QLatin1Char('\n'));
    if (start < 0) return QStringLiteral("(no block %1)").arg(heading);
    const qsizetype from = start + heading.size() + 1;
    const qsizetype end = out.indexOf(QStringLiteral("\n== "), from - 1);
    if (end == from - 1) return QString();  // an empty block: the next heading follows
    return out.mid(from, end < 0 ? -1 : end - from).trimmed();
  }
  void CompareWithBatch(const QStringList& options) {
    const QString out = BatchOutput(options);
    QVERIFY2(out.contains(QStringLiteral("== Abs. ==")), qPrintable(out));
    for (int slit = 0; slit < gc::kSlitCount; ++slit)
      QCOMPARE(Find<QPlainTextEdit>(QStringLiteral("Slit%1").arg(slit))->toPlainText().trimmed(),
               Block(out, QStringLiteral("== Slit %1 ==").arg(slit)));
    QCOMPARE(Find<QPlainTextEdit>(QStringLiteral("Absorp"))->toPlainText().trimmed(),
             Block(out, QStringLiteral("== Abs. ==")));
    QCOMPARE(Find<QPlainTextEdit>(QStringLiteral("Uncertainty"))->toPlainText().trimmed(),
             Block(out, QStringLiteral("== Uncertainty ==")));
    QCOMPARE(Find<QPlainTextEdit>(QStringLiteral("Fit"))->toPlainText().trimmed(),
             Block(out, QStringLiteral("== Fit ==")));
    // The grid block starts each line with the slot's label.
    const QStringList grid = Block(out, QStringLiteral("== Grid ==")).split(QLatin1Char('\n'));
    QVERIFY(grid.size() > 1);
    for (int i = 1; i < grid.size(); ++i) {
      const QString label = grid[i].section(QLatin1Char(' '), 0, 0);
      QCOMPARE(Find<QLabel>(QStringLiteral("SlotLabels_%1").arg(i))->text(), label);
    }
  }

  std::unique_ptr<SampleCopy> sample_;
  std::unique_ptr<gc::Model> model_;
  ScriptedOperator op_;
  std::unique_ptr<gc::MainWindow> window_;

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCOMPARE(std::localeconv()->decimal_point, ",");
  }

  void init() {
    sample_ = std::make_unique<SampleCopy>();
    QVERIFY(sample_->ok());
    QVERIFY(QDir::setCurrent(sample_->path()));
    model_ = std::make_unique<gc::Model>();
    window_ = std::make_unique<gc::MainWindow>(*model_, op_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  void cleanup() {
    window_.reset();
    model_.reset();
    QDir::setCurrent(QDir::tempPath());
    sample_.reset();
  }

  void quadraticRunShowsTheFiguresOfTheCLocale() {
    LoadAll();
    Click("Process");
    CompareWithBatch({});
  }

  void cubicRunShowsTheFiguresOfTheCLocale() {
    LoadAll();
    Click("NewDsp");
    Click("Process");
    CompareWithBatch({QStringLiteral("--cubic")});
  }
};

int main(int argc, char** argv) {
  // The comma locale, made for this test; the application object below takes it from the
  // environment into the C library.
  QTemporaryDir locales;
  if (!locales.isValid() || !gc::test::MakeCommaLocale(locales.path().toStdString())) {
    std::fprintf(stderr, "localedef could not make the comma locale\n");
    return 1;
  }
  ::setenv("LOCPATH", locales.path().toLocal8Bit().constData(), 1);
  ::setenv("LC_ALL", gc::test::kCommaLocale, 1);
  QApplication app(argc, argv);
  CommaLocaleWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "comma_locale_window_test.moc"
