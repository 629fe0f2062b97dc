#include "ui/qt/main_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QMap>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QDirIterator>

#include <deque>
#include <filesystem>
#include <map>
#include <numeric>
#include <optional>

#include "engine/destinations/destination_choices.h"
#include "held_export.h"
#include "settings/registry_store.h"
#include "test_export.h"
#include "texts/scoped_language.h"
#include "ui/qt/account_dialog.h"
#include "ui/qt/display_text.h"
#include "vandrel/version.h"

namespace vandrel {
namespace {

constexpr std::string_view kKey = "Software\\ZQ\\Vandrel";
constexpr char kInputValue[] = "MRU_MailboxInputFile";
constexpr char kOutputValue[] = "MRU_MailboxOutputFile";
constexpr char kDestinationValue[] = "MRU_Destination";
constexpr char kThunderbirdValue[] = "MRU_OutputToThunderbird";
constexpr int kRunTimeoutMs = 120000;

class ScriptedChooser : public FileChooser {
 public:
  std::optional<QString> Choose(QWidget*, const FileRequest& request) override {
    requests.push_back(request);
    if (answers.empty()) return std::nullopt;
    const QString answer = answers.front();
    answers.pop_front();
    if (answer.isNull()) return std::nullopt;
    return answer;
  }
  std::deque<QString> answers;  // a null text cancels
  std::vector<FileRequest> requests;
};

struct Controls {
  explicit Controls(MainDialog& dialog)
      : convert(Find<QPushButton>(dialog, "convert")),
        input(Find<QLineEdit>(dialog, "input")),
        output(Find<QLineEdit>(dialog, "output")),
        getMailbox(Find<QPushButton>(dialog, "getMailbox")),
        setOutput(Find<QPushButton>(dialog, "setOutput")),
        exit(Find<QPushButton>(dialog, "exit")),
        log(Find<QPlainTextEdit>(dialog, "log")),
        progress(Find<QProgressBar>(dialog, "progress")),
        status(Find<QLineEdit>(dialog, "status")),
        destination(Find<QComboBox>(dialog, "destination")) {}

  template <typename Widget>
  static Widget* Find(MainDialog& dialog, const char* name) {
    auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
    if (widget == nullptr) qFatal("no control %s", name);
    return widget;
  }

  QPushButton* convert;
  QLineEdit* input;
  QLineEdit* output;
  QPushButton* getMailbox;
  QPushButton* setOutput;
  QPushButton* exit;
  QPlainTextEdit* log;
  QProgressBar* progress;
  QLineEdit* status;
  QComboBox* destination;
};

// Picks the entry with this label, as a user picks it from the list.
void Choose(QComboBox* box, const QString& label) {
  const int index = box->findText(label);
  if (index < 0) qFatal("no entry %s", qPrintable(label));
  box->setCurrentIndex(index);
}

QStringList Entries(const QComboBox* box) {
  QStringList entries;
  for (int i = 0; i < box->count(); ++i)
    entries << box->itemText(i);
  return entries;
}

std::optional<std::string> Stored(const char* valueName) {
  RegistryStore store;
  std::string type;
  std::string data;
  if (!store.ReadValue(RegistryRoot::LocalMachine, kKey, valueName, type, data)) return {};
  return data;
}

void Store(const char* valueName, const std::string& text) {
  RegistryStore().WriteValue(RegistryRoot::LocalMachine, kKey, "REG_SZ", valueName, text);
}

// Lines as the log box shows them.
QStringList DisplayLines(const QByteArray& printed) {
  QStringList lines;
  for (const QByteArray& line : printed.split('\n')) {
    lines << DisplayText(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
  }
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

// An export with three folders, one named in Windows-1252, and 22 attached files that do not
// exist, so that the report of missing files is cut after 20.
QByteArray SampleExport() {
  QByteArray text;
  for (int i = 0; i < 11; ++i) {
    const QByteArray n = QByteArray::number(i);
    const QByteArray missing = "X-Attachment: \"C:\\Calypso\\Attach\\gone" + n +
                               "a.doc\"; 1 KB\r\n" + "X-Attachment: \"C:\\Calypso\\Attach\\gone" +
                               n + "b.doc\"; 2 KB\r\n";
    text += test::Message("Inbox", "Hello " + n, missing);
    text += test::Message(i % 2 == 0 ? "Entw\xfcrfe" : "Sent Items", "Re: " + n);
  }
  return text;
}

// A profile that Thunderbird opens by default below `home`; returns its folder.
QString MakeDefaultProfile(const QString& home) {
  const QString profile = home + "/.thunderbird/abc.default";
  QDir().mkpath(profile + "/Mail/Local Folders");
  test::WriteFile(home + "/.thunderbird/profiles.ini",
                  "[Profile0]\nName=default\nIsRelative=1\nPath=abc.default\nDefault=1\n");
  test::WriteFile(
      profile + "/prefs.js",
      "user_pref(\"mail.accountmanager.localfoldersserver\", \"server1\");\n"
      "user_pref(\"mail.server.server1.directory-rel\", \"[ProfD]Mail/Local Folders\");\n");
  return profile;
}

// Every file below the folder, with its bytes.
std::map<QString, QByteArray> Snapshot(const QString& folder) {
  std::map<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files[path] = test::ReadFile(path);
  }
  return files;
}

// Points HOME elsewhere for as long as it lives.
class TemporaryHome {
 public:
  explicit TemporaryHome(const QString& home) : previous_(qgetenv("HOME")) {
    qputenv("HOME", QFile::encodeName(home));
  }
  ~TemporaryHome() { qputenv("HOME", previous_); }

 private:
  QByteArray previous_;
};

// Drags the file onto the widget and drops it there; whether the drag was taken.
bool DropFile(QWidget* target, const QUrl& url) {
  QMimeData data;
  data.setUrls({url});
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return enter.isAccepted();
}

// What a user types into the "Mail account" dialog; a null text leaves the field as it was.
struct AccountAnswer {
  QString server;
  QString port;
  QString user;
  QString password;
  QString security;  // the label to pick
  bool ok = true;    // else Cancel
};

// Answers the next "Mail account" dialog as a user would, once it is shown modally; counts the
// dialogs answered, and keeps the fields as they were shown.
class AccountAnswerer : public QObject {
 public:
  explicit AccountAnswerer(AccountAnswer answer) : answer_(std::move(answer)) {
    connect(&timer_, &QTimer::timeout, this, &AccountAnswerer::Look);
    timer_.start(10);
  }
  int answered = 0;
  QMap<QString, QString> shown;  // by the field's name, before the answer

 private:
  void Look() {
    auto* dialog = qobject_cast<AccountDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    timer_.stop();
    ++answered;
    for (const char* name : {"server", "port", "user", "password"}) {
      shown[name] = dialog->findChild<QLineEdit*>(name)->text();
    }
    auto* security = dialog->findChild<QComboBox*>("security");
    shown["security"] = security->currentText();
    if (!answer_.security.isNull()) Choose(security, answer_.security);
    const QList<std::pair<const char*, QString>> typed = {{"server", answer_.server},
                                                          {"port", answer_.port},
                                                          {"user", answer_.user},
                                                          {"password", answer_.password}};
    for (const auto& [name, text] : typed) {
      if (text.isNull()) continue;
      QLineEdit* edit = dialog->findChild<QLineEdit*>(name);
      edit->clear();
      edit->insert(text);  // as typed; key clicks would take ASCII only
    }
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    buttons->button(answer_.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
  }

  AccountAnswer answer_;
  QTimer timer_;
};

// Every settings file's bytes, one after another.
QByteArray SettingsBytes(const QString& folder) {
  QByteArray bytes;
  for (const auto& [path, content] : Snapshot(folder))
    bytes += content;
  return bytes;
}

}  // namespace

class MainDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();

  void ShowsTheControlsInTemplateOrder();
  void ArrangesTheControlsAsTheTemplate();
  void SpeaksTheLanguageChosen_data();
  void SpeaksTheLanguageChosen();
  void EditsStartFromTheStoredPaths_data();
  void EditsStartFromTheStoredPaths();
  void ConvertLogsWhatTheCommandLinePrints_data();
  void ConvertLogsWhatTheCommandLinePrints();
  void ClicksDuringARunAreIgnored();
  void FileButtonsFillTheEdits_data();
  void FileButtonsFillTheEdits();
  void ExitEscapeAndCloseBoxEndTheDialog_data();
  void ExitEscapeAndCloseBoxEndTheDialog();
  void TheChoiceStartsAsStored_data();
  void TheChoiceStartsAsStored();
  void EachChoiceAsksForItsPlaceAndIsRemembered_data();
  void EachChoiceAsksForItsPlaceAndIsRemembered();
  void PutIntoThunderbirdFillsTheDefaultProfile();
  void ARunThatFailsSaysSo_data();
  void ARunThatFailsSaysSo();
  void TheBarStartsEmptyWhileTheExportIsRead();
  void AnExportWithoutMessagesLeavesTheBarEmpty();
  void DroppingAFileSetsTheExport_data();
  void DroppingAFileSetsTheExport();
  void ExitDuringARunStopsItAndLeavesNothing_data();
  void ExitDuringARunStopsItAndLeavesNothing();
  void AMailAccountRunTakesTheAccountFromItsDialog_data();
  void AMailAccountRunTakesTheAccountFromItsDialog();
  void AMailAccountStartsFromTheStoredAddress_data();
  void AMailAccountStartsFromTheStoredAddress();

 private:
  // Clicks "Convert" and waits for the run to end.
  static bool Convert(MainDialog& dialog);

  QString Path(const QString& name) const { return work_.filePath(name); }

  QTemporaryDir settings_;
  QTemporaryDir work_;
};

void MainDialogTest::initTestCase() {
  QVERIFY(settings_.isValid());
  QVERIFY(work_.isValid());
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings_.path()));
}

