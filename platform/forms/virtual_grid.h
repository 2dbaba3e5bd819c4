// TVirtualGrid: a table of many rows that holds no data. It asks its owner for the text of
// each cell it draws, so a table of 100 000 rows costs only the rows on screen.
//
// Rows and columns count from 0. Rows have one height; columns keep the width of their title
// until the user drags them. A right click on the column titles chooses which columns show.
// A click on a title runs OnHeaderClick (the owner sorts and calls SetSortIndicator);
// selecting a row by mouse or keys runs OnRowSelect, selecting it from code does not.
#pragma once

#include "platform/forms/control.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GridModel;

struct TGridColumn {
  std::string Title;
  std::string Hint; // the title's tooltip
  bool Visible = true;
  int Width = 0;          // design units; 0: as wide as the title needs
  bool AlignLeft = false; // text; numbers stand right
};

class TVirtualGrid : public TControl {
public:
  explicit TVirtualGrid(TControl* parent);
  ~TVirtualGrid() override;

  std::function<std::string(std::int64_t row, int column)> OnCellText;
  std::function<std::string(std::int64_t row, int column)> OnCellHint;
  std::function<bool(std::int64_t row)> OnRowMarked; // drawn on a warning colour
  std::function<void(int column)> OnHeaderClick;
  std::function<void(std::int64_t row)> OnRowSelect;
  std::function<void()> OnColumnsChanged;

  void SetColumns(std::vector<TGridColumn> columns);
  const std::vector<TGridColumn>& Columns() const { return columns_; }
  void SetColumnVisible(int column, bool visible);
  bool ColumnVisible(int column) const;
  // At most what a Qt view counts (2^31 - 1).
  void SetRowCount(std::int64_t rows);
  std::int64_t RowCount() const { return rows_; }
  // The cells' texts changed (after a sort, say).
  void Refresh();
  void SetSortIndicator(int column, bool ascending);
  void SetFixedFont(bool fixed);

  std::int64_t SelectedRow() const; // -1: none
  void SelectRow(std::int64_t row);
  // The first and the last row on screen (-1, -1 when none).
  std::int64_t TopRow() const;
  std::int64_t BottomRow() const;
  void ScrollToRow(std::int64_t row);
  // What a page key moves: the rows on screen.
  void ScrollPage(int pages);

private:
  friend class GridModel;
  GridModel* model_ = nullptr;
  std::vector<TGridColumn> columns_;
  std::int64_t rows_ = 0;
  bool selecting_ = false;
  void FitColumns();
};
