// The main window driven as an operator drives it: clicks on the file list, the grid and the
// buttons, typing into the fields; each test checks what the window shows and the model holds.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "gui/chart_view.h"
#include "gui/file_browser_panel.h"
#include "gui/labelled_memo.h"
#include "gui/line_grid_panel.h"
#include "gui/main_window.h"
#include "gui/result_table.h"
#include "gui_test_support.h"
#include "report/chart_format.h"
#include "shell/model.h"
#include "shell/text_match.h"

using gc::test::SampleCopy;
using gc::test::ScriptedOperator;

class WindowTest : public QObject {
  Q_OBJECT

 private:
  template <typename T>
  T* Find(const char* name) {
    return window_->findChild<T*>(QString::fromLatin1(name));
  }
  QListWidget* Files() { return Find<QListWidget>("Files"); }
  QCheckBox* Box(int slit, int slot) { return window_->Grid().Box(slit, slot); }
  int Row(const char* name) {
    const auto items = Files()->findItems(QString::fromLatin1(name), Qt::MatchExactly);
    return items.isEmpty() ? -1 : Files()->row(items.front());
  }
  void ClickRow(int row) {
    QListWidget* files = Files();
    const QRect rect = files->visualItemRect(files->item(row));
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, rect.center());
  }
  void ClickFile(const char* name) {
    const int row = Row(name);
    QVERIFY2(row >= 0, name);
    ClickRow(row);
  }
  void LoadAll() {
    for (int row = 0; row < Files()->count(); ++row) ClickRow(row);
  }
  void Click(const char* buttonName) {
    auto* button = Find<QAbstractButton>(buttonName);
    QVERIFY2(button, buttonName);
    // A check box reacts to clicks on its box and caption, at its left.
    const QPoint at = qobject_cast<QCheckBox*>(button) ? QPoint(7, button->height() / 2)
                                                       : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
  }
  void Type(const char* editName, const QString& text) {
    auto* edit = Find<QLineEdit>(editName);
    QVERIFY2(edit, editName);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  QString ChartTitle(const char* viewName) { return Find<gc::ChartView>(viewName)->Title(); }
  qsizetype ShownPoints(const char* viewName) {
    return Find<gc::ChartView>(viewName)->DrawnPoints();
  }

  std::unique_ptr<SampleCopy> sample_;
  std::unique_ptr<gc::Model> model_;
  ScriptedOperator op_;
  std::unique_ptr<gc::MainWindow> window_;
  QStringList exceptions_;
  QStringList questions_;
  bool answer_ = true;

  void MakeWindow() {
    window_ = std::make_unique<gc::MainWindow>(*model_, op_);
    window_->SetExceptionReporter([this](const QString& text) { exceptions_ << text; });
    window_->SetConfirmation([this](const QString& question) {
      questions_ << question;
      return answer_;
    });
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  QString Status() { return window_->StatusText(); }
  void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(window_.get(), static_cast<Qt::Key>(key), modifiers);
  }

 private slots:
  void initTestCase() {
    // The settings of the program's users stay out of the tests.
    QStandardPaths::setTestModeEnabled(true);
    gc::SetUpApplication();
  }

  void init() {
    sample_ = std::make_unique<SampleCopy>();
    QVERIFY(sample_->ok());
    QVERIFY(QDir::setCurrent(sample_->path()));
    op_ = ScriptedOperator();
    exceptions_.clear();
    questions_.clear();
    answer_ = true;
    QSettings(QStringLiteral("gratingcal"), QStringLiteral("gratingcal")).clear();
    model_ = std::make_unique<gc::Model>();
    MakeWindow();
  }

  void cleanup() {
    window_.reset();
    model_.reset();
    QDir::setCurrent(QDir::tempPath());
    sample_.reset();
  }

  void startsEmptyWithTheDesignDefaults() {
    QCOMPARE(window_->windowTitle(),
             QStringLiteral("Dispersion - ") + QDir(sample_->path()).dirName());
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Spectrophotometer dispersion test."));
    QCOMPARE(window_->size(), QSize(1000, 700));
    QCOMPARE(window_->minimumSize(), QSize(696, 495));
    for (int slot = 1; slot <= gc::kUsedSlots; ++slot) {
      QCOMPARE(window_->Grid().SlotLabel(slot)->text(), QStringLiteral(":----.--"));
      QCOMPARE(window_->Grid().SlotLabel(slot)->y(), slot * 16 + 8);
      for (int slit = 0; slit < gc::kSlitCount; ++slit) {
        QVERIFY(!Box(slit, slot)->isChecked());
        QCOMPARE(Box(slit, slot)->geometry(), QRect(64 + 16 * slit, slot * 16 + 8, 15, 15));
      }
    }
    QVERIFY(!Find<QPushButton>("Save")->isEnabled());
    QVERIFY(!Find<QLineEdit>("JD")->isEnabled());
    QVERIFY(!Find<QLineEdit>("DCFname")->isEnabled());
    QVERIFY(!Find<QPushButton>("Button2")->isEnabled());
    QCOMPARE(Find<QLineEdit>("ZERO")->text(), QStringLiteral("2669"));
    QCOMPARE(Find<QLineEdit>("ZERO")->palette().color(QPalette::Text), QColor(255, 0, 0));
    QCOMPARE(Find<QLineEdit>("CalStep")->text(), QStringLiteral("138"));
    QVERIFY(Find<QCheckBox>("Hg")->isHidden());
    QVERIFY(Find<QCheckBox>("cMan")->isHidden());

    auto* charts = Find<QTabWidget>("PageControl2");
    auto* results = Find<QTabWidget>("PageControl1");
    const QStringList chartPages{"Scan",          "Fit vs. slits", "Fit vs. lines",
                                 "Fit vs. steps", "Fit vs. wl.",   "DCF diff"};
    const QStringList resultPages{"Slit 0", "Slit 1", "Slit 2", "Slit 3", "Slit 4",
                                  "Slit 5", "Abs.",   "Unc.",   "Fit"};
    QCOMPARE(charts->count(), chartPages.size());
    for (int i = 0; i < charts->count(); ++i) QCOMPARE(charts->tabText(i), chartPages[i]);
    QCOMPARE(results->count(), resultPages.size());
    for (int i = 0; i < results->count(); ++i) QCOMPARE(results->tabText(i), resultPages[i]);
    QCOMPARE(charts->currentIndex(), 0);
    QCOMPARE(results->currentIndex(), 0);
    const QStringList titles{"",
                             "Fitting residual for each slit",
                             "Fitting residual for each line",
                             "Fitting residual vs. steps",
                             "Fitting residual vs. wavelength",
                             "DCF1 - DCF2 vs wavelength"};
    for (int page = 0; page < charts->count(); ++page) {
      charts->setCurrentIndex(page);
      QCOMPARE(charts->currentWidget()->findChild<gc::ChartView*>()->Title(), titles[page]);
    }
    charts->setCurrentIndex(0);

    // The browser lists the scan files of the working directory.
    QCOMPARE(Files()->count(), 38);
    QCOMPARE(Files()->item(0)->text(), QStringLiteral("W1010619.185"));
    QCOMPARE(Files()->currentRow(), -1);
  }

  // Each setting the operator changes reaches the model's control, and what a handler sets in
  // the model is shown.
  void settingsReachTheModelAndTheModelIsShown() {
    const gc::Controls& c = model_->controls;
    auto* range = Find<QSpinBox>("StepRange");
    QTest::keyClick(range, Qt::Key_Up);
    QCOMPARE(c.StepRange.text, std::string("5"));
    QCOMPARE(c.UpDown2.position, 5);
    Click("SaveChecked");
    QVERIFY(c.SaveChecked.checked);
    Click("extended");
    QVERIFY(c.extended.checked);
    QCOMPARE(c.Chart5.bottom.fixedMax.value_or(0), 3630.0);
    Click("bnSerdyuchenko");
    QVERIFY(c.bnSerdyuchenko.checked && !c.BassNPaur.checked);
    Find<QTabWidget>("PageControl1")->setCurrentIndex(6);
    QCOMPARE(c.PageControl1.activePage, 6);

    model_->controls.StepRange.text = "12";
    model_->controls.BassNPaur.checked = true;
    model_->controls.bnSerdyuchenko.checked = false;
    model_->controls.SaveChecked.checked = false;
    model_->controls.PageControl2.activePage = 5;
    model_->controls.PageControl1.activePage = 2;
    window_->Render();
    QCOMPARE(range->value(), 12);
    QVERIFY(Find<QRadioButton>("BassNPaur")->isChecked());
    QVERIFY(!Find<QRadioButton>("bnSerdyuchenko")->isChecked());
    QVERIFY(!Find<QCheckBox>("SaveChecked")->isChecked());
    QCOMPARE(Find<QTabWidget>("PageControl2")->currentIndex(), 5);
    QCOMPARE(Find<QTabWidget>("PageControl1")->currentIndex(), 2);
  }

  void typingZeroOrCalStepTurnsItGreen() {
    for (const char* name : {"ZERO", "CalStep"}) {
      auto* edit = Find<QLineEdit>(name);
      QCOMPARE(edit->palette().color(QPalette::Text), QColor(255, 0, 0));
      Type(name, QStringLiteral("140"));
      QCOMPARE(edit->palette().color(QPalette::Text), QColor(0, 128, 0));
    }
    QCOMPARE(QString::fromStdString(model_->controls.CalStep.text), QStringLiteral("140"));
  }

  void clickingAFileLoadsItIntoItsCell() {
    ClickFile("W1110619.185");
    QCOMPARE(model_->lineCount, 1);
    QVERIFY(Box(1, 1)->isChecked());
    QCOMPARE(window_->Grid().SlotLabel(1)->text(), QStringLiteral("01:2893.60"));
    QCOMPARE(ChartTitle("Graph").left(12), QStringLiteral("Line = 2893."));
    QVERIFY(ChartTitle("Graph").endsWith(QStringLiteral(" slit: 1")));
    QVERIFY(ShownPoints("Graph") >= 62);
    QCOMPARE(Find<QLineEdit>("InstN")->text(), QStringLiteral("185"));
    QCOMPARE(Find<QLineEdit>("ZERO")->palette().color(QPalette::Text), QColor(0, 128, 0));

    // Clicking the selected file again reads it again, into the same cell.
    ClickFile("W1110619.185");
    QCOMPARE(model_->lineCount, 1);
    ClickFile("W1010619.185");
    QCOMPARE(model_->lineCount, 1);
    QVERIFY(Box(0, 1)->isChecked());
    QVERIFY(op_.warnings.empty());
  }

  void movingTheSelectionWithTheKeyboardLoadsEachFile() {
    ClickRow(0);
    QTest::keyClick(Files(), Qt::Key_Down);
    QTest::keyClick(Files(), Qt::Key_Down);
    QCOMPARE(Files()->currentRow(), 2);
    // W1010619 (slit 0) and W1110619 (slit 1) share slot 1, W11010619 went to slot 2.
    QCOMPARE(model_->lineCount, 2);
    QVERIFY(Box(0, 1)->isChecked());
    QVERIFY(Box(0, 2)->isChecked());
    QVERIFY(Box(1, 1)->isChecked());
  }

  void aGridClickTogglesTheBoxAndSelectsItsFileWithoutLoading() {
    ClickFile("W1010619.185");
    ClickFile("W11010619.185");
    const QString title = ChartTitle("Graph");
    QTest::mouseClick(Box(0, 1), Qt::LeftButton);
    QVERIFY(!Box(0, 1)->isChecked());
    QVERIFY(!model_->controls.LineGrid[0][1].checked);
    QCOMPARE(Files()->currentRow(), Row("W1010619.185"));
    QCOMPARE(ChartTitle("Graph"), title);  // not loaded again
    QCOMPARE(model_->currentSlot, 2);

    // A cell that was never loaded toggles and leaves the list without a selection.
    QTest::mouseClick(Box(4, 9), Qt::LeftButton);
    QVERIFY(Box(4, 9)->isChecked());
    QCOMPARE(Files()->currentRow(), -1);
    QVERIFY(Files()->selectedItems().isEmpty());
  }

  void clearEmptiesTheGridAndLabels() {
    LoadAll();
    QVERIFY(model_->lineCount > 5);
    answer_ = false;
    Click("Clear");
    QCOMPARE(questions_.size(), 1);
    QVERIFY(model_->lineCount > 5);  // not confirmed: nothing changes
    answer_ = true;
    Click("Clear");
    for (int slot = 1; slot <= gc::kUsedSlots; ++slot) {
      QCOMPARE(window_->Grid().SlotLabel(slot)->text(), QStringLiteral(":----.--"));
      for (int slit = 0; slit < gc::kSlitCount; ++slit) {
        QVERIFY(!Box(slit, slot)->isChecked());
        QCOMPARE(model_->controls.LineGrid[slit][slot].colour, gc::BoxColour::Face);
      }
    }
    QVERIFY(!Find<QPushButton>("Save")->isEnabled());
    // The next file loaded takes slot 1.
    ClickFile("W5010819.185");
    QCOMPARE(model_->lineCount, 1);
    QVERIFY(Box(0, 1)->isChecked());
  }

  void theDayFilterNarrowsTheFileList() {
    Click("OneDay");
    QVERIFY(Find<QLineEdit>("JD")->isEnabled());
    QCOMPARE(QString::fromStdString(model_->controls.Files.mask), QStringLiteral("w??*.*"));
    Type("JD", QStringLiteral("10819"));
    QCOMPARE(QString::fromStdString(model_->controls.Files.mask), QStringLiteral("w??10819*.*"));
    QVERIFY(Files()->count() > 0 && Files()->count() < 38);
    for (int row = 0; row < Files()->count(); ++row)
      QVERIFY(gc::MaskMatches("w??10819*.*", Files()->item(row)->text().toStdString()));
    QVERIFY(Row("W4110819.185") >= 0);
    QCOMPARE(Row("W1010619.185"), -1);

    Click("OneDay");
    QVERIFY(!Find<QLineEdit>("JD")->isEnabled());
    QCOMPARE(Files()->count(), 38);

    // The filter list's second entry shows every file, the header file too.
    auto* filters = Find<QComboBox>("FilterComboBox1");
    QCOMPARE(filters->count(), 2);
    QCOMPARE(filters->itemText(1), QStringLiteral("All files (*.*)"));
    filters->setCurrentIndex(1);
    emit filters->activated(1);
    QCOMPARE(Files()->count(), 39);
    QVERIFY(Row("DSP.185") >= 0);
  }

  void theListFollowsFilesAddedToTheDirectory() {
    QVERIFY(QFile::copy(sample_->file("W1010619.185"), sample_->file("W9910819.185")));
    QTRY_VERIFY(Row("W9910819.185") >= 0);
    QCOMPARE(Files()->count(), 39);
  }

  // A folder that cannot be listed (here: one removed since it was remembered) says why in the
  // status bar and does not join the recent folders.
  void aFolderThatCannotBeListedSaysWhy() {
    auto* browser = window_->findChild<gc::FileBrowserPanel*>();
    QVERIFY(browser);
    const QString gone = sample_->path() + "/gone";
    emit browser->directoryChosen(gone);
    QVERIFY2(Status().startsWith(QStringLiteral("Cannot list the directory ") + gone),
             qPrintable(Status()));
    QCOMPARE(Files()->count(), 0);
    const QStringList recent = QSettings(QStringLiteral("gratingcal"), QStringLiteral("gratingcal"))
                                   .value(QStringLiteral("recentFolders"))
                                   .toStringList();
    QVERIFY(!recent.contains(gone));
    QVERIFY(recent.contains(sample_->path()));
  }

  // A test is one folder's: loading from another folder asks about the unsaved results, then
  // starts a new test, so that no scan of the old test stays in a slot (also where a file of the
  // new folder is refused); the title and the test's folder follow the loaded scans, not the
  // browsed folder.
  void loadingFromAnotherFolderStartsANewTest() {
    LoadAll();
    Click("Process");
    QVERIFY(window_->HasUnsavedResults());
    const QString title = window_->windowTitle();
    QVERIFY(title.contains(QDir(sample_->path()).dirName()));

    QTemporaryDir other;
    for (const char* name : {"DSP.185", "W1010619.185", "W2210619.185"})
      QVERIFY(QFile::copy(sample_->file(QString::fromLatin1(name)),
                          QDir(other.path()).filePath(QString::fromLatin1(name))));
    QFile broken(QDir(other.path()).filePath(QStringLiteral("W3310619.185")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a scan\n");
    broken.close();
    auto* browser = window_->findChild<gc::FileBrowserPanel*>();
    emit browser->directoryChosen(other.path());
    QCOMPARE(window_->windowTitle(), title);  // browsing is not loading

    answer_ = false;  // keep the old test
    Key(Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(questions_.size(), 1);
    QVERIFY2(questions_[0].contains(QDir::toNativeSeparators(other.path())),
             qPrintable(questions_[0]));
    QCOMPARE(model_->testDirectory, sample_->path().toStdString());
    QVERIFY(model_->lineCount > 5);

    answer_ = true;
    Key(Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(model_->testDirectory, other.path().toStdString());
    int stored = 0;
    for (int slit = 0; slit < gc::kSlitCount; ++slit)
      for (int slot = 1; slot <= gc::kUsedSlots; ++slot) {
        stored += model_->scanTable.at(slit, slot).InUse();
        QCOMPARE(Box(slit, slot)->isChecked(), model_->scanTable.at(slit, slot).InUse());
      }
    QCOMPARE(stored, 2);
    QVERIFY(!window_->HasUnsavedResults());
    QVERIFY(window_->windowTitle().contains(QDir(other.path()).dirName()));
    QVERIFY(!window_->windowTitle().contains(QDir(sample_->path()).dirName()));

    // Browsing back leaves the title with the loaded test's folder.
    emit browser->directoryChosen(sample_->path());
    QVERIFY(window_->windowTitle().contains(QDir(other.path()).dirName()));
  }

  // Results carry what they were made from: a change after Process marks the result pages out of
  // date, disables Save and the report until the next Process, and taking the change back makes
  // them current again. The report is refused in the status bar while there are no results.
  void resultsGoOutOfDateAfterAChange() {
    auto* save = window_->findChild<QAction*>(QStringLiteral("SaveAction"));
    auto* banner = Find<QLabel>("OutOfDate");
    QVERIFY(banner);
    LoadAll();
    Key(Qt::Key_R, Qt::ControlModifier);
    QVERIFY2(Status().startsWith(QStringLiteral("No report: there are no results yet")),
             qPrintable(Status()));
    QVERIFY(op_.saveDialogs.empty());

    Key(Qt::Key_F5);
    QVERIFY(save->isEnabled());
    QVERIFY(!banner->isVisible());
    QVERIFY(Find<QPushButton>("Report")->isEnabled());

    Click("NewDsp");  // the options after Process
    QVERIFY(banner->isVisible());
    QVERIFY2(banner->text().contains(QStringLiteral("Cubic changed")), qPrintable(banner->text()));
    QVERIFY(!save->isEnabled());
    QVERIFY(!Find<QPushButton>("Save")->isEnabled());
    QVERIFY(!Find<QPushButton>("Report")->isEnabled());
    Click("NewDsp");
    QVERIFY(!banner->isVisible());
    QVERIFY(save->isEnabled());

    QTest::mouseClick(Box(0, 1), Qt::LeftButton);  // the checks
    QVERIFY(banner->text().contains(QStringLiteral("the checks")));
    Type("ZERO", QStringLiteral("2670"));
    QVERIFY2(banner->text().contains(QStringLiteral("the checks, ZERO")),
             qPrintable(banner->text()));
    op_.saveAnswers.push_back(sample_->file("dcf96.185").toStdString());
    Click("SaveDCF");
    Key(Qt::Key_S, Qt::ControlModifier);  // disabled: nothing is written
    QVERIFY(!QFile::exists(sample_->file("lf96.185")));
    Key(Qt::Key_R, Qt::ControlModifier);
    QVERIFY2(Status().contains(QStringLiteral("out of date")), qPrintable(Status()));

    Key(Qt::Key_F5);
    QVERIFY(!banner->isVisible());
    Key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(sample_->file("lf96.185")));
  }

  // What leaves the results current: "Chkd only" (it changes no figure, and the line data file
  // lists the same fit points while the checks are the run's), and the number fields edited to
  // the same value; a text that no longer converts is a change.
  void onlyChangesOfTheRunsFiguresPutResultsOutOfDate() {
    auto* banner = Find<QLabel>("OutOfDate");
    LoadAll();
    Key(Qt::Key_F5);
    QVERIFY(Find<QPushButton>("Save")->isEnabled());
    Click("SaveChecked");
    QVERIFY(model_->controls.SaveChecked.checked);
    QVERIFY(!banner->isVisible());
    QVERIFY(Find<QPushButton>("Save")->isEnabled());

    const struct {
      const char* field;
      QString text;
      bool stale;
    } cases[] = {
        {"ZERO",
         QStringLiteral("0") + QString::fromStdString(model_->controls.ZERO.text) +
             QStringLiteral(" "),
         false},
        {"CalStep", QStringLiteral(" ") + QString::fromStdString(model_->controls.CalStep.text),
         false},
        {"O3T", QString::fromStdString(model_->controls.O3T.text) + QStringLiteral("0"), false},
        {"CalStep", QStringLiteral("1x"), true},
        {"ZERO", QStringLiteral("2670.5"), true},
    };
    for (const auto& c : cases) {
      const QString before = Find<QLineEdit>(c.field)->text();
      Type(c.field, c.text);
      QVERIFY2(banner->isVisible() == c.stale, qPrintable(c.text));
      QVERIFY2(Find<QPushButton>("Save")->isEnabled() != c.stale, qPrintable(c.text));
      Type(c.field, before);
      QVERIFY(!banner->isVisible());
    }
  }

  // Save asks before it replaces the constants being compared against, and a quadratic save
  // takes away the .cubic of an earlier cubic save of the same name, saying so.
  void saveKeepsTheComparedFileAndTheCubicFileTogether() {
    LoadAll();
    Click("NewDsp");
    Click("Process");
    op_.saveAnswers.push_back(sample_->file("dcf95.185").toStdString());
    Click("SaveDCF");
    Click("Save");
    QVERIFY(QFile::exists(sample_->file("dcf95.185.cubic")));

    Click("NewDsp");
    Click("Process");
    Click("Save");
    QVERIFY(!QFile::exists(sample_->file("dcf95.185.cubic")));
    QVERIFY2(Status().contains(QStringLiteral("Removed ")) &&
                 Status().contains(QStringLiteral("dcf95.185.cubic")),
             qPrintable(Status()));

    op_.openAnswers = {sample_->file("dcf95.185").toStdString()};
    Click("Button1");
    Click("Process");
    const QByteArray before = gc::test::FileHead(sample_->file("dcf95.185"), 1 << 16);
    QFile::remove(sample_->file("lf95.185"));
    answer_ = false;
    Click("Save");
    QCOMPARE(questions_.size(), 1);
    QVERIFY(questions_[0].contains(QStringLiteral("dcf95.185")));
    QVERIFY(!QFile::exists(sample_->file("lf95.185")));  // nothing of the save is written
    QCOMPARE(gc::test::FileHead(sample_->file("dcf95.185"), 1 << 16), before);
    QVERIFY(Status().startsWith(QStringLiteral("Not saved")));
    answer_ = true;
    Click("Save");
    QVERIFY(QFile::exists(sample_->file("lf95.185")));
    QVERIFY(!window_->HasUnsavedResults());
  }

  // A run that did not fit every slit is saved only when the operator says so; No is said in
  // the status line and writes nothing.
  void savingAPartialRunAsksFirst() {
    LoadAll();
    for (int slot = 1; slot <= gc::kUsedSlots; ++slot)
      if (Box(0, slot)->isChecked()) Box(0, slot)->click();
    Click("Process");
    op_.saveAnswers.push_back(sample_->file("dcf97.185").toStdString());
    Click("SaveDCF");
    Click("Save");
    QCOMPARE(op_.questions.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(op_.questions[0]).startsWith("This run did not fit slit 0"));
    QVERIFY(!QFile::exists(sample_->file("dcf97.185")));
    QVERIFY2(Status().startsWith(QStringLiteral("Not saved: this run did not fit slit 0")),
             qPrintable(Status()));
    op_.confirmAnswers = {true};
    Click("Save");
    QVERIFY(QFile::exists(sample_->file("dcf97.185")));
  }

  void processAndSaveInBothModes() {
    LoadAll();
    Click("Process");
    QVERIFY2(exceptions_.isEmpty(), qPrintable(exceptions_.join('\n')));
    QVERIFY(Find<QPushButton>("Save")->isEnabled());
    QVERIFY(!Find<QPlainTextEdit>("Slit3")->toPlainText().isEmpty());
    QCOMPARE(Find<QPlainTextEdit>("Absorp")->document()->blockCount(), 1);
    // The "Unc." page: a heading, six slits, the sums, the candidate steps.
    const QString unc = Find<QPlainTextEdit>("Uncertainty")->toPlainText();
    QVERIFY2(unc.contains(QStringLiteral("Slit 5  3")) && unc.contains(QStringLiteral("Ozone ")),
             qPrintable(unc));
    auto* charts = Find<QTabWidget>("PageControl2");
    charts->setCurrentIndex(1);
    QVERIFY(ShownPoints("Chart1") > 20);
    charts->setCurrentIndex(4);
    QVERIFY(ShownPoints("Chart4") > 20);
    charts->setCurrentIndex(5);

    // Save with new coefficients: the name comes from the save dialog.
    op_.saveAnswers.push_back(sample_->file("dcf99.185").toStdString());
    Click("SaveDCF");
    QCOMPARE(op_.saveDialogs.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(op_.saveDialogs[0].title),
             QStringLiteral("Choose the DCF file"));
    QVERIFY(op_.saveDialogs[0].confirmOverwrite);
    QVERIFY(Find<QLineEdit>("DCFname")->isEnabled());
    QCOMPARE(Find<QLineEdit>("DCFname")->text(), sample_->file("dcf99.185"));
    Click("Save");
    QVERIFY2(exceptions_.isEmpty(), qPrintable(exceptions_.join('\n')));
    for (const char* name : {"lf99.185", "lf99.185.dat", "dcf99.185", "dcf99.185.dwl"})
      QVERIFY2(QFile::exists(sample_->file(QString::fromLatin1(name))), name);

    // The cubic mode: the Fit memo shows the six slits' offset corrections.
    Click("NewDsp");
    Click("Process");
    QVERIFY2(exceptions_.isEmpty(), qPrintable(exceptions_.join('\n')));
    QCOMPARE(Find<QPlainTextEdit>("Fit")->document()->blockCount(), 6);
    Type("DCFname", sample_->file("dcf98.185"));
    Click("Save");
    QVERIFY(QFile::exists(sample_->file("dcf98.185.cubic")));

    // Compare the two constants files and export the chart.
    op_.openAnswers = {sample_->file("dcf99.185").toStdString(),
                       sample_->file("dcf98.185").toStdString()};
    op_.saveAnswers = {sample_->file("diff.bmp").toStdString()};
    Click("selectDCF1");
    Click("selectDCF2");
    QCOMPARE(QString::fromStdString(op_.openDialogs[0].title),
             QStringLiteral("Choose a dcf-file."));
    QVERIFY(ChartTitle("Chart5").contains(QStringLiteral(" vs. ")));
    QVERIFY(ShownPoints("Chart5") >= 5 * 101);
    {
      // The left axis title is drawn whole, smaller where the window is too low for it.
      auto* charts = Find<QTabWidget>("PageControl2");
      charts->setCurrentIndex(5);
      const QSize size = window_->size();
      window_->resize(size.width(), 650);  // a plot of some 170 pixels
      gc::ChartView* chart = Find<gc::ChartView>("Chart5");
      QTRY_VERIFY(chart->axisRect()->height() > 0);
      QCPAxis* left = chart->yAxis;
      QTRY_VERIFY(QFontMetricsF(left->labelFont()).horizontalAdvance(left->label()) <=
                  chart->axisRect()->height());
      window_->resize(size);
      charts->setCurrentIndex(0);
    }
    Click("showSlit0");
    QVERIFY(model_->controls.Chart5.Get(gc::SeriesId::Slit0Difference).visible);
    Click("BitBtn1");
    const QByteArray head = gc::test::FileHead(sample_->file("diff.bmp"), 30);
    QCOMPARE(head.left(2), QByteArray("BM"));
    QCOMPARE(int(static_cast<unsigned char>(head[28])), 24);  // bits per pixel
    QCOMPARE(QString::fromStdString(op_.saveDialogs.back().title),
             QStringLiteral("Save the chart as a picture"));
    // The picture's type follows the name: the same chart as PNG, SVG and PDF. A build without
    // SVG says so and writes nothing.
    for (const char* name : {"diff.png", "diff.svg", "diff.pdf"}) {
      const bool svg = QByteArray(name).endsWith(".svg");
      op_.saveAnswers = {sample_->file(QString::fromLatin1(name)).toStdString()};
      Click("BitBtn1");
      QCOMPARE(QFile::exists(sample_->file(QString::fromLatin1(name))),
               !svg || gc::SvgInThisBuild());
      if (svg && !gc::SvgInThisBuild()) {
        QCOMPARE(exceptions_.size(), 1);
        QVERIFY2(exceptions_.takeFirst().contains(QStringLiteral("Not in this build")),
                 qPrintable(exceptions_.join('\n')));
      }
    }
    QCOMPARE(gc::test::FileHead(sample_->file("diff.png"), 4), QByteArray("\x89PNG"));
    if (gc::SvgInThisBuild())
      QVERIFY(gc::test::FileHead(sample_->file("diff.svg"), 200).contains("<svg"));
    QCOMPARE(gc::test::FileHead(sample_->file("diff.pdf"), 4), QByteArray("%PDF"));
    QVERIFY(Status().contains(sample_->file("diff.pdf")));

    // An old constants file adds each line's step difference to the slit memos.
    op_.openAnswers = {sample_->file("dcf99.185").toStdString()};
    Click("Button1");
    QCOMPARE(Find<QLineEdit>("OldDCFname")->text(), sample_->file("dcf99.185"));
    Click("Process");
    QCOMPARE(Find<QPlainTextEdit>("Slit2")->document()->blockCount(), 5);
    QVERIFY(Find<QPlainTextEdit>("Slit2")->toPlainText().contains(QStringLiteral(" st.|")));

    // "MK O3" narrows the selection in steps and shows its state in the caption.
    Click("btnMarkForOzone");
    QCOMPARE(Find<QPushButton>("btnMarkForOzone")->text(), QStringLiteral("MK O3 2000"));
    QVERIFY2(exceptions_.isEmpty(), qPrintable(exceptions_.join('\n')));
  }

  void theProcessMenuTogglesTheCubicPolynomial() {
    auto* useCubic = window_->findChild<QAction*>(QStringLiteral("UseCubic"));
    QVERIFY(useCubic);
    QCOMPARE(useCubic->text(), QStringLiteral("Reports evaluate 4 dispersion terms"));
    QVERIFY(useCubic->isCheckable());
    QVERIFY(!useCubic->isChecked());
    useCubic->trigger();
    QVERIFY(useCubic->isChecked());
    QVERIFY(model_->controls.UseCubic.checked);
    QCOMPARE(model_->polynomials.termCount, 4);
    useCubic->trigger();
    QVERIFY(!model_->controls.UseCubic.checked);
    QCOMPARE(model_->polynomials.termCount, 3);
  }

  void anErrorInAHandlerIsShownAndTheWindowStaysUsable() {
    LoadAll();
    Type("CalStep", QStringLiteral("13x"));
    QCOMPARE(Find<QLineEdit>("CalStep")->palette().color(QPalette::Text), QColor(0, 128, 0));
    Click("Process");
    QCOMPARE(exceptions_.size(), 1);
    QVERIFY2(exceptions_[0].contains(QStringLiteral("13x")), qPrintable(exceptions_[0]));
    QVERIFY(!Find<QPushButton>("Save")->isEnabled());

    Type("CalStep", QStringLiteral("138"));
    Click("Process");
    QCOMPARE(exceptions_.size(), 1);
    QVERIFY(Find<QPushButton>("Save")->isEnabled());
  }

  void altClickOnTheStepAxisReadsTheScanAgain() {
    ClickFile("W3310619.185");
    auto* graph = Find<gc::ChartView>("Graph");
    const QRect area = graph->axisRect()->rect();
    const QPoint below(area.left() + area.width() / 2, area.bottom() + 8);
    const double expected = graph->BottomValueAt(below.x());

    QTest::mouseClick(graph, Qt::LeftButton, {}, below);
    QCOMPARE(model_->manualCentre, 0.0);  // without Alt nothing happens
    QTest::mouseClick(graph, Qt::LeftButton, Qt::AltModifier, below);
    QCOMPARE(model_->manualCentre, expected);
    QVERIFY(expected > graph->xAxis->range().lower);
    QCOMPARE(model_->lineCount, 1);
    QVERIFY(op_.warnings.empty());
  }

  void printingThroughTheDialogWritesAPdfPage() {
    ClickFile("W1010619.185");
    ClickFile("W1110619.185");
    ClickFile("W9510819.185");  // slot 9: the last row printed
    const QString pdf = sample_->file("scans.pdf");
    QPrinter& printer = window_->Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    bool accepted = false;
    QTimer::singleShot(200, [&] {
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      if (dialog) {
        accepted = true;
        dialog->accept();
      }
    });
    Click("PrintLine");
    QVERIFY(accepted);
    const QByteArray head = gc::test::FileHead(pdf, 8);
    QVERIFY(head.startsWith("%PDF"));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QCOMPARE(content.count("/Type /Page\n") + content.count("/Type /Page>"), 1);
    // The chart is back to its screen fonts and grid, showing the last scan printed.
    const gc::Chart& graph = model_->controls.Graph;
    QCOMPARE(graph.titleFontSize, 8);
    QCOMPARE(graph.bottom.labelFontSize, 8);
    QVERIFY(graph.bottom.grid && graph.left.grid);
    QVERIFY(ChartTitle("Graph").endsWith(QStringLiteral("slit: 5")));
  }

  // Safety: Process with nothing loaded says so once; skipped slits make one box; Save only
  // after a fit.
  void processWarnsOnceAndSaveNeedsAFittedSlit() {
    Click("Process");
    QCOMPARE(op_.warnings.size(), std::size_t(1));
    QVERIFY(
        QString::fromStdString(op_.warnings[0]).startsWith(QStringLiteral("Nothing to process")));
    QVERIFY(!Find<QPushButton>("Save")->isEnabled());

    // Two lines of slit 0 and one of slit 1: every slit is skipped, in one box of six lines.
    op_.warnings.clear();
    ClickFile("W1010619.185");
    ClickFile("W11010619.185");
    ClickFile("W1110619.185");
    Click("Process");
    QCOMPARE(op_.warnings.size(), std::size_t(1));
    const QStringList lines = QString::fromStdString(op_.warnings[0]).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[5],
             QStringLiteral("A minimum of 3 lines needed for processing! Skiping slit#5."));
    QVERIFY(!Find<QPushButton>("Save")->isEnabled());
    QVERIFY(!window_->HasUnsavedResults());
  }

  // No figure of an earlier run shows as current: a quadratic run after a cubic one has no
  // offsets on the Fit page.
  void resultsOfAnEarlierRunAreNotShown() {
    LoadAll();
    Click("NewDsp");
    Click("Process");
    QCOMPARE(Find<QPlainTextEdit>("Fit")->document()->blockCount(), 6);
    QCOMPARE(Find<gc::LabelledMemo>("Fit")->RowNames().value(5), QStringLiteral("Slit 5"));
    Click("NewDsp");
    Click("Process");
    QVERIFY(Find<QPlainTextEdit>("Fit")->toPlainText().isEmpty());
    QVERIFY(Find<gc::LabelledMemo>("Fit")->RowNames().isEmpty());
    QVERIFY2(exceptions_.isEmpty(), qPrintable(exceptions_.join('\n')));
  }

  void aScanOfAnotherInstrumentCanBeLeftOrStartANewTest() {
    ClickFile("W1010619.185");
    ClickFile("W1110619.185");
    QVERIFY(QFile::copy(sample_->file("W2210619.185"), sample_->file("W2210619.186")));
    auto* filters = Find<QComboBox>("FilterComboBox1");
    filters->setCurrentIndex(1);
    emit filters->activated(1);
    QTRY_VERIFY(Row("W2210619.186") >= 0);
    const QString title = window_->windowTitle();

    op_.instrumentAnswers = {gc::InstrumentAnswer::Cancel};
    ClickFile("W2210619.186");
    QCOMPARE(op_.instrumentQuestions.size(), std::size_t(1));
    QCOMPARE(Find<QLineEdit>("InstN")->text(), QStringLiteral("185"));
    QCOMPARE(window_->windowTitle(), title);
    QCOMPARE(model_->lineCount, 1);

    op_.instrumentAnswers = {gc::InstrumentAnswer::NewTest};
    ClickFile("W2210619.186");
    QCOMPARE(Find<QLineEdit>("InstN")->text(), QStringLiteral("186"));
    QVERIFY(window_->windowTitle().endsWith(QStringLiteral("instrument 186")));
    QCOMPARE(model_->lineCount, 1);
    QVERIFY(!Box(0, 1)->isChecked());
    QVERIFY(Box(2, 1)->isChecked());
  }

  // A failed read leaves the window as it was, and says why.
  void aFileThatCannotBeReadChangesNothing() {
    ClickFile("W1010619.185");
    QFile picture(sample_->file("chart.bmp"));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write("BM\x36\x10\0\0", 6);
    picture.close();
    auto* filters = Find<QComboBox>("FilterComboBox1");
    filters->setCurrentIndex(1);
    emit filters->activated(1);
    QTRY_VERIFY(Row("chart.bmp") >= 0);
    ClickFile("chart.bmp");
    QCOMPARE(Find<QLineEdit>("InstN")->text(), QStringLiteral("185"));
    QVERIFY(Status().contains(QStringLiteral("chart.bmp was not loaded")));
    QVERIFY(!op_.warnings.empty());
  }

  void anOldConstantsFileIsCheckedBeforeUse() {
    QFile picture(sample_->file("diff.bmp"));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write("BM\x36\x10\0\0", 6);
    picture.close();
    op_.openAnswers = {sample_->file("diff.bmp").toStdString()};
    Click("Button1");
    QVERIFY(Find<QLineEdit>("OldDCFname")->text().isEmpty());
    QVERIFY(!model_->oldDcfLoaded);
    QCOMPARE(op_.warnings.size(), std::size_t(1));
    QVERIFY(QString::fromStdString(op_.warnings[0])
                .contains(QDir::toNativeSeparators(sample_->file("diff.bmp"))));
  }

  // Keyboard: the grid is one Tab stop, moved in with the arrows and toggled with Space; Ctrl+Z
  // takes the change back; tabbing into the file list loads nothing until a file is chosen.
  void theKeyboardReachesTheGridAndTheFileList() {
    Files()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(Files()->hasFocus());
    QCoreApplication::processEvents();
    QCOMPARE(model_->lineCount, 0);
    QTest::keyClick(Files(), Qt::Key_Space);
    QCOMPARE(model_->lineCount, 1);  // the current file, W1010619
    QVERIFY(Box(0, 1)->isChecked());

    auto* panel = Find<QWidget>("Panel1");
    panel->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(panel->hasFocus());
    QTest::keyClick(panel, Qt::Key_Space);  // the cursor starts on slit 0, line 1
    QVERIFY(!Box(0, 1)->isChecked());
    QTest::keyClick(panel, Qt::Key_Right);
    QTest::keyClick(panel, Qt::Key_Down);
    QTest::keyClick(panel, Qt::Key_Space);
    QVERIFY(Box(1, 2)->isChecked());
    Key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!Box(1, 2)->isChecked());
    Key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(Box(0, 1)->isChecked());

    // Ctrl+L loads all, F5 processes, Ctrl+S saves (enabled only then).
    auto* save = window_->findChild<QAction*>(QStringLiteral("SaveAction"));
    QVERIFY(!save->isEnabled());
    Key(Qt::Key_L, Qt::ControlModifier);
    QVERIFY(model_->lineCount > 5);
    QVERIFY2(Status().startsWith(QStringLiteral("Loaded 38 of 38 files")), qPrintable(Status()));
    // After Load all the keys go to the grid, not to an edit; Load all follows the file list in
    // the Tab chain.
    QCOMPARE(QApplication::focusWidget(), panel);
    Files()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Files(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Find<QWidget>("LoadAllButton"));
    Key(Qt::Key_F5);
    QVERIFY(save->isEnabled());
    QVERIFY2(Status().contains(QStringLiteral("quadratic, Bass and Paur at -44 C, ")),
             qPrintable(Status()));
    QVERIFY(window_->HasUnsavedResults());
    op_.saveAnswers.push_back(sample_->file("dcf97.185").toStdString());
    Click("SaveDCF");
    Key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(sample_->file("lf97.185")));
    QVERIFY2(Status().contains(QDir::toNativeSeparators(sample_->file("lf97.185.dat"))),
             qPrintable(Status()));
    QVERIFY(!window_->HasUnsavedResults());
  }

  void markOzoneStagesAreUndoneAndCheckAllResetsThem() {
    LoadAll();
    const auto checkedCount = [this] {
      int n = 0;
      for (int slit = 0; slit < gc::kSlitCount; ++slit)
        for (int slot = 1; slot <= gc::kUsedSlots; ++slot) n += Box(slit, slot)->isChecked();
      return n;
    };
    const int all = checkedCount();
    Click("btnMarkForOzone");
    Click("btnMarkForOzone");
    const int narrowed = checkedCount();
    QVERIFY(narrowed < all);
    Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Find<QPushButton>("btnMarkForOzone")->text(), QStringLiteral("MK O3 2000"));
    QVERIFY(checkedCount() >= narrowed);
    Click("CheckAllButton");
    QCOMPARE(checkedCount(), all);
    QCOMPARE(Find<QPushButton>("btnMarkForOzone")->text(), QStringLiteral("MK O3"));
  }

  void closingWithUnsavedResultsAsksAndSettingsAreRemembered() {
    LoadAll();
    Click("Process");
    Type("O3T", QStringLiteral("-40.0"));
    Click("bnSerdyuchenko");
    answer_ = false;
    QVERIFY(!window_->close());
    QCOMPARE(questions_.size(), 1);
    answer_ = true;
    QVERIFY(window_->close());

    // The next start opens on the same folder with the same table and temperature.
    QDir::setCurrent(QDir::tempPath());
    model_ = std::make_unique<gc::Model>();
    MakeWindow();
    QCOMPARE(QString::fromStdString(model_->controls.Files.directory), sample_->path());
    QCOMPARE(Find<QLineEdit>("O3T")->text(), QStringLiteral("-40.0"));
    QVERIFY(Find<QRadioButton>("bnSerdyuchenko")->isChecked());
    QCOMPARE(Find<QRadioButton>("bnSerdyuchenko")->text(), QStringLiteral("Serdyuchenko"));
  }

  // The result pages name their rows; the residual charts draw a series per slit; a click on a
  // residual shows its scan.
  void resultsAreLabelledAndResidualsLeadToTheirScans() {
    LoadAll();
    Click("Process");
    auto* slit2 = Find<gc::LabelledMemo>("Slit2");
    QCOMPARE(slit2->RowNames().size(), slit2->document()->blockCount());
    QCOMPARE(slit2->RowNames().value(0), QStringLiteral("Wavelength (A)"));
    QVERIFY(slit2->ColumnHeads().startsWith(QStringLiteral("  line ")));
    auto* abs = Find<gc::LabelledMemo>("Absorp");
    QCOMPARE(abs->RowNames().size(), 1);
    QVERIFY2(abs->RowNames()[0].contains(QStringLiteral(" quadratic, step 2753, #185")),
             qPrintable(abs->RowNames()[0]));

    auto* charts = Find<QTabWidget>("PageControl2");
    charts->setCurrentIndex(4);
    auto* chart = Find<gc::ChartView>("Chart4");
    QCOMPARE(chart->xAxis->label(), QStringLiteral("Wavelength (A)"));
    const gc::Chart& shown = chart->Shown();
    QCOMPARE(QString::fromStdString(shown.series[3].title), QStringLiteral("Slit 3"));
    QVERIFY(!shown.series[3].points.empty());
    const gc::ChartPoint& p = shown.series[3].points.front();
    QVERIFY2(QString::fromStdString(p.label).contains(QStringLiteral(", slit 3, line ")),
             p.label.c_str());
    // Click on it: its scan appears on the Scan page.
    QVERIFY(chart->LegendEntries().contains(QStringLiteral("Slit 3")));
    const QPoint at = chart->PositionOf(3, p.x, p.y).toPoint();
    QCOMPARE(chart->PointAt(at).first, 3);
    QTest::mouseClick(chart, Qt::LeftButton, {}, at);
    QCOMPARE(charts->currentIndex(), 0);
    QVERIFY(ChartTitle("Graph").endsWith(QStringLiteral("slit: 3")));
  }

  // The slit and Abs. pages show their memos as tables: the figures are the memo's, in columns
  // with units; the memo text itself stays the handlers'. A comparison run sets the compared file
  // as DCF2 and, after a save of new constants, the page "DCF diff" draws them against it. The
  // scan chart names no curve it does not draw.
  void resultTablesHoldTheMemosFiguresWithUnits() {
    // The window fits a 1024 by 768 screen with room for a title bar and a panel.
    QVERIFY2(
        window_->minimumSizeHint().width() <= 1024 && window_->minimumSizeHint().height() <= 700,
        qPrintable(QStringLiteral("%1 x %2")
                       .arg(window_->minimumSizeHint().width())
                       .arg(window_->minimumSizeHint().height())));
    LoadAll();
    QCOMPARE(Find<gc::ChartView>("Graph")->LegendEntries(),
             (QStringList{QStringLiteral("Forward scan"), QStringLiteral("Backward scan")}));

    Click("Process");
    op_.saveAnswers.push_back(sample_->file("dcf97.185").toStdString());
    Click("SaveDCF");
    Click("Save");
    op_.openAnswers = {sample_->file("dcf97.185").toStdString()};
    Click("Button1");
    Click("Process");
    QCOMPARE(QString::fromStdString(model_->dcf2Name), sample_->file("dcf97.185"));
    Type("DCFname", sample_->file("dcf96.185"));
    Click("Save");
    QCOMPARE(model_->controls.Chart5.Get(gc::SeriesId::Slit1Difference).points.size(),
             std::size_t(101));
    QVERIFY(!Find<QLabel>("ComparisonHint")->isVisibleTo(window_.get()));

    const auto number = [](const QString& figure) { return figure.toDouble(); };
    auto* slit2 = Find<gc::ResultTable>("Slit2Table");
    const gc::Memo& memo = model_->controls.SlitMemos[2];
    QCOMPARE(memo.lines.size(), std::size_t(5));
    QCOMPARE(slit2->columnCount(), 5);
    QCOMPARE(slit2->horizontalHeaderItem(2)->text(), QStringLiteral("Step diff.\n(steps)"));
    for (int c = 0; c < 5; ++c) {
      const QStringList fields =
          QString::fromStdString(memo.lines[c]).split(QLatin1Char('|'), Qt::SkipEmptyParts);
      QCOMPARE(slit2->rowCount(), fields.size());
      for (int r = 0; r < fields.size(); ++r)
        QCOMPARE(number(slit2->item(r, c)->text()),
                 number(QString(fields[r]).remove(QStringLiteral(" st.")).trimmed()));
    }
    QVERIFY(slit2->verticalHeaderItem(0)->text().startsWith(QStringLiteral("Line ")));

    auto* abs = Find<gc::ResultTable>("AbsorpTable");
    const std::vector<std::string>& lines = model_->controls.Absorp.lines;
    QCOMPARE(abs->rowCount(), 2);
    QCOMPARE(abs->columnCount(), 13);
    QCOMPARE(abs->horizontalHeaderItem(4)->text(), QStringLiteral("Slit 0\n(A)"));
    QVERIFY(abs->horizontalHeaderItem(10)->text().endsWith(QStringLiteral("(1/atm-cm)")));
    QCOMPARE(Find<QPlainTextEdit>("Absorp")->toPlainText().split(QLatin1Char('\n')).size(), 2);
    for (int r = 0; r < 2; ++r) {
      QCOMPARE(Find<QPlainTextEdit>("Absorp")->toPlainText().split(QLatin1Char('\n'))[r],
               QString::fromStdString(lines[r]));
      const QStringList fields =
          QString::fromStdString(lines[r]).split(QLatin1Char(' '), Qt::SkipEmptyParts);
      QCOMPARE(fields.size(), 9);
      for (int f = 0; f < 9; ++f) QCOMPARE(number(abs->item(r, 4 + f)->text()), number(fields[f]));
      QCOMPARE(abs->item(r, 1)->text(), QStringLiteral("Quadratic"));
      QCOMPARE(abs->item(r, 3)->text(), QStringLiteral("185"));
    }
    // Decimal points under each other: every wavelength with two decimals.
    for (int c = 4; c < 10; ++c)
      QVERIFY2(
          abs->item(0, c)->text().indexOf(QLatin1Char('.')) == abs->item(0, c)->text().size() - 3,
          qPrintable(abs->item(0, c)->text()));
    abs->selectAll();
    QVERIFY(abs->CopiedText(false).startsWith(abs->item(0, 0)->text() + QLatin1Char('\t')));
  }

  // The memo texts are the batch command's blocks, line for line, beside their new labels.
  void memoTextsAreTheBatchOutput() {
    LoadAll();
    Click("Process");
    QProcess batch;
    batch.start(QStringLiteral(GC_GRATINGCAL), {QStringLiteral("process"), sample_->path()});
    QVERIFY(batch.waitForFinished(60000));
    const QString out = QString::fromUtf8(batch.readAllStandardOutput());
    const auto block = [&out](const QString& heading) {
      const qsizetype start = out.indexOf(heading + QLatin1Char('\n'));
      if (start < 0) return QString();
      const qsizetype from = start + heading.size() + 1;
      const qsizetype end = out.indexOf(QStringLiteral("\n== "), from - 1);
      return out.mid(from, end < 0 ? -1 : end - from).trimmed();
    };
    for (int slit = 0; slit < gc::kSlitCount; ++slit) {
      const QString name = QStringLiteral("Slit%1").arg(slit);
      QCOMPARE(Find<QPlainTextEdit>(name.toLatin1().constData())->toPlainText().trimmed(),
               block(QStringLiteral("== Slit %1 ==").arg(slit)));
    }
    QCOMPARE(Find<QPlainTextEdit>("Absorp")->toPlainText().trimmed(),
             block(QStringLiteral("== Abs. ==")));
  }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
