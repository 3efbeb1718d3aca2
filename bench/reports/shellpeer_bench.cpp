// Each report made whole through the program's report function (statements, model filled,
// workbook written) against the sqlite3 shell (the Debian program) running one SQL statement that
// computes the same numbers on a native database copy of the generated folder's tables, at 20,000
// and 100,000 contracts (three parcels and ten payment rows each). The copy is made once per size,
// outside the timed runs. The two sides run by turns, five times each, so that the load of the
// machine falls on both alike; the medians of wall and CPU time (the shell's from wait4) and the
// ratios report / shell are printed at the end. Once per report and size, the row count and the
// totals of the shell's output are compared with those of the rows the report fills (or, for the
// block slip, of the cells it wrote). Nothing is asserted.
//   build-x/bench/reports/shellpeer_bench [--sizes=20000,100000] [--runs=5] [--sqlite3=PATH]
//
// What the shell's statement cannot do and the report's time includes: opening the model,
// filling and formatting it and writing the workbook; sorting names in Romanian order (the shell
// sorts bytes); the agency list's blanking of repeated contract details.
#include "benchcommon/childprocess.h"
#include "benchcommon/datafolder.h"
#include "datagen/generator.h"
#include "filterconditions_bench.h"
#include "platform/scriptedinteraction.h"
#include "reports/apiatable.h"
#include "reports/auditreport.h"
#include "reports/blockslip.h"
#include "reports/declaration112.h"
#include "reports/filteredlist.h"
#include "reports/lessorstatement.h"
#include "reports/lessorsummary.h"
#include "reports/parcelsummary.h"
#include "reports/paymentsummary.h"
#include "reports/productpaymentslip.h"
#include "reports/rentpaymentslip.h"
#include "reports/statisticsreturn.h"
#include "reports/tarlaslip.h"
#include "reports/texportxlsmodel.h"
#include "reports/texpxlsole.h"
#include "sql/compactrows.h"
#include "store/adminsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Qt::Literals::StringLiterals;

const QDate Today(2020, 6, 1);
constexpr int Year = 2018;
std::string g_sqlite3 = "/usr/bin/sqlite3";
int g_runs = 5;

// A generated folder and the native copy of its three tables.
datagen::Options generated(int contracts) {
    datagen::Options o;
    o.contracts = contracts;
    o.parcelsPerContract = 3;
    o.paymentYears = 5; // 10 Plati2 rows a contract
    return o;
}

struct Folder : bench::DataFolder {
    std::string native;
    QString cnp; // the lessor of the first contract, for the lessor's statement
    explicit Folder(int contracts)
        : bench::DataFolder(generated(contracts)) {
        // Work files and the machine settings beside the data, as the benchmarks always had them.
        env.tempFolder = env.windowsFolder = dir.path();
        store::Database db(env.dataFolder);
        // At most 200 physical blocks, so that the block slip fits an .xls sheet.
        db.execute(u"UPDATE Parcele SET BLOCF = 1 + BLOCF % 200"_s);
        cnp = db.scalar(u"SELECT TRIM(CNP1) FROM Contract ORDER BY IDCON LIMIT 1"_s).toString();
        // The copy: the same columns, types and rows, dates as the ISO text the tables give SQL.
        const QString file = dir.filePath(u"native.db"_s);
        native = file.toStdString();
        sqlite3* copy = nullptr;
        sqlite3_open(native.c_str(), &copy);
        for (const char* t : {"Contract", "Parcele", "Plati2"}) {
            const QString name = QLatin1String(t);
            db.execute(u"CREATE TEMP TABLE %1 AS SELECT * FROM main.%1"_s.arg(name));
            const QString create =
                db.scalar(u"SELECT sql FROM sqlite_temp_master WHERE name = ?"_s, {name})
                    .toString();
            sqlite3_exec(copy, create.toUtf8().constData(), nullptr, nullptr, nullptr);
        }
        sqlite3_close(copy);
        db.execute(u"ATTACH DATABASE ? AS N"_s, {file});
        for (const char* t : {"Contract", "Parcele", "Plati2"})
            db.execute(u"INSERT INTO N.%1 SELECT * FROM temp.%1"_s.arg(QLatin1String(t)));
    }
    QString output(const QString& name) const {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        return path;
    }
};

// One folder at a time: the runs of a size go together, smaller first.
Folder& folder(int contracts) {
    static std::unique_ptr<Folder> f;
    static int size = 0;
    if (!f || size != contracts) {
        f.reset();
        f = std::make_unique<Folder>(contracts);
        size = contracts;
    }
    return *f;
}

struct Run {
    Folder& f;
    store::Database db;
    platform::ScriptedInteraction ui;
    store::AdminSettings admin;
    explicit Run(Folder& folder)
        : f(folder)
        , db(folder.env.dataFolder) {}
};

