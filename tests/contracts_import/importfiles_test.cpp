// Files the clerk imports from, one case each: every header form, both separators, both
// encodings, workbooks saved by a spreadsheet program (dates as day numbers, a formula, merged
// cells), a dBASE table from another program; and the bad ones, each with its message and
// nothing written.
#include "importfixture.h"

#include "contracts/csvtext.h"

#include "dbf/codepage.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Files = ImportFixture;

struct FileCase {
    const char* name;
    QString file; // name in the scratch folder, or "fixture:NAME" for a committed workbook
    QByteArray bytes;
    QStringList expected; // verdicts, "line:ok" or "line:reason"
};

// The result of encode() is dereferenced unchecked, so the text must be one that it can encode.
QByteArray cp1250(const QString& text) {
    return QByteArray::fromStdString(*dbf::cp1250::encode(text.toStdString()));
}

TEST_F(Files, everyFormReadsToTheSameContracts) {
    const QString a = cnp(1), b = cnp(2);
    // The same two contracts (the first with two parcels) written in each form.
    const QString semicolonPlain =
        u"NR. CONTRACT;DATA;DATA EXPIRARII;NUME SI PRENUME;CNP;ARENDAS;TARLA;PARCELA;SUPRAFATA "
        "(HA)\n12;01.02.2024;01.02.2030;Popescu Ion;%1;AGRO VEST SRL;20;7;1,5\n"
        "12;01.02.2024;01.02.2030;Popescu Ion;%1;AGRO VEST SRL;21;8;2,25\n"
        "13;01.03.2024;01.03.2029;Ionescu Ana;%2;AGRO VEST SRL;22;9;1\n"_s.arg(a, b);
    // Differs from the first form in more than the separator: days and months without a leading
    // zero, ISO dates, one row with quotes, and a decimal point, since an unquoted decimal comma
    // would split the cell. Its ș and ț have a comma below, while Windows-1250 has only the
    // cedilla letters, so the d.csv case also needs these headers to be recognised after encoding.
    const QString commaDiacritics =
        u"Nr. contract,Data contractului,Data expirării,Nume și prenume,CNP,Arendaș,Tarla,"
        "Parcela,Suprafața (ha)\r\n12,1.2.2024,1.2.2030,\"Popescu Ion\",%1,\"AGRO VEST SRL\",20,7,"
        "1.5\r\n12,1.2.2024,1.2.2030,Popescu Ion,%1,AGRO VEST SRL,21,8,2.25\r\n"
        "13,2024-03-01,2029-03-01,Ionescu Ana,%2,AGRO VEST SRL,22,9,1\r\n"_s.arg(a, b);
    const QString titledAbove = u"PRIMARIA COMUNEI\n\nnr contract;din data;expira;arendator;"
                                "cnp;arendas;tarla nr;parcela nr;suprafata\n"_s +
                                semicolonPlain.section(u'\n', 1);
    const QStringList threeAccepted{u"2:ok"_s, u"3:ok"_s, u"4:ok"_s};
    const FileCase cases[] = {
        {"semicolon, UTF-8, capitals", u"a.csv"_s, semicolonPlain.toUtf8(), threeAccepted},
        {"semicolon, Windows-1250", u"b.csv"_s, cp1250(semicolonPlain), threeAccepted},
        {"comma, UTF-8 with BOM and diacritics, CRLF, quotes", u"c.csv"_s,
         "\xEF\xBB\xBF" + commaDiacritics.toUtf8(), threeAccepted},
        {"comma, Windows-1250 with diacritics", u"d.csv"_s, cp1250(commaDiacritics), threeAccepted},
        {"a title above the header",
         u"e.csv"_s,
         titledAbove.toUtf8(),
         {u"4:ok"_s, u"5:ok"_s, u"6:ok"_s}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(c.file, c.bytes);
        EXPECT_EQ(verdicts(path), c.expected);
        // Read a second time because verdicts() keeps its table and mapping to itself. The check
        // below names the field whose header was not recognised.
        const contracts::ImportTable table = contracts::readImportFile(path);
        const contracts::ImportMapping m = contracts::guessMapping(table);
        for (const char* field : {"NRCON", "DATACON", "EXPIRA", "NUME1", "CNP1", "NUME2", "TARLANR",
                                  "PARCNR", "SUPRAF"})
            EXPECT_TRUE(m.contains(QLatin1String(field))) << field;
    }
}

TEST_F(Files, workbooksSavedByASpreadsheetProgram) {
    // Dates as day numbers and as text in two forms, a formula's result for a surface, the
    // contract number merged over its two parcel rows.
    for (const char* name : {"contracte.xls", "contracte.xlsx"}) {
        SCOPED_TRACE(name);
        const QString path = QStringLiteral(TEST_SOURCE_DIR "/fixtures/") + QLatin1String(name);
        EXPECT_EQ(verdicts(path), (QStringList{u"2:ok"_s, u"3:ok"_s, u"4:ok"_s}));
        const contracts::ImportTable table = contracts::readImportFile(path);
        const contracts::ImportMapping m = contracts::guessMapping(table);
        ASSERT_TRUE(m.contains(u"NRCON"_s));
        EXPECT_EQ(contracts::importText(table.cell(1, m.value(u"NRCON"_s))), u"12"_s); // merged
        EXPECT_EQ(contracts::importDate(table.cell(0, m.value(u"DATACON"_s))), QDate(2024, 2, 1));
        EXPECT_EQ(contracts::importDate(table.cell(2, m.value(u"EXPIRA"_s))), QDate(2029, 3, 1));
        // 1.5 is exact in binary, so plain equality is enough.
        EXPECT_EQ(contracts::importNumber(table.cell(0, m.value(u"SUPRAF"_s))), 1.5); // formula
    }
}

TEST_F(Files, aDbaseTableOfAnotherProgram) {
    QTemporaryDir other;
    {
        // The inner block closes this database before its file is copied below.
        store::Database theirs(other.path());
        store::CreateMissingTables(theirs);
        theirs.execute(u"INSERT INTO Contract (IDCON, NRCON, DATACON, EXPIRA, NUME1, CNP1, NUME2, "
                       "TIPCON) VALUES (1, 40, ?, ?, 'STOICA ŞTEFAN', ?, 'AGRO SRL', 'ARENDA')"_s,
                       {QDate(2023, 1, 1), QDate(2033, 1, 1), cnp(5)});
    }
    // Copied under another name, so the import cannot depend on the table being called Contract.
    const QString path = root.filePath(u"Files/VECHI.DBF"_s);
    ASSERT_TRUE(QFile::copy(QDir(other.path()).filePath(u"Contract.DBF"_s), path));
    // A dBASE table has no header line, so its first record is 1, not 2 as in a CSV.
    EXPECT_EQ(verdicts(path), QStringList{u"1:ok"_s});
    const contracts::ImportTable table = contracts::readImportFile(path);
    // The Ş shows that the text of the table is decoded with the right code page.
    EXPECT_EQ(
        contracts::importText(table.cell(0, contracts::guessMapping(table).value(u"NUME1"_s))),
        u"STOICA ŞTEFAN"_s);
}

TEST_F(Files, badInputIsToldAndWritesNothing) {
    const QByteArray before = tablesFingerprint();
    QByteArray many = "Nr. contract;Data;Data expirarii;Nume si prenume\n";
    // The <= makes one row more than MaxImportRows, the smallest file that must be refused.
    for (int i = 0; i <= contracts::MaxImportRows; ++i)
        many += QByteArray::number(i + 1) + ";01.01.2024;01.01.2030;POPESCU ION\n";
    QFile model(QStringLiteral(TEST_SOURCE_DIR "/fixtures/contracte.xls"));
    ASSERT_TRUE(model.open(QIODevice::ReadOnly));
    const QByteArray workbook = model.readAll();
    const struct {
        const char* name;
        QString file;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"empty", u"gol.csv"_s, QByteArray(), "este gol"},
        {"blank lines only", u"alb.csv"_s, "\n \n;;\n", "este gol"},
        {"no header", u"fara.csv"_s, "1;2;3\nabc;def;ghi\n", "Nu am recunoscut capul de tabel"},
        {"header only", u"cap.csv"_s, "Nr. contract;Data;Nume\n", "doar capul de tabel"},
        {"damaged workbook", u"stricat.xls"_s, workbook.left(workbook.size() / 3),
         "nu poate fi citit ca foaie de calcul"},
        {"not a workbook", u"text.xlsx"_s, "Nr. contract;Data\n", "nu poate fi citit"},
        {"too many rows", u"mare.csv"_s, many, "un import primeste cel mult 200000"},
        {"unknown kind", u"poza.png"_s, "\x89PNG", "nu pot fi importate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(c.file, c.bytes);
        try {
            // Reading comes first in verdicts(), so a refused file throws there and the next line
            // is not reached. Getting past it means bad input was accepted.
            verdicts(path);
            ADD_FAILURE() << "read without a message";
        } catch (const contracts::ImportError& e) {
            // Only a telling part of the message is compared, so the wording around it can change.
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message)))
                << e.message().toStdString();
        }
    }
    // A damaged .dbf: its header promises more than it holds.
    QTemporaryDir other;
    {
        store::Database theirs(other.path());
        store::CreateMissingTables(theirs);
    }
    QFile dbf(QDir(other.path()).filePath(u"Contract.DBF"_s));
    ASSERT_TRUE(dbf.open(QIODevice::ReadOnly));
    const QByteArray bytes = dbf.readAll();
    try {
        // A dBASE header starts with a fixed part of 32 bytes, so 20 bytes end inside it.
        verdicts(writeFile(u"RUPT.DBF"_s, bytes.left(20)));
        ADD_FAILURE() << "a cut table read without a message";
    } catch (const contracts::ImportError& e) {
        EXPECT_TRUE(e.message().contains(u"RUPT.DBF"_s)) << e.message().toStdString();
    }
    // Covers all the cases above at once. The bad files are written to the Files folder, outside
    // the data folder that is hashed, so they cannot change the fingerprint themselves.
    EXPECT_EQ(tablesFingerprint(), before);
}

