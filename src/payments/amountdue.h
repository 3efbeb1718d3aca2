#pragma once
// The amount-due editor's arithmetic and rules: the units of payment with what an amount-due row
// stores for each, the proposed unit price, the gross value from the contract, the net after
// income tax and health contribution, and the save checks. QtCore only; the editor window shows
// the results and the payments register writes the row.

#include "contracts/editorchecks.h"
#include "payments/paymentcontract.h"
#include "store/adminsettings.h"
#include "store/settings.h"

#include <QStringList>

#include <optional>

namespace payments {

// The units of the editor's list, by index.
enum class Unit { Lei = 0, KgHa = 1, Procent = 2, Euro = 3, Usd = 4, PretFix = 5 };

struct UnitInfo {
    QString name;    // as listed: "LEI", "KG/HA", ...
    QString produs;  // stored in PRODUS
    QString um;      // stored in UM
    int tipplata;    // stored in TIPPLATA
    bool hasPrice;   // the unit price field is shown
    QString setting; // CONST key of the remembered price; empty when none is remembered
};

const QList<UnitInfo>& units();
QStringList unitNames();
// The index of the contract's payment mode in the list: "CALCUL AUTOMAT" gives LEI; a mode that
// is none of the six gives -1.
int unitIndexForContract(const QString& tipplata);

// The current year and the four before it, newest first; a stored year that is not among them is
// added at the end, so a row of an older year opens with its own year.
QStringList yearChoices(int currentYear, const QString& storedYear = {});

// The constants of the calculation, percent and lei, as the administration window holds them.
struct Constants {
    double basePercent = 60;
    double taxPercent = 10;
    double minimumWage = 2300;
    double cassPercent = 5.5;
    static Constants from(const store::AdminSettings& admin);
};

// The price proposed when the unit changes: "1" for LEI, the grain price for KG/HA, the
// remembered price for PROCENT, EURO and USD (empty when none), nothing for PRET FIX (the price
// is left as it is).
std::optional<QString> proposedPrice(int unitIndex, const store::Settings& settings);

// The gross value, rounded half up to whole lei: S x V for LEI, S x V x P for the units with a
// price, V for PRET FIX; 0 for a unit outside the list.
double grossValue(int unitIndex, double surface, double value, double price);

struct NetDue {
    double base = 0;         // taxable base, not rounded
    double tax = 0;          // income tax, whole lei
    double contribution = 0; // health contribution, not rounded; 0 below 12 minimum wages
    double net = 0;          // whole lei
};
NetDue netDue(double gross, const Constants& constants);

// "0.00" form of an amount; the shortest general form ("9400", "0.8") of a number.
QString amountText(double amount);
QString generalNumber(double number);

// What the editor hands to the payments register after "&Adauga".
struct AmountDueValues {
    int unitIndex = 0;
    QString docJus; // cleaned
    QDate date;
    int year = 0;
    double gross = 0;
    QString priceText; // shortest form; "1" for LEI and PRET FIX
    double net = 0;
};

// The editor's fields as typed, for the save checks.
struct AmountDueForm {
    int unitIndex = 0;
    QString year;
    QString price;
    QString gross;
    QString docJus;
    QDate date;
};

// The save checks in order (the gross value, the price, the year); on success the cleaned values,
// and the price remembered for PROCENT, EURO and USD. `form.price` is rewritten in its shortest
// form as the field shows it.
contracts::SaveResult checkAmountDue(AmountDueForm& form, const Constants& constants,
                                     const store::Settings& settings, AmountDueValues& out);

} // namespace payments
