/*
 * Builds the diploma window from three parts. The top row holds the file and creation commands,
 * and the next row sets the look of the next macro field. Below them, a splitter places the
 * editable participant table beside the scrolled DiplomaCanvas. The window owns both the template
 * and the data table: the canvas edits template_ by reference and the table model points at data_.
 * Refresh rebuilds data_ from the session whenever the program shows the window. Create hands
 * copies of the template and data to a main-window stage named "Создать дипломы"; when that stage
 * ends, the button is enabled again and Created is emitted.
 */
#include "gui/windows/diploma_window.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>
#include <set>

#include "awards/diploma_data.h"
#include "awards/diploma_project.h"
#include "core/files.h"
#include "gui/main_window/main_window.h"
#include "gui/models/edit_table_model.h"
#include "gui/models/table_view.h"
#include "gui/windows/diploma_canvas.h"

namespace quillmar::gui {

namespace {

// Passes the view's length explicitly, so the text does not need a terminating zero.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr const char* kTitle = "Создать дипломы/сертификаты";
constexpr const char* kProjectFilter = "QLM Diploma (*.QLMDiploma)";

QString ColourStyle(awards::FileColour colour) {
  return QString("background: %1;").arg(awards::ToQColor(colour).name());
}

}  // namespace

DiplomaWindow::DiplomaWindow(MainWindow& main, QWidget* parent)
    : QWidget(parent, Qt::Window), main_(main) {
  setWindowTitle(kTitle);
  resize(1200, 760);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(BuildTopRow());
  layout->addWidget(BuildMacroRow());
  auto* splitter = new QSplitter(this);
  splitter->addWidget(BuildDataPanel());
  scroll_ = new QScrollArea(splitter);
  // The canvas gets template_ by reference. It lives inside the scroll area, which owns it as a
  // child of this window.
  canvas_ = new DiplomaCanvas(template_);
  scroll_->setWidget(canvas_);
  splitter->addWidget(scroll_);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({420, 780});
  layout->addWidget(splitter, 1);
  // Also after a failed stage: "Создать дипломы" is enabled again whatever happened.
  connect(&main_, &MainWindow::StageEnded, this, [this](const QString& name) {
    // The stage is matched by its name as text, so this string must equal the one Create passes to
    // StartJob.
    if (name != "Создать дипломы") return;
    create_->setEnabled(true);
    emit Created();
  });
}

QWidget* DiplomaWindow::BuildTopRow() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* open_template = new QPushButton("Открыть шаблон диплома:", row);
  auto* choose_folder = new QPushButton("Сохранить дипломы в папку:", row);
  folder_label_ = new QLabel(row);
  folder_label_->setStyleSheet("color: #b00000;");
  // With MenuButtonPopup, a click on the button itself runs CreateAll, while its arrow offers the
  // current-call and selected-calls choices.
  create_ = new QToolButton(row);
  create_->setText("Создать дипломы");
  create_->setPopupMode(QToolButton::MenuButtonPopup);
  auto* create_menu = new QMenu(create_);
  create_menu->addAction("для текущего позывного", this, [this] { CreateCurrent(); });
  create_menu->addAction("для выделенных позывных", this, [this] { CreateSelected(); });
  create_->setMenu(create_menu);
  auto* open_project = new QPushButton("Открыть проект диплома", row);
  auto* save_project = new QPushButton("Сохранить проект диплома", row);
  layout->addWidget(open_template);
  layout->addWidget(choose_folder);
  layout->addWidget(folder_label_, 1);
  layout->addWidget(create_);
  layout->addWidget(open_project);
  layout->addWidget(save_project);

