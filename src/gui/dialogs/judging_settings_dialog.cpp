/*
 * Edits the judging settings of the session's chosen contest on seven tabs and writes them back
 * both to the contest's judging files and to the session's record. The constructor builds every
 * tab and then Load copies the session's record into settings_, lays the files over it and fills
 * the widgets from the result. Column moves and the extra-table list change settings_ at once
 * through the contest functions and redraw from it. The plain fields are read back only by accept,
 * which saves the files and then replaces the session's record. The closing texts are the
 * exception: their own buttons write each file and the session's record immediately.
 */
#include "gui/dialogs/judging_settings_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "contest/contest_config.h"
#include "core/text.h"
#include "gui/models/table_model.h"

namespace quillmar::gui {

namespace {

// The length is passed explicitly, so the view need not end in a null; its size is narrowed to
// int.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// The minimum width is the pixel width of the highest value's digits plus 40 for the arrows and
// frame; for example, high 500000 sizes the box for "500000" plus 40.
QSpinBox* Spin(QWidget* parent, int low, int high, int step = 1) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(low, high);
  spin->setSingleStep(step);
  spin->setMinimumWidth(spin->fontMetrics().horizontalAdvance(QString::number(high)) + 40);
  return spin;
}

// "160m" → "160 м", "70cm" → "70 см", "2.5mm" → "2,5 мм": the names as the tab shows them.
QString BandCaption(std::string_view name) {
  QString text = Q(name);
  QString unit = text.endsWith("cm") ? "см" : text.endsWith("mm") ? "мм" : "м";
  // Any name not ending in "cm" or "mm" is taken to end in a one-letter "m", and that last
  // character is cut whatever it is.
  text.chop(text.endsWith("cm") || text.endsWith("mm") ? 2 : 1);
  return text.replace('.', ',') + " " + unit;
}

// Splits only on '\n'. Each line is converted to std::string by QString::toStdString, which
// encodes it as UTF-8. Blank lines in the middle are kept.
std::vector<std::string> Lines(const QPlainTextEdit* edit) {
  std::vector<std::string> lines;
  for (const QString& line : edit->toPlainText().split('\n')) lines.push_back(line.toStdString());
  // A trailing new line typed by the judge is no extra line of the text.
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Inverse of Lines: lines joined with '\n' and no newline at the end. An empty vector gives an
// empty text, which Lines turns back into an empty vector.
QString Text(const std::vector<std::string>& lines) {
  QStringList out;
  for (const std::string& line : lines) out << Q(line);
  return out.join('\n');
}

// A label and its field on one row inside a caption: "Очки в [50] % объеме ...".
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
  // The closing stretch keeps the widgets packed to the left. The caller must add the returned
  // layout to a parent layout, which takes ownership of it.
  auto* row = new QHBoxLayout;
  for (QWidget* w : widgets) row->addWidget(w);
  row->addStretch();
  return row;
}

}  // namespace

// The tab order here is the order the judge sees. Load runs last because FillFields writes into
// widgets that every Build* method creates.
JudgingSettingsDialog::JudgingSettingsDialog(app::Session& session, core::Prompter& prompter,
                                             QWidget* parent)
    : QDialog(parent), session_(session), prompter_(prompter) {
  setWindowTitle("Настройки судейства выбранных соревнований");
  setModal(true);
  tabs_ = new QTabWidget(this);
  tabs_->addTab(BuildMainTab(), "Сравнение QSO");
  tabs_->addTab(BuildCreditTab(), "Зачёт QSO");
  tabs_->addTab(BuildRulesTab(), "Дисквалификация");
  tabs_->addTab(BuildColumnsTab(), "Столбцы результатов");
  tabs_->addTab(BuildExtraTab(), "Дополнительные результаты");
  tabs_->addTab(BuildSwlTab(), "SWL");
  tabs_->addTab(BuildThanksTab(), "Текст UBN");
  save_ = new QPushButton("СОХРАНИТЬ И ЗАКРЫТЬ", this);
  auto* close = new QPushButton("Закрыть", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save_);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_, 1);
  layout->addLayout(buttons);
  // Goes through this class's accept, which may keep the dialog open when saving fails; "Закрыть"
  // discards the edits through reject.
  connect(save_, &QPushButton::clicked, this, &JudgingSettingsDialog::accept);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  resize(940, 640);
  Load();
}

