#include "datagen/generator.h"

#include "datagen/cnp.h"

#include "dbf/table.h"
#include "store/schema.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

namespace datagen {

namespace {

using namespace Qt::Literals::StringLiterals;
using Row = std::vector<dbf::Value>;

const char* const Surnames[] = {"Popescu",  "Ionescu",  "Țurcanu",    "Știrbu",  "Mărginean",
                                "Răducanu", "Bălan",    "Dumitrașcu", "Căpraru", "Neagu",
                                "Stoica",   "Munteanu", "Lupașcu",    "Vâlcu",   "Drăgan",
                                "Șerban",   "Pătrașcu", "Moldovan",   "Găină",   "Ciobanu",
                                "Florea",   "Rusu",     "Țăranu",     "Bârsan",  "Crăciun"};
const char* const MaleNames[] = {"Ion",        "Gheorghe", "Vasile",  "Ștefan",  "Mihai",
                                 "Constantin", "Dumitru",  "Nicolae", "Costică", "Petrică"};
const char* const FemaleNames[] = {"Maria",    "Elena",     "Ioana",   "Ana",    "Florica",
                                   "Mărioara", "Ecaterina", "Viorica", "Rodica", "Ștefania"};
const char* const Localities[] = {"Bălțătești",   "Târgu Frumos", "Vânători", "Mărășești",
                                  "Podu Iloaiei", "Lunca",        "Scânteia", "Răchiteni"};
// Runs parallel to Localities: both are indexed by the same number, so the two lists must keep the
// same length and order.
const int LocalitySiruta[] = {120996, 95391, 121546, 175511, 95617, 98729, 99225, 98292};
struct County {
    const char* name;
    int code;
};
const County Counties[] = {{"IASI", 22}, {"NEAMT", 27},   {"VASLUI", 37},
                           {"BACAU", 4}, {"SUCEAVA", 33}, {"BOTOSANI", 7}};
const char* const Tarlale[] = {"La Izvor",     "Dealul Mare",     "Lunca Siretului", "Valea Seacă",
                               "Fântâna Albă", "Între Pâraie",    "La Răscruce",     "Coasta Morii",
                               "Țarina Veche", "Șesul Bahluiului"};
// The first entry is also used by index: parcels take it outright 70% of the time and otherwise
// pick from the whole list, so moving it changes the usual category.
const char* const Categories[] = {"Teren arabil",
                                  "Pasuni naturale",
                                  "Fanete naturale",
                                  "Vii, pepiniere viticole si hameisti",
                                  "Teren cu vii abandonate",
                                  "Livezi, pepiniere, arbusti fructiferi",
                                  "Paduri",
                                  "Drumuri si cai ferate",
                                  "Constructii",
                                  "Terenuri degradate si neproductive",
                                  "Ape si balti"};
// The empty entry gives about one parcel in seven no crop.
const char* const Crops[] = {"GRAU", "PORUMB", "FLOAREA SOARELUI", "RAPITA", "ORZ", "LUCERNA", ""};
const char* const Lessees[] = {"SC AGROFAM HOLDING SRL",    "SC CEREALCOM SA",
                               "II MĂRGINEAN VASILE",       "SC TERRA VERDE SRL",
                               "ASOCIAȚIA AGRICOLĂ UNIREA", "SC BIO ȘES AGRO SRL"};
// For distinct names: more surnames, and the parts of company names.
const char* const MoreSurnames[] = {
    "Agache",   "Botezatu",   "Chiriac", "Cojocaru", "Diaconu",  "Enache",    "Frunză",
    "Grigoraș", "Hârțescu",   "Iftimie", "Jitaru",   "Lăcătușu", "Mocanu",    "Nistor",
    "Olaru",    "Păduraru",   "Roșca",   "Sârbu",    "Tănase",   "Ungureanu", "Vrânceanu",
    "Zăvoianu", "Ștefănescu", "Țîrlea",  "Aanei",    "Bejenaru", "Cârlan",    "Dănilă"};
const char* const CompanyWords[] = {
    "AGRO",  "CEREAL",  "TERRA",   "BIO",   "VERDE", "HOLDING", "FAM",  "COM",   "PLUS",   "ȘES",
    "LUNCA", "MOLDOVA", "RECOLTA", "GRÂUL", "DEAL",  "VALEA",   "PRUT", "SIRET", "BAHLUI", "TRANS"};
// The last form joins its two words without a space, as in "SC AGROTERRA SRL".
const char* const CompanyForms[] = {"SC %1 %2 SRL", "SC %1 %2 SA", "ASOCIAȚIA AGRICOLĂ %1 %2",
                                    "SC %1%2 SRL"};

// Repeats set the odds: KG/HA is drawn three times in nine, LEI twice, the rest once each. Each
// kind needs an entry in Rents, or it is billed on the terms of LEI.
const char* const RentKinds[] = {"KG/HA",   "KG/HA", "KG/HA", "LEI",     "LEI",
                                 "PROCENT", "EURO",  "USD",   "PRET FIX"};
const char* const Streets[] = {"Str. Florilor",  "Str. Mihai Eminescu",  "Str. Școlii",
                               "Str. Bisericii", "Str. Ștefan cel Mare", "Str. Morii"};

// What an amount due of each kind of rent stores, and the unit price the generator uses.
struct Rent {
    const char* kind;
    const char* produs;
    const char* um;
    int tipplata;
    double price;
};
// LEI stands first because rentOf falls back to the first entry. A price must not be 0, since the
// quantity due is found by dividing by it.
const Rent Rents[] = {{"LEI", "LEI", "LEI", 0, 1},
                      {"KG/HA", "CEREALE", "KG", 1, 0.9},
                      {"PROCENT", "PROCENT", "PROC.", 1, 40},
                      {"EURO", "EURO", "EURO", 0, 4.97},
                      {"USD", "USD", "USD", 0, 4.6},
                      {"PRET FIX", "LEI - PRET FIX", "LEI", 0, 1}};

// An unknown kind is not an error: it gets the first entry of Rents. The reference points into
// that constant table, so it stays valid.
const Rent& rentOf(const QString& kind) {
    for (const Rent& r : Rents)
        if (kind == QLatin1String(r.kind))
            return r;
    return Rents[0];
}

class Random {
public:
    explicit Random(std::uint64_t seed)
        : m_engine(seed) {}
    // Both ends are included, and lo must not be above hi.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_engine); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_engine); }
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        // The array's length comes from its type, so a braced list such as {5, 7, 10} works too.
        // That list is a temporary, so the returned reference must be used within the same
        // statement.
        return items[std::size_t(between(0, int(N) - 1))];
    }

private:
    std::mt19937_64 m_engine;
};

QString utf8(const char* s) {
    return QString::fromUtf8(s);
}

// A surname from either list, sometimes double ("POPESCU-ROȘCA").
QString surnameOf(Random& r) {
    // Each call draws afresh, so the two halves of a double name may come from different lists, or
    // even be the same surname.
    const auto one = [&r] { return utf8(r.chance(0.4) ? r.pick(Surnames) : r.pick(MoreSurnames)); };
    QString name = one();
    if (r.chance(0.15))
        name += u'-' + one();
    return name;
}

// "SURNAME I. GIVEN [SECOND]", at most 40 characters (the field's width).
QString distinctLessor(Random& r, bool male) {
    const auto given = [&] { return utf8(male ? r.pick(MaleNames) : r.pick(FemaleNames)); };
    QString name =
        surnameOf(r) + QStringLiteral(" %1. ").arg(QChar(u'A' + r.between(0, 25))) + given();
    if (r.chance(0.5))
        name += u' ' + given();
    // The cut comes last, so the limit holds for the finished upper-case name, even if it falls in
    // the middle of a word.
    return name.toUpper().left(40);
}

// A company, an association or a farmer, out of a few hundred.
QString distinctLessee(Random& r) {
    // One draw picks one of 400 lessees, and a generator seeded with that number rebuilds the
    // name. Number 12 gives seed 19 and so the same name each time it comes up, without a stored
    // list. The main generator moves on only by this one draw.
    const int pool = r.between(0, 399);
    Random fixed(std::uint64_t(pool) + 7);
    // About a quarter of the lessees are farmers; the others get a company form with two words,
    // which may be the same word twice.
    if (fixed.chance(0.25))
        return (u"II "_s + utf8(fixed.pick(Surnames)) + u' ' + utf8(fixed.pick(MaleNames)))
            .toUpper();
    return utf8(fixed.pick(CompanyForms))
        .arg(utf8(fixed.pick(CompanyWords)), utf8(fixed.pick(CompanyWords)));
}

// Goes through QString because upper-casing byte by byte would leave letters such as ș and ă
// small.
std::string upper(const char* s) {
    return QString::fromUtf8(s).toUpper().toStdString();
}
std::string text(const QString& s) {
    return s.toStdString();
}
dbf::Date date(const QDate& d) {
    return {d.year(), d.month(), d.day()};
}
// The first digit is drawn from 1 to 9, so the text has no leading zero: six digits run from
// 100000 to 999999.
std::string digits(Random& r, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += char('0' + r.between(i == 0 ? 1 : 0, 9));
    return s;
}

// Writes the rows in batches, each one atomic.
void write(const QString& folder, QLatin1StringView file,
           const std::vector<dbf::FieldDescriptor>& fields, const std::vector<Row>& rows) {
    const std::string path = QFile::encodeName(QDir(folder).absoluteFilePath(file)).toStdString();
    // The table is created before any row is looked at, so an empty list still leaves a table with
    // its fields.
    dbf::Table::create(path, fields);
    dbf::Table table(path, dbf::OpenMode::ReadWrite);
    constexpr std::size_t batch = 5000;
    // 12000 rows go in as 5000, 5000 and 2000. If a batch throws, the ones before it have already
    // been applied.
    for (std::size_t first = 0; first < rows.size(); first += batch) {
        std::vector<dbf::Change> changes;
        for (std::size_t i = first; i < std::min(rows.size(), first + batch); ++i)
            changes.push_back({dbf::Change::Kind::Append, 0, rows[i]});
        table.apply(changes);
    }
}

// Positions of the named fields in a layout, so rows are filled by name.
struct Layout {
    // A reference, not a copy: the field list has to outlive the Layout.
    const std::vector<dbf::FieldDescriptor>& fields;
    // Character fields start as empty strings and other types as a default dbf::Value, so columns
    // that are not filled later still hold something of a fitting kind. The row is as long as the
    // field list, which keeps the positions from at within it.
    Row blank() const {
        Row r(fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].type == dbf::FieldType::Character)
                r[i] = std::string();
        return r;
    }
    std::size_t at(QLatin1StringView name) const {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (QLatin1StringView(fields[i].name.c_str()) == name)
                return i;
        // A name the layout lacks stops the run instead of landing in a wrong column.
        throw std::logic_error("no field " + std::string(name.data(), name.size()));
    }
};

} // namespace