// The SQL text with each `?` outside quotes replaced by the value's literal, for the shell.
QString inlined(const QString& sql, const QVariantList& values) {
    QString out;
    int next = 0;
    bool quoted = false;
    for (const QChar c : sql) {
        if (c == u'\'')
            quoted = !quoted;
        if (c != u'?' || quoted) {
            out += c;
            continue;
        }
        const QVariant v = values.value(next++);
        switch (v.typeId()) {
        case QMetaType::QDate:
            out += u'\'' + v.toDate().toString(Qt::ISODate) + u'\'';
            break;
        case QMetaType::QString:
            out += u'\'' + v.toString().replace(u"'"_s, u"''"_s) + u'\'';
            break;
        case QMetaType::Double:
            out += QString::number(v.toDouble(), 'g', 17);
            break;
        default:
            out += v.isValid() ? v.toString() : u"NULL"_s;
        }
    }
    return out;
}

// Row count and column totals: what the check compares.
using Numbers = std::vector<double>;

Numbers totals(const store::ResultSet& rows, const QStringList& columns) {
    Numbers n{double(rows.rowCount())};
    for (const QString& name : columns) {
        const int c = rows.indexOf(name);
        double sum = 0;
        for (const QVariantList& row : rows.rows)
            sum += c < 0 ? std::nan("") : row[c].toDouble();
        n.push_back(sum);
    }
    return n;
}

// The shell's output (header line first, unit separator between fields, record separator after
// each row) read back as text rows.
store::ResultSet readShellOutput(const QString& file) {
    QFile in(file);
    store::ResultSet rows;
    if (!in.open(QIODevice::ReadOnly))
        return rows;
    const QStringList records = QString::fromUtf8(in.readAll()).split(u'\x1e', Qt::SkipEmptyParts);
    for (int i = 0; i < records.size(); ++i) {
        const QStringList fields = records[i].split(u'\x1f');
        if (i == 0) {
            rows.names = fields;
            continue;
        }
        QVariantList row;
        for (const QString& v : fields)
            row << v;
        rows.rows << row;
    }
    return rows;
}

struct Report {
    const char* name;
    std::function<void(Run&)> report;           // the whole report, workbook written
    std::function<QString(const Run&)> peer;    // the one statement the shell runs
    std::function<Numbers(Run&)> reportNumbers; // count and totals of what the report fills
    QStringList columns;                        // the totals, by the shell's column names
    // The shell's numbers from its rows; by default the count and the totals of `columns`.
    std::function<Numbers(const store::ResultSet&)> peerNumbers = {};
};

const reports::PaymentSlipChoices SlipChoices{{}, {}, Year, 1, 999999};
const reports::BlockSlipChoices BlockChoices{u"SC CEREALCOM SA"_s, {}, {}, Today};
const reports::Declaration112Choices DeclarationChoices{
    QDate(Year, 1, 1), QDate(Year, 12, 31), {}, {}, 0};
const reports::ProductSlipChoices ProductChoices{Year, u"SC CEREALCOM SA"_s};

// The lines of a long-form result: distinct values of its first `keyColumns` columns, then the
// totals of `columns`.
Numbers linesAndTotals(const store::ResultSet& rows, int keyColumns, const QStringList& columns) {
    Numbers n = totals(rows, columns);
    QSet<QString> lines;
    for (const QVariantList& row : rows.rows) {
        QStringList key;
        for (int c = 0; c < keyColumns; ++c)
            key << row[c].toString();
        lines.insert(key.join(u'\x1f'));
    }
    n[0] = double(lines.size());
    return n;
}

// The sum of the report's columns whose names start with `prefix` (one per tarla or lessee).
double prefixedTotal(const store::ResultSet& rows, const QString& prefix) {
    double sum = 0;
    for (int c = 0; c < rows.fieldCount(); ++c)
        if (rows.names[c].startsWith(prefix))
            for (const QVariantList& row : rows.rows)
                sum += row[c].toDouble();
    return sum;
}

void saveXls(reports::TExportXLSModel& engine, const Run& r, const QString& name) {
    engine.saveAs(r.f.output(name));
}