QWidget* JudgingSettingsDialog::BuildMainTab() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  // Tolerance is 1 to 10 minutes.
  time_rashov_ = Spin(page, 1, 10);
  layout->addLayout(Row({new QLabel("Время расхождения QSO", page), time_rashov_,
                         new QLabel("мин.", page)}));

  auto* kor = new QGroupBox("Не засчитывать неподтв. QSO:", page);
  auto* kor_layout = new QVBoxLayout(kor);
  // The button ids 0 and 1 are the UnconfirmedLoss values: FillFields checks the button whose id
  // is the cast enum, and ReadFields maps id 1 to kErringStation and every other id to
  // kBothStations.
  kor_podt_ = new QButtonGroup(this);
  const char* const kor_items[] = {"обоим корреспондентам", "одному корреспонденту"};
  for (int i = 0; i < 2; ++i) {
    auto* radio = new QRadioButton(kor_items[i], kor);
    kor_podt_->addButton(radio, i);
    kor_layout->addWidget(radio);
  }
  layout->addWidget(kor);

  auto* reports = new QGroupBox("Сравнение рапортов", page);
  auto* reports_layout = new QVBoxLayout(reports);
  rprt_0_ = new QCheckBox("Не учитывать впереди стоящие нули в дополнении к контрольному номеру (W007 = W7)",
                          reports);
  reports_layout->addWidget(rprt_0_);
  auto* note = new QLabel("Не распространяется на порядковые номера (007=7)!", reports);
  note->setStyleSheet("color: #c00000;");
  reports_layout->addWidget(note);
  layout->addWidget(reports);

  repeats_after_ = new QCheckBox("Поиск повторных QSO после судейства", page);
  repeats_after_->setToolTip("Искать повторы среди подтвержденных QSO");
  layout->addWidget(repeats_after_);

  auto* compare = new QGroupBox(
      "Сравнение колонок в отчетах при судействе. Засчитывать QSO при подтв.: ", page);
  auto* compare_layout = new QVBoxLayout(compare);
  // The item texts follow the same index order (serial, additional, mode, RST) in which FillFields
  // and ReadFields pair compare_ with the settings' flags.
  const char* const compare_items[] = {"Порядковый номер (KN)",
                                       "Дополнение к контрольному номеру (DN) / Ручной номер",
                                       "Вид модуляции (если выкл. - смешанный режим)",
                                       "RST (59/599) [SWL не учитываются]"};
  for (std::size_t i = 0; i < compare_.size(); ++i) {
    compare_[i] = new QCheckBox(compare_items[i], compare);
    compare_layout->addWidget(compare_[i]);
  }
  layout->addWidget(compare);

  auto* cabrillo = new QGroupBox("Загрузка отчетов Cabrillo", page);
  auto* cabrillo_layout = new QVBoxLayout(cabrillo);
  load_cbr1_ = new QCheckBox(
      "Предполагать отсутствие Дополн.№. Для ситуации: участники РФ передают 001SE, а "
      "Зарубежные: 001.",
      cabrillo);
  cabrillo_layout->addWidget(load_cbr1_);
  layout->addWidget(cabrillo);
  layout->addStretch();
  return page;
}

