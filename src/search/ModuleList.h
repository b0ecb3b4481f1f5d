#pragma once

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// The rows of the main window's two lists, the module list and a main unit's slot list. Each
// row carries the key of the tree node it shows, so that a click on it finds that node.

namespace search {

// The key of the node a list row shows (empty for a row without one).
QString rowKey(const QTreeWidgetItem *row);
void setRowKey(QTreeWidgetItem *row, const QString &key);

// Cells of the module list, from the node's key.
// "Init State": "*" for a key of a module found in its INIT state, else one blank.
QString initStateCell(const QString &key);
// "Address (Hex)": the decimal address with a sign position, padded to three characters, two
// blanks and the hexadecimal address in brackets: "  1  (01)", " 10  (0A)", " 255  (FF)".
QString addressCell(const QString &key);
// "Slot " + slot digit + " ZOLT-" + card model, for a slot row.
QString slotRowDescription(const QString &key);

// Appends the row of a module or main-unit node, and the row of a slot node.
QTreeWidgetItem *addModuleRow(QTreeWidget *list, const QString &key);
QTreeWidgetItem *addSlotRow(QTreeWidget *list, const QString &key);

// The rows of a node that took another key (its module a new address): their key, and the cells
// a module row shows of it.
void rekeyRows(QTreeWidget *list, const QString &key, const QString &newKey);

// Widens the columns whose header or cells would be cut at their present width. Columns are
// never narrowed: a width the user chose stays when the content fits it.
void widenColumnsToContents(QTreeWidget *list);

} // namespace search
