#pragma once
// The sale offer ("Cerere si oferta pentru vanzare"): the request to display a land sale offer
// at the town hall and the offer itself, for one parcel of a contract, filled from COf.rtf into
// "COF" + N + ".rtf" in the program folder. Reads no table and shows no window.

#include "contracts/contractdocument.h"

namespace contracts {

// The problem hint for a price typed in the price dialog, or empty when the price may be used
// (it must be at least 1 leu).
QString checkSalePrice(const QString& price);

// The birth date printed in the offer, from digits 2 to 7 of CNP1 as YYMMDD (2000 + YY when the
// first digit is 5 or 6, else 1900 + YY), whether or not the rest of the code is valid; empty
// when those digits are missing or form no date.
QString offerBirthDate(const QString& cnp);

// Every replacement of the offer, in the order they are added.
Replacements saleOfferReplacements(const store::ResultSet& contract, int contractRow,
                                   const store::ResultSet& parcels, int parcelRow,
                                   const QString& price, const QDate& today);

// Makes the offer for the parcel and opens it; returns the document's path. Throws
// (store::FileError) when the document cannot be written.
QString MakeSaleOffer(reports::TRTFReplace& rtf, const store::Environment& env,
                      const store::ResultSet& contract, int contractRow,
                      const store::ResultSet& parcels, int parcelRow, const QString& price,
                      const DocumentServices& services);

} // namespace contracts
