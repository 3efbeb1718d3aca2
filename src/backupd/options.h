#pragma once
// The command line and configuration file of terragest-backupd:
//   terragest-backupd --data DIR [--listen HOST:PORT] [--http HOST:PORT]
//                     [--tls-cert FILE --tls-key FILE | --plain] [--config FILE]
// The configuration file (INI, section [service]) sets the rest: sendmail, mail-from, address,
// quota-mb, max-request-mb, code-hours, one-time-minutes, account-days, max-failures,
// failure-minutes, idle-seconds, hash-operations, hash-memory-kb.

#include "backupd/serviceconfig.h"

#include <QStringList>

#include <optional>

namespace backupd {

// nullopt with the message (usage, or what is wrong) in `message`; "--help" gives the usage.
std::optional<ServiceConfig> parseOptions(const QStringList& arguments, QString& message);

} // namespace backupd
