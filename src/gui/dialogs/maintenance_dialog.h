#pragma once
// The maintenance items of "Справка": the country files (their dates, how the system keeps
// them up to date, and taking the system's newer copy in) and the exchange of contest
// configurations between judges as one archive.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>

namespace quillmar::gui {

class MainWindow;

class MaintenanceDialog : public QWidget {
  Q_OBJECT
 public:
  explicit MaintenanceDialog(MainWindow& main, QWidget* parent = nullptr);

  // Reads the dates of the country files and the contest list again.
  void Refresh();
  // "Взять файлы стран из системы" (a stage).
  bool UpdateCountries();
  // "Экспорт в архив...": the chosen contest into `archive`; an existing file is replaced
  // only when the judge says so.
  bool Export(const std::filesystem::path& archive);
  // "Импорт из архива..." (a stage): the judge is asked before anything is replaced.
  bool Import(const std::filesystem::path& archive);
  // Where the save dialog is asked for the archive's name (tests answer it themselves).
  void SetSaveChooser(std::function<std::optional<std::filesystem::path>()> chooser) {
    choose_save_ = std::move(chooser);
  }

  QLabel* system_label() const { return system_; }
  QLabel* program_label() const { return program_; }
  QPushButton* update_button() const { return update_; }
  QComboBox* contest_box() const { return contests_; }
  QPushButton* export_button() const { return export_; }
  QPushButton* import_button() const { return import_; }

 signals:
  // A stage of this window ended (tests wait for it).
  void Done(bool ok);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Tell(const std::string& text, bool error);

  MainWindow& main_;
  std::function<std::optional<std::filesystem::path>()> choose_save_;
  bool ok_ = false;
  QLabel* system_ = nullptr;
  QLabel* program_ = nullptr;
  QLabel* state_ = nullptr;
  QPushButton* update_ = nullptr;
  QComboBox* contests_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* import_ = nullptr;
};

}  // namespace quillmar::gui