const std::vector<Report>& reportsTable() {
    using namespace reports;
    static const std::vector<Report> table{
        {"lista",
         [](Run& r) {
             TExportXLSModel engine(r.ui, r.f.env.programFolder);
             CreazaRaport(engine, r.db, r.f.env, u"LUNCA"_s, bench::fiveConditions(), 3, r.ui);
             saveXls(engine, r, u"lista.xls"_s);
         },
         [](const Run&) {
             const FilterStatement s = buildFilterStatement(bench::fiveConditions());
             return inlined(s.sql, s.values);
         },
         [](Run& r) {
             const FilterStatement s = buildFilterStatement(bench::fiveConditions());
             return totals(r.db.query(s.sql, s.values), {u"SUPRAF"_s, u"VALOARE"_s});
         },
         {u"SUPRAF"_s, u"VALOARE"_s}},
        {"apia",
         [](Run& r) {
             TExportXLSModel engine(r.ui, r.f.env.programFolder);
             RapAPIA(engine, r.db, r.f.env, {}, Today);
             saveXls(engine, r, u"apia.xls"_s);
         },
         [](const Run&) {
             const ApiaStatement s = apiaStatement({}, Today);
             return inlined(s.sql, s.values);
         },
         [](Run& r) {
             const ApiaStatement s = apiaStatement({}, Today);
             return totals(r.db.query(s.sql, s.values), {u"SUPRAF"_s, u"SUPRAFT"_s});
         },
         {u"SUPRAF"_s, u"SUPRAFT"_s}},
        {"statistica",
         [](Run& r) {
             const QString out = r.f.output(u"statistica.xlsx"_s);
             TExpXLSOLE engine(r.ui, [&](const QString&, const QString&) { return out; });
             StatisticaRaport(engine, r.db, r.f.env, u"IASI"_s, Year);
             engine.Finish(false);
         },
         [](const Run&) {
             // The work table's rows (surfaces kept to four decimals) grouped again.
             return inlined(
                 u"SELECT JUD1, LOC1, NRCON, PER, ROUND(SUM(SUPRAF), 4) AS SUPRAFT, REDEV, CATEGN "
                 "FROM (SELECT ? AS JUD1, P.LOCALIT AS LOC1, C.NRCON AS NRCON, "
                 "strftime('%d.%m.%Y', "
                 "C.DATAINREG) || ' - ' || strftime('%d.%m.%Y', C.EXPIRA) AS PER, "
                 "ROUND(SUM(P.SUPRAF), 4) AS SUPRAF, CASE WHEN P.CATEG = ? THEN 1 ELSE 2 END AS "
                 "CATEGN, printf('%.15g', C.VALOARE) || CASE WHEN C.TIPPLATA = ? THEN '' ELSE ' ' "
                 "|| C.TIPPLATA END AS REDEV FROM Contract C JOIN Parcele P ON P.IDCON = C.IDCON "
                 "WHERE C.TIPCON = ? AND C.DATAINREG <= ? AND C.EXPIRA >= ? GROUP BY P.LOCALIT, "
                 "C.NRCON, C.DATAINREG, C.EXPIRA, P.CATEG, C.VALOARE, C.TIPPLATA) GROUP BY JUD1, "
                 "LOC1, NRCON, PER, REDEV, CATEGN HAVING ROUND(SUM(SUPRAF), 4) >= 1 ORDER BY "
                 "JUD1, LOC1, NRCON, CATEGN"_s,
                 {u"IASI"_s, u"Teren arabil"_s, u"LEI"_s, u"ARENDA"_s, QDate(Year, 12, 31),
                  QDate(Year, 1, 1)});
         },
         [](Run& r) {
             return totals(statisticsRows(r.db, r.f.env, u"IASI"_s, Year),
                           {u"SUPRAFT"_s, u"NRCON"_s, u"CATEGN"_s});
         },
         {u"SUPRAFT"_s, u"NRCON"_s, u"CATEGN"_s}},
        {"borderou-plati",
         [](Run& r) {
             TExportXLSModel engine(r.ui, r.f.env.programFolder);
             BorderouPlati(engine, r.db, r.f.env, SlipChoices, r.admin, r.ui);
             saveXls(engine, r, u"borderou-plati.xls"_s);
         },
         [](const Run& r) {
             // The work table's rows after its three updates (values kept to four decimals).
             return inlined(
                 u"SELECT IDCON, NRCON, NRCPER, DATACON, TIPPLATA, TIPPLATA AS UM, SUPRAFT, NUME1 "
                 "AS NUME, ADRESA1 AS ADRESA, LOC1 AS LOC, JUD1 AS JUD, TRIM(TRIM(ADRESA1) || CASE "
                 "WHEN TRIM(LOC1) <> '' THEN ' loc.' || TRIM(LOC1) ELSE '' END || CASE WHEN "
                 "TRIM(JUD1) <> '' THEN ' jud.' || TRIM(JUD1) ELSE '' END) AS ADRESA1, CNP1 AS "
                 "CNP, "
                 "ROUND(CASE WHEN UPPER(TIPPLATA) IN (?, ?) THEN SUPRAFT * VALOARE ELSE VALOARE "
                 "END, "
                 "4) AS VALOARE, SUBSTR(CISERIA || ' ' || CINR, 1, 15) AS CI, CASE WHEN "
                 "UPPER(TIPPLATA) = ? THEN ? ELSE 1 END AS PRETU FROM Contract WHERE TIPCON = ? "
                 "AND DATACON <= ? AND EXPIRA > ? AND NRCON >= ? AND NRCON <= ? ORDER BY "
                 "TIPPLATA, NRCON, NRCPER, DATACON"_s,
                 {u"KG/HA"_s, u"LEI"_s, u"KG/HA"_s,
                  double(r.admin.wheatPrice) / store::AdminSettings::FixedPointScale, u"ARENDA"_s,
                  QDate(Year, 6, 1), QDate(Year, 1, 1), SlipChoices.from, SlipChoices.to});
         },
         [](Run& r) {
             return totals(rentPaymentSlipRows(r.db, r.f.env, SlipChoices, r.admin, r.ui),
                           {u"VALOARE"_s, u"SUPRAFT"_s, u"PRETU"_s});
         },
         {u"VALOARE"_s, u"SUPRAFT"_s, u"PRETU"_s}},
        {"centralizator-plati",
         [](Run& r) {
             TExportXLSModel engine(r.ui, r.f.env.programFolder);
             Centralizatorplati(engine, r.db, r.f.env, SlipChoices, Today);
             saveXls(engine, r, u"centralizator-plati.xls"_s);
         },
         [](const Run&) {
             return inlined(
                 u"SELECT C.NUME1, C.NRCON, C.NRCPER, C.DATACON, ROUND(SUM(CASE WHEN P.DEPLATA > "
                 "0 THEN P.BUC * P.PRETU ELSE 0 END), 2) AS BRUT, SUM(P.DEPLATA) AS DEPLATA, "
                 "SUM(P.PLATA) AS PLATA FROM Contract C JOIN Plati2 P ON P.IDCON = C.IDCON WHERE "
                 "C.NRCON >= ? AND C.NRCON <= ? AND P.ANAFERENT = ? AND (P.DEPLATA > 0 OR P.PLATA "
                 "> 0) GROUP BY C.NUME1, C.NRCON, C.NRCPER, C.DATACON ORDER BY C.NUME1, C.NRCON, "
                 "C.NRCPER, C.DATACON"_s,
                 {SlipChoices.from, SlipChoices.to, Year});
         },
         [](Run& r) {
             return totals(paymentSummaryRows(r.db, SlipChoices),
                           {u"BRUT"_s, u"DEPLATA"_s, u"PLATA"_s});
         },
         {u"BRUT"_s, u"DEPLATA"_s, u"PLATA"_s}},
        {"curtea-de-conturi",
         [](Run& r) {
             TExportXLSModel engine(r.ui, r.f.env.programFolder);
             RaportCurteadeConturi(engine, r.db, r.f.env, u"U"_s, Today.addMonths(-6), Today);
             saveXls(engine, r, u"curtea-de-conturi.xls"_s);
         },
         [](const Run&) {
             return inlined(u"SELECT * FROM Contract WHERE EXPIRA >= ? AND DATACON <= ? AND "
                            "TIPCON = ?"_s,
                            {Today.addMonths(-6), Today, u"ARENDA"_s});
         },
         [](Run& r) {
             return totals(r.db.query(u"SELECT * FROM Contract WHERE EXPIRA >= ? AND DATACON "
                                      "<= ? AND TIPCON = ?"_s,
                                      {Today.addMonths(-6), Today, u"ARENDA"_s}),
                           {u"SUPRAFT"_s, u"VALOARE"_s});
         },
         {u"SUPRAFT"_s, u"VALOARE"_s}},
        {"borderou-blocuri",
         [](Run& r) {
             TExportXLSModel engine(r.ui, r.f.env.programFolder);
             BorderouContracteBlocurifizice(engine, r.db, r.f.env, u"U"_s, BlockChoices, r.ui);
             saveXls(engine, r, u"borderou-blocuri.xls"_s);
         },
         [](const Run&) {
             // A contract's surface in each block (kept to four decimals), as the slip's cells.
             return inlined(
                 u"SELECT C.IDCON, P.BLOCF, ROUND(SUM(P.SUPRAF), 4) AS SUPRAFB, C.NUME1, C.CNP1, "
                 "C.NRCON, C.NRCPER, C.DATACON, C.NRINREG, C.NRIPER, C.DATAINREG, C.SUPRAFT FROM "
                 "Parcele P JOIN Contract C ON C.IDCON = P.IDCON WHERE C.DATACON <= ? AND "
                 "C.EXPIRA >= ? AND C.NUME2 = ? GROUP BY C.IDCON, P.BLOCF ORDER BY C.DATACON, "
                 "C.NRCON, C.NRCPER, C.IDCON"_s,
                 {Today, Today, BlockChoices.lessee});
         },
         [](Run& r) {
             // Read back from the filled sheet: one line per contract from row 8, the block
             // surfaces from column M on, the contract's surface in column L.
             TExportXLSModel engine(r.ui, r.f.env.programFolder);
             BorderouContracteBlocurifizice(engine, r.db, r.f.env, u"U"_s, BlockChoices, r.ui);
             Numbers n{0, 0, 0};
             const int lastColumn = engine.lastColumn();
             for (int row = 8; engine.ReadCell(row, 1).typeId() == QMetaType::Double; ++row) {
                 n[0] += 1;
                 n[2] += engine.ReadCell(row, 12).toDouble();
                 for (int c = 13; c <= lastColumn; ++c) {
                     const QVariant v = engine.ReadCell(row, c);
                     if (v.typeId() == QMetaType::Double)
                         n[1] += v.toDouble();
                 }
             }
             engine.close();
             return n;
         },
         {u"SUPRAFB"_s},
         [](const store::ResultSet& rows) {
             // Contracts, the sum of the block cells, and each contract's surface once.
             Numbers n{0, 0, 0};
             QString previous;
             const int id = rows.indexOf(u"IDCON"_s), block = rows.indexOf(u"SUPRAFB"_s),
                       whole = rows.indexOf(u"SUPRAFT"_s);
             for (const QVariantList& row : rows.rows) {
                 n[1] += row[block].toDouble();
                 if (row[id].toString() != previous) {
                     previous = row[id].toString();
                     n[0] += 1;
                     n[2] += row[whole].toDouble();
                 }
             }
             return n;
         }},
        {"centralizator-arendatori",
         [](Run& r) {
             TExportXLSModel engine(r.ui, r.f.env.programFolder);
             Centralizatorpearendatori(engine, r.db, r.f.env, Today);
             saveXls(engine, r, u"centralizator-arendatori.xls"_s);
         },
         [](const Run&) {
             return inlined(u"SELECT NUME1, CNP1, SUM(SUPRAFT) AS SUPRAFT, SUM(VALOARE) AS "
                            "VALOARE FROM Contract WHERE DATACON <= ? AND EXPIRA >= ? GROUP BY "
                            "NUME1, CNP1 ORDER BY NUME1"_s,
                            {Today, Today});
         },
         [](Run& r) {
             return totals(r.db.query(u"SELECT NUME1, CNP1, SUM(SUPRAFT) AS SUPRAFT, "
                                      "SUM(VALOARE) AS VALOARE FROM Contract WHERE DATACON <= ? "
                                      "AND EXPIRA >= ? GROUP BY NUME1, CNP1"_s,
                                      {Today, Today}),
                           {u"SUPRAFT"_s, u"VALOARE"_s});
         },
         {u"SUPRAFT"_s, u"VALOARE"_s}},
        {"d112",
         [](Run& r) {
             TExportXLSModel engine(r.ui, r.f.env.programFolder);
             Declaratia112(engine, r.db, r.f.env, DeclarationChoices, r.admin, r.ui);
             saveXls(engine, r, u"d112.xls"_s);
         },
         [](const Run&) {
             // The net each lessor was paid in money in the period, to the ban. The declared
             // gross, base, health contribution and tax are each payment's share of its lease
             // year's withholding, spread in the program's own calculation: the statement does
             // not compute them, and the check leaves them out.
             return inlined(u"SELECT C.NUME1, C.CNP1, SUM(ROUND(P.PLATA * 100)) / 100.0 AS NET "
                            "FROM Plati2 P JOIN Contract C ON C.IDCON = P.IDCON WHERE C.TIPCON = "
                            "? AND P.TIPPLATA = 0 AND P.PLATA <> 0 AND P.DATAP >= ? AND P.DATAP "
                            "<= ? GROUP BY TRIM(C.NUME1), C.CNP1 ORDER BY C.NUME1, C.CNP1"_s,
                            {u"ARENDA"_s, DeclarationChoices.from, DeclarationChoices.to});
         },
         [](Run& r) {
             return totals(declaration112Rows(r.db, r.f.env, DeclarationChoices, r.admin, r.ui),
                           {u"NET"_s});
         },
         {u"NET"_s}},
        {"borderou-produse",
         [](Run& r) {
             const QString out = r.f.output(u"borderou-produse.xls"_s);
             TExpXLSOLE engine(r.ui, [&](const QString&, const QString&) { return out; });
             BorderouPlatipeproduse(engine, r.db, r.f.env, ProductChoices, false, r.ui);
             engine.Finish(false);
         },
         [](const Run&) {
             // The year's payments in kind per product and contract (amounts kept to the ban),
             // then the contracts of the year the lessee paid nothing, as an empty product.
             return inlined(
                 u"WITH W AS (SELECT NUME1, NRCON, NRCPER, DATACON, '' AS PRODUS, 0 AS CANT, 0 AS "
                 "VALOARE FROM Contract WHERE DATACON <= ? AND EXPIRA >= ? AND NUME2 = ? UNION "
                 "ALL SELECT C.NUME1, C.NRCON, C.NRCPER, C.DATACON, P.PRODUS, ROUND(P.BUC, 2), "
                 "ROUND(P.PLATA, 2) FROM Plati2 P JOIN Contract C ON C.IDCON = P.IDCON WHERE "
                 "C.NUME2 = ? AND P.ANAFERENT = ? AND P.PLATA > 0) SELECT PRODUS, NUME1, NRCON, "
                 "NRCPER, DATACON, SUM(CANT) AS CANT, SUM(VALOARE) AS VALOARE FROM W WHERE "
                 "PRODUS <> '' GROUP BY PRODUS, NUME1, NRCON, NRCPER, DATACON UNION ALL SELECT "
                 "'', NUME1, NRCON, NRCPER, DATACON, 0, SUM(VALOARE) FROM W GROUP BY NUME1, "
                 "NRCON, NRCPER, DATACON HAVING SUM(VALOARE) = 0 ORDER BY 1, 2, 3, 4"_s,
                 {QDate(Year, 12, 31), QDate(Year, 1, 1), ProductChoices.lessee,
                  ProductChoices.lessee, Year});
         },
         [](Run& r) {
             Numbers n{0, 0, 0};
             for (const ProductBlock& block :
                  productSlipBlocks(r.db, r.f.env, ProductChoices, r.ui)) {
                 const Numbers b = totals(block.rows, {u"CANT"_s, u"VALOARE"_s});
                 for (std::size_t i = 0; i < n.size(); ++i)
                     n[i] += b[i];
             }
             return n;
         },
         {u"CANT"_s, u"VALOARE"_s}},
        {"centralizator-parcele",
         [](Run& r) {
             TExportXLSModel engine(r.ui, r.f.env.programFolder);
             ListedupaArendasArendator(engine, r.db, r.f.env, Today, r.ui);
             saveXls(engine, r, u"centralizator-parcele.xls"_s);
         },
         [](const Run&) {
             // One row per tarla, parcel and lessee (the sheet's cells in long form; the lessees'
             // columns are spread in memory).
             return inlined(u"SELECT P.TARLANR, P.PARCNR, C.NUME2, COUNT(C.NUME2) AS TCON, "
                            "ROUND(SUM(P.SUPRAF), 4) AS SUP FROM Parcele P JOIN Contract C ON "
                            "C.IDCON = P.IDCON WHERE C.EXPIRA >= ? GROUP BY P.TARLANR, P.PARCNR, "
                            "C.NUME2 ORDER BY P.TARLANR, P.PARCNR, C.NUME2"_s,
                            {Today});
         },
         [](Run& r) {
             const store::ResultSet rows =
                 parcelSummaryRows(r.db, r.f.env, parcelSummaryLessees(r.db, Today), Today, r.ui);
             Numbers n = totals(rows, {u"TCON"_s});
             n.push_back(prefixedTotal(rows, u"SUP"_s));
             return n;
         },
         {u"TCON"_s, u"SUP"_s},
         [](const store::ResultSet& rows) {
             return linesAndTotals(rows, 2, {u"TCON"_s, u"SUP"_s});
         }},
        {"borderou-tarlale",
         [](Run& r) {
             TExportXLSModel engine(r.ui, r.f.env.programFolder);
             BorderouContracteTarlale(engine, r.db, r.f.env, Today, r.ui);
             saveXls(engine, r, u"borderou-tarlale.xls"_s);
         },
         [](const Run&) {
             // One row per line of the slip and tarla (the sheet's cells in long form; the tarlas'
             // columns are spread in memory): contracts sharing number, date, lessor, code and
             // duration make one line.
             return inlined(
                 u"WITH F AS (SELECT P.IDCON, P.TARLANR, P.SUPRAF, C.NRCON, C.NRCPER, C.DATACON, "
                 "C.EXPIRA, C.NUME1, C.CNP1 FROM Parcele P JOIN Contract C ON C.IDCON = P.IDCON "
                 "WHERE C.EXPIRA > ?), L AS (SELECT IDCON, CAST(NRCON AS TEXT) || CASE WHEN "
                 "TRIM(NRCPER) <> '' THEN '/' || TRIM(NRCPER) ELSE '' END AS CONTRACT, DATACON, "
                 "NUME1, CNP1, MAX(1, CAST(strftime('%Y', EXPIRA) AS INTEGER) - "
                 "CAST(strftime('%Y', DATACON) AS INTEGER)) AS NRANI FROM F GROUP BY IDCON), S AS "
                 "(SELECT IDCON, TARLANR, ROUND(SUM(SUPRAF), 4) AS SUPRAF FROM F WHERE TARLANR IS "
                 "NOT NULL GROUP BY IDCON, TARLANR) SELECT L.CONTRACT, L.DATACON, L.NUME1, L.CNP1, "
                 "L.NRANI, S.TARLANR, SUM(S.SUPRAF) AS SUPRAF FROM L LEFT JOIN S ON S.IDCON = "
                 "L.IDCON GROUP BY L.CONTRACT, L.DATACON, L.NUME1, L.CNP1, L.NRANI, S.TARLANR "
                 "ORDER BY L.DATACON, L.NUME1, S.TARLANR"_s,
                 {Today});
         },
         [](Run& r) {
             QStringList tarlas;
             const store::CompactRows rows = tarlaSlipRows(r.db, r.f.env, Today, tarlas, r.ui);
             double total = 0;
             for (int c = 0; c < rows.fieldCount(); ++c)
                 if (rows.names()[c].startsWith(u"T"_s))
                     for (int row = 0; row < rows.rowCount(); ++row)
                         total += rows.value(row, c).toDouble();
             return Numbers{double(rows.rowCount()), total};
         },
         {u"SUPRAF"_s},
         [](const store::ResultSet& rows) { return linesAndTotals(rows, 5, {u"SUPRAF"_s}); }},
        {"fisa-arendator",
         [](Run& r) {
             TExportXLSModel engine(r.ui, r.f.env.programFolder);
             FisaArendator(engine, r.db, r.f.env, u"LUNCA"_s, r.f.cnp, Today);
             saveXls(engine, r, u"fisa-arendator.xls"_s);
         },
         [](const Run& r) {
             // Both sheets in one result: the amounts per year and contract (in bani, as the
             // report sums them), then the parcels with their surfaces.
             const QString gross = u"CASE WHEN P.DEPLATA <> 0 THEN MAX(ROUND(P.BUC * P.PRETU) * "
                                   "100, ROUND(P.DEPLATA * 100)) ELSE 0 END"_s;
             return inlined(
                 u"SELECT 'A' AS SHEET, P.ANAFERENT, C.IDCON, SUM(%1) / 100.0 AS BRUT, "
                 "(SUM(%1) - SUM(ROUND(P.DEPLATA * 100))) / 100.0 AS RETINUT, "
                 "SUM(ROUND(P.DEPLATA * 100)) / 100.0 AS DEPLATA, SUM(ROUND(P.PLATA * 100)) / "
                 "100.0 AS PLATA, NULL AS SUPRAF FROM Plati2 P JOIN Contract C ON C.IDCON = "
                 "P.IDCON WHERE TRIM(C.CNP1) = ? GROUP BY P.ANAFERENT, C.IDCON UNION ALL SELECT "
                 "'P', NULL, C.IDCON, NULL, NULL, NULL, NULL, P.SUPRAF FROM Contract C LEFT JOIN "
                 "Parcele P ON P.IDCON = C.IDCON WHERE TRIM(C.CNP1) = ?"_s.arg(gross),
                 {r.f.cnp, r.f.cnp});
         },
         [](Run& r) {
             const store::ResultSet amounts = lessorAmounts(r.db, r.f.cnp);
             const store::ResultSet parcels = lessorParcels(r.db, r.f.cnp);
             Numbers n = totals(amounts, {u"BRUT"_s, u"RETINUT"_s, u"DEPLATA"_s, u"PLATA"_s});
             n[0] += parcels.rowCount();
             n.push_back(totals(parcels, {u"SUPRAF"_s})[1]);
             return n;
         },
         {u"BRUT"_s, u"RETINUT"_s, u"DEPLATA"_s, u"PLATA"_s, u"SUPRAF"_s}},
    };
    return table;
}

