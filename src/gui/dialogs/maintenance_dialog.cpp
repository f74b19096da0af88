/*
 * A tool window with two groups: the dates of the country files with an update button, and export
 * or import of one contest as a zip archive. Refresh reads the country file status and the main
 * window's contest list again, and keeps the chosen contest by its file stem. It runs at
 * construction and on every non-spontaneous show. The update and the import run as jobs through
 * MainWindow::StartJob, whose finishing callback refreshes the window and emits Done. Export runs
 * at once on the calling thread, and every message goes through the main window's prompter under
 * one title.
 */
#include "gui/dialogs/maintenance_dialog.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/files.h"
#include "gui/main_window/main_window.h"
#include "refdata/country_update.h"
#include "workflow/contest_archive.h"

namespace quillmar::gui {

namespace {

// Passes the explicit length, so the view needs no terminating zero and may hold any UTF-8 text.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr const char* kTitle = "Обслуживание";
// This pipe-separated filter is passed to the prompter's ChooseFile, not to a Qt file dialog.
constexpr const char* kArchiveFilter = "Архив соревнования (*.zip)|*.zip|";

// Builds one label line from a caption, the file path and the formatted date. The suffix says
// whether the date comes from the release version or from the file's write time, and is left off
// when there is no date.
QString DateLine(const char* what, const refdata::CountryFileDate& date) {
  QString text = QString("%1: %2 — %3").arg(what, Q(date.file.string()),
                                             Q(refdata::FormatCountryDate(date)));
  if (date.date) text += date.from_version ? " (дата выпуска)" : " (дата записи файла)";
  return text;
}

}  // namespace

MaintenanceDialog::MaintenanceDialog(MainWindow& main, QWidget* parent)
    : QWidget(parent, Qt::Window), main_(main) {
  setWindowTitle(kTitle);
  resize(820, 380);
  auto* layout = new QVBoxLayout(this);

  auto* countries = new QGroupBox("Файлы стран (cty.dat)", this);
  auto* countries_layout = new QVBoxLayout(countries);
  system_ = new QLabel(countries);
  program_ = new QLabel(countries);
  auto* note = new QLabel(Q(refdata::kCountryFilesNote), countries);
  note->setWordWrap(true);
  update_ = new QPushButton("Взять файлы стран из системы", countries);
  update_->setToolTip("Копирует более новый cty.dat системы в DAT и строит Prefix.lst заново");
  countries_layout->addWidget(system_);
  countries_layout->addWidget(program_);
  countries_layout->addWidget(note);
  auto* update_row = new QHBoxLayout;
  update_row->addWidget(update_);
  state_ = new QLabel(countries);
  update_row->addWidget(state_, 1);
  countries_layout->addLayout(update_row);
  layout->addWidget(countries);

  auto* exchange = new QGroupBox("Обмен конфигурациями соревнований", this);
  auto* exchange_layout = new QVBoxLayout(exchange);
  auto* exchange_note = new QLabel(
      "Один архив (.zip) со всеми файлами соревнования: конфигурация, даты, настройки "
      "судейства, таблица туров, подгруппы, файлы дополнительных таблиц. Настройки программы "
      "в архив не входят. Существующие файлы заменяются только после вопроса.",
      exchange);
  exchange_note->setWordWrap(true);
  exchange_layout->addWidget(exchange_note);
  auto* row = new QHBoxLayout;
  contests_ = new QComboBox(exchange);
  contests_->setMinimumContentsLength(30);
  export_ = new QPushButton("Экспорт в архив...", exchange);
  import_ = new QPushButton("Импорт из архива...", exchange);
  row->addWidget(contests_, 1);
  row->addWidget(export_);
  row->addWidget(import_);
  exchange_layout->addLayout(row);
  layout->addWidget(exchange);
  layout->addStretch(1);

  // The default chooser for the export name; SetSaveChooser can replace it. The Qt overwrite
  // question is turned off because Export asks itself.
  choose_save_ = [this]() -> std::optional<std::filesystem::path> {
    // Replacing an existing archive is asked by the window itself, through the prompter.
    QString file = QFileDialog::getSaveFileName(this, "Экспорт в архив", {},
                                                "Архив соревнования (*.zip)", nullptr,
                                                QFileDialog::DontConfirmOverwrite);
    // An empty name means the dialog was cancelled.
    if (file.isEmpty()) return std::nullopt;
    // The check ignores case, so "cup" becomes "cup.zip" while "cup.ZIP" stays as typed.
    if (!file.endsWith(".zip", Qt::CaseInsensitive)) file += ".zip";
    return std::filesystem::path(file.toStdString());
  };
  connect(update_, &QPushButton::clicked, this, [this] { UpdateCountries(); });
  connect(export_, &QPushButton::clicked, this, [this] {
    // Cancelling the chooser calls nothing.
    if (auto file = choose_save_()) Export(*file);
  });
  connect(import_, &QPushButton::clicked, this, [this] {
    if (auto file = main_.runner().prompter().ChooseFile("Импорт из архива", kArchiveFilter)) {
      Import(*file);
    }
  });
  Refresh();
}

void MaintenanceDialog::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example when the window is restored.
  // Only shows the application itself requests trigger a reread.
  if (!event->spontaneous()) Refresh();
}

