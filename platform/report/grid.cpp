/*
 * Arranges freely placed items into rows and columns in two passes over the report. The first
 * collects the rounded left edges of the whole report as columns; the second groups the items of a
 * page into rows by their tops and gives each cell its column number. Cells point into the
 * report's own items, so the report must outlive the grid unchanged.
 */
#include "report/grid.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Blank texts, lines and rectangles are left out, so they create neither columns nor rows.
// MakeGrid must use this same test in both passes, or an item's edge could be absent from the
// columns.
bool Wanted(const PreparedItem &i, bool withPictures)
{
    if (i.kind == PreparedItem::Text)
        return !i.text.trimmed().isEmpty();
    return withPictures && (i.kind == PreparedItem::Image || i.kind == PreparedItem::Modules) && !i.image.isNull();
}

} // namespace

Grid MakeGrid(const PreparedReport &report, bool withPictures)
{
    Grid grid;
    std::vector<double> lefts;
    for (const PreparedPage &p : report.pages)
        for (const PreparedItem &i : p.items)
            if (Wanted(i, withPictures))
                lefts.push_back(std::round(i.rect.left()));
    std::sort(lefts.begin(), lefts.end());
    lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
    grid.columns = lefts;
    // Rounds as the collecting pass did, so the search lands on an exact match: lefts of 9.6 and
    // 10.4 both become column edge 10.
    auto column = [&](double left) {
        return int(std::lower_bound(lefts.begin(), lefts.end(), std::round(left)) - lefts.begin());
    };
    for (const PreparedPage &p : report.pages) {
        std::vector<const PreparedItem *> items;
        for (const PreparedItem &i : p.items)
            if (Wanted(i, withPictures))
                items.push_back(&i);
        std::stable_sort(items.begin(), items.end(), [](const PreparedItem *a, const PreparedItem *b) {
            return a->rect.top() < b->rect.top();
        });
        GridPage page;
        double rowTop = -1e9;
        for (const PreparedItem *i : items) {
            // Measured from the item that opened the row, not from the previous one, so a row
            // cannot drift downwards: tops 10, 10.8 and 11.5 give a row of two and then a new one.
            if (page.rows.empty() || i->rect.top() - rowTop > 1.0) {
                page.rows.push_back({});
                rowTop = i->rect.top();
            }
            page.rows.back().cells.push_back({column(i->rect.left()), i});
        }
        for (GridRow &r : page.rows)
            std::stable_sort(r.cells.begin(), r.cells.end(), [](const GridCell &a, const GridCell &b) { return a.column < b.column; });
        // A page without wanted items is still added, which keeps the grid's pages in step with
        // the report's.
        grid.pages.push_back(std::move(page));
    }
    return grid;
}

} // namespace report
