#pragma once
// The start-up check of the service's storage against its records: a record whose bytes are
// missing or of the wrong size is removed (it could never be fetched and would count against the
// quota), bytes without a record are removed (a store that died before its record was
// committed), and the work folder is emptied (requests and answers of connections that ended
// with the process). Runs before the service listens; nothing else touches the storage meanwhile.

#include "backupd/accountstore.h"
#include "backupd/serviceconfig.h"

namespace backupd {

struct StorageCheck {
    int recordsRemoved = 0;
    int filesRemoved = 0;
    int workEntriesRemoved = 0;
};

StorageCheck checkStorage(const ServiceConfig& config, AccountStore& store);

} // namespace backupd