// Output names made from Windows-1252 folder names are not valid UTF-8, which QDir cannot remove.
void MainDialogTest::cleanupTestCase() {
  std::filesystem::remove_all(QFile::encodeName(work_.path()).toStdString());
}

void MainDialogTest::init() {
  QVERIFY(QDir(settings_.path()).removeRecursively());
  QVERIFY(QDir().mkpath(settings_.path()));
}

void MainDialogTest::ShowsTheControlsInTemplateOrder() {
  MainDialog dialog(std::make_unique<ScriptedChooser>());
  const Controls c(dialog);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Vandrel " VANDREL_VERSION));
  QVERIFY(!dialog.windowIcon().pixmap(16).isNull());
  QVERIFY(dialog.windowIcon().availableSizes().contains(QSize(256, 256)));
  QCOMPARE(c.convert->text(), QStringLiteral("Convert"));
  QCOMPARE(c.getMailbox->text(), QStringLiteral("Get Mailbox"));
  QCOMPARE(c.setOutput->text(), QStringLiteral("Set Output"));
  QCOMPARE(c.exit->text(), QStringLiteral("Exit"));
  QVERIFY(c.convert->isDefault());
  QVERIFY(c.log->isReadOnly());
  QCOMPARE(c.log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QVERIFY(c.status->isReadOnly());
  QVERIFY(!c.status->hasFrame());
  QVERIFY(c.log->toPlainText().isEmpty());
  QVERIFY(c.status->text().isEmpty());
  QVERIFY(c.progress->value() < c.progress->minimum());  // no progress before the first run

  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QCOMPARE(dialog.minimumSize(), dialog.maximumSize());  // fixed size
  QTRY_COMPARE(QApplication::focusWidget(), c.convert);
  // One entry per destination the engine lists, in its order; the first when nothing is stored.
  QStringList labels;
  for (const DestinationChoice& choice : kDestinationChoices)
    labels << QString::fromUtf8(choice.label.data(), qsizetype(choice.label.size()));
  QCOMPARE(Entries(c.destination), labels);
  QCOMPARE(c.destination->currentText(), QStringLiteral("Write mbox files"));
  // The nine in template order, and the choice after the output row's button.
  const QList<QWidget*> expected = {c.convert,     c.input, c.output, c.getMailbox, c.setOutput,
                                    c.destination, c.exit,  c.log,    c.status};
  QList<QWidget*> tabOrder = {c.convert};
  for (QWidget* w = c.convert->nextInFocusChain(); w != c.convert; w = w->nextInFocusChain()) {
    if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus)) tabOrder << w;
  }
  QCOMPARE(tabOrder, expected);
}

