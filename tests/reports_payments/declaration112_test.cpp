// The 112 declaration declares what was withheld: for every lessor, the gross, base, tax and
// contribution of the sheet equal those of the amounts due the period's payments settle, to the
// ban, whatever the nets, the part payments and the periods. The expected figures come from the
// calculator below, written from the amount-due rules, not from the report's code.
#include "paymentsfixture.h"

#include "reports/declaration112.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// The amount-due rules with the delivered settings (base 60 %, tax 10 %, minimum wage 2300,
// contribution 5.5 %): base = 60 % of the gross; tax = 10 % of the base rounded half up;
// contribution 27600 x 5.5 % when the base reaches 27600; net = gross - tax - contribution
// rounded half up. In bani.
struct Due {
    qint64 gross = 0, base = 0, tax = 0, cass = 0, net = 0;
    Due& operator+=(const Due& o) {
        gross += o.gross, base += o.base, tax += o.tax, cass += o.cass, net += o.net;
        return *this;
    }
};

Due calculate(double gross) {
    const double base = gross * 0.6;
    const double tax = std::floor(base * 0.1 + 0.5);
    const double cass = base >= 27600 ? 1518 : 0;
    const double net = std::floor(gross - tax - cass + 0.5);
    return {std::llround(gross * 100), std::llround(base * 100), std::llround(tax * 100),
            std::llround(cass * 100), std::llround(net * 100)};
}

qint64 bani(const QVariant& v) {
    return std::llround(v.toDouble() * 100);
}

struct Declaration112 : PaymentsFixture {
    Declaration112() {
        admin.basePercent = 60 * store::AdminSettings::FixedPointScale;
        admin.taxPercent = 10 * store::AdminSettings::FixedPointScale;
        admin.minimumWage = 2300 * store::AdminSettings::FixedPointScale;
        admin.cassPercent = 55 * store::AdminSettings::FixedPointScale / 10;
    }

    // An amount due of `gross` for `year` as the payments register stores it (quantity = gross /
    // price kept to two decimals, the price, the net due); returns its net due in bani.
    qint64 due(int idcon, double gross, int year = 2024, double price = 1) {
        const Due d = calculate(gross);
        payment(idcon, {{u"DEPLATA"_s, double(d.net) / 100},
                        {u"BUC"_s, std::round(gross / price * 100) / 100},
                        {u"PRETU"_s, price},
                        {u"ANAFERENT"_s, year},
                        {u"DATAP"_s, QDate(year, 1, 5)}});
        return d.net;
    }
    void pay(int idcon, qint64 amount, QDate date, int year = 2024) {
        payment(idcon,
                {{u"PLATA"_s, double(amount) / 100}, {u"DATAP"_s, date}, {u"ANAFERENT"_s, year}});
    }

    // The sheet's figures of each lessor, by full name.
    QMap<QString, Due> declared(QDate from, QDate to, int year = 0) {
        const store::ResultSet rows = reports::declaration112Rows(
            *db, env, reports::Declaration112Choices{from, to, {}, {}, year}, admin, ui);
        QMap<QString, Due> out;
        for (int i = 0; i < rows.rowCount(); ++i) {
            const QString name = (rows.value(i, u"NUME"_s).toString() + u' ' +
                                  rows.value(i, u"PRENUME"_s).toString())
                                     .trimmed();
            out[name] += Due{bani(rows.value(i, u"BRUT"_s)), bani(rows.value(i, u"BAZA"_s)),
                             bani(rows.value(i, u"IMPOZIT"_s)), bani(rows.value(i, u"CASS"_s)),
                             bani(rows.value(i, u"NET"_s))};
        }
        return out;
    }
};

void expectFigures(const Due& declared, const Due& withheld, const QString& who) {
    SCOPED_TRACE(who.toStdString());
    EXPECT_EQ(declared.gross, withheld.gross);
    EXPECT_EQ(declared.base, withheld.base);
    EXPECT_EQ(declared.tax, withheld.tax);
    EXPECT_EQ(declared.cass, withheld.cass);
    EXPECT_EQ(declared.net, withheld.net);
}

