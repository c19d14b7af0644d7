#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "shell/chart.h"
#include "shell/controls.h"

QT_BEGIN_NAMESPACE
class QAbstractButton;
class QAction;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
QT_END_NAMESPACE

namespace gc {

class ChartView;

// The window's widgets bound to the model's controls. Each control is listed once, with its
// widget, the model's control it shows and what the person's action on it does; the table both
// renders every control and connects every widget from that one listing.
//
// An action runs in one of two ways: a handler of the model goes through `run`, the window's way
// of running handlers (an exception is shown, the model is rendered again); a command of the
// window (Process, Save, ...) is called as it is, since it runs its handlers itself.
class ControlTable {
 public:
  using Action = std::function<void()>;
  using Run = std::function<void(const Action&)>;

  ControlTable(QObject* context, Run run) : context_(context), run_(std::move(run)) {}

  // Controls that are only shown: the person cannot change them, or a change is not taken.
  void Show(QLineEdit* widget, const Edit& edit);
  void Show(QSpinBox* widget, const Edit& edit);
  void Show(QAbstractButton* widget, const CheckBox& box);
  void Show(QPlainTextEdit* widget, const Memo& memo);
  void Show(ChartView* widget, const Chart& chart);
  // Anything else drawn from the model: a panel, a page's own drawing.
  void Show(Action render);

  // Controls whose value the person sets: the new value goes into the model's control, then the
  // handler runs (none: the value is only kept).
  void Bind(QLineEdit* widget, Edit& edit, Action changed = {});
  // An edit with its up-down control: the value is the edit's text and the up-down's position.
  void Bind(QSpinBox* widget, Edit& edit, UpDown& upDown);
  void Bind(QAbstractButton* widget, CheckBox& box, Action clicked = {});
  // Two radio buttons of one group: the first checked is `first` checked, the second unchecked.
  void Bind(QRadioButton* first, QRadioButton* second, RadioButton& firstButton,
            RadioButton& secondButton);
  // The active page, chosen by the person or by a handler; `shown` runs when the person turns
  // to a page.
  void Bind(QTabWidget* widget, PageControl& pages, Action shown = {});

  // A button of the model that runs a command of the window; a checkable menu item whose model
  // handler toggles it.
  void Command(QAbstractButton* widget, const Button& button, Action command);
  void Command(QAction* widget, const CheckBox& item, Action handler);
  // A button with no control of the model behind it.
  void Command(QAbstractButton* widget, Action command);

  // Shows every control of the model.
  void Render() const;

 private:
  void Handle(const Action& store, const Action& handler) const;

  QObject* context_;
  Run run_;
  std::vector<Action> renderers_;
};

}  // namespace gc
