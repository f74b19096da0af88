/*
 * Runs the contest dates window. A contest chosen in the list is loaded into the window's own
 * form, and the form is copied into spin boxes, check boxes and the tour table. Every edit reads
 * the widgets back into the form before the deadline or the tours are worked out again. While code
 * itself sets widgets, the filling_ flag is raised, so the change signals those sets cause do not
 * reload the entry, rebuild the tours or recompute the deadline halfway through. loaded_ and the
 * form's file_exists decide what is enabled: nothing can be edited or saved until Create has made
 * the dates file.
 */
#include "gui/dialogs/dates_dialog.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "contest/dates.h"
#include "gui/models/table_model.h"

namespace quillmar::gui {

namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

QSpinBox* Spin(QWidget* parent, int low, int high, int width_digits) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(low, high);
  // The width fits width_digits + 3 zeros, leaving room for the arrows beside the digits; for
  // example, 2 digits give the width of "00000".
  spin->setMinimumWidth(spin->fontMetrics().horizontalAdvance(QString(width_digits + 3, '0')));
  return spin;
}

// This format is shared by the from/to editors and by the strings handed to AddManualTour, so a
// hand-made tour row reads exactly as the editors showed it.
const char* const kTourFormat = "dd.MM.yyyy HH:mm";

}  // namespace