Counts generate(const QString& folder, const Options& options) {
    namespace f = store::schema::f;
    Random r(options.seed);
    const Layout contract{store::schema::contractFields()};
    const Layout parcel{store::schema::parceleFields()};
    const Layout payment{store::schema::plati2Fields()};
    const Layout log{store::schema::logFields()};
    std::vector<Row> contracts, parcels, payments, logs;
    int idParc = 0, idPlata = 0, idLog = 0, serial = 0;

    for (int id = 1; id <= options.contracts; ++id) {
        Row c = contract.blank();
        const bool male = r.chance(0.55);
        const QString first = QString::fromUtf8(male ? r.pick(MaleNames) : r.pick(FemaleNames));
        const QString surname = QString::fromUtf8(r.pick(Surnames));
        const QString name = options.distinctNames ? distinctLessor(r, male)
                                                   : (surname + QLatin1Char(' ') + first).toUpper();
        const County& county = r.pick(Counties);
        const int locality = r.between(0, int(std::size(Localities)) - 1);
        const QDate born(r.between(1940, 2004), r.between(1, 12), r.between(1, 28));
        const QDate signedOn = QDate(2010, 1, 1).addDays(r.between(0, 5478));
        const QString rentKind = QString::fromLatin1(r.pick(RentKinds));
        // Kilograms per hectare, a share of the crop (at most 100 %), or money.
        const double value = rentKind == u"KG/HA"     ? r.between(400, 1200)
                             : rentKind == u"PROCENT" ? r.between(10, 40)
                                                      : r.between(200, 900);

        c[contract.at(f::IDCON)] = std::int64_t(id);
        c[contract.at(f::TIPCON)] = std::string(r.chance(0.9) ? "ARENDA" : "CONCESIUNE");
        c[contract.at(f::NRCON)] = std::int64_t(id);
        c[contract.at(f::NRCPER)] = std::string(r.chance(0.1) ? "A" : "");
        c[contract.at(f::DATACON)] = date(signedOn);
        c[contract.at(f::NRINREG)] = std::int64_t(id);
        c[contract.at(f::DATAINREG)] = date(signedOn.addDays(r.between(0, 10)));
        c[contract.at(f::EXPIRA)] = date(signedOn.addYears(r.pick({5, 7, 10})));
        c[contract.at(f::NUME1)] = text(name);
        c[contract.at(f::CNP1)] =
            makeCnp(born.year(), born.month(), born.day(), male, county.code, ++serial % 999 + 1);
        c[contract.at(f::ADRESA1)] = text(QString::fromUtf8(r.pick(Streets)) +
                                          QStringLiteral(" nr. %1").arg(r.between(1, 120)));
        c[contract.at(f::LOC1)] = upper(Localities[locality]);
        c[contract.at(f::JUD1)] = std::string(county.name);
        c[contract.at(f::MAMA)] = upper(r.pick(FemaleNames));
        c[contract.at(f::TATA)] = upper(r.pick(MaleNames));
        c[contract.at(f::CISERIA)] = std::string(r.pick({"MX", "MZ", "VS", "NT", "XZ"}));
        c[contract.at(f::CINR)] = digits(r, 6);
        c[contract.at(f::CIPOL)] = "SPCLEP " + upper(Localities[locality]);
        c[contract.at(f::ACTP)] = "TP " + std::to_string(r.between(100, 9999)) + "/" +
                                  std::to_string(r.between(1991, 2009));
        c[contract.at(f::TELEFON)] = "07" + digits(r, 8);
        c[contract.at(f::EMAIL)] =
            r.chance(0.3) ? "arendator" + std::to_string(id) + "@exemplu.ro" : std::string();
        const std::string lessee =
            options.distinctNames ? text(distinctLessee(r)) : std::string(r.pick(Lessees));
        c[contract.at(f::NUME2)] = lessee;
        c[contract.at(f::CNP2)] = makeFiscalCode(lessee);
        c[contract.at(f::VALOARE)] = value;
        c[contract.at(f::OBS)] = std::string(r.chance(0.2) ? "Plata pana la 1 decembrie" : "");
        c[contract.at(f::TIPPLATA)] = text(rentKind);

        // Parcels; the contract's total is summed in ten-thousandths of a hectare, exactly.
        std::int64_t total = 0;
        for (int k = 0; k < options.parcelsPerContract; ++k) {
            Row p = parcel.blank();
            const int surface = r.between(1000, 50000);
            total += surface;
            p[parcel.at(f::IDCON)] = std::int64_t(id);
            p[parcel.at(f::IDPARC)] = std::int64_t(++idParc);
            p[parcel.at(f::ACT)] = std::get<std::string>(c[contract.at(f::ACTP)]);
            p[parcel.at(f::TARLADEN)] = upper(r.pick(Tarlale));
            p[parcel.at(f::TARLANR)] = std::to_string(r.between(1, 80));
            p[parcel.at(f::PARCNR)] = std::int64_t(r.between(1, 400));
            p[parcel.at(f::PARCDET)] = std::string(r.chance(0.2) ? "A" : "");
            p[parcel.at(f::APARCNR)] = std::int64_t(r.between(1, 99));
            p[parcel.at(f::ACULTNR)] = std::to_string(r.between(1, 9));
            p[parcel.at(f::BLOCF)] = std::int64_t(r.between(1, 300));
            p[parcel.at(f::NRCAD)] = std::to_string(r.between(50000, 99999));
            p[parcel.at(f::CATEG)] =
                std::string(r.chance(0.7) ? Categories[0] : r.pick(Categories));
            p[parcel.at(f::CULTURA)] = std::string(r.pick(Crops));
            p[parcel.at(f::SUPRAF)] = double(surface) / 10000;
            p[parcel.at(f::SUPU)] = double(surface - surface % 100) / 10000;
            p[parcel.at(f::VECINN)] = text(QString::fromUtf8(r.pick(Surnames)).toUpper());
            p[parcel.at(f::VECINE)] = std::string("DRUM DE EXPLOATARE");
            p[parcel.at(f::VECINS)] = text(QString::fromUtf8(r.pick(Surnames)).toUpper());
            p[parcel.at(f::VECINV)] = std::string("CANAL");
            p[parcel.at(f::LOCALIT)] = upper(Localities[locality]);
            p[parcel.at(f::SIRUTA)] = std::int64_t(LocalitySiruta[locality]);
            parcels.push_back(std::move(p));
        }
        c[contract.at(f::SUPRAFT)] = double(total) / 10000;

        // An amount due and a payment for each of the first years of the contract, filled as
        // the payments window fills them.
        const double hectares = double(total) / 10000;
        const QString suffix =
            QString::fromStdString(std::get<std::string>(c[contract.at(f::NRCPER)]));
        const QString contractText = QString::number(id) +
                                     (suffix.isEmpty() ? QString() : u'/' + suffix) + u'/' +
                                     signedOn.toString(QStringLiteral("dd.MM.yyyy"));
        for (int k = 0; k < options.paymentYears; ++k) {
            const int year = signedOn.year() + k;
            const Rent& rent = rentOf(rentKind);
            const double price = rent.price;
            const double gross =
                std::round(rentKind == u"PRET FIX" ? value : hectares * value * price);
            const double net = std::round(gross - std::round(gross * 0.06));
            Row due = payment.blank();
            due[payment.at(f::IDCON)] = std::int64_t(id);
            due[payment.at(f::IDPLATA)] = std::int64_t(++idPlata);
            due[payment.at(f::TIPPLATA)] = std::int64_t(rent.tipplata);
            due[payment.at(f::DOCJUS)] = text(QStringLiteral("Contract ") + contractText);
            due[payment.at(f::DATAP)] = date(QDate(year, 10, r.between(1, 31)));
            due[payment.at(f::ANAFERENT)] = std::int64_t(year);
            due[payment.at(f::PRODUS)] = std::string(rent.produs);
            due[payment.at(f::UM)] = std::string(rent.um);
            due[payment.at(f::BUC)] = std::round(gross / price * 100) / 100;
            due[payment.at(f::PRETU)] = price;
            due[payment.at(f::DEPLATA)] = net;
            due[payment.at(f::PLATA)] = 0.0;
            payments.push_back(std::move(due));

            Row paid = payment.blank();
            const bool products = rentKind == u"KG/HA" && r.chance(0.5);
            const double quantity = products ? std::round(net / 0.9) : net;
            paid[payment.at(f::IDCON)] = std::int64_t(id);
            paid[payment.at(f::IDPLATA)] = std::int64_t(++idPlata);
            paid[payment.at(f::TIPPLATA)] = std::int64_t(products ? 1 : 0);
            paid[payment.at(f::DOCJUS)] =
                std::string(products ? "PLATA IN PRODUSE" : "DISPOZITIE DE PLATA");
            paid[payment.at(f::NRP)] = std::to_string(idPlata);
            paid[payment.at(f::DATAP)] = date(QDate(year, 11, r.between(1, 30)));
            paid[payment.at(f::ANAFERENT)] = std::int64_t(year);
            paid[payment.at(f::PRODUS)] = std::string(products ? "GRAU" : "");
            paid[payment.at(f::UM)] = std::string(products ? "KG" : "LEI");
            paid[payment.at(f::BUC)] = quantity;
            paid[payment.at(f::PRETU)] = products ? 0.9 : 1.0;
            paid[payment.at(f::DEPLATA)] = 0.0;
            paid[payment.at(f::PLATA)] = products ? std::round(quantity * 0.9 * 100) / 100 : net;
            paid[payment.at(f::SCOP)] =
                text(QStringLiteral("Arenda aferenta anului %1, conform contract nr.").arg(year) +
                     contractText);
            payments.push_back(std::move(paid));
        }

        Row l = log.blank();
        l[log.at(f::IDLOG)] = std::int64_t(++idLog);
        l[log.at(f::DATAL)] = date(signedOn);
        l[log.at(f::ORA)] = text(QStringLiteral("%1:%2:%3")
                                     .arg(r.between(8, 16), 2, 10, QLatin1Char('0'))
                                     .arg(r.between(0, 59), 2, 10, QLatin1Char('0'))
                                     .arg(r.between(0, 59), 2, 10, QLatin1Char('0')));
        l[log.at(f::ACTIUNE)] = text(QStringLiteral("Adaugare Contract Nr. %1 din %2 %3")
                                         .arg(id)
                                         .arg(signedOn.toString(QStringLiteral("dd.MM.yyyy")), name)
                                         .left(120));
        l[log.at(f::UTILIZATOR)] = std::string("PRIMARIE - ref");
        logs.push_back(std::move(l));
        contracts.push_back(std::move(c));
    }

    write(folder, store::schema::LogFile, store::schema::logFields(), logs);
    write(folder, store::schema::ContractFile, store::schema::contractFields(), contracts);
    write(folder, store::schema::ParceleFile, store::schema::parceleFields(), parcels);
    write(folder, store::schema::Plati2File, store::schema::plati2Fields(), payments);
    return {int(contracts.size()), int(parcels.size()), int(payments.size()), int(logs.size())};
}

} // namespace datagen