void MainDialogTest::ArrangesTheControlsAsTheTemplate() {
  MainDialog dialog(std::make_unique<ScriptedChooser>());
  const Controls c(dialog);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  const auto beside = [](QWidget* left, QWidget* right) {
    const QRect l = left->geometry();
    const QRect r = right->geometry();
    return l.right() < r.left() && l.top() <= r.bottom() && r.top() <= l.bottom();
  };
  QVERIFY(beside(c.input, c.getMailbox));
  QVERIFY(beside(c.output, c.setOutput));
  QVERIFY(beside(c.progress, c.convert));
  QVERIFY(beside(c.status, c.exit));
  const QList<QWidget*> topToBottom = {c.input, c.output, c.progress, c.status, c.log};
  for (qsizetype i = 1; i < topToBottom.size(); ++i) {
    QVERIFY2(topToBottom[i - 1]->geometry().bottom() < topToBottom[i]->geometry().top(),
             qPrintable(topToBottom[i]->objectName()));
  }
  QCOMPARE(c.log->geometry().left(), c.input->geometry().left());
  QCOMPARE(c.log->geometry().right(), c.getMailbox->geometry().right());
  QVERIFY(c.log->width() > 2 * c.log->height());
}

void MainDialogTest::SpeaksTheLanguageChosen_data() {
  QTest::addColumn<Language>("language");
  QTest::addColumn<QStringList>("buttons");  // Convert, Get Mailbox, Set Output, Exit
  QTest::addColumn<QStringList>("filters");  // Get Mailbox's, then Set Output's
  QTest::newRow("English") << Language::kEnglish
                           << QStringList{"Convert", "Get Mailbox", "Set Output", "Exit"}
                           << QStringList{"Mailbox Files (*.txt)", "All Files (*)",
                                          "Mailbox Files (*.mbx)", "All Files (*)"};
  QTest::newRow("German") << Language::kGerman
                          << QStringList{"Konvertieren", "Postfach wählen", "Ausgabe festlegen",
                                         "Beenden"}
                          << QStringList{"Postfachdateien (*.txt)", "Alle Dateien (*)",
                                         "Postfachdateien (*.mbx)", "Alle Dateien (*)"};
}

// Every text of the window in the language chosen, the buttons wide enough for the longest and
// still alike.
void MainDialogTest::SpeaksTheLanguageChosen() {
  QFETCH(Language, language);
  QFETCH(QStringList, buttons);
  QFETCH(QStringList, filters);
  const ScopedLanguage chosen(language);
  auto chooser = std::make_unique<ScriptedChooser>();
  ScriptedChooser* seen = chooser.get();
  MainDialog dialog(std::move(chooser));
  const Controls c(dialog);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  const QList<QPushButton*> shown = {c.convert, c.getMailbox, c.setOutput, c.exit};
  QStringList texts;
  for (QPushButton* button : shown) {
    texts << button->text();
    QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
    QCOMPARE(button->width(), c.convert->width());
  }
  QCOMPARE(texts, buttons);
  for (std::size_t i = 0; i < kDestinationChoices.size(); ++i) {
    const std::string_view english = kDestinationChoices[i].label;
    const QString entry = c.destination->itemText(int(i));
    QVERIFY2((entry == QString::fromUtf8(english.data(), qsizetype(english.size()))) ==
                 (language == Language::kEnglish),
             qPrintable(entry));
  }
  c.getMailbox->click();
  c.setOutput->click();
  QCOMPARE(seen->requests.size(), std::size_t{2});
  QCOMPARE(seen->requests[0].filters + seen->requests[1].filters, filters);
}

void MainDialogTest::EditsStartFromTheStoredPaths_data() {
  QTest::addColumn<QStringList>("stored");  // input, output; "-" for no value
  QTest::newRow("nothing stored") << QStringList{"-", "-"};
  QTest::newRow("both stored") << QStringList{"/data/export.txt", "/data/out/mail.mbx"};
  QTest::newRow("output only") << QStringList{"-", "/data/mail.mbx"};
  QTest::newRow("empty texts") << QStringList{"", ""};
  QTest::newRow("a path that does not exist") << QStringList{"/nowhere/j\u00f6rg.txt", "-"};
}

void MainDialogTest::EditsStartFromTheStoredPaths() {
  QFETCH(QStringList, stored);
  if (stored[0] != "-") Store(kInputValue, stored[0].toStdString());
  if (stored[1] != "-") Store(kOutputValue, stored[1].toStdString());
  MainDialog dialog(std::make_unique<ScriptedChooser>());
  const Controls c(dialog);
  QCOMPARE(c.input->text(), stored[0] == "-" ? QString() : stored[0]);
  QCOMPARE(c.output->text(), stored[1] == "-" ? QString() : stored[1]);
}

void MainDialogTest::ConvertLogsWhatTheCommandLinePrints_data() {
  QTest::addColumn<QString>("input");  // empty: the generated export
  QTest::addColumn<int>("reportLines");
  QTest::addColumn<int>("folders");
  QTest::newRow("the sample export") << QStringLiteral(VANDREL_SAMPLE_EXPORT) << 1 + 1 << 4;
  QTest::newRow("22 missing files") << QString() << 1 + 20 + 1 << 3;
}