// from_, to_ and add_tour_ take manual_ as their parent. This works because manual_ is declared
// before them in the class, so it is already built when they are.
DatesDialog::DatesDialog(app::Session& session, core::Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      session_(session),
      prompter_(prompter),
      contests_(new QComboBox(this)),
      file_(new QLabel(this)),
      create_(new QPushButton("Создать", this)),
      second_day_(new QCheckBox("Включить 2 день", this)),
      days_send_(Spin(this, 1, 90, 2)),
      deadline_(new QLabel(this)),
      auto_tours_(new QCheckBox("Автонастройка", this)),
      build_(new QPushButton("Сформировать таблицу", this)),
      tours_model_(new TableModel(this)),
      tours_view_(new QTableView(this)),
      manual_(new QGroupBox("Ручная настройка времени туров", this)),
      from_(new QDateTimeEdit(manual_)),
      to_(new QDateTimeEdit(manual_)),
      add_tour_(new QPushButton("Добавить", manual_)),
      save_(new QPushButton("Сохранить", this)),
      save_close_(new QPushButton("Сохранить и закрыть", this)) {
  setWindowTitle("Конфигурационный файл соревнований (дата и время начала теста)");
  setModal(true);

  auto* top = new QGridLayout;
  top->addWidget(new QLabel("Выбор соревнований CONF", this), 0, 0);
  top->addWidget(contests_, 0, 1, 1, 2);
  top->addWidget(new QLabel("Конфигурационный файл", this), 1, 0);
  top->addWidget(file_, 1, 1);
  top->addWidget(create_, 1, 2);
  top->setColumnStretch(1, 1);
  contests_->setSizeAdjustPolicy(QComboBox::AdjustToContents);

  // The switch stands over the second day's group, which it enables.
  auto* days = new QGridLayout;
  days->addWidget(second_day_, 0, 1, Qt::AlignRight);
  // BuildDay fills days_[0] and days_[1]. It must run before the connections below and before
  // Reload, which read days_.
  days->addWidget(BuildDay(0, "День 1 (Основной)"), 1, 0);
  days->addWidget(BuildDay(1, "День 2 (при наличии)"), 1, 1);

  auto* send = new QHBoxLayout;
  send->addWidget(new QLabel("Срок отправки отчёта", this));
  send->addWidget(days_send_);
  send->addWidget(new QLabel("дней. До даты:", this));
  send->addWidget(deadline_);
  send->addStretch();

  auto* tours = new QGroupBox("Таблица туров", this);
  auto* tours_layout = new QGridLayout(tours);
  tours_layout->addWidget(auto_tours_, 0, 0);
  tours_layout->addWidget(build_, 0, 1, Qt::AlignLeft);
  tours_layout->addWidget(tours_view_, 1, 0, 1, 2);
  tours_layout->addWidget(manual_, 0, 2, 2, 1, Qt::AlignTop);
  tours_view_->setModel(tours_model_);
  tours_view_->verticalHeader()->setVisible(false);
  // Each row is the font height plus 6 pixels.
  tours_view_->verticalHeader()->setDefaultSectionSize(tours_view_->fontMetrics().height() + 6);
  tours_view_->horizontalHeader()->setStretchLastSection(true);
  tours_view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tours_view_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The filter lets the Delete key pressed in the table reach eventFilter.
  tours_view_->installEventFilter(this);
  // The table is at least wide enough for two date-time columns and the tour-number header, plus
  // 60 pixels.
  tours_view_->setMinimumWidth(tours_view_->fontMetrics().horizontalAdvance("00.00.0000 00:00") * 2 +
                               tours_view_->fontMetrics().horizontalAdvance("№ тура") + 60);
  auto* manual = new QGridLayout(manual_);
  manual->addWidget(new QLabel("От:", manual_), 0, 0);
  manual->addWidget(from_, 0, 1);
  manual->addWidget(new QLabel("До:", manual_), 1, 0);
  manual->addWidget(to_, 1, 1);
  manual->addWidget(add_tour_, 2, 1, Qt::AlignRight);
  manual->addWidget(new QLabel("Delete - удалить выделенный тур", manual_), 3, 0, 1, 2);
  for (QDateTimeEdit* edit : {from_, to_}) {
    edit->setDisplayFormat(kTourFormat);
    edit->setCalendarPopup(true);
    // The editors work in UTC like the day fields' start time, and they start at today's midnight
    // UTC.
    edit->setTimeSpec(Qt::UTC);
    edit->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0), Qt::UTC));
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save_);
  buttons->addWidget(save_close_);
  auto* close = new QPushButton("Закрыть", this);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(days);
  layout->addLayout(send);
  layout->addWidget(tours, 1);
  layout->addLayout(buttons);

  // Reload's clear, addItem and setCurrentIndex all fire this signal. filling_ keeps them from
  // loading an entry, and Reload then loads the chosen one itself.
  connect(contests_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!filling_) LoadEntry(index);
  });
  connect(create_, &QPushButton::clicked, this, &DatesDialog::Create);
  connect(second_day_, &QCheckBox::toggled, this, [this](bool on) {
    // The second day can be edited only when it is switched on and a dates file is loaded. The
    // deadline depends on whether the second day counts.
    days_[1].group->setEnabled(on && loaded_ && form_.file_exists);
    UpdateDeadline();
  });
  connect(days_send_, &QSpinBox::valueChanged, this, &DatesDialog::UpdateDeadline);
  connect(auto_tours_, &QCheckBox::toggled, this, [this](bool on) {
    // While FillFields sets this box, the tours read from the file must stay as they are rather
    // than be replaced by a rebuilt table.
    if (filling_) return;
    // The automatic table is the one the dates give; the shown table must be it too.
    if (on) BuildTours();
    UpdateTourLook();
  });
  connect(build_, &QPushButton::clicked, this, &DatesDialog::BuildTours);
  connect(add_tour_, &QPushButton::clicked, this, &DatesDialog::AddTour);
  connect(save_, &QPushButton::clicked, this, &DatesDialog::Save);
  connect(save_close_, &QPushButton::clicked, this, [this] {
    // The window closes only when Save succeeds; otherwise it stays open with the problem already
    // shown.
    if (Save()) accept();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  Reload();
}

// Builds one day's group into days_[index]. Every field is a child of the group, so enabling or
// disabling the group covers them all. The day range 1–31 does not depend on the month;
// SyncCalendar catches dates that do not exist.
QGroupBox* DatesDialog::BuildDay(int index, const QString& title) {
  DayFields& f = days_[static_cast<std::size_t>(index)];
  f.group = new QGroupBox(title, this);
  f.day = Spin(f.group, 1, 31, 2);
  f.month = Spin(f.group, 1, 12, 2);
  f.year = Spin(f.group, 1900, 2200, 4);
  f.calendar = new QDateEdit(f.group);
  f.calendar->setCalendarPopup(true);
  f.calendar->setDisplayFormat("dd.MM.yyyy");
  f.calendar->setDateRange(QDate(1900, 1, 1), QDate(2200, 12, 31));
  f.hour = Spin(f.group, 0, 23, 2);
  f.minute = Spin(f.group, 0, 59, 2);
  auto* grid = new QGridLayout(f.group);
  grid->addWidget(new QLabel("День", f.group), 0, 0);
  grid->addWidget(new QLabel("Месяц", f.group), 0, 1);
  grid->addWidget(new QLabel("Год", f.group), 0, 2);
  grid->addWidget(new QLabel("Календарь", f.group), 0, 3);
  grid->addWidget(f.day, 1, 0);
  grid->addWidget(f.month, 1, 1);
  grid->addWidget(f.year, 1, 2);
  grid->addWidget(f.calendar, 1, 3);
  grid->addWidget(new QLabel("Начало (UTC): часы", f.group), 2, 0, 1, 2, Qt::AlignRight);
  grid->addWidget(f.hour, 2, 2);
  auto* minutes = new QHBoxLayout;
  minutes->addWidget(new QLabel("минуты", f.group));
  minutes->addWidget(f.minute);
  grid->addLayout(minutes, 2, 3);
  // The calendar and the three fields follow each other; a day that does not exist (31.02)
  // leaves the calendar where it was and is named when the judge saves.
  for (QSpinBox* spin : {f.day, f.month, f.year}) {
    connect(spin, &QSpinBox::valueChanged, this, [this, index] {
      // FillFields sets all three fields first and then calls SyncCalendar itself, so these
      // handlers do nothing while it fills.
      if (filling_) return;
      SyncCalendar(index);
      UpdateDeadline();
    });
  }
  connect(f.calendar, &QDateEdit::dateChanged, this, [this, index](const QDate& date) {
    if (filling_) return;
    const DayFields& d = days_[static_cast<std::size_t>(index)];
    // The spin boxes are set with their signals blocked, so they do not call SyncCalendar and push
    // the date back into the calendar. The deadline is then updated once.
    const QSignalBlocker b1(d.day), b2(d.month), b3(d.year);
    d.day->setValue(date.day());
    d.month->setValue(date.month());
    d.year->setValue(date.year());
    UpdateDeadline();
  });
  return f.group;
}

void DatesDialog::SyncCalendar(int day) {
  const DayFields& f = days_[static_cast<std::size_t>(day)];
  QDate date(f.year->value(), f.month->value(), f.day->value());
  // For example, 31.02.2024 is not a valid QDate, so the calendar keeps its old date.
  if (!date.isValid()) return;
  // The blocker stops setDate from firing dateChanged, which would write the spin boxes again.
  const QSignalBlocker block(f.calendar);
  f.calendar->setDate(date);
}

void DatesDialog::Reload() {
  // filling_ keeps the combo box signals from loading an entry while the list is rebuilt.
  filling_ = true;
  contests_->clear();
  entries_.clear();
  try {
    entries_ = contest::ListContests(session_.home());
  } catch (const std::exception& e) {
    // If the contest list cannot be read, the error is shown and entries_ stays empty, so chosen
    // stays -1.
    Tell(e.what());
  }
  int chosen = -1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    contests_->addItem(Q(entries_[i].contest_name));
    contests_->setItemData(static_cast<int>(i), Q(entries_[i].name_cfg_file), Qt::ToolTipRole);
    // The chosen entry is the first one whose configuration file name equals the session contest's
    // hint.
    if (session_.HasContest() && entries_[i].name_cfg_file == session_.contest->hint && chosen < 0) {
      chosen = static_cast<int>(i);
    }
  }
  // An index of -1 leaves the combo box with no selection, and LoadEntry(-1) shows an empty,
  // disabled form.
  contests_->setCurrentIndex(chosen);
  filling_ = false;
  LoadEntry(chosen);
}