TEST_F(Declaration112, theReproducedLossesDeclareWhatWasWithheld) {
    struct Lessor {
        const char* name;
        QList<double> grosses; // one contract each, paid in full in 2024
        QList<int> years;      // the year of each amount due; 2024 when empty
    };
    const QList<double> seventy(70, 1000.50);
    const std::vector<Lessor> lessors{
        // Where two grosses leave one net: the lower gross carries no contribution.
        {"BANDA A", {46000}, {}},
        {"BANDA B", {47614}, {}},
        {"BANDA C", {45999}, {}},
        // Nets of many contracts, and of two years, summed before the inverse.
        {"SAPTEZECI", seventy, {}},
        {"DOI ANI", {47000, 47000}, {2023, 2024}},
        // Grosses typed with bani.
        {"CU BANI", {123.45 + 8}, {}},
        {"JUMATATE", {0.50}, {}},
    };
    QMap<QString, Due> withheld;
    for (const Lessor& l : lessors) {
        for (qsizetype i = 0; i < l.grosses.size(); ++i) {
            const int id = contract({{u"NUME1"_s, QString::fromLatin1(l.name)}});
            const int year = l.years.isEmpty() ? 2024 : l.years[i];
            const qint64 net = due(id, l.grosses[i], year);
            pay(id, net, QDate(2024, 3, 1), year);
            Due w = calculate(l.grosses[i]);
            withheld[QString::fromLatin1(l.name)] += w;
        }
    }
    const QMap<QString, Due> sheet = declared(QDate(2024, 1, 1), QDate(2024, 12, 31));
    ASSERT_EQ(sheet.keys(), withheld.keys());
    for (auto it = withheld.cbegin(); it != withheld.cend(); ++it)
        expectFigures(sheet.value(it.key()), it.value(), it.key());
    // The figures named by the complaint, as the calculator gives them.
    EXPECT_EQ(sheet[u"BANDA A"_s].cass, 151800);
    EXPECT_EQ(sheet[u"SAPTEZECI"_s].gross, 7003500);
    EXPECT_EQ(sheet[u"SAPTEZECI"_s].cass, 0);
    EXPECT_EQ(sheet[u"DOI ANI"_s].cass, 303600);
}

TEST_F(Declaration112, aSweepOfNetsAndPartPaymentsDeclaresTheAmountsDueToTheBan) {
    // Grosses across the scale and around the threshold, whole and with bani, in lei and in
    // kilograms at 0.8 lei; each paid in one to four parts over the year, the parts uneven and
    // with bani. Declared by halves of the year and for the whole year.
    QList<double> grosses;
    for (double g = 1; g < 300000; g = std::floor(g * 1.12) + 3)
        grosses << g << g + 0.45;
    for (double g = 45990; g <= 46010; g += 1)
        grosses << g;
    grosses << 47614 << 47615 << 1000.50 << 44385;
    QMap<QString, Due> withheld;
    QMap<QString, Due> firstHalf; // what the payments up to June settle, checked in sum only
    int n = 0;
    for (const double gross : grosses) {
        const QString name = u"ARENDATOR %1"_s.arg(n, 4, 10, QChar(u'0'));
        const int id = contract({{u"NUME1"_s, name}});
        const double price = n % 3 == 0 ? 0.8 : 1;
        const qint64 net = due(id, price == 1 ? gross : std::round(gross), 2024, price);
        const int parts = 1 + n % 4;
        qint64 left = net;
        for (int p = 0; p < parts; ++p) {
            // Parts of about 1/2, 1/4, ... of what is left, the last one what remains.
            const qint64 amount = p == parts - 1 ? left : left / 2 + 37 * p + 1;
            if (amount <= 0 || amount > left)
                continue;
            pay(id, amount, QDate(2024, 2 + 3 * p, 10 + p));
            left -= amount;
        }
        if (left > 0)
            pay(id, left, QDate(2024, 12, 20));
        withheld[name] = calculate(price == 1 ? gross : std::round(gross));
        ++n;
    }
    const QMap<QString, Due> whole = declared(QDate(2024, 1, 1), QDate(2024, 12, 31), 2024);
    ASSERT_EQ(whole.size(), withheld.size());
    for (auto it = withheld.cbegin(); it != withheld.cend(); ++it)
        expectFigures(whole.value(it.key()), it.value(), it.key());

    // Two declarations of the halves add up to the whole, lessor by lessor.
    const QMap<QString, Due> first = declared(QDate(2024, 1, 1), QDate(2024, 6, 30));
    const QMap<QString, Due> second = declared(QDate(2024, 7, 1), QDate(2024, 12, 31));
    EXPECT_FALSE(first.isEmpty());
    EXPECT_FALSE(second.isEmpty());
    for (auto it = withheld.cbegin(); it != withheld.cend(); ++it) {
        Due sum = first.value(it.key());
        sum += second.value(it.key());
        expectFigures(sum, it.value(), it.key() + u" in halves"_s);
    }
}

