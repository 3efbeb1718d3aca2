/*
 * Turns a contract row and its parcels into a list of keys and texts, and fills an RTF model with
 * them. ListContract drives the path: it picks the model by contract type, opens the document if
 * it already exists, and otherwise has contractReplacements build the list and writeDocument write
 * the file. The functions that build texts work from their arguments alone. The file on disk acts
 * as a cache, so a changed contract is written anew only after its old document has been removed.
 */
#include "contracts/contractdocument.h"

#include "reports/rtfreplace.h"
#include "store/fileerror.h"
#include "store/schema.h"
#include "store/words.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;
namespace f = store::schema::f;

namespace contracts {

namespace {

const QString Blank = u" "_s;

// The fields in the register's query order, which is the order their keys are added in.
const QLatin1StringView ContractFields[] = {
    f::IDCON,   f::TIPCON,    f::NRCON,    f::NRCPER, f::DATACON, f::NRINREG,
    f::NRIPER,  f::DATAINREG, f::EXPIRA,   f::NUME1,  f::CNP1,    f::ADRESA1,
    f::LOC1,    f::JUD1,      f::MAMA,     f::TATA,   f::CISERIA, f::CINR,
    f::CIPOL,   f::ACTP,      f::TELEFON,  f::EMAIL,  f::NUME2,   f::CNP2,
    f::SUPRAFT, f::VALOARE,   f::TIPPLATA, f::OBS,    f::FISIER};
const QLatin1StringView ParcelFields[] = {
    f::IDCON,  f::IDPARC,  f::TARLADEN, f::TARLANR, f::PARCNR,  f::PARCDET, f::BLOCF,
    f::CATEG,  f::CULTURA, f::SUPRAF,   f::SUPU,    f::VECINN,  f::VECINE,  f::VECINS,
    f::VECINV, f::APARCNR, f::ACULTNR,  f::NRCAD,   f::LOCALIT, f::SIRUTA,  f::ACT};

// The known fields in their order (a field the rows lack reads as empty), then any further
// columns the rows carry, so that a model may use them too.
template <std::size_t N>
QStringList walkOrder(const QLatin1StringView (&known)[N], const store::ResultSet& rows) {
    QStringList order;
    for (const QLatin1StringView field : known)
        order.append(field);
    // Upper-casing before the comparison keeps a column named in lower case from being added a
    // second time beside its known field.
    for (const QString& name : rows.names)
        if (!order.contains(name.toUpper()))
            order.append(name.toUpper());
    return order;
}

bool isZeroNumber(const QVariant& v) {
    return !v.isValid() || v.isNull() || v.toDouble() == 0.0;
}

QString dateText(const QVariant& v) {
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(u"dd.MM.yyyy"_s) : QString();
}

// The number with its suffix ("12/A"), or 14 underscores for number 0; its date, or 16
// underscores.
void addNumberAndDate(Replacements& out, const store::ResultSet& rs, int row,
                      QLatin1StringView number, QLatin1StringView suffix, QLatin1StringView date) {
    const QVariant n = rs.value(row, number);
    const QString numberKey = u'[' + number + u']';
    const QString dateKey = u'[' + date + u']';
    // Number and date go out as a pair: a missing number hides the date even when one is stored.
    if (isZeroNumber(n)) {
        out.append({numberKey, QString(14, u'_')});
        out.append({dateKey, QString(16, u'_')});
        return;
    }
    QString text = fieldText(n);
    const QString extra = rs.value(row, suffix).toString().trimmed();
    if (!extra.isEmpty())
        text += u'/' + extra;
    out.append({numberKey, text});
    // With a number but no valid date the date key gets an empty text, not underscores.
    out.append({dateKey, dateText(rs.value(row, date))});
}

} // namespace

QString fieldText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    // The choice goes by the type the value is held in, so a number held as text is passed through
    // unchanged.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return dateText(value);
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits drop the binary rounding noise of a double: 0.1 + 0.2 prints
        // as 0.3, and 12.0 as 12.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

QString rentClause(const QString& tipplata) {
    // Only surrounding spaces are forgiven. The comparisons are case-sensitive, so "lei" matches
    // none of them and is printed as typed.
    const QString kind = tipplata.trimmed();
    if (kind == u"LEI"_s)
        return u"lei/ha sau in produse în echivalentul acestei sume la pretul pietei, in functie "
               u"de anul productiv"_s;
    if (kind == u"KG/HA"_s)
        return u"kg/ha sau în bani, în echivalentul acestei cantitati la pretul pietei, in "
               u"functie de anul productiv"_s;
    if (kind == u"PROCENT"_s)
        return u"% din productia obtinuta sau în bani, în echivalentul acestei cantitati la "
               u"pretul pietei, in functie de anul productiv"_s;
    if (kind == u"EURO"_s || kind == u"USD"_s)
        return kind + u" la cursul BNR din ziua platii"_s;
    if (kind == u"PRET FIX"_s)
        return u"lei sau in produse în echivalentul acestei sume la pretul pietei, in functie de "
               u"anul productiv"_s;
    // A kind typed by hand: the contract names it as it stands.
    return kind;
}

// Each failed test returns the default identity, with no birth date. The order of the tests
// matters: length is settled before characters are indexed, and digits before they are converted
// to numbers.
LessorIdentity lessorIdentity(const QString& cnp) {
    LessorIdentity id;
    if (cnp.size() != 13)
        return id;
    // Compared with '0' and '9' because QChar::isDigit would also accept the digits of other
    // scripts.
    for (const QChar c : cnp)
        if (c < u'0' || c > u'9')
            return id;
    const int first = cnp[0].digitValue();
    if (first != 1 && first != 2 && (first < 5 || first > 9))
        return id;
    // The code holds two digits of the year: first digit 5 with "04" gives 2004, first digit 1
    // with "84" gives 1984.
    const int century = (first == 5 || first == 6) ? 2000 : 1900;
    const QDate birth(century + cnp.mid(1, 2).toInt(), cnp.mid(3, 2).toInt(),
                      cnp.mid(5, 2).toInt());
    // QDate is invalid for a month 13 or for 29 February in a common year, so such codes stop
    // here.
    if (!birth.isValid())
        return id;
    static constexpr int Key[12] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += cnp[i].digitValue() * Key[i];
    // The weighted sum's remainder by 11 is the expected last digit: 148 leaves 5, so the code
    // must end in 5. A remainder of 10 does not fit one digit and is written as 1, as for a sum of
    // 120.
    const int r = sum % 11;
    if (cnp[12].digitValue() != (r == 10 ? 1 : r))
        return id;
    id.valid = true;
    id.birthDate = birth;
    id.man = first == 1 || first == 5 || first == 7 || first == 9;
    return id;
}

QString durationText(const QDate& from, const QDate& to) {
    if (!from.isValid() || !to.isValid())
        return {};
    // Both dates become a count of months, which leaves the day out: January 2020 to December 2024
    // is 24300 - 24241 = 59, even from the first day to the last.
    const int months = (12 * to.year() + to.month()) - (12 * from.year() + from.month());
    if (months < 0)
        return {};
    // Years are printed only when they come out whole: 60 months become 5 years, while 59 stay
    // months. Zero months also divide by 12 and take the path for years.
    if (months % 12 != 0)
        return QString::number(months) + u" ("_s +
               store::NumberInWords(QString::number(months), store::wordform::Masculine) +
               u") luni"_s;
    const int years = months / 12;
    return QString::number(years) + u" ("_s +
           store::NumberInWords(QString::number(years), store::wordform::Masculine) + u") ani"_s;
}

Replacements contractReplacements(const store::ResultSet& contract, int row,
                                  const store::ResultSet& parcels) {
    Replacements out;
    for (const QString& field : walkOrder(ContractFields, contract)) {
        // addNumberAndDate adds both dates when the loop meets the number each belongs to; adding
        // them here as well would give their keys twice.
        if (field == f::DATACON || field == f::DATAINREG)
            continue;
        if (field == f::NRCON)
            addNumberAndDate(out, contract, row, f::NRCON, f::NRCPER, f::DATACON);
        else if (field == f::NRINREG)
            addNumberAndDate(out, contract, row, f::NRINREG, f::NRIPER, f::DATAINREG);
        else if (field == f::TIPPLATA)
            out.append({u"[TIPPLATA]"_s, rentClause(contract.value(row, field).toString())});
        else
            out.append({u'[' + field + u']', fieldText(contract.value(row, field))});
    }

    const QStringList parcelFields = walkOrder(ParcelFields, parcels);
    // Row order decides the number in the key: the second parcel's SUPRAF is replaced through
    // [SUPRAF2]. Parcels past BlankParcelRows still get their keys.
    for (int p = 0; p < parcels.rowCount(); ++p) {
        const QString n = QString::number(p + 1);
        for (const QString& field : parcelFields) {
            const QString key = u'[' + field + n + u']';
            const QString text = fieldText(parcels.value(p, field));
            // PARCDET brings its own slash, so a model needs none: "3" becomes "/3", and an empty
            // one leaves a space without a slash.
            if (field == f::PARCDET)
                out.append({key, text.trimmed().isEmpty() ? Blank : u'/' + text.trimmed()});
            else
                out.append({key, text});
        }
    }
    // Without these, the keys in a model's unused table rows would have no replacement. Three
    // parcels leave rows 4 to 30 to blank; with 30 or more the loop does nothing.
    for (int p = parcels.rowCount() + 1; p <= BlankParcelRows; ++p) {
        const QString n = QString::number(p);
        for (const QString& field : parcelFields)
            out.append({u'[' + field + n + u']', Blank});
        out.append({u"[NRCRT"_s + n + u']', Blank});
    }

    const LessorIdentity id = lessorIdentity(contract.value(row, f::CNP1).toString());
    if (id.valid) {
        out.append({u"[DATAN1]"_s, id.birthDate.toString(u"dd.MM.yyyy"_s)});
        out.append({u"[DL]"_s, id.man ? u"Dl."_s : u"D-na."_s});
        out.append({u"[SUBSEMNAT]"_s, id.man ? u"Subsemnatul"_s : u"Subsemnata"_s});
    } else {
        // CNP1 can be empty or hold something other than a personal code; the birth date is then a
        // dash and the masculine forms are used.
        out.append({u"[DATAN1]"_s, u" - "_s});
        out.append({u"[DL]"_s, u"Dl."_s});
        out.append({u"[SUBSEMNAT]"_s, u"Subsemnatul"_s});
    }

    out.append({u"[DURATA]"_s, durationText(contract.value(row, f::DATACON).toDate(),
                                            contract.value(row, f::EXPIRA).toDate())});
    return out;
}

QString contractModelFile(const QString& tipcon) {
    return tipcon == u"ARENDA"_s ? u"ModCon3.rtf"_s : u"ModCon4.rtf"_s;
}

// fieldText gives the same name whether the id is held as an integer or a double: 15 and 15.0 both
// make C15.rtf. ContractRegister::contractDocumentFile builds this name separately to remove the
// file, so the two must stay alike.
QString contractDocumentFile(const QString& dataFolder, const QVariant& idcon) {
    return dataFolder + u"/C"_s + fieldText(idcon) + u".rtf"_s;
}

void addReplacements(reports::TRTFReplace& rtf, const Replacements& replacements) {
    for (const Replacement& r : replacements)
        rtf.AddReplacement(r.key, r.value);
}

void writeDocument(reports::TRTFReplace& rtf, const Replacements& replacements) {
    const QString document = rtf.RTFDest();
    try {
        if (!rtf.BeginDocument()) {
            // An empty model, or something else in its place, is no model either.
            const QFileInfo model(rtf.RTFSursa());
            // If the model is a file with contents, the destination is taken to be the cause, and
            // its path is the one reported.
            throw store::FileError(
                model.isFile() && model.size() > 0
                    ? u"Nu pot scrie documentul "_s + QDir::toNativeSeparators(document)
                    : u"Lipseste modelul "_s + QDir::toNativeSeparators(model.filePath()));
        }
        addReplacements(rtf, replacements);
        rtf.WriteBody(1);
        rtf.EndDocument();
    } catch (...) {
        // Catches every kind of exception, not just the one thrown above; the bare throw passes on
        // the same exception with its type intact.
        QFile::remove(document);
        throw;
    }
}

QString ListContract(reports::TRTFReplace& rtf, const store::Environment& env,
                     const store::ResultSet& contract, int row, const store::ResultSet& parcels,
                     const DocumentServices& services) {
    const QString model =
        env.dataFolder + u'/' + contractModelFile(contract.value(row, f::TIPCON).toString());
    // The service runs only when the chosen model is missing. If the model is still not there
    // afterwards, writeDocument reports it.
    if (!QFileInfo::exists(model) && services.extractSupportFiles)
        services.extractSupportFiles();
    rtf.setRTFSursa(model);
    const QString document = contractDocumentFile(env.dataFolder, contract.value(row, f::IDCON));
    rtf.setRTFDest(document);
    // An existing document is opened as it stands: nothing is built, nothing is logged, and
    // changes made in it by hand are kept.
    if (QFileInfo::exists(document)) {
        rtf.OpenDocument();
        return document;
    }
    // A half-written document would be reopened as it stands by the next listing.
    writeDocument(rtf, contractReplacements(contract, row, parcels));
    // Reached only if writeDocument did not throw, so a failed write is neither opened nor logged.
    rtf.OpenDocument();
    if (services.addLogEntry)
        services.addLogEntry(u"Vizualizare/Listare Contract "_s +
                             contract.value(row, f::NUME2).toString());
    return document;
}

} // namespace contracts
