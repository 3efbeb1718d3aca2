#pragma once
// TLogView: the change-log viewer ("Istoric modificari date"): every row of the Log table in
// identifier order in a read-only banded grid. It only shows; the log is written elsewhere.

#include <QDialog>

class QTableView;

namespace store {
class Database;
}

namespace ui {

class BandedHeader;
class LogModel;

class TLogView : public QDialog {
    Q_OBJECT
public:
    explicit TLogView(QWidget* parent = nullptr);

    // Reads the log, shows the window modally and lets go of the rows when it closes.
    // Database errors propagate to the caller's guard.
    void Execute(store::Database& db);
    // Reads the log into the grid without showing the window (Execute's first step).
    void load(store::Database& db);

    QTableView* grid() const { return m_grid; }
    LogModel* model() const { return m_model; }

private:
    QTableView* m_grid = nullptr;
    LogModel* m_model = nullptr;
    BandedHeader* m_header = nullptr;
};

} // namespace ui
