/*
 * Selects the contracts and parcels that match the choices, sums the parcel surface per contract
 * and block into a work table, and spreads those sums over a sheet with one line per contract and
 * one column per block. Everything read afterwards comes from the work table, so the block list,
 * the contract count and the rows agree with each other. The sorted block list sets both the
 * headings and the column each surface goes to. The model must be opened and fitted to the counts
 * first, then widened and lengthened, and only then filled with the contract lines.
 */
#include "reports/blockslip.h"

#include "reports/columnlimit.h"
#include "reports/datasetvalues.h"
#include "reports/longlists.h"
#include "reports/modelcopy.h"
#include "reports/paymentslipchoices.h"
#include "reports/worktable.h"
#include "store/schema.h"

namespace reports {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int BlockRow = 7;
constexpr int FirstLine = 8;
constexpr int FirstBlockColumn = 13; // M
constexpr int ModelBlockColumns = 2; // M and N
// Columns A to L; the block columns start right after them, at 13.
constexpr int FixedSheetColumns = 12;
enum Column { A = 1, B, C, D, E, F, G, H, I, J, K, L };

// Gives the spreadsheet day number: 1 January 1900 is Julian day 2415021, so it becomes 2415021 -
// 2415019 = 2. An invalid date leaves the cell without a value.
QVariant dateCell(const QVariant& v) {
    const QDate d = v.toDate();
    return d.isValid() ? QVariant(double(d.toJulianDay() - SpreadsheetEpochJulianDay)) : QVariant();
}

// Numbers such as NRCON become text here; an invalid value stays invalid instead of turning into
// an empty string.
QVariant textCell(const QVariant& v) {
    return v.isValid() ? QVariant(v.toString()) : QVariant();
}

} // namespace

