#pragma once
// The texts of prepared pages arranged in rows and columns, for the formats that have no free
// positioning (spreadsheet, word-processor tables, CSV).

#include <vector>

#include "report/prepared.h"

namespace report {

struct GridCell
{
    int column = 0;
    const PreparedItem *item = nullptr;    // a text or a picture
};

struct GridRow
{
    std::vector<GridCell> cells;           // by column
};

struct GridPage
{
    std::vector<GridRow> rows;
};

struct Grid
{
    std::vector<double> columns;           // left edge of each column, mm
    std::vector<GridPage> pages;
};

// Items whose tops are within 1 mm share a row; column edges are the distinct left edges of all
// pages, so that a column holds the same field on every page. Pictures are kept only when withPictures.
Grid MakeGrid(const PreparedReport &report, bool withPictures);

} // namespace report