// Seconds of each run by report, side ("report", "sqlite3"), clock ("wall", "cpu") and size.
std::map<std::string,
         std::map<std::string, std::map<std::string, std::map<int, std::vector<double>>>>>
    g_times;
std::map<std::string, std::map<int, std::string>> g_refused, g_checks;

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::vector<std::string> shellWords(const Run& r, const Report& report) {
    return {g_sqlite3,    "-batch",   "-header",
            "-separator", "\x1f",     "-newline",
            "\x1e",       r.f.native, report.peer(r).toStdString()};
}

void BM_Report(benchmark::State& state, const Report& report) {
    const int contracts = int(state.range(0));
    Run run(folder(contracts));
    const std::clock_t cpu = std::clock();
    const auto wall = std::chrono::steady_clock::now();
    for (auto _ : state) {
        try {
            report.report(run);
        } catch (const std::exception& e) {
            // A report its sheet cannot hold is refused; it has no time.
            g_refused[report.name][contracts] = e.what();
            state.SkipWithError(e.what());
            return;
        }
    }
    auto& times = g_times[report.name]["report"];
    times["cpu"][contracts].push_back(double(std::clock() - cpu) / CLOCKS_PER_SEC);
    times["wall"][contracts].push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count());
}

void BM_Shell(benchmark::State& state, const Report& report) {
    const int contracts = int(state.range(0));
    Run run(folder(contracts));
    const std::vector<std::string> words = shellWords(run, report);
    const std::string output = run.f.output(u"shell.txt"_s).toStdString();
    bench::Child child;
    for (auto _ : state)
        child = bench::spawnAndWait(words, output);
    if (child.status != 0) {
        state.SkipWithError("sqlite3 failed");
        return;
    }
    auto& times = g_times[report.name]["sqlite3"];
    times["cpu"][contracts].push_back(child.cpu);
    times["wall"][contracts].push_back(child.wall);
}

