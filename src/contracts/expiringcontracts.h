#pragma once
// The contracts coming up for renewal: those in force today whose expiry date falls within the
// next N days (N from the data folder's settings, 60 when never set), soonest first, and the
// hint that names how many. Reads only; QtCore only.

#include "sql/database.h"
#include "store/adminsettings.h"
#include "store/settings.h"

#include <QDate>
#include <QList>
#include <QString>

namespace contracts {

inline constexpr int DefaultExpiringDays = store::AdminSettings::DefaultExpiringDays;
// Section and key of the number of days in the data folder's settings file (the administration
// window edits them).
inline constexpr auto ExpiringDaysSection = "CONST";
inline constexpr auto ExpiringDaysKey = store::AdminSettings::ExpiringDaysKey;

// The days ahead that count as "coming up" (a missing, zero, negative or unreadable value gives
// the default; at most ten years).
int expiringDays(const store::Settings& settings);

// True when `expira` is between `today` and `today` + `days`, both ends included.
bool expiresWithin(const QDate& expira, const QDate& today, int days);

struct ExpiringContract {
    qint64 idcon = 0;
    QString nrcon; // the number, then "/" and the suffix when it has one
    QDate datacon;
    QDate expira;
    QString lessor;
    QString lessee;
    double surface = 0;
};

// The contracts expiring within `days` of `today`, by expiry date, then number and identifier.
QList<ExpiringContract> expiringContracts(store::Database& db, const QDate& today, int days);

// The hint after the administration step: the contracts of `db` expiring within the settings'
// days of `today`, empty for none.
QString renewalHint(store::Database& db, const store::Settings& settings, const QDate& today);

// "3 contracte expira in urmatoarele 60 de zile." (the singular for one); empty for none.
QString expiringHint(int count, int days);

} // namespace contracts