void DatesDialog::LoadEntry(int index) {
  // The old form is cleared first, so an index out of range or a load that throws leaves an empty
  // form with loaded_ false, which disables editing.
  loaded_ = false;
  form_ = contest::DatesForm{};
  if (index >= 0 && static_cast<std::size_t>(index) < entries_.size()) {
    const contest::ContestEntry& entry = entries_[static_cast<std::size_t>(index)];
    try {
      // The chosen contest's own configuration, else the entry's container.
      form_ = session_.HasContest() && session_.contest->hint == entry.name_cfg_file
                  ? contest::LoadDatesForm(session_.home(), *session_.contest)
                  : contest::LoadDatesForm(session_.home(), entry);
      loaded_ = true;
    } catch (const std::exception& e) {
      Tell(e.what());
    }
  }
  FillFields();
}

// Copies form_ into the widgets with filling_ raised. The tour table, the tour look and the
// deadline are then refreshed once, after every field is set.
void DatesDialog::FillFields() {
  filling_ = true;
  const contest::ContestDates& d = form_.dates;
  const bool ready = loaded_ && form_.file_exists;
  // The label is empty when nothing is loaded, shows the file name when the file exists, and shows
  // "Отсутствует" otherwise.
  file_->setText(!loaded_ ? QString() : ready ? Q(form_.name_cfg_file) : QString("Отсутствует"));
  file_->setStyleSheet(ready ? "color: #c00000; font-weight: bold;" : "");
  create_->setEnabled(loaded_ && !form_.file_exists);
  second_day_->setVisible(loaded_);
  second_day_->setChecked(d.second_day);
  // Row 0 holds day 1 and row 1 holds day 2; the columns are day, month, year, hour and minute.
  // QSpinBox::setValue clamps a stored value outside a field's range.
  const int values[2][5] = {{d.day1, d.month1, d.year1, d.hour1, d.minute1},
                            {d.day2, d.month2, d.year2, d.hour2, d.minute2}};
  for (std::size_t k = 0; k < 2; ++k) {
    DayFields& f = days_[k];
    f.day->setValue(values[k][0]);
    f.month->setValue(values[k][1]);
    f.year->setValue(values[k][2]);
    f.hour->setValue(values[k][3]);
    f.minute->setValue(values[k][4]);
    // This is called explicitly because the spin box handlers return early while filling_ is set.
    SyncCalendar(static_cast<int>(k));
  }
  days_[0].group->setEnabled(ready);
  days_[1].group->setEnabled(ready && d.second_day);
  days_send_->setValue(d.days_send_log);
  days_send_->setEnabled(ready);
  auto_tours_->setChecked(d.auto_tours);
  auto_tours_->setEnabled(ready);
  save_->setEnabled(ready);
  save_close_->setEnabled(ready);
  filling_ = false;
  ShowTours();
  UpdateTourLook();
  UpdateDeadline();
}

