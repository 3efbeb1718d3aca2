// What the import accepts and refuses, row by row, with the reasons of the editors, against the
// tables and against the other rows; contracts imported whole, in one transaction, after a save,
// with one change-log entry each; and the command line's dry run.
#include "importfixture.h"

#include "admin/importcommand.h"
#include "contracts/importvalues.h"

#include <QDirIterator>

#include <sstream>

using namespace Qt::Literals::StringLiterals;

namespace {

using Rules = ImportFixture;

const QString Header = u"Nr. contract;Nr per;Data;Data expirarii;Nume si prenume;CNP;Arendas;"
                       "CNP arendas;Tip plata;Valoare;E-mail;Tarla;Parcela;Suprafata (ha)\n"_s;

// The defaults make a row that is accepted as it stands, so a test sets only the fields it is
// about. The members without a default go into the file as empty cells. Two unchanged rows name
// the same contract and the same parcel 20/7, so rows that must not collide need their own nr and
// tarla.
struct Row {
    QString nr = u"1"_s, per, from = u"01.01.2025"_s, to = u"01.01.2030"_s,
            lessor = u"POPESCU ION"_s, code, lessee = u"AGRO VEST SRL"_s, lesseeCode, kind, value,
            email, tarla = u"20"_s, parcel = u"7"_s, surface = u"1.5"_s;
    // Nothing is quoted here: a value holding a semicolon would move every later cell one column
    // to the right. A test that wants a quoted cell puts the quotes into the value itself.
    QString line() const {
        return QStringList{nr,         per,  from,  to,    lessor, code,   lessee,
                           lesseeCode, kind, value, email, tarla,  parcel, surface}
                   .join(u';') +
               u'\n';
    }
};

// Each case is a file of its own with one row, so contract 50 is the only thing a row can collide
// with. The accepted cases all use number 1, which works only because asking for verdicts writes
// nothing.
TEST_F(Rules, everyRefusalGivesTheEditorsReason) {
    // Already in the tables: contract 50 of POPESCU ION, active, with parcel 30/5.
    db->execute(u"INSERT INTO Contract (IDCON, NRCON, NRCPER, DATACON, EXPIRA, NUME1, NUME2, "
                "TIPCON) VALUES (900, 50, '', ?, ?, 'POPESCU ION', 'AGRO VEST SRL', 'ARENDA')"_s,
                {QDate(2025, 1, 1), QDate(2030, 1, 1)});
    db->execute(u"INSERT INTO Parcele (IDCON, IDPARC, TARLADEN, TARLANR, PARCNR, PARCDET, SUPRAF) "
                "VALUES (900, 901, '', '30', 5, '', 2)"_s);
    // Starts from the accepted default row and applies one change to it. The parameter is generic
    // because every lambda passed in has a type of its own.
    const auto row = [](auto change) {
        Row r;
        change(r);
        return r;
    };
    // A reason may be just the beginning of the message: the refusal is compared by its start, so
    // the case of the leased parcel leaves out the surface that follows the contract's date.
    const struct {
        const char* name;
        Row row;
        const char* reason; // nullptr: accepted
    } cases[] = {
        {"valid", row([](Row&) {}), nullptr},
        {"number 0", row([](Row& r) { r.nr = u"0"_s; }), "Numar de contract incorect!"},
        {"number not a number", row([](Row& r) { r.nr = u"abc"_s; }),
         "Numar de contract incorect!"},
        {"expiry not after the date", row([](Row& r) { r.to = r.from; }),
         "Data Expirarii incorecta!"},
        {"date unreadable", row([](Row& r) { r.from = u"31.02.2025"_s; }),
         "Data contractului lipseste sau nu este o data"},
        {"no expiry", row([](Row& r) { r.to.clear(); }), "Data expirarii lipseste"},
        {"short lessor", row([](Row& r) { r.lessor = u" Io "_s; }), "Nume incorect!"},
        {"short lessee", row([](Row& r) { r.lessee = u"AB"_s; }), "Nume incorect!"},
        {"lessor's code", row([](Row& r) { r.code = u"1234567890123"_s; }),
         "CNP/Cod Fiscal incorect!"},
        {"lessee's code", row([](Row& r) { r.lesseeCode = u"RO12"_s; }),
         "CNP/Cod Fiscal incorect!"},
        {"percent above 100", row([](Row& r) {
             // The decimal comma is read as a point, so this is 100.5, just over the limit. The
             // same text with another kind of payment would be an ordinary amount.
             r.kind = u"PROCENT"_s;
             r.value = u"100,5"_s;
         }),
         "Ce avioane mi-ati scris aici ?!"},
        {"percent of 100", row([](Row& r) {
             // The limit itself is allowed: 100 passes where 100,5 was refused.
             r.kind = u"PROCENT"_s;
             r.value = u"100"_s;
         }),
         nullptr},
        {"value not a number", row([](Row& r) { r.value = u"mult"_s; }),
         "Valoare nu este un numar"},
        {"e-mail", row([](Row& r) { r.email = u"ion@"_s; }), "E-mail incorect!"},
        {"surface 0", row([](Row& r) { r.surface = u"0"_s; }), "Mai trebuie o valoare aici!"},
        {"surface not a number", row([](Row& r) { r.surface = u"1.5 ha"_s; }),
         "Suprafata (ha) nu este un numar"},
        {"lessor's name too long", row([](Row& r) { r.lessor = QString(41, u'A'); }),
         "Arendator are mai mult de 40 caractere"},
        {"active contract with that number", row([](Row& r) { r.nr = u"50"_s; }),
         "Mai exista un contract activ cu acelasi numar!"},
        {"parcel leased under an overlapping contract", row([](Row& r) {
             // Number 1 is free and only the parcel matches 30/5 of contract 50. Both contracts
             // run from 01.01.2025 to 01.01.2030, so they overlap.
             r.tarla = u"30"_s;
             r.parcel = u"5"_s;
         }),
         "Aceasta Parcela mai este arendata de POPESCU ION cu Contractul 50/01.01.2025"},
        {"same parcel after that contract ends", row([](Row& r) {
             r.tarla = u"30"_s;
             r.parcel = u"5"_s;
             // Contract 50 expires on 01.01.2030 and this one starts that same day. Periods that
             // only touch do not overlap, so the same parcel is accepted.
             r.from = u"01.01.2030"_s;
             r.to = u"01.01.2035"_s;
         }),
         nullptr},
        {"no parcel at all", row([](Row& r) { r.tarla = r.parcel = r.surface = QString(); }),
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList got = verdicts(writeFile(u"one.csv"_s, (Header + c.row.line()).toUtf8()));
        // The check must stop the test when it fails, because got[0] is read right after it.
        ASSERT_EQ(got.size(), 1);
        // An accepted row must give exactly "2:ok", while a refused one needs only the right
        // beginning.
        if (!c.reason)
            EXPECT_EQ(got[0], u"2:ok"_s);
        else
            EXPECT_TRUE(got[0].startsWith(u"2:"_s + QLatin1String(c.reason)))
                << got[0].toStdString();
    }
}

TEST_F(Rules, rowsAreCheckedAgainstEachOther) {
    const QString a = cnp(1), b = cnp(2);
    Row first;
    first.code = a;
    first.lesseeCode = b;
    // Same number, date and parties as the first row, so both rows belong to contract 1 and its
    // number is not taken for a duplicate.
    Row secondParcel = first; // same contract, another parcel
    secondParcel.parcel = u"8"_s;
    // It carries no codes, so the check on the parties' codes has nothing to compare and the
    // parcel alone decides.
    Row sameParcel; // another contract, overlapping, on parcel 20/7
    sameParcel.nr = u"2"_s;
    sameParcel.lessor = u"IONESCU ANA"_s;
    // Tarla 40 keeps its parcel clear of 20/7. What remains in common with contract 1 are the two
    // codes, and the message names the lessee's.
    Row sameParties = first; // another contract of the same parties, overlapping
    sameParties.nr = u"3"_s;
    sameParties.tarla = u"40"_s;
    // Both rows carry number 4 and the same date and names, which makes them one contract. A
    // contract is taken whole or not at all, so the good row is refused too and points at the line
    // that has the real fault.
    Row badParcelOfGroup; // contract 4: its second parcel is refused, so is the first
    badParcelOfGroup.nr = u"4"_s;
    badParcelOfGroup.tarla = u"50"_s;
    Row badParcel = badParcelOfGroup;
    badParcel.parcel = u"9"_s;
    badParcel.surface = u"0"_s;
    Row twice = first; // contract 1 lists parcel 20/8 again
    const QString file = Header + first.line() + secondParcel.line() + sameParcel.line() +
                         sameParties.line() + badParcelOfGroup.line() + badParcel.line();
    // One string per row, in file order. Refusals that come from another row end with that row's
    // line, counted with the title line.
    EXPECT_EQ(verdicts(writeFile(u"rows.csv"_s, file.toUtf8())),
              (QStringList{
                  u"2:ok"_s, u"3:ok"_s,
                  u"4:Aceasta Parcela mai este arendata de POPESCU ION cu Contractul 1/01.01.2025 "
                  "supraf.1.5ha ! (linia 2 a fisierului)"_s,
                  u"5:Mai exista acest CNP arendas la un contract activ! (linia 2 a fisierului)"_s,
                  u"6:Alt rand al aceluiasi contract (linia 7) a fost refuzat."_s,
                  u"7:Mai trebuie o valoare aici!"_s}));
    twice.parcel = u"8"_s;
    EXPECT_EQ(
        verdicts(writeFile(u"twice.csv"_s,
                           (Header + first.line() + secondParcel.line() + twice.line()).toUtf8()))
            .last(),
        u"4:Aceasta Parcela apare de doua ori in acelasi contract."_s);
}

TEST_F(Rules, acceptedContractsAreWrittenWholeAfterASave) {
    Row one, other;
    one.code = cnp(3);
    Row oneMore = one;
    oneMore.parcel = u"8/b"_s; // the number and its details in one cell
    oneMore.surface = u"2,25"_s;
    other.nr = u"2"_s;
    other.per = u"a"_s;
    other.tarla = u"21"_s;
    Row refused;
    refused.nr = u"0"_s;
    const QString path =
        writeFile(u"ok.csv"_s,
                  (Header + one.line() + oneMore.line() + other.line() + refused.line()).toUtf8());
    // The table read here serves both imports below, so the second one differs from the first only
    // in what the tables hold by then.
    const contracts::ImportTable table = contracts::readImportFile(path);
    contracts::ContractImport import(*db, *settings, env);
    import.today = [this] { return today;
};
import.preview(table, contracts::guessMapping(table));
// Counts the calls of the callback: one save covers the whole import, not one for each contract.
int saves = 0;
// The call takes no rows, so it depends on the preview made just before on the same object. The
// callback runs ahead of the first write and returns the path of the save, which the summary's
// text mentions afterwards.
const contracts::ImportSummary s = import.importAccepted([&] {
    ++saves;
    // The save sees the tables before anything is written.
    EXPECT_EQ(db->scalar(u"SELECT COUNT(*) FROM Contract"_s).toLongLong(), 0);
    return u"/salvari/InainteDeImport_x.tgs"_s;
});
EXPECT_EQ(saves, 1);
EXPECT_EQ(s.contracts, 2);
EXPECT_EQ(s.parcels, 3);
EXPECT_EQ(s.rowsImported, 3);
EXPECT_EQ(s.rowsRefused, 1);
// The join gives one row per parcel and the grouping brings them back to one per contract.
// Ordering by NRCON puts contract 1 in row 0 and contract 2 in row 1; the checks below go by
// column position, so a column added in the middle shifts them.
const store::ResultSet rows = db->query(
    u"SELECT C.NRCON, C.NRCPER, C.NUME1, C.CNP1, C.SUPRAFT, COUNT(P.IDPARC), SUM(P.SUPRAF), "
    "C.TIPCON, C.TIPPLATA FROM Contract C LEFT JOIN Parcele P ON P.IDCON = C.IDCON "
    "GROUP BY C.IDCON ORDER BY C.NRCON"_s);
ASSERT_EQ(rows.rowCount(), 2);
EXPECT_EQ(rows.rows[0][0].toLongLong(), 1);
EXPECT_EQ(rows.rows[0][3].toString(), one.code);
// 1.5 from the first row and 2,25 from the second, whose decimal comma must have been understood.
EXPECT_DOUBLE_EQ(rows.rows[0][4].toDouble(), 3.75); // the total surface of its parcels
EXPECT_EQ(rows.rows[0][5].toLongLong(), 2);
EXPECT_EQ(rows.rows[1][1].toString(), u"A"_s);      // typed in capitals, as the editor does
EXPECT_EQ(rows.rows[1][7].toString(), u"ARENDA"_s); // the type when the file has none
EXPECT_EQ(rows.rows[1][8].toString(), u"LEI"_s);
// Two entries for three imported rows: the log counts contracts, not parcels, and the refused row
// leaves no trace in it.
const store::ResultSet log = db->query(u"SELECT ACTIUNE FROM Log ORDER BY IDLOG"_s);
ASSERT_EQ(log.rowCount(), 2);
EXPECT_EQ(log.rows[0][0].toString(), u"Import Contract Nr.1 / 01.01.2025, POPESCU ION."_s);
EXPECT_TRUE(s.text().contains(u"InainteDeImport_x.tgs"_s));

// A second import of the same file: the contracts are there now.
const QByteArray before = tablesFingerprint();
// A new object checks the same rows against the tables as they are now. Numbers 1 and 2 belong to
// active contracts and 0 is still wrong, so no row is accepted.
contracts::ContractImport again(*db, *settings, env);
again.today = [this] { return today; };
for (const contracts::ImportVerdict& v : again.preview(table, contracts::guessMapping(table)))
    EXPECT_FALSE(v.accepted) << v.line;
int savedAgain = 0;
// The comma operator counts the call and then gives a path, so an unwanted save would show in
// savedAgain instead of failing for another reason.
EXPECT_EQ(again.importAccepted([&] { return ++savedAgain, u"x"_s; }).contracts, 0);
EXPECT_EQ(savedAgain, 0); // nothing to import: no save either
EXPECT_EQ(tablesFingerprint(), before);
} // namespace

// Contract 99 gives the tables something to lose. Then the same five contracts are imported with a
// failure at a different point each time, and after each attempt the tables must have the same
// fingerprint as before it.
TEST_F(Rules, aFailureMidwayOrAFailedSaveLeavesTheTablesAsTheyWere) {
    db->execute(u"INSERT INTO Contract (IDCON, NRCON, DATACON, EXPIRA, NUME1) VALUES "
                "(5, 99, ?, ?, 'ALTUL')"_s,
                {QDate(2020, 1, 1), QDate(2040, 1, 1)});
    QString file = Header;
    for (int n = 1; n <= 5; ++n) {
        Row r;
        r.nr = QString::number(n);
        // Tarla 101 to 105, one for each contract, so that no row is refused for its parcel and
        // all five reach the writing.
        r.tarla = QString::number(100 + n);
        file += r.line();
    }
    const contracts::ImportTable table =
        contracts::readImportFile(writeFile(u"five.csv"_s, file.toUtf8()));
    // 0, 2 and 4 are the contracts' indexes counted from zero: a failure at the first, in the
    // middle and at the last of the five. With -1 no index matches, and it is the save that fails
    // instead.
    for (const int failAt : {0, 2, 4, -1}) {
        SCOPED_TRACE(failAt);
        const QByteArray before = tablesFingerprint();
        contracts::ContractImport import(*db, *settings, env);
        import.today = [this] { return today;
    };
    import.preview(table, contracts::guessMapping(table));
    import.afterContract = [failAt](int index) {
        // Thrown as a store::UserError but expected below as a contracts::ImportError, so the
        // import must wrap it and keep its text in the message.
        if (index == failAt) throw store::UserError(u"discul s-a umplut"_s);
};
// An empty path from the callback means that the save did not succeed, and the import must then
// stop with an error instead of writing without one.
try {
            import.importAccepted([failAt]() -> QString { return failAt < 0 ? QString() : u"s.tgs"_s;
});
// Reached only when the import returns normally. It records the failure and lets the test go on to
// compare the tables.
ADD_FAILURE() << "no failure";
}
catch (const contracts::ImportError& e) {
    EXPECT_TRUE(e.message().contains(failAt < 0 ? u"Salvarea datelor dinaintea importului"_s
                                                : u"discul s-a umplut"_s))
        << e.message().toStdString();
}
EXPECT_EQ(tablesFingerprint(), before);
}
}

TEST_F(Rules, theCommandPrintsEveryVerdictAndADryRunWritesNothing) {
    Row ok, withComma;
    withComma.nr = u"2"_s;
    // The quotes belong to the file's cell and are removed on reading. The output is separated by
    // commas, so there the name must be quoted again.
    withComma.lessor = u"\"POPESCU, ION\""_s;
    withComma.tarla = u"21"_s;
    Row refused;
    refused.nr = u"3"_s;
    refused.tarla = u"22"_s;
    refused.surface = u"0"_s;
    const QString path =
        writeFile(u"cmd.csv"_s, (Header + ok.line() + withComma.line() + refused.line()).toUtf8());
    // Runs the command with the file and the data folder first and the options after them. It
    // checks the exit code itself, returns what was printed and hands the error text back through
    // err. The codes are 0 for a finished run, even with refused rows, 1 for a mapping that cannot
    // be used and 2 for an unknown option.
    const auto run = [&](QStringList extra, int code, std::string& err) {
        std::ostringstream o, e;
        EXPECT_EQ(admin::importCommand(QStringList{path, env.dataFolder} + extra, o, e), code)
            << e.str();
        err = e.str();
        return o.str();
    };
    const QByteArray before = tablesFingerprint();
    const QStringList filesBefore = QDir(root.path()).entryList(QDir::Files);
    std::string err;
    // Lines end in CR LF, and an accepted row still has its last comma, before an empty reason.
    const std::string expected = "LINIA,NRCON,NUME1,VERDICT,MOTIV\r\n"
                                 "2,1,POPESCU ION,valid,\r\n"
                                 "3,2,\"POPESCU, ION\",valid,\r\n"
                                 "4,3,POPESCU ION,refuzat,Mai trebuie o valoare aici!\r\n";
    EXPECT_EQ(run({u"--dry-run"_s}, 0, err), expected);
    EXPECT_EQ(tablesFingerprint(), before);
    // A column chosen by --map: the surfaces read from the parcel column now.
    EXPECT_NE(run({u"--dry-run"_s, u"--map"_s, u"SUPRAF=Parcela"_s}, 0, err)
                  .find("4,3,POPESCU ION,valid"),
              std::string::npos);
    // NUME9 is no field of the import, so the mapping is refused before any verdict counts.
    run({u"--dry-run"_s, u"--map"_s, u"NUME9=Parcela"_s}, 1, err);
    EXPECT_NE(err.find("nu se importa"), std::string::npos) << err;
    // Nothing after the equals sign leaves the contract number without a column. The error must
    // name the field by its readable title, not as NRCON.
    run({u"--dry-run"_s, u"--map"_s, u"NRCON="_s}, 1, err);
    EXPECT_NE(err.find("Numar contract"), std::string::npos) << err;
    run({u"--bogus"_s}, 2, err);
    EXPECT_EQ(tablesFingerprint(), before);

    // The import itself: the save beside the data folder, found by its name.
    std::string out = run({u"--save-to"_s, root.filePath(u"Salvari"_s)}, 0, err);
    // A real run says "importat" where the dry run said "valid".
    EXPECT_NE(out.find("2,1,POPESCU ION,importat,"), std::string::npos) << out;
    const QStringList saves =
        QDir(root.filePath(u"Salvari"_s)).entryList({u"InainteDeImport_*.tgs"_s}, QDir::Files);
    EXPECT_EQ(saves.size(), 1);
    EXPECT_EQ(db->scalar(u"SELECT COUNT(*) FROM Contract"_s).toLongLong(), 2);
    // The pattern keeps other kinds of log entries out of the count.
    EXPECT_EQ(db->scalar(u"SELECT COUNT(*) FROM Log WHERE ACTIUNE LIKE 'Import Contract%'"_s)
                  .toLongLong(),
              2);
}

// These functions need neither tables nor settings, so there is no fixture.
TEST(ImportValues, datesNumbersAndHeaders) {
    // A number is taken as a spreadsheet's day count from 30.12.1899, so 45323 is 01.02.2024, also
    // when it comes as text. The text "2024" must stay unreadable, though it is a number too: as a
    // day count it would give a day in 1905. Zero, negative and empty cells give an invalid date.
    const struct {
        QVariant cell;
        QDate date;
    } dates[] = {{45323.0, {2024, 2, 1}},
                 {u"45323"_s, {2024, 2, 1}},
                 {u"01.02.2024"_s, {2024, 2, 1}},
                 {u"1.2.2024"_s, {2024, 2, 1}},
                 {u"01/02/2024"_s, {2024, 2, 1}},
                 {u"2024-02-01"_s, {2024, 2, 1}},
                 {u"2024-02-01 00:00:00"_s, {2024, 2, 1}},
                 {QDate(2024, 2, 1), {2024, 2, 1}},
                 {u"2024"_s, {}},
                 {u"31.02.2024"_s, {}},
                 {u"ieri"_s, {}},
                 {0.0, {}},
                 {-5.0, {}},
                 {QVariant(), {}}};
    for (const auto& d : dates)
        EXPECT_EQ(contracts::importDate(d.cell), d.date) << d.cell.toString().toStdString();
    // With both separators present the last one is the decimal: "1.234,50" and "1,234.50" are both
    // 1234.5. Unreadable text gives no value rather than 0, so the caller can tell the two apart.
    const struct {
        QString text;
        std::optional<double> value;
    } numbers[] = {{u"2.5"_s, 2.5},         {u"2,5"_s, 2.5},           {u"1.234,50"_s, 1234.5},
                   {u"1,234.50"_s, 1234.5}, {u" 3 "_s, 3.0},           {u"-0,25"_s, -0.25},
                   {u""_s, std::nullopt},   {u"2 ha"_s, std::nullopt}, {u"1e5"_s, std::nullopt}};
    for (const auto& n : numbers)
        EXPECT_EQ(contracts::importNumber(n.text), n.value) << n.text.toStdString();
    // A whole number from a numeric cell must lose its decimals, or a contract number 12 would
    // become "12.0".
    EXPECT_EQ(contracts::importText(12.0), u"12"_s);
    EXPECT_EQ(contracts::importText(1.25), u"1.25"_s);

    // Letter case, punctuation and diacritics must not matter, and ş and ț occur both with a
    // cedilla and with a comma below. "Nr. crt." must not be taken for the contract number,
    // although it also starts with "Nr.".
    const struct {
        const char* header;
        const char* field; // "" when no field
    } headers[] = {{"Nume si prenume", "NUME1"},
                   {"NUME ŞI PRENUME", "NUME1"},
                   {"Nume și prenume", "NUME1"},
                   {"CNP", "CNP1"},
                   {"Nr. contract", "NRCON"},
                   {"nr.contract", "NRCON"},
                   {"Data", "DATACON"},
                   {"Tarla", "TARLANR"},
                   {"Parcela", "PARCNR"},
                   {"Suprafaţa (ha)", "SUPRAF"},
                   {"SUPRAFATA - HA -", "SUPRAF"},
                   {"Bloc fizic", "BLOCF"},
                   {"Data expirării", "EXPIRA"},
                   {"Arendaş", "NUME2"},
                   {"Nr. crt.", ""},
                   {"Observatii", ""}};
    // Each title is tried alone in a table of one column, so the mapping holds one field at most
    // and its first key is the answer. An empty mapping stands for a title that belongs to no
    // field.
    for (const auto& h : headers) {
        contracts::ImportTable t;
        t.header = {QString::fromUtf8(h.header)};
        t.appendRow({QVariant()}, 2);
        const contracts::ImportMapping m = contracts::guessMapping(t);
        EXPECT_EQ(m.isEmpty() ? std::string() : m.keys().first().toStdString(), h.field)
            << h.header;
    }
}

} // namespace