// The rows are held compactly: each comes back with the cells the file gave it, of the kinds
// they were read as, whatever the width of the rows around it.
TEST_F(Files, rowsComeBackAsTheFileHadThem) {
    const QString path = writeFile(u"widths.csv"_s, "Nr. contract;Data;Nume si prenume\n"
                                                    "\n"
                                                    "1;01.02.2024\n"
                                                    "2;01.02.2024;POPESCU ION;extra;;\n"
                                                    "1;01.02.2024;\xC8\x98TEFAN\n");
    const contracts::ImportTable table = contracts::readImportFile(path);
    ASSERT_EQ(table.rowCount(), 3);
    // The blank second line gives no row but still counts, so the numbers match what the clerk
    // sees in an editor.
    EXPECT_EQ(table.lines, (QList<int>{3, 4, 5}));
    EXPECT_EQ(table.row(0), (QVariantList{u"1"_s, u"01.02.2024"_s}));
    // Two separators at the end make two more cells, six in all. They are empty strings, unlike
    // the invalid value given for a cell past the end of its row.
    EXPECT_EQ(table.row(1),
              (QVariantList{u"2"_s, u"01.02.2024"_s, u"POPESCU ION"_s, u"extra"_s, u""_s, u""_s}));
    EXPECT_EQ(table.row(2), (QVariantList{u"1"_s, u"01.02.2024"_s, u"\u0218TEFAN"_s}));
    EXPECT_FALSE(table.cell(0, 2).isValid()); // past the end of its row
    EXPECT_FALSE(table.cell(1, 9).isValid());

    // Rows added one by one: a wider row lays the columns out anew, each value keeps its kind.
    contracts::ImportTable added;
    // Widths 2, 4 and 1: the second row forces the wider layout after the first is already stored,
    // and the third is narrower than both. An empty QVariant in the middle must keep its place.
    const QList<QVariantList> rows = {
        {u"a"_s, 2.5}, {QDate(2024, 2, 1), QVariant(), qint64(7), true}, {u"b"_s}};
    for (int r = 0; r < rows.size(); ++r)
        added.appendRow(rows[r], r + 2);
    ASSERT_EQ(added.rowCount(), 3);
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantList back = added.row(r);
        // ASSERT, because the loop below indexes the original row by the size of the one that came
        // back. It also shows that short rows are not padded.
        ASSERT_EQ(back.size(), rows[r].size()) << r;
        for (int c = 0; c < back.size(); ++c) {
            // Compared apart from the value, because QVariant equality converts between number
            // types: a qint64 7 that came back as the double 7.0 would still be equal.
            EXPECT_EQ(back[c].typeId(), rows[r][c].typeId()) << r << "," << c;
            EXPECT_EQ(back[c], rows[r][c]) << r << "," << c;
        }
    }
}