QWidget* JudgingSettingsDialog::BuildCreditTab() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* no_report = new QGroupBox(
      "Засчитывать QSO с корреспондентом, НЕ приславшим отчет. Засчитывать:", page);
  auto* nr = new QVBoxLayout(no_report);
  no_report_points_ = new QCheckBox("Очки в", no_report);
  // Shares are percentages from 1 to 100; report counts are 1 to 10.
  no_report_points_share_ = Spin(no_report, 1, 100);
  no_report_points_reports_ = Spin(no_report, 1, 10);
  nr->addLayout(Row({no_report_points_, no_report_points_share_,
                     new QLabel("% объеме, количество встреч. отчетов:", no_report),
                     no_report_points_reports_}));
  no_report_mults_ = new QCheckBox("Множители в", no_report);
  no_report_mults_share_ = Spin(no_report, 1, 100);
  no_report_mults_reports_ = Spin(no_report, 1, 10);
  nr->addLayout(Row({no_report_mults_, no_report_mults_share_,
                     new QLabel("% объеме, количество встреч. отчетов:", no_report),
                     no_report_mults_reports_}));
  layout->addWidget(no_report);

  auto* with_report = new QGroupBox(
      "Корреспондентам, приславшим отчет, засчитывать (если выкл. - без огранич.):", page);
  auto* wr = new QVBoxLayout(with_report);
  report_points_ = new QCheckBox("Очки, если подтверждено не менее", with_report);
  // A minimum of 1 to 10 confirmed QSO with distinct calls.
  report_points_min_ = Spin(with_report, 1, 10);
  wr->addLayout(Row({report_points_, report_points_min_,
                     new QLabel("QSO c различ. позывными", with_report)}));
  report_mults_ = new QCheckBox("Множители, если подтверждено не менее", with_report);
  report_mults_min_ = Spin(with_report, 1, 10);
  wr->addLayout(Row({report_mults_, report_mults_min_,
                     new QLabel("QSO c различ. позывными", with_report)}));
  layout->addWidget(with_report);
  layout->addStretch();
  return page;
}

QWidget* JudgingSettingsDialog::BuildRulesTab() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  rule_no_log_ = new QCheckBox("[4.6.8.2] Дисквалифицировать участников по правилу:", page);
  // Percentage limit from 5 to 60, in steps of 5.
  rule_no_log_value_ = Spin(page, 5, 60, 5);
  layout->addLayout(Row({rule_no_log_, rule_no_log_value_,
                         new QLabel("% QSO с корреспондентами, не приславшими отчет", page)}));
  rule_band_changes_ = new QCheckBox("Учитывать переходы с диапазона на диапазон", page);
  auto* indent = new QHBoxLayout;
  indent->addSpacing(24);
  indent->addWidget(rule_band_changes_);
  indent->addStretch();
  layout->addLayout(indent);
  rule_serials_ = new QCheckBox(
      "[4.6.8.3] {для УКВ 5.2.13} Дисквалифицировать участников по правилу:", page);
  // The low end is 1 but the step is 5, so the arrows move from the set value: 1 → 6 → 11, and
  // never land on multiples of 5 from there.
  rule_serials_value_ = Spin(page, 1, 60, 5);
  layout->addLayout(Row({rule_serials_, rule_serials_value_,
                         new QLabel("% ошибок в порядковых номерах", page)}));
  layout->addStretch();
  return page;
}

QWidget* JudgingSettingsDialog::BuildColumnsTab() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  available_ = new QListWidget(page);
  displayed_ = new QListWidget(page);
  show_column_ = new QPushButton("Добавить - >", page);
  hide_column_ = new QPushButton("< - Удалить", page);
  up_ = new QPushButton("Вверх", page);
  down_ = new QPushButton("Вниз", page);
  grid->addWidget(new QLabel("Имеющиеся столбцы:", page), 0, 0);
  grid->addWidget(new QLabel("Отображаемые столбцы:", page), 0, 2);
  grid->addWidget(available_, 1, 0);
  auto* middle = new QVBoxLayout;
  middle->addStretch();
  middle->addWidget(show_column_);
  middle->addWidget(hide_column_);
  middle->addStretch();
  grid->addLayout(middle, 1, 1);
  grid->addWidget(displayed_, 1, 2);
  auto* right = new QVBoxLayout;
  right->addStretch();
  right->addWidget(up_);
  right->addWidget(down_);
  right->addStretch();
  grid->addLayout(right, 1, 3);
  // Turns the list's current row into an index for the column moves.
  auto selected = [](QListWidget* list) -> std::size_t {
    const int row = list->currentRow();
    // No selection: an index outside every list, which the moves refuse.
    return row < 0 ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(row);
  };
  // Each contest move returns the row where the column ended up, or nothing when it refused. Only
  // on success are both lists rebuilt, selecting the moved column: Show selects it in the
  // displayed list, Hide in the available list, and Up and Down in the displayed list.
  connect(show_column_, &QPushButton::clicked, this, [this, selected] {
    if (auto to = contest::ShowColumn(settings_, selected(available_))) ShowColumns({}, to);
  });
  connect(hide_column_, &QPushButton::clicked, this, [this, selected] {
    if (auto to = contest::HideColumn(settings_, selected(displayed_))) ShowColumns(to, {});
  });
  connect(up_, &QPushButton::clicked, this, [this, selected] {
    if (auto to = contest::MoveColumnUp(settings_, selected(displayed_))) ShowColumns({}, to);
  });
  connect(down_, &QPushButton::clicked, this, [this, selected] {
    if (auto to = contest::MoveColumnDown(settings_, selected(displayed_))) ShowColumns({}, to);
  });
  return page;
}

