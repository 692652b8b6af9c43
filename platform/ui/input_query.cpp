/*
 * Asks for one line of text in a modal dialog that stays open until the text is taken or the user
 * cancels. InputQuery blocks in exec; OK leads to the accept override, which consults the refusal
 * before it lets exec end. Text is Windows-1252 outside and QString inside the widgets.
 */
#include "platform/ui/input_query.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/input_hold.h"
#include "platform/ui/text.h"

namespace {

// Refuses, in a message box over the dialog, which a screen reader announces as an alert.
class QueryDialog : public QDialog {
 public:
  QueryDialog(std::string_view caption, std::string_view prompt, const std::string &value,
              const TRefusal &refusal)
      : QDialog(QApplication::activeWindow()), refusal_(refusal) {
    setWindowTitle(FromWindows1252(caption));
    auto *label = new QLabel(FromWindows1252(prompt), this);
    edit_ = new QLineEdit(FromWindows1252(value), this);
    edit_->selectAll();
    label->setBuddy(edit_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    // accept is virtual, so this connection reaches the override below.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
  }

  std::string Text() const { return ToWindows1252(edit_->text()); }

  void accept() override {
    if (refusal_) {
      if (const std::string why = refusal_(Text()); !why.empty()) {
        QMessageBox::warning(this, windowTitle(), FromWindows1252(why));
        edit_->setFocus();
        edit_->selectAll();
        return;
      }
    }
    QDialog::accept();
  }

 private:
  // A reference, not a copy: the caller's function must outlive the dialog, as it does while
  // InputQuery blocks.
  const TRefusal &refusal_;
  QLineEdit *edit_;
};

}  // namespace

bool InputQuery(std::string_view caption, std::string_view prompt, std::string &value,
                const TRefusal &refusal) {
  QueryDialog dialog(caption, prompt, value, refusal);
  // When a handler opened the dialog, the hold would otherwise keep its keys and clicks until that
  // handler returned, which itself waits for the dialog.
  const ui::ModalRun modal;
  if (dialog.exec() != QDialog::Accepted) return false;
  value = dialog.Text();
  return true;
}
