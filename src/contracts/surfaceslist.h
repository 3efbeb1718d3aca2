#pragma once
// SurfacesList: the logic of the surfaces list: the parcels of every contract in force with
// their contract, ordered by tarla and parcel number, an exact-match filter, the totals of what
// is shown, and changing or deleting a parcel in place. QtCore only.

#include "contracts/contractregister.h"

namespace contracts {

struct SurfacesFilter {
    QString tarlaNr; // empty for " * indiferent *"
    qint64 parcNr = 0;
    QString parcDet;
    qint64 blocF = 0;
    qint64 aparcNr = 0;
};

class SurfacesList : public QObject {
    Q_OBJECT
public:
    SurfacesList(store::Database& db, const store::Environment& env, platform::Interaction& ui,
                 QObject* parent = nullptr);

    std::function<void(const QString&)> addLogEntry;
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    std::function<void()> refreshRegister; // the register window, when open

    RowsModel* model() { return &m_model; }
    QStringList tarlaNumbers(); // the distinct TARLANR values of all parcels

    void load();                               // builds the list (today taken now)
    void Filtru(const SurfacesFilter& filter); // applies the filter and the totals
    int rowsShown() const { return m_model.rowCount(); }
    QString totalSurfaceText() const; // with up to four decimals
    double totalSurface() const { return m_total; }

    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    QVariant value(const QString& field) const; // of the current row
    bool writable() const { return rowsShown() > 0 && !m_env.readOnly; }
    // After a reload: goes to the first row with this PARCNR.
    bool selectParcelNumber(qint64 parcnr);
    bool selectParcelById(qint64 idparc);

    void changeParcel(const ContractRegister::ParcelEditor& editor);
    void deleteParcel();

Q_SIGNALS:
    void changed();

private:
    store::Database& m_db;
    const store::Environment& m_env;
    platform::Interaction& m_ui;
    store::ResultSet m_rows;
    SurfacesFilter m_filter;
    RowsModel m_model;
    int m_current = -1; // model row
    double m_total = 0;
};

} // namespace contracts