QWidget* JudgingSettingsDialog::BuildExtraTab() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  extra_title_ = new QLineEdit(page);
  grid->addWidget(new QLabel("Наименование таблицы", page), 0, 0);
  grid->addWidget(extra_title_, 0, 1, 1, 3);

  extra_type_ = new QComboBox(page);
  // The item index is what UpdateExtraControls and AddExtraTable read: index 0 works with a DAT
  // file and entry, index 1 with a call-sign file.
  for (std::string_view item : contest::kExtraTypeItems) extra_type_->addItem(Q(item));
  extra_type_file_ = new QComboBox(page);
  extra_type_entry_ = new QComboBox(page);
  extra_type_call_ = new QLineEdit(page);
  extra_type_call_->setPlaceholderText("файл позывных в папке CONF");
  grid->addWidget(new QLabel("Составить таблицу с участниками, которые\nпровели QSO с корреспондентами",
                             page),
                  1, 0);
  grid->addWidget(extra_type_, 1, 1);
  grid->addWidget(extra_type_file_, 1, 2);
  grid->addWidget(extra_type_entry_, 1, 3);
  grid->addWidget(extra_type_call_, 2, 2, 1, 2);

  extra_sort_ = new QComboBox(page);
  for (std::string_view item : contest::kExtraSortItems) extra_sort_->addItem(Q(item));
  // Sorting is shown but never enabled, so its index is not read into the form.
  extra_sort_->setEnabled(false);
  grid->addWidget(new QLabel("Сортировать таблицу по столбцу:", page), 3, 0);
  grid->addWidget(extra_sort_, 3, 1);

  extra_search_ = new QComboBox(page);
  for (std::string_view item : contest::kExtraSearchItems) extra_search_->addItem(Q(item));
  grid->addWidget(new QLabel("Выборка из таблиц результатов", page), 4, 0);
  grid->addWidget(extra_search_, 4, 1);
  // Two keyword fields in columns 2 and 3 of the search row; UpdateExtraControls enables them only
  // for search index 1.
  for (std::size_t i = 0; i < 2; ++i) {
    extra_keywords_[i] = new QLineEdit(page);
    extra_keywords_[i]->setPlaceholderText(QString("ключевое слово %1").arg(i + 1));
    grid->addWidget(extra_keywords_[i], 4, 2 + static_cast<int>(i));
  }

  extra_members_ = new QComboBox(page);
  for (std::string_view item : contest::kExtraMembersItems) extra_members_->addItem(Q(item));
  extra_members_file_ = new QComboBox(page);
  extra_members_entry_ = new QComboBox(page);
  extra_members_call_ = new QLineEdit(page);
  extra_members_call_->setPlaceholderText("файл позывных в папке CONF");
  grid->addWidget(new QLabel("Добавляемые участники в таблицу", page), 5, 0);
  grid->addWidget(extra_members_, 5, 1);
  grid->addWidget(extra_members_file_, 5, 2);
  grid->addWidget(extra_members_entry_, 5, 3);
  grid->addWidget(extra_members_call_, 6, 2, 1, 2);
  grid->setColumnStretch(2, 1);
  grid->setColumnStretch(3, 1);
  layout->addLayout(grid);

  auto* bands = new QGroupBox("Учитывать QSO на диапазонах (без учёта множителей):", page);
  auto* band_grid = new QGridLayout(bands);
  // Seven checkboxes per row: for example, i = 9 goes to row 1, column 2. Captions come from
  // kBandListNames at the same index that AddExtraTable uses for form.bands.
  for (std::size_t i = 0; i < extra_bands_.size(); ++i) {
    extra_bands_[i] = new QCheckBox(BandCaption(contest::kBandListNames[i]), bands);
    band_grid->addWidget(extra_bands_[i], static_cast<int>(i / 7), static_cast<int>(i % 7));
  }
  layout->addWidget(bands);

  extra_add_ = new QPushButton("Добавить в таблицу", page);
  extra_delete_ = new QPushButton("Удалить выделенную строку", page);
  layout->addLayout(Row({extra_add_, extra_delete_}));
  // The model is parented to the dialog rather than the page, so the destructor can still reach it
  // to detach the table.
  extra_model_ = new TableModel(this);
  extra_view_ = new QTableView(page);
  extra_view_->setModel(extra_model_);
  extra_view_->verticalHeader()->setVisible(false);
  // Row height is the font height plus 6 pixels.
  extra_view_->verticalHeader()->setDefaultSectionSize(extra_view_->fontMetrics().height() + 6);
  extra_view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  extra_view_->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(extra_view_, 1);

  // Any change to type, search or members re-enables the matching controls.
  for (QComboBox* box : {extra_type_, extra_search_, extra_members_}) {
    connect(box, &QComboBox::currentIndexChanged, this, &JudgingSettingsDialog::UpdateExtraControls);
  }
  // Picking another DAT file reloads its entry list.
  connect(extra_type_file_, &QComboBox::currentIndexChanged, this,
          [this] { FillEntries(extra_type_file_, extra_type_entry_); });
  connect(extra_members_file_, &QComboBox::currentIndexChanged, this,
          [this] { FillEntries(extra_members_file_, extra_members_entry_); });
  connect(extra_add_, &QPushButton::clicked, this, &JudgingSettingsDialog::AddExtraTable);
  connect(extra_delete_, &QPushButton::clicked, this, &JudgingSettingsDialog::DeleteExtraTable);
  return page;
}

