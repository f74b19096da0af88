#include "gui/windows/rank_norms_page.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "awards/ranks.h"
#include "gui/models/table_model.h"
#include "gui/models/table_view.h"

namespace quillmar::gui {

namespace {

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A norms table is short: the view is as high as its rows, so both tables and their
// conditions fit on the page without scrolling each table.
QTableView* NormsView(TableModel* model, QWidget* parent) {
  QTableView* view = MakeTableView(model, parent);
  view->verticalHeader()->setVisible(false);
  view->horizontalHeader()->setStretchLastSection(false);
  FitColumns(view);
  const int rows = model->rowCount() + 1;
  view->setFixedHeight(view->horizontalHeader()->sizeHint().height() +
                       rows * view->verticalHeader()->defaultSectionSize() + 4);
  return view;
}

QPlainTextEdit* Conditions(const std::string& text, QWidget* parent) {
  auto* box = new QPlainTextEdit(parent);
  box->setReadOnly(true);
  // The engine's text begins with its own "Условие:" heading.
  box->setPlainText(Q(text));
  return box;
}

}  // namespace

RankNormsPage::RankNormsPage(QWidget* parent)
    : QWidget(parent), hf_(awards::HfNorms()), vhf_(awards::VhfNorms()) {
  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel(Q(awards::kNormsCaption).remove('\r'), this);
  caption->setWordWrap(true);
  layout->addWidget(caption);
  hf_model_ = new TableModel(this);
  hf_model_->SetTable(&hf_);
  vhf_model_ = new TableModel(this);
  vhf_model_->SetTable(&vhf_);
  layout->addWidget(new QLabel("КВ", this));
  layout->addWidget(NormsView(hf_model_, this));
  layout->addWidget(Conditions(awards::HfConditions(), this), 1);
  layout->addWidget(new QLabel("УКВ", this));
  layout->addWidget(NormsView(vhf_model_, this));
  layout->addWidget(Conditions(awards::VhfConditions(), this), 1);
}

}  // namespace quillmar::gui