void DatesDialog::ReadFields() {
  contest::ContestDates& d = form_.dates;
  d.day1 = days_[0].day->value();
  d.month1 = days_[0].month->value();
  d.year1 = days_[0].year->value();
  d.hour1 = days_[0].hour->value();
  d.minute1 = days_[0].minute->value();
  d.day2 = days_[1].day->value();
  d.month2 = days_[1].month->value();
  d.year2 = days_[1].year->value();
  d.hour2 = days_[1].hour->value();
  d.minute2 = days_[1].minute->value();
  d.second_day = second_day_->isChecked();
  d.days_send_log = days_send_->value();
  d.auto_tours = auto_tours_->isChecked();
}

void DatesDialog::UpdateDeadline() {
  if (filling_) return;
  ReadFields();
  try {
    // A DatesError from ReportDeadline or FormatDate shows a dash instead of a date.
    deadline_->setText(Q(contest::FormatDate(contest::ReportDeadline(form_.dates))));
  } catch (const contest::DatesError&) {
    deadline_->setText("—");
  }
}

void DatesDialog::UpdateTourLook() {
  const bool ready = loaded_ && form_.file_exists;
  const bool automatic = auto_tours_->isChecked();
  // Grey: the table follows the dates; white: the judge makes it by hand.
  tours_view_->setStyleSheet(automatic ? "QTableView { background: #e4e4e4; }" : "");
  // Building is enabled only in automatic mode and hand entry only in manual mode; without a dates
  // file both are disabled.
  build_->setEnabled(ready && automatic);
  manual_->setEnabled(ready && !automatic);
}