QWidget* JudgingSettingsDialog::BuildSwlTab() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  // Quota from 1 to 10000; point values from 0 to 500000, where 0 is allowed.
  swl_quota_ = Spin(page, 1, 10000);
  swl_two_way_ = Spin(page, 0, 500000);
  swl_one_way_ = Spin(page, 0, 500000);
  grid->addWidget(new QLabel("Позывной может встречаться не более (квота), раз [в туре/весь тест]\n"
                             "(для начисления очков)",
                             page),
                  0, 0);
  grid->addWidget(swl_quota_, 0, 1);
  auto* points = new QGroupBox("Использовать индивидуальный подсчет очков (для наблюдателей)", page);
  auto* points_grid = new QGridLayout(points);
  points_grid->addWidget(new QLabel("За двустороннее радионаблюдение, очков", points), 0, 0);
  points_grid->addWidget(swl_two_way_, 0, 1);
  points_grid->addWidget(new QLabel("За одностороннее радионаблюдение, очков", points), 1, 0);
  points_grid->addWidget(swl_one_way_, 1, 1);
  grid->addWidget(points, 1, 0, 1, 2);
  auto* mults =
      new QGroupBox("Использовать индивидуальный подсчет множителей (для наблюдателей)", page);
  auto* mults_layout = new QVBoxLayout(mults);
  // The only choice is fixed, checked and disabled; nothing reads it back.
  auto* none = new QRadioButton("Множителей нет", mults);
  none->setChecked(true);
  none->setEnabled(false);
  mults_layout->addWidget(none);
  grid->addWidget(mults, 2, 0, 1, 2);
  grid->setRowStretch(3, 1);
  grid->setColumnStretch(2, 1);
  return page;
}

QWidget* JudgingSettingsDialog::BuildThanksTab() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  thanks_en_ = new QPlainTextEdit(page);
  thanks_ru_ = new QPlainTextEdit(page);
  auto* save_en = thanks_save_en_ = new QPushButton("Сохранить текст", page);
  auto* save_ru = thanks_save_ru_ = new QPushButton("Сохранить текст", page);
  grid->addWidget(new QLabel("Текст в конце UBN (английский):", page), 0, 0);
  grid->addWidget(thanks_en_, 1, 0);
  grid->addWidget(save_en, 2, 0, Qt::AlignRight);
  grid->addWidget(new QLabel("Текст в конце UBN (русский):", page), 3, 0);
  grid->addWidget(thanks_ru_, 4, 0);
  grid->addWidget(save_ru, 5, 0, Qt::AlignRight);
  // false writes the English text and true the Russian one.
  connect(save_en, &QPushButton::clicked, this, [this] { SaveThanks(false); });
  connect(save_ru, &QPushButton::clicked, this, [this] { SaveThanks(true); });
  return page;
}

