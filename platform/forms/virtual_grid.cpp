#include "platform/forms/virtual_grid.h"

#include "platform/forms/application.h"
#include "platform/forms/fixed_font.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <climits>

class GridModel : public QAbstractTableModel {
public:
  GridModel(TVirtualGrid* grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(grid_->rows_);
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(grid_->columns_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid())
      return {};
    switch (role) {
    case Qt::DisplayRole:
      if (grid_->OnCellText)
        return QString::fromStdString(grid_->OnCellText(index.row(), index.column()));
      return {};
    case Qt::ToolTipRole:
      if (grid_->OnCellHint)
        return QString::fromStdString(grid_->OnCellHint(index.row(), index.column()));
      return {};
    case Qt::BackgroundRole:
      if (grid_->OnRowMarked && grid_->OnRowMarked(index.row()))
        return QColor(255, 214, 214);
      return {};
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(
          (grid_->columns_.at(static_cast<std::size_t>(index.column())).AlignLeft
               ? Qt::AlignLeft
               : Qt::AlignRight) |
          Qt::AlignVCenter);
    default:
      return {};
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(grid_->columns_.size()))
      return {};
    if (role == Qt::DisplayRole)
      return QString::fromStdString(grid_->columns_[static_cast<std::size_t>(section)].Title);
    if (role == Qt::ToolTipRole)
      return QString::fromStdString(grid_->columns_[static_cast<std::size_t>(section)].Hint);
    return {};
  }
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void Changed() {
    if (grid_->rows_ > 0 && !grid_->columns_.empty())
      emit dataChanged(index(0, 0), index(rowCount({}) - 1, columnCount({}) - 1));
  }

private:
  TVirtualGrid* grid_;
};

namespace {
QTableView* View(const TVirtualGrid& grid) {
  return static_cast<QTableView*>(grid.Widget());
}
} // namespace

TVirtualGrid::TVirtualGrid(TControl* parent) : TControl(parent) {
  auto* view = new QTableView(ParentWidget());
  model_ = new GridModel(this, view);
  view->setModel(model_);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setWordWrap(false);
  view->setCornerButtonEnabled(false);
  view->verticalHeader()->setVisible(false);
  // One height for every row: the view then never measures the rows it does not show.
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
  QHeaderView* header = view->horizontalHeader();
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(header, &QHeaderView::sectionClicked, view, [this](int section) {
    if (OnHeaderClick)
      CallHandler([&] { OnHeaderClick(section); });
  });
  QObject::connect(header, &QHeaderView::customContextMenuRequested, view,
                   [this, view](const QPoint& at) {
                     QMenu menu(view);
                     for (std::size_t c = 0; c < columns_.size(); ++c) {
                       QAction* action = menu.addAction(QString::fromStdString(columns_[c].Title));
                       action->setCheckable(true);
                       action->setChecked(columns_[c].Visible);
                       QObject::connect(action, &QAction::toggled, view, [this, c](bool on) {
                         SetColumnVisible(static_cast<int>(c), on);
                         if (OnColumnsChanged)
                           CallHandler([&] { OnColumnsChanged(); });
                       });
                     }
                     menu.exec(view->horizontalHeader()->mapToGlobal(at));
                   });
  // The selection, not the current row: the view makes the first row current by itself when
  // it gains focus without one (after a closed menu, a shown window), and that is no choice.
  QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                   [this, view](const QItemSelection& selected, const QItemSelection&) {
                     if (selecting_ || selected.isEmpty() || !OnRowSelect)
                       return;
                     const int row = selected.indexes().front().row();
                     if (view->selectionModel()->isRowSelected(row, {}))
                       CallHandler([&] { OnRowSelect(row); });
                   });
  AttachWidget(view);
}

TVirtualGrid::~TVirtualGrid() = default;

void TVirtualGrid::SetColumns(std::vector<TGridColumn> columns) {
  columns_ = std::move(columns);
  model_->Reset();
  for (std::size_t c = 0; c < columns_.size(); ++c)
    View(*this)->setColumnHidden(static_cast<int>(c), !columns_[c].Visible);
  FitColumns();
}

void TVirtualGrid::FitColumns() {
  const QFontMetrics metrics(View(*this)->horizontalHeader()->font());
  const int least = metrics.horizontalAdvance(QStringLiteral("-000000000"));
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const int title = metrics.horizontalAdvance(QString::fromStdString(columns_[c].Title));
    View(*this)->setColumnWidth(static_cast<int>(c), columns_[c].Width > 0
                                                         ? Scale(columns_[c].Width)
                                                         : std::max(least, title + 24));
  }
}

void TVirtualGrid::SetColumnVisible(int column, bool visible) {
  if (column < 0 || column >= static_cast<int>(columns_.size()))
    return;
  columns_[static_cast<std::size_t>(column)].Visible = visible;
  View(*this)->setColumnHidden(column, !visible);
}

bool TVirtualGrid::ColumnVisible(int column) const {
  return column >= 0 && column < static_cast<int>(columns_.size()) &&
         columns_[static_cast<std::size_t>(column)].Visible;
}

void TVirtualGrid::SetRowCount(std::int64_t rows) {
  rows_ = std::clamp<std::int64_t>(rows, 0, INT_MAX);
  model_->Reset();
}

void TVirtualGrid::Refresh() {
  model_->Changed();
}

void TVirtualGrid::SetSortIndicator(int column, bool ascending) {
  QHeaderView* header = View(*this)->horizontalHeader();
  header->setSortIndicatorShown(column >= 0);
  header->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TVirtualGrid::SetFixedFont(bool fixed) {
  View(*this)->setFont(fixed ? FixedPitchFont() : QFont());
}

std::int64_t TVirtualGrid::SelectedRow() const {
  const QModelIndex current = View(*this)->selectionModel()->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void TVirtualGrid::SelectRow(std::int64_t row) {
  if (row < 0 || row >= rows_)
    return;
  selecting_ = true;
  QTableView* view = View(*this);
  const int first = view->horizontalHeader()->logicalIndexAt(0);
  const QModelIndex index = model_->index(static_cast<int>(row), std::max(first, 0));
  view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
  view->scrollTo(index);
  selecting_ = false;
}

std::int64_t TVirtualGrid::TopRow() const {
  return rows_ == 0 ? -1 : View(*this)->rowAt(0);
}

std::int64_t TVirtualGrid::BottomRow() const {
  if (rows_ == 0)
    return -1;
  const QTableView* view = View(*this);
  const int row = view->rowAt(view->viewport()->height() - 1);
  return row < 0 ? rows_ - 1 : row;
}

void TVirtualGrid::ScrollToRow(std::int64_t row) {
  if (row < 0 || row >= rows_)
    return;
  View(*this)->scrollTo(model_->index(static_cast<int>(row), 0), QAbstractItemView::PositionAtTop);
}

void TVirtualGrid::ScrollPage(int pages) {
  QScrollBar* bar = View(*this)->verticalScrollBar();
  bar->setValue(bar->value() + pages * bar->pageStep());
}
