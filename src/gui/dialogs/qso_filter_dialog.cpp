/*
 * Edits one QsoFilter through two checkable lists, bands and modes, and three check boxes.
 * SetFilter copies a filter into the controls by index, and Filter() reads them back the same way,
 * so each list's order must match its filter array. EditSubfolder loads a sub-folder's FILTR.ini
 * and remembers where it came from, and accept() then writes the file there before closing.
 * Without a sub-folder, accept() only closes and the caller reads Filter().
 */
#include "gui/dialogs/qso_filter_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillmar::gui {

namespace {

// Copies by pointer and length because a string_view need not end in a null character.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// Each name becomes one unticked, user-checkable item, and item i stands for element i of the
// matching filter array.
void FillList(QListWidget* list, const auto& names) {
  for (std::string_view name : names) {
    auto* item = new QListWidgetItem(Q(name), list);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
  }
}

// Expects the list to hold at least N items; item i takes ticks[i].
template <std::size_t N>
void SetTicks(QListWidget* list, const std::array<bool, N>& ticks) {
  for (std::size_t i = 0; i < N; ++i) {
    list->item(static_cast<int>(i))->setCheckState(ticks[i] ? Qt::Checked : Qt::Unchecked);
  }
}

// The reverse of SetTicks: only a full tick makes ticks[i] true, and a partial check counts as
// unticked.
template <std::size_t N>
void GetTicks(const QListWidget* list, std::array<bool, N>& ticks) {
  for (std::size_t i = 0; i < N; ++i) {
    ticks[i] = list->item(static_cast<int>(i))->checkState() == Qt::Checked;
  }
}

}  // namespace

QsoFilterDialog::QsoFilterDialog(core::Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      prompter_(prompter),
      bands_(new QListWidget(this)),
      modes_(new QListWidget(this)),
      band_changes_(new QCheckBox(
          "Учитывать переходы с диапазона на диапазон\n(QSO не засчитываются текущему участнику,\n"
          "при превышении указанного значения переходов)",
          this)),
      swl_(new QCheckBox("Данная подгруппа - наблюдатели (SWL)", this)),
      hidden_check_log_(new QCheckBox("Скрытый CheckLog", this)),
      save_(new QPushButton("&Сохранить и закрыть", this)) {
  setWindowTitle("Фильтр QSO");
  setModal(true);
  FillList(bands_, judging::kFilterBandNames);
  FillList(modes_, judging::kFilterModeNames);
  auto* layout = new QGridLayout(this);
  auto* heading = new QLabel(
      "Выберите диапазон(ы) и виды модуляции, QSO с\nкоторыми нужно засчитывать в данной подгруппе",
      this);
  heading->setAlignment(Qt::AlignCenter);
  layout->addWidget(heading, 0, 0, 1, 2);
  layout->addWidget(new QLabel("Диапазоны", this), 1, 0);
  layout->addWidget(new QLabel("Виды модуляции", this), 1, 1);
  layout->addWidget(bands_, 2, 0);
  layout->addWidget(modes_, 2, 1);
  // Every item in view without scrolling: the judge sees the whole filter at once.
  const int row = bands_->sizeHintForRow(0);
  // The bands list sets the height of grid row 2, which it shares with the modes list. Example:
  // rows 20 px high, 10 items and a 1 px frame give 200 + 2 + 4 = 206 px.
  bands_->setMinimumHeight(row * bands_->count() + 2 * bands_->frameWidth() + 4);
  bands_->setMinimumWidth(bands_->sizeHintForColumn(0) + 40);
  modes_->setMinimumWidth(modes_->sizeHintForColumn(0) + 40);
  layout->addWidget(band_changes_, 3, 0, 1, 2);
  layout->addWidget(swl_, 4, 0, 1, 2);
  // Kept with the filter, never offered: it does not change the judging.
  hidden_check_log_->setVisible(false);
  layout->addWidget(hidden_check_log_, 5, 0, 1, 2);
  layout->addWidget(save_, 6, 0, 1, 2, Qt::AlignRight);
  connect(save_, &QPushButton::clicked, this, &QsoFilterDialog::accept);
  // Puts the three switches at a default QsoFilter's values; FillList has already unticked the
  // lists.
  SetFilter({});
}

void QsoFilterDialog::SetFilter(const judging::QsoFilter& filter) {
  SetTicks(bands_, filter.bands);
  SetTicks(modes_, filter.modes);
  band_changes_->setChecked(filter.band_changes);
  swl_->setChecked(filter.swl);
  hidden_check_log_->setChecked(filter.hidden_check_log);
}

judging::QsoFilter QsoFilterDialog::Filter() const {
  judging::QsoFilter filter;
  GetTicks(bands_, filter.bands);
  GetTicks(modes_, filter.modes);
  filter.band_changes = band_changes_->isChecked();
  filter.swl = swl_->isChecked();
  filter.hidden_check_log = hidden_check_log_->isChecked();
  return filter;
}

bool QsoFilterDialog::EditSubfolder(const std::filesystem::path& report_folder,
                                    const std::string& subfolder) {
  // A name the report folder does not accept leaves the dialog's state untouched and returns
  // false.
  if (!judging::FiltrPath(report_folder, subfolder)) {
    prompter_.Message(windowTitle().toStdString(),
                      "Недопустимое имя папки подгруппы: \"" + subfolder + "\"",
                      core::MessageIcon::kError);
    return false;
  }
  try {
    // A sub-folder without FILTR.ini shows a default filter, and a read error is shown with the
    // exception's text.
    SetFilter(judging::LoadFiltr(report_folder, subfolder).value_or(judging::QsoFilter{}));
  } catch (const std::exception& e) {
    prompter_.Message(windowTitle().toStdString(), e.what(), core::MessageIcon::kError);
    return false;
  }
  // These are stored only after a successful load, so a failed call keeps whichever sub-folder was
  // edited before.
  report_folder_ = report_folder;
  subfolder_ = subfolder;
  setWindowTitle("Фильтр QSO - " + QString::fromStdString(subfolder));
  return true;
}

void QsoFilterDialog::accept() {
  // Without a sub-folder there is nothing to write. A write error returns before QDialog::accept,
  // so the dialog stays open with its ticks intact.
  if (subfolder_) {
    try {
      judging::SaveFiltr(report_folder_, *subfolder_, Filter());
    } catch (const std::exception& e) {
      prompter_.Message("Фильтр QSO", e.what(), core::MessageIcon::kError);
      return;
    }
  }
  QDialog::accept();
}

}  // namespace quillmar::gui
