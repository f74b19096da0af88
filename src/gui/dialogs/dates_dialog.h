#pragma once
// "Конфигурационный файл соревнований (дата и время начала теста)": a contest's dates, the
// second day, the days allowed for sending reports and the tour table, automatic or made by
// hand. Everything is edited in the window's own form; "Сохранить" writes the dates file
// and the .TTT file and, for the chosen contest, brings the session's dates and tours up
// to date at once. Closing otherwise writes nothing.

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <filesystem>
#include <vector>

#include "app/session.h"
#include "contest/contest_list.h"
#include "contest/dates_form.h"
#include "core/prompter.h"

namespace quillmar::gui {

class TableModel;

class DatesDialog : public QDialog {
  Q_OBJECT
 public:
  DatesDialog(app::Session& session, core::Prompter& prompter, QWidget* parent = nullptr);
  ~DatesDialog() override;

  // Fills the contest selector from CONF and loads the chosen contest (every opening).
  void Reload();
  const contest::DatesForm& form() const { return form_; }

  // The fields of one day (0: day 1, 1: day 2).
  struct DayFields {
    QGroupBox* group = nullptr;
    QSpinBox* day = nullptr;
    QSpinBox* month = nullptr;
    QSpinBox* year = nullptr;
    QDateEdit* calendar = nullptr;
    QSpinBox* hour = nullptr;
    QSpinBox* minute = nullptr;
  };
  const DayFields& day_fields(int day) const { return days_.at(static_cast<std::size_t>(day)); }
  QComboBox* contest_box() const { return contests_; }
  QLabel* file_label() const { return file_; }
  QPushButton* create_button() const { return create_; }
  QCheckBox* second_day_box() const { return second_day_; }
  QSpinBox* days_box() const { return days_send_; }
  QLabel* deadline_label() const { return deadline_; }
  QCheckBox* auto_box() const { return auto_tours_; }
  QPushButton* build_button() const { return build_; }
  QTableView* tour_view() const { return tours_view_; }
  QGroupBox* manual_group() const { return manual_; }
  QDateTimeEdit* from_edit() const { return from_; }
  QDateTimeEdit* to_edit() const { return to_; }
  QPushButton* add_tour_button() const { return add_tour_; }
  QPushButton* save_button() const { return save_; }
  QPushButton* save_close_button() const { return save_close_; }

  // "Сохранить": false, with the field named to the judge, when a value cannot be right.
  bool Save();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QGroupBox* BuildDay(int index, const QString& title);
  void LoadEntry(int index);
  void FillFields();
  void ReadFields();
  void UpdateDeadline();
  void UpdateTourLook();
  void ShowTours();
  void SyncCalendar(int day);
  void Create();
  void BuildTours();
  void AddTour();
  void Tell(const std::string& text);

  app::Session& session_;
  core::Prompter& prompter_;
  std::vector<contest::ContestEntry> entries_;
  contest::DatesForm form_;
  bool loaded_ = false;  // a contest is selected and its form loaded
  bool filling_ = false;

  QComboBox* contests_;
  QLabel* file_;
  QPushButton* create_;
  QCheckBox* second_day_;
  std::array<DayFields, 2> days_;
  QSpinBox* days_send_;
  QLabel* deadline_;
  QCheckBox* auto_tours_;
  QPushButton* build_;
  TableModel* tours_model_;
  QTableView* tours_view_;
  QGroupBox* manual_;
  QDateTimeEdit* from_;
  QDateTimeEdit* to_;
  QPushButton* add_tour_;
  QPushButton* save_;
  QPushButton* save_close_;
};

}  // namespace quillmar::gui