// Builds the file paths from the session's home and two texts of the contest's config. It
// dereferences session_.contest, so every caller checks HasContest first.
contest::JudgingFiles JudgingSettingsDialog::Files() const {
  const contest::ContestConfig& config = session_.contest->config;
  return contest::JudgingFilesOf(session_.home(), config.Text(contest::ConfKey::kName_cfg_file),
                                 config.Text(contest::ConfKey::kContest_name_cbr));
}

void JudgingSettingsDialog::Load() {
  // Without a contest the widgets keep their defaults and nothing is loaded.
  if (!session_.HasContest()) return;
  // The closing texts stay as the contest holds them where their files are missing.
  settings_ = session_.contest->judging;
  // On a load error the message is shown and the widgets are filled from settings_ as the load
  // left it.
  try {
    contest::LoadJudgingSettings(Files(), settings_);
  } catch (const std::exception& e) {
    prompter_.Message(windowTitle().toStdString(), e.what(), core::MessageIcon::kError);
  }
  // The DAT selectors are filled here, once per Load, with their signals blocked.
  FillDatFiles();
  FillFields();
}

void JudgingSettingsDialog::FillFields() {
  const contest::JudgingSettings& s = settings_;
  time_rashov_->setValue(s.time_tolerance_minutes);
  // Checks the radio button whose id equals the enum's value.
  kor_podt_->button(static_cast<int>(s.unconfirmed_loss))->setChecked(true);
  rprt_0_->setChecked(s.ignore_leading_zeros);
  repeats_after_->setChecked(s.repeats_after_cross_check);
  const bool compare[] = {s.compare.serial, s.compare.additional, s.compare.mode, s.compare.rst};
  for (std::size_t i = 0; i < compare_.size(); ++i) compare_[i]->setChecked(compare[i]);
  load_cbr1_->setChecked(s.assume_no_additional_number);
  no_report_points_->setChecked(s.no_report_points);
  no_report_points_share_->setValue(s.no_report_points_share);
  no_report_points_reports_->setValue(s.no_report_points_reports);
  no_report_mults_->setChecked(s.no_report_mults);
  no_report_mults_share_->setValue(s.no_report_mults_share);
  no_report_mults_reports_->setValue(s.no_report_mults_reports);
  report_points_->setChecked(s.report_points);
  report_points_min_->setValue(s.report_points_min);
  report_mults_->setChecked(s.report_mults);
  report_mults_min_->setValue(s.report_mults_min);
  rule_no_log_->setChecked(s.rule_no_log);
  rule_no_log_value_->setValue(s.rule_no_log_value);
  rule_band_changes_->setChecked(s.rule_no_log_band_changes);
  rule_serials_->setChecked(s.rule_serials);
  rule_serials_value_->setValue(s.rule_serials_value);
  swl_quota_->setValue(s.swl_quota);
  swl_two_way_->setValue(s.swl_points_two_way);
  swl_one_way_->setValue(s.swl_points_one_way);
  thanks_en_->setPlainText(Text(s.thanks_en));
  thanks_ru_->setPlainText(Text(s.thanks_ru));
  // Both column lists are redrawn with nothing selected.
  ShowColumns({}, {});
  ShowExtraTables();
  UpdateExtraControls();
}