void MainDialogTest::ConvertLogsWhatTheCommandLinePrints() {
  QFETCH(QString, input);
  QFETCH(int, reportLines);
  QFETCH(int, folders);
  const QString out = Path(QString::fromLatin1(QTest::currentDataTag()));
  QVERIFY(QDir().mkpath(out));
  if (input.isEmpty()) {
    input = out + "/export.txt";
    QVERIFY(test::WriteFile(input, SampleExport()));
  }

  // The command line first: the expected lines and files.
  const QString output = out + "/mail.mbx";
  QProcess cli;
  cli.start(QStringLiteral(VANDREL_CLI), {"convert", input, output});
  QVERIFY(cli.waitForFinished(kRunTimeoutMs));
  QCOMPARE(cli.exitCode(), 0);
  QStringList expected = DisplayLines(cli.readAllStandardOutput());
  const QStringList report = DisplayLines(cli.readAllStandardError());
  QCOMPARE(report.size(), reportLines);
  expected << report;
  const QString written = expected[expected.size() - reportLines - 1];
  QVERIFY(written.endsWith(QStringLiteral(" mails written.")));
  const int total = written.section(' ', 0, 0).toInt();
  const std::vector<std::filesystem::path> files = test::MboxFiles(out);
  QCOMPARE(files.size(), std::size_t(folders));
  std::vector<int> counts;
  for (const std::filesystem::path& file : files) {
    counts.push_back(test::CountMessages(test::ReadFile(file)));
    QVERIFY(std::filesystem::remove(file));
  }
  QCOMPARE(std::accumulate(counts.begin(), counts.end(), 0), total);

  MainDialog dialog(std::make_unique<ScriptedChooser>());
  const Controls c(dialog);
  dialog.show();
  c.input->setText(input);
  c.output->setText(output);
  QSignalSpy finished(&dialog, &MainDialog::RunFinished);
  QTest::mouseClick(c.convert, Qt::LeftButton);
  QVERIFY(finished.wait(kRunTimeoutMs));

  QCOMPARE(c.log->toPlainText().split('\n'), expected);
  QCOMPARE(c.progress->maximum(), total);
  QCOMPARE(c.progress->value(), total);
  QCOMPARE(c.status->text(), QStringLiteral("ready"));
  QVERIFY(test::MboxFiles(out) == files);
  for (std::size_t i = 0; i < files.size(); ++i) {
    QCOMPARE(test::CountMessages(test::ReadFile(files[i])), counts[i]);
  }
  QCOMPARE(Stored(kInputValue), std::optional<std::string>(input.toStdString()));
  QCOMPARE(Stored(kOutputValue), std::optional<std::string>(output.toStdString()));

  // A second run appends below the first, and the box follows the last line.
  QTest::keyClick(&dialog, Qt::Key_Return);  // Enter is "Convert"
  QVERIFY(finished.wait(kRunTimeoutMs));
  QCOMPARE(c.log->toPlainText().split('\n'), expected + expected);
  QScrollBar* bar = c.log->verticalScrollBar();
  QVERIFY(bar->maximum() > 0);
  QCOMPARE(bar->value(), bar->maximum());
}

void MainDialogTest::ClicksDuringARunAreIgnored() {
  const QString input = Path("held.txt");
  test::HeldExport held(input);
  QVERIFY(held.IsHeld());
  const QString output = Path("held/mail.mbx");
  QVERIFY(QDir().mkpath(Path("held")));
  auto chooser = std::make_unique<ScriptedChooser>();
  ScriptedChooser* chooserSeen = chooser.get();
  chooser->answers = {QStringLiteral("/chosen/export.txt"), QStringLiteral("/chosen/mail.mbx")};
  MainDialog dialog(std::move(chooser));
  const Controls c(dialog);
  dialog.show();
  c.input->setText(input);
  c.output->setText(output);
  QSignalSpy finished(&dialog, &MainDialog::RunFinished);
  c.convert->click();
  QVERIFY(dialog.IsConverting());

  c.input->setText(Path("other.txt"));
  c.output->setText(Path("other.mbx"));
  c.convert->click();
  c.getMailbox->click();
  c.setOutput->click();
  QVERIFY(chooserSeen->requests.empty());
  QCOMPARE(Stored(kInputValue), std::optional<std::string>(input.toStdString()));
  QCOMPARE(Stored(kOutputValue), std::optional<std::string>(output.toStdString()));
  for (QWidget* w : std::initializer_list<QWidget*>{c.convert, c.input, c.output, c.getMailbox,
                                                    c.setOutput, c.exit}) {
    QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));  // nothing greyed out
  }
  QVERIFY(!c.input->isReadOnly() && !c.output->isReadOnly());

  QVERIFY(held.Release(test::Message("Inbox", "one") + test::Message("Inbox", "two")));
  QVERIFY(finished.wait(kRunTimeoutMs));
  QCOMPARE(finished.size(), 1);
  QCOMPARE(c.log->toPlainText().count(QStringLiteral("loading input file")), 1);
  QCOMPARE(test::CountMessages(test::ReadFile(Path("held/mailInbox.mbx"))), 2);
  QVERIFY(!QFile::exists(Path("otherInbox.mbx")));

  // Idle again: the buttons work.
  c.getMailbox->click();
  QCOMPARE(chooserSeen->requests.size(), std::size_t{1});
  QCOMPARE(c.input->text(), QStringLiteral("/chosen/export.txt"));
}

void MainDialogTest::FileButtonsFillTheEdits_data() {
  QTest::addColumn<bool>("output");
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("answer");  // "-" for Cancel
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("after");
  QTest::newRow("mailbox chosen") << false << "/home/ann/in/old.txt"
                                  << "/home/ann/x.txt"
                                  << "/home/ann/in"
                                  << "/home/ann/x.txt";
  QTest::newRow("mailbox cancelled") << false << "C:\\in\\export.txt"
                                     << "-"
                                     << "C:\\in"
                                     << "C:\\in\\export.txt";
  QTest::newRow("mailbox from a bare name") << false << "export.txt"
                                            << "/a/b.txt"
                                            << ""
                                            << "/a/b.txt";
  QTest::newRow("output chosen") << true << "/home/ann/out/mail.mbx"
                                 << "/tmp/n\u00e9.mbx"
                                 << "/home/ann/out"
                                 << "/tmp/n\u00e9.mbx";
  QTest::newRow("output cancelled") << true << ""
                                    << "-"
                                    << ""
                                    << "";
}

