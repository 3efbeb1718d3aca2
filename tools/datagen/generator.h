#pragma once
// Generator of realistic data folders: contracts with their parcels, amounts due and payments,
// and change-log rows, in the table layouts the program creates. Deterministic for a seed.

#include <QString>

#include <cstdint>

namespace datagen {

struct Options {
    int contracts = 100;
    int parcelsPerContract = 3;
    std::uint64_t seed = 1;
    int paymentYears = 2; // years from the contract's; each gives an amount due and a payment
    // Names as a real commune has them: about one distinct lessor per contract (surnames,
    // initials and given names with diacritics, combined) and a few hundred lessees. Off, a
    // few hundred lessors and six lessees repeat.
    bool distinctNames = false;
};

struct Counts {
    int contracts = 0;
    int parcels = 0;
    int payments = 0;
    int logRows = 0;
};

// Creates Contract.DBF, Parcele.DBF, Plati2.DBF and LOG.DBF in `folder` (which must exist and
// hold none of them). Throws dbf::DbError when a table cannot be written.
Counts generate(const QString& folder, const Options& options);

} // namespace datagen
