// The RTF filler on small models written by the tests: where the header ends, how the body is
// cut at the closing brace, how keys are matched and values converted, numbered destinations.

#include "platform/scriptedinteraction.h"
#include "reports/rtfreplace.h"
#include "store/fileerror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using reports::TRTFReplace;

namespace {

// Documents compare as std::string so that a failure prints the text.
std::string readAll(const QString& path) {
    // A QFile reads nothing until it is opened, and one that can't be opened gives the text
    // "<missing>". A document that was never written therefore can't pass for an empty one in a
    // comparison.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing>");
}

// ASSERT_TRUE returns from the function it stands in, which is why this helper is void. A failed
// open leaves only the helper: the calling test is marked as failed but goes on. The QFile closes
// at the closing brace, so the bytes are on disk before the filler opens the same path.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives each test a new temporary folder, a scripted user interface and a filler of its own, so no
// replacements or paths pass from one test to the next. The order of the members matters: `rtf` is
// built from `ui`, so `ui` has to be declared before it.
class RtfFiller : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ScriptedInteraction ui;
    TRTFReplace rtf{ui};

    QString path(const QString& name) const { return dir.filePath(name); }

    // Fills `model` with the (key, value) pairs and returns the document.
    std::string fill(const QByteArray& model, const QList<std::pair<QString, QString>>& pairs,
                     int copies = 1) {
        // Writes the model and runs the whole sequence of calls: paths, BeginDocument,
        // replacements, WriteBody, EndDocument. The replacements are added after BeginDocument
        // because that call clears the list, and before WriteBody because that is where they are
        // used.
        writeFile(path(u"model.rtf"_s), model);
        rtf.setRTFSursa(path(u"model.rtf"_s));
        rtf.setRTFDest(path(u"out.rtf"_s));
        // EXPECT and not ASSERT, since a function that returns a value can't use ASSERT_TRUE.
        // After a failed begin the remaining calls still run.
        EXPECT_TRUE(rtf.BeginDocument());
        for (const auto& [k, v] : pairs)
            rtf.AddReplacement(k, v);
        rtf.WriteBody(copies);
        rtf.EndDocument();
        // Read only after EndDocument, when the document is complete with its closing brace.
        return readAll(path(u"out.rtf"_s));
    }
};

// One line of a model and the bytes it should become. `name` is printed when the comparison fails,
// to tell which row of the table broke.
struct LineCase {
    const char* name;
    QByteArray line;
    QByteArray expected;
};

// The keys are added in capitals and found in any case. How the key is written in the model
// decides the case of the value: [Nume1] gives "Pop (Ion)", [NUME1] gives "POP (ION)". A key of
// four characters with its brackets, such as [DL], leaves the value as it is. Replacements run in
// the order they were added, so [A] first becomes "x[B]", and [B], coming later, turns that into
// "xy". A value that holds its own key, as for [NUME2], is not searched again for that key.
TEST_F(RtfFiller, replaceInLine_matchesKeysCaseBlindAndRaisesLongCapitalKeys) {
    rtf.AddReplacement(u"[NUME1]"_s, u"Pop {Ion}"_s);
    rtf.AddReplacement(u"[ADRESA1]"_s, QString());
    rtf.AddReplacement(u"[DL]"_s, u"Dl."_s);
    rtf.AddReplacement(u"[JUDET]"_s, u"Iasi"_s);
    rtf.AddReplacement(u"[NUME2]"_s, u"agro [NUME2] srl"_s);
    rtf.AddReplacement(u"[A]"_s, u"x[B]"_s);
    rtf.AddReplacement(u"[B]"_s, u"y"_s);
    // In the row for the empty value the expected text ends in eleven dots: ten for the value and
    // one that was already in the line.
    const LineCase cases[] = {
        {"mixedCaseKeepsValue", "Nume: [Nume1]", "Nume: Pop (Ion)"},
        {"capitalsRaiseValue", "NUME: [NUME1]", "NUME: POP (ION)"},
        {"lowerCaseMatches", "[nume1]!", "Pop (Ion)!"},
        {"everyOccurrence", "[Nume1]/[NUME1]/[nume1]", "Pop (Ion)/POP (ION)/Pop (Ion)"},
        {"emptyValueIsTenDots", "Adresa [Adresa1].", "Adresa ..........."},
        {"fourCharactersNeverRaised", "[DL] [Dl] [dl]", "Dl. Dl. Dl."},
        {"countyInCapitals", "JUDETUL [JUDET], judetul [Judet]", "JUDETUL IASI, judetul Iasi"},
        {"unclosedKeyStays", "{\\b [Nume1}", "{\\b [Nume1}"},
        {"unknownKeyStays", "[Nume3] [NRCON]", "[Nume3] [NRCON]"},
        {"valueHoldingItsKeyInsertedOnce", "[Nume2]", "agro [NUME2] srl"},
        {"laterKeySeesEarlierValue", "[A]", "xy"},
        {"noBracketUntouched", "\\par plain text", "\\par plain text"},
    };
    // The same list serves all the rows, since ReplaceInLine leaves the replacements in place.
    // They are cleared by the calls that work on a whole document.
    for (const LineCase& c : cases)
        EXPECT_EQ(rtf.ReplaceInLine(c.line).toStdString(), c.expected.toStdString()) << c.name;
}