void MainDialogTest::FileButtonsFillTheEdits() {
  QFETCH(bool, output);
  QFETCH(QString, before);
  QFETCH(QString, answer);
  QFETCH(QString, folder);
  QFETCH(QString, after);
  auto chooser = std::make_unique<ScriptedChooser>();
  ScriptedChooser* seen = chooser.get();
  chooser->answers = {answer == "-" ? QString() : answer};
  MainDialog dialog(std::move(chooser));
  const Controls c(dialog);
  QLineEdit* edit = output ? c.output : c.input;
  QLineEdit* other = output ? c.input : c.output;
  edit->setText(before);
  other->setText(QStringLiteral("untouched"));
  (output ? c.setOutput : c.getMailbox)->click();

  QCOMPARE(seen->requests.size(), std::size_t{1});
  const FileRequest& request = seen->requests[0];
  QCOMPARE(request.mode, output ? FileRequest::Mode::Save : FileRequest::Mode::Open);
  QCOMPARE(request.folder, folder);
  QCOMPARE(request.defaultSuffix, output ? QStringLiteral("mbx") : QStringLiteral("txt"));
  QCOMPARE(request.filters.front(), output ? QStringLiteral("Mailbox Files (*.mbx)")
                                           : QStringLiteral("Mailbox Files (*.txt)"));
  QCOMPARE(edit->text(), after);
  QCOMPARE(other->text(), QStringLiteral("untouched"));
}

void MainDialogTest::ExitEscapeAndCloseBoxEndTheDialog_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("Exit") << "exit";
  QTest::newRow("Escape") << "escape";
  QTest::newRow("close box") << "close";
}

void MainDialogTest::ExitEscapeAndCloseBoxEndTheDialog() {
  QFETCH(QString, how);
  Store(kInputValue, "/stored/export.txt");
  MainDialog dialog(std::make_unique<ScriptedChooser>());
  const Controls c(dialog);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  c.input->setText(QStringLiteral("/typed/export.txt"));
  if (how == "exit") c.exit->click();
  if (how == "escape") QTest::keyClick(&dialog, Qt::Key_Escape);
  if (how == "close") dialog.close();
  QVERIFY(!dialog.isVisible());
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
  QCOMPARE(Stored(kInputValue), std::optional<std::string>("/stored/export.txt"));
  QCOMPARE(Stored(kOutputValue), std::nullopt);  // exit stores nothing
}

void MainDialogTest::TheChoiceStartsAsStored_data() {
  QTest::addColumn<QString>("destination");  // "-": no value
  QTest::addColumn<QString>("number");       // MRU_OutputToThunderbird as older versions left it
  QTest::addColumn<QString>("shown");
  QTest::addColumn<bool>("outputEnabled");
  QTest::newRow("nothing stored") << "-"
                                  << "-"
                                  << "Write mbox files" << true;
  QTest::newRow("older version, into Thunderbird") << "-"
                                                   << "1"
                                                   << "Put into Thunderbird" << false;
  QTest::newRow("older version, mbox files") << "-"
                                             << "0"
                                             << "Write mbox files" << true;
  QTest::newRow("Thunderbird") << "thunderbird"
                               << "0"
                               << "Put into Thunderbird" << false;
  QTest::newRow("Maildir beside an old number") << "maildir"
                                                << "1"
                                                << "Put into a Maildir" << true;
  QTest::newRow("a key this version does not know") << "pop3"
                                                    << "1"
                                                    << "Write mbox files" << true;
}

// The output edit and its button are greyed out while the choice needs no place, and come back
// with a choice that needs one.
void MainDialogTest::TheChoiceStartsAsStored() {
  QFETCH(QString, destination);
  QFETCH(QString, number);
  QFETCH(QString, shown);
  QFETCH(bool, outputEnabled);
  if (destination != "-") Store(kDestinationValue, destination.toStdString());
  if (number != "-") {
    RegistryStore().WriteValue(RegistryRoot::LocalMachine, kKey, "REG_DWORD", kThunderbirdValue,
                               number.toStdString());
  }
  MainDialog dialog(std::make_unique<ScriptedChooser>());
  const Controls c(dialog);
  QCOMPARE(c.destination->currentText(), shown);
  QCOMPARE(c.output->isEnabled(), outputEnabled);
  QCOMPARE(c.setOutput->isEnabled(), outputEnabled);
  Choose(c.destination, outputEnabled ? "Put into Thunderbird" : "Put into a Maildir");
  QCOMPARE(c.output->isEnabled(), !outputEnabled);
  QCOMPARE(c.setOutput->isEnabled(), !outputEnabled);
}

void MainDialogTest::EachChoiceAsksForItsPlaceAndIsRemembered_data() {
  QTest::addColumn<QString>("label");
  QTest::addColumn<int>("asks");  // a FileRequest::Mode, or -1: the button is greyed out
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("number");  // what older versions read
  QTest::newRow("mbox files") << "Write mbox files" << int(FileRequest::Mode::Save) << "mbox"
                              << "00000000";
  QTest::newRow("Thunderbird") << "Put into Thunderbird" << -1 << "thunderbird"
                               << "00000001";
  QTest::newRow("Maildir") << "Put into a Maildir" << int(FileRequest::Mode::Folder) << "maildir"
                           << "00000000";
}

// "Set Output" asks for a file or a folder, as the choice needs; "Convert" stores the choice, and
// the next start shows it again.
void MainDialogTest::EachChoiceAsksForItsPlaceAndIsRemembered() {
  QFETCH(QString, label);
  QFETCH(int, asks);
  QFETCH(QString, key);
  QFETCH(QString, number);
  const QString typed = Path("typed/mail.mbx");
  const QString chosen = Path("chosen");
  auto chooser = std::make_unique<ScriptedChooser>();
  ScriptedChooser* seen = chooser.get();
  chooser->answers = {chosen};
  MainDialog dialog(std::move(chooser));
  const Controls c(dialog);
  c.input->setText(Path("absent.txt"));  // the run fails at once
  c.output->setText(typed);
  Choose(c.destination, label);
  c.setOutput->click();
  if (asks < 0) {
    QVERIFY(seen->requests.empty());
    QCOMPARE(c.output->text(), typed);
  } else {
    QCOMPARE(seen->requests.size(), std::size_t{1});
    QCOMPARE(int(seen->requests[0].mode), asks);
    // A folder is chosen starting at the one typed; a file in the folder of the file typed.
    QCOMPARE(seen->requests[0].folder,
             asks == int(FileRequest::Mode::Folder) ? typed : Path("typed"));
    QCOMPARE(c.output->text(), chosen);
  }
  QVERIFY(Convert(dialog));
  QCOMPARE(Stored(kDestinationValue), std::optional(key.toStdString()));
  QCOMPARE(Stored(kThunderbirdValue), std::optional(number.toStdString()));
  QCOMPARE(Stored(kOutputValue), std::optional(c.output->text().toStdString()));

  MainDialog next(std::make_unique<ScriptedChooser>());
  const Controls shown(next);
  QCOMPARE(shown.destination->currentText(), label);
  QCOMPARE(shown.output->text(), c.output->text());
  QCOMPARE(shown.setOutput->isEnabled(), asks >= 0);
}

