#pragma once
// "Получить информацию из колбука": the call-book buttons of the diploma window. The panel
// takes the diploma data table (calls in column 1, names in column 2) and fills its names
// from the local table at once, or from the online service on the worker thread.

#include <QComboBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <memory>

#include "app/secret_store.h"
#include "app/session.h"
#include "comms/callbook_fill.h"
#include "comms/callbook_local.h"
#include "comms/callbook_online.h"
#include "core/table.h"
#include "gui/run/stage_runner.h"

namespace quillmar::gui {

class CallBookFillPanel : public QGroupBox {
  Q_OBJECT
 public:
  enum class Source { kLocal = 0, kOnline = 1 };

  // The book is borrowed and outlives the panel. A book that is missing leaves only the
  // online source; a broken one also hides the buttons that need it.
  CallBookFillPanel(const comms::LocalCallBook& book, app::Session& session, StageRunner& runner,
                    app::SecretStore& store, QWidget* parent = nullptr);

  // The table whose names are filled (nullptr: none); `current_row` gives the table row of
  // the diploma window's current line. The table must outlive the panel's runs.
  void SetTable(core::Table* table, std::function<std::size_t()> current_row);
  // What a button does. Local: done on return. Online: started on the worker (Filled comes
  // when it has ended); "текущий позывной" waits 3 seconds first. False: nothing started.
  bool Fill(comms::FillScope scope);
  // Certificates for the online service besides the system's (a committee's own service).
  void SetCaFile(std::string ca_file) { ca_file_ = std::move(ca_file); }

  Source source() const { return static_cast<Source>(source_->currentIndex()); }
  void SetSource(Source source) { source_->setCurrentIndex(static_cast<int>(source)); }
  bool Running() const { return running_; }
  const comms::FillSummary& last_summary() const { return summary_; }

  QComboBox* source_box() const { return source_; }
  QPushButton* open_button() const { return open_; }
  QPushButton* current_button() const { return current_; }
  QPushButton* all_button() const { return all_; }
  QPushButton* empty_button() const { return empty_; }

 signals:
  // The names of the table changed (or a run found nothing); the diploma window redraws.
  void Filled();
  // "Открыть БД": the main window shows the call-book window.
  void OpenBookRequested();

 private:
  bool FillLocal(const std::vector<std::size_t>& rows);
  bool FillOnline(const std::vector<std::size_t>& rows);
  void OnFinished(const QString& name, const QString& error);

  const comms::LocalCallBook& book_;
  app::Session& session_;
  StageRunner& runner_;
  app::SecretStore& store_;
  std::string ca_file_;
  core::Table* table_ = nullptr;
  std::function<std::size_t()> current_row_;
  std::shared_ptr<comms::OnlineCallBook> online_;
  std::string online_key_;  // address and login the online book was made for
  // The worker's copy while an online run lasts, and the rows it works on.
  std::shared_ptr<core::Table> work_;
  std::shared_ptr<comms::FillSummary> work_summary_;
  std::vector<std::size_t> work_rows_;
  std::vector<std::string> work_before_;  // their names when the run started
  comms::FillSummary summary_;
  bool running_ = false;

  QComboBox* source_;
  QPushButton* open_;
  QPushButton* current_;
  QPushButton* all_;
  QPushButton* empty_;
  QProgressBar* gauge_;
};

}  // namespace quillmar::gui
