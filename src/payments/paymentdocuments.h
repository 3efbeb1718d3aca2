#pragma once
// The documents of the payments window: the cash disposition of a payment (DispPlata.rtf through
// the RTF filler into "DP" + N + ".rtf"), the dispatch note of a payment in products (every sheet
// of Aviz.xls through the dual engine in file mode), and the contract's payment situation (the
// stored model "SitPlati" through the template engine). Reads no table; the rows come from the
// payments register. A document that cannot be made leaves no half-written file and throws
// (store::FileError or reports::ReportError) with a message for the user.

#include "contracts/contractdocument.h"
#include "payments/paymentcontract.h"
#include "sql/resultset.h"
#include "store/environment.h"

namespace reports {
class TRTFReplace;
class TExpXLSOLE;
class TExportXLSModel;
} // namespace reports

namespace payments {

using contracts::Replacements;

// The placeholders of the cash disposition for row `row` of `rows`, in the order they are added.
Replacements dispositionReplacements(const PaymentContract& contract, const store::ResultSet& rows,
                                     int row);
// The markers of the dispatch note and their values (numbers for the quantity and the amount).
QList<std::pair<QString, QVariant>> dispatchNoteMarkers(const PaymentContract& contract,
                                                        const store::ResultSet& rows, int row);

// "Listeaza Dispozitie": returns the document's path.
QString ListDisposition(reports::TRTFReplace& rtf, const store::Environment& env,
                        const PaymentContract& contract, const store::ResultSet& rows, int row,
                        const contracts::DocumentServices& services);
// "Listeaza Aviz": returns the working file's path.
QString ListDispatchNote(reports::TExpXLSOLE& engine, const store::Environment& env,
                         const PaymentContract& contract, const store::ResultSet& rows, int row,
                         const contracts::DocumentServices& services);
// "Listeaza" of a payment: the dispatch note of a payment in products ("AVIZ"), else the cash
// disposition; returns the document's path.
QString ListPaymentDocument(reports::TRTFReplace& rtf, reports::TExpXLSOLE& engine,
                            const store::Environment& env, const PaymentContract& contract,
                            const store::ResultSet& rows, int row,
                            const contracts::DocumentServices& services);
// "Listeaza Situatie": every listed row from the first; returns the result's path.
QString ListSituation(reports::TExportXLSModel& engine, const store::Environment& env,
                      const PaymentContract& contract, const store::ResultSet& rows,
                      const contracts::DocumentServices& services);

// The resource the payment situation is made from.
inline constexpr auto SituationModelResource = ":/models/SITPLATI.xls";

} // namespace payments
