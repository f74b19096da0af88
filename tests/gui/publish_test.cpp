// The publication commands of "Результаты соревнований" driven through the window on the
// judged HF demo, their files held against what `qlm judge --out` writes; the report tree's
// drag-and-drop and in-place rename on the VHF tree demo; the distribution's subgroup editor.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <fstream>
#include <map>
#include <sstream>

#include "app/maker_pages.h"
#include "contest/contest_list.h"
#include "gui/main_window/load_page.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/report_tree.h"
#include "gui/main_window/subgroup_cell_editor.h"
#include "gui/models/table_model.h"
#include "gui/windows/publish_commands.h"
#include "gui/windows/result_tables_window.h"
#include "output/missing_reports_text.h"
#include "output/transfer.h"

#include "gui_test_support.h"

using namespace quillmar;
using gui::MainWindow;
using gui::PublishCommands;
namespace fs = std::filesystem;

namespace {

using quillmar::gui::test::ReadAll;

// A workbook or document compared by its entries (names, order and bytes): the zip headers
// carry the time each was written.
std::string Comparable(const fs::path& file) {
  const std::string ext = file.extension().string();
  if (ext != ".xlsx" && ext != ".docx") return ReadAll(file);
  QProcess python;
  python.start("/usr/bin/python3",
               {"-c",
                "import sys, zipfile, hashlib\n"
                "z = zipfile.ZipFile(sys.argv[1])\n"
                "for i in z.infolist(): print(i.filename, hashlib.sha256(z.read(i)).hexdigest())",
                QString::fromStdString(file.string())});
  if (!python.waitForFinished(60000) || python.exitCode() != 0) return "unreadable " + file.string();
  return python.readAllStandardOutput().toStdString();
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Says "no" as the shared answerer does, except to the questions it is told to accept.
class Answerer : public gui::test::TestAnswerer {
 public:
  bool Ask(const std::string& title, const std::string& text) override {
    TestAnswerer::Ask(title, text);
    return !yes_to.empty() && text.find(yes_to) != std::string::npos;
  }
  std::string yes_to;
};

// Records what the desktop was asked to open instead of starting a program.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> urls;
 public slots:
  void Open(const QUrl& url) { urls.push_back(url); }
};

}  // namespace

class PublishTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  fs::path root_;
  fs::path hf_home_;
  fs::path vhf_home_;
  fs::path qlm_out_;
  std::unique_ptr<MainWindow> window_;  // the judged HF demo, shared by the publication tests
  std::shared_ptr<Answerer> answers_;
  UrlRecorder urls_;
  // What the next dialog answers: a path, or nullopt for "cancel"; and what it was shown.
  std::optional<fs::path> choice_;
  std::vector<output::SaveDialog> shown_;

  static bool WaitStage(MainWindow& window, QString* error = nullptr) {
    if (!window.Busy()) return true;
    QSignalSpy ended(&window, &MainWindow::StageEnded);
    if (!ended.wait(300000)) return false;
    if (error) *error = ended.first().at(1).toString();
    return true;
  }

  std::unique_ptr<MainWindow> OpenDemo(const fs::path& home, const std::string& contest,
                                       const fs::path& reports) {
    auto window = std::make_unique<MainWindow>(home);
    answers_ = std::make_shared<Answerer>();
    window->runner().prompter().SetAnswerer(answers_);
    if (!window->LoadContestMenu()) return nullptr;
    auto entry = contest::FindContest(window->contests(), contest);
    if (!entry || !window->ChooseContest(*entry, reports) || !WaitStage(*window)) return nullptr;
    PublishCommands::Of(*window)->SetChooser(
        [this](const output::SaveDialog& dialog, PublishCommands::Ask) {
          shown_.push_back(dialog);
          return choice_;
        });
    return window;
  }

  PublishCommands& commands() { return *PublishCommands::Of(*window_); }

  // Runs a menu command with the dialog answering `chosen`; the error the stage ended with.
  QString Publish(const QString& caption, const std::optional<fs::path>& chosen) {
    choice_ = chosen;
    QAction* action = commands().Action(caption);
    if (!action) return "no command " + caption;
    action->trigger();
    QString error;
    if (!WaitStage(*window_, &error)) return "the stage did not end";
    return error;
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    dir_.setAutoRemove(qgetenv("QLM_KEEP_TEST_DIR").isEmpty());  // to look at what was written
    root_ = fs::path(dir_.path().toStdString());
    hf_home_ = root_ / "hf-home";
    vhf_home_ = root_ / "vhf-home";
    const fs::path qlm_home = root_ / "qlm-home";
    QVERIFY(gui::test::PrepareDemo(hf_home_, false));
    QVERIFY(gui::test::PrepareDemo(qlm_home, false));
    QVERIFY(gui::test::PrepareDemo(vhf_home_, true));
    qlm_out_ = root_ / "qlm-out";
    QProcess qlm;
    qlm.start(QLM_QLM_BINARY,
              {"judge", "--home", QString::fromStdString(qlm_home.string()), "--contest",
               "QLM-HF-DEMO", "--reports",
               QString::fromStdString((qlm_home / "reports" / "hf").string()), "--out",
               QString::fromStdString(qlm_out_.string()), "--quiet"});
    QVERIFY(qlm.waitForFinished(300000));
    QCOMPARE(qlm.exitCode(), 0);

    QDesktopServices::setUrlHandler("file", &urls_, "Open");
    QDesktopServices::setUrlHandler("https", &urls_, "Open");

    window_ = OpenDemo(hf_home_, "QLM-HF-DEMO", hf_home_ / "reports" / "hf");
    QVERIFY(window_);
    window_->show();
    // Before the run only what needs the loaded reports may be used.
    emit window_->Menu(MainWindow::MenuId::kResults)->aboutToShow();
    QVERIFY(!commands().Action("Excel файл")->isEnabled());
    QVERIFY(commands().Action("Сохранить UBN файлы (TXT)")->isEnabled());
    QVERIFY(window_->RunJudging() && WaitStage(*window_));
    QVERIFY(window_->ShowClaimedResults() && WaitStage(*window_));
    QVERIFY(commands().Action("Excel файл")->isEnabled());
  }

  void cleanupTestCase() {
    QDesktopServices::unsetUrlHandler("file");
    QDesktopServices::unsetUrlHandler("https");
    window_.reset();
  }

  // Each command, with its file or folder chosen, writes the bytes qlm writes for the same
  // contest, and offers to open what it wrote.
  void eachCommandWritesWhatQlmWrites() {
    struct Case {
      const char* caption;
      const char* chosen;   // below the test's folder
      const char* written;  // what the command wrote there
      const char* qlm;      // what qlm wrote into its --out folder
      const char* title;    // the dialog shown
      const char* proposed;
      bool folder;
    };
    const Case cases[] = {
        {"Web-страница (HTML)", "statistics", "statistics.html", "statistics.html",
         "Сохранить результат", "", false},
        {"Excel файл", "Результаты", "Результаты.xlsx", "results.xlsx", "Сохранить результат",
         "Результаты", false},
        {"Word файл", "Результаты", "Результаты.docx", "results.docx", "Сохранить результат",
         "Результаты", false},
        {"Web-страницу (Общий)", "Результаты", "Результаты.html", "results.html",
         "Сохранить результат", "Результаты", false},
        {"Web-страницы", "pages", "pages", "html", "Сохранить UBN файлы", "", true},
        {"Сохранить UBN в Excel файл (Общий)", "UBN", "UBN.xlsx", "ubn.xlsx",
         "Сохранить результат", "UBN", false},
        {"Сохранить UBN файлы (TXT)", "ubn-files", "ubn-files", "UBN", "Сохранить UBN файлы", "",
         true},
        {"Сохранить всё судейство в Excel", "Судейство", "Судейство.xlsx", "judging.xlsx",
         "Сохранить результат", "Судейство", false},
        {"Сохранить как Web-страницу", "claimed", "claimed.html", "claimed.html",
         "Сохранить как Web-страницу", "", false},
    };
    const fs::path out = root_ / "window-out";
    for (const Case& c : cases) {
      const QByteArray trace = QByteArray("command: ") + c.caption;
      fs::create_directories(out);
      if (c.folder) fs::create_directories(out / c.chosen);
      shown_.clear();
      answers_->messages.clear();
      // The window stays live while the command writes: its timer ticks meanwhile.
      int ticks = 0;
      QTimer tick;
      tick.setInterval(2);
      connect(&tick, &QTimer::timeout, [&] { ticks += window_->Busy() ? 1 : 0; });
      tick.start();
      QString error = Publish(c.caption, out / c.chosen);
      tick.stop();
      QVERIFY2(error.isEmpty(), (trace + ": " + error.toUtf8()).constData());
      QVERIFY2(shown_.size() == 1, trace.constData());
      QCOMPARE(QString::fromUtf8(shown_[0].title.data(), qsizetype(shown_[0].title.size())),
               QString(c.title));
      QCOMPARE(std::string(shown_[0].proposed), std::string(c.proposed));
      if (c.folder) {
        QCOMPARE(Names(out / c.written), Names(qlm_out_ / c.qlm));
        for (const std::string& name : Names(qlm_out_ / c.qlm)) {
          QVERIFY2(ReadAll(out / c.written / name) == ReadAll(qlm_out_ / c.qlm / name),
                   (trace + " " + name.c_str()).constData());
        }
      } else {
        QVERIFY2(fs::exists(out / c.written), trace.constData());
        QVERIFY2(Comparable(out / c.written) == Comparable(qlm_out_ / c.qlm), trace.constData());
      }
      // The judge is offered to open what was written (and said no here).
      QVERIFY2(!answers_->messages.empty() &&
                   QString::fromStdString(answers_->messages.back())
                       .contains(QString::fromStdString((out / c.written).string())),
               trace.constData());
      if (std::string(c.caption) == "Сохранить всё судейство в Excel") {
        QVERIFY2(ticks > 0, "the window's event loop ran while the workbook was written");
      }
    }
    const QString journal = QString::fromStdString([&] {
      std::string all;
      for (const std::string& line : window_->session().journal.Lines()) all += line + "\n";
      return all;
    }());
    QVERIFY(journal.contains("Файл результатов " +
                             QString::fromStdString((out / "Результаты").string()) +
                             ".xls успешно сохранён!"));
    QVERIFY(journal.contains("*** Время операции - Передача UBN в TXT файлы: "));
  }

  // A cancelled dialog starts nothing and writes nothing; "No" to replacing the common page
  // leaves the file as it was.
  void cancelAndNoWriteNothing() {
    const fs::path out = root_ / "cancelled";
    fs::create_directories(out);
    for (const char* caption :
         {"Web-страница (HTML)", "Excel файл", "Word файл", "Web-страницу (Общий)", "Web-страницы",
          "Сохранить UBN в Excel файл (Общий)", "Сохранить UBN файлы (TXT)",
          "Сохранить всё судейство в Excel", "Сохранить как Web-страницу"}) {
      choice_.reset();
      shown_.clear();
      QVERIFY(commands().Action(caption));
      commands().Action(caption)->trigger();
      QCOMPARE(shown_.size(), std::size_t(1));
      QVERIFY2(!window_->Busy(), caption);
    }
    QVERIFY(Names(out).empty());

    const fs::path page = out / "Итоги.html";
    std::ofstream(page) << "kept";
    answers_->messages.clear();
    QCOMPARE(Publish("Web-страницу (Общий)", out / "Итоги"), QString());
    QCOMPARE(ReadAll(page), std::string("kept"));
    QCOMPARE(answers_->messages.size(), std::size_t(1));  // no offer to open it either
    QCOMPARE(QString::fromStdString(answers_->messages[0]),
             "Сохранить результат? Файл с именем:\n\"" + QString::fromStdString(page.string()) +
                 "\"\nуже существует. Перезаписать?");
    answers_->yes_to = "Перезаписать";
    QCOMPARE(Publish("Web-страницу (Общий)", out / "Итоги"), QString());
    answers_->yes_to.clear();
    QCOMPARE(ReadAll(page), ReadAll(qlm_out_ / "results.html"));
  }

  // A place that cannot be written ends the command with a message naming the file.
  void errorsNameTheFile() {
    const fs::path blocker = root_ / "blocker";
    std::ofstream(blocker) << "a file, not a folder";
    for (const char* caption : {"Excel файл", "Сохранить UBN файлы (TXT)", "Word файл"}) {
      answers_->messages.clear();
      const QString error = Publish(caption, blocker / "inside");
      QVERIFY2(error.contains(QString::fromStdString(blocker.string())), caption);
      QVERIFY2(!answers_->messages.empty() &&
                   QString::fromStdString(answers_->messages.back()).contains(error),
               caption);
    }
    QCOMPARE(ReadAll(blocker), std::string("a file, not a folder"));
  }

  // After publication the folder or the file is opened with the desktop's handler when the
  // judge says so; the transfers hand their workbooks to it at once.
  void openingAndTransfers() {
    const fs::path pages = root_ / "opened-pages";
    fs::create_directories(pages);
    urls_.urls.clear();
    answers_->yes_to = "Открыть папку?";
    QCOMPARE(Publish("Web-страницы", pages), QString());
    answers_->yes_to.clear();
    QCOMPARE(urls_.urls.size(), std::size_t(1));
    QCOMPARE(urls_.urls[0], QUrl::fromLocalFile(QString::fromStdString(pages.string())));

    for (const char* caption : {"Передать результаты в Excel", "Передать UBN в Excel (Общий)"}) {
      urls_.urls.clear();
      shown_.clear();
      const std::size_t lines = window_->session().journal.Lines().size();
      QCOMPARE(Publish(caption, std::nullopt), QString());
      QVERIFY(shown_.empty());  // no dialog
      QCOMPARE(urls_.urls.size(), std::size_t(1));
      const fs::path file = urls_.urls[0].toLocalFile().toStdString();
      QCOMPARE(file.parent_path(), output::TransferFolder());
      QCOMPARE(ReadAll(file).substr(0, 2), std::string("PK"));
      const auto& journal = window_->session().journal.Lines();
      QVERIFY(lines < journal.size());
      QCOMPARE(journal[lines], std::string("Передача данных в приложение EXCEL. Подождите..."));
      fs::remove(file);
    }

    urls_.urls.clear();
    window_->Command("Домашняя страница")->trigger();
    QCOMPARE(urls_.urls.size(), std::size_t(1));
    QCOMPARE(urls_.urls[0], QUrl(app::kHomePageAddress));
    // Help: the program folder's help file, else the maker's help page.
    urls_.urls.clear();
    for (const auto& entry : fs::directory_iterator(hf_home_)) {
      if (entry.path().extension() == ".chm") fs::remove(entry.path());
    }
    window_->Command("Справка")->trigger();
    QCOMPARE(urls_.urls.size(), std::size_t(1));
    QCOMPARE(urls_.urls[0], QUrl(app::kHelpPageAddress));
  }

  // The copy button puts the missing-report list on the clipboard as the engine words it.
  void clipboardHoldsTheMissingReports() {
    gui::LoadPage* load = window_->load_page();
    QApplication::clipboard()->clear();
    QTest::mouseClick(load->copy_missing_button(), Qt::LeftButton);
    const std::string expected = output::MissingReportsText(window_->session().missing_reports);
    QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString(expected));
    const QStringList lines = QApplication::clipboard()->text().split("\r\n");
    QCOMPARE(lines.size(), int(window_->session().missing_reports.DataRowCount()) + 1);
    QVERIFY(lines[1].contains(" отчетах: ") && lines[1].endsWith(";"));
    QVERIFY(!lines[1].endsWith(", ;"));
  }

  // The offer to open and an error, as the window's own message boxes show them.
  void messageBoxes() {
    gui::WindowPrompter& prompter = window_->runner().prompter();
    prompter.SetAnswerer(std::make_shared<gui::DialogAnswerer>(window_.get()));
    QStringList seen;
    bool answering = false;
    QTimer poll;
    poll.setInterval(50);
    connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || answering) return;
      answering = true;
      seen << box->windowTitle() + ": " + box->text();
      gui::test::Snap(*box, qPrintable(QString("publish-message-%1").arg(seen.size())));
      QAbstractButton* button = box->button(QMessageBox::No);
      if (!button) button = box->button(QMessageBox::Ok);
      button->click();
      answering = false;
    });
    poll.start();
    const fs::path pages = root_ / "boxed-pages";
    fs::create_directories(pages);
    const QString published = Publish("Web-страницы", pages);
    const fs::path blocker = root_ / "box-blocker";
    std::ofstream(blocker) << "x";
    const QString failed = Publish("Excel файл", blocker / "inside");
    poll.stop();
    prompter.SetAnswerer(answers_);
    QCOMPARE(published, QString());
    QVERIFY(!failed.isEmpty());
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0], "Web-страницы: Файлы сохранены в папку:\n" +
                          QString::fromStdString(pages.string()) + "\n\nОткрыть папку?");
    QVERIFY(seen[1].startsWith("Excel файл: "));
    QVERIFY(seen[1].contains(QString::fromStdString(blocker.string())));
  }

  // The menu as the judge sees it.
  void menuPictures() {
    QMenu* results = window_->Menu(MainWindow::MenuId::kResults);
    emit results->aboutToShow();
    QStringList captions;
    for (QAction* a : results->actions()) captions << a->text();
    QVERIFY(captions.contains("Сохранить результаты"));
    QMenu* save = window_->Command("Сохранить результаты")->menu<QMenu*>();
    QVERIFY(save);
    QStringList sub;
    for (QAction* a : save->actions()) sub << a->text();
    QCOMPARE(sub, QStringList({"Excel файл", "Word файл", "Web-страницу (Общий)", "Web-страницы"}));
    results->popup(window_->mapToGlobal(QPoint(200, 30)));
    gui::test::Snap(*results, "publish-results-menu");
    save->popup(window_->mapToGlobal(QPoint(480, 120)));
    gui::test::Snap(*save, "publish-save-results-menu");
    save->hide();
    results->hide();
    window_->claimed_window()->show();
    gui::test::Snap(*window_->claimed_window(), "publish-claimed-window");
  }

  // The distribution's "Подгруппа" cell: a drop-down with one subgroup per participant, a
  // list of ticks with several; the choice lands in the distribution.
  void subgroupEditorPlacesTheParticipant() {
    window_->pages()->setCurrentWidget(window_->load_page());
    gui::LoadPage* load = window_->load_page();
    QTableView* view = load->distribution_view();
    app::Session& s = window_->session();
    const int row = 2;
    const app::SubgroupChoice& choice = s.subgroup_choices[row];
    QVERIFY(choice.names.size() >= 2);
    s.settings.subgroup_entry = app::SubgroupEntry::kOne;

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(row, 1)).center());
    auto* box = qobject_cast<QComboBox*>(load->subgroup_editor()->editor());
    QVERIFY(box);
    QCOMPARE(box->count(), int(choice.names.size()));
    const int before = box->currentIndex();
    const int wanted = before == 0 ? 1 : 0;
    gui::test::Snap(*window_, "publish-subgroup-dropdown");
    QTest::keyClick(box, wanted > before ? Qt::Key_Down : Qt::Key_Up);
    QVERIFY(!load->subgroup_editor()->editor());  // a choice hides the editor
    QCOMPARE(s.distribution.CellText(row + 1, 1), choice.names[std::size_t(wanted)]);
    QCOMPARE(load->distribution_model()->index(row, 1).data().toString(),
             QString::fromStdString(choice.names[std::size_t(wanted)]));

    s.settings.subgroup_entry = app::SubgroupEntry::kSeveral;
    view->setCurrentIndex(view->model()->index(row, 1));
    QTest::keyClick(view, Qt::Key_Space);
    auto* list = qobject_cast<QListWidget*>(load->subgroup_editor()->editor());
    QVERIFY(list);
    QCOMPARE(list->count(), int(choice.names.size()));
    list->item(0)->setCheckState(Qt::Checked);
    list->item(1)->setCheckState(Qt::Checked);
    gui::test::Snap(*window_, "publish-subgroup-list");
    QCOMPARE(s.distribution.CellText(row + 1, 1), choice.names[0] + "/" + choice.names[1]);
    // Clicking another column hides it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(row, 0)).center());
    QVERIFY(!load->subgroup_editor()->editor());
    s.settings.subgroup_entry = app::SubgroupEntry::kOne;
  }

  // Dragging a node onto another reorders the tree and nothing else; renaming in place
  // renames the file.
  void treeReorderAndRenameInPlace() {
    window_.reset();
    auto window = OpenDemo(vhf_home_, "QLM-VHF-DEMO", vhf_home_ / "reports" / "vhf");
    QVERIFY(window);
    window->show();
    app::Session& s = window->session();
    gui::ReportTree* tree = window->load_page()->tree();
    QVERIFY(tree->topLevelItemCount() >= 2);
    QTreeWidgetItem* first = tree->topLevelItem(0);
    QVERIFY(first->childCount() >= 2);
    const std::vector<std::string> files = s.report_files;
    const std::string distribution = [&] {
      std::string all;
      for (std::size_t r = 0; r < s.distribution.RowCount(); ++r) {
        all += s.distribution.CellText(r, 0) + "@" + s.distribution.CellText(r, 1) + "\n";
      }
      return all;
    }();
    const QString folder0 = first->text(0);
    const QString folder1 = tree->topLevelItem(1)->text(0);
    const QString a = first->child(0)->text(0);
    const QString b = first->child(1)->text(0);

    QVERIFY(!window->load_page()->subgroup_editor()->Show(0));  // placement is by folder here

    tree->setCurrentItem(first->child(1));
    QVERIFY(tree->Drop(first->child(1), first->child(0)));
    QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), b);
    QCOMPARE(tree->topLevelItem(0)->child(1)->text(0), a);
    QVERIFY(tree->Drop(tree->topLevelItem(1), tree->topLevelItem(0)));
    QCOMPARE(tree->topLevelItem(0)->text(0), folder1);
    QCOMPARE(tree->topLevelItem(1)->text(0), folder0);
    // A report dropped among another folder's reports stays where it is.
    const QString moved_away = tree->topLevelItem(1)->child(0)->text(0);
    tree->Drop(tree->topLevelItem(1)->child(0), tree->topLevelItem(0)->child(0));
    QCOMPARE(tree->topLevelItem(1)->child(0)->text(0), moved_away);
    QCOMPARE(QString::fromStdString(s.report_tree[0].name), folder1);
    QVERIFY(s.report_files == files);
    std::string after;
    for (std::size_t r = 0; r < s.distribution.RowCount(); ++r) {
      after += s.distribution.CellText(r, 0) + "@" + s.distribution.CellText(r, 1) + "\n";
    }
    QCOMPARE(after, distribution);
    QVERIFY(fs::exists(vhf_home_ / "reports" / "vhf" / folder0.toStdString() /
                       (a.toStdString() + ".cbr")) ||
            fs::exists(vhf_home_ / "reports" / "vhf" / folder0.toStdString() /
                       (a.toStdString() + ".CBR")));
    gui::test::Snap(*window, "publish-tree-reordered");

    // "Переименовать" opens the node's text in place; Enter renames the file.
    QTreeWidgetItem* node = tree->topLevelItem(1)->child(0);
    const QString old_name = node->text(0);
    const fs::path folder = vhf_home_ / "reports" / "vhf" / folder0.toStdString();
    tree->StartRename(node);
    auto* edit = tree->findChild<QLineEdit*>();
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClicks(edit, "RENAMED1");
    // The editor commits after the key has been handled; the rename then runs as a stage.
    QSignalSpy ended(window.get(), &MainWindow::StageEnded);
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(ended.wait(60000));
    QVERIFY(fs::exists(folder / "RENAMED1.cbr"));
    QVERIFY(!fs::exists(folder / (old_name.toStdString() + ".cbr")));
    bool shown = false;
    for (int k = 0; k < tree->topLevelItemCount(); ++k) {
      for (int j = 0; j < tree->topLevelItem(k)->childCount(); ++j) {
        shown = shown || tree->topLevelItem(k)->child(j)->text(0) == "RENAMED1";
      }
    }
    QVERIFY(shown);

    // The pop-up menu's "Переместить в" moves the file; "Удалить из списка" takes the node
    // off the tree and leaves the file.
    gui::LoadPage* load = window->load_page();
    const QString target = tree->topLevelItem(0)->text(0);
    const fs::path target_folder = vhf_home_ / "reports" / "vhf" / target.toStdString();
    QSignalSpy moved(window.get(), &MainWindow::StageEnded);
    emit load->TreeCommandRequested(gui::TreeCommand::kMoveTo, folder0, "RENAMED1", target);
    QVERIFY(moved.wait(60000));
    QVERIFY(fs::exists(target_folder / "RENAMED1.cbr"));
    QCOMPARE(tree->topLevelItem(0)->child(tree->topLevelItem(0)->childCount() - 1)->text(0),
             QString("RENAMED1"));
    QSignalSpy removed(window.get(), &MainWindow::StageEnded);
    const int before = tree->topLevelItem(0)->childCount();
    emit load->TreeCommandRequested(gui::TreeCommand::kRemove, target, "RENAMED1", {});
    QVERIFY(removed.wait(60000));
    QCOMPARE(tree->topLevelItem(0)->childCount(), before - 1);
    QVERIFY(fs::exists(target_folder / "RENAMED1.cbr"));
  }
};

QTEST_MAIN(PublishTest)
#include "publish_test.moc"