// Only the plain widgets are read back. Columns and extra tables are already changed in settings_,
// and the closing texts are kept by their own buttons.
void JudgingSettingsDialog::ReadFields() {
  contest::JudgingSettings& s = settings_;
  s.time_tolerance_minutes = time_rashov_->value();
  // With no button checked, checkedId is -1, which also gives kBothStations.
  s.unconfirmed_loss = kor_podt_->checkedId() == 1 ? contest::UnconfirmedLoss::kErringStation
                                                  : contest::UnconfirmedLoss::kBothStations;
  s.ignore_leading_zeros = rprt_0_->isChecked();
  s.repeats_after_cross_check = repeats_after_->isChecked();
  s.compare = {compare_[0]->isChecked(), compare_[1]->isChecked(), compare_[2]->isChecked(),
               compare_[3]->isChecked()};
  s.assume_no_additional_number = load_cbr1_->isChecked();
  s.no_report_points = no_report_points_->isChecked();
  s.no_report_points_share = no_report_points_share_->value();
  s.no_report_points_reports = no_report_points_reports_->value();
  s.no_report_mults = no_report_mults_->isChecked();
  s.no_report_mults_share = no_report_mults_share_->value();
  s.no_report_mults_reports = no_report_mults_reports_->value();
  s.report_points = report_points_->isChecked();
  s.report_points_min = report_points_min_->value();
  s.report_mults = report_mults_->isChecked();
  s.report_mults_min = report_mults_min_->value();
  s.rule_no_log = rule_no_log_->isChecked();
  s.rule_no_log_value = rule_no_log_value_->value();
  s.rule_no_log_band_changes = rule_band_changes_->isChecked();
  s.rule_serials = rule_serials_->isChecked();
  s.rule_serials_value = rule_serials_value_->value();
  s.swl_quota = swl_quota_->value();
  s.swl_points_two_way = swl_two_way_->value();
  s.swl_points_one_way = swl_one_way_->value();
}

// Both lists are rebuilt in full from settings_ each time; a given row, if any, is made current in
// that list.
void JudgingSettingsDialog::ShowColumns(std::optional<std::size_t> select_available,
                                        std::optional<std::size_t> select_displayed) {
  available_->clear();
  displayed_->clear();
  for (const std::string& name : settings_.available_columns) available_->addItem(Q(name));
  for (const std::string& name : settings_.displayed_columns) displayed_->addItem(Q(name));
  if (select_available) available_->setCurrentRow(static_cast<int>(*select_available));
  if (select_displayed) displayed_->setCurrentRow(static_cast<int>(*select_displayed));
}

// The signal blockers keep clear and addItem from reloading entries on each change. Every file
// goes into both boxes, showing its file name and keeping its full path as item data.
void JudgingSettingsDialog::FillDatFiles() {
  for (QComboBox* box : {extra_type_file_, extra_members_file_}) {
    const QSignalBlocker block(box);
    box->clear();
  }
  try {
    for (const std::filesystem::path& file : contest::DatListFiles(session_.home())) {
      for (QComboBox* box : {extra_type_file_, extra_members_file_}) {
        const QSignalBlocker block(box);
        box->addItem(QString::fromStdString(file.filename().string()),
                     QString::fromStdString(file.string()));
      }
    }
  } catch (const std::exception&) {
    // A DAT folder that cannot be listed leaves the selectors empty.
  }
  // With the blockers gone, entries are loaded once for each box's current file, which is the
  // first one after filling.
  FillEntries(extra_type_file_, extra_type_entry_);
  FillEntries(extra_members_file_, extra_members_entry_);
}

// Loads the entry names of the file chosen in files into entries, sorted ascending in byte order.
// With no file chosen, the entries are cleared.
void JudgingSettingsDialog::FillEntries(QComboBox* files, QComboBox* entries) {
  if (files->currentIndex() < 0) {
    entries->clear();
    return;
  }
  std::vector<std::string> names;
  try {
    // Reads the full path kept as item data, not the shown file name.
    names = contest::DatListEntries(files->currentData().toString().toStdString());
  } catch (const std::exception&) {
    return;  // a file that cannot be read leaves the entries as they were
  }
  std::sort(names.begin(), names.end());
  entries->clear();
  for (const std::string& name : names) entries->addItem(Q(name));
}

// Index meanings: type 0 enables the DAT file and entry, type 1 the call-sign file; search 1
// enables the keywords; members 1 enables the DAT file and entry, members 2 the call-sign file.
// Any other index disables that row's extra controls.
void JudgingSettingsDialog::UpdateExtraControls() {
  const int type = extra_type_->currentIndex();
  extra_type_file_->setEnabled(type == 0);
  extra_type_entry_->setEnabled(type == 0);
  extra_type_call_->setEnabled(type == 1);
  const bool keywords = extra_search_->currentIndex() == 1;
  for (QLineEdit* edit : extra_keywords_) edit->setEnabled(keywords);
  const int members = extra_members_->currentIndex();
  extra_members_file_->setEnabled(members == 1);
  extra_members_entry_->setEnabled(members == 1);
  extra_members_call_->setEnabled(members == 2);
}

