// terragest-datagen [--distinct-names] FOLDER CONTRACTS [PARCELS_PER_CONTRACT] [SEED]
//                   [PAYMENT_YEARS]
#include "datagen/generator.h"

#include "dbf/error.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    datagen::Options options;
    // removeAll drops the flag wherever it stands and returns how many it removed, so the checks
    // below see only the program name and the positional arguments: 3 entries mean FOLDER and
    // CONTRACTS alone, 6 mean all three optional values too.
    options.distinctNames = args.removeAll(QStringLiteral("--distinct-names")) > 0;
    bool ok = args.size() >= 3 && args.size() <= 6;
    if (ok)
        options.contracts = args[2].toInt(&ok);
    if (ok && args.size() > 3)
        options.parcelsPerContract = args[3].toInt(&ok);
    if (ok && args.size() > 4)
        options.seed = args[4].toULongLong(&ok);
    if (ok && args.size() > 5)
        options.paymentYears = args[5].toInt(&ok);
    // A conversion that fails leaves ok false and the steps after it are skipped, so one test here
    // covers them all. Zero passes for the three counts.
    if (!ok || options.contracts < 0 || options.parcelsPerContract < 0 ||
        options.paymentYears < 0) {
        std::fputs("usage: terragest-datagen [--distinct-names] FOLDER CONTRACTS "
                   "[PARCELS_PER_CONTRACT] [SEED] [PAYMENT_YEARS]\n",
                   stderr);
        return 2;
    }
    // generate needs an existing folder; mkpath also succeeds when it is already there.
    if (!QDir().mkpath(args[1])) {
        std::fprintf(stderr, "terragest-datagen: cannot create %s\n", qPrintable(args[1]));
        return 1;
    }
    try {
        const auto n = datagen::generate(args[1], options);
        std::printf("%d contracts, %d parcels, %d payment rows, %d log rows\n", n.contracts,
                    n.parcels, n.payments, n.logRows);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "terragest-datagen: %s\n", e.what());
        return 1;
    }
    return 0;
}
