#pragma once
// AdminSettings: the administration settings every subsystem reads while the program runs (the
// unit, the constants of the rent calculation, the server and backup folders). Loaded once at
// start-up; the administration window edits it (the renewal window's days are read from the
// settings file where they are used, so they take effect once saved). Plain data: reading and
// writing the settings files is the administration controller's job.

#include <QString>
#include <QStringList>

#include <optional>

namespace store {

struct AdminSettings {
    // The five constants are kept in fixed point: the value times FixedPointScale.
    static constexpr qint64 FixedPointScale = 10000;
    // The text of a fixed-point value: "5.5" for 55000, "2300" for 23000000.
    static QString fixedText(qint64 value);
    // The fixed-point value of a typed text, rounded to four decimals; none when the text is
    // not a number.
    static std::optional<qint64> fixedValue(const QString& text);
    // The unit's name as it is kept, in memory as in the settings file: upper case, trimmed,
    // single blanks, no double quotes.
    static QString cleanCommune(const QString& text);

    // Window defaults of the five constants.
    static constexpr qint64 DefaultCassPercent = 55000;    // 5.5
    static constexpr qint64 DefaultBasePercent = 600000;   // 60
    static constexpr qint64 DefaultTaxPercent = 100000;    // 10
    static constexpr qint64 DefaultMinimumWage = 23000000; // 2300
    static constexpr qint64 DefaultWheatPrice = 10000;     // 1

    // The days ahead in which a contract counts as coming up for renewal, kept under this key
    // of section CONST: 60 when never set, from one day to ten years.
    static constexpr auto ExpiringDaysKey = "ZILEEXPIRARE";
    static constexpr int DefaultExpiringDays = 60;
    static constexpr int MostExpiringDays = 3660;
    // The days a stored text stands for: the default when it is missing, not a whole number or
    // below one day; at most MostExpiringDays.
    static int expiringDaysFrom(const QString& text);
    // The days of a typed text; none unless it is a whole number from 1 to MostExpiringDays.
    static std::optional<int> typedExpiringDays(const QString& text);

    QString commune;           // "Denumire Unitate", upper case
    int countyIndex = 0;       // index into counties()
    int localityTypeIndex = 0; // index into localityTypes()
    qint64 cassPercent = DefaultCassPercent;
    qint64 basePercent = DefaultBasePercent;
    qint64 taxPercent = DefaultTaxPercent;
    qint64 minimumWage = DefaultMinimumWage;
    qint64 wheatPrice = DefaultWheatPrice;
    int expiringDays = DefaultExpiringDays;
    QString serverPath;   // shared data folder; empty when none
    QString backupFolder; // folder of the automatic saves; "-" when automatic saving is off

    QString countyName() const;       // "ALBA" for index 0; empty when out of range
    QString localityTypeName() const; // "COMUNA", "ORASUL" or "MUNICIPIUL"
    bool automaticSaveEnabled() const {
        return !backupFolder.trimmed().isEmpty() && backupFolder.trimmed() != QLatin1String("-");
    }

    static const QStringList& counties();      // the 42 counties in the window's order
    static const QStringList& localityTypes(); // "COMUNA", "ORASUL", "MUNICIPIUL"
};

} // namespace store