TEST_F(Declaration112, aPaymentWithoutAmountDueIsWorkedBackFromItsOwnNet) {
    // One lessor with an amount due paid in full and a later payment beyond it, one with a
    // payment only: each payment's net alone, never their sum.
    const int a = contract({{u"NUME1"_s, u"CU SCADENT"_s}});
    pay(a, due(a, 10000), QDate(2024, 4, 1));
    pay(a, 940000, QDate(2024, 4, 2));
    const int b = contract({{u"NUME1"_s, u"FARA SCADENT"_s}});
    pay(b, 12345, QDate(2024, 4, 1));
    pay(b, 12345, QDate(2024, 4, 3));
    const QMap<QString, Due> sheet = declared(QDate(2024, 1, 1), QDate(2024, 12, 31));
    Due twice = calculate(10000);
    twice += calculate(10000);
    twice.net = 1880000;
    expectFigures(sheet[u"CU SCADENT"_s], twice, u"CU SCADENT"_s);
    // 123.45 twice: 131.45 gross, base 79 (rounded half up), 8 tax each, no contribution.
    expectFigures(sheet[u"FARA SCADENT"_s], {26290, 15800, 1600, 0, 24690}, u"FARA SCADENT"_s);
}

TEST_F(Declaration112, aPaymentInKindSettlesItsShareWithoutBeingDeclared) {
    // 10000 gross (600 tax, 9400 net): 4700 paid in wheat, 4700 in money; the money payment
    // declares half of the amount due.
    const int id = contract({{u"NUME1"_s, u"JUMATE GRAU"_s}});
    due(id, 10000);
    payment(id, {{u"PLATA"_s, 4700},
                 {u"TIPPLATA"_s, 1},
                 {u"PRODUS"_s, u"GRAU"_s},
                 {u"DATAP"_s, QDate(2024, 3, 1)}});
    pay(id, 470000, QDate(2024, 3, 2));
    const QMap<QString, Due> sheet = declared(QDate(2024, 1, 1), QDate(2024, 12, 31));
    expectFigures(sheet[u"JUMATE GRAU"_s], {500000, 300000, 30000, 0, 470000}, u"money half"_s);
}

TEST_F(Declaration112, lessorsComeInRomanianOrder) {
    for (const QString& name :
         {u"\u0162\u0102RAN ION"_s, u"VASILE ANA"_s, u"\u00CENSUR\u0102\u0162EI MIHAI"_s,
          u"ANA MARIA"_s, u"\u015ETEFAN DAN"_s, u"SANDU IOAN"_s, u"TUDOR A"_s}) {
        const int id = contract({{u"NUME1"_s, name}});
        pay(id, due(id, 1000), QDate(2024, 4, 1));
    }
    const store::ResultSet rows = reports::declaration112Rows(
        *db, env, reports::Declaration112Choices{QDate(2024, 1, 1), QDate(2024, 12, 31), {}, {}, 0},
        admin, ui);
    QStringList names;
    for (int i = 0; i < rows.rowCount(); ++i)
        names << rows.value(i, u"NUME"_s).toString();
    // A, I, Î, S, Ș, T, Ț, V: each letter with a breve, circumflex or comma after its base.
    EXPECT_EQ(names,
              (QStringList{u"ANA"_s, u"\u00CENSUR\u0102\u0162EI"_s, u"SANDU"_s, u"\u015ETEFAN"_s,
                           u"TUDOR"_s, u"\u0162\u0102RAN"_s, u"VASILE"_s}));
}

} // namespace
