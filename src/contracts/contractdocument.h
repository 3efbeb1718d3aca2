#pragma once
// The contract document ("Listeaza Contract"): the placeholder values of a contract and its
// parcels, and the making (or reopening) of "C" + IDCON + ".rtf" from ModCon3.rtf or ModCon4.rtf.
// Works on rows handed in by the register; reads no table and shows no window.

#include "sql/resultset.h"
#include "store/environment.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace reports {
class TRTFReplace;
}

namespace contracts {

// A placeholder key ("[NRCON]") and the text that replaces it.
struct Replacement {
    QString key;
    QString value;
    bool operator==(const Replacement&) const = default;
};
using Replacements = QList<Replacement>;

// What the documents need from the rest of the program.
struct DocumentServices {
    std::function<void()> extractSupportFiles;       // writes the missing model files
    std::function<void(const QString&)> addLogEntry; // appends to the change log
    std::function<QDate()> today = [] { return QDate::currentDate(); };
};

// Highest parcel row a model's table may have; rows past the parcels print blank up to it.
inline constexpr int BlankParcelRows = 30;

// A field's text in a document: texts as stored, dates dd.MM.yyyy, numbers in their shortest
// form with "." (12, 1.5, 3.75), NULL as the empty text.
QString fieldText(const QVariant& value);

// The rent clause that follows the rent value, by the payment kind; a kind none of the six
// gives the kind itself as typed.
QString rentClause(const QString& tipplata);

// The lessor's identity read from CNP1: valid when it is a personal numeric code with first digit
// 1, 2, 5, 6, 7, 8 or 9 (1900 + YY for 1, 2, 7, 8, 9; 2000 + YY for 5, 6), a real birth date and
// the right control digit.
struct LessorIdentity {
    bool valid = false;
    QDate birthDate;
    bool man = true; // first digit 1, 5, 7 or 9, or not a personal code
};
LessorIdentity lessorIdentity(const QString& cnp);

// "59 (cincizecisinoua) luni" or "5 (cinci) ani" from the contract date to its end (months
// counted, days ignored); empty when a date is missing or the end comes first.
QString durationText(const QDate& from, const QDate& to);

// Every replacement of the contract document, in the order they are added: the contract's
// fields in the order of `contract`'s columns, the parcels numbered 1, 2, ... in the order of
// `parcels`' rows, blank parcel rows up to BlankParcelRows, the lessor's identity, the duration.
Replacements contractReplacements(const store::ResultSet& contract, int row,
                                  const store::ResultSet& parcels);

// "ModCon3.rtf" for a TIPCON of exactly "ARENDA", else "ModCon4.rtf".
QString contractModelFile(const QString& tipcon);
// dataFolder + "/C" + IDCON + ".rtf".
QString contractDocumentFile(const QString& dataFolder, const QVariant& idcon);

// "Listeaza Contract": opens the contract's document, making it first when it does not exist yet
// (and then logging it). Returns the document's path. A failure to write leaves no document
// behind and throws (store::FileError).
QString ListContract(reports::TRTFReplace& rtf, const store::Environment& env,
                     const store::ResultSet& contract, int row, const store::ResultSet& parcels,
                     const DocumentServices& services);

// Adds every replacement to the filler, in order.
void addReplacements(reports::TRTFReplace& rtf, const Replacements& replacements);
// Writes the filler's model once into its destination (both set beforehand) with `replacements`.
// A document that cannot be begun is refused with the reason, "Lipseste modelul" with the model's
// path (missing, empty or not a file) or "Nu pot scrie documentul" with the document's; on any
// failure the half-written document is removed before the error (store::FileError) goes on.
void writeDocument(reports::TRTFReplace& rtf, const Replacements& replacements);

} // namespace contracts
