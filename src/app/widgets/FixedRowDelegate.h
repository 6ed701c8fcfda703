// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Item delegate giving every row of a list the same height, as the
// directory list box's rows have.

#include <QStyledItemDelegate>

class FixedRowDelegate : public QStyledItemDelegate {
  public:
    static constexpr int RowHeight = 14; // rows of the directory list box

    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), RowHeight};
    }
};
