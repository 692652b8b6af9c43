/*
 * Checks the main window in process: where its controls stand, what they say on screen and to
 * screen readers, how its menus are built and which sounds its buttons ask for. Each test gets a
 * new form from the fixture, which points the global Form1 at it and empties the sound recorder.
 * Tests act through the form's own controls or the Qt widgets behind them, then compare the state
 * of those widgets or the recorded requests. Captions read from a control are single-byte text,
 * while texts read from a widget are Unicode, so the same word appears in two spellings. The
 * parameterised suite at the end makes a handler throw and checks that the window still answers.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "platform/sound/sound_call.h"
#include "platform/ui/application.h"
#include "platform/ui/testing.h"
#include "tests/support/sound_recorder.h"

namespace {

// The window is built but not shown: a test that needs it on screen, for focus, layout or closing,
// shows it itself.
class MainForm : public testing::Test {
 protected:
  MainForm() : form_(NewForm<TForm1>(Application)) {
    Form1 = form_.get();
    // Comes after the form is built, so that a test counts only what it causes itself.
    ResetRecorder();
  }
  // Runs before form_ is destroyed, so the global never points to a form that is gone.
  ~MainForm() override { Form1 = nullptr; }

  QMainWindow *window() const { return WindowOf(*form_); }
  std::vector<TButton *> StringButtons() const {
    // Ordered from the lowest string, E1, to the highest, E3. Tests pair this order by index with
    // their lists of names and sound files.
    return {form_->Button1, form_->Button2, form_->Button3,
            form_->Button4, form_->Button5, form_->Button6};
  }
  std::vector<std::string> StringCaptions() const {
    std::vector<std::string> captions;
    for (TButton *button : StringButtons()) captions.push_back(button->Caption());
    return captions;
  }

  std::unique_ptr<TForm1> form_;
};

struct ControlRow {
  const char *name;
  // A function rather than a pointer, so that a row names a control of whichever form it is given.
  std::function<TControl *(TForm1 &)> control;
  // Left, top, width and height in pixels, relative to the area below the menu bar.
  TBounds bounds;
  std::string caption;
  int pixel_size;
  bool bold, italic;
  QColor text;
};

TEST_F(MainForm, ControlsStandWhereTheLayoutPutsThem) {
  const QColor black(0, 0, 0), blue(0, 0, 255);
  const ControlRow rows[] = {
      {"Button1",
       [](TForm1 &f) { return f.Button1; },
       {8, 16, 49, 25},
       "E1",
       15,
       true,
       false,
       black},
      {"Button2",
       [](TForm1 &f) { return f.Button2; },
       {64, 16, 49, 25},
       "A1",
       15,
       true,
       false,
       black},
      {"Button3",
       [](TForm1 &f) { return f.Button3; },
       {120, 16, 49, 25},
       "D2",
       15,
       true,
       false,
       black},
      {"Button4",
       [](TForm1 &f) { return f.Button4; },
       {176, 16, 49, 25},
       "G2",
       15,
       true,
       false,
       black},
      {"Button5",
       [](TForm1 &f) { return f.Button5; },
       {232, 16, 49, 25},
       "B2",
       15,
       true,
       false,
       black},
      {"Button6",
       [](TForm1 &f) { return f.Button6; },
       {288, 16, 49, 25},
       "E3",
       15,
       true,
       false,
       black},
      {"Button7",
       [](TForm1 &f) { return f.Button7; },
       {344, 16, 81, 25},
       "harp\xE8ge",
       15,
       true,
       false,
       black},
      {"CheckBox1",
       [](TForm1 &f) { return f.CheckBox1; },
       {8, 56, 113, 25},
       "R\xE9p\xE9ter x 4",
       16,
       true,
       false,
       blue},
      {"Label2",
       [](TForm1 &f) { return f.Label2; },
       {160, 64, 266, 16},
       "https://tivarel.example",
       13,
       true,
       true,
       black},
  };
  for (const ControlRow &row : rows) {
    SCOPED_TRACE(row.name);
    TControl *control = row.control(*form_);
    EXPECT_EQ(control->Bounds(), row.bounds);
    // Bounds are relative to the parent, so the positions above mean something only if the parent
    // is the central widget.
    EXPECT_EQ(WidgetOf(*control)->parentWidget(), window()->centralWidget());
    EXPECT_EQ(control->Caption(), row.caption);
    const QFont font = WidgetOf(*control)->font();
    EXPECT_EQ(font.pixelSize(), row.pixel_size);
    EXPECT_EQ(font.bold(), row.bold);
    EXPECT_EQ(font.italic(), row.italic);
    // QFontInfo tells which font was really found, whereas QFont would repeat the family asked
    // for. The test therefore needs Liberation Sans to be installed.
    EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");
    EXPECT_EQ(WidgetOf(*control)->palette().color(QPalette::WindowText), row.text);
  }
}

TEST_F(MainForm, WindowHasItsCaptionSizeAndColours) {
  EXPECT_EQ(window()->windowTitle(), "Tivarel     v1.0.1");
  EXPECT_EQ(window()->size(), QSize(445, 118));
  EXPECT_EQ(window()->centralWidget()->palette().color(QPalette::Window), QColor(212, 208, 200));
  // The menu bar and the central widget get their final geometry when the window is laid out, so
  // the client area is measured after showing it.
  window()->show();
  // Every control stands whole in the client area below the menu bar.
  const QRect client = window()->centralWidget()->rect();
  for (QWidget *child : window()->centralWidget()->findChildren<QWidget *>()) {
    EXPECT_TRUE(client.contains(child->geometry())) << child->metaObject()->className();
  }
  const QWidget *box = WidgetOf(*form_->CheckBox1);
  // The yellow is looked up in the role the widget uses for its background, and it shows only
  // because the widget also fills that background itself.
  EXPECT_EQ(box->palette().color(box->backgroundRole()), QColor(255, 255, 0));
  EXPECT_TRUE(box->autoFillBackground());
  EXPECT_FALSE(form_->CheckBox1->Checked());
  window()->close();
}

TEST_F(MainForm, ScreenReadersHearTheCaptionsAndEachStringDescribed) {
  struct Row {
    const char *name;
    TControl *control;
    QString description;
  };
  const Row rows[] = {
      {"Button1", form_->Button1, QString::fromUtf8("sixième corde, mi grave, 82,4 hertz")},
      {"Button2", form_->Button2, QString::fromUtf8("cinquième corde, la, 110 hertz")},
      {"Button3", form_->Button3, QString::fromUtf8("quatrième corde, ré, 146,8 hertz")},
      {"Button4", form_->Button4, QString::fromUtf8("troisième corde, sol, 196 hertz")},
      {"Button5", form_->Button5, QString::fromUtf8("deuxième corde, si, 246,9 hertz")},
      {"Button6", form_->Button6, QString::fromUtf8("première corde, mi aigu, 329,6 hertz")},
      {"Button7", form_->Button7,
       QString::fromUtf8("les six cordes, de la sixième à la première")},
      {"CheckBox1", form_->CheckBox1, ""},
  };
  // The names have to follow the captions in each notation while the descriptions stay the same.
  // The letter notation comes last, so the form ends as it began.
  for (auto notation : {&TForm1::Notationlatine1, &TForm1::Notationanglosaxonne1}) {
    (form_.get()->*notation)->Click();
    for (const Row &row : rows) {
      SCOPED_TRACE(row.name);
      QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(WidgetOf(*row.control));
      ASSERT_NE(heard, nullptr);
      // The text is read as a Qt property, which serves buttons and the check box alike without
      // knowing the class.
      EXPECT_EQ(heard->text(QAccessible::Name),
                WidgetOf(*row.control)->property("text").toString());
      EXPECT_EQ(heard->text(QAccessible::Description), row.description);
    }
  }
}

// Nothing on screen tells which notation is in force: its command's description does, through
// the menu as a screen reader walks it, and the commands keep everything else they tell and do.
TEST_F(MainForm, ScreenReadersHearWhichNotationIsInForce) {
  QMenu *option = ActionOf(*form_->Option1)->menu();
  // Finds an item's accessible child by the position of its action in the menu. This holds as long
  // as the menu exposes one child per action, separators included, in the same order.
  const auto heard = [&](TMenuItem *item) {
    return QAccessible::queryAccessibleInterface(option)->child(
        option->actions().indexOf(ActionOf(*item)));
  };
  const auto description = [&](TMenuItem *item) {
    return heard(item)->text(QAccessible::Description);
  };
  EXPECT_EQ(description(form_->Notationanglosaxonne1), "notation en vigueur");
  EXPECT_EQ(description(form_->Notationlatine1), "");

  QAccessibleInterface *latine = heard(form_->Notationlatine1);
  // Makes sure that the index led to the right command, before its role, name and parent are
  // checked.
  EXPECT_EQ(latine->object(), ActionOf(*form_->Notationlatine1));
  EXPECT_EQ(latine->role(), QAccessible::MenuItem);
  EXPECT_EQ(latine->text(QAccessible::Name), "Notation latine");
  EXPECT_EQ(latine->parent()->object(), option);
  ASSERT_NE(latine->actionInterface(), nullptr);
  // Presses the command through its accessible interface, as a screen reader would. The caption
  // checked next shows that the command really ran, not just that its description changed.
  latine->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(form_->Button1->Caption(), "mi1");
  EXPECT_EQ(description(form_->Notationlatine1), "notation en vigueur");
  EXPECT_EQ(description(form_->Notationanglosaxonne1), "");
  form_->Notationanglosaxonne1->Click();
  EXPECT_EQ(description(form_->Notationanglosaxonne1), "notation en vigueur");
}

TEST_F(MainForm, TheCheckBoxTogglesOnAClickAnywhereOnIt) {
  struct Row {
    const char *name;
    QPoint at;
  };
  // Points within a box 113 wide and 25 high, so x = 112 and y = 24 are its last column and row.
  const Row rows[] = {{"left edge", {0, 12}},    {"caption", {40, 12}}, {"box", {102, 12}},
                      {"right edge", {112, 12}}, {"top", {56, 0}},      {"bottom", {56, 24}}};
  bool checked = false;
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    QTest::mouseClick(WidgetOf(*form_->CheckBox1), Qt::LeftButton, {}, row.at);
    // The expected state flips at each click. One click that misses leaves the box out of step,
    // and the rows after it fail as well, so the first failing row is the one to look at.
    checked = !checked;
    EXPECT_EQ(form_->CheckBox1->Checked(), checked);
  }
}

TEST_F(MainForm, NotationCommandsRelabelOnlyTheStringButtons) {
  const std::vector<std::string> letters{"E1", "A1", "D2", "G2", "B2", "E3"};
  // The string is cut after \xE9 because the digit 2 would otherwise be read as part of the hex
  // escape.
  const std::vector<std::string> solfege{"mi1",
                                         "la1",
                                         "r\xE9"
                                         "2",
                                         "sol2",
                                         "si2",
                                         "mi3"};
  EXPECT_EQ(StringCaptions(), letters);
  form_->Notationlatine1->Click();
  EXPECT_EQ(StringCaptions(), solfege);
  EXPECT_EQ(ButtonOf(*form_->Button3)->text(), QString::fromUtf8("ré2"));
  // Choosing the notation already in force must change nothing.
  form_->Notationlatine1->Click();
  EXPECT_EQ(StringCaptions(), solfege);
  form_->Notationanglosaxonne1->Click();
  EXPECT_EQ(StringCaptions(), letters);
  // The controls that are not strings keep their captions after both changes, and changing the
  // notation asks for no sound.
  EXPECT_EQ(ButtonOf(*form_->Button7)->text(), QString::fromUtf8("harpège"));
  EXPECT_EQ(CheckBoxOf(*form_->CheckBox1)->text(), QString::fromUtf8("Répéter x 4"));
  EXPECT_EQ(form_->Label2->Caption(), "https://tivarel.example");
  EXPECT_TRUE(RecordedRequests().empty());
}

TEST_F(MainForm, EveryCaptionFitsItsControlInBothNotations) {
  // Measures the text in the widget's own font, and adds in extra the width taken by whatever the
  // widget draws beside it.
  const auto fits = [](TControl *control, int extra) {
    const QWidget *widget = WidgetOf(*control);
    const QString text = widget->property("text").toString();
    return QFontMetrics(widget->font()).horizontalAdvance(text) + extra <= widget->width();
  };
  const int button_margins = 2 * 4;  // Fusion's frame and padding, at the least
  for (auto notation : {&TForm1::Notationlatine1, &TForm1::Notationanglosaxonne1}) {
    (form_.get()->*notation)->Click();
    for (TButton *button : StringButtons())
      EXPECT_TRUE(fits(button, button_margins)) << button->Caption();
  }
  EXPECT_TRUE(fits(form_->Button7, button_margins));
  const QStyle *style = WidgetOf(*form_->CheckBox1)->style();
  // The check box shares its width with its indicator and the gap before the caption, both taken
  // from the style in use.
  const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth) +
                        style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
  EXPECT_TRUE(fits(form_->CheckBox1, indicator));
  EXPECT_TRUE(fits(form_->Label2, 0));
}

TEST_F(MainForm, TabGoesThroughTheButtonsThenTheCheckBox) {
  std::vector<QWidget *> order;
  QWidget *widget = WidgetOf(*form_->Button1);
  // The focus chain is a ring, so the walk ends on returning to Button1. It also passes through
  // widgets that Tab does not stop at, which the focus policy filters out.
  do {
    if (widget->focusPolicy() & Qt::TabFocus) order.push_back(widget);
    widget = widget->nextInFocusChain();
  } while (widget != WidgetOf(*form_->Button1));
  const std::vector<QWidget *> expected{WidgetOf(*form_->Button1), WidgetOf(*form_->Button2),
                                        WidgetOf(*form_->Button3), WidgetOf(*form_->Button4),
                                        WidgetOf(*form_->Button5), WidgetOf(*form_->Button6),
                                        WidgetOf(*form_->Button7), WidgetOf(*form_->CheckBox1)};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(WidgetOf(*form_->Label2)->focusPolicy(), Qt::NoFocus);
}

// Screen readers hear each command as the menu shows it: its name without the shortcut, the
// shortcut apart and in French, its access key whatever interface tells it, and a submenu's item
// as one that opens.
TEST_F(MainForm, ScreenReadersHearEachCommandsNameKeysAndSubmenu) {
  QMenu *option = ActionOf(*form_->Option1)->menu();
  QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(option);
  const auto keys = [](QAccessibleInterface *item) {
    return item->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction());
  };
  // The other commands are told by Qt's own interface, over AT-SPI with their access keys.
  const std::pair<int, QString> expected_keys[] = {{0, "Alt+N"}, {1, "Alt+O"}, {3, "Alt+A"},
                                                   {4, "Alt+D"}};
  // Six commands and two separators, at positions 2 and 6. Checked first, as the fixed indexes
  // below depend on it.
  ASSERT_EQ(menu->childCount(), 8);
  for (const auto &[index, key] : expected_keys) {
    QAccessibleInterface *item = menu->child(index);
    ASSERT_NE(item->actionInterface(), nullptr) << index;
    EXPECT_EQ(keys(item), QStringList{key}) << item->text(QAccessible::Name).toStdString();
  }
  QAccessibleInterface *stop = menu->child(3);
  // The menu text is "&Arrêter le son", a tab, then "Échap": the name has to stop at the tab and
  // lose the access key mark, and the part after the tab is told as the shortcut.
  EXPECT_EQ(stop->text(QAccessible::Name), QString::fromUtf8("Arrêter le son"));
  EXPECT_EQ(stop->text(QAccessible::Accelerator), QString::fromUtf8("Échap"));
  EXPECT_FALSE(stop->state().expandable);

  QAccessibleInterface *pitch = menu->child(4);
  EXPECT_EQ(pitch->text(QAccessible::Name), "Diapason");
  // A submenu's item is expandable, is not expanded while closed, and has the submenu itself as
  // its one child.
  EXPECT_TRUE(pitch->state().expandable);
  EXPECT_FALSE(pitch->state().expanded);
  ASSERT_EQ(pitch->childCount(), 1);
  EXPECT_EQ(pitch->child(0)->object(), ActionOf(*form_->Diapason1)->menu());
  EXPECT_EQ(pitch->indexOfChild(pitch->child(0)), 0);

  QAccessibleInterface *tunings = menu->child(5);
  EXPECT_EQ(tunings->text(QAccessible::Name), "Accordage");
  EXPECT_TRUE(tunings->state().expandable);
}

TEST_F(MainForm, MenusHaveTheirCommandsAndAutomaticAccessKeys) {
  const QList<QAction *> menus = BarOf(*form_->MainMenu1)->actions();
  ASSERT_EQ(menus.size(), 2);
  EXPECT_EQ(menus[0]->text(), "&Menu");
  EXPECT_EQ(menus[1]->text(), "&Option");
  EXPECT_EQ(ActionOf(*form_->Menu1), menus[0]);
  const QList<QAction *> menu = menus[0]->menu()->actions();
  const QList<QAction *> option = menus[1]->menu()->actions();
  ASSERT_EQ(menu.size(), 1);
  ASSERT_EQ(option.size(), 8);
  EXPECT_EQ(menu[0]->text(), "&Quitter");
  EXPECT_EQ(option[0]->text(), "&Notation latine");
  // "Notation latine" has already taken N, so this command gets its next letter, O. "Accordage"
  // below gets C in the same way, as "Arrêter le son" has A.
  EXPECT_EQ(option[1]->text(), "N&otation anglo-saxonne");
  // The mark for the access key is in the Qt text only; the caption stays as it was written.
  EXPECT_EQ(form_->Notationanglosaxonne1->Caption(), "Notation anglo-saxonne");
  // Quitter and the two notation commands: plain items, with no tick and no shortcut. The notation
  // in force is therefore not shown by a check mark.
  for (QAction *action : menu + option.mid(0, 2)) {
    EXPECT_FALSE(action->isCheckable()) << action->text().toStdString();
    EXPECT_FALSE(action->isSeparator());
    EXPECT_TRUE(action->isEnabled());
    EXPECT_TRUE(action->shortcut().isEmpty());
  }
  // What this program adds comes after a separator, at the end of the Option menu.
  EXPECT_TRUE(option[2]->isSeparator());
  EXPECT_EQ(option[3]->text(), QString::fromUtf8("&Arrêter le son\tÉchap"));
  // The shortcut is a real key binding, while the tab and "Échap" in the text are what the menu
  // displays for it.
  EXPECT_EQ(option[3]->shortcut(), QKeySequence(Qt::Key_Escape));
  EXPECT_EQ(option[4]->text(), "&Diapason");
  EXPECT_NE(option[4]->menu(), nullptr);
  EXPECT_EQ(option[5]->text(), "A&ccordage");
  EXPECT_NE(option[5]->menu(), nullptr);
  EXPECT_TRUE(option[6]->isSeparator());
  EXPECT_EQ(option[7]->text(), QString::fromUtf8("&Écouter la guitare…"));
}

TEST_F(MainForm, ButtonsPlayTheirSequencesAsTheCheckBoxSays) {
  // In the order of StringButtons, so that index i gives both the button and the file it plays.
  const std::string notes[] = {"1_MI1.wav",  "2_LA1.wav", "3_RE2.wav",
                               "4_SOL2.wav", "5_SI2.wav", "6_MI3.wav"};
  form_->Notationlatine1->Click();  // labels change nothing of what plays
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(notes[i]);
    ResetRecorder();
    QTest::mouseClick(WidgetOf(*StringButtons()[i]), Qt::LeftButton);
    // With the box clear, a string button asks for its note once, without waiting for it to end.
    EXPECT_EQ(RecordedRequests(), (std::vector<SoundRequest>{{notes[i], SND_ASYNC}}));
  }
  ResetRecorder();
  QTest::mouseClick(WidgetOf(*form_->Button7), Qt::LeftButton);
  // One request per string. The first is synchronous even with the box clear, unlike that of a
  // single note.
  ASSERT_EQ(RecordedRequests().size(), 6u);
  EXPECT_EQ(RecordedRequests().front(), (SoundRequest{notes[0], SND_SYNC}));

  // Ticking the box sounds nothing; the next click repeats.
  ResetRecorder();
  QTest::mouseClick(WidgetOf(*form_->CheckBox1), Qt::LeftButton);
  EXPECT_TRUE(form_->CheckBox1->Checked());
  EXPECT_TRUE(RecordedRequests().empty());
  QTest::mouseClick(WidgetOf(*form_->Button2), Qt::LeftButton);
  // Four times the note, each followed by MUTE.wav, makes eight requests. The sequence runs inside
  // the click, so all of them are recorded by the time mouseClick returns.
  EXPECT_EQ(RecordedRequests().size(), 8u);
  EXPECT_EQ(RecordedRequests().front(), (SoundRequest{notes[1], SND_SYNC}));
  ResetRecorder();
  QTest::mouseClick(WidgetOf(*form_->Button7), Qt::LeftButton);
  // Four rounds of six notes make 24, so the 28 expected include four requests besides the notes.
  EXPECT_EQ(RecordedRequests().size(), 28u);
}

TEST_F(MainForm, SpacePressesTheFocusedButtonAndCodeSettingTheBoxClicksNothing) {
  window()->show();
  form_->CheckBox1->SetChecked(true);
  EXPECT_TRUE(RecordedRequests().empty());
  // Cleared again so that the key press below gives one asynchronous note and not a repeated
  // sequence.
  form_->CheckBox1->SetChecked(false);
  // Space goes to the button that holds the focus, so the focus is set before the key is sent.
  WidgetOf(*form_->Button2)->setFocus();
  QTest::keyClick(WidgetOf(*form_->Button2), Qt::Key_Space);
  EXPECT_EQ(RecordedRequests(), (std::vector<SoundRequest>{{"2_LA1.wav", SND_ASYNC}}));
  window()->close();
}

TEST_F(MainForm, QuitterAndTheCloseBoxBothCloseTheWindow) {
  window()->show();
  form_->Quitter1->Click();
  EXPECT_FALSE(window()->isVisible());
  // Closing hides the window without destroying it, so the same one can be shown again for the
  // second way of closing it.
  window()->show();
  EXPECT_TRUE(window()->close());
  EXPECT_FALSE(window()->isVisible());
}

// What a handler throws, and what the error box then says.
struct Escaping {
  const char *name;
  // Called from within a click handler; whatever it throws leaves that handler.
  std::function<void()> raise;
  const char *shown;  // UTF-8
};

// GoogleTest finds this function by the type of its argument and uses it to name the row in its
// messages.
void PrintTo(const Escaping &row, std::ostream *out) {
  *out << row.name;
}

class EscapingException : public MainForm, public testing::WithParamInterface<Escaping> {};

TEST_P(EscapingException, IsShownAndTheProgramGoesOn) {
  // Replaces the button's own handler, so this click plays nothing by itself. The function is
  // copied into the new handler, which keeps it alive with the button.
  form_->Button1->OnClick = [raise = GetParam().raise](TObject *) { raise(); };
  QString shown;
  // Set up before the click because the error box is modal: mouseClick does not return until the
  // box is closed. The timer fires inside the box's own event loop, reads it and accepts it. If
  // another widget or none is modal at that moment, shown stays empty and the comparison below
  // fails.
  QTimer::singleShot(0, [&shown] {
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
      shown = box->text();
      EXPECT_EQ(box->icon(), QMessageBox::Critical);
      box->accept();
    }
  });
  QTest::mouseClick(WidgetOf(*form_->Button1), Qt::LeftButton);
  EXPECT_EQ(shown, QString::fromUtf8(GetParam().shown));
  // A second button has to work as usual after the error. Its note is also the only request
  // expected, so the failing click must have asked for none.
  QTest::mouseClick(WidgetOf(*form_->Button2), Qt::LeftButton);
  EXPECT_EQ(RecordedRequests(), (std::vector<SoundRequest>{{"2_LA1.wav", SND_ASYNC}}));
}

// One row throws the program's Exception, whose message has to appear as it is; the other throws
// an int, which carries no message, so a general text is expected. The row names become part of
// the test names, and so may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    FromAHandler, EscapingException,
    testing::Values(Escaping{"Exception", [] { throw Exception("la corde a cass\xC3\xA9"); },
                             "la corde a cass\xC3\xA9"},
                    Escaping{"AnythingElse", [] { throw 42; }, "exception inconnue"}),
    [](const testing::TestParamInfo<Escaping> &info) { return info.param.name; });

}  // namespace