void DatesDialog::ShowTours() {
  // &form_.tours keeps the same address when form_ is reassigned. Passing nullptr first means
  // every call changes the model's table rather than setting the pointer it already holds.
  tours_model_->SetTable(nullptr);
  tours_model_->SetTable(&form_.tours);
  tours_view_->resizeColumnsToContents();
}

void DatesDialog::Create() {
  // Create acts only when an entry is loaded and has no dates file. The second-day switch is
  // copied in, so the new file records it.
  if (!loaded_ || form_.file_exists) return;
  form_.dates.second_day = second_day_->isChecked();
  try {
    contest::CreateDatesForm(session_.home(), form_);
  } catch (const std::exception& e) {
    Tell(e.what());
    return;
  }
  // A dates file made for the chosen contest is in force at once.
  if (session_.HasContest() && session_.contest->hint == form_.name_cfg_file) {
    try {
      contest::ApplySavedDates(session_.home(), *session_.contest);
    } catch (const std::exception& e) {
      Tell(e.what());
    }
  }
  // FillFields redraws from form_, which CreateDatesForm received by reference.
  FillFields();
}

void DatesDialog::BuildTours() {
  if (!loaded_) return;
  // The tours are rebuilt from the dates as they are on screen, not as last saved.
  ReadFields();
  try {
    contest::RebuildTours(form_);
  } catch (const contest::DatesError&) {
    // The field is named the way saving names it.
    const std::string problem = contest::ValidateDates(form_.dates);
    // ValidateDates names the faulty field. When it finds none, the general "date does not exist"
    // message is shown. The table is shown again either way.
    Tell(problem.empty() ? "Дата не существует" : problem);
  }
  ShowTours();
}

void DatesDialog::AddTour() {
  if (!loaded_) return;
  contest::AddManualTour(form_.tours, from_->dateTime().toString(kTourFormat).toStdString(),
                         to_->dateTime().toString(kTourFormat).toStdString());
  ShowTours();
  // View rows count from 0 and data rows from 1. With 3 data rows, view row 2 is selected, which
  // is table row 3, the tour just added.
  tours_view_->selectRow(static_cast<int>(form_.tours.DataRowCount()) - 1);
}

bool DatesDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tours_view_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // Only a hand-made table loses rows; the automatic one is rebuilt from the dates.
    const QModelIndex current = tours_view_->currentIndex();
    // manual_ is enabled only in manual mode with a file, so Delete removes rows only from a
    // hand-made table. View row 0 is table row 1.
    if (manual_->isEnabled() && current.isValid()) {
      form_.tours.DeleteRow(static_cast<std::size_t>(current.row()) + 1);
      ShowTours();
    }
    // The key is consumed even when nothing is deleted, so the view never handles Delete itself.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool DatesDialog::Save() {
  if (!loaded_ || !form_.file_exists) return false;
  ReadFields();
  std::string problem;
  try {
    // The session contest is passed when one is chosen, otherwise nullptr. Both a returned problem
    // text and an exception's text end up in problem.
    problem = contest::SaveAndApplyDates(session_.home(), form_,
                                         session_.HasContest() ? &*session_.contest : nullptr);
  } catch (const std::exception& e) {
    problem = e.what();
  }
  if (!problem.empty()) {
    Tell(problem);
    return false;
  }
  // After a successful save, the entry is read back from disk so the window shows what was
  // written.
  LoadEntry(contests_->currentIndex());
  return true;
}

void DatesDialog::Tell(const std::string& text) {
  // Every problem in this window is shown under the window's caption with the error icon.
  prompter_.Message("Конфигурационный файл соревнований", text, core::MessageIcon::kError);
}

// The views outlive the form they show while the dialog closes itself in QDialog's
// destructor; they must not read it then.
DatesDialog::~DatesDialog() { tours_model_->SetTable(nullptr); }

}  // namespace quillmar::gui
