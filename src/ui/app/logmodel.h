#pragma once
// LogModel: the rows of the change log for the viewer's grid, columns Data, Ora, Actiunea,
// Operator, with the band "Data si ora" over the first two. Read-only; it holds a copy of the rows
// and no connection.

#include "sql/resultset.h"

#include <QAbstractTableModel>

namespace ui {

class LogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Data, Ora, Actiunea, Operator, ColumnCount };
    // headerData role of the band title above a column ("Data si ora" over Data and Ora).
    static constexpr int BandRole = Qt::UserRole + 1;

    explicit LogModel(QObject* parent = nullptr);

    // Takes the rows of a query with the fields DATAL, ORA, ACTIUNE, UTILIZATOR (any order).
    void setRows(const store::ResultSet& rows);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<QStringList> m_rows;
};

} // namespace ui