// The box sends the folders into the profile Thunderbird opens by default, found below HOME.
void MainDialogTest::PutIntoThunderbirdFillsTheDefaultProfile() {
  const QString home = Path("home");
  const QString profile = MakeDefaultProfile(home);
  const QString input = Path("tb-export.txt");
  QVERIFY(
      test::WriteFile(input, test::Message("Inbox", "one") + test::Message("Sent Items", "two")));
  const TemporaryHome temporaryHome(home);

  MainDialog dialog(std::make_unique<ScriptedChooser>());
  const Controls c(dialog);
  dialog.show();
  c.input->setText(input);
  c.output->setText(QStringLiteral("/not/used/mail.mbx"));
  Choose(c.destination, "Put into Thunderbird");
  QSignalSpy finished(&dialog, &MainDialog::RunFinished);
  QTest::mouseClick(c.convert, Qt::LeftButton);
  QVERIFY(finished.wait(kRunTimeoutMs));

  const QString folders = profile + "/Mail/Local Folders/Calypso.sbd/";
  QCOMPARE(test::CountMessages(test::ReadFile(folders + "Inbox")), 1);
  QCOMPARE(test::CountMessages(test::ReadFile(folders + "Sent Items")), 1);
  QVERIFY(c.log->toPlainText().contains(QStringLiteral("converting to output file: ") + profile +
                                        "/Mail/Local Folders/Calypso\n"));
  QCOMPARE(c.status->text(), QStringLiteral("ready"));
  QCOMPARE(Stored(kDestinationValue), std::optional<std::string>("thunderbird"));
  QCOMPARE(Stored(kThunderbirdValue), std::optional<std::string>("00000001"));
}

bool MainDialogTest::Convert(MainDialog& dialog) {
  QSignalSpy finished(&dialog, &MainDialog::RunFinished);
  QTest::mouseClick(Controls(dialog).convert, Qt::LeftButton);
  return finished.wait(kRunTimeoutMs);
}

void MainDialogTest::ARunThatFailsSaysSo_data() {
  QTest::addColumn<QString>("output");  // "thunderbird": the default profile, in use
  QTest::addColumn<QString>("error");
  QTest::newRow("output folder missing")
      << Path("nowhere/mail.mbx")
      << "Error: " + Path("nowhere/mail.mbx") + QStringLiteral(" contains an invalid path.");
  QTest::newRow("output folder missing, folder form")
      << Path("nowhere/")
      << "Error: " + Path("nowhere/") + QStringLiteral(" contains an invalid path.");
  // Not even root may make files in /sys.
  QTest::newRow("output folder not writable")
      << "/sys/mail.mbx" << QStringLiteral("Error: Access to /sys/mail.mbx was denied.");
  QTest::newRow("Thunderbird holds the profile")
      << "thunderbird"
      << "Error: Thunderbird is running with the profile " + Path("home-in-use") +
             "/.thunderbird/abc.default; close Thunderbird, then convert again.";
}

// After a good run with a missing file, a run that fails at once: the status says it failed,
// the bar is empty again, and the log holds the error alone, not the last run's missing files.
void MainDialogTest::ARunThatFailsSaysSo() {
  QFETCH(QString, output);
  QFETCH(QString, error);
  const QString home = Path("home-in-use");
  const QString profile = MakeDefaultProfile(home);
  // Thunderbird's older lock: a link naming a live process, this one.
  QFile::remove(profile + "/lock");
  QVERIFY(QFile::link("127.0.0.1:+" + QString::number(QCoreApplication::applicationPid()),
                      profile + "/lock"));
  const TemporaryHome temporaryHome(home);
  const QString input = Path("fails.txt");
  QVERIFY(test::WriteFile(input,
                          test::Message("Inbox", "one", "X-Attachment: \"C:\\gone.doc\"; 1\r\n") +
                              test::Message("Inbox", "two")));
  QVERIFY(QDir().mkpath(Path("good")));

  MainDialog dialog(std::make_unique<ScriptedChooser>());
  const Controls c(dialog);
  c.input->setText(input);
  c.output->setText(Path("good/mail.mbx"));
  Choose(c.destination, "Write mbox files");
  QVERIFY(Convert(dialog));
  QCOMPARE(c.status->text(), QStringLiteral("ready"));
  QCOMPARE(c.progress->value(), 2);
  QVERIFY(c.log->toPlainText().endsWith(QStringLiteral("  C:\\gone.doc (Inbox, one)")));
  const QStringList before = c.log->toPlainText().split('\n');

  if (output == "thunderbird") {
    Choose(c.destination, "Put into Thunderbird");
  } else {
    c.output->setText(output);
  }
  QVERIFY(Convert(dialog));
  QCOMPARE(c.log->toPlainText().split('\n').mid(before.size()), QStringList{error});
  QCOMPARE(c.status->text(), QStringLiteral("failed: see the log"));
  QCOMPARE(c.progress->value(), 0);
  QVERIFY(!QFile::exists(Path("nowhere")));
  QVERIFY(QDir(profile + "/Mail/Local Folders")
              .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
              .isEmpty());
}

