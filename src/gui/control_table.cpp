/*
 * ControlTable keeps one render closure per listed widget and connects each editable widget's
 * signal back into the model. The Show overloads and the render halves of Bind and Command push
 * lambdas that hold references to the model's controls, so those controls must outlive the table.
 * Render replays the closures in listing order, and each one touches its widget only where the
 * widget differs from the model. The person's changes go through Handle, which stores the value
 * and runs the handler inside the window's run_ callback. Signals use context_ as receiver, so Qt
 * drops them when context_ is destroyed.
 */
#include "gui/control_table.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <string>

#include "gui/chart_view.h"

namespace gc {

namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// The colour is remembered in a "fontColour" property, so the palette is rebuilt only when the
// model's colour changes. It starts from the parent's palette, so any colour other than Red or
// Green falls back to the inherited text colour.
void RenderEdit(QLineEdit* widget, const Edit& edit) {
  const QString text = Q(edit.text);
  if (widget->text() != text) widget->setText(text);
  if (widget->isEnabled() != edit.enabled) widget->setEnabled(edit.enabled);
  const int font = static_cast<int>(edit.font);
  if (widget->property("fontColour").toInt() != font) {
    widget->setProperty("fontColour", font);
    QPalette palette = widget->parentWidget()->palette();
    if (edit.font == FontColour::Red) palette.setColor(QPalette::Text, QColor(255, 0, 0));
    if (edit.font == FontColour::Green) palette.setColor(QPalette::Text, QColor(0, 128, 0));
    widget->setPalette(palette);
  }
}

// Text that does not parse as an integer after trimming leaves the spin box unchanged: " 12 " sets
// 12, while "" or "abc" does nothing. The blocker keeps setValue from emitting valueChanged, which
// Bind feeds back into the model.
void RenderSpin(QSpinBox* widget, const Edit& edit) {
  bool ok = false;
  const int value = Q(edit.text).trimmed().toInt(&ok);
  if (ok && widget->value() != value) {
    const QSignalBlocker block(widget);
    widget->setValue(value);
  }
}

// Serves both QAbstractButton and QAction, which share isChecked and setChecked. The blocker keeps
// the rendered state from echoing back as a change by the person.
template <typename W>
void RenderChecked(W* widget, bool checked) {
  if (widget->isChecked() != checked) {
    const QSignalBlocker block(widget);
    widget->setChecked(checked);
  }
}

void RenderCheck(QAbstractButton* widget, const CheckBox& box) {
  RenderChecked(widget, box.checked);
  if (widget->isEnabled() != box.enabled) widget->setEnabled(box.enabled);
}

void RenderButton(QAbstractButton* widget, const Button& button) {
  const QString caption = Q(button.caption);
  if (widget->text() != caption) widget->setText(caption);
  if (widget->isEnabled() != button.enabled) widget->setEnabled(button.enabled);
}

// The lines are joined with '\n' and no trailing newline. The text is replaced only when it
// differs, so the cursor and scroll position survive renders that change nothing.
void RenderMemo(QPlainTextEdit* widget, const Memo& memo) {
  QString text;
  for (std::size_t i = 0; i < memo.lines.size(); ++i) {
    if (i) text += QLatin1Char('\n');
    text += Q(memo.lines[i]);
  }
  if (widget->toPlainText() != text) widget->setPlainText(text);
}

}  // namespace

// Both steps run inside run_, so an exception from storing or from the handler reaches the
// window's run. An empty handler only stores the value.
void ControlTable::Handle(const Action& store, const Action& handler) const {
  run_([&] {
    store();
    if (handler) handler();
  });
}

void ControlTable::Show(QLineEdit* widget, const Edit& edit) {
  renderers_.push_back([widget, &edit] { RenderEdit(widget, edit); });
}

void ControlTable::Show(QSpinBox* widget, const Edit& edit) {
  renderers_.push_back([widget, &edit] { RenderSpin(widget, edit); });
}

void ControlTable::Show(QAbstractButton* widget, const CheckBox& box) {
  renderers_.push_back([widget, &box] { RenderCheck(widget, box); });
}