  connect(open_template, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, "Открыть шаблон диплома:", {},
                                                      "JPG, BMP (*.jpg *.jpeg *.bmp *.JPG *.JPEG *.BMP)");
    if (!file.isEmpty()) OpenTemplate(file.toStdString());
  });
  connect(choose_folder, &QPushButton::clicked, this, [this] {
    // When no folder comes back, the previous output folder stays.
    if (auto folder = main_.runner().prompter().ChooseFolder("Сохранить дипломы в папку:")) {
      SetOutputFolder(*folder);
    }
  });
  connect(create_, &QToolButton::clicked, this, [this] { CreateAll(); });
  // The home folder is read once, here, and captured by value, so both project dialogs start in
  // the folder that was home when the window was built.
  const QString home = QString::fromStdString(main_.session().home().string());
  connect(open_project, &QPushButton::clicked, this, [this, home] {
    const QString file = QFileDialog::getOpenFileName(this, "Открыть проект диплома", home, kProjectFilter);
    if (!file.isEmpty()) OpenProject(file.toStdString());
  });
  connect(save_project, &QPushButton::clicked, this, [this, home] {
    // The replacement question is the engine's, asked once the name is known.
    const QString file = QFileDialog::getSaveFileName(this, "Сохранить проект диплома", home,
                                                      kProjectFilter, nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    if (!file.isEmpty()) SaveProject(file.toStdString());
  });
  return row;
}

QWidget* DiplomaWindow::BuildMacroRow() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel("Вставить макрос:", row));
  macro_ = new QComboBox(row);
  // Items are added in kMacros order, so the combo's index is the macro index that AddMacro hands
  // on.
  for (const awards::MacroInfo& macro : awards::kMacros) macro_->addItem(Q(macro.menu));
  layout->addWidget(macro_);
  layout->addWidget(new QLabel("Цвет текста макроса:", row));
  colour_button_ = new QPushButton(row);
  colour_button_->setFixedWidth(32);
  colour_button_->setStyleSheet(ColourStyle(colour_));
  layout->addWidget(colour_button_);
  layout->addWidget(new QLabel("Шрифт в макросе", row));
  font_ = new QFontComboBox(row);
  font_->setCurrentFont(QFont("Times New Roman"));
  // AddMacro reads the combo's text, so the text is set as well as the font.
  font_->setEditText("Times New Roman");
  layout->addWidget(font_);
  layout->addWidget(new QLabel("Размер шрифта", row));
  size_ = new QSpinBox(row);
  // The new field's point size is taken from here: 4 to 200, 14 by default.
  size_->setRange(4, 200);
  size_->setValue(14);
  layout->addWidget(size_);
  bold_ = new QCheckBox("Жирный", row);
  italic_ = new QCheckBox("Курсив", row);
  layout->addWidget(bold_);
  layout->addWidget(italic_);
  alignment_ = new QButtonGroup(row);
  const char* captions[] = {"По левому краю", "По центру", "По правому краю"};
  // Words, not symbols: the judge's fonts need not have the arrow glyphs.
  const char* marks[] = {"Лев.", "Центр", "Прав."};
  for (int k = 0; k < 3; ++k) {
    auto* button = new QToolButton(row);
    button->setText(marks[k]);
    button->setToolTip(captions[k]);
    button->setCheckable(true);
    button->setChecked(k == 0);
    // Each button's id is its position, 0 to 2, which AddMacro reads back as the FieldAlignment
    // value. The group is exclusive, and "Лев." starts checked.
    alignment_->addButton(button, k);
    layout->addWidget(button);
  }
  layout->addWidget(new QLabel("Текст до:", row));
  before_ = new QLineEdit(row);
  before_->setMinimumWidth(110);
  layout->addWidget(before_);
  layout->addWidget(new QLabel("Текст после:", row));
  after_ = new QLineEdit(row);
  after_->setMinimumWidth(110);
  layout->addWidget(after_);
  auto* add = new QPushButton("Добавить макрос", row);
  layout->addWidget(add);

  connect(colour_button_, &QPushButton::clicked, this, [this] {
    const QColor colour = QColorDialog::getColor(awards::ToQColor(colour_), this, "Цвет текста макроса:");
    if (!colour.isValid()) return;
    colour_ = awards::FromQColor(colour);
    colour_button_->setStyleSheet(ColourStyle(colour_));
  });
  connect(add, &QPushButton::clicked, this, [this] { AddMacro(); });
  return row;
}