void MainDialogTest::TheBarStartsEmptyWhileTheExportIsRead() {
  const QString input = Path("three.txt");
  const QByteArray exported =
      test::Message("Inbox", "1") + test::Message("Sent", "2") + test::Message("Inbox", "3");
  QVERIFY(test::WriteFile(input, exported));
  QVERIFY(QDir().mkpath(Path("bar")));
  MainDialog dialog(std::make_unique<ScriptedChooser>());
  const Controls c(dialog);
  c.input->setText(input);
  c.output->setText(Path("bar/"));
  QVERIFY(Convert(dialog));
  QCOMPARE(c.progress->maximum(), 3);
  QCOMPARE(c.progress->value(), 3);

  const QString heldInput = Path("three-held.txt");
  test::HeldExport held(heldInput);
  QVERIFY(held.IsHeld());
  c.input->setText(heldInput);
  QSignalSpy finished(&dialog, &MainDialog::RunFinished);
  c.convert->click();
  // The worker waits for the export, so this is what the window shows while it is read.
  QTRY_COMPARE_WITH_TIMEOUT(c.progress->value(), 0, kRunTimeoutMs);
  QTRY_COMPARE_WITH_TIMEOUT(c.status->text(), QString(), kRunTimeoutMs);
  QVERIFY(held.Release(exported));
  QVERIFY(finished.wait(kRunTimeoutMs));
  QCOMPARE(c.status->text(), QStringLiteral("ready"));
  QCOMPARE(c.progress->value(), 3);
}

void MainDialogTest::AnExportWithoutMessagesLeavesTheBarEmpty() {
  const QString input = Path("empty.txt");
  QVERIFY(test::WriteFile(input, ""));
  MainDialog dialog(std::make_unique<ScriptedChooser>());
  const Controls c(dialog);
  c.input->setText(input);
  c.output->setText(Path("empty.mbx"));
  QVERIFY(Convert(dialog));
  QCOMPARE(c.status->text(), QStringLiteral("ready"));
  QVERIFY(c.log->toPlainText().endsWith(QStringLiteral("\n0 mails written.")));
  QVERIFY(c.progress->maximum() > c.progress->minimum());  // not a busy indicator
  QCOMPARE(c.progress->value(), 0);
}

void MainDialogTest::DroppingAFileSetsTheExport_data() {
  QTest::addColumn<QString>("onto");  // objectName of the control, empty for the window
  QTest::addColumn<QString>("url");
  QTest::addColumn<bool>("duringRun");
  QTest::addColumn<bool>("taken");
  QTest::newRow("onto the window") << ""
                                   << "/home/ann/export.txt" << false << true;
  QTest::newRow("onto the input edit") << "input"
                                       << "/home/ann/export.txt" << false << true;
  QTest::newRow("onto the output edit") << "output"
                                        << "/home/ann/export.txt" << false << true;
  QTest::newRow("onto the log") << "log"
                                << "/home/ann/j\u00f6rg.txt" << false << true;
  QTest::newRow("an address that is no file") << "input"
                                              << "https://example.org/x.txt" << false << false;
  QTest::newRow("during a run") << ""
                                << "/home/ann/export.txt" << true << false;
}

void MainDialogTest::DroppingAFileSetsTheExport() {
  QFETCH(QString, onto);
  QFETCH(QString, url);
  QFETCH(bool, duringRun);
  QFETCH(bool, taken);
  const QString heldInput = Path("drop-held.txt");
  std::optional<test::HeldExport> held;
  MainDialog dialog(std::make_unique<ScriptedChooser>());
  const Controls c(dialog);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  c.input->setText(QStringLiteral("/before/export.txt"));
  c.output->setText(Path("drop.mbx"));
  QSignalSpy finished(&dialog, &MainDialog::RunFinished);
  if (duringRun) {
    held.emplace(heldInput);
    c.input->setText(heldInput);
    c.convert->click();
    QVERIFY(dialog.IsConverting());
  }
  const QString before = c.input->text();
  QWidget* target =
      onto.isEmpty() ? static_cast<QWidget*>(&dialog) : dialog.findChild<QWidget*>(onto);
  QVERIFY(target != nullptr);
  const QUrl dropped = url.startsWith('/') ? QUrl::fromLocalFile(url) : QUrl(url);
  QCOMPARE(DropFile(target, dropped), taken);
  QCOMPARE(c.input->text(), taken ? url : before);
  QCOMPARE(c.output->text(), Path("drop.mbx"));
  if (duringRun) {
    QVERIFY(held->Release(test::Message("Inbox", "one")));
    QVERIFY(finished.wait(kRunTimeoutMs));
  }
}

void MainDialogTest::ExitDuringARunStopsItAndLeavesNothing_data() {
  QTest::addColumn<QString>("destination");
  QTest::newRow("mbox files") << "Write mbox files";
  QTest::newRow("Thunderbird profile") << "Put into Thunderbird";
}

