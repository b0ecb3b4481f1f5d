/*
 * Fills and updates the rows of a list of modules or slot cards. Each row carries its node key as
 * hidden data, and the row's texts are worked out from that key when it is added. rekeyRows later
 * finds rows by the stored key and swaps it for a new one, so a row added without its key could
 * not be found again. The list widget holds all the state; the functions here keep none.
 */
#include "search/ModuleList.h"

#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

namespace search {

namespace {

// A role of its own, which the view does not draw; the key sits in column 0 beside the visible
// text.
constexpr int kRowKeyRole = Qt::UserRole + 1;
constexpr int kModelColumn = 2;
constexpr int kDescriptionColumn = 3;

int hexValue(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    return -1;
}

} // namespace

QString rowKey(const QTreeWidgetItem *row)
{
    // A null row and a row without a stored key both give an empty string.
    return row ? row->data(0, kRowKeyRole).toString() : QString();
}

void setRowKey(QTreeWidgetItem *row, const QString &key)
{
    if (row)
        row->setData(0, kRowKeyRole, key);
}

QString initStateCell(const QString &key)
{
    return protocol::NodeKey(key).isInit() ? QStringLiteral("*") : QStringLiteral(" ");
}

QString addressCell(const QString &key)
{
    // A module in its INIT state is listed at 00, where it answers, whatever it has stored.
    const QString hex = protocol::NodeKey(key).commandAddress();
    // For "1F" the value goes 0, 1, 31 and the cell reads " 31  (1F)". A character that is not a
    // hexadecimal digit leaves the cell empty.
    int value = 0;
    for (QChar c : hex) {
        const int digit = hexValue(c);
        if (digit < 0)
            return QString();
        value = value * 16 + digit;
    }
    // This also catches an empty address, which passes the loop with value 0.
    if (hex.size() != 2)
        return QString();
    // A number is written with a blank where a minus sign would stand.
    const QString decimal = (QLatin1Char(' ') + QString::number(value)).rightJustified(3);
    return decimal + QStringLiteral("  (") + hex + QLatin1Char(')');
}

QString slotRowDescription(const QString &key)
{
    const protocol::NodeKey slot(key);
    return QStringLiteral("Slot ") + slot.slot() + QStringLiteral(" ZOLT-") + slot.model();
}

QTreeWidgetItem *addModuleRow(QTreeWidget *list, const QString &key)
{
    // The constructor appends the row to the list, which owns it; the returned pointer is for
    // further use, not for deleting.
    auto *row = new QTreeWidgetItem(list);
    setRowKey(row, key);
    const QString model = protocol::NodeKey(key).model();
    row->setText(0, initStateCell(key));
    row->setText(1, addressCell(key));
    row->setText(kModelColumn, model);
    row->setText(kDescriptionColumn, protocol::modelDescription(model));
    return row;
}

QTreeWidgetItem *addSlotRow(QTreeWidget *list, const QString &key)
{
    auto *row = new QTreeWidgetItem(list);
    setRowKey(row, key);
    row->setText(kDescriptionColumn, slotRowDescription(key));
    return row;
}

void rekeyRows(QTreeWidget *list, const QString &key, const QString &newKey)
{
    // The loop goes on after a match, so every row with the old key is updated. Model and
    // description texts stay as they are, which fits a new key that differs in address or marks
    // but not in model.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = list->topLevelItem(i);
        if (rowKey(row) != key)
            continue;
        setRowKey(row, newKey);
        if (!protocol::NodeKey(newKey).hasSlot()) { // a module row, not a card's
            row->setText(0, initStateCell(newKey));
            row->setText(1, addressCell(newKey));
        }
    }
}

void widenColumnsToContents(QTreeWidget *list)
{
    QHeaderView *header = list->header();
    for (int column = 0; column < list->columnCount(); ++column) {
        // The cast is needed because QTreeView makes sizeHintForColumn protected, while the base
        // class has it public. A hidden header asks for no room.
        const int needed =
            std::max(static_cast<const QAbstractItemView *>(list)->sizeHintForColumn(column),
                     header->isHidden() ? 0 : header->sectionSizeHint(column));
        // Columns grow but do not shrink, so a wider setting is kept.
        if (list->columnWidth(column) < needed)
            list->setColumnWidth(column, needed);
    }
}

} // namespace search