// The shell's numbers against the report's, once per report and size.
void BM_Check(benchmark::State& state, const Report& report) {
    const int contracts = int(state.range(0));
    Run run(folder(contracts));
    const QString output = run.f.output(u"check.txt"_s);
    for (auto _ : state) {
        const bench::Child child =
            bench::spawnAndWait(shellWords(run, report), output.toStdString());
        const store::ResultSet shell = readShellOutput(output);
        const Numbers theirs =
            report.peerNumbers ? report.peerNumbers(shell) : totals(shell, report.columns);
        Numbers ours;
        try {
            ours = report.reportNumbers(run);
        } catch (const std::exception& e) {
            g_checks[report.name][contracts] = std::string("report refused: ") + e.what();
            return;
        }
        bool same = child.status == 0 && theirs.size() == ours.size();
        std::string text;
        for (std::size_t i = 0; i < ours.size() && i < theirs.size(); ++i) {
            same = same && std::abs(ours[i] - theirs[i]) <= 1e-6 * std::max(1.0, std::abs(ours[i]));
            text += (i ? " " : "") + QString::number(ours[i], 'f', 4).toStdString() + "/" +
                    QString::number(theirs[i], 'f', 4).toStdString();
        }
        g_checks[report.name][contracts] = (same ? "equal (" : "DIFFERENT (") + text + ")";
    }
}