void BorderouContracteBlocurifizice(TExportXLSModel& engine, store::Database& db,
                                    const store::Environment& env, const QString& unit,
                                    const BlockSlipChoices& choices, platform::Interaction& ui) {
    ui.processEvents();
    WorkTable work(db, env, u"CenBlocD"_s, u".dbf"_s,
                   u"IDCON DECIMAL(10,0), NUME1 CHAR(40), CNP1 CHAR(13), NRCON DECIMAL(12,0), "
                   "NRCPER CHAR(12), DATACON DATE, NRINREG DECIMAL(12,0), NRIPER CHAR(12), "
                   "DATAINREG DATE, SUPRAF DECIMAL(10,4), SUPRAFB DECIMAL(10,4), "
                   "BLOCF DECIMAL(10,0)"_s);
    // Both sides are narrowed first and joined afterwards, so each table is read once.
    QString valid = u"SELECT IDCON, NUME1, CNP1, NRCON, NRCPER, DATACON, NRINREG, NRIPER, "
                    "DATAINREG, SUPRAFT FROM %1 WHERE DATACON <= ? AND EXPIRA >= ?"_s.arg(
                        store::schema::Contract);
    // The values must follow the order of the question marks in the final statement: two dates,
    // type, lessee, then locality. This holds because the contract part is placed ahead of the
    // parcel part there.
    QVariantList values{choices.date, choices.date};
    if (!choices.type.isEmpty()) {
        valid += u" AND TIPCON = ?"_s;
        values << choices.type;
    }
    if (!choices.lessee.isEmpty()) {
        valid += u" AND NUME2 = ?"_s;
        values << choices.lessee;
    }
    // The locality narrows the parcels only. A contract with no parcel there drops out in the
    // join, and SUPRAFB sums just the matching parcels, while SUPRAF remains the contract's own
    // SUPRAFT.
    QString parcels = u"SELECT IDCON, BLOCF, SUPRAF FROM %1"_s.arg(store::schema::Parcele);
    if (!choices.locality.isEmpty()) {
        parcels += u" WHERE LOCALIT = ?"_s;
        values << choices.locality;
    }
    // Yields one row per contract and block: parcels of 1.5 and 2 in the same block become a
    // single SUPRAFB of 3.5.
    const QString sql =
        u"INSERT INTO %1 (IDCON, BLOCF, SUPRAFB, NUME1, CNP1, NRCON, NRCPER, DATACON, NRINREG, "
        "NRIPER, DATAINREG, SUPRAF) WITH C AS MATERIALIZED ("_s.arg(work.name()) +
        valid + u"), P AS MATERIALIZED ("_s + parcels +
        u") SELECT C.IDCON, P.BLOCF, SUM(P.SUPRAF), C.NUME1, C.CNP1, C.NRCON, C.NRCPER, "
        "C.DATACON, C.NRINREG, C.NRIPER, C.DATAINREG, C.SUPRAFT FROM P JOIN C ON C.IDCON = "
        "P.IDCON GROUP BY C.IDCON, P.BLOCF, C.NUME1, C.CNP1, C.NRCON, C.NRCPER, C.DATACON, "
        "C.NRINREG, C.NRIPER, C.DATAINREG, C.SUPRAFT"_s;
    db.execute(sql, values);

    QList<qint64> blocks;
    for (const QVariantList& row :
         db.query(u"SELECT DISTINCT BLOCF FROM "_s + work.name() + u" ORDER BY BLOCF"_s).rows)
        blocks << row[0].toLongLong();
    const int n = int(blocks.size());
    const int contracts = db.scalar(u"SELECT COUNT(DISTINCT IDCON) FROM "_s + work.name()).toInt();
    // IDCON closes the sort so that a contract's rows stay together even when another contract has
    // the same date and numbers; the loop that writes the lines relies on it.
    const store::ResultSet rows =
        db.query(u"SELECT * FROM "_s + work.name() + u" ORDER BY DATACON, NRCON, NRCPER, IDCON"_s);

    const ModelCopy copy(env, u"CENBLOC.xls"_s, u"CenBlocT"_s);
    if (!engine.OpenModel(copy.path()))
        modelNotOpened(u"CENBLOC"_s);
    // More blocks than an .xls sheet has columns: the model's .xlsx twin holds them.
    fitWideModel(engine, env, u"CENBLOC.xls"_s, copy.path(), n, FixedSheetColumns,
                 u"Borderou Contracte - Blocuri fizice"_s, u"blocuri fizice"_s);
    fitListModel(engine, env, u"CENBLOC.xls"_s, copy.path(), contracts,
                 u"Borderou Contracte - Blocuri fizice"_s);
    engine.WriteCell(1, A, unit);
    engine.WriteCell(
        3, C, choices.locality.isEmpty() ? QString::fromLatin1(AnyChoice) : choices.locality);
    engine.WriteCell(4, C,
                     choices.lessee.isEmpty() ? QString::fromLatin1(AnyChoice) : choices.lessee);
    const int blockColumn2 = FirstBlockColumn + 1;
    // The model already has M and N, so only the rest is inserted as copies of N: 5 blocks need 3
    // copies and fill M to Q. With no block at all, M stays visible and only N is hidden below.
    engine.InsertColumnCopies(blockColumn2, blockColumn2, blockColumn2, n - ModelBlockColumns);
    // Fewer blocks than the model's two columns: the spare ones are hidden.
    for (int i = std::max(n, 1); i < ModelBlockColumns; ++i)
        engine.SetColumnWidth(FirstBlockColumn + i, 0);
    for (int i = 0; i < n; ++i)
        engine.WriteCell(BlockRow, FirstBlockColumn + i, double(blocks[i]));
    // One line is already in the model, hence one copy fewer than there are contracts.
    engine.InsertRowCopies(FirstLine, FirstLine, FirstLine, contracts - 1);
    // With no contracts the model's own line is still there, so its cells A to L are emptied.
    if (contracts == 0)
        for (int c = A; c <= L; ++c)
            engine.WriteCell(FirstLine, c, QVariant());

    // Starts one row above the list, because the first contract moves it on before writing. The
    // invalid `previous` differs from any joined IDCON, so the first row always opens a line.
    int r = FirstLine - 1;
    QVariant previous;
    for (const QVariantList& row : rows.rows) {
        const auto field = [&](const char* name) { return row[rows.indexOf(QLatin1String(name))]; };
        if (field("IDCON") != previous) {
            previous = field("IDCON");
            ++r;
            engine.WriteCell(r, A, double(r - FirstLine + 1));
            engine.WriteCell(r, B, textCell(field("NUME1")));
            engine.WriteCell(r, C, textCell(field("CNP1")));
            engine.WriteCell(r, D, textCell(field("NRCON")));
            engine.WriteCell(r, F, textCell(field("NRCPER")));
            engine.WriteCell(r, G, dateCell(field("DATACON")));
            engine.WriteCell(r, H, textCell(field("NRINREG")));
            engine.WriteCell(r, J, textCell(field("NRIPER")));
            engine.WriteCell(r, K, dateCell(field("DATAINREG")));
            engine.WriteCell(r, L, numericValue(field("SUPRAF")));
        }
        // The block is always found, since the list was read from the same table with the same
        // conversion. With blocks 3, 7 and 12, block 7 has position 1 and goes to column 14 (N).
        const int position = int(blocks.indexOf(field("BLOCF").toLongLong()));
        engine.WriteCell(r, FirstBlockColumn + position, numericValue(field("SUPRAFB")));
    }
}

} // namespace reports
