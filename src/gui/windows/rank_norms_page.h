#pragma once
// The sports-rank window's read-only page "Нормы и правила (только чтение)": the
// regulation's caption, the КВ and УКВ norms tables and the conditions under each.

#include <QWidget>

#include "core/table.h"

namespace quillmar::gui {

class TableModel;

class RankNormsPage : public QWidget {
  Q_OBJECT
 public:
  explicit RankNormsPage(QWidget* parent = nullptr);
  TableModel* hf_model() const { return hf_model_; }
  TableModel* vhf_model() const { return vhf_model_; }

 private:
  core::Table hf_;
  core::Table vhf_;
  TableModel* hf_model_ = nullptr;
  TableModel* vhf_model_ = nullptr;
};

}  // namespace quillmar::gui