void printSummary() {
    std::printf("\n%-26s %7s %10s %10s %8s %10s %10s %8s\n", "report / sqlite3 (medians)", "size",
                "wall ms", "sqlite3", "ratio", "CPU ms", "sqlite3", "ratio");
    for (const Report& r : reportsTable()) {
        auto& sides = g_times[r.name];
        for (const auto& [size, runs] : sides["report"]["wall"]) {
            const double w = median(runs), ws = median(sides["sqlite3"]["wall"][size]);
            const double c = median(sides["report"]["cpu"][size]),
                         cs = median(sides["sqlite3"]["cpu"][size]);
            std::printf("%-26s %7d %10.1f %10.1f %7.2fx %10.1f %10.1f %7.2fx (%zu runs)\n", r.name,
                        size, w * 1000, ws * 1000, ws > 0 ? w / ws : 0, c * 1000, cs * 1000,
                        cs > 0 ? c / cs : 0, runs.size());
        }
    }
    std::printf("\nreport numbers / sqlite3 numbers (rows, then totals)\n");
    for (const auto& [name, sizes] : g_checks)
        for (const auto& [size, text] : sizes)
            std::printf("  %-26s %7d %s\n", name.c_str(), size, text.c_str());
    for (const auto& [name, sizes] : g_refused)
        for (const auto& [size, why] : sizes)
            std::printf("%s at %d contracts: refused: %s\n", name.c_str(), size, why.c_str());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<int> sizes{20000, 100000};
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(u"--sizes="_s)) {
            sizes.clear();
            for (const QString& s : a.mid(8).split(u','))
                sizes.push_back(s.toInt());
        } else if (a.startsWith(u"--runs="_s)) {
            g_runs = std::max(1, a.mid(7).toInt());
        } else if (a.startsWith(u"--sqlite3="_s)) {
            g_sqlite3 = a.mid(10).toStdString();
        } else {
            rest.push_back(argv[i]);
        }
    }
    for (int size : sizes)
        for (const Report& r : reportsTable()) {
            const auto add = [&](const std::string& what, auto function) {
                benchmark::RegisterBenchmark(
                    (std::string(r.name) + "/" + what).c_str(),
                    [&r, function](benchmark::State& s) { function(s, r); })
                    ->Arg(size)
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1)
                    ->Repetitions(1);
            };
            add("check", BM_Check);
            for (int i = 0; i < g_runs; ++i) {
                add("report", BM_Report);
                add("sqlite3", BM_Shell);
            }
        }
    int count = int(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
