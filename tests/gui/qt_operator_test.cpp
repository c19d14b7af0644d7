// The Qt dialogs behind the operator: each test answers the dialog from a timer, as a person
// would, after checking how it was set up.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

#include "gui/main_window.h"
#include "gui/qt_operator.h"
#include "gui/warning_titles.h"

namespace {

// Runs `answer` on the next modal dialog once it is open.
void WhenModalOpens(std::function<void(QWidget*)> answer) {
  // The 50 ms timer fires inside the modal's own event loop, which the blocking operator call
  // starts; if no modal is open yet when it fires, the answer is skipped.
  QTimer::singleShot(50, [answer = std::move(answer)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal) answer(modal);
  });
}

}  // namespace

class QtOperatorTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the first test slot.
  void initTestCase() { gc::SetUpApplication(); }

  void warningsAreTitledWarningWithOneOkButton() {
    gc::QtOperator op;
    QString title, text;
    int buttons = 0;
    // The lambda runs while op.Warning blocks, so the captured strings are filled before the
    // checks below; a failing QVERIFY inside it returns only from the lambda.
    WhenModalOpens([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      QVERIFY(box);
      title = box->windowTitle();
      text = box->text();
      buttons = static_cast<int>(box->buttons().size());
      box->button(QMessageBox::Ok)->click();
    });
    op.Warning("Wrong instrument number!");
    QCOMPARE(title, QStringLiteral("Warning!"));
    QCOMPARE(text, QStringLiteral("Wrong instrument number!"));
    QCOMPARE(buttons, 1);
  }

  // A box's title says what it is about; its text is the handler's, unchanged.
  void warningTitlesSayWhatTheWarningIsAbout() {
    // Each case gives the handler's text and the command in progress; for example "Bad data." with
    // no subject gets "Scan file not loaded", but with "Loading the scan files" the subject
    // becomes the title.
    const struct {
      const char* text;
      const char* subject;  // of the command in progress; empty: none
      const char* title;
    } cases[] = {
        {"A minimum of 3 lines needed for processing! Skiping slit#4.", "", "Not enough lines"},
        {"A minimum of 3 lines needed for processing! Skiping slit#1.\n"
         "A minimum of 3 lines needed for processing! Skiping slit#4.",
         "Process", "Not enough lines"},
        {"Please choose a filename for the DCF file first.", "Save", "Save new coefficients"},
        {"Bad data.", "", "Scan file not loaded"},
        {"Bad data.\nA minimum of 3 lines needed for processing! Skiping slit#4.",
         "Loading the scan files", "Loading the scan files"},
        {"Wrong instrument number!", "Old constants file", "Old constants file"},
        {"Wrong instrument number!", "", "Warning!"},
    };
    for (const auto& c : cases) {
      QCOMPARE(gc::WarningTitle(c.text, c.subject), QString::fromLatin1(c.title));
    }
    // This part checks that a real box carries the title the table expects for this text, with the
    // text left unchanged.
    gc::QtOperator op;
    QString title, text;
    WhenModalOpens([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      QVERIFY(box);
      title = box->windowTitle();
      text = box->text();
      box->button(QMessageBox::Ok)->click();
    });
    op.Warning("Please choose a filename for the DCF file first.");
    QCOMPARE(title, QStringLiteral("Save new coefficients"));
    QCOMPARE(text, QStringLiteral("Please choose a filename for the DCF file first."));
  }

  void stepWarningsOfferOkAndIgnore() {
    gc::QtOperator op;
    // Clicking Ignore must map to StepAnswer::Ignore; the box must offer both Ok and Ignore.
    WhenModalOpens([](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      QVERIFY(box && box->button(QMessageBox::Ok) && box->button(QMessageBox::Ignore));
      box->button(QMessageBox::Ignore)->click();
    });
    QCOMPARE(op.StepWarning("Negative step number in file."), gc::StepAnswer::Ignore);
    // This timer is set only after the first call has returned, so each timer answers exactly one
    // box.
    WhenModalOpens(
        [](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click(); });
    QCOMPARE(op.StepWarning("Too large step number in file."), gc::StepAnswer::Ok);
  }

  void aScanOfAnotherInstrumentOffersThreeChoices() {
    gc::QtOperator op;
    // Escape is expected to give Cancel.
    const struct {
      const char* button;  // object name of the button clicked; empty: Escape
      gc::InstrumentAnswer answer;
    } cases[] = {{"LoadAnyway", gc::InstrumentAnswer::LoadAnyway},
                 {"NewTest", gc::InstrumentAnswer::NewTest},
                 {"", gc::InstrumentAnswer::Cancel}};
    for (const auto& c : cases) {
      QString text;
      WhenModalOpens([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        text = box->text();
        QCOMPARE(box->buttons().size(), 3);
        // A non-empty object name means a button is clicked; an empty one means Escape is pressed.
        if (*c.button)
          box->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        else
          QTest::keyClick(box, Qt::Key_Escape);
      });
      QCOMPARE(op.OtherInstrument("This file is not from the same instrument as the previous one."),
               c.answer);
      QCOMPARE(text,
               QStringLiteral("This file is not from the same instrument as the previous one."));
    }
  }

  void theSaveDialogIsSetUpAsTheHandlerAsksAndGivesTheChosenFile() {
    QTemporaryDir dir;
    gc::QtOperator op;
    // The settings are filled as a save handler would fill them, and the timer reads each one back
    // from the open dialog.
    gc::FileDialogSettings s;
    s.title = "Choose the DCF file";
    s.fileName = "dcf*.185";
    s.initialDirectory = dir.path().toStdString();
    s.defaultExtension = "185";
    s.filterDescription = "Instrument #185 DCF files.";
    s.filterMask = "*.185";
    s.confirmOverwrite = true;
    QStringList filters;
    QString directory, suffix;
    bool confirms = false;
    WhenModalOpens([&](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      QVERIFY(dialog);
      QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose the DCF file"));
      filters = dialog->nameFilters();
      directory = dialog->directory().absolutePath();
      suffix = dialog->defaultSuffix();
      confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
      // The "fileNameEdit" child exists only in Qt's own widget dialog, so this depends on the
      // operator not using a native dialog.
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("dcf20523");
      // Virtual dispatch still reaches QFileDialog's accept, which takes the typed name.
      static_cast<QDialog*>(dialog)->accept();  // as the Save button does
    });
    const auto chosen = op.ChooseSaveFile(s);
    // The handler's file name mask must come first among the filters, with the description and
    // mask joined as "description (mask)".
    QCOMPARE(filters.value(0), QStringLiteral("dcf*.185"));
    QVERIFY(filters.contains(QStringLiteral("Instrument #185 DCF files. (*.185)")));
    QCOMPARE(directory, QDir(dir.path()).absolutePath());
    QCOMPARE(suffix, QStringLiteral("185"));
    QVERIFY(confirms);
    QVERIFY(chosen.has_value());
    // The typed "dcf20523" has no suffix, so the default suffix "185" is added in the chosen
    // directory, giving dcf20523.185.
    QCOMPARE(QString::fromStdString(*chosen), QDir(dir.path()).filePath("dcf20523.185"));
  }

  void theOpenDialogTakesANewNameForTheBitmap() {
    QTemporaryDir dir;
    gc::QtOperator op;
    gc::FileDialogSettings s;
    s.title = "Choose a dcf-file.";
    // There is no filter description here, so the only expected filter entry is the file name
    // mask.
    s.fileName = "*.bmp";
    s.initialDirectory = dir.path().toStdString();
    s.defaultExtension = "bmp";
    QStringList filters;
    WhenModalOpens([&](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      QVERIFY(dialog);
      filters = dialog->nameFilters();
      // "chart" does not exist in the empty temporary folder, so the open dialog must accept a
      // name that is new.
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("chart");
      static_cast<QDialog*>(dialog)->accept();
    });
    const auto chosen = op.ChooseOpenFile(s);
    QCOMPARE(filters.value(0), QStringLiteral("*.bmp"));
    QVERIFY(chosen.has_value());
    QCOMPARE(QString::fromStdString(*chosen), QDir(dir.path()).filePath("chart.bmp"));
  }

  // Only the title is set; a rejected dialog must give an empty optional.
  void cancellingTheOpenDialogChoosesNothing() {
    gc::QtOperator op;
    gc::FileDialogSettings s;
    s.title = "Choose a dcf-file.";
    QString title;
    WhenModalOpens([&](QWidget* w) {
      title = w->windowTitle();
      // The widget is cast to QDialog, so the reject works whatever dialog subclass is open.
      qobject_cast<QDialog*>(w)->reject();
    });
    QVERIFY(!op.ChooseOpenFile(s).has_value());
    QCOMPARE(title, QStringLiteral("Choose a dcf-file."));
  }
};

// QTEST_MAIN creates the application and runs each private slot as a test; the moc include is
// needed because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(QtOperatorTest)
#include "qt_operator_test.moc"
