// The program's settings and maintenance windows under the offscreen platform, driven
// through their widgets, with the files checked afterwards: the settings window (closing
// unsaved leaves SOption.ini byte for byte, "Только ошибки" unticks QRB, passwords only in the
// keyring), the user information, the EDI converter, "Положение соревнований", the contest
// exchange through an archive, and the rank window's "Расчет" tab. With QLM_SCREENSHOT_DIR
// set, each window is photographed there.

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "app/secret_store.h"
#include "app/settings.h"
#include "awards/ranks.h"
#include "contest/contest_list.h"
#include "contest/rules_document.h"
#include "core/files.h"
#include "core/ini.h"
#include "gui/dialogs/dialog_commands.h"
#include "gui/dialogs/edi_converter_dialog.h"
#include "gui/dialogs/maintenance_dialog.h"
#include "gui/dialogs/program_settings_dialog.h"
#include "gui/dialogs/report_viewer.h"
#include "gui/dialogs/user_info_dialog.h"
#include "gui/main_window/journal_view.h"
#include "gui/main_window/load_page.h"
#include "gui/main_window/main_window.h"
#include "gui/models/table_model.h"
#include "gui/run/window_prompter.h"
#include "gui/windows/award_windows.h"
#include "gui/windows/rank_window.h"
#include "output/judging_document.h"
#include "workflow/program_folder.h"

#include "gui_test_support.h"

using namespace quillmar;
using gui::MainWindow;
namespace fs = std::filesystem;

namespace {

using gui::test::OpenContest;
using gui::test::WaitStage;
using gui::test::Snap;

using quillmar::gui::test::ReadAll;

void WriteAll(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// Every file under a folder with its bytes: a whole program folder compared at once.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = ReadAll(entry.path());
  }
  return files;
}

// Answers as the judge would: folders and files from queues, questions with `yes`, and keeps
// every message.
class Answers : public gui::Answerer {
 public:
  void Message(const std::string& title, const std::string& text, core::MessageIcon) override {
    messages.push_back(title + ": " + text);
  }
  bool Ask(const std::string& title, const std::string& text) override {
    messages.push_back(title + "? " + text);
    return yes;
  }
  std::optional<fs::path> ChooseFolder(const std::string&) override { return Next(folders); }
  std::optional<fs::path> ChooseFile(const std::string&, const std::string&) override {
    return Next(files);
  }
  bool Told(const std::string& part) const {
    for (const std::string& m : messages) {
      if (m.find(part) != std::string::npos) return true;
    }
    return false;
  }

  std::vector<std::string> messages;
  std::deque<fs::path> folders;
  std::deque<fs::path> files;
  bool yes = false;

 private:
  static std::optional<fs::path> Next(std::deque<fs::path>& queue) {
    if (queue.empty()) return std::nullopt;
    fs::path p = queue.front();
    queue.pop_front();
    return p;
  }
};

nlohmann::ordered_json Comparable(nlohmann::ordered_json doc) {
  static const std::regex duration(R"(^\*\*\* Время операции.*)");
  for (auto& line : doc["journal"]) {
    std::string text = line.get<std::string>();
    if (std::regex_match(text, duration)) line = "*** Время операции";
  }
  return doc;
}

// SOption.ini as an older version left it: the call book's password scrambled in the file.
std::string OldSettingsFile(const std::string& password) {
  std::string scrambled;
  for (char c : password) scrambled += static_cast<char>(c ^ app::kDefaultPasswordScramble);
  return "[Nastr_Ob]\r\nUBN_ALLorError=1\r\nUBN_ALLorErrorQRB=1\r\nVariant_UBN_L=1\r\n"
         "[SG]\r\nwc0=150\r\n[Online_CallBook]\r\nLogin=ua3abc\r\n" +
         (password.empty() ? std::string() : "Pass=" + scrambled + "\r\n") +
         "Address=https://cb.example/xml\r\n";
}

}  // namespace

class ProgramDialogsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  fs::path hf_home_;
  fs::path vhf_home_;

  fs::path Dir(const std::string& name) {
    fs::path p = fs::path(dir_.path().toStdString()) / name;
    fs::create_directories(p);
    return p;
  }

  std::unique_ptr<MainWindow> Window(const fs::path& home, std::shared_ptr<Answers>* answers) {
    auto window = std::make_unique<MainWindow>(home);
    auto a = std::make_shared<Answers>();
    window->runner().prompter().SetAnswerer(a);
    *answers = a;
    gui::DialogCommands::Of(*window)->SetSecretStore(std::make_unique<app::MemorySecretStore>());
    return window;
  }

  template <typename Window, typename Signal>
  static bool Click(Window& window, QAbstractButton* button, Signal done) {
    QSignalSpy spy(&window, done);
    if (!button->isEnabled()) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return spy.count() > 0 || spy.wait(300000);
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    hf_home_ = fs::path(dir_.path().toStdString()) / "hf-home";
    vhf_home_ = fs::path(dir_.path().toStdString()) / "vhf-home";
    QVERIFY(gui::test::PrepareDemo(hf_home_, false));
    QVERIFY(gui::test::PrepareDemo(vhf_home_, true));
  }

  // Values typed and then dropped by closing leave the file byte for byte, and the window
  // shows the file again when opened next.
  void settingsClosedUnsavedChangeNothing() {
    const fs::path home = Dir("settings-unsaved");
    const std::string before = OldSettingsFile("");  // no password: nothing to move
    WriteAll(home / "SOption.ini", before);
    app::MemorySecretStore store;
    store.Set(app::kCallbookPasswordKey, "kept");
    gui::WindowPrompter prompter;
    auto answers = std::make_shared<Answers>();
    prompter.SetAnswerer(answers);
    gui::ProgramSettingsDialog dialog(home, store, prompter);
    dialog.show();
    QCOMPARE(dialog.ubn_output()->currentText(), QString("Все QSO"));
    QVERIFY(dialog.qrb_box()->isChecked());
    QCOMPARE(dialog.password_edit()->text(), QString("kept"));
    QCOMPARE(dialog.password_edit()->echoMode(), QLineEdit::Password);

    dialog.ubn_output()->setCurrentIndex(0);
    dialog.manual_box()->setChecked(true);
    dialog.send_ssl_box()->setChecked(false);
    dialog.login_edit()->setText("rw1abc");
    dialog.password_edit()->setText("typed");
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(ReadAll(home / "SOption.ini"), before);
    QCOMPARE(*store.Get(app::kCallbookPasswordKey), std::string("kept"));
    QCOMPARE(dialog.ubn_output()->currentIndex(), 1);  // the file again
    QVERIFY(!dialog.manual_box()->isChecked());
    QCOMPARE(dialog.login_edit()->text(), QString("ua3abc"));
    QCOMPARE(dialog.password_edit()->text(), QString("kept"));
    QVERIFY(answers->messages.empty());
  }

  // "Только ошибки" unticks QRB at once; SSL switches the port; a value that cannot be right
  // is refused naming its field and nothing is written; saving writes every key, the
  // password only into the keyring, and hands the record to the program.
  void settingsSavedThroughTheWidgets() {
    const fs::path home = Dir("settings-saved");
    WriteAll(home / "SOption.ini", OldSettingsFile(""));
    app::MemorySecretStore store;
    gui::WindowPrompter prompter;
    auto answers = std::make_shared<Answers>();
    prompter.SetAnswerer(answers);
    gui::ProgramSettingsDialog dialog(home, store, prompter);
    std::optional<app::ProgramSettings> applied;
    dialog.SetApply([] { return std::string(); },
                    [&](const app::ProgramSettings& s) { applied = s; });
    dialog.show();
    dialog.tabs()->setCurrentIndex(0);
    Snap(dialog, "settings-general");

    QVERIFY(dialog.qrb_box()->isChecked());
    dialog.ubn_output()->setCurrentIndex(0);  // "Только ошибки"
    QCOMPARE(dialog.ubn_output()->currentText(), QString("Только ошибки"));
    QVERIFY(!dialog.qrb_box()->isChecked());
    dialog.qrb_box()->setChecked(true);  // may be ticked again by hand
    dialog.ubn_output()->setCurrentIndex(1);
    QVERIFY(dialog.qrb_box()->isChecked());
    dialog.ubn_output()->setCurrentIndex(0);
    QVERIFY(!dialog.qrb_box()->isChecked());

    dialog.tabs()->setCurrentIndex(1);
    // Clicked on its box: the check box is as wide as its form row.
    QTest::mouseClick(dialog.send_ssl_box(), Qt::LeftButton, {},
                      QPoint(6, dialog.send_ssl_box()->height() / 2));
    QVERIFY(!dialog.send_ssl_box()->isChecked());
    QCOMPARE(dialog.send_port()->value(), 25);
    QTest::mouseClick(dialog.rec_ssl_box(), Qt::LeftButton, {},
                      QPoint(6, dialog.rec_ssl_box()->height() / 2));
    QCOMPARE(dialog.rec_port()->value(), 110);
    // A port field takes digits only.
    dialog.send_port()->selectAll();
    QTest::keyClicks(dialog.send_port(), "2x5");
    QCOMPARE(dialog.send_port()->value(), 25);
    // An extension takes no dot.
    dialog.extension(2)->clear();
    QTest::keyClicks(dialog.extension(2), ".ed.i");
    QCOMPARE(dialog.extension(2)->text(), QString("edi"));

    const std::string before = ReadAll(home / "SOption.ini");
    dialog.address_edit()->setText("ftp://cb.example/xml");
    dialog.password_edit()->setText("n3w-pass");
    QTest::mouseClick(dialog.save_button(), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QVERIFY(answers->Told("Адрес:"));
    QCOMPARE(ReadAll(home / "SOption.ini"), before);
    QVERIFY(!store.Get(app::kCallbookPasswordKey));
    QVERIFY(!applied);

    dialog.mask_box()->setChecked(true);
    dialog.mask_edit()->setText("CALL_yyyy_MM_dd");
    dialog.address_edit()->setText("https://cb.example/xml2");
    QTest::mouseClick(dialog.save_button(), Qt::LeftButton);
    QVERIFY(answers->Told("Маска имени файла: нет части \"hh\""));
    QCOMPARE(ReadAll(home / "SOption.ini"), before);

    dialog.mask_edit()->setText("CALL_yyyy_MM_dd_hh_mm_ss");
    // A keyring that refuses the password: nothing is written at all.
    store.SetUnreachable(true);
    QTest::mouseClick(dialog.save_button(), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QVERIFY(answers->Told("Пароль от XML API не сохранён"));
    QCOMPARE(ReadAll(home / "SOption.ini"), before);
    store.SetUnreachable(false);

    Snap(dialog, "settings-tools");
    dialog.tabs()->setCurrentIndex(2);
    QCOMPARE(dialog.band_view()->model()->rowCount(), 21);
    QCOMPARE(dialog.band_view()->model()->data(dialog.band_view()->model()->index(3, 1)).toString(),
             QString("10100"));
    Snap(dialog, "settings-bands");
    QTest::mouseClick(dialog.save_button(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QVERIFY(applied);
    QVERIFY(applied->ubn_content == app::UbnContent::kErrorsOnly);
    QVERIFY(!applied->ubn_with_qrb);
    const std::string after = ReadAll(home / "SOption.ini");
    QVERIFY(after.find("n3w-pass") == std::string::npos);
    core::IniFile ini(home / "SOption.ini");
    QCOMPARE(ini.ReadInteger("Nastr_Ob", "UBN_ALLorError", -1), 0);
    QCOMPARE(ini.ReadBool("Nastr_Ob", "UBN_ALLorErrorQRB", true), false);
    QCOMPARE(ini.ReadInteger("Nastr_Mail", "SendPort", 0), 25);
    QCOMPARE(ini.ReadInteger("Nastr_Mail", "RecPort", 0), 110);
    QCOMPARE(ini.ReadBool("Nastr_Mail", "SendSSL", true), false);
    QCOMPARE(ini.ReadString("Nastr_Ob", "Tip_otStr3", ""), std::string("edi"));
    QCOMPARE(ini.ReadString("Online_CallBook", "Address", ""), std::string("https://cb.example/xml2"));
    QVERIFY(!ini.ValueExists("Online_CallBook", "Pass"));
    QCOMPARE(ini.ReadInteger("SG", "wc0", 0), 150);  // another window's section kept
    QCOMPARE(*store.Get(app::kCallbookPasswordKey), std::string("n3w-pass"));

    // Emptying the field removes the password from the keyring.
    dialog.Load();
    dialog.password_edit()->clear();
    QVERIFY(dialog.SaveAndClose());
    QVERIFY(!store.Get(app::kCallbookPasswordKey));
  }

  // Saved settings reach the window at once: the folder tree and its check button, the
  // stage drop-down of manual judging.
  void settingsAppliedToTheWindow() {
    const fs::path home = fs::path(dir_.path().toStdString()) / "applied-home";
    QVERIFY(gui::test::PrepareDemo(home, false));
    std::shared_ptr<Answers> answers;
    auto window = Window(home, &answers);
    window->show();
    QVERIFY(!window->load_page()->tree()->isVisible());
    QVERIFY(!window->stage_button()->isVisible());
    QVERIFY(window->Command("Настройки программы")->isEnabled());
    gui::ProgramSettingsDialog& dialog = gui::DialogCommands::Of(*window)->settings();
    dialog.Load();
    dialog.open_method()->setCurrentIndex(1);
    dialog.manual_box()->setChecked(true);
    QVERIFY(dialog.SaveAndClose());
    QVERIFY(window->session().settings.folder_layout == app::FolderLayout::kTree);
    QVERIFY(window->session().settings.manual_judging);
    QVERIFY(window->load_page()->tree()->isVisible());
    QTest::qWait(1300);  // the window's one-second timer sets the commands
    QVERIFY(window->stage_button()->isVisible());
    QVERIFY(window->check_button()->isVisible());
    QVERIFY(!window->run_button()->isEnabled());
  }

  // A password an older version kept in SOption.ini moves to the keyring once; the file is
  // then left alone by the next start.
  void oldPasswordMovedOnce() {
    const fs::path home = Dir("settings-old");
    WriteAll(home / "SOption.ini", OldSettingsFile("pa55"));
    app::MemorySecretStore store;
    gui::WindowPrompter prompter;
    prompter.SetAnswerer(std::make_shared<Answers>());
    {
      gui::ProgramSettingsDialog dialog(home, store, prompter);
      QCOMPARE(dialog.password_edit()->text(), QString("pa55"));
    }
    QCOMPARE(*store.Get(app::kCallbookPasswordKey), std::string("pa55"));
    const std::string moved = ReadAll(home / "SOption.ini");
    QVERIFY(!core::IniFile(home / "SOption.ini").ValueExists("Online_CallBook", "Pass"));
    gui::ProgramSettingsDialog again(home, store, prompter);
    QCOMPARE(ReadAll(home / "SOption.ini"), moved);
    QCOMPARE(again.password_edit()->text(), QString("pa55"));

    // An unreachable keyring at start leaves the old file as it was.
    const fs::path other = Dir("settings-old-locked");
    WriteAll(other / "SOption.ini", OldSettingsFile("pa55"));
    app::MemorySecretStore locked;
    locked.SetUnreachable(true);
    auto answers = std::make_shared<Answers>();
    prompter.SetAnswerer(answers);
    gui::ProgramSettingsDialog refused(other, locked, prompter);
    QCOMPARE(ReadAll(other / "SOption.ini"), OldSettingsFile("pa55"));
    QCOMPARE(answers->messages.size(), std::size_t{1});  // told once, not per question
  }

  // Every empty field is named at once; closing without "ОК" writes nothing.
  void userInformationNamesEveryEmptyField() {
    const fs::path home = Dir("user");
    gui::UserInfoDialog dialog(home);
    dialog.show();
    QString shown;
    gui::test::AcceptNextMessage(shown);
    dialog.accept();
    QCOMPARE(shown, QString("Введите свой позывной!\nВведите свое имя!\nВведите свой QTH!"));
    QVERIFY(!app::UserInfo::Exists(home));
    QTest::keyClicks(dialog.call_edit(), "ua3abc");
    QCOMPARE(dialog.call_edit()->text(), QString("UA3ABC"));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!app::UserInfo::Exists(home));
    Snap(dialog, "user-info");
  }

  // Two EDI files of one station on two bands become one Cabrillo report.
  void ediFolderConvertedToOneReport() {
    std::shared_ptr<Answers> answers;
    auto window = Window(vhf_home_, &answers);
    window->show();
    QVERIFY(OpenContest(*window, "QLM-VHF-DEMO", {}));
    const fs::path source = Dir("edi-in");
    const fs::path target = Dir("edi-out");
    for (const char* name : {"UA3ABC_144.edi", "UA3ABC_432.edi"}) {
      fs::copy_file(fs::path(QLM_SOURCE_DIR) / "tests/fixtures/convert/two_bands" / name, source / name);
    }
    QAction* command = window->Command("Конвертер отчетов EDI в CBR (Cabrillo/ЕРМАК)");
    QVERIFY(command && command->isEnabled());
    command->trigger();
    gui::EdiConverterDialog& converter = gui::DialogCommands::Of(*window)->converter();
    QVERIFY(converter.isVisible());

    // No folders yet: the converter says which are missing and writes nothing.
    QVERIFY(Click(converter, converter.convert_button(), &gui::EdiConverterDialog::Done));
    QVERIFY(answers->Told("Укажите папки источника и назначения!"));

    answers->folders = {source, target};
    QVERIFY(Click(converter, converter.source_button(), &gui::EdiConverterDialog::Done));
    QTest::mouseClick(converter.destination_button(), Qt::LeftButton);
    auto* model = qobject_cast<gui::TableModel*>(converter.view()->model());
    QVERIFY(model);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->data(model->index(0, 0)).toString(), QString("UA3ABC_144.EDI"));
    QCOMPARE(model->data(model->index(1, 1)).toString(), QString("UA3ABC"));

    QVERIFY(Click(converter, converter.convert_button(), &gui::EdiConverterDialog::Done));
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(target)) written.push_back(entry.path().filename().string());
    QCOMPARE(written, std::vector<std::string>{"UA3ABC.cbr"});
    const std::string report = ReadAll(target / "UA3ABC.cbr");
    std::size_t qsos = 0;
    std::set<std::string> bands;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("QSO:", 0) != 0) continue;
      ++qsos;
      std::istringstream fields(line.substr(4));
      std::string band;
      fields >> band;
      bands.insert(band);
    }
    QCOMPARE(qsos, std::size_t{3});  // two records on 144 MHz, one on 432 MHz
    QCOMPARE(bands, (std::set<std::string>{"144", "432"}));
    QVERIFY(report.find("CALLSIGN: UA3ABC") != std::string::npos);
    QCOMPARE(model->data(model->index(0, 2)).toString(), QString("UA3ABC.cbr"));
    QVERIFY(window->journal()->toPlainText().contains("Конвертирование отчета \"UA3ABC\""));
    Snap(converter, "edi-converter");
  }

  // "Положение соревнований" says in the menu why it cannot open the document, and opens
  // nothing outside the program folder.
  void rulesDocumentItem() {
    std::shared_ptr<Answers> answers;
    auto window = Window(hf_home_, &answers);
    gui::DialogCommands* commands = gui::DialogCommands::Of(*window);
    QAction* rules = commands->rules_action();
    QVERIFY(rules);
    QVERIFY(!rules->isEnabled());  // no contest yet
    QVERIFY(OpenContest(*window, "QLM-HF-DEMO", {}));
    emit window->Menu(MainWindow::MenuId::kFile)->aboutToShow();
    const contest::RulesDocument doc =
        contest::FindRulesDocument(hf_home_, window->session().contest->config);
    if (doc.state == contest::RulesState::kFound) {
      QCOMPARE(rules->text(), QString("Положение соревнований"));
      QVERIFY(rules->isEnabled());
    } else {
      QCOMPARE(rules->text(), QString::fromStdString(contest::RulesDocumentProblem(doc)));
      QVERIFY(!rules->isEnabled());
    }
    // A name leading out of the program folder is refused, never opened.
    window->session().contest->config.SetText(contest::ConfKey::kName_Polovenie_file, "../../etc/passwd");
    commands->UpdateRulesAction();
    QVERIFY(rules->text().startsWith("Файл положения соревнований должен лежать в папке программы"));
    QVERIFY(!rules->isEnabled());
    QVERIFY(!commands->OpenRules());
    window->session().contest->config.SetText(contest::ConfKey::kName_Polovenie_file, "");
    commands->UpdateRulesAction();
    QCOMPARE(rules->text(), QString("Положение соревнований не указано в конфигурации"));
    WriteAll(hf_home_ / "CONF" / "Rules-Demo.txt", "rules\r\n");
    window->session().contest->config.SetText(contest::ConfKey::kName_Polovenie_file, "rules-demo.TXT");
    commands->UpdateRulesAction();
    QCOMPARE(rules->text(), QString("Положение соревнований"));
    QVERIFY(rules->isEnabled());
    fs::remove(hf_home_ / "CONF" / "Rules-Demo.txt");
  }

  // A report chosen for viewing is shown as the program reads it: a Windows-1251 name reads
  // in Cyrillic; a file that cannot be read is named.
  void reportShownForViewing() {
    std::shared_ptr<Answers> answers;
    auto window = Window(hf_home_, &answers);
    const fs::path report = Dir("view") / "ua3abc.cbr";
    WriteAll(report, "START-OF-LOG: 3.0\r\nCALLSIGN: UA3ABC\r\nNAME: \xC8\xE2\xE0\xED\r\nEND-OF-LOG:\r\n");
    answers->files = {report, Dir("view") / "missing.edi"};
    QAction* command = window->Command("Открыть для просмотра отчёт (Cabrillo/EDI)");
    QVERIFY(command);
    command->trigger();
    gui::ReportViewer& viewer = gui::DialogCommands::Of(*window)->viewer();
    QVERIFY(viewer.isVisible());
    QVERIFY(viewer.text()->toPlainText().contains("NAME: Иван"));
    QVERIFY(viewer.text()->isReadOnly());
    QVERIFY(viewer.info()->text().contains("ua3abc.cbr"));
    Snap(viewer, "report-viewer");
    command->trigger();
    QVERIFY(answers->Told("missing.edi"));
    QVERIFY(viewer.text()->toPlainText().contains("NAME: Иван"));  // left as it was
  }

  // The HF demo contest exported from the window and imported into an empty program folder
  // judges the demo reports to the same document; importing again asks, and "no" writes
  // nothing.
  void contestExportedAndImported() {
    std::shared_ptr<Answers> source_answers;
    auto source = Window(hf_home_, &source_answers);
    QVERIFY(source->LoadContestMenu());
    QAction* exchange = nullptr;
    for (QAction* a : source->Menu(MainWindow::MenuId::kHelp)->actions()) {
      if (a->text() == gui::kContestExchangeCommand) exchange = a;
    }
    QVERIFY(exchange);
    exchange->trigger();
    gui::MaintenanceDialog& out = gui::DialogCommands::Of(*source)->maintenance();
    QVERIFY(out.isVisible());
    QVERIFY(out.system_label()->text().contains("cty.dat"));
    QVERIFY(out.program_label()->text().contains("wl_cty.dat"));
    const auto demo = contest::FindContest(source->contests(), "QLM-HF-DEMO");
    QVERIFY(demo);
    const QString stem = QString::fromStdString(source->contests()[*demo].file.stem().string());
    const int entry = out.contest_box()->findData(stem);
    QVERIFY(entry >= 0);
    out.contest_box()->setCurrentIndex(entry);
    const fs::path archive = fs::path(dir_.path().toStdString()) / "hf-demo.zip";
    out.SetSaveChooser([&] { return std::optional<fs::path>(archive); });
    QTest::mouseClick(out.export_button(), Qt::LeftButton);
    QVERIFY(fs::exists(archive));
    const std::string exported = ReadAll(archive);
    // Exporting over the archive asks; "no" leaves it.
    WriteAll(archive, "older");
    QTest::mouseClick(out.export_button(), Qt::LeftButton);
    QVERIFY(source_answers->Told("уже есть. Заменить его?"));
    QCOMPARE(ReadAll(archive), std::string("older"));
    source_answers->yes = true;
    QTest::mouseClick(out.export_button(), Qt::LeftButton);
    QCOMPARE(ReadAll(archive), exported);
    Snap(out, "maintenance");

    const fs::path empty = fs::path(dir_.path().toStdString()) / "empty-home";
    QCOMPARE(workflow::ProgramFolder(empty.string()), empty);
    std::shared_ptr<Answers> answers;
    auto target = Window(empty, &answers);
    QVERIFY(target->LoadContestMenu());
    QVERIFY(!contest::FindContest(target->contests(), "QLM-HF-DEMO"));
    gui::MaintenanceDialog& in = gui::DialogCommands::Of(*target)->maintenance();
    in.show();
    answers->files = {archive};
    QVERIFY(Click(in, in.import_button(), &gui::MaintenanceDialog::Done));
    QVERIFY(answers->Told("Импортировано соревнование"));
    QVERIFY(contest::FindContest(target->contests(), "QLM-HF-DEMO"));
    QVERIFY(in.contest_box()->findData(stem) >= 0);

    // Both judge the same reports.
    const fs::path reports = hf_home_ / "reports" / "hf";
    QVERIFY(OpenContest(*source, "QLM-HF-DEMO", reports));
    QVERIFY(source->RunJudging() && WaitStage(*source));
    QVERIFY(OpenContest(*target, "QLM-HF-DEMO", reports));
    QVERIFY(target->RunJudging() && WaitStage(*target));
    std::ostringstream a;
    std::ostringstream b;
    output::WriteJudgingDocument(a, source->session());
    output::WriteJudgingDocument(b, target->session());
    QVERIFY(!source->session().results.empty());
    QVERIFY(Comparable(nlohmann::ordered_json::parse(a.str())) ==
            Comparable(nlohmann::ordered_json::parse(b.str())));

    // Again into the folder that has it, with a changed file there: asked once, "no" keeps
    // every byte of the program folder.
    fs::path sud;
    for (const auto& e : fs::directory_iterator(empty / "CONF")) {
      if (e.path().extension() == ".sud") sud = e.path();
    }
    QVERIFY(!sud.empty());
    WriteAll(sud, ReadAll(sud) + "\r\n[Mine]\r\nx=1\r\n");
    const auto before = Snapshot(empty);
    answers->messages.clear();
    answers->files = {archive};
    QVERIFY(Click(in, in.import_button(), &gui::MaintenanceDialog::Done));
    QCOMPARE(std::count_if(answers->messages.begin(), answers->messages.end(),
                           [](const std::string& m) { return m.find("? ") != std::string::npos; }),
             1L);
    QVERIFY(answers->Told("Ничего не импортировано."));
    // The journal of the window's session is not a file yet; LogEvents is written on close.
    QVERIFY(Snapshot(empty) == before);
  }

  // An older country file in the program folder is replaced by the system's from the window,
  // and the prefix list is built again from it.
  void countryFilesTakenFromTheSystem() {
    const fs::path system = "/usr/share/hamradio-files/cty.dat";
    if (!fs::exists(system)) QSKIP("the hamradio-files package is not installed");
    const fs::path home = fs::path(dir_.path().toStdString()) / "country-home";
    QVERIFY(gui::test::PrepareDemo(home, false));
    const fs::path ours = home / "DAT" / "wl_cty.dat";
    std::string older = ReadAll(system);
    const std::size_t stamp = older.find("=VER2");
    QVERIFY(stamp != std::string::npos);
    older.replace(stamp, 12, "=VER20000101");
    WriteAll(ours, older);
    fs::remove(home / "Prefix.lst");

    std::shared_ptr<Answers> answers;
    auto window = Window(home, &answers);
    QAction* command = window->Command("Обновить БД/библиотеки CALL");
    QVERIFY(command && command->isEnabled());
    command->trigger();
    gui::MaintenanceDialog& dialog = gui::DialogCommands::Of(*window)->maintenance();
    QVERIFY(dialog.program_label()->text().contains("01.01.2000"));
    QVERIFY(dialog.update_button()->isEnabled());
    QVERIFY(Click(dialog, dialog.update_button(), &gui::MaintenanceDialog::Done));
    QCOMPARE(ReadAll(ours), ReadAll(system));
    QVERIFY(fs::exists(home / "Prefix.lst") && fs::file_size(home / "Prefix.lst") > 0);
    QVERIFY(!dialog.update_button()->isEnabled());
    QVERIFY(!dialog.program_label()->text().contains("01.01.2000"));
  }

  // The rank window's "Расчет" tab shows each participant's rank report table; ВИП reads to
  // two decimals on the participants' page.
  void rankCalculationTab() {
    std::shared_ptr<Answers> answers;
    auto window = Window(vhf_home_, &answers);
    window->show();
    QVERIFY(OpenContest(*window, "QLM-VHF-DEMO", vhf_home_ / "reports" / "vhf"));
    QVERIFY(window->CheckReports() && WaitStage(*window));
    QVERIFY(window->RunJudging() && WaitStage(*window));
    gui::RankWindow& ranks = gui::AwardWindows::Of(*window)->ranks();
    ranks.show();
    QVERIFY(Click(ranks, ranks.calculate_button(), &gui::RankWindow::Done));

    gui::TableModel* first = ranks.models().at(0);
    const QString vip = first->data(first->index(0, static_cast<int>(awards::GroupCol::kVip))).toString();
    QVERIFY2(QRegularExpression(R"(^\d+(\.\d{1,2})?$)").match(vip).hasMatch(), qPrintable(vip));
    QVERIFY(ranks.calculation()->groups[0].vip);
    QCOMPARE(vip, QString::fromStdString(awards::VipText(*ranks.calculation()->groups[0].vip)));
    ranks.group_tabs()->setCurrentIndex(0);
    Snap(ranks, "rank-participants");

    ranks.pages()->setCurrentWidget(ranks.rank_page());
    QVERIFY(ranks.rank_reports()->count() > 0);
    gui::TableModel* model = ranks.rank_model();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model->columnCount(), static_cast<int>(app::kRankColumns));
    QCOMPARE(model->headerData(12, Qt::Horizontal).toString(), QString("МЕТКА"));
    QCOMPARE(model->headerData(13, Qt::Horizontal).toString(), QString("Очки"));
    // Every participant's table is his confirmed QSOs with method 1's values.
    bool scored = false;
    for (int row = 0; row < ranks.rank_reports()->count(); ++row) {
      ranks.rank_reports()->setCurrentRow(row);
      const std::string call = ranks.rank_reports()->item(row)->text().toStdString();
      QVERIFY(ranks.rank_caption()->text().startsWith(QString::fromStdString(call) + " — "));
      for (int r = 0; r < model->rowCount(); ++r) {
        const QString mark = model->data(model->index(r, 12)).toString();
        QVERIFY2(mark == "+" || mark == "++" || mark == "---", qPrintable(mark));
        scored = scored || !model->data(model->index(r, 13)).toString().isEmpty();
      }
    }
    QVERIFY(scored);
    ranks.rank_reports()->setCurrentRow(0);
    Snap(ranks, "rank-calculation");
  }
};

QTEST_MAIN(ProgramDialogsTest)
#include "program_dialogs_test.moc"