// The model is detached and attached again so it is pointed anew at the vector after rows were
// added or removed; the columns are then sized to the new contents.
void JudgingSettingsDialog::ShowExtraTables() {
  extra_model_->SetTable(nullptr);
  extra_model_->SetTable(&settings_.extra_tables);
  extra_view_->resizeColumnsToContents();
}

// Every field is copied whether or not its control is enabled. The DAT fields take the shown file
// name, not the stored path, and text fields are trimmed.
void JudgingSettingsDialog::AddExtraTable() {
  contest::ExtraTableForm form;
  form.title = extra_title_->text().trimmed().toStdString();
  form.type = extra_type_->currentIndex();
  form.type_dat_file = extra_type_file_->currentText().toStdString();
  form.type_entry = extra_type_entry_->currentText().toStdString();
  form.type_call_file = extra_type_call_->text().trimmed().toStdString();
  form.search = extra_search_->currentIndex();
  form.search_text1 = extra_keywords_[0]->text().trimmed().toStdString();
  form.search_text2 = extra_keywords_[1]->text().trimmed().toStdString();
  form.members = extra_members_->currentIndex();
  form.members_dat_file = extra_members_file_->currentText().toStdString();
  form.members_entry = extra_members_entry_->currentText().toStdString();
  form.members_call_file = extra_members_call_->text().trimmed().toStdString();
  for (std::size_t i = 0; i < extra_bands_.size(); ++i) form.bands[i] = extra_bands_[i]->isChecked();
  // The returned number is taken as one-based, as DeleteExtraTable also counts: a return of 3
  // selects view row 2.
  const std::size_t row = contest::AddExtraTable(settings_, form);
  ShowExtraTables();
  extra_view_->selectRow(static_cast<int>(row) - 1);
}

void JudgingSettingsDialog::DeleteExtraTable() {
  const QModelIndex current = extra_view_->currentIndex();
  if (!current.isValid()) return;
  // View row 0 is table number 1; the view is redrawn only when the deletion succeeded.
  if (contest::DeleteExtraTable(settings_, static_cast<std::size_t>(current.row()) + 1)) {
    ShowExtraTables();
  }
}

// Writes one closing text to its file at once, apart from the other settings. On a write error the
// message is shown and neither copy changes. On success both settings_ and the session's record
// take the lines, so closing with "Закрыть" keeps them.
void JudgingSettingsDialog::SaveThanks(bool ru) {
  if (!session_.HasContest()) return;
  const std::vector<std::string> lines = Lines(ru ? thanks_ru_ : thanks_en_);
  const contest::JudgingFiles files = Files();
  try {
    contest::SaveClosingText(ru ? files.thanks_ru : files.thanks_en, lines);
  } catch (const std::exception& e) {
    prompter_.Message(windowTitle().toStdString(), e.what(), core::MessageIcon::kError);
    return;
  }
  // Written at once, so in force at once: the UBN files of this session use it.
  (ru ? settings_.thanks_ru : settings_.thanks_en) = lines;
  (ru ? session_.contest->judging.thanks_ru : session_.contest->judging.thanks_en) = lines;
}

// Without a contest, saving acts as closing. When the files cannot be written, the message is
// shown and the dialog stays open with the edits in place.
void JudgingSettingsDialog::accept() {
  if (!session_.HasContest()) {
    QDialog::reject();
    return;
  }
  ReadFields();
  try {
    contest::SaveJudgingSettings(Files(), settings_);
  } catch (const std::exception& e) {
    prompter_.Message(windowTitle().toStdString(), e.what(), core::MessageIcon::kError);
    return;
  }
  // The closing texts are written by their own buttons; the record keeps the contest's.
  contest::JudgingSettings saved = settings_;
  saved.thanks_en = session_.contest->judging.thanks_en;
  saved.thanks_ru = session_.contest->judging.thanks_ru;
  // The record is replaced only after the files were written, so a failed save leaves it
  // untouched. Text typed in the closing-text boxes but not saved with their buttons is dropped
  // here.
  session_.contest->judging = std::move(saved);
  QDialog::accept();
}

// The views outlive the record they show while the dialog closes itself in QDialog's
// destructor; they must not read it then.
JudgingSettingsDialog::~JudgingSettingsDialog() { extra_model_->SetTable(nullptr); }

}  // namespace quillmar::gui
