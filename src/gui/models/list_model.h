#pragma once
// A thin model over one of the session's lists of texts (participants, not-loaded reports,
// skipped files, unassigned participants). Borrowed like TableModel's table; the hint of
// an entry is its own text, as a long file name is cut off in a narrow list.

#include <QAbstractListModel>
#include <string>
#include <vector>

namespace quillmar::gui {

class ListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit ListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  void SetList(const std::vector<std::string>* list);
  const std::vector<std::string>* list() const { return list_; }
  std::string Text(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  const std::vector<std::string>* list_ = nullptr;
};

}  // namespace quillmar::gui