QWidget* DiplomaWindow::BuildDataPanel() {
  auto* panel = new QWidget(this);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  data_model_ = new EditTableModel(this);
  data_view_ = MakeTableView(data_model_, panel);
  // Cells are edited in place, through the model, straight into data_. This lets names be
  // corrected before drawing.
  data_view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  data_view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  data_view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  data_view_->horizontalHeader()->setStretchLastSection(false);
  layout->addWidget(data_view_, 1);
  count_ = new QLabel(panel);
  layout->addWidget(count_);

  auto* book = new QGroupBox("Получить информацию из колбука", panel);
  auto* book_layout = new QGridLayout(book);
  local_ = new QRadioButton("локальный", book);
  online_ = new QRadioButton("онлайн", book);
  local_->setChecked(true);
  book_layout->addWidget(local_, 0, 0);
  book_layout->addWidget(online_, 0, 1);
  const char* captions[] = {"Открыть БД", "текущий позывной", "все", "все пустые"};
  // Button k is bound to CallBookCommand k, so the captions must keep the enum's order. Buttons
  // start disabled. The grid puts two per row in rows 1 and 2, under the radio buttons; for
  // example, k = 3 lands in row 2, column 1.
  for (int k = 0; k < 4; ++k) {
    auto* button = new QPushButton(captions[k], book);
    button->setEnabled(false);
    const auto command = static_cast<CallBookCommand>(k);
    connect(button, &QPushButton::clicked, this, [this, command] { CallBook(command); });
    call_book_buttons_.push_back(button);
    book_layout->addWidget(button, 1 + k / 2, k % 2);
  }
  auto* drop = new QPushButton("Выкл. отчество", book);
  // This button sits in row 3 and spans both columns.
  book_layout->addWidget(drop, 3, 0, 1, 2);
  connect(drop, &QPushButton::clicked, this, [this] { DropPatronymics(); });
  layout->addWidget(book);
  return panel;
}

void DiplomaWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only shows made by the program refresh the table. A spontaneous show from the window system,
  // such as un-minimising, keeps the judge's edits.
  if (!event->spontaneous()) Refresh();
}

void DiplomaWindow::Refresh() {
  // While a stage runs, the session is left alone and the current table stays.
  if (main_.Busy()) return;
  // The model is detached before data_ is reassigned and attached again afterwards, so it never
  // reads the table mid-replacement. Without a contest, the table is empty.
  data_model_->SetEditableTable(nullptr);
  data_ = main_.session().HasContest() ? awards::BuildDiplomaTable(main_.session()) : core::Table();
  data_model_->SetEditableTable(&data_);
  FitColumns(data_view_, 200);
  ShowCount();
}

void DiplomaWindow::ShowCount() { count_->setText(Q(awards::CountLabel(data_))); }

void DiplomaWindow::SetCallBookHook(CallBookHook hook) {
  call_book_ = std::move(hook);
  // An empty hook turns the buttons back off.
  for (QPushButton* button : call_book_buttons_) button->setEnabled(static_cast<bool>(call_book_));
}

QPushButton* DiplomaWindow::call_book_button(CallBookCommand command) const {
  // at throws for a command beyond the four buttons made in BuildDataPanel.
  return call_book_buttons_.at(static_cast<std::size_t>(command));
}

void DiplomaWindow::CallBook(CallBookCommand command) {
  if (!call_book_) return;
  const QModelIndex current = data_view_->currentIndex();
  // Data rows count from 1, so view row 0 is passed as 1, and 0 means there is no current row.
  const std::size_t row = current.isValid() ? static_cast<std::size_t>(current.row()) + 1 : 0;
  call_book_(command, data_, row, online_->isChecked());
  // The hook may have rewritten any cell, so the whole model is refreshed.
  data_model_->Refresh();
}

bool DiplomaWindow::OpenTemplate(const std::filesystem::path& picture) {
  try {
    // If loading throws FileError, the assignment never happens: the old background stays and the
    // error is shown as a message.
    template_.background = awards::LoadTemplatePicture(picture, folder_, main_.runner().prompter());
  } catch (const core::FileError& error) {
    main_.runner().prompter().Message(kTitle, error.what(), core::MessageIcon::kError);
    return false;
  }
  // Rebuild resizes the canvas to the new picture.
  canvas_->Rebuild();
  return true;
}

void DiplomaWindow::SetOutputFolder(const std::filesystem::path& folder) {
  folder_ = folder;
  folder_label_->setText(QString::fromStdString(folder.string()));
}