void MaintenanceDialog::Tell(const std::string& text, bool error) {
  main_.runner().prompter().Message(kTitle, text,
                                    error ? core::MessageIcon::kError : core::MessageIcon::kInformation);
}

void MaintenanceDialog::Refresh() {
  const refdata::CountryFilesStatus status = refdata::CountryFiles(main_.session().home());
  system_->setText(DateLine("В системе", status.system));
  program_->setText(DateLine("В программе", status.program));
  // Enabled only when the system copy is newer and no job is running. The update's finishing
  // callback calls Refresh, so the button follows the new state.
  update_->setEnabled(status.system_newer && !main_.Busy());
  // A missing system date is read as the package not being installed, and this is tested before
  // the newer check.
  state_->setText(!status.system.date   ? "Пакет hamradio-files не установлен."
                  : status.system_newer ? "Системные файлы новее: их можно взять в программу."
                                        : "Файлы программы не старше системных.");
  // The stem is saved before the list is cleared, so the same contest is selected again after the
  // refill. If it is gone, findData gives -1 and the selection the refill made stays.
  const QString chosen = contests_->currentData().toString();
  contests_->clear();
  for (const contest::ContestEntry& entry : main_.contests()) {
    contests_->addItem(Q(entry.contest_name) + "  (" + Q(entry.file.filename().string()) + ")",
                       Q(entry.file.stem().string()));
  }
  if (int k = contests_->findData(chosen); k >= 0) contests_->setCurrentIndex(k);
  // With an empty list, export is off. Export also checks the index itself, because it can be
  // called directly.
  export_->setEnabled(contests_->count() > 0);
}

bool MaintenanceDialog::UpdateCountries() {
  // While another job runs, nothing starts and false is returned; otherwise the result of StartJob
  // is returned.
  if (main_.Busy()) return false;
  return main_.StartJob(
      "Обновить БД/библиотеки CALL",
      [this](app::Session& s) {
        // ok_ becomes true only after the copy and the journal line both finish. If either throws,
        // Done reports false.
        ok_ = false;
        const bool copied = refdata::UpdateCountryFiles(s.home());
        s.journal.Line(copied ? "Файлы стран взяты из системы, Prefix.lst построен заново"
                              : "Файлы стран программы не старше системных: ничего не изменено");
        ok_ = true;
      },
      [this] {
        // Runs after the job, so the labels and the update button show the state after the copy.
        Refresh();
        emit Done(ok_);
      });
}

bool MaintenanceDialog::Export(const std::filesystem::path& archive) {
  // Refuses while a job runs or when no contest is chosen.
  if (main_.Busy() || contests_->currentIndex() < 0) return false;
  const std::string name = contests_->currentData().toString().toStdString();
  std::error_code ec;
  // If the existence check fails, the overload with error_code returns false, and no question is
  // asked.
  if (std::filesystem::exists(archive, ec) &&
      !main_.runner().prompter().Ask(kTitle, "Файл " + archive.string() + " уже есть. Заменить его?")) {
    return false;
  }
  try {
    // The message counts the written entries and adds one line per missing file. It stays
    // informational even when files are missing.
    workflow::ExportResult result = workflow::ExportContest(main_.session().home(), name, archive);
    std::string text = "Соревнование сохранено в " + archive.string() + " (" +
                       std::to_string(result.entries.size()) + " файлов).";
    for (const std::string& missing : result.missing) text += "\nНет файла: " + missing;
    Tell(text, false);
  } catch (const std::exception& e) {
    // Any exception from the export is shown as an error, and false is returned.
    Tell(e.what(), true);
    return false;
  }
  return true;
}

bool MaintenanceDialog::Import(const std::filesystem::path& archive) {
  if (main_.Busy()) return false;
  // Both lambdas capture the same heap objects, so what the job body writes the finishing callback
  // can read, whatever becomes of this frame.
  auto result = std::make_shared<workflow::ImportResult>();
  auto error = std::make_shared<std::string>();
  return main_.StartJob(
      "Импорт из архива",
      [result, error, archive](app::Session& s) {
        try {
          *result = workflow::ImportContest(s.home(), archive, s.prompter());
        } catch (const std::exception& e) {
          *error = e.what();
        }
      },
      [this, result, error] {
        // A captured exception text wins over the import status, and the window reports failure.
        if (!error->empty()) {
          Tell(*error, true);
          emit Done(false);
          return;
        }
        // The judge declined the replacement, so nothing was written and Done reports false.
        if (result->status == workflow::ImportStatus::kDeclined) {
          Tell("Ничего не импортировано.", false);
          emit Done(false);
          return;
        }
        Tell("Импортировано соревнование \"" + result->contest_name + "\" (" +
                 std::to_string(result->written.size()) + " файлов).",
             false);
        // The menu lists the new container; the chosen contest is chosen again when its own
        // files were replaced, so the next run uses them.
        const bool chosen =
            main_.session().HasContest() && main_.session().contest->hint == result->name_cfg_file;
        main_.LoadContestMenu();
        Refresh();
        if (chosen) {
          for (std::size_t k = 0; k < main_.contests().size(); ++k) {
            if (main_.contests()[k].name_cfg_file == result->name_cfg_file) {
              main_.ChooseContest(k);
              break;
            }
          }
        }
        emit Done(true);
      });
}

}  // namespace quillmar::gui
