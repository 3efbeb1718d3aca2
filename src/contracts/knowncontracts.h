#pragma once
// KnownContracts: what the lookups of the contract and parcel editors compare an imported
// contract with: the contracts of the tables, read once, and those of the file accepted so far
// (with their line in the file). The conditions are the editors': the same number, suffix, date
// and lessor among active contracts; the same title deed on a contract begun before this one
// ends; the same two codes in an overlapping period (only when both codes are filled: every
// contract without codes would match); the same parcel under a contract of an overlapping
// period. The editors ask about the last three; an import refuses the row. Reads only.

#include "contracts/fieldvalues.h"
#include "sql/database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <map>
#include <set>
#include <tuple>

namespace contracts {

// A parcel as the overlap check tells parcels apart.
struct ParcelKey {
    QString tarlaNr, tarlaDen, parcDet;
    qint64 parcNr = 0;
    bool operator==(const ParcelKey&) const = default;
    bool operator<(const ParcelKey& o) const {
        return std::tie(tarlaNr, tarlaDen, parcDet, parcNr) <
               std::tie(o.tarlaNr, o.tarlaDen, o.parcDet, o.parcNr);
    }
};

class KnownContracts {
public:
    // Reads the contracts and parcels of `db`; `today` tells the active ones.
    KnownContracts(store::Database& db, const QDate& today);

    // The reason the contract of checked `values` clashes with a known one, or empty.
    QString contractClash(const FieldValues& values) const;
    // The reason a parcel of a contract running from `from` to `to` is leased already, or empty.
    QString parcelClash(const ParcelKey& key, const QDate& from, const QDate& to) const;

    // An accepted contract of the file, at `line`, and one of its parcels.
    void addContract(const FieldValues& values, int line);
    void addParcel(const ParcelKey& key, const FieldValues& contract, double surface, int line);

private:
    struct Known {
        QDate from, to;
        int line = 0; // of the file; 0 for the tables
        QString lessor, number;
        double surface = 0;
    };
    static QString inFile(const Known& k);
    void add(const QDate& from, const QDate& to, const QString& number, const QString& lessor,
             const QString& actp, const QString& cnp1, const QString& cnp2, int line);

    std::set<std::tuple<qint64, qint64, QString, QString>> m_active;
    std::map<QString, QList<Known>> m_deeds;
    std::map<std::pair<QString, QString>, QList<Known>> m_parties;
    std::map<ParcelKey, QList<Known>> m_parcels;
};

} // namespace contracts