void ControlTable::Show(QPlainTextEdit* widget, const Memo& memo) {
  renderers_.push_back([widget, &memo] { RenderMemo(widget, memo); });
}

void ControlTable::Show(ChartView* widget, const Chart& chart) {
  renderers_.push_back([widget, &chart] { widget->Show(chart); });
}

void ControlTable::Show(Action render) {
  renderers_.push_back(std::move(render));
}

void ControlTable::Bind(QLineEdit* widget, Edit& edit, Action changed) {
  Show(widget, edit);
  // textEdited fires for typing only, not for setText, so RenderEdit needs no signal blocker.
  QObject::connect(widget, &QLineEdit::textEdited, context_,
                   [this, &edit, changed](const QString& text) {
                     Handle([&] { edit.text = text.toStdString(); }, changed);
                   });
}

void ControlTable::Bind(QSpinBox* widget, Edit& edit, UpDown& upDown) {
  Show(widget, edit);
  // No handler runs. The value is stored twice: 7 sets the position to 7 and the text to "7".
  QObject::connect(widget, &QSpinBox::valueChanged, context_, [this, &edit, &upDown](int value) {
    Handle(
        [&] {
          upDown.position = value;
          edit.text = std::to_string(value);
        },
        {});
  });
}

void ControlTable::Bind(QAbstractButton* widget, CheckBox& box, Action clicked) {
  Show(widget, box);
  QObject::connect(
      widget, &QAbstractButton::clicked, context_,
      [this, &box, clicked](bool checked) { Handle([&] { box.checked = checked; }, clicked); });
}

void ControlTable::Bind(QRadioButton* first, QRadioButton* second, RadioButton& firstButton,
                        RadioButton& secondButton) {
  // Either button is set explicitly: a group's checked button cannot be unchecked by itself.
  renderers_.push_back([first, second, &firstButton] {
    if (first->isChecked() == firstButton.checked) return;
    // The blocker stays in scope over both calls. When checking `second` unchecks `first` through
    // the group, first's toggled signal is still blocked.
    const QSignalBlocker block(first);
    first->setChecked(firstButton.checked);
    second->setChecked(!firstButton.checked);
  });
  // Only the first button is connected. One switch between the two emits one toggle, and that
  // toggle sets both model buttons.
  QObject::connect(first, &QRadioButton::toggled, context_,
                   [this, &firstButton, &secondButton](bool checked) {
                     Handle(
                         [&] {
                           firstButton.checked = checked;
                           secondButton.checked = !checked;
                         },
                         {});
                   });
}

void ControlTable::Bind(QTabWidget* widget, PageControl& pages, Action shown) {
  renderers_.push_back([widget, &pages] {
    if (widget->currentIndex() != pages.activePage) widget->setCurrentIndex(pages.activePage);
  });
  // The page is stored and `shown` is called directly rather than through Handle.
  QObject::connect(widget, &QTabWidget::currentChanged, context_, [&pages, shown](int page) {
    pages.activePage = page;
    if (shown) shown();
  });
}

// Caption and enabled state come from the model, while the command is called as it is, outside
// run_.
void ControlTable::Command(QAbstractButton* widget, const Button& button, Action command) {
  renderers_.push_back([widget, &button] { RenderButton(widget, button); });
  Command(widget, std::move(command));
}

void ControlTable::Command(QAction* widget, const CheckBox& item, Action handler) {
  renderers_.push_back([widget, &item] { RenderChecked(widget, item.checked); });
  // The store step is empty. The checkmark follows item.checked at the next render, whatever the
  // handler leaves there.
  QObject::connect(widget, &QAction::triggered, context_,
                   [this, handler] { Handle([] {}, handler); });
}

void ControlTable::Command(QAbstractButton* widget, Action command) {
  QObject::connect(widget, &QAbstractButton::clicked, context_, [command] { command(); });
}

void ControlTable::Render() const {
  for (const Action& render : renderers_) render();
}

}  // namespace gc