TEST_F(Files, csvTextAndCodePages) {
    // In Windows-1250 ţ is the byte FE, which cannot occur in UTF-8, so these bytes can only be
    // read with the code page.
    EXPECT_EQ(contracts::decodeCsv(cp1250(u"Suprafaţa;Arendaş"_s)), u"Suprafaţa;Arendaş"_s);
    // The literal is split because a hex escape takes every hex digit that follows, and the final
    // "a" would become part of \x9B.
    EXPECT_EQ(contracts::decodeCsv("\xEF\xBB\xBFSuprafa\xC8\x9B"
                                   "a"),
              u"Suprafața"_s);
    // Four lines of text but three rows: a line break inside quotes belongs to the cell, as does a
    // separator, and a doubled quote stands for one.
    const QList<QStringList> rows =
        contracts::parseCsv(u"a;b;c\n\"x;y\";\"say \"\"hi\"\"\";\n\"two\nlines\";2;3"_s);
    ASSERT_EQ(rows.size(), 3);
    // The separator at the end of the row leaves a third, empty cell.
    EXPECT_EQ(rows[1], (QStringList{u"x;y"_s, u"say \"hi\""_s, QString()}));
    EXPECT_EQ(rows[2], (QStringList{u"two\nlines"_s, u"2"_s, u"3"_s}));
    // The header has one comma and one semicolon. On this tie the comma separates, so "2;3" stays
    // one cell.
    EXPECT_EQ(contracts::parseCsv(u"a,b;c\n1,2;3"_s)[1], (QStringList{u"1"_s, u"2;3"_s}));
}

} // namespace