// Values come out as Windows-1250 bytes that RTF can hold. Braces turn into parentheses and a
// backslash is doubled, so a value can neither open or close a group nor start a control word.
TEST(RtfValue, convertValue_makesValuesSafeInsideTheDocument) {
    struct Case {
        const char* name;
        QString value;
        bool capitals;
        QByteArray expected;
    };
    const Case cases[] = {
        {"braces", u"a{b}c"_s, false, "a(b)c"},
        {"backslashPrintsItself", u"C:\\Docs\\par"_s, false, "C:\\\\Docs\\\\par"},
        {"capitalSAndTCedillaEscaped", u"Ştefan Ţuţu"_s, false, "\\'aatefan \\'deu\xfeu"},
        {"romanianLettersRaw1250", u"ăâîşţ"_s, false, "\xe3\xe2\xee\xba\xfe"},
        {"commaBelowStoredAsCedilla", u"ș"_s, false, "\xba"},
        {"capitalsRaiseRomanianLetters", u"bălan ştefan"_s, true, "B\xc3LAN \\'aaTEFAN"},
        {"outside1250AsUnicodeEscape", u"a€\u4e2d"_s, false, "a\x80\\u20013?"},
        {"emptyStaysEmpty", QString(), false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRTFReplace::convertValue(c.value, c.capitals).toStdString(),
                  c.expected.toStdString())
            << c.name;
}

// The header runs up to the first \pard, even in the middle of a line: "\paperw11906 \pard" is
// split in two and the space between them is dropped. Keys in the header stay as they are, so the
// first [NUME1] survives. In the body the braces are counted: "{\b [Adresa1]}" opens and closes a
// group, and only the brace after the last \par closes the document. What follows that brace is
// not copied.
TEST_F(RtfFiller, document_keepsHeaderCutsBodyAtClosingBraceAndDropsEmptyLines) {
    const QByteArray model = "{\\rtf1\\ansi\\ansicpg1250\r\n"
                             "{\\fonttbl{\\f0\\fcharset238 Arial;}} [NUME1]\r\n"
                             "\\paperw11906 \\pard\\plain Nume: [Nume1]\r\n"
                             "\r\n"
                             "{\\b [Adresa1]}\\par\r\n"
                             "\\par }\r\n"
                             "trailing garbage [NUME1]\r\n";
    // The key is given as [ADRESA1] and stands in the model as [Adresa1], so the value is inserted
    // without being raised.
    const std::string out = fill(model, {{u"[NUME1]"_s, u"Ion"_s}, {u"[ADRESA1]"_s, u"Str. 1"_s}});
    EXPECT_EQ(out, "{\\rtf1\\ansi\\ansicpg1250\r\n"
                   "{\\fonttbl{\\f0\\fcharset238 Arial;}} [NUME1]\r\n"
                   "\\paperw11906\r\n"
                   "\\pard\\plain Nume: Ion\r\n"
                   "{\\b Str. 1}\\par\r\n"
                   "\\par \r\n"
                   "}\r\n");
}

// If the escaped brace were counted, the body would end on its first line and the line with [X]
// would be lost.
TEST_F(RtfFiller, document_escapedBracesDoNotEndTheBody) {
    const QByteArray model = "{\\rtf1\r\n\\pard text \\}\r\n[X] more\\par\r\n}\r\n";
    EXPECT_EQ(fill(model, {{u"[X]"_s, u"v"_s}}),
              "{\\rtf1\r\n\\pard text \\}\r\nv more\\par\r\n}\r\n");
}

// The body is written once for each copy, with the same replacements in both, while the header and
// the closing brace appear once. \page stands between the copies and not after the last one, which
// would print an empty page.
TEST_F(RtfFiller, document_copiesAreSeparatedByPageBreaks) {
    const QByteArray model = "{\\rtf1\r\n\\pard [X]\\par}\r\n";
    EXPECT_EQ(fill(model, {{u"[X]"_s, u"v"_s}}, 2),
              "{\\rtf1\r\n\\pard v\\par\r\n\\page\r\n\\pard v\\par\r\n}\r\n");
}

// The model mixes a lone LF with a lone CR. Both end a line, and the document has CR LF
// throughout.
TEST_F(RtfFiller, document_acceptsLfAndCrLineEnds) {
    EXPECT_EQ(fill("{\\rtf1\n\\pard [X]\r\\par\n}", {{u"[X]"_s, u"v"_s}}),
              "{\\rtf1\r\n\\pard v\r\n\\par\r\n}\r\n");
}

// Without \pard the header never ends, so the text is copied as header and [X] is not replaced.
TEST_F(RtfFiller, document_modelWithoutPardIsCopiedWholeUnreplaced) {
    EXPECT_EQ(fill("{\\rtf1 [X]\r\n}\r\n", {{u"[X]"_s, u"v"_s}}), "{\\rtf1 [X]\r\n}\r\n}\r\n");
}

TEST_F(RtfFiller, document_bodyEndingWithoutClosingBraceStopsAtTheModelsEnd) {
    EXPECT_EQ(fill("{\\rtf1\r\n\\pard {\\b [X]\r\nlast line", {{u"[X]"_s, u"v"_s}}),
              "{\\rtf1\r\n\\pard {\\b v\r\nlast lin\r\n}\r\n");
}

// Each step leaves just one thing wrong, so a false result can have only that cause. The
// destination is valid while the model is unset, absent or empty, and the model is good when the
// destination can't be opened.
TEST_F(RtfFiller, begin_failsOnMissingOrEmptyModelAndUnwritableDestination) {
    rtf.setRTFDest(path(u"out.rtf"_s));
    rtf.setRTFSursa(QString());
    EXPECT_FALSE(rtf.BeginDocument());
    rtf.setRTFSursa(path(u"absent.rtf"_s));
    EXPECT_FALSE(rtf.BeginDocument());
    // The model is checked before the destination is created, so a failed begin leaves no file
    // there.
    EXPECT_FALSE(QFile::exists(path(u"out.rtf"_s)));

    // This model exists and can be opened, so the check for a missing file doesn't catch it;
    // having no content must be a failure by itself.
    writeFile(path(u"empty.rtf"_s), {});
    rtf.setRTFSursa(path(u"empty.rtf"_s));
    EXPECT_FALSE(rtf.BeginDocument());
    EXPECT_FALSE(QFile::exists(path(u"out.rtf"_s))) << "an empty model leaves no document";
    // The caller goes on regardless; the write then fails loudly instead of making a stub.
    EXPECT_THROW(rtf.WriteBody(1), store::FileError);

    writeFile(path(u"model.rtf"_s), "{\\rtf1\r\n\\pard x}\r\n");
    rtf.setRTFSursa(path(u"model.rtf"_s));
    // Opening a QFile for writing creates the file but not its parent folder, so this destination
    // can't be opened.
    rtf.setRTFDest(path(u"no-such-folder/out.rtf"_s));
    EXPECT_FALSE(rtf.BeginDocument());
}

// The list is cleared at three points, and a value counts only between BeginDocument and
// WriteBody. "stale" is added before the first and "w" after the second, so "v" alone reaches the
// document. A caller that adds its values before BeginDocument loses them.
TEST_F(RtfFiller, begin_writeBodyAndEnd_clearTheReplacements) {
    writeFile(path(u"model.rtf"_s), "{\\rtf1\r\n\\pard [X]}\r\n");
    rtf.setRTFSursa(path(u"model.rtf"_s));
    rtf.setRTFDest(path(u"out.rtf"_s));
    rtf.AddReplacement(u"[X]"_s, u"stale"_s);
    ASSERT_TRUE(rtf.BeginDocument());
    EXPECT_EQ(rtf.replacementCount(), 0);
    rtf.AddReplacement(u"[X]"_s, u"v"_s);
    rtf.WriteBody(1);
    EXPECT_EQ(rtf.replacementCount(), 0);
    rtf.AddReplacement(u"[X]"_s, u"w"_s);
    rtf.EndDocument();
    EXPECT_EQ(rtf.replacementCount(), 0);
    EXPECT_EQ(readAll(path(u"out.rtf"_s)), "{\\rtf1\r\n\\pard v\r\n}\r\n");
}

// A number is taken if its file is absent or can be deleted. DP0.rtf has a lock file beside it, so
// it is passed over. DP1.rtf exists without one, so it is deleted and its name is taken.
TEST_F(RtfFiller, pickNumberedDest_takesFirstFreeOrDeletableName) {
    const QString prefix = path(u"DP"_s);
    writeFile(prefix + u"0.rtf"_s, "old");
    // The lock file is named after the document, with ".~lock." before and "#" after the full file
    // name. Its presence is what marks the document as open; the document file itself is not
    // locked here.
    writeFile(path(u".~lock.DP0.rtf#"_s), "held by a word processor");
    writeFile(prefix + u"1.rtf"_s, "old");
    ASSERT_TRUE(rtf.PickNumberedDest(prefix));
    EXPECT_EQ(rtf.RTFDest(), prefix + u"1.rtf"_s);
    EXPECT_TRUE(QFile::exists(prefix + u"0.rtf"_s)) << "the open document is left alone";
    EXPECT_FALSE(QFile::exists(prefix + u"1.rtf"_s)) << "the old document is deleted";
}

// The numbers run from 0 to 99. With all of them held the search gives up with false and leaves
// the destination as the caller set it.
TEST_F(RtfFiller, pickNumberedDest_allHundredHeldKeepsTheDestination) {
    const QString prefix = path(u"DP"_s);
    for (int n = 0; n <= 99; ++n) {
        writeFile(prefix + QString::number(n) + u".rtf"_s, "x");
        writeFile(path(u".~lock.DP"_s + QString::number(n) + u".rtf#"_s), "x");
    }
    rtf.setRTFDest(u"before"_s);
    EXPECT_FALSE(rtf.PickNumberedDest(prefix));
    EXPECT_EQ(rtf.RTFDest(), u"before"_s);
}

// OpenDocument does nothing for a path without a file and for an empty path. The scripted
// interface records what would be opened, so no word processor starts during the test.
TEST_F(RtfFiller, openDocument_opensOnlyAnExistingFileWithAFolder) {
    rtf.setRTFDest(path(u"absent.rtf"_s));
    rtf.OpenDocument();
    rtf.setRTFDest(QString());
    rtf.OpenDocument();
    // One check covers both calls above, as the record is a list that keeps growing.
    EXPECT_TRUE(ui.openedDocuments.isEmpty());
    writeFile(path(u"doc.rtf"_s), "{\\rtf1}");
    rtf.setRTFDest(path(u"doc.rtf"_s));
    rtf.OpenDocument();
    EXPECT_EQ(ui.openedDocuments, QStringList{path(u"doc.rtf"_s)});
}

} // namespace