// "Exit" asks the run to stop and waits, handling events, until the run has cleaned up; only
// then does the window close. Nothing the run began stays.
void MainDialogTest::ExitDuringARunStopsItAndLeavesNothing() {
  QFETCH(QString, destination);
  const QString home = Path("home-exit");
  const QString profile = MakeDefaultProfile(home);
  const TemporaryHome temporaryHome(home);
  const QString out = Path("exit-out");
  QVERIFY(QDir().mkpath(out));
  const auto before = Snapshot(profile);
  const QString input = Path("exit-held.txt");
  test::HeldExport held(input);
  QVERIFY(held.IsHeld());
  MainDialog dialog(std::make_unique<ScriptedChooser>());
  const Controls c(dialog);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  c.input->setText(input);
  c.output->setText(out + "/");
  Choose(c.destination, destination);
  c.convert->click();
  QVERIFY(dialog.IsConverting());
  // The export arrives only once the window waits for the run to stop: the run is asked to stop
  // before it could have finished.
  QTimer::singleShot(
      0, [&] { held.Release(test::Message("Inbox", "1") + test::Message("Sent", "2")); });
  c.exit->click();
  QVERIFY(!dialog.IsConverting());
  QVERIFY(!dialog.isVisible());
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
  QVERIFY2(c.log->toPlainText().endsWith(QStringLiteral("Error: conversion stopped.")),
           qPrintable(c.log->toPlainText()));
  QCOMPARE(c.status->text(), QStringLiteral("failed: see the log"));
  QVERIFY(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  QVERIFY(Snapshot(profile) == before);
}

void MainDialogTest::AMailAccountRunTakesTheAccountFromItsDialog_data() {
  QTest::addColumn<bool>("setOutputFirst");  // else "Convert" asks
  QTest::addColumn<QString>("security");
  QTest::addColumn<QString>("port");  // null: as the security leaves it
  QTest::addColumn<QString>("address");
  QTest::newRow("Set Output, then Convert")
      << true << "SSL/TLS" << QString() << "imaps://me%40example.org@mail.example.org/Calypso";
  QTest::newRow("Convert asks") << false << "SSL/TLS" << QString()
                                << "imaps://me%40example.org@mail.example.org/Calypso";
  QTest::newRow("STARTTLS takes its port")
      << false << "STARTTLS" << QString() << "imap://me%40example.org@mail.example.org/Calypso";
  QTest::newRow("a port of its own") << true << "STARTTLS"
                                     << "1143"
                                     << "imap://me%40example.org@mail.example.org:1143/Calypso";
}

// The account's dialog fills the run's place with the address and its access with the password,
// which is shown nowhere and stored nowhere.
void MainDialogTest::AMailAccountRunTakesTheAccountFromItsDialog() {
  QFETCH(bool, setOutputFirst);
  QFETCH(QString, security);
  QFETCH(QString, port);
  QFETCH(QString, address);
  const QString password = QStringLiteral("pa55-w\u00f6rd-9c1e");
  const QString input = Path("account-export.txt");
  QVERIFY(test::WriteFile(input, test::Message("Inbox", "one")));
  MainDialog dialog(std::make_unique<ScriptedChooser>());
  const Controls c(dialog);
  dialog.show();
  c.input->setText(input);
  c.output->setText(Path("account/mail.mbx"));
  Choose(c.destination, "Put into a mail account");
  QVERIFY(c.output->text().isEmpty());  // no account yet
  QVERIFY(c.output->isReadOnly());
  QVERIFY(c.setOutput->isEnabled());
  std::vector<ConversionRequest> requests;
  connect(&dialog, &MainDialog::RunRequested,
          [&requests](const ConversionRequest& request) { requests.push_back(request); });

  AccountAnswerer answerer({"mail.example.org", port, "me@example.org", password, security, true});
  if (setOutputFirst) {
    c.setOutput->click();
    QCOMPARE(answerer.answered, 1);
    QCOMPARE(c.output->text(), address);
    QVERIFY(requests.empty());
  }
  QVERIFY(Convert(dialog));
  QCOMPARE(answerer.answered, 1);  // asked once: the password is there for the run
  QCOMPARE(answerer.shown["security"], QStringLiteral("SSL/TLS"));
  QCOMPARE(answerer.shown["port"], QStringLiteral("993"));
  QCOMPARE(c.output->text(), address);
  QCOMPARE(requests.size(), std::size_t{1});
  const ConversionRequest& request = requests[0];
  QCOMPARE(request.inputPath, input.toStdString());
  QVERIFY(request.output.kind == DestinationKind::kImap);
  QCOMPARE(request.output.place, address.toStdString());
  QCOMPARE(request.access.password, password.toStdString());
  QCOMPARE(request.access.journalFolder, (settings_.path() + "/vandrel/accounts").toStdString());
  QVERIFY(request.access.token.empty());

  QCOMPARE(Stored(kDestinationValue), std::optional<std::string>("imap"));
  QCOMPARE(Stored(kOutputValue), std::optional(address.toStdString()));
  QVERIFY(!SettingsBytes(settings_.path()).isEmpty());
  QVERIFY(!SettingsBytes(settings_.path()).contains(password.toUtf8()));
  QVERIFY(!c.log->toPlainText().contains(password));
  QVERIFY(!c.output->text().contains(password));
  QVERIFY(!QFile::exists(Path("account")));

  // A second run in the same window asks no more; the path comes back with a file choice.
  QVERIFY(Convert(dialog));
  QCOMPARE(answerer.answered, 1);
  QCOMPARE(requests.size(), std::size_t{2});
  QCOMPARE(requests[1].access.password, password.toStdString());
  Choose(c.destination, "Write mbox files");
  QCOMPARE(c.output->text(), Path("account/mail.mbx"));
  QVERIFY(!c.output->isReadOnly());
}

void MainDialogTest::AMailAccountStartsFromTheStoredAddress_data() {
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QStringList>("fields");  // server, port, user, password, security
  QTest::newRow("an address") << "imap://ann@mail.example.org:1143/Old"
                              << "imap://ann@mail.example.org:1143/Old"
                              << QStringList{"mail.example.org", "1143", "ann", "", "STARTTLS"};
  QTest::newRow("a path left by another choice") << "/home/ann/mail.mbx"
                                                 << "" << QStringList{"", "993", "", "", "SSL/TLS"};
  QTest::newRow("an address with a password") << "imaps://ann:secret@mail.example.org"
                                              << "" << QStringList{"", "993", "", "", "SSL/TLS"};
}

// The account comes back from the stored address, the password never: the run asks for it, and
// a Cancel starts nothing and stores nothing.
void MainDialogTest::AMailAccountStartsFromTheStoredAddress() {
  QFETCH(QString, stored);
  QFETCH(QString, shown);
  QFETCH(QStringList, fields);
  Store(kDestinationValue, "imap");
  Store(kOutputValue, stored.toStdString());
  Store(kInputValue, "/stored/export.txt");
  MainDialog dialog(std::make_unique<ScriptedChooser>());
  const Controls c(dialog);
  dialog.show();
  QCOMPARE(c.destination->currentText(), QStringLiteral("Put into a mail account"));
  QCOMPARE(c.output->text(), shown);
  bool requested = false;
  connect(&dialog, &MainDialog::RunRequested, [&requested] { requested = true; });

  AccountAnswerer answerer({{}, {}, {}, {}, {}, false});
  c.convert->click();
  QCOMPARE(answerer.answered, 1);
  QCOMPARE(QStringList({answerer.shown["server"], answerer.shown["port"], answerer.shown["user"],
                        answerer.shown["password"], answerer.shown["security"]}),
           fields);
  QVERIFY(!requested);
  QVERIFY(!dialog.IsConverting());
  QCOMPARE(Stored(kOutputValue), std::optional(stored.toStdString()));
  QCOMPARE(c.output->text(), shown);
}

}  // namespace vandrel

QTEST_MAIN(vandrel::MainDialogTest)
#include "main_dialog_test.moc"
