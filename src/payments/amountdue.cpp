/*
 * Turns a contract's surface, value and unit price into a gross amount, takes tax and health
 * contribution off it, and checks the editor's form before the result is handed on. A unit travels
 * as an index into one fixed list, which supplies both the stored texts and the settings key of
 * its price. Unreadable numbers become 0, so the checks for positive values also catch them. The
 * form check calculates the net itself and is the one place here that writes a setting.
 */
#include "payments/amountdue.h"

#include "payments/paymentsmodel.h"
#include "sql/text.h"
#include "store/schema.h"

#include <cmath>

namespace payments {

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr auto Const = "CONST"_L1;

// Settings hold these figures as integers with four implied decimals: 55000 becomes 5.5.
double fixed(qint64 value) {
    return double(value) / 10000.0;
}

// A number typed or read from the settings; 0 when it is not one.
double numberOf(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}
} // namespace

const QList<UnitInfo>& units() {
    // The order must follow the Unit enum, because rows are picked by its numeric value.
    static const QList<UnitInfo> list{
        {u"LEI"_s, u"LEI"_s, u"LEI"_s, 0, false, {}},
        {u"KG/HA"_s, u"CEREALE"_s, u"KG"_s, 1, true, {}},
        {u"PROCENT"_s, u"PROCENT"_s, u"PROC."_s, 1, true, u"PretDPProc"_s},
        {u"EURO"_s, u"EURO"_s, u"EURO"_s, 0, true, u"PretDPEURO"_s},
        {u"USD"_s, u"USD"_s, u"USD"_s, 0, true, u"PretDPUSD"_s},
        {u"PRET FIX"_s, u"LEI - PRET FIX"_s, u"LEI"_s, 0, false, {}},
    };
    return list;
}

QStringList unitNames() {
    QStringList names;
    for (const UnitInfo& u : units())
        names.append(u.name);
    return names;
}

// The match is exact, and indexOf supplies the -1 for an unknown mode.
int unitIndexForContract(const QString& tipplata) {
    if (tipplata == "CALCUL AUTOMAT"_L1)
        return int(Unit::Lei);
    return int(unitNames().indexOf(tipplata));
}

QStringList yearChoices(int currentYear, const QString& storedYear) {
    QStringList years;
    for (int y = currentYear; y > currentYear - 5; --y)
        years.append(QString::number(y));
    const QString stored = storedYear.trimmed();
    if (!stored.isEmpty() && !years.contains(stored))
        years.append(stored);
    return years;
}

Constants Constants::from(const store::AdminSettings& admin) {
    return {fixed(admin.basePercent), fixed(admin.taxPercent), fixed(admin.minimumWage),
            fixed(admin.cassPercent)};
}

std::optional<QString> proposedPrice(int unitIndex, const store::Settings& settings) {
    switch (Unit(unitIndex)) {
    case Unit::Lei:
        return u"1"_s;
    case Unit::KgHa:
        return settings.ReadSetting(Const, u"PretGrau"_s);
    case Unit::Procent:
    case Unit::Euro:
    case Unit::Usd:
        return settings.ReadSetting(Const, units()[unitIndex].setting);
    // PRET FIX and indexes outside the list both end here.
    default:
        return std::nullopt;
    }
}

double grossValue(int unitIndex, double surface, double value, double price) {
    double gross = 0;
    if (unitIndex == int(Unit::Lei))
        gross = surface * value;
    else if (unitIndex >= int(Unit::KgHa) && unitIndex <= int(Unit::Usd))
        gross = surface * value * price;
    else if (unitIndex == int(Unit::PretFix))
        gross = value;
    return store::RoundHalfUp(gross);
}

NetDue netDue(double gross, const Constants& k) {
    // Products are taken before the division by 100, so that whole inputs give exact results
    // (a base of exactly 12 minimum wages must compare equal).
    NetDue n;
    n.base = k.basePercent * gross / 100.0;
    n.tax = store::RoundHalfUp(k.taxPercent * n.base / 100.0);
    const double yearlyWages = k.minimumWage * 12.0;
    // The contribution is taken on 12 minimum wages, not on the base, and is due from equality
    // upwards. With 60, 10, 2300 and 5.5, a gross of 46000 gives base 27600, tax 2760,
    // contribution 1518 and net 41722.
    n.contribution = yearlyWages > n.base ? 0.0 : yearlyWages * k.cassPercent / 100.0;
    n.net = store::RoundHalfUp(gross - n.tax - n.contribution);
    return n;
}

QString amountText(double amount) {
    const QString s = QString::number(amount, 'f', 2);
    // A tiny negative such as -0.001 would otherwise print with a minus sign.
    return s == "-0.00"_L1 ? u"0.00"_s : s;
}

QString generalNumber(double number) {
    if (number == 0)
        return u"0"_s;
    return QString::number(number, 'g', 15);
}

contracts::SaveResult checkAmountDue(AmountDueForm& form, const Constants& constants,
                                     const store::Settings& settings, AmountDueValues& out) {
    using contracts::SaveResult;
    // Rewritten before any check, so the field changes even when the save is refused.
    form.price = generalNumber(numberOf(form.price));
    const double gross = numberOf(form.gross);
    if (!(gross > 0))
        return SaveResult::refused(QLatin1StringView(Brut), u"Nu ati scris Valoarea totala!"_s);
    const bool hasUnit = form.unitIndex >= 0 && form.unitIndex < units().size();
    // Units without a price field get 1, which also lets them pass the price check below.
    if (!hasUnit || !units()[form.unitIndex].hasPrice)
        form.price = u"1"_s;
    const double price = numberOf(form.price);
    if (!(price > 0))
        return SaveResult::refused(store::schema::f::PRETU, u"Nu ati scris Pretul unitar!"_s);
    bool yearOk = false;
    const int year = form.year.trimmed().toInt(&yearOk);
    if (!yearOk || year <= 0)
        return SaveResult::refused(store::schema::f::ANAFERENT, u"Nu ati scris Anul!"_s);
    form.docJus = store::CleanText(form.docJus);
    // Reached only after every check has passed, so a refused form leaves the remembered price
    // alone; 4.97 is written as 49700.
    if (hasUnit && !units()[form.unitIndex].setting.isEmpty())
        settings.WriteSettingNumber(Const, units()[form.unitIndex].setting,
                                    qRound64(price * 10000.0));
    // An index outside the list is handed on as LEI.
    out.unitIndex = hasUnit ? form.unitIndex : int(Unit::Lei);
    out.docJus = form.docJus;
    out.date = form.date;
    out.year = year;
    out.gross = gross;
    out.priceText = form.price;
    out.net = netDue(gross, constants).net;
    return SaveResult::saved();
}

} // namespace payments