bool DiplomaWindow::OpenProject(const std::filesystem::path& project) {
  const bool ok = awards::OpenProject(template_, project, main_.runner().prompter());
  // The canvas is rebuilt whatever the result, so it shows the template as OpenProject left it.
  canvas_->Rebuild();
  return ok;
}

bool DiplomaWindow::SaveProject(const std::filesystem::path& chosen) {
  // An empty returned path means nothing was saved.
  return !awards::SaveProject(template_, chosen, main_.runner().prompter()).empty();
}

awards::TextField* DiplomaWindow::AddMacro() {
  awards::MacroFieldChoice choice;
  // With no current item (-1), macro 0 is used. Alignment below likewise falls back to id 0, the
  // left alignment.
  choice.macro = static_cast<std::size_t>(std::max(0, macro_->currentIndex()));
  choice.before = before_->text().toStdString();
  choice.after = after_->text().toStdString();
  choice.colour = colour_;
  choice.font_name = font_->currentText().toStdString();
  choice.font_size = size_->value();
  choice.font_style = (bold_->isChecked() ? awards::kBold : 0) | (italic_->isChecked() ? awards::kItalic : 0);
  choice.alignment = static_cast<awards::FieldAlignment>(std::max(0, alignment_->checkedId()));
  // The middle of the part of the template the judge sees.
  const QWidget* viewport = scroll_->viewport();
  // The centre is the scroll offset plus half the viewport, capped at the canvas size. Scrolled to
  // x = 300 with an 800-wide viewport, it is 700; on a 600-wide canvas, that becomes 600.
  const int centre_x = std::min(canvas_->width(), scroll_->horizontalScrollBar()->value() + viewport->width() / 2);
  const int centre_y = std::min(canvas_->height(), scroll_->verticalScrollBar()->value() + viewport->height() / 2);
  awards::TextField& field = template_.AddMacroField(choice, centre_x, centre_y);
  const int tag = field.tag;
  // The before and after texts are cleared for the next macro, while the colour, font and
  // alignment choices stay.
  before_->clear();
  after_->clear();
  canvas_->Rebuild();
  return template_.FindField(tag);
}

// Rows throughout are 1-based data rows, and AllRows gives every one of them.
bool DiplomaWindow::CreateAll() { return Create(awards::AllRows(data_)); }

bool DiplomaWindow::CreateCurrent() {
  const QModelIndex current = data_view_->currentIndex();
  if (!current.isValid()) return false;
  // View row r is data row r + 1.
  return Create({static_cast<std::size_t>(current.row()) + 1});
}

bool DiplomaWindow::CreateSelected() {
  // selectedIndexes lists one index per selected cell. The set keeps each row once, sorted, so a
  // selected row of five columns is not drawn five times.
  std::set<std::size_t> rows;
  for (const QModelIndex& index : data_view_->selectionModel()->selectedIndexes()) {
    rows.insert(static_cast<std::size_t>(index.row()) + 1);
  }
  if (rows.empty()) return false;
  return Create({rows.begin(), rows.end()});
}

bool DiplomaWindow::Create(std::vector<std::size_t> rows) {
  // Nothing starts while another stage runs or when there are no rows, and the button stays
  // enabled.
  if (main_.Busy() || rows.empty()) return false;
  const awards::DiplomaOptions options = awards::OptionsFromSettings(main_.session().settings, folder_);
  // The button is disabled before the start. The StageEnded handler in the constructor enables it
  // again, and a refused start enables it at once.
  create_->setEnabled(false);
  const bool started = main_.StartJob(
      "Создать дипломы",
      [this, tpl = template_, data = data_, rows = std::move(rows), options](app::Session& s) {
        summary_ = awards::CreateDiplomas(tpl, data, rows, options, s.prompter(), s.progress(), s.journal);
      },
      {});
  if (!started) create_->setEnabled(true);
  return started;
}

void DiplomaWindow::DropPatronymics() {
  // data_ is changed in place, so only the model needs a refresh.
  awards::DropPatronymics(data_);
  data_model_->Refresh();
}

}  // namespace quillmar::gui
